/*
 * Runs the backup process end to end against a throwaway installation and checks the archive it
 * writes, the messages, the progress, the log, and that the database is open again afterwards.
 * Each test builds a TInstalacaoTeste, queues the chosen file on a scripted process form, queues
 * answers on a scripted presenter, runs TProcessoBackup::Executar, and then reads what the form,
 * the presenter and the log recorded. The parameterised test repeats the full check for three
 * installation layouts. The other tests cover the save dialog, overwriting, the extension check,
 * failures and images left out. Archives are listed and extracted with the unzip command.
 */
#include "InstalacaoTeste.h"

#include "core/General.h"
#include "services/ProcessoBackup.h"

#include <gtest/gtest.h>

namespace {

// The sheet images that every backup of an unchanged installation must hold, named as they are in
// the images folder. Each one is stored under the variant's prefix, so a complete archive holds
// these images plus one database entry, which is the kImagens.size() + 1 count checked below.
const QStringList kImagens = QStringList{QStringLiteral("1LG[837509].jpg"), QStringLiteral("1ZZ[76635].jpg"), QStringLiteral("2US[852959].jpg")}
    + TInstalacaoTeste::OutrasImagensNomeadas();

// Installs the scripted presenter at the start of each test, so that questions take queued answers
// and every shown message is recorded for the checks.
TScriptedMessagePresenter &Presenter()
{
    return InstallScriptedPresenter();
}

// One installation layout and the entry names its backup must use. PrefixoImagens goes in front of
// each image entry. EntradaBanco is the database entry, and for the third variant it climbs out of
// the base with ../.
struct RVariante
{
    const char *Nome;
    ROpcoesInstalacao Opcoes;
    // Stored names, as worked out from the layout of TInstalacaoTeste.
    QString PrefixoImagens;
    QString EntradaBanco;
};

class BackupVariantes : public ::testing::TestWithParam<RVariante>
{
};

} // namespace

TEST_P(BackupVariantes, HoldsExactlyTheImagesAndTheDatabaseUnderTheirRelativePaths)
{
    const RVariante &v = GetParam();
    TScriptedMessagePresenter &presenter = Presenter();
    TInstalacaoTeste instalacao(v.Opcoes);
    // FreeDAOFacade comes before the database file is read directly. The bytes read here are
    // compared with the extracted copy later. The log is cleared so that the expected lines start
    // with this backup.
    FreeDAOFacade();
    const QByteArray banco = ReadFileBytes(instalacao.Banco);
    ASSERT_FALSE(banco.isEmpty());
    instalacao.LimparLog();

    // The archive goes in the Arquivos folder under a fixed name, and the scripted form hands that
    // name over as the dialog's choice.
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    TProcessoBackup processo(formulario, instalacao.Base);
    processo.Executar();

    EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpConcluido);
    // The expected listing is the database entry plus every image under the prefix. For example,
    // the default variant expects Avaliacoes/1LG[837509].jpg. The list is sorted before it is
    // compared with the listing.
    QStringList esperado{v.EntradaBanco};
    for (const QString &imagem : kImagens)
        esperado << v.PrefixoImagens + imagem;
    esperado.sort();
    EXPECT_EQ(ListarComUnzip(arquivo), esperado);

    // unzip drops "../" steps, so only the plain layout is extracted here.
    if (!v.EntradaBanco.startsWith(QLatin1String(".."))) {
        // Extracting into a new folder under Raiz lets each image be compared byte for byte with
        // the original, and the database with the bytes read before the backup ran.
        const QString destino = instalacao.Raiz + QStringLiteral("/extraido");
        ASSERT_EQ(Rodar(QStringLiteral("unzip"), {QStringLiteral("-q"), arquivo, QStringLiteral("-d"), destino}), 0);
        for (const QString &imagem : kImagens)
            EXPECT_EQ(ReadFileBytes(destino + QLatin1Char('/') + v.PrefixoImagens + imagem),
                      ReadFileBytes(instalacao.PastaImagens + QLatin1Char('/') + imagem))
                << imagem.toStdString();
        EXPECT_EQ(ReadFileBytes(destino + QLatin1Char('/') + v.EntradaBanco), banco);
    }

    // On success the closing message goes through the form, not the presenter, which must stay
    // silent. GetMensagem is the waiting text the form showed during the run.
    EXPECT_EQ(formulario.Mensagens(), QStringList{QStringLiteral("Processo de cópia de segurança finalizado!")});
    EXPECT_TRUE(presenter.Mensagens().empty());
    EXPECT_EQ(formulario.GetMensagem(), QStringLiteral("Aguarde até que a Cópia de Segurança seja concluída..."));
    // Progress must start at 0, end at 100 and never go down. The ASSERT stops front() and back()
    // from being read on an empty list.
    ASSERT_FALSE(formulario.Progressos().empty());
    EXPECT_EQ(formulario.Progressos().front(), 0);
    EXPECT_EQ(formulario.Progressos().back(), 100);
    EXPECT_TRUE(std::is_sorted(formulario.Progressos().begin(), formulario.Progressos().end()));
    EXPECT_TRUE(BancoAberto());

    // Images are added as one wildcard pattern under the prefix, and this line is logged before
    // the database entry. The full list fixes the order of the steps: close the database, disable
    // the main form, run the before step, show progress, do the work, close progress, run the
    // after step, enable the form, reopen the database.
    const QString imagensLog = v.PrefixoImagens + QStringLiteral("*.*");
    EXPECT_EQ(instalacao.LinhasLog(),
              (QStringList{QStringLiteral("DEBUG Banco de dados fechado."),
                           QStringLiteral("DEBUG Iniciando operação..."),
                           QStringLiteral("DEBUG Formulário principal desabilitado."),
                           QStringLiteral("DEBUG Executando operação antes..."),
                           QStringLiteral("INFO Iniciando backup..."),
                           QStringLiteral("TRACE Apresentando formulário de progresso."),
                           QStringLiteral("DEBUG Executando operação..."),
                           QStringLiteral("INFO Realizando o backup no arquivo: [%1].").arg(arquivo),
                           QStringLiteral("INFO Utilizando o diretorio base: [%1].").arg(instalacao.Base),
                           QStringLiteral("INFO Adicionando arquivos: [%1].").arg(imagensLog),
                           QStringLiteral("INFO Adicionando arquivos: [%1].").arg(v.EntradaBanco),
                           QStringLiteral("INFO Backup concluido."),
                           QStringLiteral("TRACE fechando formulário de progresso."),
                           QStringLiteral("DEBUG Executando operação depois..."),
                           QStringLiteral("INFO Backup finalizado."),
                           QStringLiteral("DEBUG Formulário principal habilitado."),
                           QStringLiteral("DEBUG Operação concluída."),
                           QStringLiteral("DEBUG Banco de dados aberto.")}));
}

// Parameters are named by index because the Nome fields hold spaces, which gtest does not allow in
// parameter names.
INSTANTIATE_TEST_SUITE_P(
    Processo, BackupVariantes,
    ::testing::Values(RVariante{"padrao", {true, false}, QStringLiteral("Avaliacoes/"), QStringLiteral("Dorv.dat")},
                      RVariante{"pasta sem separador", {false, false}, QStringLiteral("Avaliacoes/"), QStringLiteral("Dorv.dat")},
                      RVariante{"banco fora da base", {true, true}, QStringLiteral("Avaliacoes/"), QStringLiteral("../dados/Dorv.dat")}),
    [](const ::testing::TestParamInfo<RVariante> &info) { return std::to_string(info.index); });

TEST(TProcessoBackup, FileDialogOffersTodaysNameInTheWorkingFolder)
{
    Presenter();
    TInstalacaoTeste instalacao;
    // A fixed day makes the suggested name predictable. The provider is reset straight after
    // Executar, before any ASSERT, so a failed check cannot leave the fixed day in place for later
    // tests.
    SetTodayProvider([] { return QDate(2024, 3, 5); });
    TScriptedFormularioProcesso formulario; // nothing queued: the dialog is cancelled
    TProcessoBackup processo(formulario, instalacao.Base);
    processo.Executar();
    SetTodayProvider(nullptr);

    // Exactly one save dialog must be shown. Its default name is built from the fixed day as year,
    // month and day joined by underscores, with a two-digit month and day.
    ASSERT_EQ(formulario.Dialogos().size(), 1u);
    const RDialogoArquivo &d = formulario.Dialogos().front();
    EXPECT_EQ(d.Titulo, QStringLiteral("Escolha o local onde deseja salvar o arquivo de backup"));
    EXPECT_EQ(d.NomePadrao, QStringLiteral("QVT Backup_2024_03_05.bqvt"));
    EXPECT_EQ(d.DiretorioInicial, QDir::currentPath());
    EXPECT_EQ(d.Filtro, QStringLiteral("Backup QVT|*.bqvt"));
    EXPECT_EQ(d.ExtensaoPadrao, QStringLiteral("bqvt"));

    // Cancelling still closed and reopened the database.
    EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpCancelado);
    // Even when cancelled, the first log line closes the database and the last one reopens it. The
    // events show the window disabled, the dialog, then the window enabled again, with no progress
    // form in between.
    EXPECT_EQ(instalacao.LinhasLog().mid(0, 1), QStringList{QStringLiteral("DEBUG Banco de dados fechado.")});
    EXPECT_EQ(instalacao.LinhasLog().last(), QStringLiteral("DEBUG Banco de dados aberto."));
    EXPECT_EQ(formulario.Eventos(), (QStringList{QStringLiteral("desabilitada"), QStringLiteral("dialogo salvar"),
                                                 QStringLiteral("habilitada")}));
    EXPECT_TRUE(BancoAberto());
}

TEST(TProcessoBackup, ExistingBackupIsReplacedOnlyWhenTheUserSaysYes)
{
    // Each answer to the overwrite question, paired with whether the old file must end up
    // replaced.
    struct RCaso
    {
        int Resposta;
        bool Substituido;
    } casos[] = {{mrNo, false}, {mrYes, true}};
    // One case per call: a failed ASSERT ends only its own case.
    const auto verificar = [&](const RCaso &caso) {
        SCOPED_TRACE(caso.Resposta);
        TScriptedMessagePresenter &presenter = Presenter();
        presenter.QueueAnswer(caso.Resposta);
        TInstalacaoTeste instalacao;
        const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
        // An existing file at the chosen path makes the process ask before it overwrites anything.
        WriteFileBytes(arquivo, "backup antigo");
        instalacao.LimparLog();

        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(arquivo);
        TProcessoBackup processo(formulario, instalacao.Base);
        processo.Executar();

        // There is exactly one question: a confirmation with Yes/No buttons and the second button
        // as the default. The warning about the existing file is logged for both answers, but the
        // overwrite notice only on Yes.
        ASSERT_EQ(presenter.Mensagens().size(), 1u);
        const auto &pergunta = presenter.Mensagens().front();
        EXPECT_EQ(pergunta.Texto, QStringLiteral("Já existe um arquivo de backup com esse nome. Deseja sobrescrevê-lo?"));
        EXPECT_EQ(pergunta.Tipo, TTipoMensagem::tmConfirmacao);
        EXPECT_EQ(pergunta.Botoes, TBotoesMensagem::bmSimNao);
        EXPECT_EQ(pergunta.Padrao, TBotaoPadrao::bpSegundo);
        const QStringList log = instalacao.LinhasLog();
        EXPECT_TRUE(log.contains(QStringLiteral("WARN Arquivo de backup com o nome [%1] já existe.").arg(arquivo)));
        EXPECT_EQ(log.contains(QStringLiteral("INFO Arquivo de backup será sobrescrito.")), caso.Substituido);
        // On Yes the file becomes a complete archive. On No the result is cancelled, the old bytes
        // stay, and the progress form is never shown.
        if (caso.Substituido) {
            EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpConcluido);
            EXPECT_EQ(ListarComUnzip(arquivo).size(), kImagens.size() + 1);
        } else {
            EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpCancelado);
            EXPECT_EQ(ReadFileBytes(arquivo), QByteArray("backup antigo"));
            EXPECT_FALSE(formulario.Eventos().contains(QStringLiteral("mostrar")));
        }
        EXPECT_TRUE(BancoAberto());
    };
    for (const RCaso &caso : casos)
        verificar(caso);
}

TEST(TProcessoBackup, ExtensionIsCheckedBeforeAnythingIsWrittenOrDeleted)
{
    // Each case gives a file name, whether a file already exists there, and whether the backup
    // must go ahead. The copia.BQVT case shows that the extension is accepted whatever its case.
    struct RCaso
    {
        const char *Nome;
        bool Existente;
        bool Aceito;
    } casos[] = {{"copia.BQVT", false, true}, {"copia.zip", false, false}, {"outro.zip", true, false}};
    // One case per call: a failed ASSERT ends only its own case.
    const auto verificar = [&](const RCaso &caso) {
        SCOPED_TRACE(caso.Nome);
        TScriptedMessagePresenter &presenter = Presenter();
        presenter.QueueAnswer(mrYes); // would answer an overwrite question, if one were asked
        TInstalacaoTeste instalacao;
        const QString arquivo = instalacao.Arquivos + QLatin1Char('/') + QString::fromUtf8(caso.Nome);
        if (caso.Existente)
            WriteFileBytes(arquivo, "dados do usuario");

        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(arquivo);
        TProcessoBackup processo(formulario, instalacao.Base);
        processo.Executar();

        if (caso.Aceito) {
            EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpConcluido);
            EXPECT_EQ(ListarComUnzip(arquivo).size(), kImagens.size() + 1);
            return;
        }
        // A rejected name ends cancelled, with the form's message as the only one shown. The
        // presenter is never asked, so the queued Yes stays unused and an existing file keeps its
        // bytes.
        EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpCancelado);
        EXPECT_EQ(formulario.Mensagens(), QStringList{QStringLiteral("O arquivo escolhido não é um arquivo de backup do QVT!")});
        // An existing file of another kind is neither offered for
        // overwriting nor deleted.
        EXPECT_TRUE(presenter.Mensagens().empty());
        // When no file existed before, nothing may be created. Here empty bytes are expected
        // together with a file that does not exist.
        EXPECT_EQ(ReadFileBytes(arquivo), caso.Existente ? QByteArray("dados do usuario") : QByteArray());
        EXPECT_EQ(QFileInfo::exists(arquivo), caso.Existente);
        EXPECT_TRUE(BancoAberto());
    };
    for (const RCaso &caso : casos)
        verificar(caso);
}

TEST(TProcessoBackup, AFailedOverwriteKeepsTheOldBackup)
{
    TScriptedMessagePresenter &presenter = Presenter();
    // Yes to the overwrite question, so the process goes on to build the new archive.
    presenter.QueueAnswer(mrYes);
    TInstalacaoTeste instalacao;
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
    WriteFileBytes(arquivo, "backup antigo");
    // A damaged database makes the new backup fail half-way, once the
    // images are in the archive.
    FreeDAOFacade();
    QByteArray banco = ReadFileBytes(instalacao.Banco);
    // Overwrites the bytes from 12,296 up to 24,575 (3 × 4096 + 8 up to 6 × 4096 − 1), 12,280
    // bytes in all, with a pattern taken from each position times 7. The file's first 12,296 bytes
    // are kept.
    for (qsizetype p = 3 * 4096 + 8; p < 6 * 4096; ++p)
        banco[p] = static_cast<char>(p * 7);
    WriteFileBytes(instalacao.Banco, banco);

    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    TProcessoBackup processo(formulario, instalacao.Base);
    // Executar may throw in this case; the catch lets the test reach its checks.
    try {
        processo.Executar();
    } catch (const EAppException &) {
        // The reopening after the backup refuses the damaged database too.
    }

    // The result is failed and the old backup keeps its exact bytes. Listing hidden files too
    // means a leftover temporary archive would show up, whatever its name.
    EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpFalhou);
    EXPECT_EQ(ReadFileBytes(arquivo), QByteArray("backup antigo"));
    // No temporary archive is left beside it.
    EXPECT_EQ(QDir(instalacao.Arquivos).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copia.bqvt")});
}

TEST(TProcessoBackup, FailureIsLoggedAndShownAndLeavesTheDataAlone)
{
    TScriptedMessagePresenter &presenter = Presenter();
    TInstalacaoTeste instalacao;
    const auto antes = instalacao.Instantaneo();
    // The parent folder does not exist, so the archive cannot be created there.
    const QString arquivo = instalacao.Raiz + QStringLiteral("/nao-existe/copia.bqvt");

    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    TProcessoBackup processo(formulario, instalacao.Base);
    processo.Executar(); // the failure is reported, not raised

    // The same error text must appear in GetMensagemErro, after the fixed prefix in the
    // presenter's single error box with an OK button, and inside the ERROR log line.
    const QString mensagem = QStringLiteral("Não foi possível criar o arquivo [%1].").arg(arquivo);
    EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpFalhou);
    EXPECT_EQ(processo.GetMensagemErro(), mensagem);
    ASSERT_EQ(presenter.Mensagens().size(), 1u);
    EXPECT_EQ(presenter.Mensagens().front().Texto, QStringLiteral("Falha ao realizar a cópia de segurança! ") + mensagem);
    EXPECT_EQ(presenter.Mensagens().front().Tipo, TTipoMensagem::tmErro);
    EXPECT_EQ(presenter.Mensagens().front().Botoes, TBotoesMensagem::bmOk);
    EXPECT_TRUE(
        instalacao.LinhasLog().contains(QStringLiteral("ERROR Falha ao realizar o backup. Mensagem de erro [%1].").arg(mensagem)));
    EXPECT_FALSE(instalacao.LinhasLog().contains(QStringLiteral("INFO Backup concluido.")));
    EXPECT_TRUE(formulario.Mensagens().isEmpty());
    // The snapshots taken before and after must match: a failed backup changes nothing in the
    // installation.
    EXPECT_EQ(instalacao.Instantaneo(), antes);
    EXPECT_TRUE(BancoAberto());
}

// An image the database names that is missing, a pipe, a folder or a link to
// nothing stays out of the archive, named with its reason; the rest is
// archived and the backup ends as incomplete, not as finished. Things no
// sheet names (a pipe, a folder) are skipped without a word.
TEST(TProcessoBackup, ImagesThatCannotBeArchivedAreNamedAndTheRestIsArchived)
{
    TScriptedMessagePresenter &presenter = Presenter();
    TInstalacaoTeste instalacao;
    // TornarImagensImproprias spoils some of the installation's images and returns the lines that
    // must name them, each with its reason. The log is cleared afterwards so that only the
    // backup's own lines are checked.
    const QStringList deFora = TornarImagensImproprias(instalacao, false);
    instalacao.LimparLog();

    const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    TProcessoBackup processo(formulario, instalacao.Base);
    processo.Executar();

    // The result is incomplete, not finished. The form shows a headline with the count, 4 here,
    // followed by one line per image. The headline is also raised as a MostrarAviso event, and the
    // presenter stays silent.
    EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpIncompleto);
    const QString texto = QStringLiteral("A cópia de segurança foi gravada em [%1], mas está incompleta: 4 imagens de folhas ficaram de fora:").arg(arquivo);
    EXPECT_EQ(formulario.Mensagens(), QStringList{texto} + deFora);
    EXPECT_TRUE(formulario.Eventos().contains(QStringLiteral("MostrarAviso ") + texto));
    EXPECT_TRUE(presenter.Mensagens().empty());

    // The archive holds every other image, byte for byte, and the database.
    QStringList esperado{QStringLiteral("Dorv.dat")};
    // ImagensArquivaveis(false) gives the images expected in the archive for this layout; each one
    // is compared byte for byte after extraction.
    for (const QString &nome : ImagensArquivaveis(false))
        esperado << QStringLiteral("Avaliacoes/") + nome;
    esperado.sort();
    EXPECT_EQ(ListarComUnzip(arquivo), esperado);
    const QString destino = instalacao.Raiz + QStringLiteral("/extraido");
    ASSERT_EQ(Rodar(QStringLiteral("unzip"), {QStringLiteral("-q"), arquivo, QStringLiteral("-d"), destino}), 0);
    for (const QString &nome : ImagensArquivaveis(false))
        EXPECT_EQ(ReadFileBytes(destino + QStringLiteral("/Avaliacoes/") + nome), ReadFileBytes(instalacao.PastaImagens + QLatin1Char('/') + nome));
    // No temporary archive may remain beside the new one.
    EXPECT_EQ(QDir(instalacao.Arquivos).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copia.bqvt")});

    // The log has the list too.
    const QStringList log = instalacao.LinhasLog();
    // The log carries the count in a WARN summary and one WARN line per image left out, and never
    // the plain completion line.
    EXPECT_TRUE(log.contains(QStringLiteral("WARN Backup concluido, mas incompleto: 4 imagem(ns) de folha ficaram de fora.")));
    for (const QString &linha : deFora)
        EXPECT_TRUE(log.contains(QStringLiteral("WARN Imagem fora do backup: ") + linha)) << linha.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("INFO Backup concluido.")));
    EXPECT_TRUE(BancoAberto());
}

// One image left out is told in the singular.
TEST(TProcessoBackup, OneImageLeftOutIsToldInTheSingular)
{
    Presenter();
    TInstalacaoTeste instalacao;
    // Removing one named image leaves exactly one image out, so the headline switches to the
    // singular ("1 imagem de folha ficou"), followed by the reason "[path] não existe.".
    const QString imagem = instalacao.PastaImagens + QStringLiteral("/2US[852959].jpg");
    ASSERT_TRUE(QFile::remove(imagem));
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    TProcessoBackup processo(formulario, instalacao.Base);
    processo.Executar();

    EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpIncompleto);
    EXPECT_EQ(formulario.Mensagens(),
              (QStringList{QStringLiteral("A cópia de segurança foi gravada em [%1], mas está incompleta: 1 imagem de folha ficou de fora:").arg(arquivo),
                           QStringLiteral("[%1] não existe.").arg(imagem)}));
}
