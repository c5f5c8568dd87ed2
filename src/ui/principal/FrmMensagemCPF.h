#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// The notice "Importante!" shown before a test is opened: the examinee's
// document is required. Checking "Não mostrar essa mensagem novamente" and
// pressing "Ok!" switches it off for good (ApresentarMensagemCPF=N in the
// configuration file).
class TfrmMensagemCPF : public QDialog
{
    Q_OBJECT
public:
    static const QString Texto;

    explicit TfrmMensagemCPF(QWidget *parent = nullptr);

    QCheckBox *chkNaoMostrar() const { return FNaoMostrar; }
    QPushButton *btnOk() const { return FOk; }

    // Shows the notice modally unless it is switched off; saves the choice.
    static void Apresentar(QWidget *parent);

private:
    QCheckBox *FNaoMostrar;
    QPushButton *FOk;
};
