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
#include <QRegularExpression>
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

    static RExecucao Rodar(const QString &programa, const QStringList &argumentos, const QString &configuracaoDoUsuario = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The user's own settings (proposals switched off, a window size)
        // stay out of the runs.
        if (!configuracaoDoUsuario.isEmpty())
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), configuracaoDoUsuario);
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

// The assisted replay: every sub-test marked with the screen's own proposals
// on sheets drawn from a seed the finders were never tuned on, with the look
// of a scan, and the truth only measuring them.
TEST_F(DemonstrarMarcacaoTest, AssistedReplayConfirmsEverySubtestWithTheProposalsAndSaysHowCloseTheyCame)
{
    const QString imagens = FDir + QStringLiteral("/Avaliacoes");
    // The generator copied beside the program draws them.
    qputenv("DORV_BIN_DIR", FDir.toLocal8Bit());
    const RExecucao gerar = Rodar(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/generate-demo-sheets"), imagens,
                                                         QStringLiteral("--seed"), QStringLiteral("903"),
                                                         QStringLiteral("--aspecto-digitalizado")});
    qunsetenv("DORV_BIN_DIR");
    ASSERT_EQ(gerar.Codigo, 0) << gerar.Erros.toStdString();

    QStringList argumentos = Demonstrar(1);
    argumentos << QStringLiteral("--assistida");
    const RExecucao r = Rodar(FExe, argumentos, FDir + QStringLiteral("/config"));
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_EQ(Status(1), QStringLiteral("C"));

    const QStringList linhas = r.Saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), 32) << r.Saida.toStdString();
    // One line per sub-test, then the values, then the summary.
    int porSubteste = 0;
    for (const QString &l : linhas)
        porSubteste += l.contains(QStringLiteral("maior distância")) ? 1 : 0;
    EXPECT_EQ(porSubteste, 30) << r.Saida.toStdString();
    const QRegularExpression resumo(QStringLiteral("^assistida: (\\d+) subtestes, (\\d+) marcas, (\\d+) a até 0,3 mm, (\\d+) ações$"));
    const QRegularExpressionMatch m = resumo.match(linhas.last());
    ASSERT_TRUE(m.hasMatch()) << linhas.last().toStdString();
    const int subtestes = m.captured(1).toInt(), marcas = m.captured(2).toInt(), perto = m.captured(3).toInt();
    const int acoes = m.captured(4).toInt();
    EXPECT_EQ(subtestes, 30);
    // Every mark of the truth was measured, proposed or not.
    int marcasDaVerdade = 0;
    for (const QString &json : QDir(imagens).entryList({QStringLiteral("1*.json")}, QDir::Files)) {
        const QJsonObject verdade = QJsonDocument::fromJson(ReadFileBytes(imagens + QLatin1Char('/') + json)).object();
        for (const QJsonValue &st : verdade.value(QStringLiteral("subtestes")).toArray())
            marcasDaVerdade += static_cast<int>(st.toObject().value(QStringLiteral("marcas")).toArray().size());
    }
    EXPECT_EQ(marcas, marcasDaVerdade);
    EXPECT_GE(perto, 0.95 * marcas) << r.Saida.toStdString();
    // The area, the menu's two clicks, accepting and confirming: five
    // actions a sub-test when every proposal is used unchanged.
    EXPECT_LE(acoes, 5 * subtestes + 10) << r.Saida.toStdString();

    const QRegularExpression valores(QStringLiteral("^valores: (\\d+) listados, (\\d+) a até 0,3 da verdade; (\\d+) subtestes marcados à mão$"));
    const QRegularExpressionMatch v = valores.match(linhas.at(linhas.size() - 2));
    ASSERT_TRUE(v.hasMatch()) << linhas.at(linhas.size() - 2).toStdString();
    EXPECT_GE(v.captured(2).toInt(), 0.95 * v.captured(1).toInt()) << r.Saida.toStdString();
}
