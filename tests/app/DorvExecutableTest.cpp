#include "TestSupport.h"

#include "ui/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs copies of the built Dorv executable in a folder of their own, with a
// Dorv.ini beside them, on the offscreen platform.
class DorvExecutableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        FDir = FTemp.path();
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/Dorv");
        ASSERT_TRUE(QFileInfo::exists(built)) << "the Dorv executable is built beside the tests";
        FExe = FDir + QStringLiteral("/Dorv");
        ASSERT_TRUE(QFile::copy(built, FExe));
        FExe = QFileInfo(FExe).canonicalFilePath();
        QDir(FDir).mkpath(QStringLiteral("Avaliacoes"));
        QDir(FDir).mkpath(QStringLiteral("cwd"));
        WriteFileBytes(FDir + QStringLiteral("/Tetrons.dat"), QByteArray());
    }

    void TearDown() override
    {
        for (auto &p : FProcesses) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        // A killed copy leaves its lock and socket behind; the key is this
        // test's own.
        const QString key = TSingleInstance::KeyFor(FDir + QStringLiteral("/Dorv.ini"));
        QFile::remove(QDir(QDir::tempPath()).filePath(key + QStringLiteral(".lock")));
        QLocalServer::removeServer(key);
    }

    void WriteIni(bool withLogging)
    {
        QString ini = QStringLiteral("[Geral]\nDirAvaliacao=%1/Avaliacoes\nDATFile=%1/Dorv.dat\nDATTetronFile=%1/Tetrons.dat\n").arg(FDir);
        if (withLogging)
            ini += QStringLiteral("[Logging]\n"
                                  "log4delphi.rootLogger=INFO, Arquivo\n"
                                  "log4delphi.appender.Arquivo=TFileAppender\n"
                                  "log4delphi.appender.Arquivo.File=Dorv.log\n"
                                  "log4delphi.appender.Arquivo.AppDir=true\n");
        WriteFileBytes(FDir + QStringLiteral("/Dorv.ini"), ini.toUtf8());
    }

    QProcess *Start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(FDir + QStringLiteral("/cwd"));
        process->start(FExe, {});
        EXPECT_TRUE(process->waitForStarted(10000));
        FProcesses.push_back(std::move(process));
        return FProcesses.back().get();
    }

    // True once a running copy answers on its instance socket.
    bool WaitListening(int timeoutMs = 15000) const
    {
        const QString key = TSingleInstance::KeyFor(FDir + QStringLiteral("/Dorv.ini"));
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QLocalSocket socket;
            socket.connectToServer(key);
            if (socket.waitForConnected(200))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir FTemp;
    QString FDir;
    QString FExe;
    std::vector<std::unique_ptr<QProcess>> FProcesses;
};

TEST_F(DorvExecutableTest, SecondStartEndsAtOnceWhileTheFirstKeepsRunning)
{
    WriteIni(true);
    QProcess *first = Start();
    ASSERT_TRUE(WaitListening());

    QProcess *second = Start();
    ASSERT_TRUE(second->waitForFinished(10000)) << "the second start ends by itself";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    EXPECT_FALSE(first->waitForFinished(500));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(FDir + QStringLiteral("/Dorv.log"))) << "the log beside the executable";
}

TEST_F(DorvExecutableTest, AfterACrashTheNextStartRuns)
{
    WriteIni(true);
    QProcess *crashed = Start();
    ASSERT_TRUE(WaitListening());
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(5000));

    // The dead instance's lock and socket are left behind; they hold no one back.
    QProcess *next = Start();
    EXPECT_FALSE(next->waitForFinished(1500));
    EXPECT_TRUE(WaitListening());
}

TEST_F(DorvExecutableTest, WithoutLoggingSectionTheProgramRunsAndWritesNoLog)
{
    WriteIni(false);
    QProcess *dorv = Start();
    EXPECT_FALSE(dorv->waitForFinished(1500));
    EXPECT_TRUE(WaitListening());
    EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/Dorv.log")));
    EXPECT_TRUE(QDir(FDir + QStringLiteral("/cwd")).isEmpty());
}

} // namespace
