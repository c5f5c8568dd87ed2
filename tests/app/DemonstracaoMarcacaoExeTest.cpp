// Dorv --demonstrar-marcacao run as the user runs it, on a fresh
// installation of its own, on the offscreen platform.

#include "TestSupport.h"

#include "ui/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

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
        const QString key = TSingleInstance::KeyFor(FExe);
        QFile::remove(QDir(QDir::tempPath()).filePath(key + QStringLiteral(".lock")));
        QLocalServer::removeServer(key);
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
};

} // namespace

TEST_F(DemonstrarMarcacaoTest, ReplaysEveryDemonstrationSheetAndEndsWithSuccess)
{
    for (int id : {1, 2}) {
        const RExecucao r = Rodar(FExe, {QStringLiteral("--demonstrar-marcacao"), QString::number(id), QStringLiteral("--sair-ao-terminar"),
                                         QStringLiteral("--intervalo"), QStringLiteral("0")});
        EXPECT_EQ(r.Codigo, 0) << r.Erros.toStdString();
        EXPECT_EQ(Status(id), QStringLiteral("C"));
    }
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
