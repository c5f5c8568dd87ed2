#pragma once

#include "core/General.h"
#include "services/ProcessoInterfaces.h"

#include <QString>

#include <cstdio>

// Writes a text on a terminal stream, UTF-8, with a line break; carriage
// returns of the program's texts become line breaks.
void EscreverLinha(FILE *saida, const QString &texto);

// MyMessageDlg on the terminal: errors and warnings on stderr, information on
// stdout. A Yes/No question is answered Yes at once when told so (--sim);
// otherwise it is asked on the terminal, and anything but "s"/"sim" (or the
// end of the input) answers the default button.
class TTerminalMessagePresenter : public IMessagePresenter
{
public:
    explicit TTerminalMessagePresenter(bool responderSim);
    int Show(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao) override;

private:
    bool FResponderSim;
};

// The processes' window on the terminal: the file "dialogs" answer the file
// given on the command line and there is no main window to disable. Plain
// messages are kept (Mensagens()) until the outcome tells whether they go to
// stdout or, for a refusal or a failure, to stderr.
class TFormularioTerminal : public TScriptedFormularioProcesso
{
public:
    explicit TFormularioTerminal(const QString &arquivo);
    // As an open dialog does, only an existing file is accepted.
    bool EscolherArquivoParaAbrir(const RDialogoArquivo &dialogo, QString *arquivo) override;
};
