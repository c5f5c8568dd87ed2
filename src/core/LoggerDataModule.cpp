#include "LoggerDataModule.h"

#include "Configuracao.h"
#include "Exceptions.h"
#include "General.h"
#include "Logger.h"
#include "LoggingConfigurator.h"

#include <QCoreApplication>

namespace {

TAppExceptionHandler &handlerSlot()
{
    static TAppExceptionHandler handler;
    return handler;
}

const QString kStackHeader = QStringLiteral("StackStrace: \r\n");

} // namespace

void SetAppExceptionHandler(TAppExceptionHandler handler)
{
    handlerSlot() = std::move(handler);
}

bool HandleAppException(QObject *sender, std::exception_ptr e)
{
    // A copy: the handler may replace itself while it runs.
    const TAppExceptionHandler handler = handlerSlot();
    if (!handler)
        return false;
    handler(sender, e);
    return true;
}

QString MensagemExcecaoDesconhecida()
{
    return QStringLiteral("Erro desconhecido.");
}

TLoggerDataModule::TLoggerDataModule()
{
    DataModuleCreate();
}

TLoggerDataModule::~TLoggerDataModule()
{
    DataModuleDestroy();
}

void TLoggerDataModule::DataModuleCreate()
{
    TLoggingConfigurator::ConfigureFromFile(GetIniFileName(), GetPastaDoLog());
    SetAppExceptionHandler([this](QObject *sender, std::exception_ptr e) { AppException(sender, e); });
    FCreated = true;
}

void TLoggerDataModule::DataModuleDestroy()
{
    if (!FCreated)
        return;
    FCreated = false;
    SetAppExceptionHandler({});
    TLoggingConfigurator::Shutdown();
}

void TLoggerDataModule::AppException(QObject *sender, std::exception_ptr e)
{
    Q_UNUSED(sender);
    if (!e)
        return;
    bool business = false;
    QString message;
    // Logged while the exception object is alive; shown afterwards.
    try {
        std::rethrow_exception(e);
    } catch (const EAppException &ex) {
        business = dynamic_cast<const EAppBusinessException *>(&ex) != nullptr;
        message = ex.Message();
        TLogger::GetInstance().Log(business ? TLogLevel::Error : TLogLevel::Fatal, kStackHeader + ex.StackTraceText(), &ex);
    } catch (const std::exception &ex) {
        // Library and run-time errors carry no recorded stack.
        message = QString::fromLocal8Bit(ex.what());
        TLogger::GetInstance().Log(TLogLevel::Fatal, kStackHeader, &ex);
    } catch (...) {
        message = MensagemExcecaoDesconhecida();
        TLogger::GetInstance().Log(TLogLevel::Fatal, kStackHeader + QStringLiteral("\r\n") + message);
    }

    MyMessageDlg(message, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);

    // Anything but a business rule leaves the program in an unknown state:
    // end the loop after this event and let the normal shutdown run.
    if (!business)
        QCoreApplication::exit(1);
}
