#pragma once

#include "ui/assistente/FormWizard.h"

#include <QHash>
#include <QPlainTextEdit>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;

// A multi-line text input that keeps at most a number of characters.
class TMemoLimitado : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemoLimitado(int limite, QWidget *parent = nullptr);
    int Limite() const { return FLimite; }
    QString text() const { return toPlainText(); }
    void setText(const QString &texto) { setPlainText(texto.left(FLimite)); }

private:
    int FLimite;
};

// Step 1 of the test wizard, "Informações do Teste": the examinee's personal
// data and the circumstances of the application. Moving forward takes every
// control into the model and shows the validation on the form: the labels of
// the fields in error turn red for three seconds, and a message about the
// whole record is shown as a warning. Nothing typed is lost when the move
// is refused or the save fails: the controls keep their values.
class TfrmPasso1 : public TFormWizard
{
    Q_OBJECT
public:
    static constexpr int TempoValidacao = 3000;

    explicit TfrmPasso1(QWidget *parent = nullptr);

    QString GetCaption() const override;
    void FormShow() override;
    void FormActivate() override;
    void ChangingToNextPage(bool &allow) override;
    void ChangeToNextPage() override;
    void BeforeCancel(bool &allow) override { allow = true; }
    void GetButtonCaption(QString &previous, QString &next) const override;

    // True when the three texts are integers forming a valid calendar date.
    static bool ValidarData(const QString &dia, const QString &mes, const QString &ano);

    // Shows the examinee's validation on the form; the answer is whether
    // the page may be left.
    bool ValidarCampos();
    // Moves every control into the model.
    void MoverParaModelo();

    // The label of a model field ("Nome", "CRP", ...), as the validation
    // names them; nullptr for an unknown name.
    QLabel *RotuloDoCampo(const QString &campo) const { return FRotulos.value(campo); }
    QTimer *TimerValidacao() const { return tmrValidacao; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *Rotulo(const QString &nome, const QString &texto, QWidget *buddy);
    QLineEdit *Texto(const QString &nome, int limite);
    QLineEdit *Numero(const QString &nome, int limite);
    QRadioButton *Opcao(const QString &nome, const QString &texto, QButtonGroup *grupo);
    QComboBox *Lista(const QString &nome, const QStringList &itens);
    QWidget *Linha(const QList<QWidget *> &widgets);

    void Vermelho(QLabel *rotulo);
    void TodosPretos();
    void exibeIdade();
    void AtualizarDias();
    void cmbMotivoAvaliacaoChange();
    void AoSairDoHorario(QLineEdit *campo, QLabel *rotulo);
    static void DefinirCombo(QComboBox *combo, const QString &valor);
    static QString TextoCombo(const QComboBox *combo);
    static QDateTime DataDosCampos(const QLineEdit *dia, const QLineEdit *mes, const QLineEdit *ano);

    bool FPreenchendo = false;
    QHash<QString, QLabel *> FRotulos;
    QList<QLabel *> FTodosRotulos;
    QTimer *tmrValidacao;

public:
    // The controls, named as the form names them.
    QLineEdit *edtCandidato;
    QLineEdit *edtNDia, *edtNMes, *edtNAno;
    QLineEdit *edtIdade;
    QComboBox *cmbTipoDocumento;
    QLineEdit *edtNumeroDocumento;
    QRadioButton *radMas, *radFem;
    QLineEdit *edtNaturalidade;
    QLineEdit *edtProfissao;
    QComboBox *cmbEstadoCivil;
    QComboBox *cmbEscolaridade;
    QRadioButton *radEsquerda, *radDireita;
    QRadioButton *radMedSim, *radMedNao;
    QLineEdit *edtFinalidade;
    QRadioButton *radFezSim, *radFezNao;
    QLineEdit *edtParaQueFez;
    QLineEdit *edtComportamento;
    QRadioButton *radDifSim, *radDifNao;
    QComboBox *cmbMotivoAvaliacao;
    TMemoLimitado *memOutroMotivo;
    TMemoLimitado *memObservacao;
    QLineEdit *edtADia, *edtAMes, *edtAAno;
    QLineEdit *edtNomeAplicador;
    QLineEdit *edtPsicologoResp;
    QLineEdit *edtCRP;
    QLineEdit *edtHorarioAplicacao;
    QLineEdit *edtDuracaoAplicacao;
    QLineEdit *edtAplicadoEm;
    QLabel *lblDias;
    QLabel *lblMedicamento;
    QLabel *lblDificuldades;
    QLabel *lblFinalidadeMedicamento;
    QLabel *lblFinalidadeTeste;
};
