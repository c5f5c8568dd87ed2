/*
 * Runs dorv-cli as a child process against a fresh test installation. It checks the command line
 * and the exit statuses: 0 when done, 1 on failure or refusal, 2 on wrong usage, 3 on an
 * incomplete backup. It also checks the exact stdout and stderr texts, and that archives pass
 * between dorv-cli and the desktop backup and restore processes in both directions. Tests compare
 * Dados snapshots taken before and after each run, so any change a failing or refused command
 * makes shows up as a mismatch.
 */
#include "../services/InstalacaoTeste.h"

#include "core/General.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

// dorv-cli is built beside this test program, so both have the same program
// folder: the base of the paths stored in the archives.
QString DorvCli()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli");
}

// Exit code of one run, with its stdout and stderr decoded as UTF-8.
struct RSaida
{
    int Codigo;
    QString Saida;
    QString Erros;
};

// Feeds entrada on stdin; with the default empty entrada, restaurar gets no answer and ends with
// status 1, as the "sem resposta" case expects.
RSaida RodarCli(const QStringList &argumentos, const QByteArray &entrada = QByteArray())
{
    QByteArray saida;
    QByteArray erros;
    const int codigo = Rodar(DorvCli(), argumentos, &saida, &erros, entrada);
    return {codigo, QString::fromUtf8(saida), QString::fromUtf8(erros)};
}

// The installation's data as dorv-cli sees it: the database connection of the
// test is closed first.
QMap<QString, QByteArray> Dados(const TInstalacaoTeste &instalacao)
{
    FreeDAOFacade();
    auto dados = instalacao.Instantaneo();
    // Left out of every backup.
    for (const char *fora : {"programa/Avaliacoes/.oculto", "programa/Avaliacoes/sub/", "programa/Avaliacoes/sub/dentro.jpg"})
        dados.remove(QString::fromUtf8(fora));
    return dados;
}

// Makes the installation differ from any backup. The image folder is replaced by a single
// 9LG[1].jpg holding "outra", and examinee 2 is renamed, so a snapshot shows whether a restore
// happened.
void MudarDados(const TInstalacaoTeste &instalacao)
{
    FreeDAOFacade();
    QDir(instalacao.PastaImagens).removeRecursively();
    WriteFileBytes(instalacao.PastaImagens + QStringLiteral("/9LG[1].jpg"), "outra");
    instalacao.ExecutarSQL(instalacao.Banco, {QStringLiteral("UPDATE Candidato SET Nome = 'Outro' WHERE ID = 2")});
}

} // namespace

TEST(DorvCli, AWrongCommandLineEndsWithStatusTwoAndTheUsage)
{
    // Each case is malformed: no command, an unknown command, a missing or an extra file, an
    // unknown option, a value on --sim, or --ini with no value. All must end with status 2, the
    // usage on stderr and nothing on stdout.
    const QStringList casos[] = {
        {},
        {QStringLiteral("copiar"), QStringLiteral("a.bqvt")},
        {QStringLiteral("backup")},
        {QStringLiteral("backup"), QStringLiteral("a.bqvt"), QStringLiteral("b.bqvt")},
        {QStringLiteral("restaurar"), QStringLiteral("a.bqvt"), QStringLiteral("--depressa")},
        {QStringLiteral("restaurar"), QStringLiteral("a.bqvt"), QStringLiteral("--sim=talvez")},
        {QStringLiteral("backup"), QStringLiteral("a.bqvt"), QStringLiteral("--ini")},
    };
    for (const QStringList &argumentos : casos) {
        SCOPED_TRACE(argumentos.join(QLatin1Char(' ')).toStdString());
        const RSaida r = RodarCli(argumentos);
        EXPECT_EQ(r.Codigo, 2);
        EXPECT_TRUE(r.Erros.contains(QStringLiteral("Uso: dorv-cli COMANDO")));
        EXPECT_TRUE(r.Erros.contains(QStringLiteral("restaurar ARQUIVO.bqvt")));
        EXPECT_TRUE(r.Saida.isEmpty());
    }

    // --ajuda alone prints the usage on stdout instead, with status 0, including the line on
    // status 3.
    const RSaida ajuda = RodarCli({QStringLiteral("--ajuda")});
    EXPECT_EQ(ajuda.Codigo, 0);
    EXPECT_TRUE(ajuda.Saida.contains(QStringLiteral("--ini ARQUIVO")));
    EXPECT_TRUE(ajuda.Saida.contains(QStringLiteral("3 quando o backup é gravado incompleto")));
}

TEST(DorvCli, ABackupOfTheCommandLineRestoresOnTheDesktopPath)
{
    TScriptedMessagePresenter &presenter = InstallScriptedPresenter();
    TInstalacaoTeste instalacao({}, QCoreApplication::applicationDirPath());
    // Snapshot before the backup, which the restore must bring back exactly.
    const auto dados = Dados(instalacao);
    // Relative to the working folder, without extension: ".bqvt" is added.
    const QString trabalhoAnterior = QDir::currentPath();
    // The working folder is put back before the ASSERT, so a failure here does not leave later
    // tests in the archives folder.
    QDir::setCurrent(instalacao.Arquivos);
    const RSaida r = RodarCli({QStringLiteral("backup"), QStringLiteral("agendado"), QStringLiteral("--ini"), instalacao.Ini});
    QDir::setCurrent(trabalhoAnterior);
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_EQ(r.Saida, QStringLiteral("Processo de cópia de segurança finalizado!\n"));
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/agendado.bqvt");
    EXPECT_EQ(ListarComUnzip(arquivo).size(), 3 + TInstalacaoTeste::OutrasImagensNomeadas().size() + 1);

    // Changing the data first means a match after the restore can only come from the archive.
    MudarDados(instalacao);
    presenter.QueueAnswer(mrYes);
    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    TProcessoRestore restore(formulario);
    restore.Executar();
    EXPECT_EQ(restore.GetResultado(), TResultadoProcesso::rpConcluido) << restore.GetMensagemErro().toStdString();
    EXPECT_EQ(Dados(instalacao), dados);
}

TEST(DorvCli, RestaurarAsksOnTheTerminalUnlessToldSim)
{
    // Each case gives whether --sim is passed, what stdin holds, the expected status, and whether
    // the saved data must come back.
    struct RCaso
    {
        const char *Nome;
        bool Sim;
        QByteArray Entrada;
        int Codigo;
        bool Restaurado;
    } casos[] = {
        {"--sim", true, {}, 0, true},
        {"responde s", false, "s\n", 0, true},
        {"responde n", false, "n\n", 1, false},
        {"sem resposta", false, {}, 1, false},
    };
    // One case per call: a failed ASSERT ends only its own case.
    const auto verificar = [&](const RCaso &caso) {
        SCOPED_TRACE(caso.Nome);
        InstallScriptedPresenter();
        // A fresh installation per case, so one case's restore cannot affect the next.
        TInstalacaoTeste instalacao({}, QCoreApplication::applicationDirPath());
        const QString arquivo = instalacao.Arquivos + QStringLiteral("/desktop.bqvt");
        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(arquivo);
        TProcessoBackup backup(formulario);
        // The archive comes from the desktop backup process, so each case also checks that
        // dorv-cli restores it.
        backup.Executar();
        ASSERT_EQ(backup.GetResultado(), TResultadoProcesso::rpConcluido);
        const auto salvos = Dados(instalacao);
        MudarDados(instalacao);
        const auto mudados = Dados(instalacao);

        QStringList argumentos{QStringLiteral("restaurar"), arquivo, QStringLiteral("--ini=") + instalacao.Ini};
        if (caso.Sim)
            argumentos << QStringLiteral("--sim");
        const RSaida r = RodarCli(argumentos, caso.Entrada);

        EXPECT_EQ(r.Codigo, caso.Codigo) << r.Erros.toStdString();
        // The question goes to stderr in every case, even with --sim.
        EXPECT_TRUE(r.Erros.contains(QStringLiteral("Você confirma a restauração desse arquivo?")));
        EXPECT_EQ(Dados(instalacao), caso.Restaurado ? salvos : mudados);
        // No temporary names may remain, whether the restore ran or was refused.
        EXPECT_TRUE(instalacao.NomesTmp().isEmpty());
        if (caso.Restaurado) {
            // The replaced data lies in the trash of the desktop's data folder
            // (XDG_DATA_HOME), and the message says where.
            const QString lixeira = instalacao.Raiz + QStringLiteral("/usuario/Trash/files");
            EXPECT_EQ(r.Saida, QStringLiteral("Processo de restauração da cópia de segurança finalizado!\n\n"
                                              "O banco de dados anterior foi movido para a lixeira: [%1/Dorv.dat.tmp].\n"
                                              "As imagens anteriores foram movidas para a lixeira: [%1/Avaliacoes.tmp].\n")
                                   .arg(lixeira));
            EXPECT_EQ(ReadFileBytes(lixeira + QStringLiteral("/Avaliacoes.tmp/9LG[1].jpg")), QByteArray("outra"));
        } else {
            EXPECT_TRUE(r.Erros.contains(QStringLiteral("Operação cancelada.")));
        }
    };
    for (const RCaso &caso : casos)
        verificar(caso);
}

TEST(DorvCli, FailuresEndWithStatusOneAndTheMessageOnStderr)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao({}, QCoreApplication::applicationDirPath());
    // Starts with "PK" like a zip but is not one, so the failure comes from reading the archive
    // rather than from the extension check.
    const QString danificado = instalacao.Arquivos + QStringLiteral("/danificado.bqvt");
    WriteFileBytes(danificado, "PK isto não é um arquivo zip");
    const QString zip = instalacao.Arquivos + QStringLiteral("/copia.zip");
    // Every failing case must leave this snapshot unchanged.
    const auto dados = Dados(instalacao);

    struct RCaso
    {
        const char *Nome;
        QStringList Argumentos;
        QString Mensagem;
    } casos[] = {
        {"arquivo danificado", {QStringLiteral("restaurar"), danificado, QStringLiteral("--sim")},
         QStringLiteral("Erro: Falha ao realizar a restauração da cópia de segurança! ")},
        {"extensao errada", {QStringLiteral("backup"), zip},
         QStringLiteral("O arquivo escolhido não é um arquivo de backup do QVT!")},
        {"pasta inexistente", {QStringLiteral("backup"), instalacao.Raiz + QStringLiteral("/nao/existe.bqvt")},
         QStringLiteral("Erro: Falha ao realizar a cópia de segurança! ")},
        {"arquivo inexistente", {QStringLiteral("restaurar"), instalacao.Raiz + QStringLiteral("/nao/existe.bqvt"), QStringLiteral("--sim")},
         QStringLiteral("Erro: o arquivo [%1/nao/existe.bqvt] não existe.").arg(instalacao.Raiz)},
    };
    for (const RCaso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Every case gets the installation's --ini, so only the case's own fault makes it fail.
        const RSaida r = RodarCli(caso.Argumentos + QStringList{QStringLiteral("--ini"), instalacao.Ini});
        EXPECT_EQ(r.Codigo, 1);
        EXPECT_TRUE(r.Erros.contains(caso.Mensagem)) << r.Erros.toStdString();
        EXPECT_TRUE(r.Saida.isEmpty()) << r.Saida.toStdString();
        EXPECT_EQ(Dados(instalacao), dados);
        // The target of the wrong-extension case must never be created.
        EXPECT_FALSE(QFileInfo::exists(zip));
    }

    // A missing ini must be reported alone and exactly; nothing about the archive may appear in
    // the message.
    const QString semIni = instalacao.Raiz + QStringLiteral("/sem/Dorv.ini");
    const RSaida r = RodarCli({QStringLiteral("backup"), danificado, QStringLiteral("--ini"), semIni});
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_EQ(r.Erros, QStringLiteral("Erro: Arquivo de configuração [%1] inexistente.\n").arg(semIni));
}

// Images the database names that cannot be archived (missing, a pipe, a
// folder, a link to nothing, a link to an endless device) end dorv-cli's
// backup with status 3 and each one named on stderr; the archive holds the
// rest and no temporary file stays.
TEST(DorvCli, ABackupThatLeavesImagesOutEndsWithStatusThreeAndNamesEachOne)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao({}, QCoreApplication::applicationDirPath());
    // Names of the images made unarchivable, in the order stderr must list them after the summary
    // line, which fixes their count at 5.
    const QStringList deFora = TornarImagensImproprias(instalacao, true);
    FreeDAOFacade();
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/incompleto.bqvt");

    // QProcess is used directly instead of Rodar, so the child's file size limit can be set and
    // the child killed on timeout.
    QProcess cli;
    // Should the device ever be read again, the size limit ends the program
    // long before the disk fills.
    cli.setChildProcessModifier([] {
        // Soft and hard limits of 64 << 20 = 67108864 bytes. Writing past the soft limit raises
        // SIGXFSZ, which by default ends the process, so the NormalExit check below would fail.
        const rlimit limite{64 << 20, 64 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limite);
    });
    cli.start(DorvCli(), {QStringLiteral("backup"), arquivo, QStringLiteral("--ini"), instalacao.Ini});
    ASSERT_TRUE(cli.waitForStarted(30000));
    // On timeout the child is killed and reaped before failing, so it does not outlive the test.
    if (!cli.waitForFinished(60000)) {
        cli.kill();
        cli.waitForFinished(10000);
        FAIL() << "the backup never ended";
    }
    ASSERT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 3);
    EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
    const QString texto = QStringLiteral("A cópia de segurança foi gravada em [%1], mas está incompleta: 5 imagens de folhas ficaram de fora:").arg(arquivo);
    // Stderr must be exactly the summary line and then each left-out name, one per line.
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardError()), (QStringList{texto} + deFora).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // Hidden files are listed too, so any temporary file left beside the archive fails this.
    EXPECT_EQ(QDir(instalacao.Arquivos).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("incompleto.bqvt")});

    // Every other image is in the archive, byte for byte.
    const QStringList imagens = ImagensArquivaveis(true);
    EXPECT_EQ(ListarComUnzip(arquivo).size(), imagens.size() + 1);
    const QString destino = instalacao.Raiz + QStringLiteral("/extraido");
    // The folder of the images relative to the program folder, which is the base of the paths
    // stored in the archive.
    const QString prefixo = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(instalacao.PastaImagens);
    ASSERT_EQ(Rodar(QStringLiteral("unzip"), {QStringLiteral("-q"), arquivo, QStringLiteral("-d"), destino}), 0);
    for (const QString &nome : imagens) {
        // unzip drops the "../" steps of the stored names.
        QString relativo = prefixo + QLatin1Char('/') + nome;
        // For example, "../../x/Avaliacoes/a.jpg" is looked for at destino +
        // "/x/Avaliacoes/a.jpg".
        while (relativo.startsWith(QLatin1String("../")))
            relativo = relativo.mid(3);
        EXPECT_EQ(ReadFileBytes(destino + QLatin1Char('/') + relativo), ReadFileBytes(instalacao.PastaImagens + QLatin1Char('/') + nome))
            << nome.toStdString();
    }
}
