/*
 * Implements the scripted progress form. Most calls append a line to one shared event list, which
 * the nested main window also writes to through a reference it holds. File dialogs are answered by
 * taking the front of the queued paths. Mostrar and Fechar only flip the visibility flag, and the
 * cursor and message-pump calls only log an event.
 */
#include "ProcessoInterfaces.h"

TScriptedFormularioProcesso::TScriptedFormularioProcesso(bool comJanelaPrincipal)
    : FComJanela(comJanelaPrincipal)
{
}

void TScriptedFormularioProcesso::TJanela::SetHabilitada(bool habilitada)
{
    Habilitada = habilitada;
    FEventos << (habilitada ? QStringLiteral("habilitada") : QStringLiteral("desabilitada"));
}

IJanelaPrincipal *TScriptedFormularioProcesso::GetJanelaPrincipal()
{
    // Without a main window this returns null, so no "habilitada" or "desabilitada" line ever
    // reaches the events.
    return FComJanela ? &FJanela : nullptr;
}

void TScriptedFormularioProcesso::SetMensagem(const QString &mensagem)
{
    FMensagem = mensagem;
}

void TScriptedFormularioProcesso::SetProgresso(int percentual)
{
    FProgresso = percentual;
    // Every position is kept, repeats included, so the whole sequence of bar positions can be
    // checked.
    FProgressos.push_back(percentual);
}

void TScriptedFormularioProcesso::Mostrar()
{
    FVisivel = true;
    FEventos << QStringLiteral("mostrar");
}

void TScriptedFormularioProcesso::Fechar()
{
    FVisivel = false;
    FEventos << QStringLiteral("fechar");
}

bool TScriptedFormularioProcesso::Escolher(const RDialogoArquivo &dialogo, QString *arquivo)
{
    // Every dialog is recorded, even when the queue is empty or the answer is a cancel.
    FDialogos.push_back(dialogo);
    if (FArquivos.empty())
        return false;
    const QString resposta = FArquivos.front();
    FArquivos.erase(FArquivos.begin());
    // An empty queued path still uses up its place in the queue, answers cancel and leaves arquivo
    // untouched.
    if (resposta.isEmpty())
        return false;
    *arquivo = resposta;
    return true;
}

bool TScriptedFormularioProcesso::EscolherArquivoParaSalvar(const RDialogoArquivo &dialogo, QString *arquivo)
{
    FEventos << QStringLiteral("dialogo salvar");
    return Escolher(dialogo, arquivo);
}

bool TScriptedFormularioProcesso::EscolherArquivoParaAbrir(const RDialogoArquivo &dialogo, QString *arquivo)
{
    FEventos << QStringLiteral("dialogo abrir");
    return Escolher(dialogo, arquivo);
}

void TScriptedFormularioProcesso::ShowMessage(const QString &texto)
{
    FMensagens << texto;
    FEventos << QStringLiteral("ShowMessage ") + texto;
}

void TScriptedFormularioProcesso::MostrarAviso(const QString &texto, const QStringList &itens)
{
    // Each item gets its own line after the text, so a warning with two items adds three lines.
    FMensagens << texto << itens;
    FEventos << QStringLiteral("MostrarAviso ") + texto;
}

void TScriptedFormularioProcesso::MostrarCursorEspera()
{
    FEventos << QStringLiteral("cursor espera");
}

void TScriptedFormularioProcesso::RestaurarCursor()
{
    FEventos << QStringLiteral("cursor restaurado");
}

void TScriptedFormularioProcesso::ProcessarMensagens()
{
    FEventos << QStringLiteral("mensagens");
}
