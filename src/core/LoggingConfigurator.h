#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace log4cxx {
class Logger;
}

// Sets up log4cxx from the "Logging" section of Dorv.ini, whose keys follow
// the log4delphi property names of earlier installations:
//
//   log4delphi.rootLogger=LEVEL, Appender1, Appender2
//   log4delphi.appender.NAME=TFileAppender | TRollingFileAppender
//   log4delphi.appender.NAME.File / .AppDir / .Append / .MaxFileSize / .MaxBackupIndex
//   log4delphi.appender.NAME.layout=TSimpleLayout | TPatternLayout | THTMLLayout | TXMLLayout
//   log4delphi.appender.NAME.layout.Pattern / .layout.Title
//   log4delphi.threshold, log4delphi.logger.NAME, log4delphi.debug
//
// Without a usable configuration the log is off: every call is accepted and
// nothing is written anywhere. log4cxx never configures itself from files it
// happens to find.
class TLoggingConfigurator
{
public:
    // Reads the section from the file and applies it. A missing file, a
    // missing section or one without a root logger leaves the log off.
    // appDir is the folder that ".AppDir=true" file names are relative to.
    // Returns whether anything will be written.
    static bool ConfigureFromFile(const QString &iniFileName, const QString &appDir);
    // The same from the section's keys and values, in file order.
    static bool Configure(const QList<QPair<QString, QString>> &section, const QString &appDir);
    // Closes every output (their files included) and leaves the log off.
    static void Shutdown();

    // The root logger, reached without letting log4cxx configure itself.
    static std::shared_ptr<log4cxx::Logger> RootLogger();
};
