#include "core/TravaInstalacao.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder with a database file "dados/Dorv.dat" and the Dorv.ini files the
// tests write.
class TravaInstalacaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        FRaiz = FTemp.path();
        QDir(FRaiz).mkpath(QStringLiteral("dados"));
        Banco = FRaiz + QStringLiteral("/dados/Dorv.dat");
        WriteFileBytes(Banco, "banco");
    }

    void TearDown() override
    {
        // The environment of the "other account" goes with the test.
        for (const auto &[nome, valor] : FAmbiente) {
            if (valor.isNull())
                qunsetenv(nome.constData());
            else
                qputenv(nome.constData(), valor);
        }
    }

    QString Ini(const QString &pasta, const QString &banco)
    {
        QDir(FRaiz).mkpath(pasta);
        const QString arquivo = FRaiz + QLatin1Char('/') + pasta + QStringLiteral("/Dorv.ini");
        WriteFileBytes(arquivo, QStringLiteral("[Geral]\r\nDATFile=%1\r\nDirAvaliacao=imagens\r\n").arg(banco).toUtf8());
        return arquivo;
    }

    void Ambiente(const char *nome, const QString &valor)
    {
        FAmbiente.push_back({nome, qgetenv(nome)});
        qputenv(nome, QFile::encodeName(valor));
    }

    QString Arquivo() const { return Banco + QStringLiteral(".trava"); }

    QString Banco;
    QString FRaiz;

private:
    QTemporaryDir FTemp;
    std::vector<std::pair<QByteArray, QByteArray>> FAmbiente;
};

} // namespace

// The lock lies beside the database: every Dorv.ini that reaches it (a
// relative path, a linked folder, a link to the file itself) meets the same
// lock, whatever the home and temporary folder of whoever reads it.
TEST_F(TravaInstalacaoTest, EveryDorvIniThatNamesTheDatabaseMeetsOneLock)
{
    ASSERT_TRUE(QFile::link(FRaiz + QStringLiteral("/dados"), FRaiz + QStringLiteral("/atalho")));
    ASSERT_TRUE(QFile::link(Banco, FRaiz + QStringLiteral("/Ligado.dat")));
    const QString principal = Ini(QStringLiteral("programa"), QStringLiteral("../dados/Dorv.dat"));

    TTravaInstalacao dono(TTravaInstalacao::ChavePara(principal));
    ASSERT_TRUE(dono.Adquirir()) << dono.Erro().toStdString();
    EXPECT_TRUE(QFileInfo(Arquivo()).isFile());
    EXPECT_TRUE(TTravaInstalacao::MantidaNesteProcesso(dono.GetChave()));

    // Read as another account would: another home, another temporary folder.
    QDir(FRaiz).mkpath(QStringLiteral("outro/tmp"));
    Ambiente("HOME", FRaiz + QStringLiteral("/outro"));
    Ambiente("TMPDIR", FRaiz + QStringLiteral("/outro/tmp"));
    const struct
    {
        const char *Nome;
        QString Ini;
    } outros[] = {
        {"mesmo caminho", Ini(QStringLiteral("copia"), Banco)},
        {"pasta por um link", Ini(QStringLiteral("atalho-ini"), FRaiz + QStringLiteral("/atalho/Dorv.dat"))},
        {"link para o arquivo", Ini(QStringLiteral("ligado-ini"), FRaiz + QStringLiteral("/Ligado.dat"))},
    };
    for (const auto &outro : outros) {
        SCOPED_TRACE(outro.Nome);
        TTravaInstalacao segunda(TTravaInstalacao::ChavePara(outro.Ini));
        EXPECT_FALSE(segunda.Adquirir());
        EXPECT_TRUE(segunda.Erro().isEmpty()) << segunda.Erro().toStdString();
        EXPECT_EQ(segunda.Dono(), QCoreApplication::applicationName());
    }

    // Another database is another installation.
    WriteFileBytes(FRaiz + QStringLiteral("/dados/Outro.dat"), "outro");
    TTravaInstalacao outraInstalacao(TTravaInstalacao::ChaveParaBanco(FRaiz + QStringLiteral("/dados/Outro.dat")));
    EXPECT_TRUE(outraInstalacao.Adquirir());

    // Let go, it is anybody's; the file stays, holding no name.
    dono.Liberar();
    EXPECT_FALSE(TTravaInstalacao::MantidaNesteProcesso(dono.GetChave()));
    EXPECT_TRUE(QFileInfo(Arquivo()).isFile());
    EXPECT_EQ(QFileInfo(Arquivo()).size(), 0);
    TTravaInstalacao depois(TTravaInstalacao::ChavePara(outros[1].Ini));
    EXPECT_TRUE(depois.Adquirir());
}

// It is the system's own lock (flock): another program holding it keeps Dorv
// out, and its death lets go at once.
TEST_F(TravaInstalacaoTest, AnOutsideHolderKeepsItUntilItDies)
{
    // The shell locks the file with flock (util-linux) and becomes "sleep",
    // which keeps the lock until it is killed.
    QProcess outro;
    outro.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$0\"; flock -n 9 || exit 3; exec sleep 60"), Arquivo()});
    ASSERT_TRUE(outro.waitForStarted(10000));
    TTravaInstalacao trava(TTravaInstalacao::ChaveParaBanco(Banco));
    // Until the helper has it, this object may still take it (and gives it
    // back at once, so that the helper can).
    bool tomada = true;
    for (const QDeadlineTimer prazo(10000); !prazo.hasExpired() && tomada; QThread::msleep(20)) {
        tomada = trava.Adquirir();
        trava.Liberar();
    }
    ASSERT_FALSE(tomada) << "the outside holder never took the lock";
    EXPECT_TRUE(trava.Erro().isEmpty());

    outro.kill();
    ASSERT_TRUE(outro.waitForFinished(10000));
    EXPECT_TRUE(trava.Adquirir()) << trava.Erro().toStdString();
}

// Whoever may use the data may open the lock: the database's group and read
// bits (the folder's while there is no database yet), never writable by
// others, whatever the creator's umask.
TEST_F(TravaInstalacaoTest, ANewLockFileTakesTheDatabasesGroupAndNeverWritableByOthers)
{
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char *Nome;
        bool ComBanco;
        mode_t Modo;     // of the database, or of its folder without one
        gid_t Grupo;     // given to the database or folder (root only)
        mode_t Esperado;
    } casos[] = {
        {"banco de todos", true, 0666, 0, 0664},
        {"banco do grupo", true, 0660, 65534, 0660},
        {"banco do dono", true, 0600, 0, 0600},
        {"sem banco, pasta do grupo", false, 0770, 65534, 0660},
        {"sem banco, pasta de leitura", false, 0755, 0, 0644},
    };
    const mode_t mascara = ::umask(0077);
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const QString pasta = FRaiz + QLatin1Char('/') + QString::fromLatin1(caso.Nome);
        QDir().mkpath(pasta);
        const QString banco = pasta + QStringLiteral("/Dorv.dat");
        const QString origem = caso.ComBanco ? banco : pasta;
        if (caso.ComBanco)
            WriteFileBytes(banco, "banco");
        ASSERT_EQ(::chmod(QFile::encodeName(origem).constData(), caso.Modo), 0);
        if (root && caso.Grupo != 0)
            ASSERT_EQ(::chown(QFile::encodeName(origem).constData(), static_cast<uid_t>(-1), caso.Grupo), 0);

        TTravaInstalacao trava(TTravaInstalacao::ChaveParaBanco(banco));
        ASSERT_TRUE(trava.Adquirir()) << trava.Erro().toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(banco + QStringLiteral(".trava")).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, caso.Esperado);
        if (root)
            EXPECT_EQ(info.st_gid, caso.Grupo);
    }
    ::umask(mascara);
}

// What lies under the lock's name and is no plain file (a link elsewhere, a
// pipe, a folder) is refused at once and left as it was.
TEST_F(TravaInstalacaoTest, AnythingButAPlainFileUnderTheLocksNameIsRefusedAndLeftAlone)
{
    const QString alheio = FRaiz + QStringLiteral("/alheio.txt");
    WriteFileBytes(alheio, "de outra pessoa");
    const struct
    {
        const char *Nome;
        std::function<bool()> Criar;
    } casos[] = {
        {"link", [&] { return QFile::link(alheio, Arquivo()); }},
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(Arquivo()).constData(), 0666) == 0; }},
        {"pasta", [&] { return QDir().mkdir(Arquivo()); }},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        ASSERT_TRUE(caso.Criar());
        TTravaInstalacao trava(TTravaInstalacao::ChaveParaBanco(Banco));
        EXPECT_FALSE(trava.Adquirir());
        EXPECT_TRUE(trava.Erro().startsWith(QStringLiteral("Não foi possível abrir o arquivo de trava da instalação [%1]").arg(Arquivo())))
            << trava.Erro().toStdString();
        EXPECT_EQ(ReadFileBytes(alheio), QByteArray("de outra pessoa"));
        EXPECT_TRUE(QFile::remove(Arquivo()) || QDir().rmdir(Arquivo()));
    }
}

// Two objects of one process are two holders: the second is refused, as the
// desktop program's second window would be.
TEST_F(TravaInstalacaoTest, ASecondObjectOfTheSameProcessIsRefused)
{
    TTravaInstalacao primeira(TTravaInstalacao::ChaveParaBanco(Banco));
    ASSERT_TRUE(primeira.Adquirir());
    TTravaInstalacao segunda(TTravaInstalacao::ChaveParaBanco(Banco));
    EXPECT_FALSE(segunda.Adquirir());
    EXPECT_TRUE(segunda.Erro().isEmpty());
    primeira.Liberar();
    EXPECT_TRUE(segunda.Adquirir());
}
