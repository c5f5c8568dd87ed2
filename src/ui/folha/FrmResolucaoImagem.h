#pragma once

#include <QDialog>

class QSpinBox;

// Asks the resolution of an image that states none (or one no sheet is
// scanned at): every millimetre measured on the sheet depends on it.
// Proposes the resolution that makes the image an A4 page wide; only
// resolutions a sheet can have are accepted.
class TfrmResolucaoImagem : public QDialog
{
    Q_OBJECT
public:
    // Where the image without a resolution came from: the text says so.
    enum TOrigem { ArquivoAberto, FolhaArmazenada, Scanner };

    TfrmResolucaoImagem(const QString &arquivo, const QSize &tamanho, QWidget *parent = nullptr, TOrigem origem = ArquivoAberto);

    int Resolucao() const;
    QSpinBox *Campo() const { return edtResolucao; }

private:
    QSpinBox *edtResolucao;
};
