#pragma once

#include "core/General.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QWidget;
class TCandidato;
class TfrmAdicionarTeste;
class TfrmPasso3;

// "Dorv --demonstrar-marcacao ID [--assistida] [--sair-ao-terminar] [--intervalo MS]":
// the test wizard opened on step 3 for the examinee, and the truth file
// beside each sheet image replayed through the screen, every sub-test
// confirmed. With --assistida the marks are the screen's own proposals,
// accepted unchanged; the truth measures them, and a line per sub-test and
// a last summary line say how close they came and how many actions the
// user needed.
class TDemonstracaoMarcacao
{
public:
    struct ROpcoes
    {
        int32_t Candidato = -1;
        bool SairAoTerminar = false;
        bool Assistida = false;
        int IntervaloMs = 250;
    };

    // Reads the options from the program's arguments. False without
    // --demonstrar-marcacao; a malformed option sets erro.
    static bool LerArgumentos(const QStringList &argumentos, ROpcoes &opcoes, QString &erro);

    explicit TDemonstracaoMarcacao(const ROpcoes &opcoes);
    ~TDemonstracaoMarcacao();

    // Loads the examinee, opens the wizard over 'janela' on step 3 and plays
    // every truth file. Returns an empty text when every sub-test was
    // confirmed, otherwise the first failure.
    QString Executar(QWidget *janela);

    TfrmAdicionarTeste *Wizard() const { return FWizard.get(); }
    int QtdSubtestes() const { return FQtdSubtestes; }

private:
    ROpcoes FOpcoes;
    std::unique_ptr<TCandidato> FCandidato;
    std::unique_ptr<TfrmAdicionarTeste> FWizard;
    int FQtdSubtestes = 0;
};

// The messages of a demonstration that ends by itself (--sair-ao-terminar):
// nobody is there to close a message box, so each message goes to the
// standard error and is answered with its default button.
class TMensagensNoTerminal : public IMessagePresenter
{
public:
    int Show(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao) override;
};
