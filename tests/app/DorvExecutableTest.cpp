#include "TestSupport.h"

#include "ui/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMap>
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
        process->setReadChannel(QProcess::StandardError);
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

// Runs dorv-cli, built beside the tests, on the copy's installation.
int RunCli(const QStringList &arguments, QString *errors)
{
    QProcess cli;
    cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli"), arguments);
    if (!cli.waitForStarted(10000) || !cli.waitForFinished(60000))
        return -1;
    *errors = QString::fromUtf8(cli.readAllStandardError());
    return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
}

QMap<QString, QByteArray> DataOf(const QString &dir)
{
    QMap<QString, QByteArray> data;
    data.insert(QStringLiteral("Dorv.dat"), ReadFileBytes(dir + QStringLiteral("/Dorv.dat")));
    for (const QString &name : QDir(dir + QStringLiteral("/Avaliacoes")).entryList(QDir::Files | QDir::Hidden))
        data.insert(name, ReadFileBytes(dir + QStringLiteral("/Avaliacoes/") + name));
    return data;
}

// An archive of the copy's installation (its database created by dorv-cli),
// with one image more written after it.
QString PrepareArchive(const QString &dir)
{
    const QString ini = dir + QStringLiteral("/Dorv.ini");
    WriteFileBytes(dir + QStringLiteral("/Avaliacoes/1LG[1].jpg"), "folha");
    QString errors;
    EXPECT_EQ(RunCli({QStringLiteral("medidas"), QStringLiteral("--ini"), ini}, &errors), 0) << errors.toStdString();
    const QString archive = dir + QStringLiteral("/copia.bqvt");
    EXPECT_EQ(RunCli({QStringLiteral("backup"), archive, QStringLiteral("--ini"), ini}, &errors), 0) << errors.toStdString();
    WriteFileBytes(dir + QStringLiteral("/Avaliacoes/2LG[2].jpg"), "depois do backup");
    return archive;
}

TEST_F(DorvExecutableTest, ARestoreWaitsForTheProgramToEnd)
{
    WriteIni(false);
    const QString ini = FDir + QStringLiteral("/Dorv.ini");
    const QString archive = PrepareArchive(FDir);

    QProcess *dorv = Start();
    ASSERT_TRUE(WaitListening());
    const auto before = DataOf(FDir);
    const QStringList restore{QStringLiteral("restaurar"), archive, QStringLiteral("--sim"), QStringLiteral("--ini"), ini};
    QString errors;
    EXPECT_EQ(RunCli(restore, &errors), 1);
    EXPECT_EQ(errors, QStringLiteral("O programa Dorv está aberto nesta instalação. Feche-o antes de restaurar uma cópia de segurança.\n"));
    EXPECT_EQ(DataOf(FDir), before);

    dorv->kill();
    ASSERT_TRUE(dorv->waitForFinished(5000));
    EXPECT_EQ(RunCli(restore, &errors), 0) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/Avaliacoes/2LG[2].jpg")));
    EXPECT_EQ(ReadFileBytes(FDir + QStringLiteral("/Avaliacoes/1LG[1].jpg")), QByteArray("folha"));
}

TEST_F(DorvExecutableTest, StartedDuringARestoreTheProgramSaysSo)
{
    WriteIni(false);
    const QString ini = FDir + QStringLiteral("/Dorv.ini");
    const QString archive = PrepareArchive(FDir);

    // A restore holding the installation: it waits for its confirmation on
    // the terminal.
    QProcess restore;
    restore.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli"),
                  {QStringLiteral("restaurar"), archive, QStringLiteral("--ini"), ini});
    ASSERT_TRUE(restore.waitForStarted(10000));
    QByteArray asked;
    const QDeadlineTimer askedBy(15000);
    while (!asked.contains("[s/N]") && !askedBy.hasExpired() && restore.state() == QProcess::Running) {
        restore.waitForReadyRead(200);
        asked += restore.readAllStandardError();
    }
    ASSERT_TRUE(asked.contains("[s/N]")) << asked.toStdString();

    QProcess *dorv = Start();
    QByteArray errors;
    const QDeadlineTimer deadline(15000);
    while (!errors.contains("abra o programa novamente.") && !deadline.hasExpired() && dorv->state() == QProcess::Running) {
        dorv->waitForReadyRead(200);
        errors += dorv->readAllStandardError();
    }
    EXPECT_TRUE(QString::fromUtf8(errors).contains(
        QStringLiteral("Uma restauração de cópia de segurança está em andamento nesta instalação. Aguarde o seu término e abra o "
                       "programa novamente.")))
        << errors.toStdString();
    // Not a second window: no one listens on the installation's socket.
    QLocalSocket socket;
    socket.connectToServer(TSingleInstance::KeyFor(ini));
    EXPECT_FALSE(socket.waitForConnected(300));

    restore.write("n\n");
    restore.closeWriteChannel();
    EXPECT_TRUE(restore.waitForFinished(10000));
}

} // namespace
