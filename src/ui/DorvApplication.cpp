/*
 * Catches, at event dispatch, every exception thrown while an event is delivered, offering it
 * first to the logging module's handler and otherwise showing its message and ending the program.
 */
#include "DorvApplication.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "core/LoggerDataModule.h"

TDorvApplication::TDorvApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TDorvApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Letting an exception unwind through Qt's event loop is undefined:
        // it stops here, whatever it is.
        const std::exception_ptr e = std::current_exception();
        // When HandleAppException reports it did not deal with the exception, the default handler
        // shows it.
        if (!HandleAppException(receiver, e))
            DefaultHandler(e);
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

void TDorvApplication::DefaultHandler(std::exception_ptr e)
{
    QString message;
    try {
        // Rethrowing the stored exception lets the catch clauses choose the text by its type.
        std::rethrow_exception(e);
    } catch (const EAppException &ex) {
        message = ex.Message();
    } catch (const std::exception &ex) {
        message = QString::fromLocal8Bit(ex.what());
    } catch (...) {
        message = MensagemExcecaoDesconhecida();
    }
    MyMessageDlg(message, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    // Ends the event loop with exit code 1.
    QCoreApplication::exit(1);
}
