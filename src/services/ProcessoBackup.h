#pragma once

#include "services/Processo.h"

#include <QStringList>

class QuaZip;

// Copies the main database and every sheet image into one ZIP archive
// (".bqvt"), under their paths relative to the program's folder. Only plain
// files are archived, each as long as it was when the folder was listed. A
// sheet image the database names that cannot be archived (missing, a folder,
// a pipe, a device, a broken link) is named in a warning with its reason,
// and the process ends as rpIncompleto with the rest archived.
class TProcessoBackup : public TAbstractProcessoBackupRestore
{
public:
    using TAbstractProcessoBackupRestore::TAbstractProcessoBackupRestore;

    // Asks where to write the backup; an existing file is replaced only when
    // the user says so. False when the user gives up.
    bool ObterNomeArquivoBackup();

    // "QVT Backup_yyyy_mm_dd.bqvt" with today's date.
    static QString NomePadraoArquivoBackup();

protected:
    bool ExecutarAntes() override;
    void ExecutarOperacao() override;
    void ExecutarDepois() override;

private:
    void GravarArquivo();
    // Writes the entries; returns the images left out, one sentence each.
    QStringList GravarEntradas(QuaZip &zip, const QString &copiaBanco, const QString &bancoDeDados, const QString &entradaBanco,
                               const QString &pastaImagens, const QString &prefixoImagens);
};
