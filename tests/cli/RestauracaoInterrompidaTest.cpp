#include "../services/InstalacaoTeste.h"

#include "core/General.h"
#include "services/ProcessoBackup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString DorvCli()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli");
}

// The installation's data; the test's own connection is closed first.
QMap<QString, QByteArray> Dados(const TInstalacaoTeste &instalacao)
{
    FreeDAOFacade();
    auto dados = instalacao.Instantaneo();
    for (const char *fora : {"programa/Avaliacoes/.oculto", "programa/Avaliacoes/sub/", "programa/Avaliacoes/sub/dentro.jpg"})
        dados.remove(QString::fromUtf8(fora));
    return dados;
}

struct RCenario
{
    const char *Nome;
    int Passo;    // the restore stops itself there; 0: killed after EsperaMs
    int EsperaMs;
};

// Steps of a restore: 1 archive checked, 2 first entry extracted, 3 all
// extracted, 4 database checked, 5 journal written, 6 database and 7 images
// moved aside, 8 database and 9 images in place, 10 previous data removed.
const RCenario kCenarios[] = {
    {"passo 1", 1, 0},   {"passo 2", 2, 0},   {"passo 3", 3, 0},     {"passo 4", 4, 0},     {"passo 5", 5, 0},
    {"passo 6", 6, 0},   {"passo 7", 7, 0},   {"passo 8", 8, 0},     {"passo 9", 9, 0},     {"passo 10", 10, 0},
    {"30 ms", 0, 30},    {"80 ms", 0, 80},    {"150 ms", 0, 150},    {"250 ms", 0, 250},    {"400 ms", 0, 400},
};

} // namespace

// A restore killed at any moment (SIGKILL at fixed steps and at times spread
// over its run) leaves, once the start-up path has run, either the complete
// previous or the complete restored data under the configured names (never a
// fresh database), and the next restore succeeds.
TEST(RestauracaoInterrompida, TheNextStartFindsThePreviousOrTheRestoredDataWhole)
{
    const auto verificar = [](const RCenario &cenario) {
        SCOPED_TRACE(cenario.Nome);
        InstallScriptedPresenter();
        TInstalacaoTeste instalacao({}, QCoreApplication::applicationDirPath());

        // The data in the archive: bigger images, so that the extraction lasts.
        for (int k = 0; k < 6; ++k)
            WriteFileBytes(instalacao.PastaImagens + QStringLiteral("/5LG[%1].jpg").arg(k),
                           TInstalacaoTeste::BytesImagem(10 + k, 1500 * 1024));
        FreeDAOFacade();
        instalacao.ExecutarSQL(instalacao.Banco, {QStringLiteral("UPDATE Candidato SET Nome = 'Novo' WHERE ID = 1")});
        const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
        {
            TScriptedFormularioProcesso formulario;
            formulario.QueueArquivo(arquivo);
            TProcessoBackup backup(formulario);
            backup.Executar();
            ASSERT_EQ(backup.GetResultado(), TResultadoProcesso::rpConcluido) << backup.GetMensagemErro().toStdString();
        }
        const auto novos = Dados(instalacao);

        // The data in place when the restore starts.
        QDir(instalacao.PastaImagens).removeRecursively();
        WriteFileBytes(instalacao.PastaImagens + QStringLiteral("/9LG[1].jpg"), "anterior");
        instalacao.ExecutarSQL(instalacao.Banco, {QStringLiteral("UPDATE Candidato SET Nome = 'Anterior' WHERE ID = 1")});
        const auto anteriores = Dados(instalacao);

        QProcess restore;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        if (cenario.Passo > 0)
            ambiente.insert(QStringLiteral("DORV_PARAR_RESTAURACAO_NO_PASSO"), QString::number(cenario.Passo));
        restore.setProcessEnvironment(ambiente);
        restore.start(DorvCli(), {QStringLiteral("restaurar"), arquivo, QStringLiteral("--sim"), QStringLiteral("--ini"), instalacao.Ini});
        ASSERT_TRUE(restore.waitForStarted(30000));
        if (cenario.Passo == 0) {
            QThread::msleep(static_cast<unsigned long>(cenario.EsperaMs));
            restore.kill();
        }
        ASSERT_TRUE(restore.waitForFinished(60000));
        if (cenario.Passo > 0) {
            EXPECT_EQ(restore.exitStatus(), QProcess::CrashExit) << restore.readAllStandardError().toStdString();
        }

        // The start-up path of either program: the facade's first use.
        instalacao.LimparLog();
        ASSERT_NO_THROW(DAOFacade());
        const auto depois = Dados(instalacao);
        const bool anterior = depois == anteriores;
        const bool novo = depois == novos;
        EXPECT_TRUE(anterior || novo) << depois.keys().join(QLatin1Char(' ')).toStdString();
        if (cenario.Passo > 0) {
            // Until the journal is written the previous data stays; from then on
            // the restore is finished.
            EXPECT_EQ(novo, cenario.Passo >= 5);
        }
        EXPECT_TRUE(instalacao.NomesTmp().isEmpty()) << instalacao.NomesTmp().join(QLatin1Char(' ')).toStdString();
        const QStringList log = instalacao.LinhasLog();
        if (cenario.Passo >= 5 && cenario.Passo < 10) {
            EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Restauração interrompida concluída")))
                << log.join(QLatin1Char('\n')).toStdString();
        }

        // And the next restore goes through.
        QByteArray erros;
        EXPECT_EQ(Rodar(DorvCli(), {QStringLiteral("restaurar"), arquivo, QStringLiteral("--sim"), QStringLiteral("--ini"), instalacao.Ini},
                        nullptr, &erros),
                  0)
            << erros.toStdString();
        EXPECT_EQ(Dados(instalacao), novos);
        EXPECT_TRUE(instalacao.NomesTmp().isEmpty());
    };
    for (const RCenario &cenario : kCenarios)
        verificar(cenario);
}
