// dorv-cli moving installations between a SQLite file and a server, and a
// client killed while it saves on the server, run against the tests' real
// PostgreSQL server only.

#include "../../services/JpegDeTeste.h"
#include "persistence/ArvoreDeTeste.h"
#include "persistence/BancoDeTeste.h"
#include "persistence/ServidorDeTeste.h"

#include "core/Configuracao.h"
#include "persistence/DAOFacade.h"
#include "persistence/ImagensNoServidor.h"
#include "services/QVT2Business.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace arvore;

struct RSaida
{
    int Codigo = -1;
    QByteArray Saida;
    QString Erros;
};

RSaida Cli(const QString &ini, const QStringList &argumentos)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli"),
            QStringList{QStringLiteral("--ini"), ini} + argumentos);
    RSaida r;
    if (!p.waitForStarted(30000))
        return r;
    p.closeWriteChannel();
    p.waitForFinished(180000);
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Saida = p.readAllStandardOutput();
    r.Erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// An installation's Dorv.ini: its file and image folder, and the server's
// database when one is given.
struct RInstalacao
{
    QString Ini;
    QString Banco;
    QString Imagens;
};

RInstalacao Instalacao(const QString &pasta, const QString &tetrons, const ServidorDeTeste::TBancoNoServidor *servidor = nullptr,
                       const QString &nomeIni = QStringLiteral("Dorv.ini"))
{
    RInstalacao i{pasta + QLatin1Char('/') + nomeIni, pasta + QStringLiteral("/Dorv.dat"), pasta + QStringLiteral("/Avaliacoes")};
    EXPECT_TRUE(QDir().mkpath(i.Imagens));
    QString ini = QStringLiteral("[Geral]\r\nDirAvaliacao=%1\r\nDATFile=%2\r\nDATTetronFile=%3\r\n").arg(i.Imagens, i.Banco, tetrons);
    if (servidor) {
        const TConfiguracaoBanco c = servidor->Configuracao();
        ini += QStringLiteral("[BancoDeDados]\r\nServidor=%1\r\nBanco=%2\r\nUsuario=%3\r\n").arg(c.Servidor, c.Banco, c.Usuario);
    }
    WriteFileBytes(i.Ini, ini.toUtf8());
    return i;
}

// Runs the steps with the program's settings read from that Dorv.ini.
template <typename F>
void Com(const RInstalacao &i, F &&passos)
{
    SetIniFileName(i.Ini);
    FreeConfiguracao();
    FreeDAOFacade();
    passos();
    FreeDAOFacade();
    FreeConfiguracao();
    SetIniFileName(QString());
}

// Two marked examinees with an image for every sheet, in the file mode.
void Preencher(const RInstalacao &i)
{
    Com(i, [&] {
        quint32 semente = 1;
        for (const QString &nome : {QStringLiteral("Ana Müller"), QStringLiteral("José D'Ávila")}) {
            auto c = NovoCandidato(nome);
            MarcarAvaliacao(*c->GetAvaliacao(), 837501 + static_cast<int32_t>(semente) * 100);
            TFolhasDeTeste &folhas = c->GetAvaliacao()->GetFolhasDeTeste();
            for (int f = 0; f < folhas.GetCount(); ++f)
                WriteFileBytes(i.Imagens + QLatin1Char('/') + folhas.GetItems(f)->GetNomeArquivo(), JpegDeTeste(semente++, 3000));
            TQVT2Business::SaveCandidato(*c);
        }
    });
}

int Tabelas(const ServidorDeTeste::TBancoNoServidor &banco)
{
    return TRawDb(banco.Endereco())
        .Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"))
        .toInt();
}

class ServidorCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DORV_SOMENTE_SERVIDOR();
        ASSERT_TRUE(FRaiz.isValid());
        Tetrons = FRaiz.filePath(QStringLiteral("Tetrons.dat"));
        TBancoDeTeste::CriarTetrons(Tetrons);
    }
    QString Pasta(const QString &nome) const { return FRaiz.filePath(nome); }

    QTemporaryDir FRaiz;
    QString Tetrons;
};

// SQLite -> server -> .bqvt -> SQLite: the same measures of every examinee
// at each stage and the same bytes for every sheet image.
TEST_F(ServidorCliTest, AnInstallationGoesToTheServerAndComesBackThroughABackupUnchanged)
{
    const RInstalacao origem = Instalacao(Pasta(QStringLiteral("origem")), Tetrons);
    Preencher(origem);
    const RSaida medidasOrigem = Cli(origem.Ini, {QStringLiteral("medidas"), QStringLiteral("--formato"), QStringLiteral("csv")});
    ASSERT_EQ(medidasOrigem.Codigo, 0) << medidasOrigem.Erros.toStdString();
    ASSERT_TRUE(medidasOrigem.Saida.contains(";837601;")) << medidasOrigem.Saida.toStdString();

    // Sent with the file's Dorv.ini pointing at the server as well. The
    // schema's demonstration sheets have no image in this folder: named, and
    // the rest is sent.
    ServidorDeTeste::TBancoNoServidor servidor;
    const RInstalacao envio = Instalacao(Pasta(QStringLiteral("origem")), Tetrons, &servidor, QStringLiteral("Envio.ini"));
    const RSaida enviado = Cli(envio.Ini, {QStringLiteral("servidor"), QStringLiteral("enviar")});
    EXPECT_EQ(enviado.Codigo, 3) << enviado.Erros.toStdString();
    EXPECT_TRUE(enviado.Saida.contains("4 avaliando(s) e 12 imagem(ns) de folha enviados")) << enviado.Saida.toStdString();
    EXPECT_TRUE(enviado.Erros.contains(QStringLiteral("1LG[837509].jpg"))) << enviado.Erros.toStdString();

    // Another computer, with an empty cache, sees the same.
    const RInstalacao outro = Instalacao(Pasta(QStringLiteral("outro")), Tetrons, &servidor);
    const RSaida medidasServidor = Cli(outro.Ini, {QStringLiteral("medidas"), QStringLiteral("--formato"), QStringLiteral("csv")});
    ASSERT_EQ(medidasServidor.Codigo, 0) << medidasServidor.Erros.toStdString();
    EXPECT_EQ(medidasServidor.Saida, medidasOrigem.Saida);

    const QString arquivo = Pasta(QStringLiteral("servidor.bqvt"));
    const RSaida backup = Cli(outro.Ini, {QStringLiteral("backup"), arquivo});
    // Incomplete for the same demonstration sheets.
    EXPECT_EQ(backup.Codigo, 3) << backup.Erros.toStdString();
    ASSERT_TRUE(QFileInfo::exists(arquivo));

    // Restored on a single computer whose files the archive names.
    QFile::remove(outro.Ini);
    const RInstalacao volta = Instalacao(Pasta(QStringLiteral("outro")), Tetrons);
    const RSaida restaurado = Cli(volta.Ini, {QStringLiteral("--sim"), QStringLiteral("restaurar"), arquivo});
    EXPECT_EQ(restaurado.Codigo, 3) << restaurado.Erros.toStdString() << restaurado.Saida.toStdString();
    const RSaida medidasVolta = Cli(volta.Ini, {QStringLiteral("medidas"), QStringLiteral("--formato"), QStringLiteral("csv")});
    ASSERT_EQ(medidasVolta.Codigo, 0) << medidasVolta.Erros.toStdString();
    EXPECT_EQ(medidasVolta.Saida, medidasOrigem.Saida);

    const QStringList imagens = QDir(origem.Imagens).entryList(QDir::Files);
    ASSERT_EQ(imagens.size(), 12);
    EXPECT_EQ(QDir(volta.Imagens).entryList(QDir::Files), imagens);
    for (const QString &nome : imagens)
        EXPECT_EQ(ReadFileBytes(volta.Imagens + QLatin1Char('/') + nome), ReadFileBytes(origem.Imagens + QLatin1Char('/') + nome)) << nome.toStdString();
}

// Only an empty database on the server takes a copy, and a restore only
// while no other client is connected to it; a refused or failed one leaves
// the database as it was.
TEST_F(ServidorCliTest, CopiesGoOnlyIntoAnEmptyDatabaseWithNoOtherClientAndWholeOrNotAtAll)
{
    const RInstalacao arquivoLocal = Instalacao(Pasta(QStringLiteral("local")), Tetrons);
    Preencher(arquivoLocal);
    const QString arquivo = Pasta(QStringLiteral("local.bqvt"));
    ASSERT_EQ(Cli(arquivoLocal.Ini, {QStringLiteral("backup"), arquivo}).Codigo, 3);

    ServidorDeTeste::TBancoNoServidor servidor;
    const RInstalacao noServidor = Instalacao(Pasta(QStringLiteral("local")), Tetrons, &servidor, QStringLiteral("Servidor.ini"));
    {
        // Someone else on the database: refused, nothing written.
        const QString nome = QStringLiteral("Dorv.Teste.Outro");
        {
            QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            outro.setHostName(servidor.Configuracao().Servidor);
            outro.setUserName(QStringLiteral("dorv"));
            outro.setDatabaseName(servidor.Nome);
            outro.setConnectOptions(QStringLiteral("application_name=Outro"));
            ASSERT_TRUE(outro.open());
            const RSaida r = Cli(noServidor.Ini, {QStringLiteral("--sim"), QStringLiteral("restaurar"), arquivo});
            EXPECT_EQ(r.Codigo, 1);
            EXPECT_TRUE(r.Erros.contains(QStringLiteral("Há outros programas conectados ao banco de dados do servidor")))
                << r.Erros.toStdString();
            EXPECT_TRUE(r.Erros.contains(QStringLiteral("(Outro)"))) << r.Erros.toStdString();
            EXPECT_EQ(Tabelas(servidor), 0);
            outro.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
    const RSaida restaurado = Cli(noServidor.Ini, {QStringLiteral("--sim"), QStringLiteral("restaurar"), arquivo});
    EXPECT_EQ(restaurado.Codigo, 3) << restaurado.Erros.toStdString();
    EXPECT_EQ(TRawDb(servidor.Endereco()).Scalar(QStringLiteral("SELECT COUNT(*) FROM Candidato")).toInt(), 4);
    EXPECT_EQ(TRawDb(servidor.Endereco()).Scalar(QStringLiteral("SELECT COUNT(*) FROM ImagemFolha")).toInt(), 12);

    // Now it holds data: neither a restore nor a copy goes in.
    for (const QStringList &comando : {QStringList{QStringLiteral("--sim"), QStringLiteral("restaurar"), arquivo},
                                       QStringList{QStringLiteral("servidor"), QStringLiteral("enviar")}}) {
        const RSaida r = Cli(noServidor.Ini, comando);
        EXPECT_EQ(r.Codigo, 1) << comando.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.Erros.contains(QStringLiteral("não está vazio"))) << r.Erros.toStdString();
        EXPECT_EQ(TRawDb(servidor.Endereco()).Scalar(QStringLiteral("SELECT COUNT(*) FROM Candidato")).toInt(), 4);
    }

    // A copy the server refuses half-way (a marking whose sheet the file
    // lost) leaves no table behind, the schema's included.
    TRawDb(arquivoLocal.Banco)
        .Exec(QStringLiteral("INSERT INTO Teste (Folha_ID, Tipo, SubTipo, Mao, X1, Y1, X2, Y2) VALUES (99999, 'CI', 'NE', 'E', 1, 2, 3, 4)"));
    ServidorDeTeste::TBancoNoServidor vazio;
    const RInstalacao paraVazio = Instalacao(Pasta(QStringLiteral("local")), Tetrons, &vazio, QStringLiteral("Vazio.ini"));
    const RSaida falhou = Cli(paraVazio.Ini, {QStringLiteral("servidor"), QStringLiteral("enviar")});
    EXPECT_EQ(falhou.Codigo, 1);
    EXPECT_TRUE(falhou.Erros.contains(QStringLiteral("Erro ao gravar a tabela Teste"))) << falhou.Erros.toStdString();
    EXPECT_EQ(Tabelas(vazio), 0);
}

// A client killed at any moment of its saves: the server keeps each save
// whole or not at all. The writer renames examinee 1 to "Escritor N", adds
// sheet 1000+N with its image and drops sheet 1000+N-3 in every save.
TEST_F(ServidorCliTest, AClientKilledWhileSavingLeavesNothingHalfSaved)
{
    const QString escritor = QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-escritor-teste");
    for (int vez = 0; vez < 4; ++vez) {
        SCOPED_TRACE(vez);
        ServidorDeTeste::TBancoNoServidor servidor;
        const RInstalacao i = Instalacao(Pasta(QStringLiteral("escritor%1").arg(vez)), Tetrons, &servidor);
        QProcess p;
        p.start(escritor, {i.Ini, QStringLiteral("100000")});
        ASSERT_TRUE(p.waitForStarted(30000));
        // Some saves done, then killed somewhere in a later one.
        int feitos = 0;
        while (feitos < 2 && p.waitForReadyRead(60000))
            while (p.canReadLine())
                feitos += p.readLine().startsWith("ok") ? 1 : 0;
        ASSERT_GE(feitos, 2);
        QThread::msleep(QRandomGenerator::global()->bounded(5, 120));
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(30000);

        TRawDb banco(servidor.Endereco());
        const QString nome = banco.Scalar(QStringLiteral("SELECT Nome FROM Candidato WHERE ID = 1")).toString();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Escritor (\\d+)$")).match(nome);
        ASSERT_TRUE(m.hasMatch()) << nome.toStdString();
        const int n = m.captured(1).toInt();
        // Exactly the sheets of the last three saves, each with its image.
        QStringList esperadas;
        for (int k = std::max(1, n - 2); k <= n; ++k)
            esperadas << QString::number(1000 + k);
        QStringList folhas;
        for (const QVariantList &linha : banco.Rows(QStringLiteral("SELECT f.NumeroFolha, i.Resumo, i.Dados FROM FolhaDeTeste f LEFT JOIN "
                                                                   "ImagemFolha i ON i.Folha_ID = f.ID WHERE f.NumeroFolha BETWEEN 1000 AND 50000 "
                                                                   "ORDER BY f.NumeroFolha"))) {
            folhas << linha.at(0).toString();
            const int k = linha.at(0).toInt() - 1000;
            EXPECT_EQ(linha.at(2).toByteArray(), JpegDeTeste(static_cast<quint32>(k), 20000 + k)) << k;
            EXPECT_EQ(linha.at(1).toString(), ImagensNoServidor::Resumo(linha.at(2).toByteArray())) << k;
        }
        EXPECT_EQ(folhas, esperadas);
        // The next client is not kept waiting by what the killed one held.
        Com(i, [&] {
            auto c = TQVT2Business::LoadCandidato(1);
            c->SetProfissao(QStringLiteral("Depois %1").arg(vez));
            TQVT2Business::SaveCandidato(*c);
        });
    }
}

} // namespace
