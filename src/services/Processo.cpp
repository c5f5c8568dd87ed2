/*
 * Runs a long operation in three steps around a progress window, with the main window disabled,
 * and records how it ended. Executar calls ExecutarAntes and stops there if it declined. Otherwise
 * it shows the progress window, runs ExecutarOperacao, closes the window and runs ExecutarDepois,
 * rethrowing the first exception only after that cleanup. The database variant closes the database
 * around the whole run and reopens it afterwards, and the backup base adds the .bqvt extension
 * test.
 */
#include "Processo.h"

#include "services/QVT2Business.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/Logger.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

QString MensagemDaExcecao(const std::exception &e)
{
    // Application exceptions carry their own QString message; any other exception's what() is
    // decoded with the local 8-bit encoding.
    if (const auto *app = dynamic_cast<const EAppException *>(&e))
        return app->Message();
    return QString::fromLocal8Bit(e.what());
}

namespace {

QString MensagemDaExcecaoAtual()
{
    // Only valid inside a catch handler: rethrowing the active exception lets the handlers below
    // sort it by type.
    try {
        throw;
    } catch (const std::exception &e) {
        return MensagemDaExcecao(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

} // namespace

TAbstractProcesso::TAbstractProcesso(IFormularioProcesso &formulario)
    : FFormulario(formulario)
    , FJanelaPrincipal(formulario.GetJanelaPrincipal())
{
}

void TAbstractProcesso::RegistrarFalha(const QString &mensagem)
{
    FResultado = TResultadoProcesso::rpFalhou;
    FMensagemErro = mensagem;
}

void TAbstractProcesso::RegistrarIncompleto()
{
    // A recorded failure is never weakened to incomplete.
    if (FResultado != TResultadoProcesso::rpFalhou)
        FResultado = TResultadoProcesso::rpIncompleto;
}

void TAbstractProcesso::HabilitarJanelaPrincipal()
{
    if (!FJanelaPrincipal)
        return;
    FJanelaPrincipal->SetHabilitada(true);
    TLogger::GetInstance().Debug(QStringLiteral("Formulário principal habilitado."));
}

void TAbstractProcesso::Executar()
{
    TLogger &log = TLogger::GetInstance();
    // Reset so a second run never reports the first one's result.
    FResultado = TResultadoProcesso::rpNaoExecutado;
    FMensagemErro.clear();

    log.Debug(QStringLiteral("Iniciando operação..."));
    if (FJanelaPrincipal) {
        FJanelaPrincipal->SetHabilitada(false);
        log.Debug(QStringLiteral("Formulário principal desabilitado."));
    }

    bool continuar = false;
    try {
        log.Debug(QStringLiteral("Executando operação antes..."));
        continuar = ExecutarAntes();
    } catch (...) {
        RegistrarFalha(MensagemDaExcecaoAtual());
        HabilitarJanelaPrincipal();
        throw;
    }
    if (!continuar) {
        FResultado = TResultadoProcesso::rpCancelado;
        HabilitarJanelaPrincipal();
        return;
    }

    log.Trace(QStringLiteral("Apresentando formulário de progresso."));
    FFormulario.MostrarCursorEspera();
    FFormulario.Mostrar();
    // Lets the progress window appear before the operation starts.
    FFormulario.ProcessarMensagens();

    // The progress window is closed, ExecutarDepois runs and the main window
    // comes back even when the operation fails; the first failure then goes
    // on to the caller.
    std::exception_ptr falha;
    try {
        log.Debug(QStringLiteral("Executando operação..."));
        ExecutarOperacao();
        // Keeps rpFalhou or rpIncompleto when the operation recorded it itself.
        if (FResultado != TResultadoProcesso::rpFalhou && FResultado != TResultadoProcesso::rpIncompleto)
            FResultado = TResultadoProcesso::rpConcluido;
    } catch (...) {
        RegistrarFalha(MensagemDaExcecaoAtual());
        falha = std::current_exception();
    }

    log.Trace(QStringLiteral("fechando formulário de progresso."));
    FFormulario.Fechar();
    FFormulario.RestaurarCursor();

    try {
        log.Debug(QStringLiteral("Executando operação depois..."));
        ExecutarDepois();
    } catch (...) {
        // When the operation already failed, a failure here is dropped, along with its message.
        if (!falha) {
            RegistrarFalha(MensagemDaExcecaoAtual());
            falha = std::current_exception();
        }
    }

    HabilitarJanelaPrincipal();
    if (falha)
        std::rethrow_exception(falha);
    log.Debug(QStringLiteral("Operação concluída."));
}

void TAbstractProcessoDesligaBancoDeDados::Executar()
{
    TLogger &log = TLogger::GetInstance();
    // Closed before the base Executar, so before ExecutarAntes asks the user anything.
    TQVT2Business::CloseDatabase();
    log.Debug(QStringLiteral("Banco de dados fechado."));

    const auto reabrir = [this, &log] {
        try {
            TQVT2Business::OpenDatabase();
        } catch (...) {
            RegistrarFalha(MensagemDaExcecaoAtual());
            throw;
        }
        log.Debug(QStringLiteral("Banco de dados aberto."));
    };

    try {
        TAbstractProcesso::Executar();
    } catch (...) {
        // A failure to reopen replaces the one that is already on its way:
        // the closed database is what the caller must hear about.
        reabrir();
        throw;
    }
    // Also reached when ExecutarAntes declined, since the base Executar then returns normally.
    reabrir();
}

const QString TAbstractProcessoBackupRestore::Filtro = QStringLiteral("Backup QVT|*.bqvt");
const QString TAbstractProcessoBackupRestore::ExtensaoPadrao = QStringLiteral("bqvt");

TAbstractProcessoBackupRestore::TAbstractProcessoBackupRestore(IFormularioProcesso &formulario, const QString &diretorioBase)
    : TAbstractProcessoDesligaBancoDeDados(formulario)
    , FDiretorioBase(diretorioBase.isEmpty() ? GetPastaDaInstalacao() : diretorioBase)
{
}

bool TAbstractProcessoBackupRestore::TemExtensaoBackup(const QString &arquivo)
{
    // The extension is what follows the last dot of the file name itself.
    const QString nome = QFileInfo(arquivo).fileName();
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    // "Copia.BQVT" passes, "copia.bqvt.zip" fails on ".zip", and a bare ".bqvt" passes with the
    // dot at index 0.
    return ponto >= 0 && nome.mid(ponto).toLower() == QLatin1String(".bqvt");
}

bool TAbstractProcessoBackupRestore::ExtensaoArquivoEstaCorreta(const QString &arquivo)
{
    if (TemExtensaoBackup(arquivo))
        return true;
    GetFormulario().ShowMessage(QStringLiteral("O arquivo escolhido não é um arquivo de backup do QVT!"));
    TLogger::GetInstance().Warn(QStringLiteral("Arquivo de backup com o nome [%1] não possui extensão .bqvt.").arg(arquivo));
    return false;
}
