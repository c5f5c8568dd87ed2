/*
 * Runs a callable so that nothing it throws leaves this function. The exception goes first to
 * HandleAppException, and only when that returns false is its message shown in an error box. The
 * result is true only on a normal return. TCursorEspera pushes Qt's wait cursor when it is built
 * and pops it when it is destroyed.
 */
#include "ui/aplicacao/AcaoSegura.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "core/LoggerDataModule.h"

#include <QApplication>
#include <QCursor>

bool ExecutarAcao(QObject *sender, const std::function<void()> &acao)
{
    try {
        acao();
        return true;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (HandleAppException(sender, e))
            return false;
        QString mensagem;
        try {
            // Rethrowing the saved exception recovers its type, so the most specific catch below
            // chooses the text.
            std::rethrow_exception(e);
        } catch (const EAppException &ex) {
            mensagem = ex.Message();
        } catch (const std::exception &ex) {
            mensagem = QString::fromLocal8Bit(ex.what());
        } catch (...) {
            mensagem = MensagemExcecaoDesconhecida();
        }
        MyMessageDlg(mensagem, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return false;
    }
}

TCursorEspera::TCursorEspera()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TCursorEspera::~TCursorEspera()
{
    QApplication::restoreOverrideCursor();
}
