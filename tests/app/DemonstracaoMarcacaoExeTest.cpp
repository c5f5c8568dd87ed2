// Dorv --demonstrar-marcacao run as the user runs it, on a fresh
// installation of its own, on the offscreen platform.

#include "TestSupport.h"

#include "ui/aplicacao/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct RExecucao
{
    int Codigo = -1;
    QString Saida;
    QString Erros;
};

class DemonstrarMarcacaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        FDir = FTemp.path();
        const QString bin = QCoreApplication::applicationDirPath();
        FExe = FDir + QStringLiteral("/Dorv");
        ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/Dorv"), FExe));
        ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/dorv-demo-sheets"), FDir + QStringLiteral("/dorv-demo-sheets")));
        FExe = QFileInfo(FExe).canonicalFilePath();
        // The installation the README's run command prepares.
        const RExecucao r = Rodar(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/prepare-installation"), FDir});
        ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    }

    void TearDown() override
    {
        if (FPrimeira.state() != QProcess::NotRunning) {
            FPrimeira.kill();
            FPrimeira.waitForFinished(5000);
        }
        // A killed copy leaves its lock and socket behind.
        const QString key = Chave();
        QFile::remove(QDir(QDir::tempPath()).filePath(key + QStringLiteral(".lock")));
        QLocalServer::removeServer(key);
    }

    // The installation's key: its Dorv.ini lies beside the executable.
    QString Chave() const { return TSingleInstance::KeyFor(QFileInfo(FExe).path() + QStringLiteral("/Dorv.ini")); }

    static QStringList Demonstrar(int candidato)
    {
        return {QStringLiteral("--demonstrar-marcacao"), QString::number(candidato), QStringLiteral("--sair-ao-terminar"),
                QStringLiteral("--intervalo"), QStringLiteral("0")};
    }

    static RExecucao Rodar(const QString &programa, const QStringList &argumentos)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(programa, argumentos);
        RExecucao r;
        if (!p.waitForStarted(30000))
            return r;
        p.closeWriteChannel();
        if (!p.waitForFinished(300000))
            p.kill();
        r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Saida = QString::fromUtf8(p.readAllStandardOutput());
        r.Erros = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QString Status(int candidato) const
    {
        QString status;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exe"));
            db.setDatabaseName(FDir + QStringLiteral("/Dorv.dat"));
            if (db.open()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT Status FROM Avaliacao WHERE Candidato_ID = %1").arg(candidato));
                if (q.next())
                    status = q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("exe"));
        return status;
    }

    QTemporaryDir FTemp;
    QString FDir;
    QString FExe;
    // A copy of the program started by a test and left running.
    QProcess FPrimeira;
};

} // namespace

TEST_F(DemonstrarMarcacaoTest, ReplaysEveryDemonstrationSheetAndEndsWithSuccess)
{
    for (int id : {1, 2}) {
        const RExecucao r = Rodar(FExe, Demonstrar(id));
        EXPECT_EQ(r.Codigo, 0) << r.Erros.toStdString();
        EXPECT_EQ(Status(id), QStringLiteral("C"));
        // Nothing left out and no question asked: nothing to say.
        EXPECT_EQ(r.Saida, QString());
    }
}

TEST_F(DemonstrarMarcacaoTest, PlayedAgainOverWhatItStoredItFailsInsteadOfClaimingSuccess)
{
    ASSERT_EQ(Rodar(FExe, Demonstrar(1)).Codigo, 0);
    const RExecucao r = Rodar(FExe, Demonstrar(1));
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("Folha 1LG[837509].jpg: Nenhum subteste da folha pôde ser marcado")))
        << r.Erros.toStdString();
    // What it left out is named on the standard output.
    const QStringList linhas = r.Saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(linhas.size(), 6) << r.Saida.toStdString();
    EXPECT_TRUE(r.Saida.contains(
        QStringLiteral("Folha 1LG[837509].jpg: Lineogramas Verticais da Mão Esquerda deixado de fora; a avaliação já tem este subteste.")))
        << r.Saida.toStdString();
}

TEST_F(DemonstrarMarcacaoTest, ASheetThatStatesNoResolutionIsAnsweredWithTheTruthsDpi)
{
    // The JFIF header of one sheet made to state no resolution (units 0,
    // density 1:1), as an older file would: step 3 asks for it.
    const QString imagem = FDir + QStringLiteral("/Avaliacoes/1LG[837509].jpg");
    QByteArray bytes = ReadFileBytes(imagem);
    const qsizetype jfif = bytes.indexOf(QByteArray("JFIF\0", 5));
    ASSERT_GT(jfif, 0);
    bytes.replace(jfif + 7, 5, QByteArray("\0\0\1\0\1", 5));
    WriteFileBytes(imagem, bytes);

    const RExecucao r = Rodar(FExe, Demonstrar(1));
    EXPECT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_EQ(r.Saida, QStringLiteral("Folha 1LG[837509].jpg: a tela perguntou a resolução da imagem; respondida com 150 dpi.\n"));
    EXPECT_EQ(Status(1), QStringLiteral("C"));
    // The answer was kept in the sheet's file, which states it again.
    const QByteArray depois = ReadFileBytes(imagem);
    const qsizetype cabecalho = depois.indexOf(QByteArray("JFIF\0", 5));
    ASSERT_GT(cabecalho, 0);
    EXPECT_EQ(depois.mid(cabecalho + 7, 5), QByteArray("\1\0\x96\0\x96", 5));
}

TEST_F(DemonstrarMarcacaoTest, WhileTheProgramRunsItCannotStartAndSaysSo)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    FPrimeira.setProcessEnvironment(env);
    FPrimeira.start(FExe, {});
    ASSERT_TRUE(FPrimeira.waitForStarted(30000));
    // Running once it answers on the installation's socket.
    bool ouvindo = false;
    for (int i = 0; i < 300 && !ouvindo && FPrimeira.state() == QProcess::Running; ++i) {
        QLocalSocket socket;
        socket.connectToServer(Chave());
        ouvindo = socket.waitForConnected(100);
        if (!ouvindo)
            QThread::msleep(100);
    }
    ASSERT_TRUE(ouvindo) << FPrimeira.readAllStandardError().toStdString();

    const RExecucao r = Rodar(FExe, Demonstrar(1));
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("O Dorv já está aberto nesta instalação: a demonstração da marcação não pôde começar.")))
        << r.Erros.toStdString();
    EXPECT_EQ(Status(1), QStringLiteral("I"));
    EXPECT_EQ(FPrimeira.state(), QProcess::Running);
}

TEST_F(DemonstrarMarcacaoTest, AConfigurationItCannotUseEndsItWithTheReasonInsteadOfAMessageBox)
{
    // Unattended, a message box would wait for good: the reason goes to the
    // standard error and the program ends.
    const QString ini = FDir + QStringLiteral("/Dorv.ini");
    QByteArray texto = ReadFileBytes(ini);
    texto.replace("DATTetronFile=", "DATTetronFile=/nao/existe/");
    WriteFileBytes(ini, texto);
    const RExecucao r = Rodar(FExe, Demonstrar(1));
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("Propriedade \"DATTetronFile\" inválida no arquivo de configuração da aplicação.")))
        << r.Erros.toStdString();
}

TEST_F(DemonstrarMarcacaoTest, EndsWithTheFirstFailure)
{
    // A sheet whose first area lies outside its image.
    const QString verdade = FDir + QStringLiteral("/Avaliacoes/2LG[837505].json");
    QJsonObject raiz = QJsonDocument::fromJson(ReadFileBytes(verdade)).object();
    QJsonArray subtestes = raiz.value(QStringLiteral("subtestes")).toArray();
    ASSERT_FALSE(subtestes.isEmpty());
    QJsonObject primeiro = subtestes[0].toObject();
    primeiro.insert(QStringLiteral("area"), QJsonArray{5000, 5000, 5100, 5100});
    subtestes[0] = primeiro;
    raiz.insert(QStringLiteral("subtestes"), subtestes);
    WriteFileBytes(verdade, QJsonDocument(raiz).toJson());
    const RExecucao r = Rodar(FExe, {QStringLiteral("--demonstrar-marcacao"), QStringLiteral("2"), QStringLiteral("--sair-ao-terminar"),
                                     QStringLiteral("--intervalo"), QStringLiteral("0")});
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("2LG[837505].jpg"))) << r.Erros.toStdString();

    const RExecucao semCandidato = Rodar(FExe, {QStringLiteral("--demonstrar-marcacao"), QStringLiteral("99"),
                                                QStringLiteral("--sair-ao-terminar")});
    EXPECT_EQ(semCandidato.Codigo, 1);
    EXPECT_TRUE(semCandidato.Erros.contains(QStringLiteral("Candidato [99] não encontrado."))) << semCandidato.Erros.toStdString();
}
