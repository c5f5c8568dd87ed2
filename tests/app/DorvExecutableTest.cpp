#include "TestSupport.h"

#include "ui/aplicacao/SingleInstance.h"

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

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
        // A killed copy leaves its socket behind (its lock, beside the
        // database, holds no one once it is gone); the key is this test's own.
        QLocalServer::removeServer(TSingleInstance::KeyFor(FDir + QStringLiteral("/Dorv.ini")));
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

// Runs dorv-cli, built beside the tests, on the copy's installation; with an
// environment, as another account, with its own home and temporary folder.
int RunCli(const QStringList &arguments, QString *errors, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
           const QStringList &asUser = {})
{
    QProcess cli;
    cli.setProcessEnvironment(environment);
    if (asUser.isEmpty())
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli"), arguments);
    else
        cli.start(QStringLiteral("setpriv"), asUser + QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli")} + arguments);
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

// The images the demonstration rows of a new database name.
const QStringList kDemonstration = {
    QStringLiteral("1LG[837509].jpg"), QStringLiteral("1ZZ[76635].jpg"), QStringLiteral("1EC[122864].jpg"), QStringLiteral("1CA[97742].jpg"),
    QStringLiteral("1CA[97421].jpg"),  QStringLiteral("1UV[167063].jpg"), QStringLiteral("1US[852965].jpg"), QStringLiteral("2LG[837505].jpg"),
    QStringLiteral("2ZZ[76355].jpg"),  QStringLiteral("2EC[122866].jpg"), QStringLiteral("2CA[97413].jpg"),  QStringLiteral("2CA[97419].jpg"),
    QStringLiteral("2UV[167059].jpg"), QStringLiteral("2US[852959].jpg")};

// A small real JPEG file whose colour depends on the text: sheet images a
// restore can read back.
QByteArray Jpeg(const QString &text)
{
    int shade = 0;
    for (const QChar c : text)
        shade = (shade * 31 + c.unicode()) % 256;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(shade, 255 - shade, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// An archive of the copy's installation (its database created by dorv-cli,
// every image it names there: a complete backup), with one image more
// written after it.
QString PrepareArchive(const QString &dir)
{
    const QString ini = dir + QStringLiteral("/Dorv.ini");
    WriteFileBytes(dir + QStringLiteral("/Avaliacoes/1LG[1].jpg"), Jpeg(QStringLiteral("folha")));
    for (const QString &name : kDemonstration)
        WriteFileBytes(dir + QStringLiteral("/Avaliacoes/") + name, Jpeg(name));
    QString errors;
    EXPECT_EQ(RunCli({QStringLiteral("medidas"), QStringLiteral("--ini"), ini}, &errors), 0) << errors.toStdString();
    const QString archive = dir + QStringLiteral("/copia.bqvt");
    EXPECT_EQ(RunCli({QStringLiteral("backup"), archive, QStringLiteral("--ini"), ini}, &errors), 0) << errors.toStdString();
    WriteFileBytes(dir + QStringLiteral("/Avaliacoes/2LG[2].jpg"), Jpeg(QStringLiteral("depois do backup")));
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
    EXPECT_EQ(ReadFileBytes(FDir + QStringLiteral("/Avaliacoes/1LG[1].jpg")), Jpeg(QStringLiteral("folha")));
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

// Another account's environment: a home, a temporary folder and data
// folders of its own.
QProcessEnvironment OtherAccount(const QString &root)
{
    for (const char *folder : {"home/.local/share", "home/.config", "tmp", "run"})
        QDir(root).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    return environment;
}

// flock(1) on the installation's lock without waiting: 0 when it was free,
// 9 when someone holds it.
int FlockNow(const QString &lock, const QStringList &asUser = {})
{
    const QStringList flock{QStringLiteral("flock"), QStringLiteral("-n"), QStringLiteral("-E"), QStringLiteral("9"), lock, QStringLiteral("true")};
    return asUser.isEmpty() ? QProcess::execute(flock.first(), flock.mid(1)) : QProcess::execute(QStringLiteral("setpriv"), asUser + flock);
}

const QString kProgramOpen = QStringLiteral("O programa Dorv está aberto nesta instalação. Feche-o antes de restaurar uma cópia de segurança.\n");

// The lock lies beside the database, not in anybody's home or temporary
// folder: started with another HOME and TMPDIR (another account, sudo), a
// second copy ends at once, and a restore, through this Dorv.ini or another
// one that reaches the data through a linked folder, is refused while the
// program runs. It is a lock of the system, freed when its holder dies.
TEST_F(DorvExecutableTest, AnotherHomeAndTemporaryFolderMeetTheSameLock)
{
    WriteIni(false);
    const QString ini = FDir + QStringLiteral("/Dorv.ini");
    const QString archive = PrepareArchive(FDir);
    const QString lock = FDir + QStringLiteral("/Dorv.dat.trava");
    QDir(FDir).mkpath(QStringLiteral("outro"));
    ASSERT_TRUE(QFile::link(FDir, FDir + QStringLiteral("/outro/atalho")));
    const QString otherIni = FDir + QStringLiteral("/outro/Dorv.ini");
    WriteFileBytes(otherIni, QStringLiteral("[Geral]\nDirAvaliacao=atalho/Avaliacoes\nDATFile=atalho/Dorv.dat\nDATTetronFile=atalho/Tetrons.dat\n").toUtf8());
    const QProcessEnvironment other = OtherAccount(FDir + QStringLiteral("/outro"));

    QProcess *dorv = Start();
    ASSERT_TRUE(WaitListening());
    const auto before = DataOf(FDir);

    // The second copy cannot bring the first one's window to the front: it
    // says why, in a box (killed here) and on stderr, and opens nothing.
    QProcess second;
    second.setProcessEnvironment(other);
    second.start(FExe, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    QByteArray said;
    for (const QDeadlineTimer deadline(15000); !said.contains("antes de abri-lo aqui.") && !deadline.hasExpired();) {
        second.waitForReadyRead(200);
        said += second.readAllStandardError();
    }
    EXPECT_TRUE(QString::fromUtf8(said).contains(
        QStringLiteral("O Dorv já está aberto nesta instalação em outra sessão ou por outro usuário. Feche-o lá antes de abri-lo aqui.")))
        << said.toStdString();
    second.kill();
    second.waitForFinished(5000);
    EXPECT_EQ(dorv->state(), QProcess::Running);

    for (const QString &file : {ini, otherIni}) {
        SCOPED_TRACE(file.toStdString());
        QString errors;
        EXPECT_EQ(RunCli({QStringLiteral("restaurar"), archive, QStringLiteral("--sim"), QStringLiteral("--ini"), file}, &errors, other), 1);
        EXPECT_EQ(errors, kProgramOpen);
    }
    EXPECT_EQ(DataOf(FDir), before);
    EXPECT_EQ(FlockNow(lock), 9);

    dorv->kill();
    ASSERT_TRUE(dorv->waitForFinished(5000));
    EXPECT_EQ(FlockNow(lock), 0);
    QString errors;
    EXPECT_EQ(RunCli({QStringLiteral("restaurar"), archive, QStringLiteral("--sim"), QStringLiteral("--ini"), ini}, &errors, other), 0)
        << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/Avaliacoes/2LG[2].jpg")));
}

// A real other account of the data's group: the lock file the program made
// is the group's to open (its mode and group follow the database), so that
// account finds it taken, and its restore is refused with the program named.
TEST_F(DorvExecutableTest, AnAccountOfTheDatabasesGroupFindsTheLockTaken)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "acting as another account needs root and setpriv";
    constexpr unsigned kOther = 65534;
    const QStringList asOther{QStringLiteral("--reuid=%1").arg(kOther), QStringLiteral("--regid=%1").arg(kOther), QStringLiteral("--clear-groups")};
    WriteIni(false);
    const QString ini = FDir + QStringLiteral("/Dorv.ini");
    const QString archive = PrepareArchive(FDir);
    const QString lock = FDir + QStringLiteral("/Dorv.dat.trava");
    ASSERT_FALSE(QFileInfo::exists(lock)) << "nothing has held the installation yet";
    // The installation is the group's.
    for (const QString &path : {FDir, FDir + QStringLiteral("/Dorv.dat")})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), static_cast<uid_t>(-1), kOther), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(FDir).constData(), 0770), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(FDir + QStringLiteral("/Dorv.dat")).constData(), 0660), 0);
    const QProcessEnvironment other = OtherAccount(FDir + QStringLiteral("/outro"));
    ASSERT_EQ(::chown(QFile::encodeName(FDir + QStringLiteral("/outro")).constData(), kOther, kOther), 0);

    QProcess *dorv = Start();
    ASSERT_TRUE(WaitListening());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &info), 0);
    EXPECT_EQ(info.st_gid, kOther);
    EXPECT_EQ(info.st_mode & 07777, 0660u);

    EXPECT_EQ(FlockNow(lock, asOther), 9);
    QString errors;
    EXPECT_EQ(RunCli({QStringLiteral("restaurar"), archive, QStringLiteral("--sim"), QStringLiteral("--ini"), ini}, &errors, other, asOther), 1);
    EXPECT_EQ(errors, kProgramOpen);

    dorv->kill();
    ASSERT_TRUE(dorv->waitForFinished(5000));
    EXPECT_EQ(FlockNow(lock, asOther), 0);
}

} // namespace
