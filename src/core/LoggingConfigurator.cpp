// Before any Qt header: Qt's "emit" keyword macro breaks LogLog::emit.
#include <log4cxx/helpers/loglog.h>

#include "LoggingConfigurator.h"

#include "IniFile.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

#include <QDir>
#include <QSet>

#include <log4cxx/helpers/properties.h>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/spi/loggerrepository.h>

#include <exception>

// Texts cross into log4cxx as its LogString, which this build keeps in UTF-8.
static_assert(LOG4CXX_LOGCHAR_IS_UTF8, "log4cxx must store its strings as UTF-8");

using log4cxx::helpers::LogLog;

namespace {

const QString kLoggingSection = QStringLiteral("Logging");
const QString kPrefix = QStringLiteral("log4delphi.");
const QString kAppenderPrefix = QStringLiteral("log4delphi.appender.");
const QString kLoggerPrefix = QStringLiteral("log4delphi.logger.");

log4cxx::LogString ls(const QString &text)
{
    return text.toStdString();
}

bool isTrue(const QString &value)
{
    return value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The repository is fetched on every use rather than held in a static, so
// nothing of ours outlives log4cxx's own statics at exit. The first use marks
// it configured, which keeps log4cxx from reading stray configuration files
// of the working directory, and switches the log off.
log4cxx::spi::LoggerRepositoryPtr repository()
{
    static bool initialised = false;
    auto repo = log4cxx::LogManager::getLoggerRepository();
    if (!initialised) {
        initialised = true;
        repo->setConfigured(true);
        repo->getRootLogger()->setLevel(log4cxx::Level::getOff());
        repo->setThreshold(log4cxx::Level::getOff());
    }
    return repo;
}

// Closes every appender, resets all levels and leaves the repository marked
// as configured (a reset clears the mark, which would let log4cxx configure
// itself on the next use).
void resetRepository(const log4cxx::spi::LoggerRepositoryPtr &repo)
{
    repo->resetConfiguration();
    LogLog::setInternalDebugging(false);
    repo->setConfigured(true);
}

void switchOff(const log4cxx::spi::LoggerRepositoryPtr &repo)
{
    resetRepository(repo);
    repo->getRootLogger()->setLevel(log4cxx::Level::getOff());
    repo->setThreshold(log4cxx::Level::getOff());
}

bool anyAppender(const log4cxx::spi::LoggerRepositoryPtr &repo)
{
    if (!repo->getRootLogger()->getAllAppenders().empty())
        return true;
    for (const auto &logger : repo->getCurrentLoggers()) {
        if (!logger->getAllAppenders().empty())
            return true;
    }
    return false;
}

// Translates the log4delphi keys into log4cxx properties. Appenders and
// layouts it does not know are reported once through log4cxx's own
// diagnostics and left out.
class TTranslator
{
public:
    TTranslator(const QList<QPair<QString, QString>> &section, const QString &appDir)
        : FSection(section)
        , FAppDir(appDir)
    {
    }

    // False when the section names no root logger: there is no log then.
    bool Translate()
    {
        bool found = false;
        const QString root = Value(kPrefix + QStringLiteral("rootLogger"), &found);
        if (!found || root.trimmed().isEmpty())
            return false;
        Set(QStringLiteral("log4j.rootLogger"), LoggerValue(root));

        const QString threshold = Value(kPrefix + QStringLiteral("threshold"), &found);
        if (found)
            Set(QStringLiteral("log4j.threshold"), threshold);
        const QString debug = Value(kPrefix + QStringLiteral("debug"), &found);
        FDebug = found && isTrue(debug);
        if (found)
            Set(QStringLiteral("log4j.debug"), FDebug ? QStringLiteral("true") : QStringLiteral("false"));

        QSet<QString> loggers;
        for (const auto &entry : FSection) {
            if (!entry.first.startsWith(kLoggerPrefix, Qt::CaseInsensitive))
                continue;
            const QString name = entry.first.mid(kLoggerPrefix.size());
            if (name.isEmpty() || loggers.contains(name))
                continue;
            loggers.insert(name);
            Set(QStringLiteral("log4j.logger.") + name, LoggerValue(entry.second));
        }
        return true;
    }

    log4cxx::helpers::Properties &Properties() { return FProperties; }
    // "log4delphi.debug=true": log4cxx reports what it does.
    bool Debug() const { return FDebug; }

private:
    // The first value of the key, matched without regard to case, as the
    // INI reader does for single keys.
    QString Value(const QString &key, bool *found = nullptr) const
    {
        for (const auto &entry : FSection) {
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
                if (found)
                    *found = true;
                return entry.second.trimmed();
            }
        }
        if (found)
            *found = false;
        return {};
    }

    void Set(const QString &key, const QString &value)
    {
        FProperties.setProperty(ls(key), ls(value));
    }

    // "LEVEL, A1, A2" with the appenders that cannot be built left out.
    QString LoggerValue(const QString &value)
    {
        const QStringList parts = value.split(QLatin1Char(','));
        QStringList result{parts.value(0).trimmed()};
        for (int i = 1; i < parts.size(); ++i) {
            const QString name = parts.at(i).trimmed();
            if (!name.isEmpty() && AcceptAppender(name))
                result << name;
        }
        return result.join(QStringLiteral(", "));
    }

    bool AcceptAppender(const QString &name)
    {
        if (FAccepted.contains(name))
            return true;
        if (FRejected.contains(name))
            return false;

        const QString key = kAppenderPrefix + name;
        bool found = false;
        const QString kind = Value(key, &found);
        QString className;
        if (kind.compare(QLatin1String("TFileAppender"), Qt::CaseInsensitive) == 0)
            className = QStringLiteral("org.apache.log4j.FileAppender");
        else if (kind.compare(QLatin1String("TRollingFileAppender"), Qt::CaseInsensitive) == 0)
            className = QStringLiteral("org.apache.log4j.RollingFileAppender");

        if (className.isEmpty()) {
            FRejected.insert(name);
            if (!found)
                LogLog::warn(ls(QStringLiteral("Appender \"%1\" is named by a logger but not defined; it is ignored.").arg(name)));
            else
                LogLog::warn(ls(QStringLiteral("Unknown appender \"%1\" for \"%2\"; the appender is ignored.").arg(kind, key)));
            return false;
        }
        FAccepted.insert(name);

        const QString target = QStringLiteral("log4j.appender.") + name;

        QString file = Value(key + QStringLiteral(".File"), &found);
        if (found && isTrue(Value(key + QStringLiteral(".AppDir"))))
            file = QDir::cleanPath(QDir(FAppDir).filePath(file));
        if (found && !ArquivoComumOuAusente(file)) {
            // Opening a FIFO would block the program for ever, a device would
            // take the log's lines: the log goes to the standard error.
            LogLog::warn(ls(QStringLiteral("O arquivo do log [%1] não é um arquivo comum (é um pipe, um dispositivo ou uma pasta); "
                                           "o log vai para a saída de erro.")
                                .arg(file)));
            Set(target, QStringLiteral("org.apache.log4j.ConsoleAppender"));
            Set(target + QStringLiteral(".Target"), QStringLiteral("System.err"));
            className = QStringLiteral("org.apache.log4j.ConsoleAppender");
            found = false;
        } else {
            Set(target, className);
        }
        if (found)
            Set(target + QStringLiteral(".File"), file);
        // Only "true" continues an existing file; anything else replaces it.
        if (!className.endsWith(QLatin1String("ConsoleAppender")))
            Set(target + QStringLiteral(".Append"), isTrue(Value(key + QStringLiteral(".Append"))) ? QStringLiteral("true") : QStringLiteral("false"));
        // Messages are Portuguese: write UTF-8 whatever the locale.
        Set(target + QStringLiteral(".Encoding"), QStringLiteral("UTF-8"));

        if (className.endsWith(QLatin1String("RollingFileAppender"))) {
            // log4cxx's rolling appender only rolls once both are given; the
            // defaults are the log4j family's.
            const QString size = Value(key + QStringLiteral(".MaxFileSize"), &found);
            Set(target + QStringLiteral(".MaxFileSize"), found ? size : QStringLiteral("10MB"));
            const QString backups = Value(key + QStringLiteral(".MaxBackupIndex"), &found);
            Set(target + QStringLiteral(".MaxBackupIndex"), found ? backups : QStringLiteral("1"));
        }

        const QString layout = Value(key + QStringLiteral(".layout"), &found);
        QString layoutClass = QStringLiteral("org.apache.log4j.SimpleLayout");
        if (layout.compare(QLatin1String("TPatternLayout"), Qt::CaseInsensitive) == 0) {
            layoutClass = QStringLiteral("org.apache.log4j.PatternLayout");
            bool hasPattern = false;
            const QString pattern = Value(key + QStringLiteral(".layout.Pattern"), &hasPattern);
            if (hasPattern)
                Set(target + QStringLiteral(".layout.ConversionPattern"), pattern);
        } else if (layout.compare(QLatin1String("THTMLLayout"), Qt::CaseInsensitive) == 0) {
            layoutClass = QStringLiteral("org.apache.log4j.HTMLLayout");
            bool hasTitle = false;
            const QString title = Value(key + QStringLiteral(".layout.Title"), &hasTitle);
            if (hasTitle)
                Set(target + QStringLiteral(".layout.Title"), title);
        } else if (layout.compare(QLatin1String("TXMLLayout"), Qt::CaseInsensitive) == 0) {
            layoutClass = QStringLiteral("org.apache.log4j.xml.XMLLayout");
        } else if (found && !layout.isEmpty() && layout.compare(QLatin1String("TSimpleLayout"), Qt::CaseInsensitive) != 0) {
            LogLog::warn(ls(QStringLiteral("Unknown layout \"%1\" for \"%2\"; TSimpleLayout is used.").arg(layout, key)));
        }
        Set(target + QStringLiteral(".layout"), layoutClass);
        return true;
    }

    // A log file is a regular file, or one the appender will create.
    static bool ArquivoComumOuAusente(const QString &arquivo)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(arquivo).constData(), &info) != 0)
            return errno == ENOENT;
        return S_ISREG(info.st_mode);
    }

    const QList<QPair<QString, QString>> &FSection;
    const QString FAppDir;
    log4cxx::helpers::Properties FProperties;
    QSet<QString> FAccepted;
    QSet<QString> FRejected;
    bool FDebug = false;
};

} // namespace

bool TLoggingConfigurator::ConfigureFromFile(const QString &iniFileName, const QString &appDir)
{
    TIniFile ini;
    if (!ini.Load(iniFileName) || !ini.SectionExists(kLoggingSection)) {
        switchOff(repository());
        return false;
    }
    return Configure(ini.ReadSection(kLoggingSection), appDir);
}

bool TLoggingConfigurator::Configure(const QList<QPair<QString, QString>> &section, const QString &appDir)
{
    const auto repo = repository();
    resetRepository(repo);
    TTranslator translator(section, appDir);
    try {
        if (!translator.Translate()) {
            switchOff(repo);
            return false;
        }
        log4cxx::PropertyConfigurator configurator;
        configurator.doConfigure(translator.Properties(), repo);
        repo->setConfigured(true);
    } catch (const std::exception &e) {
        // A log that cannot be set up must not keep the program from running.
        LogLog::error(ls(QStringLiteral("The log could not be configured; it stays off.")), e);
        switchOff(repo);
        return false;
    }
    if (!anyAppender(repo)) {
        // Nothing could be written: keep costly debug dumps from being built
        // and log4cxx from complaining about a logger without appenders.
        switchOff(repo);
        LogLog::setInternalDebugging(translator.Debug());
        return false;
    }
    return true;
}

void TLoggingConfigurator::Shutdown()
{
    switchOff(repository());
}

std::shared_ptr<log4cxx::Logger> TLoggingConfigurator::RootLogger()
{
    return repository()->getRootLogger();
}
