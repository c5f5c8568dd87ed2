// Backups damaged after they were written (a byte changed on a disk, an
// archive rebuilt by hand): a restore takes only what the program can open,
// every named sheet under its own name, and says which sheets it could not
// give back.

#include "InstalacaoTeste.h"

#include "core/General.h"
#include "services/ProcessoRestore.h"

#include <QElapsedTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The entries of an archive, in order, with their bytes.
std::vector<REntradaZip> LerZip(const QString &arquivo)
{
    std::vector<REntradaZip> entradas;
    QuaZip zip(arquivo);
    EXPECT_TRUE(zip.open(QuaZip::mdUnzip));
    // Walks the entries in archive order; goToNextFile returns false after the last one, which
    // ends the loop. EXPECT_TRUE is used because gtest's ASSERT macros only compile in functions
    // returning void.
    for (bool mais = zip.goToFirstFile(); mais; mais = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString nome = zip.getCurrentFileName();
        // Names ending in '/' are directory entries: they get no data and 040755 as the third
        // value, while files get all their bytes and 0.
        entradas.push_back({nome, nome.endsWith(QLatin1Char('/')) ? QByteArray() : f.readAll(),
                            nome.endsWith(QLatin1Char('/')) ? 040755u : 0u});
    }
    return entradas;
}

// Matches by the end of the name, so a bare file name finds the entry under any folder; the first
// match wins. With no match it records a non-fatal failure and returns nullptr.
REntradaZip *Entrada(std::vector<REntradaZip> &entradas, const QString &final)
{
    for (REntradaZip &e : entradas)
        if (e.Nome.endsWith(final))
            return &e;
    ADD_FAILURE() << "no entry " << final.toStdString();
    return nullptr;
}

// A real backup of the installation, rebuilt with a change: its database
// changed by SQL (CHECK rules and foreign keys off, as a hand edit would
// be), or its entries changed.
void Reescrever(const TInstalacaoTeste &i, const QString &arquivo, const QStringList &sql,
                const std::function<void(std::vector<REntradaZip> &)> &mudar = {})
{
    // Starts from a real backup, so every entry except the changed ones is what the program itself
    // writes.
    FazerBackup(i, arquivo);
    std::vector<REntradaZip> entradas = LerZip(arquivo);
    if (!sql.isEmpty()) {
        // SQL runs on a file, so the database entry is copied to a scratch file under the root,
        // changed there, read back into the entry and then deleted.
        REntradaZip *banco = Entrada(entradas, QStringLiteral("Dorv.dat"));
        const QString copia = i.Raiz + QStringLiteral("/mexido.dat");
        WriteFileBytes(copia, banco->Dados);
        i.ExecutarSQL(copia, QStringList{QStringLiteral("PRAGMA ignore_check_constraints = 1"), QStringLiteral("PRAGMA foreign_keys = 0")}
                                 + sql);
        banco->Dados = ReadFileBytes(copia);
        QFile::remove(copia);
    }
    // The entry change runs after the database change, so it sees the edited database bytes.
    if (mudar)
        mudar(entradas);
    // The original archive is deleted first, so the rebuilt entries go into a new file.
    QFile::remove(arquivo);
    EscreverZip(arquivo, entradas);
}

// Every local header whose name holds the text gets another byte there; the
// central directory keeps the true name.
void TrocarNomeLocal(const QString &arquivo, const QByteArray &nome)
{
    QByteArray zip = ReadFileBytes(arquivo);
    // Local headers begin with the standard ZIP signature PK\3\4; the ASSERT ends the test if the
    // archive has none. Central directory headers use another signature, so they are never
    // touched.
    const qsizetype local = zip.indexOf(QByteArray("PK\x03\x04", 4) );
    ASSERT_GE(local, 0);
    for (qsizetype pos = local; pos >= 0; pos = zip.indexOf(QByteArray("PK\x03\x04", 4), pos + 4)) {
        // Bytes 26 and 27 of a local header hold the name length, little-endian, and the name
        // starts at byte 30. For example, 0x0E then 0x00 means a 14-byte name.
        const int tamanho = static_cast<unsigned char>(zip[pos + 26]) | (static_cast<unsigned char>(zip[pos + 27]) << 8);
        const qsizetype achado = zip.mid(pos + 30, tamanho).indexOf(nome);
        if (achado >= 0)
            zip[pos + 30 + achado] = '\x07';
    }
    WriteFileBytes(arquivo, zip);
}

// One damaged-archive case: how it is built, the outcome the restore must reach, a text its
// message must contain, and the answers scripted after the confirmation.
struct RCaso
{
    const char *Nome;
    std::function<void(const TInstalacaoTeste &, const QString &)> Montar;
    TResultadoProcesso Resultado;
    QString Mensagem;          // in the failure, or in the closing warning
    std::vector<int> Respostas; // to the questions after the confirmation
};

// The first six cases must be refused. A missing image is refused when the question about it is
// answered no, and restored without that sheet when it is answered yes. A truncated or zeroed
// image ends incomplete with no further question.
const RCaso Casos[] = {
    {"regra-check", [](const auto &i, const auto &a) { Reescrever(i, a, {QStringLiteral("UPDATE Candidato SET Sexo = 'X' WHERE ID = 1")}); },
     TResultadoProcesso::rpFalhou, QStringLiteral("tem dados que o programa não aceita na tabela Candidato: CHECK constraint failed: vrSexo"),
     {}},
    {"tipo-de-folha-desconhecido",
     [](const auto &i, const auto &a) { Reescrever(i, a, {QStringLiteral("UPDATE FolhaDeTeste SET TipoFolha = 'MV' WHERE ID = 2")}); },
     TResultadoProcesso::rpFalhou, QStringLiteral("na tabela FolhaDeTeste: CHECK constraint failed: vrTipoFolhaTeste"), {}},
    {"folha-sem-avaliacao",
     [](const auto &i, const auto &a) { Reescrever(i, a, {QStringLiteral("UPDATE FolhaDeTeste SET Avaliacao_ID = 77 WHERE ID = 3")}); },
     TResultadoProcesso::rpFalhou, QStringLiteral("tem um registro da tabela FolhaDeTeste (linha 3) que se refere a um registro inexistente"),
     {}},
    {"nome-local-diferente",
     [](const auto &i, const auto &a) {
         FazerBackup(i, a);
         // Patched in the backup as written, so the central directory still holds the true name
         // and only the local header disagrees.
         TrocarNomeLocal(a, "1ZZ[76635]");
     },
     TResultadoProcesso::rpFalhou, QStringLiteral("tem outro nome no seu cabeçalho local"), {}},
    {"caractere-de-controle",
     [](const auto &i, const auto &a) {
         // Appends an entry whose name holds the byte 0x01; the expected message shows that byte
         // escaped as \x01.
         Reescrever(i, a, {}, [](auto &e) { e.push_back({QStringLiteral("Avaliacoes/1LG[8\x01].jpg"), "x"}); });
     },
     TResultadoProcesso::rpFalhou, QStringLiteral("caracteres de controle no nome: [Avaliacoes/1LG[8\\x01].jpg]"), {}},
    {"muitas-entradas-vazias",
     [](const auto &i, const auto &a) {
         Reescrever(i, a, {}, [](auto &e) {
             // 3000 empty entries that no database row refers to; the message must give exactly
             // this count.
             for (int k = 0; k < 3000; ++k)
                 e.push_back({QStringLiteral("Avaliacoes/vazio%1.txt").arg(k), {}});
         });
     },
     TResultadoProcesso::rpFalhou, QStringLiteral("tem 3000 entradas que o seu banco de dados não explica"), {}},
    {"imagem-ausente-recusada",
     [](const auto &i, const auto &a) {
         // Drops the archive's copy of one sheet image that the database still cites; no answer is
         // queued besides mrNo.
         Reescrever(i, a, {}, [](auto &e) { std::erase_if(e, [](const REntradaZip &x) { return x.Nome.endsWith(QStringLiteral("1LG[837509].jpg")); }); });
     },
     TResultadoProcesso::rpFalhou, QStringLiteral("não contém 1 imagem(ns) de folha que o seu banco de dados cita; nada foi restaurado"),
     {mrNo}},
    {"imagem-ausente-aceita",
     [](const auto &i, const auto &a) {
         Reescrever(i, a, {}, [](auto &e) { std::erase_if(e, [](const REntradaZip &x) { return x.Nome.endsWith(QStringLiteral("1LG[837509].jpg")); }); });
     },
     TResultadoProcesso::rpIncompleto, QStringLiteral("[1LG[837509].jpg] falta no arquivo de backup."), {mrYes}},
    {"imagem-truncada",
     [](const auto &i, const auto &a) {
         Reescrever(i, a, {}, [](auto &e) {
             REntradaZip *img = Entrada(e, QStringLiteral("1ZZ[76635].jpg"));
             // Keeps the first half of the image's bytes. The expected text names only the file,
             // so whatever the image reader says after the colon is not checked.
             img->Dados = img->Dados.left(img->Dados.size() / 2);
         });
     },
     TResultadoProcesso::rpIncompleto, QStringLiteral("[1ZZ[76635].jpg]: "), {}},
    {"imagem-zerada",
     [](const auto &i, const auto &a) {
         Reescrever(i, a, {}, [](auto &e) {
             REntradaZip *img = Entrada(e, QStringLiteral("2US[852959].jpg"));
             // The size is kept but every byte is zero, so the entry exists yet cannot be read as
             // an image.
             img->Dados = QByteArray(img->Dados.size(), '\0');
         });
     },
     TResultadoProcesso::rpIncompleto, QStringLiteral("[2US[852959].jpg]: O arquivo [2US[852959].jpg] não é uma imagem"), {}},
};

class RestauracaoDanificada : public ::testing::TestWithParam<RCaso>
{
};

TEST_P(RestauracaoDanificada, IsRefusedWithTheInstallationUnchangedOrEndsNamingTheSheetsLeftOut)
{
    const RCaso &caso = GetParam();
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/danificado.bqvt");
    // The program's database is closed while the case builds its archive, and reopened before the
    // snapshot that a refusal is compared with.
    FreeDAOFacade();
    caso.Montar(instalacao, arquivo);
    DAOFacade();
    const auto antes = instalacao.Instantaneo();

    TScriptedMessagePresenter &mensagens = InstallScriptedPresenter();
    // This first answer is taken by the confirmation the restore asks before acting; the case's
    // answers follow in order.
    mensagens.QueueAnswer(mrYes); // the confirmation
    for (int resposta : caso.Respostas)
        mensagens.QueueAnswer(resposta);
    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    QElapsedTimer relogio;
    relogio.start();
    TProcessoRestore restore(formulario, instalacao.Base);
    restore.Executar();

    // ASSERT, so the later checks, which depend on the outcome, do not run after a wrong one; the
    // restore's error message is printed to explain it.
    ASSERT_EQ(restore.GetResultado(), caso.Resultado) << restore.GetMensagemErro().toStdString();
    // Whatever the outcome, no temporary names may remain and the program's database must be open
    // again.
    EXPECT_TRUE(instalacao.NomesTmp().isEmpty());
    EXPECT_TRUE(BancoAberto());
    if (caso.Resultado == TResultadoProcesso::rpFalhou) {
        // A refusal must leave the installation equal to the snapshot taken before the restore.
        EXPECT_EQ(instalacao.Instantaneo(), antes);
        EXPECT_TRUE(restore.GetMensagemErro().contains(caso.Mensagem)) << restore.GetMensagemErro().toStdString();
        return;
    }
    // Completed: the rest of the data is there, the sheets left out named.
    const QString aviso = formulario.Mensagens().join(QLatin1Char('\n'));
    // The form's messages are joined with newlines, so the closing warning and the named sheet may
    // sit on any line.
    EXPECT_TRUE(aviso.contains(QStringLiteral("A restauração ficou incompleta"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(caso.Mensagem)) << aviso.toStdString();
    // The incomplete restore must also reach the log as a warning.
    EXPECT_TRUE(instalacao.LinhasLog().join(QLatin1Char('\n')).contains(QStringLiteral("WARN Restauração incompleta: ")));
}

// Each case is named through NomeDeCaso from its Nome, which holds hyphens; gtest does not accept
// hyphens in parameter names.
INSTANTIATE_TEST_SUITE_P(Arquivos, RestauracaoDanificada, ::testing::ValuesIn(Casos), [](const auto &info) { return NomeDeCaso(info.param.Nome); });

} // namespace
