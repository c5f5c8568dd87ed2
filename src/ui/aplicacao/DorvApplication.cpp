/*
 * Sets up the application object: Qt's Brazilian Portuguese texts are installed when it is built,
 * and notify wraps every event delivery so that an exception stops there. The exception goes to
 * HandleAppException, or otherwise an error box is shown and the event loop is told to end with
 * code 1.
 */
#include "ui/aplicacao/DorvApplication.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "core/LoggerDataModule.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TDorvApplication::TDorvApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , FTradutorQt(std::make_unique<QTranslator>())
{
    // The result is ignored: without the catalogue, Qt's texts stay untranslated but the program
    // starts.
    TraduzirQt(*FTradutorQt);
}

TDorvApplication::~TDorvApplication() = default;

bool TDorvApplication::TraduzirQt(QTranslator &tradutor)
{
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    // The default locale is set before the load, so it takes effect even when the catalogue is
    // missing.
    QLocale::setDefault(portugues);
    if (!tradutor.load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&tradutor);
}

bool TDorvApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Letting an exception unwind through Qt's event loop is undefined:
        // it stops here, whatever it is.
        const std::exception_ptr e = std::current_exception();
        if (!HandleAppException(receiver, e))
            DefaultHandler(e);
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}

void TDorvApplication::DefaultHandler(std::exception_ptr e)
{
    QString message;
    try {
        std::rethrow_exception(e);
    } catch (const EAppException &ex) {
        message = ex.Message();
    } catch (const std::exception &ex) {
        message = QString::fromLocal8Bit(ex.what());
    } catch (...) {
        message = MensagemExcecaoDesconhecida();
    }
    MyMessageDlg(message, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    // The box is shown first. exit makes the event loop return 1 once control gets back to it.
    QCoreApplication::exit(1);
}
