/*
 * Forwards the program's log calls to the log4cxx root logger reached through
 * TLoggingConfigurator. Each call maps TLogLevel onto a log4cxx level and drops the event when
 * that level is not enabled. Otherwise it appends any exception's class and message before
 * writing.
 */
#include "Logger.h"

#include "Exceptions.h"
#include "LoggingConfigurator.h"

#include <log4cxx/level.h>
#include <log4cxx/logger.h>

namespace {

// Each enumerator maps to the log4cxx level of the same name.
log4cxx::LevelPtr toLog4cxx(TLogLevel level)
{
    switch (level) {
    case TLogLevel::Off:
        return log4cxx::Level::getOff();
    case TLogLevel::Fatal:
        return log4cxx::Level::getFatal();
    case TLogLevel::Error:
        return log4cxx::Level::getError();
    case TLogLevel::Warn:
        return log4cxx::Level::getWarn();
    case TLogLevel::Info:
        return log4cxx::Level::getInfo();
    case TLogLevel::Debug:
        return log4cxx::Level::getDebug();
    case TLogLevel::Trace:
        return log4cxx::Level::getTrace();
    case TLogLevel::All:
        return log4cxx::Level::getAll();
    }
    // Reached only for a value outside the enumerators; such an event is logged as Info.
    return log4cxx::Level::getInfo();
}

// Never through log4cxx::Logger::getRootLogger(): that would let log4cxx
// configure itself from whatever files the working directory holds.
log4cxx::LoggerPtr root()
{
    return TLoggingConfigurator::RootLogger();
}

} // namespace

TLogger &TLogger::GetInstance()
{
    // A function-local static, built on first use and shared by every caller.
    static TLogger instance;
    return instance;
}

bool TLogger::IsEnabledFor(TLogLevel level) const
{
    // Off carries the highest weight, so it would pass the root's check even when the root itself
    // is at Off; an Off event is never written.
    if (level == TLogLevel::Off)
        return false;
    return root()->isEnabledFor(toLog4cxx(level));
}

void TLogger::Error(const QString &message)
{
    Log(TLogLevel::Error, message);
}

void TLogger::Warn(const QString &message)
{
    Log(TLogLevel::Warn, message);
}

void TLogger::Info(const QString &message)
{
    Log(TLogLevel::Info, message);
}

void TLogger::Debug(const QString &message)
{
    Log(TLogLevel::Debug, message);
}

void TLogger::Trace(const QString &message)
{
    Log(TLogLevel::Trace, message);
}

void TLogger::Log(TLogLevel level, const QString &message, const std::exception *e)
{
    // Checked before any text is built, so a disabled level costs only this lookup.
    if (!IsEnabledFor(level))
        return;
    QString text = message;
    if (e) {
        // An EAppException supplies its own Message(); other exceptions give what(), decoded with
        // the local 8-bit codec. "Falha" with runtime_error("x") becomes "Falha", a CRLF, the
        // class name, then ": x".
        const auto *app = dynamic_cast<const EAppException *>(e);
        const QString what = app ? app->Message() : QString::fromLocal8Bit(e->what());
        text += QStringLiteral("\r\n") + ExceptionClassName(*e) + QStringLiteral(": ") + what;
    }
    // The wide overload: log4cxx decodes narrow strings with the locale's
    // charset, which would garble accents under the C locale.
    root()->log(toLog4cxx(level), text.toStdWString(), LOG4CXX_LOCATION);
}
