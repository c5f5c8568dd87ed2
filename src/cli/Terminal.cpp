/*
 * Puts the program's messages and its file choice on the terminal. EscreverLinha writes every
 * line. TTerminalMessagePresenter prints a message by its type and, when Yes is one of the
 * buttons, answers from the --sim flag or from one line read on standard input.
 * TFormularioTerminal answers the open-file step with the file given when it is built.
 */
#include "Terminal.h"

#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

void EscreverLinha(FILE *saida, const QString &texto)
{
    QString linha = texto;
    linha.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    linha.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = (linha + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), saida);
    // Flushed after each line, so stdout and stderr keep their order when both go to one terminal.
    std::fflush(saida);
}

TTerminalMessagePresenter::TTerminalMessagePresenter(bool responderSim)
    : FResponderSim(responderSim)
{
}

int TTerminalMessagePresenter::Show(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao)
{
    const int padraoCodigo = CodigoBotaoPadrao(botoes, padrao);
    const std::vector<int> codigos = CodigosBotoes(botoes);
    const bool perguntaSim = std::find(codigos.begin(), codigos.end(), mrYes) != codigos.end();

    switch (tipo) {
    case TTipoMensagem::tmErro:
        EscreverLinha(stderr, QStringLiteral("Erro: ") + text);
        break;
    case TTipoMensagem::tmAlerta:
        EscreverLinha(stderr, QStringLiteral("Alerta: ") + text);
        break;
    case TTipoMensagem::tmInformacao:
        EscreverLinha(stdout, text);
        break;
    case TTipoMensagem::tmConfirmacao:
        EscreverLinha(stderr, text);
        break;
    }
    // With no Yes button there is nothing to ask, and the default button's code is returned, e.g.
    // mrOk for bmOk.
    if (!perguntaSim)
        return padraoCodigo;

    // The code a refusal returns: mrNo when Yes is the default button, otherwise the default's own
    // code, e.g. mrCancel when that is the default of bmSimNaoCancelar.
    const int naoCodigo = padraoCodigo == mrYes ? mrNo : padraoCodigo;
    if (FResponderSim) {
        EscreverLinha(stderr, QStringLiteral("Sim (--sim)"));
        return mrYes;
    }
    std::fputs("[s/N] ", stderr);
    std::fflush(stderr);
    std::string linha;
    // End of input or a failed read counts as a refusal.
    if (!std::getline(std::cin, linha))
        return naoCodigo;
    const QString resposta = QString::fromUtf8(linha.c_str()).trimmed().toLower();
    return resposta == QLatin1String("s") || resposta == QLatin1String("sim") ? mrYes : naoCodigo;
}

TFormularioTerminal::TFormularioTerminal(const QString &arquivo)
    : TScriptedFormularioProcesso(false)
{
    // Queued here so that the first open-file request answers with this file.
    QueueArquivo(arquivo);
}

bool TFormularioTerminal::EscolherArquivoParaAbrir(const RDialogoArquivo &dialogo, QString *arquivo)
{
    // The base class gives the queued file; the existence check only runs after it.
    if (!TScriptedFormularioProcesso::EscolherArquivoParaAbrir(dialogo, arquivo))
        return false;
    if (QFileInfo(*arquivo).isFile())
        return true;
    EscreverLinha(stderr, QStringLiteral("Erro: o arquivo [%1] não existe.").arg(*arquivo));
    return false;
}
