#pragma once

#include "model/Vocabulario.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TAmbienteDemonstracao;
class TCandidato;
class TfrmAdicionarTeste;
class TReproducaoMarcacao;

// A tutorial of the marking of one sheet type: the demonstration examinee's
// sheets of that type marked sub-test after sub-test, as a person would,
// in the analysis step of a test wizard shown inside this window, at a pace
// a person can follow, the instruction of each moment repeated on top. It
// runs on a copy of the demonstration data in a temporary folder
// (TAmbienteDemonstracao): the stored data is never opened for writing.
// While it plays, the user's clicks and keys on the wizard are ignored; Esc,
// the close button and "Parar" stop it.
class TfrmTutorialMarcacao : public QDialog
{
    Q_OBJECT
public:
    TfrmTutorialMarcacao(TTipoFolha tipoFolha, const QString &titulo, QWidget *parent = nullptr);
    ~TfrmTutorialMarcacao() override;

    // Pause between two gestures, in milliseconds.
    void SetIntervalo(int ms) { FIntervalo = ms; }
    static constexpr int IntervaloPadrao = 700;

    // Prepares the copy and plays the sheets; started by the first show.
    void Executar();

    bool Executando() const { return FExecutando; }
    bool Terminado() const { return FTerminado; }
    // Empty when every sub-test was played; otherwise what stopped it.
    const QString &Falha() const { return FFalha; }
    int QtdSubtestes() const { return FQtdSubtestes; }
    // Every instruction shown during the play, in order, without repeats.
    const QStringList &InstrucoesMostradas() const { return FInstrucoes; }

    // The temporary folder of the copy while the window is open.
    QString PastaDemonstracao() const;
    TfrmAdicionarTeste *Wizard() const { return FWizard; }
    QLabel *Etapa() const { return lblEtapa; }
    QLabel *Instrucao() const { return lblInstrucao; }
    QLabel *Situacao() const { return lblSituacao; }
    QPushButton *BotaoParar() const { return btnParar; }

signals:
    void terminado();

public slots:
    // While playing, closing asks the play to stop and the window closes
    // once it has.
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QString Reproduzir();
    void Parar();
    void AcompanharInstrucao();
    bool NoWizard(const QObject *objeto) const;
    // A mouse event of this window that lands on the wizard.
    bool PonteiroNoWizard(QEvent *evento) const;
    void Liberar();

    TTipoFolha FTipoFolha;
    int FIntervalo = IntervaloPadrao;
    bool FIniciado = false;
    bool FExecutando = false;
    bool FTerminado = false;
    bool FFecharAoParar = false;
    QString FFalha;
    int FQtdSubtestes = 0;
    QStringList FInstrucoes;

    // Freed in reverse: the wizard holds the examinee, which was loaded from
    // the copy.
    std::unique_ptr<TAmbienteDemonstracao> FAmbiente;
    std::unique_ptr<TCandidato> FCandidato;
    TfrmAdicionarTeste *FWizard = nullptr;
    TReproducaoMarcacao *FReproducao = nullptr;

    QLabel *lblEtapa;
    QLabel *lblInstrucao;
    QVBoxLayout *FQuadro;
    QLabel *lblSituacao;
    QPushButton *btnParar;
};
