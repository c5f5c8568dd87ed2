#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TDAOFacade;

// The demonstration examinees on a copy of their data in a temporary folder:
// a new database, which holds them from its creation, a copy of the tetron
// database, and the demonstration sheet images found in the image folder,
// each with its truth file. While it lives the program's facade and the
// configured paths point at the copy; the program's own facade stays
// connected, unused, and is given back with the paths when it ends. The
// stored data is only read, to copy the images.
class TAmbienteDemonstracao
{
public:
    // Raises EAppAbstractException with a Portuguese message, everything
    // given back, when the copy cannot be made.
    TAmbienteDemonstracao();
    ~TAmbienteDemonstracao();

    TAmbienteDemonstracao(const TAmbienteDemonstracao &) = delete;
    TAmbienteDemonstracao &operator=(const TAmbienteDemonstracao &) = delete;

    QString Pasta() const { return FPasta.path(); }
    // The image folder of the copy, and the program's own.
    QString PastaImagens() const;
    QString PastaImagensOriginal() const { return FDirAvaliacao; }
    // Demonstration sheets whose image or truth file the image folder lacks.
    const QStringList &FolhasAusentes() const { return FAusentes; }

private:
    void Devolver();

    QTemporaryDir FPasta;
    std::unique_ptr<TDAOFacade> FFacadeDoPrograma;
    bool FTrocada = false;
    QString FDirAvaliacao;
    QString FDATFile;
    QString FDATTetronFile;
    QStringList FAusentes;
};
