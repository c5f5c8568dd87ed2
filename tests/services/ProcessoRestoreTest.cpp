/*
 * Drives the restore process against a throwaway installation. The archive is either one made by
 * the backup process or one written entry by entry with EscreverZip. Each test answers the
 * confirmation, runs Executar, then compares installation snapshots, leftover temporary names, the
 * result code, the recorded messages and the log. Successful runs check that the previous database
 * and images end up in the trash. Failing runs check that the snapshot stays the same byte for
 * byte and, for refused archives, that nothing was renamed. FreeDAOFacade and DAOFacade bracket
 * the tests' direct reads and writes of the database file.
 */
#include "InstalacaoTeste.h"

#include "core/General.h"
#include "persistence/DBError.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"

#include <gtest/gtest.h>

namespace {

// The confirmation text expected before every restore; the \r\r splits its two paragraphs.
const QString kConfirmacao = QStringLiteral(
    "Ao restaurar um arquivo de backup, suas correções atuais serão perdidas e sobrepostas pelas salvas nesse arquivo que "
    "você está recuperando.\r\rVocê confirma a restauração desse arquivo?");
// The prefix of every error box; the process's own error message follows it.
const QString kFalha = QStringLiteral("Falha ao realizar a restauração da cópia de segurança! ");

// Restores with "Sim" to the confirmation.
std::unique_ptr<TProcessoRestore> Restaurar(const TInstalacaoTeste &instalacao, const QString &arquivo,
                                            TScriptedFormularioProcesso &formulario)
{
    // Queues Yes on the installed presenter before queueing the file and running the process. The
    // process is returned by pointer so that the caller can read its result and error message.
    InstallScriptedPresenter().QueueAnswer(mrYes);
    formulario.QueueArquivo(arquivo);
    auto restore = std::make_unique<TProcessoRestore>(formulario, instalacao.Base);
    restore->Executar();
    return restore;
}

const TScriptedMessagePresenter &PresenterAtual()
{
    // Reads back the presenter that Restaurar and the tests installed. The cast holds only while
    // the scripted presenter is the installed one.
    return static_cast<const TScriptedMessagePresenter &>(GetMessagePresenter());
}

QStringList Erros()
{
    // Keeps only error boxes, so the confirmation question is not counted among the failures.
    QStringList erros;
    for (const auto &m : PresenterAtual().Mensagens())
        if (m.Tipo == TTipoMensagem::tmErro)
            erros << m.Texto;
    return erros;
}

// An installation layout. Nome is for readers only; the suite names its parameters by index.
struct RVariante
{
    const char *Nome;
    ROpcoesInstalacao Opcoes;
};

class RestoreVariantes : public ::testing::TestWithParam<RVariante>
{
};

} // namespace

TEST_P(RestoreVariantes, PutsBackExactlyTheSavedDatabaseAndImages)
{
    const RVariante &v = GetParam();
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao(v.Opcoes);
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
    // The backup made here is the archive that gets restored at the end.
    FazerBackup(instalacao, arquivo);

    // What the restore must give back: the backup leaves out the hidden file
    // and the sub-folder.
    auto esperado = instalacao.Instantaneo();
    // remove() returning 1 proves that each left-out entry is present in the snapshot, keyed by
    // its path under Raiz, with folders ending in /.
    for (const char *fora : {"programa/Avaliacoes/.oculto", "programa/Avaliacoes/sub/", "programa/Avaliacoes/sub/dentro.jpg"})
        ASSERT_EQ(esperado.remove(QString::fromUtf8(fora)), 1) << fora;

    // Other data: one image gone, one changed, one new, an examinee renamed.
    QFile::remove(instalacao.PastaImagens + QStringLiteral("/1ZZ[76635].jpg"));
    WriteFileBytes(instalacao.PastaImagens + QStringLiteral("/1LG[837509].jpg"), "alterada");
    WriteFileBytes(instalacao.PastaImagens + QStringLiteral("/9LG[1].jpg"), "nova");
    // The database is released before the SQL edit and reopened afterwards, so the restore starts
    // with the database open.
    FreeDAOFacade();
    instalacao.ExecutarSQL(instalacao.Banco, {QStringLiteral("UPDATE Candidato SET Nome = 'Outro' WHERE ID = 1")});
    // Makes sure the changes really differ from the backup; otherwise the final equality would
    // prove nothing.
    ASSERT_NE(instalacao.Instantaneo(), esperado);
    DAOFacade();
    instalacao.LimparLog();

    TScriptedFormularioProcesso formulario;
    auto restore = Restaurar(instalacao, arquivo, formulario);

    // After the restore the snapshot equals the backup's content. The deleted image returns, the
    // changed one reverts, and the new image and the renamed examinee are gone. No .tmp name may
    // remain.
    EXPECT_EQ(restore->GetResultado(), TResultadoProcesso::rpConcluido);
    EXPECT_EQ(instalacao.Instantaneo(), esperado);
    EXPECT_TRUE(instalacao.NomesTmp().isEmpty());
    EXPECT_TRUE(BancoAberto());
    // Only one question is asked: the confirmation, with Yes/No buttons and the second button as
    // the default.
    ASSERT_EQ(PresenterAtual().Mensagens().size(), 1u);
    EXPECT_EQ(PresenterAtual().Mensagens().front().Texto, kConfirmacao);
    EXPECT_EQ(PresenterAtual().Mensagens().front().Tipo, TTipoMensagem::tmConfirmacao);
    EXPECT_EQ(PresenterAtual().Mensagens().front().Botoes, TBotoesMensagem::bmSimNao);
    EXPECT_EQ(PresenterAtual().Mensagens().front().Padrao, TBotaoPadrao::bpSegundo);
    // The replaced data went to the trash, not lost, and the closing
    // message and the log say where.
    const QString lixeira = instalacao.Raiz + QStringLiteral("/usuario/Trash/files");
    // The previous database and images folder keep their .tmp names inside the trash under
    // Raiz/usuario/Trash/files. The checks below find the new image and the renamed examinee
    // there.
    const QString naLixeira = QStringLiteral("O banco de dados anterior foi movido para a lixeira: [%1/Dorv.dat.tmp].").arg(lixeira);
    const QString imagensNaLixeira = QStringLiteral("As imagens anteriores foram movidas para a lixeira: [%1/Avaliacoes.tmp].").arg(lixeira);
    EXPECT_EQ(formulario.Mensagens(), QStringList{QStringLiteral("Processo de restauração da cópia de segurança finalizado!\r\r") + naLixeira
                                                  + QLatin1Char('\r') + imagensNaLixeira});
    EXPECT_EQ(ReadFileBytes(lixeira + QStringLiteral("/Avaliacoes.tmp/9LG[1].jpg")), QByteArray("nova"));
    EXPECT_EQ(instalacao.Consultar(lixeira + QStringLiteral("/Dorv.dat.tmp"), QStringLiteral("SELECT Nome FROM Candidato WHERE ID = 1")),
              QVariant(QStringLiteral("Outro")));
    EXPECT_EQ(formulario.GetMensagem(), QStringLiteral("Aguarde até que a Restauração seja concluída..."));
    EXPECT_EQ(formulario.Progressos().front(), 0);
    EXPECT_EQ(formulario.Progressos().back(), 100);

    // The log fixes the swap order. First the current database and folder are renamed to .tmp.
    // Then the extracted .novo copies are renamed into place. Only then are the .tmp ones removed,
    // the folder before the database, and those are the paths later found in the trash.
    const QString imagens = instalacao.PastaImagens;
    const QString imagensTmp = instalacao.PastaImagens + QStringLiteral(".tmp");
    const QString bancoTmp = instalacao.Banco + QStringLiteral(".tmp");
    EXPECT_EQ(instalacao.LinhasLog(),
              (QStringList{QStringLiteral("DEBUG Banco de dados fechado."),
                           QStringLiteral("DEBUG Iniciando operação..."),
                           QStringLiteral("DEBUG Formulário principal desabilitado."),
                           QStringLiteral("DEBUG Executando operação antes..."),
                           QStringLiteral("INFO Iniciando restore..."),
                           QStringLiteral("TRACE Apresentando formulário de progresso."),
                           QStringLiteral("DEBUG Executando operação..."),
                           QStringLiteral("INFO Realizando o restore do arquivo: [%1].").arg(arquivo),
                           QStringLiteral("INFO Utilizando o diretorio base: [%1].").arg(instalacao.Base),
                           QStringLiteral("INFO Extraindo os arquivos..."),
                           QStringLiteral("INFO Renomeando arquivo [%1] para [%2].").arg(instalacao.Banco, bancoTmp),
                           QStringLiteral("INFO Renomeando a pasta [%1] para [%2].").arg(imagens, imagensTmp),
                           QStringLiteral("INFO Renomeando arquivo [%1.novo] para [%1].").arg(instalacao.Banco),
                           QStringLiteral("INFO Renomeando a pasta [%1.novo] para [%1].").arg(imagens),
                           QStringLiteral("INFO Excluindo a pasta [%1].").arg(imagensTmp),
                           QStringLiteral("INFO Excluindo o arquivo [%1].").arg(bancoTmp),
                           QStringLiteral("INFO Processo de restore concluido."),
                           QStringLiteral("INFO ") + naLixeira,
                           QStringLiteral("INFO ") + imagensNaLixeira,
                           QStringLiteral("TRACE fechando formulário de progresso."),
                           QStringLiteral("DEBUG Executando operação depois..."),
                           QStringLiteral("INFO Restore finalizado."),
                           QStringLiteral("DEBUG Formulário principal habilitado."),
                           QStringLiteral("DEBUG Operação concluída."),
                           QStringLiteral("DEBUG Banco de dados aberto.")}));
}

// Same index naming as the backup suite; in this suite the third layout uses options {false,
// true}.
INSTANTIATE_TEST_SUITE_P(Processo, RestoreVariantes,
                         ::testing::Values(RVariante{"padrao", {true, false}}, RVariante{"pasta sem separador", {false, false}},
                                           RVariante{"banco fora da base", {false, true}}),
                         [](const ::testing::TestParamInfo<RVariante> &info) { return std::to_string(info.index); });

TEST(TProcessoRestore, ParentStepsThatLeadToTheConfiguredPlacesAreAccepted)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    FreeDAOFacade();
    // The entries use a parent step inside the images folder, a climb from the base back down to
    // the database, and an absolute path into the images folder. All of them resolve to the
    // configured places. The folder entry carries a directory mode.
    const QByteArray banco = instalacao.BancoSemFolhas();
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/passos.bqvt");
    EscreverZip(arquivo, {{QStringLiteral("Avaliacoes/"), {}, 040755},
                          {QStringLiteral("Avaliacoes/../Avaliacoes/5LG[5].jpg"), "cinco"},
                          {QStringLiteral("../programa/Dorv.dat"), banco},
                          {instalacao.PastaImagens + QStringLiteral("/6LG[6].jpg"), "seis"}});
    DAOFacade();

    TScriptedFormularioProcesso formulario;
    auto restore = Restaurar(instalacao, arquivo, formulario);

    EXPECT_EQ(restore->GetResultado(), TResultadoProcesso::rpConcluido) << restore->GetMensagemErro().toStdString();
    // The images folder ends up holding exactly the two archived images, so the restored folder
    // replaces the old contents rather than merging with them.
    EXPECT_EQ(QDir(instalacao.PastaImagens).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("5LG[5].jpg"), QStringLiteral("6LG[6].jpg")}));
    EXPECT_EQ(ReadFileBytes(instalacao.PastaImagens + QStringLiteral("/5LG[5].jpg")), QByteArray("cinco"));
    EXPECT_TRUE(instalacao.NomesTmp().isEmpty());
    EXPECT_TRUE(BancoAberto());
}

TEST(TProcessoRestore, AnyFailurePutsThePreviousDataBackByteForByte)
{
    struct RCaso
    {
        const char *Nome;
        // Builds the archive; the installation is at hand for paths and bytes.
        std::function<void(const TInstalacaoTeste &, const QString &)> Montar;
        // Part of the failure message, when the case has a telling one.
        QString Mensagem;
    };
    // Puts a valid image first and the installation's database last around a case's entries, so
    // the entry under test is the only fault in an otherwise complete archive.
    const auto comBanco = [](const TInstalacaoTeste &i, std::vector<REntradaZip> entradas) {
        entradas.insert(entradas.begin(), REntradaZip{QStringLiteral("Avaliacoes/7LG[7].jpg"), "sete"});
        entradas.push_back(REntradaZip{QStringLiteral("Dorv.dat"), ReadFileBytes(i.Banco)});
        return entradas;
    };
    const RCaso casos[] = {
        {"arquivo truncado",
         [](const TInstalacaoTeste &i, const QString &a) {
             FazerBackup(i, a);
             const QByteArray bytes = ReadFileBytes(a);
             // Keeping half the bytes cuts the archive off part-way through.
             WriteFileBytes(a, bytes.left(bytes.size() / 2));
         },
         QStringLiteral("danificado")},
        {"dados corrompidos",
         [](const TInstalacaoTeste &i, const QString &a) {
             FazerBackup(i, a);
             QByteArray bytes = ReadFileBytes(a);
             // The images are stored as they are: find one inside the archive.
             const qsizetype pos = bytes.indexOf(TInstalacaoTeste::BytesImagem(2, 70000).mid(30000, 64));
             ASSERT_GT(pos, 0);
             bytes[pos] = static_cast<char>(bytes[pos] ^ 0x55);
             WriteFileBytes(a, bytes);
         },
         QStringLiteral("dados danificados")},
        {"volta acima da base",
         [&](const TInstalacaoTeste &i, const QString &a) { EscreverZip(a, comBanco(i, {{QStringLiteral("../fora.txt"), "x"}})); },
         QStringLiteral("O arquivo de backup contém uma entrada inválida: [../fora.txt].")},
        {"volta pela pasta de imagens",
         [&](const TInstalacaoTeste &i, const QString &a) {
             EscreverZip(a, comBanco(i, {{QStringLiteral("Avaliacoes/../../fora.txt"), "x"}}));
         },
         QStringLiteral("[Avaliacoes/../../fora.txt]")},
        {"caminho absoluto",
         [&](const TInstalacaoTeste &i, const QString &a) {
             EscreverZip(a, comBanco(i, {{i.Raiz + QStringLiteral("/fora.txt"), "x"}}));
         },
         QStringLiteral("entrada inválida")},
        {"link simbolico",
         [&](const TInstalacaoTeste &i, const QString &a) {
             // An entry with mode 0120777, a symbolic link, whose target is Raiz/fora.txt outside
             // the installation.
             EscreverZip(a, comBanco(i, {{QStringLiteral("Avaliacoes/link.jpg"), (i.Raiz + QStringLiteral("/fora.txt")).toUtf8(), 0120777}}));
         },
         QStringLiteral("[Avaliacoes/link.jpg]")},
        {"fifo",
         [&](const TInstalacaoTeste &i, const QString &a) {
             // An entry with mode 010644, a FIFO, and no contents.
             EscreverZip(a, comBanco(i, {{QStringLiteral("Avaliacoes/fila.jpg"), {}, 010644}}));
         },
         QStringLiteral("[Avaliacoes/fila.jpg]")},
        {"sub-pasta das imagens",
         [&](const TInstalacaoTeste &i, const QString &a) { EscreverZip(a, comBanco(i, {{QStringLiteral("Avaliacoes/sub/x.jpg"), "x"}})); },
         QStringLiteral("[Avaliacoes/sub/x.jpg]")},
        {"pasta de outro lugar",
         [&](const TInstalacaoTeste &i, const QString &a) { EscreverZip(a, comBanco(i, {{QStringLiteral("outra/"), {}}})); },
         QStringLiteral("[outra/]")},
        {"sem o banco de dados",
         [](const TInstalacaoTeste &, const QString &a) { EscreverZip(a, {{QStringLiteral("Avaliacoes/7LG[7].jpg"), "sete"}}); },
         QStringLiteral("não contém o banco de dados")},
        {"nao e zip",
         [](const TInstalacaoTeste &, const QString &a) { WriteFileBytes(a, "isto não é um arquivo zip"); },
         QStringLiteral("danificado")},
    };
    // One case per call: a failed ASSERT ends only its own case.
    const auto verificar = [&](const RCaso &caso) {
        SCOPED_TRACE(caso.Nome);
        InstallScriptedPresenter();
        TInstalacaoTeste instalacao;
        const QString arquivo = instalacao.Arquivos + QStringLiteral("/ruim.bqvt");
        // The database is released while the case builds its archive, since some cases back it up
        // or read its bytes. It is reopened before the snapshot is taken.
        FreeDAOFacade();
        caso.Montar(instalacao, arquivo);
        DAOFacade();
        const auto antes = instalacao.Instantaneo();
        instalacao.LimparLog();

        TScriptedFormularioProcesso formulario;
        auto restore = Restaurar(instalacao, arquivo, formulario);

        // A failure must leave an identical snapshot, no .tmp names, and nothing at Raiz/fora.txt,
        // which the traversal, absolute-path and link cases point at.
        EXPECT_EQ(restore->GetResultado(), TResultadoProcesso::rpFalhou);
        EXPECT_EQ(instalacao.Instantaneo(), antes);
        EXPECT_TRUE(instalacao.NomesTmp().isEmpty());
        EXPECT_FALSE(QFileInfo(instalacao.Raiz + QStringLiteral("/fora.txt")).exists());
        // exists() follows links, so a dangling link would pass the line above; isSymLink catches
        // it.
        EXPECT_FALSE(QFileInfo(instalacao.Raiz + QStringLiteral("/fora.txt")).isSymLink());
        EXPECT_TRUE(BancoAberto());
        EXPECT_TRUE(formulario.Mensagens().isEmpty());
        // There must be exactly one error box, made of the fixed prefix and the process's error
        // message, and that message must contain the case's expected part.
        ASSERT_EQ(Erros().size(), 1);
        EXPECT_TRUE(Erros().front().startsWith(kFalha)) << Erros().front().toStdString();
        EXPECT_TRUE(restore->GetMensagemErro().contains(caso.Mensagem)) << restore->GetMensagemErro().toStdString();
        EXPECT_EQ(Erros().front(), kFalha + restore->GetMensagemErro());

        // The archive is refused before the current data is touched: nothing
        // is renamed, what was extracted beside the data is removed.
        const QStringList log = instalacao.LinhasLog();
        // The ERROR line must be logged, and no Renomeando line may appear at all: the archive is
        // refused before the current data is touched.
        const qsizetype erro =
            log.indexOf(QStringLiteral("ERROR Falha ao realizar o restore. Mensagem de erro [%1].").arg(restore->GetMensagemErro()));
        ASSERT_GE(erro, 0);
        EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Renomeando")));
        EXPECT_FALSE(log.contains(QStringLiteral("INFO Processo de restore concluido.")));
    };
    for (const RCaso &caso : casos)
        verificar(caso);
}

TEST(TProcessoRestore, AFailedRenameStopsBeforeAnythingIsTouched)
{
    struct RCaso
    {
        const char *Nome;
        QString Sobra; // a leftover of an earlier run, in the way of a rename
    } casos[] = {
        {"banco", QStringLiteral("/programa/Dorv.dat.tmp")},
        {"pasta", QStringLiteral("/programa/Avaliacoes.tmp/velha.jpg")},
    };
    // One case per call: a failed ASSERT ends only its own case.
    const auto verificar = [&](const RCaso &caso) {
        SCOPED_TRACE(caso.Nome);
        InstallScriptedPresenter();
        TInstalacaoTeste instalacao;
        const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
        FazerBackup(instalacao, arquivo);
        // A leftover file at a .tmp path the restore needs blocks the rename of the database or of
        // the images folder.
        WriteFileBytes(instalacao.Raiz + caso.Sobra, "sobra de outra vez");
        const auto antes = instalacao.Instantaneo();
        instalacao.LimparLog();

        TScriptedFormularioProcesso formulario;
        auto restore = Restaurar(instalacao, arquivo, formulario);

        EXPECT_EQ(restore->GetResultado(), TResultadoProcesso::rpFalhou);
        EXPECT_TRUE(restore->GetMensagemErro().startsWith(QStringLiteral("Não foi possível renomear")))
            << restore->GetMensagemErro().toStdString();
        EXPECT_EQ(instalacao.Instantaneo(), antes);
        ASSERT_EQ(Erros().size(), 1);
        EXPECT_EQ(Erros().front(), kFalha + restore->GetMensagemErro());
        const QStringList log = instalacao.LinhasLog();
        // No extraction line appears: the blocked rename stops the run before anything is
        // extracted, and nothing is renamed or deleted.
        EXPECT_FALSE(log.contains(QStringLiteral("INFO Extraindo os arquivos...")));
        // Nothing was renamed or removed.
        EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Excluindo")));
        EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Renomeando")));
        EXPECT_TRUE(BancoAberto());
    };
    for (const RCaso &caso : casos)
        verificar(caso);
}

TEST(TProcessoRestore, ADatabaseOfSchemaVersionTwoIsUpgradedOnReopening)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    FreeDAOFacade();
    // A version 2 database: no Versao row 3, and sheet 13 as version 2 left it.
    const QString v2 = instalacao.Raiz + QStringLiteral("/v2.dat");
    // The bytes from BancoSemFolhas with "13" go to a separate file, which the SQL turns into a
    // version 2 database, away from the installation's own one.
    WriteFileBytes(v2, instalacao.BancoSemFolhas(QStringLiteral("13")));
    instalacao.ExecutarSQL(v2, {QStringLiteral("DELETE FROM Versao WHERE NumVersao = 3"),
                                QStringLiteral("UPDATE FolhaDeTeste SET TipoFolha = 'CA', NomeArquivo = '2CA[167059].jpg' WHERE ID = 13")});
    // Makes sure the downgrade took effect before the file is archived.
    ASSERT_EQ(instalacao.Consultar(v2, QStringLiteral("SELECT MAX(NumVersao) FROM Versao")).toInt(), 2);
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/v2.bqvt");
    EscreverZip(arquivo, {{QStringLiteral("Avaliacoes/2CA[167059].jpg"), TInstalacaoTeste::BytesImagem(5, 3000)},
                          {QStringLiteral("Dorv.dat"), ReadFileBytes(v2)}});
    DAOFacade();

    TScriptedFormularioProcesso formulario;
    auto restore = Restaurar(instalacao, arquivo, formulario);
    ASSERT_EQ(restore->GetResultado(), TResultadoProcesso::rpConcluido);
    EXPECT_TRUE(BancoAberto());
    // The database is released again so the restored file can be queried directly.
    FreeDAOFacade();

    EXPECT_EQ(instalacao.Consultar(instalacao.Banco, QStringLiteral("SELECT MAX(NumVersao) FROM Versao")).toInt(), 3);
    // Sheet 13 reads UV2UV[167059].jpg: the reopening changed its type from CA to UV and its file
    // name from 2CA[167059].jpg to 2UV[167059].jpg, which the query joins together.
    EXPECT_EQ(instalacao.Consultar(instalacao.Banco, QStringLiteral("SELECT TipoFolha || NomeArquivo FROM FolhaDeTeste WHERE ID = 13"))
                  .toString(),
              QStringLiteral("UV2UV[167059].jpg"));
}

TEST(TProcessoRestore, ADatabaseTheProgramCannotOpenFailsTheRestoreAndKeepsThePreviousData)
{
    struct RCaso
    {
        const char *Nome;
        QByteArray Banco; // empty: a copy of the installation's database at version 4
        QString Mensagem;
    } casos[] = {
        {"versao posterior", QByteArray(), QStringLiteral("Versão [4] incompatível com a versão necessária para esta versão [3].")},
        {"nao e SQLite", QByteArray(4096, 'x'), QStringLiteral("O banco de dados do arquivo de backup não pode ser aberto.")},
    };
    for (const RCaso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        InstallScriptedPresenter();
        TInstalacaoTeste instalacao;
        FreeDAOFacade();
        // For the empty case, a copy of the database gets a Versao row 4, newer than the 3 the
        // error names. The copy is read and then removed, so only the archive carries it.
        QByteArray banco = caso.Banco;
        if (banco.isEmpty()) {
            const QString v4 = instalacao.Raiz + QStringLiteral("/v4.dat");
            ASSERT_TRUE(QFile::copy(instalacao.Banco, v4));
            instalacao.ExecutarSQL(v4, {QStringLiteral("INSERT INTO Versao (NumVersao, DataVersao) VALUES (4, '2030-01-01 00:00:00')")});
            banco = ReadFileBytes(v4);
            QFile::remove(v4);
        }
        const QString arquivo = instalacao.Arquivos + QStringLiteral("/posterior.bqvt");
        // The archive also holds a new image, so any partial restore would show up in the
        // snapshot.
        EscreverZip(arquivo, {{QStringLiteral("Avaliacoes/1LG[1].jpg"), "nova"}, {QStringLiteral("Dorv.dat"), banco}});
        DAOFacade();
        const auto antes = instalacao.Instantaneo();

        TScriptedFormularioProcesso formulario;
        auto restore = Restaurar(instalacao, arquivo, formulario);

        EXPECT_EQ(restore->GetResultado(), TResultadoProcesso::rpFalhou);
        EXPECT_TRUE(restore->GetMensagemErro().contains(caso.Mensagem)) << restore->GetMensagemErro().toStdString();
        EXPECT_EQ(instalacao.Instantaneo(), antes);
        // The form's window must be enabled again after the failure.
        EXPECT_TRUE(formulario.GetJanelaHabilitada());
        EXPECT_TRUE(BancoAberto());
        EXPECT_FALSE(instalacao.LinhasLog().contains(QStringLiteral("INFO Processo de restore concluido.")));
    }
}

TEST(TProcessoRestore, DecliningChangesNoFileAndReopensTheDatabase)
{
    struct RCaso
    {
        const char *Nome;
        QString Arquivo; // empty: the file dialog is cancelled
        int Resposta;    // to the confirmation, when asked
        int Perguntas;
        QStringList Mensagens;
    } casos[] = {
        {"dialogo cancelado", QString(), mrYes, 0, {}},
        {"confirmacao negada", QStringLiteral("copia.bqvt"), mrNo, 1, {}},
        {"extensao errada", QStringLiteral("copia.zip"), mrYes, 0,
         {QStringLiteral("O arquivo escolhido não é um arquivo de backup do QVT!")}},
    };
    // One case per call: a failed ASSERT ends only its own case.
    const auto verificar = [&](const RCaso &caso) {
        SCOPED_TRACE(caso.Nome);
        TScriptedMessagePresenter &presenter = InstallScriptedPresenter();
        TInstalacaoTeste instalacao;
        // copia.zip is a byte copy of a real backup, so only its extension can get it rejected.
        // The image written after the backup makes any restore visible in the snapshot.
        FazerBackup(instalacao, instalacao.Arquivos + QStringLiteral("/copia.bqvt"));
        QFile::copy(instalacao.Arquivos + QStringLiteral("/copia.bqvt"), instalacao.Arquivos + QStringLiteral("/copia.zip"));
        WriteFileBytes(instalacao.PastaImagens + QStringLiteral("/9LG[1].jpg"), "depois do backup");
        const auto antes = instalacao.Instantaneo();
        instalacao.LimparLog();

        presenter.QueueAnswer(caso.Resposta);
        TScriptedFormularioProcesso formulario;
        // An empty path queues a cancelled dialog; otherwise the case's file name inside Arquivos
        // is queued.
        formulario.QueueArquivo(caso.Arquivo.isEmpty() ? QString() : instalacao.Arquivos + QLatin1Char('/') + caso.Arquivo);
        TProcessoRestore restore(formulario, instalacao.Base);
        restore.Executar();

        // All three cases end cancelled with the snapshot unchanged. Only the declined case asks
        // the question, and only the wrong extension shows a form message.
        EXPECT_EQ(restore.GetResultado(), TResultadoProcesso::rpCancelado);
        EXPECT_EQ(instalacao.Instantaneo(), antes);
        EXPECT_EQ(static_cast<int>(presenter.Mensagens().size()), caso.Perguntas);
        if (caso.Perguntas) {
            EXPECT_EQ(presenter.Mensagens().front().Texto, kConfirmacao);
        }
        EXPECT_EQ(formulario.Mensagens(), caso.Mensagens);
        // The progress form is never shown, yet the database is still closed first and reopened
        // last.
        EXPECT_FALSE(formulario.Eventos().contains(QStringLiteral("mostrar")));
        const QStringList log = instalacao.LinhasLog();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), QStringLiteral("DEBUG Banco de dados fechado."));
        EXPECT_EQ(log.last(), QStringLiteral("DEBUG Banco de dados aberto."));
        EXPECT_TRUE(BancoAberto());

        // Exactly one open dialog is shown, and it has its own title but the same folder, filter
        // and default extension as the backup's.
        ASSERT_EQ(formulario.Dialogos().size(), 1u);
        const RDialogoArquivo &d = formulario.Dialogos().front();
        EXPECT_EQ(d.Titulo, QStringLiteral("Escolha o arquivo de backup a ser restaurado"));
        EXPECT_EQ(d.DiretorioInicial, QDir::currentPath());
        EXPECT_EQ(d.Filtro, QStringLiteral("Backup QVT|*.bqvt"));
        EXPECT_EQ(d.ExtensaoPadrao, QStringLiteral("bqvt"));
    };
    for (const RCaso &caso : casos)
        verificar(caso);
}
