/*
 * Tests the logging configurator end to end. Each test writes a Dorv.ini with a [Logging] section
 * of log4delphi keys into a temporary folder, configures the TLogger singleton from it and logs a
 * few events. It then shuts logging down and compares the exact bytes of the files written.
 * TStderrCapture moves file descriptor 2 into a file, so what log4cxx prints about its own set-up
 * can be checked too. The LoggingTest fixture shuts logging down and restores the working folder
 * after every test, so no configuration leaks into the next one. Parameterized suites cover root
 * levels and file options; single tests cover configurations with no log, diagnostics, non-regular
 * files, rolling backups, layouts, exceptions and shutdown.
 */
#include "TestSupport.h"

#include "core/Exceptions.h"
#include "core/Logger.h"
#include "core/LoggingConfigurator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Redirects the process's standard error (where log4cxx writes its own
// diagnostics) into a file for as long as it lives.
class TStderrCapture
{
public:
    // stderr is flushed before the swap so text buffered earlier still reaches the real stream.
    // dup keeps a copy of the original descriptor for Restore. After dup2, descriptor 2 holds the
    // file on its own, so closing the FILE does not close the capture.
    explicit TStderrCapture(const QString &path)
        : FPath(path)
    {
        std::fflush(stderr);
        FSaved = dup(STDERR_FILENO);
        FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
        dup2(fileno(f), STDERR_FILENO);
        std::fclose(f);
    }
    // Restoring in the destructor puts the real standard error back even when a failed ASSERT
    // leaves the scope early.
    ~TStderrCapture() { Restore(); }

    // Restore runs first so every pending byte is flushed and descriptor 2 no longer points at the
    // file before it is read. Once FSaved is -1, later calls only read the file again.
    QByteArray Text()
    {
        Restore();
        return ReadFileBytes(FPath);
    }

private:
    // The guard makes this run once, whether Text, the destructor or both call it.
    void Restore()
    {
        if (FSaved < 0)
            return;
        std::fflush(stderr);
        dup2(FSaved, STDERR_FILENO);
        close(FSaved);
        FSaved = -1;
    }

    QString FPath;
    // -1 means nothing is redirected.
    int FSaved = -1;
};

// One event of every level, from the least to the most severe.
void logOneOfEach()
{
    // Fatal is logged through Log with an explicit level; the other five use the per-level calls.
    TLogger &log = TLogger::GetInstance();
    log.Trace(QStringLiteral("t"));
    log.Debug(QStringLiteral("d"));
    log.Info(QStringLiteral("i"));
    log.Warn(QStringLiteral("w"));
    log.Error(QStringLiteral("e"));
    log.Log(TLogLevel::Fatal, QStringLiteral("f"));
}

class LoggingTest : public ::testing::Test
{
protected:
    // The working folder is saved because some tests move it into FDir/cwd; TearDown puts it back
    // before the temporary folder is deleted.
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        FDir = FTemp.path();
        FSavedCwd = QDir::currentPath();
    }

    void TearDown() override
    {
        // Shutting down here also covers tests that stop at a failed ASSERT before their own
        // Shutdown.
        TLoggingConfigurator::Shutdown();
        QDir::setCurrent(FSavedCwd);
    }

    // Writes Dorv.ini with "@DIR@" standing for the temporary folder and
    // configures the log from it, files relative to @DIR@/app.
    bool Configure(const QString &ini)
    {
        // The second argument is the folder that AppDir=TRUE resolves relative File paths against;
        // the AppDirIsTheExecutablesFolder case shows a write to app/logs/a.log. The result is
        // false when the file defines no usable log, as in kNoLogCases.
        const QString file = FDir + QStringLiteral("/Dorv.ini");
        WriteFileBytes(file, QString(ini).replace(QStringLiteral("@DIR@"), FDir).toUtf8());
        return TLoggingConfigurator::ConfigureFromFile(file, FDir + QStringLiteral("/app"));
    }

    QByteArray Read(const QString &relative) const { return ReadFileBytes(FDir + QLatin1Char('/') + relative); }
    bool Exists(const QString &relative) const { return QFileInfo::exists(FDir + QLatin1Char('/') + relative); }

    // Every file below the folder except Dorv.ini, as relative paths.
    QStringList WrittenFiles() const
    {
        QStringList result;
        QDir dir(FDir);
        // Only top-level entries are listed, folders included, so a nested file counts under its
        // first folder. stderr.txt, the capture file, is left out as well.
        for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.fileName() != QLatin1String("Dorv.ini") && fi.fileName() != QLatin1String("stderr.txt"))
                result << fi.fileName();
        }
        return result;
    }

    QTemporaryDir FTemp;
    QString FDir;
    QString FSavedCwd;
};

// %1 takes the root level through QString::arg, and @DIR@ is filled in by Configure. No layout is
// named, and the expected texts show SimpleLayout's "LEVEL - text" form.
const char *kFileAppender = "[Logging]\n"
                            "log4delphi.rootLogger=%1, A\n"
                            "log4delphi.appender.A=TFileAppender\n"
                            "log4delphi.appender.A.File=@DIR@/a.log\n";

struct LevelCase
{
    const char *RootLevel;
    const char *Expected;
    bool DebugEnabled;
};

// These PrintTo overloads let gtest print a case by its root level or name instead of raw bytes.
void PrintTo(const LevelCase &c, std::ostream *os)
{
    *os << c.RootLevel;
}

class LoggingLevelTest : public LoggingTest, public ::testing::WithParamInterface<LevelCase>
{
};

// An event is written when its weight is at least the root level's weight:
// TRACE 10000 < DEBUG 20000 < INFO 30000 < WARN 40000 < ERROR 50000 < FATAL 60000,
// ALL is the lowest weight and OFF the highest. SimpleLayout writes "LEVEL - text\n".
const LevelCase kLevelCases[] = {
    {"ALL", "TRACE - t\nDEBUG - d\nINFO - i\nWARN - w\nERROR - e\nFATAL - f\n", true},
    {"TRACE", "TRACE - t\nDEBUG - d\nINFO - i\nWARN - w\nERROR - e\nFATAL - f\n", true},
    {"DEBUG", "DEBUG - d\nINFO - i\nWARN - w\nERROR - e\nFATAL - f\n", true},
    {"info", "INFO - i\nWARN - w\nERROR - e\nFATAL - f\n", false},
    {"Warn", "WARN - w\nERROR - e\nFATAL - f\n", false},
    {"ERROR", "ERROR - e\nFATAL - f\n", false},
    {"FATAL", "FATAL - f\n", false},
    {"OFF", "", false},
};

// Level names are matched without regard to case ("info", "Warn"). IsDebugEnabled is true only
// when the root admits DEBUG. Shutdown comes before Read so the appender has closed the file and
// every line is on disk.
TEST_P(LoggingLevelTest, WritesEventsAtOrAboveTheRootLevel)
{
    const LevelCase &c = GetParam();
    ASSERT_TRUE(Configure(QString::fromLatin1(kFileAppender).arg(QLatin1String(c.RootLevel))));
    EXPECT_EQ(TLogger::GetInstance().IsDebugEnabled(), c.DebugEnabled);
    logOneOfEach();
    TLoggingConfigurator::Shutdown();
    EXPECT_EQ(Read(QStringLiteral("a.log")), QByteArray(c.Expected));
}

// The generator turns each root level into the test name; the names are unique and contain only
// letters, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Levels, LoggingLevelTest, ::testing::ValuesIn(kLevelCases),
                         [](const auto &info) { return std::string(info.param.RootLevel); });

struct FileCase
{
    const char *Name;
    const char *Ini;
    // Files present before the log is configured, relative to @DIR@.
    std::vector<std::pair<const char *, const char *>> Before;
    // Exact contents after one INFO event "i" and one WARN event "w".
    std::vector<std::pair<const char *, const char *>> After;
};

void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.Name;
}

class LoggingFileTest : public LoggingTest, public ::testing::WithParamInterface<FileCase>
{
};

// Without an Append key the old file is replaced. AppDir picks the application folder over the
// working folder for a relative File. log4delphi.threshold drops events below WARN even under a
// DEBUG root. Names of layout and appender types, keys and the section ignore case. An unknown
// appender type is skipped and the others still write. An unknown layout gives the simple form. A
// file standing where a folder is needed stops only that appender, and the file stays as it was.
const FileCase kFileCases[] = {
    {"AppendTrueContinuesTheFile",
     "[Logging]\nlog4delphi.rootLogger=INFO, A\nlog4delphi.appender.A=TFileAppender\n"
     "log4delphi.appender.A.File=@DIR@/a.log\nlog4delphi.appender.A.Append=true\n",
     {{"a.log", "old\n"}},
     {{"a.log", "old\nINFO - i\nWARN - w\n"}}},
    {"AppendFalseReplacesTheFile",
     "[Logging]\nlog4delphi.rootLogger=INFO, A\nlog4delphi.appender.A=TFileAppender\n"
     "log4delphi.appender.A.File=@DIR@/a.log\nlog4delphi.appender.A.Append=false\n",
     {{"a.log", "old\n"}},
     {{"a.log", "INFO - i\nWARN - w\n"}}},
    {"NoAppendReplacesTheFile",
     "[Logging]\nlog4delphi.rootLogger=INFO, A\nlog4delphi.appender.A=TFileAppender\n"
     "log4delphi.appender.A.File=@DIR@/a.log\n",
     {{"a.log", "old\n"}},
     {{"a.log", "INFO - i\nWARN - w\n"}}},
    {"AppDirIsTheExecutablesFolder",
     "[Logging]\nlog4delphi.rootLogger=INFO, A\nlog4delphi.appender.A=TFileAppender\n"
     "log4delphi.appender.A.File=logs/a.log\nlog4delphi.appender.A.AppDir=TRUE\n",
     {},
     {{"app/logs/a.log", "INFO - i\nWARN - w\n"}}},
    {"WithoutAppDirTheWorkingFolder",
     "[Logging]\nlog4delphi.rootLogger=INFO, A\nlog4delphi.appender.A=TFileAppender\n"
     "log4delphi.appender.A.File=a.log\nlog4delphi.appender.A.AppDir=false\n",
     {},
     {{"cwd/a.log", "INFO - i\nWARN - w\n"}}},
    {"ThresholdCutsBelowItsLevel",
     "[Logging]\nlog4delphi.rootLogger=DEBUG, A\nlog4delphi.threshold=WARN\n"
     "log4delphi.appender.A=TFileAppender\nlog4delphi.appender.A.File=@DIR@/a.log\n",
     {},
     {{"a.log", "WARN - w\n"}}},
    {"PatternLayout",
     "[Logging]\nlog4delphi.rootLogger=INFO, A\nlog4delphi.appender.A=TFileAppender\n"
     "log4delphi.appender.A.File=@DIR@/a.log\nlog4delphi.appender.A.layout=tpatternlayout\n"
     "log4delphi.appender.A.layout.Pattern=<%p>%m;%n\n",
     {},
     {{"a.log", "<INFO>i;\n<WARN>w;\n"}}},
    {"TwoAppendersBothWrite",
     "[Logging]\nlog4delphi.rootLogger=INFO, A, B\nlog4delphi.appender.A=TFileAppender\n"
     "log4delphi.appender.A.File=@DIR@/a.log\nlog4delphi.appender.B=TRollingFileAppender\n"
     "log4delphi.appender.B.File=@DIR@/b.log\nlog4delphi.appender.B.layout=TSimpleLayout\n",
     {},
     {{"a.log", "INFO - i\nWARN - w\n"}, {"b.log", "INFO - i\nWARN - w\n"}}},
    {"UnknownAppenderIsIgnored",
     "[Logging]\nlog4delphi.rootLogger=INFO, Tela, A, Fantasma\nlog4delphi.appender.Tela=TConsoleAppender\n"
     "log4delphi.appender.Tela.File=@DIR@/tela.log\n"
     "log4delphi.appender.A=TFileAppender\nlog4delphi.appender.A.File=@DIR@/a.log\n",
     {},
     {{"a.log", "INFO - i\nWARN - w\n"}}},
    {"UnknownLayoutFallsBackToSimple",
     "[Logging]\nlog4delphi.rootLogger=INFO, A\nlog4delphi.appender.A=TFileAppender\n"
     "log4delphi.appender.A.File=@DIR@/a.log\nlog4delphi.appender.A.layout=TJsonLayout\n",
     {},
     {{"a.log", "INFO - i\nWARN - w\n"}}},
    {"UnwritableFolderLeavesTheOtherOutputs",
     "[Logging]\nlog4delphi.rootLogger=INFO, X, A\nlog4delphi.appender.X=TFileAppender\n"
     "log4delphi.appender.X.File=@DIR@/plain/sub/x.log\n"
     "log4delphi.appender.A=TFileAppender\nlog4delphi.appender.A.File=@DIR@/a.log\n",
     {{"plain", "a file where a folder is expected\n"}},
     {{"a.log", "INFO - i\nWARN - w\n"}, {"plain", "a file where a folder is expected\n"}}},
    {"KeyNamesIgnoreCase",
     "[LOGGING]\nLOG4DELPHI.ROOTLOGGER=INFO, A\nLog4Delphi.Appender.A=tfileappender\n"
     "log4delphi.appender.A.file=@DIR@/a.log\n",
     {},
     {{"a.log", "INFO - i\nWARN - w\n"}}},
};

// Each case's Before files are written first. The working folder becomes FDir/cwd so relative
// paths without AppDir land where the test can find them. The DEBUG event "d" appears in no After
// text, since every root here admits at most INFO or has a WARN threshold.
TEST_P(LoggingFileTest, WritesTheConfiguredFiles)
{
    const FileCase &c = GetParam();
    for (const auto &[name, bytes] : c.Before)
        WriteFileBytes(FDir + QLatin1Char('/') + QLatin1String(name), bytes);
    QDir(FDir).mkpath(QStringLiteral("cwd"));
    QDir::setCurrent(FDir + QStringLiteral("/cwd"));

    TStderrCapture diagnostics(FDir + QStringLiteral("/stderr.txt"));
    ASSERT_TRUE(Configure(QString::fromLatin1(c.Ini)));
    TLogger::GetInstance().Debug(QStringLiteral("d"));
    TLogger::GetInstance().Info(QStringLiteral("i"));
    TLogger::GetInstance().Warn(QStringLiteral("w"));
    TLoggingConfigurator::Shutdown();
    // This only puts the real standard error back before the checks; the captured text is not
    // examined in this test.
    diagnostics.Text();

    QStringList expected;
    for (const auto &[name, bytes] : c.After) {
        EXPECT_EQ(Read(QLatin1String(name)), QByteArray(bytes)) << name;
        // Only the first path part is kept, for example "app" from "app/logs/a.log", to match the
        // top-level listing of WrittenFiles.
        expected << QString::fromLatin1(name).section(QLatin1Char('/'), 0, 0);
    }
    // The empty cwd folder made above is removed, so it counts as written only when a log file
    // landed in it.
    if (QDir(FDir + QStringLiteral("/cwd")).isEmpty())
        QDir(FDir).rmdir(QStringLiteral("cwd"));
    QStringList written = WrittenFiles();
    // Two After entries can share a first folder, and the listing order need not match the table
    // order, hence the duplicate removal and both sorts.
    expected.removeDuplicates();
    expected.sort();
    written.sort();
    EXPECT_EQ(written, expected) << "no other file is written";
}

INSTANTIATE_TEST_SUITE_P(Files, LoggingFileTest, ::testing::ValuesIn(kFileCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Nothing of these is a log: the program runs without one.
const char *kNoLogCases[] = {
    nullptr, // no Dorv.ini at all
    "[Geral]\nDirAvaliacao=x\n",
    "[Logging]\n",
    "[Logging]\nlog4delphi.appender.A=TFileAppender\nlog4delphi.appender.A.File=@DIR@/a.log\n",
    "[Logging]\nlog4delphi.rootLogger=\nlog4delphi.appender.A=TFileAppender\nlog4delphi.appender.A.File=@DIR@/a.log\n",
    "[Logging]\nlog4delphi.rootLogger=DEBUG, Tela\nlog4delphi.appender.Tela=TConsoleAppender\n",
};

// The log4cxx.properties in the working folder would make log4cxx write stray.log if it configured
// itself; the last check shows it does not. For each case the configurator reports no log, even
// Fatal is disabled, and every logging call, including Log with a null exception, is accepted and
// writes nothing. The nullptr case names a Dorv.ini that does not exist.
TEST_F(LoggingTest, WithoutALogEveryCallIsAcceptedAndNothingIsWrittenAnywhere)
{
    // A configuration file log4cxx would pick up by itself if it were
    // allowed to configure itself from the working folder.
    QDir(FDir).mkpath(QStringLiteral("cwd"));
    WriteFileBytes(FDir + QStringLiteral("/cwd/log4cxx.properties"),
                   QString(QStringLiteral("log4j.rootLogger=ALL, S\nlog4j.appender.S=org.apache.log4j.FileAppender\n"
                                          "log4j.appender.S.File=%1/stray.log\nlog4j.appender.S.layout=org.apache.log4j.SimpleLayout\n"))
                       .arg(FDir)
                       .toUtf8());
    QDir::setCurrent(FDir + QStringLiteral("/cwd"));

    for (const char *ini : kNoLogCases) {
        SCOPED_TRACE(ini ? ini : "no file");
        // A fresh capture per case opens the file with "w", which truncates it, so each case sees
        // only its own output.
        TStderrCapture diagnostics(FDir + QStringLiteral("/stderr.txt"));
        const bool configured = ini ? Configure(QString::fromLatin1(ini))
                                    : TLoggingConfigurator::ConfigureFromFile(FDir + QStringLiteral("/nada.ini"), FDir);
        EXPECT_FALSE(configured);
        EXPECT_FALSE(TLogger::GetInstance().IsDebugEnabled());
        EXPECT_FALSE(TLogger::GetInstance().IsEnabledFor(TLogLevel::Fatal));
        logOneOfEach();
        TLogger::GetInstance().Log(TLogLevel::Error, QStringLiteral("x"), nullptr);
        const QByteArray err = diagnostics.Text();
        // The unknown appender of the last case is reported; nothing else is said.
        if (ini && QByteArray(ini).contains("TConsoleAppender"))
            EXPECT_EQ(err.count("TConsoleAppender"), 1) << err.constData();
        else
            EXPECT_EQ(err, QByteArray());
        EXPECT_FALSE(Exists(QStringLiteral("a.log")));
        EXPECT_FALSE(Exists(QStringLiteral("stray.log")));
    }
}

// The console appender is named by the root and by logger Outro but reported once. With the layout
// line, log4cxx prints exactly two prefixed lines. Configure still succeeds because appender A is
// usable.
TEST_F(LoggingTest, UnknownAppenderAndLayoutAreEachReportedOnce)
{
    TStderrCapture diagnostics(FDir + QStringLiteral("/stderr.txt"));
    ASSERT_TRUE(Configure(QStringLiteral("[Logging]\n"
                                         "log4delphi.rootLogger=INFO, Tela, A\n"
                                         "log4delphi.logger.Outro=INFO, Tela\n"
                                         "log4delphi.appender.Tela=TConsoleAppender\n"
                                         "log4delphi.appender.A=TFileAppender\n"
                                         "log4delphi.appender.A.File=@DIR@/a.log\n"
                                         "log4delphi.appender.A.layout=TJsonLayout\n")));
    TLogger::GetInstance().Info(QStringLiteral("i"));
    const QByteArray err = diagnostics.Text();
    // Named by two loggers, reported once.
    EXPECT_EQ(err.count("TConsoleAppender"), 1) << err.constData();
    EXPECT_EQ(err.count("TJsonLayout"), 1) << err.constData();
    EXPECT_EQ(err.count("log4cxx: "), 2) << err.constData();
}

// A log file that is a FIFO (or a link to one), a device or a folder is not
// opened: a FIFO would block the program for ever. The log's lines go to
// the standard error instead, after one line saying why.
TEST_F(LoggingTest, ALogFileThatIsNoRegularFileSendsTheLogToTheStandardError)
{
    // Four targets are tried: a FIFO, a symbolic link to it, the /dev/null device and a folder.
    // For each, standard error gets the explanatory line naming the path and then the log line
    // itself.
    const QString fifo = FDir + QStringLiteral("/fifo.log");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = FDir + QStringLiteral("/link.log");
    ASSERT_TRUE(QFile::link(fifo, link));
    QDir(FDir).mkpath(QStringLiteral("pasta.log"));
    for (const QString &arquivo : {fifo, link, QStringLiteral("/dev/null"), FDir + QStringLiteral("/pasta.log")}) {
        SCOPED_TRACE(arquivo.toStdString());
        TStderrCapture diagnostics(FDir + QStringLiteral("/stderr.txt"));
        ASSERT_TRUE(Configure(QStringLiteral("[Logging]\nlog4delphi.rootLogger=INFO, A\nlog4delphi.appender.A=TFileAppender\n"
                                             "log4delphi.appender.A.File=%1\n")
                                  .arg(arquivo)));
        TLogger::GetInstance().Info(QStringLiteral("linha do log"));
        const QString err = QString::fromUtf8(diagnostics.Text());
        EXPECT_TRUE(err.contains(QStringLiteral("O arquivo do log [%1] não é um arquivo comum").arg(arquivo))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("linha do log"))) << err.toStdString();
    }
    // The FIFO is still there and still not a regular file, so it was neither opened for writing
    // nor replaced by a regular file.
    EXPECT_TRUE(QFileInfo(fifo).exists());
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

TEST_F(LoggingTest, DebugKeyTurnsOnTheLibrarysDiagnostics)
{
    const char *ini = "[Logging]\nlog4delphi.debug=%1\nlog4delphi.rootLogger=INFO, A\n"
                      "log4delphi.appender.A=TFileAppender\nlog4delphi.appender.A.File=@DIR@/a.log\n";
    // With the key true log4cxx reports its set-up on standard error, each line prefixed "log4cxx:
    // "; with false nothing is printed.
    for (const char *value : {"true", "false"}) {
        TStderrCapture diagnostics(FDir + QStringLiteral("/stderr.txt"));
        ASSERT_TRUE(Configure(QString::fromLatin1(ini).arg(QLatin1String(value))));
        const QByteArray err = diagnostics.Text();
        if (QByteArray(value) == "true")
            EXPECT_TRUE(err.contains("log4cxx: ")) << "the library says what it configures";
        else
            EXPECT_EQ(err, QByteArray());
    }
}

// 1KB is 1024 bytes, and MaxBackupIndex=2 keeps r.log.1 and r.log.2 only. arg pads the number to
// three digits and leftJustified fills "linha 000" (9 characters) with 33 dots up to 42. A file
// rolls over only after an event takes it past 1024 bytes, so one may hold up to 1024 + 50 bytes.
// After 21 events a file reaches 1050 bytes.
TEST_F(LoggingTest, RollingFileKeepsTheGivenNumberOfBackups)
{
    ASSERT_TRUE(Configure(QStringLiteral("[Logging]\n"
                                         "log4delphi.rootLogger=INFO, R\n"
                                         "log4delphi.appender.R=TRollingFileAppender\n"
                                         "log4delphi.appender.R.File=@DIR@/r.log\n"
                                         "log4delphi.appender.R.MaxFileSize=1KB\n"
                                         "log4delphi.appender.R.MaxBackupIndex=2\n")));
    // Each event is "INFO - " (7 bytes) + 42 characters + "\n" = 50 bytes;
    // 100 events are 5000 bytes, almost five files of 1KB = 1024 bytes.
    for (int i = 0; i < 100; ++i)
        TLogger::GetInstance().Info(QStringLiteral("linha %1").arg(i, 3, 10, QLatin1Char('0')).leftJustified(42, QLatin1Char('.')));
    // Shutdown closes the files before their sizes are read.
    TLoggingConfigurator::Shutdown();

    for (const char *name : {"r.log", "r.log.1", "r.log.2"})
        EXPECT_TRUE(Exists(QLatin1String(name))) << name;
    EXPECT_FALSE(Exists(QStringLiteral("r.log.3")));
    for (const char *name : {"r.log", "r.log.1", "r.log.2"}) {
        const QByteArray bytes = Read(QLatin1String(name));
        EXPECT_LE(bytes.size(), 1024 + 50) << name;
        // A size that is a multiple of 50 shows that rollover never splits an event across two
        // files.
        EXPECT_EQ(bytes.size() % 50, 0) << "whole events only in " << name;
    }
    EXPECT_GE(Read(QStringLiteral("r.log.1")).size(), 1024);
    // The newest event is in the current file.
    EXPECT_TRUE(Read(QStringLiteral("r.log")).endsWith("INFO - linha 099" + QByteArray(42 - 9, '.') + "\n"));
}

TEST_F(LoggingTest, HtmlAndXmlLayouts)
{
    // The Title key becomes the HTML title. The XML layout writes one log4j:event element per
    // event, with the level as an attribute and the message in CDATA. Both files keep the
    // message's UTF-8 bytes.
    ASSERT_TRUE(Configure(QStringLiteral("[Logging]\n"
                                         "log4delphi.rootLogger=INFO, H, X\n"
                                         "log4delphi.appender.H=TFileAppender\n"
                                         "log4delphi.appender.H.File=@DIR@/h.html\n"
                                         "log4delphi.appender.H.layout=THTMLLayout\n"
                                         "log4delphi.appender.H.layout.Title=Registro do Dorv\n"
                                         "log4delphi.appender.X=TFileAppender\n"
                                         "log4delphi.appender.X.File=@DIR@/x.xml\n"
                                         "log4delphi.appender.X.layout=TXMLLayout\n")));
    TLogger::GetInstance().Warn(QStringLiteral("atenção"));
    TLoggingConfigurator::Shutdown();

    const QByteArray html = Read(QStringLiteral("h.html"));
    EXPECT_TRUE(html.contains("<title>Registro do Dorv</title>")) << html.constData();
    EXPECT_TRUE(html.contains("aten\xC3\xA7\xC3\xA3o")) << "UTF-8 text";
    const QByteArray xml = Read(QStringLiteral("x.xml"));
    EXPECT_EQ(xml.count("<log4j:event "), 1);
    EXPECT_TRUE(xml.contains("level=\"WARN\""));
    EXPECT_TRUE(xml.contains("<![CDATA[aten\xC3\xA7\xC3\xA3o]]>"));
}

TEST_F(LoggingTest, LogWritesTheExceptionsClassAndMessage)
{
    ASSERT_TRUE(Configure(QString::fromLatin1(kFileAppender).arg(QStringLiteral("INFO"))));
    // An exception passed to Log adds its class name, a colon and its message after the event
    // text, joined by "\r\n". The class name has no namespace, as "runtime_error" shows. The Debug
    // event is dropped under the INFO root even though it carries an exception.
    const EAppBusinessException business(QStringLiteral("Folha inválida"));
    const std::runtime_error runtime("disk");
    TLogger::GetInstance().Log(TLogLevel::Error, QStringLiteral("falhou"), &business);
    TLogger::GetInstance().Log(TLogLevel::Warn, QStringLiteral("aviso"), &runtime);
    TLogger::GetInstance().Log(TLogLevel::Debug, QStringLiteral("abaixo do nível"), &business);
    TLoggingConfigurator::Shutdown();
    EXPECT_EQ(Read(QStringLiteral("a.log")), QByteArray("ERROR - falhou\r\nEAppBusinessException: Folha inv\xC3\xA1lida\n"
                                                        "WARN - aviso\r\nruntime_error: disk\n"));
}

// After Shutdown nothing is enabled, even though the last root was DEBUG, and Error writes
// nothing. A second Configure then starts from a clean state: under its ERROR root, Info is
// dropped and a.log is created again after the removal.
TEST_F(LoggingTest, ShutdownClosesTheLogAndLaterCallsWriteNothing)
{
    ASSERT_TRUE(Configure(QString::fromLatin1(kFileAppender).arg(QStringLiteral("DEBUG"))));
    TLogger::GetInstance().Info(QStringLiteral("antes"));
    TLoggingConfigurator::Shutdown();
    EXPECT_FALSE(TLogger::GetInstance().IsDebugEnabled());
    TLogger::GetInstance().Error(QStringLiteral("depois"));
    // The file can go while the program still runs: it is no longer held.
    EXPECT_EQ(Read(QStringLiteral("a.log")), QByteArray("INFO - antes\n"));
    EXPECT_TRUE(QFile::remove(FDir + QStringLiteral("/a.log")));

    // Configuring again replaces the earlier set-up.
    ASSERT_TRUE(Configure(QString::fromLatin1(kFileAppender).arg(QStringLiteral("ERROR"))));
    TLogger::GetInstance().Info(QStringLiteral("i"));
    TLogger::GetInstance().Error(QStringLiteral("e"));
    TLoggingConfigurator::Shutdown();
    EXPECT_EQ(Read(QStringLiteral("a.log")), QByteArray("ERROR - e\n"));
}

} // namespace
