#pragma once

#include <QDialog>

class QSpinBox;

// Asks the resolution of an image file that states none: every millimetre
// measured on the sheet depends on it. Proposes the resolution that makes
// the image an A4 page wide.
class TfrmResolucaoImagem : public QDialog
{
    Q_OBJECT
public:
    TfrmResolucaoImagem(const QString &arquivo, const QSize &tamanho, QWidget *parent = nullptr);

    int Resolucao() const;
    QSpinBox *Campo() const { return edtResolucao; }

private:
    QSpinBox *edtResolucao;
};
