/*
 * Checks that a restore refuses an archive it cannot use whole and leaves the installation as it
 * was. It also checks that entry names without the UTF-8 flag are read as code page 437, that a
 * damaged current database is replaced, and that start-up gives back data left under .tmp names.
 * For saves and backups, it checks that a save waits for another connection's lock and reports it
 * when it must give up, and that a backup refuses a target another backup holds, clears its own
 * leftovers and fails on a damaged database. The helpers build databases and archives from scratch
 * and patch ZIP headers in place, while Restaurar runs one restore with the confirmation answered
 * yes. Each test builds its own TInstalacaoTeste, and where files are changed under the program
 * the DAO facade is freed first and reopened before a snapshot is taken.
 */
#include "InstalacaoTeste.h"

#include "core/General.h"
#include "model/Candidato.h"
#include "persistence/DBError.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"
#include "services/QVT2Business.h"

#include <QLockFile>
#include <QStorageInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <thread>

namespace {

const QString kFalha = QStringLiteral("Falha ao realizar a restauração da cópia de segurança! ");

std::unique_ptr<TProcessoRestore> Restaurar(const TInstalacaoTeste &instalacao, const QString &arquivo)
{
    // Only the confirmation is answered, so the cases that use this helper are ones that ask
    // nothing else.
    InstallScriptedPresenter().QueueAnswer(mrYes);
    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    auto restore = std::make_unique<TProcessoRestore>(formulario, instalacao.Base);
    restore->Executar();
    return restore;
}

// A new SQLite file built by the statements.
QByteArray BancoCom(const TInstalacaoTeste &instalacao, const QStringList &comandos)
{
    const QString arquivo = instalacao.Raiz + QStringLiteral("/montado.dat");
    // Removed first, so the statements run on an empty database and not on what an earlier call
    // left; removed again once its bytes are read.
    QFile::remove(arquivo);
    instalacao.ExecutarSQL(arquivo, comandos);
    const QByteArray bytes = ReadFileBytes(arquivo);
    QFile::remove(arquivo);
    return bytes;
}

// Header fields of an archive written by QuaZip, patched in place: every
// local and central header whose name contains the text.
void RemendarZip(QByteArray &zip, const QByteArray &nome, const std::function<void(QByteArray &, qsizetype cabecalho, bool central)> &remendo)
{
    // Local headers are patched first, then central ones, using the standard fixed offsets. A
    // local header has the name length at 26 and the name at 30; a central header has them at 28
    // and 46.
    for (const bool central : {false, true}) {
        const QByteArray assinatura = central ? QByteArray("PK\x01\x02", 4) : QByteArray("PK\x03\x04", 4);
        const qsizetype inicioNome = central ? 46 : 30;
        const qsizetype campoTamanho = central ? 28 : 26;
        // Each search resumes at pos + 4, past the signature just found.
        for (qsizetype pos = zip.indexOf(assinatura); pos >= 0; pos = zip.indexOf(assinatura, pos + 4)) {
            const int tamanhoNome = static_cast<unsigned char>(zip[pos + campoTamanho]) | (static_cast<unsigned char>(zip[pos + campoTamanho + 1]) << 8);
            // contains, not equality, so one text matches many names: "Avaliacoes/G" matches every
            // G%1.jpg entry.
            if (zip.mid(pos + inicioNome, tamanhoNome).contains(nome))
                remendo(zip, pos, central);
        }
    }
}

// Writes the value little-endian, as ZIP fields are stored. For example, 0xFFFFFFF0 becomes the
// bytes F0 FF FF FF.
void GravarU32(QByteArray &zip, qsizetype pos, quint32 valor)
{
    for (int i = 0; i < 4; ++i)
        zip[pos + i] = static_cast<char>((valor >> (8 * i)) & 0xFF);
}

// The declared uncompressed size of the entries whose name contains the text.
void DeclararTamanho(QByteArray &zip, const QByteArray &nome, quint32 tamanho)
{
    RemendarZip(zip, nome, [tamanho](QByteArray &z, qsizetype cabecalho, bool central) {
        // The uncompressed size sits at offset 22 of a local header and 24 of a central one; both
        // are written, so the two headers agree.
        GravarU32(z, cabecalho + (central ? 24 : 22), tamanho);
    });
}

} // namespace

// The restore refuses, before touching anything, an archive whose database
// the program could not use, or whose entries would collide or not fit.
TEST(RestauracaoSegura, ArchivesThatCannotBeUsedWholeAreRefusedWithNothingTouched)
{
    struct RCaso
    {
        const char *Nome;
        std::function<void(const TInstalacaoTeste &, const QString &)> Montar;
        QString Mensagem;
    };
    // Every database case sits beside one image entry, so the database alone is what makes the
    // archive unusable.
    const auto comImagem = [](const TInstalacaoTeste &, const QByteArray &banco) {
        return std::vector<REntradaZip>{{QStringLiteral("Avaliacoes/7LG[7].jpg"), "sete"}, {QStringLiteral("Dorv.dat"), banco}};
    };
    const RCaso casos[] = {
        {"so a tabela Versao",
         [&](const TInstalacaoTeste &i, const QString &a) {
             // Only Versao exists, holding version 3, so the restore must name the first table
             // that version needs and the database lacks.
             EscreverZip(a, comImagem(i, BancoCom(i, {QStringLiteral("CREATE TABLE Versao (ID INTEGER PRIMARY KEY, NumVersao INTEGER, DataVersao DATETIME)"),
                                                      QStringLiteral("INSERT INTO Versao (NumVersao) VALUES (3)")})));
         },
         QStringLiteral("O banco de dados do arquivo de backup não é um banco de dados do Dorv utilizável: falta a tabela Grupo da versão 3.")},
        {"sem a tabela Versao",
         [&](const TInstalacaoTeste &i, const QString &a) {
             EscreverZip(a, comImagem(i, BancoCom(i, {QStringLiteral("CREATE TABLE Outra (x)")})));
         },
         QStringLiteral("não é um banco de dados do Dorv: falta a tabela Versao.")},
        {"paginas danificadas",
         [&](const TInstalacaoTeste &i, const QString &a) {
             QByteArray banco = ReadFileBytes(i.Banco);
             // The installation's own database must exceed 8 × 4096 bytes, so the overwritten
             // range lies wholly inside it.
             ASSERT_GT(banco.size(), 8 * 4096);
             // The middle pages of a b-tree, overwritten.
             for (qsizetype p = 3 * 4096 + 8; p < 6 * 4096; ++p)
                 banco[p] = static_cast<char>(p * 7);
             // The range from 3 × 4096 + 8 up to 6 × 4096 is overwritten with p × 7 cut to a byte,
             // so the bytes vary rather than being all zeros.
             EscreverZip(a, comImagem(i, banco));
         },
         QStringLiteral("O banco de dados do arquivo de backup")},
        {"duas entradas, um arquivo",
         [&](const TInstalacaoTeste &i, const QString &a) {
             // Two names that reach the same path once the "." segment is dropped; the message
             // must name both, in archive order.
             EscreverZip(a, {{QStringLiteral("Avaliacoes/1LG[1].jpg"), "primeira"},
                             {QStringLiteral("Avaliacoes/./1LG[1].jpg"), "segunda"},
                             {QStringLiteral("Dorv.dat"), ReadFileBytes(i.Banco)}});
         },
         QStringLiteral("O arquivo de backup contém duas entradas para o mesmo arquivo: [Avaliacoes/1LG[1].jpg] e [Avaliacoes/./1LG[1].jpg].")},
        {"duas vezes o banco",
         [&](const TInstalacaoTeste &i, const QString &a) {
             // The ".." segment climbs back out of Avaliacoes, so this entry would land on
             // Dorv.dat as well.
             EscreverZip(a, {{QStringLiteral("Dorv.dat"), ReadFileBytes(i.Banco)}, {QStringLiteral("Avaliacoes/../Dorv.dat"), "outro"}});
         },
         QStringLiteral("duas entradas para o mesmo arquivo")},
        {"maior que o espaco livre",
         [&](const TInstalacaoTeste &i, const QString &a) {
             // Entries that each declare nearly 4 GB, more of them than the disk holds.
             const qint64 livre = QStorageInfo(i.Raiz).bytesAvailable();
             // One more entry than the free space could hold at nearly 4 GB each, plus one. With
             // about 10.7 GB free, 10.7e9 / 4.29e9 gives 2, so 4 entries declare about 17.2 GB.
             const int quantas = static_cast<int>(livre / 0xFFFFFFF0LL) + 2;
             std::vector<REntradaZip> entradas{{QStringLiteral("Dorv.dat"), ReadFileBytes(i.Banco)}};
             for (int k = 0; k < quantas; ++k)
                 entradas.push_back({QStringLiteral("Avaliacoes/G%1.jpg").arg(k), "pequena"});
             EscreverZip(a, entradas);
             QByteArray zip = ReadFileBytes(a);
             // Only the headers change: each entry still holds the 7 bytes of "pequena", but the
             // declared sizes add up to more than the free space.
             DeclararTamanho(zip, "Avaliacoes/G", 0xFFFFFFF0u);
             WriteFileBytes(a, zip);
         },
         QStringLiteral("Não há espaço livre suficiente em disco para restaurar a cópia de segurança: são necessários")},
        {"entrada maior que a declarada",
         [&](const TInstalacaoTeste &i, const QString &a) {
             EscreverZip(a, {{QStringLiteral("Avaliacoes/grande.jpg"), QByteArray(100000, 'g')}, {QStringLiteral("Dorv.dat"), ReadFileBytes(i.Banco)}});
             QByteArray zip = ReadFileBytes(a);
             // The entry holds 100000 bytes but both headers declare 10, so reading it meets more
             // data than announced; the message must name the entry.
             DeclararTamanho(zip, "Avaliacoes/grande.jpg", 10);
             WriteFileBytes(a, zip);
         },
         QStringLiteral("[Avaliacoes/grande.jpg]")},
    };
    // Each case gets a fresh presenter and installation, and SCOPED_TRACE adds the case's name to
    // any failure inside it.
    const auto verificar = [&](const RCaso &caso) {
        SCOPED_TRACE(caso.Nome);
        InstallScriptedPresenter();
        TInstalacaoTeste instalacao;
        const QString arquivo = instalacao.Arquivos + QStringLiteral("/ruim.bqvt");
        FreeDAOFacade();
        caso.Montar(instalacao, arquivo);
        DAOFacade();
        const auto antes = instalacao.Instantaneo();

        auto restore = Restaurar(instalacao, arquivo);

        EXPECT_EQ(restore->GetResultado(), TResultadoProcesso::rpFalhou);
        EXPECT_TRUE(restore->GetMensagemErro().contains(caso.Mensagem)) << restore->GetMensagemErro().toStdString();
        // A refusal must leave the snapshot unchanged, no .tmp names behind, and the program's
        // database open again.
        EXPECT_EQ(instalacao.Instantaneo(), antes);
        EXPECT_TRUE(instalacao.NomesTmp().isEmpty());
        EXPECT_TRUE(BancoAberto());
    };
    for (const RCaso &caso : casos)
        verificar(caso);
}

// Names without the UTF-8 flag are code page 437, whatever this machine's locale.
TEST(RestauracaoSegura, EntryNamesWithoutTheUtf8FlagAreReadAsCodePage437)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    FreeDAOFacade();
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/cp437.bqvt");
    EscreverZip(arquivo, {{QStringLiteral("Avaliacoes/1LG[Fran#a].jpg"), "folha"}, {QStringLiteral("Dorv.dat"), instalacao.BancoSemFolhas()}});
    QByteArray zip = ReadFileBytes(arquivo);
    // "ç" is 0x87 in code page 437 (and not UTF-8), and the entries carry no UTF-8 flag.
    RemendarZip(zip, "Fran#a", [](QByteArray &z, qsizetype cabecalho, bool central) {
        // Finds "Fran#a" from the header onward and replaces the '#' at offset 4 with the byte
        // 0x87. This is done in both headers, and the length stays the same, so no offset moves.
        const qsizetype nome = z.indexOf("Fran#a", cabecalho);
        z[nome + 4] = static_cast<char>(0x87);
        // The general-purpose flags sit at offset 6 of a local header and 8 of a central one.
        // Their bit 11, bit 3 of the second byte, is the UTF-8 flag, so that byte masked with 0x08
        // must be zero.
        EXPECT_EQ(static_cast<unsigned char>(z[cabecalho + (central ? 9 : 7)]) & 0x08, 0) << "no UTF-8 flag";
    });
    WriteFileBytes(arquivo, zip);
    DAOFacade();

    auto restore = Restaurar(instalacao, arquivo);

    ASSERT_EQ(restore->GetResultado(), TResultadoProcesso::rpConcluido) << restore->GetMensagemErro().toStdString();
    // The extracted file must carry the name decoded from code page 437; read as UTF-8, the lone
    // byte 0x87 would not give ç.
    EXPECT_EQ(QDir(instalacao.PastaImagens).entryList(QDir::Files), QStringList{QStringLiteral("1LG[França].jpg")});
}

// A current database that is damaged does not stand in the way of the
// restore that replaces it.
TEST(RestauracaoSegura, ADamagedCurrentDatabaseIsReplaced)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
    // The backup is taken while the database is good, and its bytes then become the expected
    // result.
    FazerBackup(instalacao, arquivo);
    FreeDAOFacade();
    const QByteArray bom = ReadFileBytes(instalacao.Banco);
    // Keeping only the first third leaves a file that the facade refuses to open with EDBError.
    WriteFileBytes(instalacao.Banco, bom.left(bom.size() / 3));
    ASSERT_THROW(DAOFacade(), EDBError);

    auto restore = Restaurar(instalacao, arquivo);

    EXPECT_EQ(restore->GetResultado(), TResultadoProcesso::rpConcluido) << restore->GetMensagemErro().toStdString();
    EXPECT_TRUE(BancoAberto());
    // The facade is freed before the comparison, so the file is compared as the program leaves it
    // once closed.
    FreeDAOFacade();
    EXPECT_EQ(ReadFileBytes(instalacao.Banco), bom);
}

// What a restore of an earlier version left when killed after renaming the
// database: the start puts the previous data back instead of creating a new
// database.
TEST(RestauracaoSegura, TheStartGivesBackDataLeftUnderTmpNames)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    FreeDAOFacade();
    const auto antes = instalacao.Instantaneo();
    // Reproduces the leftover state: the database and image folder renamed to .tmp, and a new
    // image folder holding one half-extracted file.
    ASSERT_TRUE(QFile::rename(instalacao.Banco, instalacao.Banco + QStringLiteral(".tmp")));
    ASSERT_TRUE(QDir().rename(instalacao.PastaImagens, instalacao.PastaImagens + QStringLiteral(".tmp")));
    WriteFileBytes(instalacao.PastaImagens + QStringLiteral("/meio.jpg"), "extraida pela metade");
    instalacao.LimparLog();

    // Opening the facade runs the start-up step, which must not throw and must put the .tmp data
    // back.
    ASSERT_NO_THROW(DAOFacade());
    FreeDAOFacade();

    // The half-extracted file must be gone and the installation must equal the snapshot taken
    // before the renames.
    EXPECT_EQ(instalacao.Instantaneo(), antes);
    EXPECT_TRUE(instalacao.LinhasLog().join(QLatin1Char('\n')).contains(
        QStringLiteral("WARN O banco de dados [%1] não existe e os dados anteriores").arg(instalacao.Banco)))
        << instalacao.LinhasLog().join(QLatin1Char('\n')).toStdString();
}

// A save waits for another program's lock; one that still cannot get it
// says so and keeps what the user typed.
TEST(RestauracaoSegura, ASaveWaitsForAnotherProgramsLockAndSaysWhenItCannot)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    sqlite3 *outro = nullptr;
    // A second raw SQLite connection stands for another program; BEGIN IMMEDIATE takes the write
    // lock at once, and ROLLBACK releases it.
    ASSERT_EQ(sqlite3_open(instalacao.Banco.toUtf8().constData(), &outro), SQLITE_OK);
    const auto travar = [outro] { ASSERT_EQ(sqlite3_exec(outro, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK); };
    const auto soltar = [outro] { sqlite3_exec(outro, "ROLLBACK;", nullptr, nullptr, nullptr); };

    auto candidato = TQVT2Business::LoadCandidato(1);
    candidato->SetNome(QStringLiteral("Digitado durante o backup"));
    travar();
    // Releases the lock 1.5 s later from another thread, so the save only succeeds if it waits for
    // the lock instead of failing at once.
    std::thread depois([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        soltar();
    });
    EXPECT_NO_THROW(TQVT2Business::SaveCandidato(*candidato));
    depois.join();
    EXPECT_EQ(instalacao.Consultar(instalacao.Banco, QStringLiteral("SELECT Nome FROM Candidato WHERE ID = 1")).toString(),
              QStringLiteral("Digitado durante o backup"));

    candidato->SetNome(QStringLiteral("Segunda vez"));
    travar();
    // This time nothing releases the lock, so the save must throw EBancoDeDadosOcupado; any other
    // exception leaves the test.
    try {
        TQVT2Business::SaveCandidato(*candidato);
        ADD_FAILURE() << "the save went through a held lock";
    } catch (const EBancoDeDadosOcupado &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Não foi possível salvar: o banco de dados está sendo usado por outra operação")))
            << e.Message().toStdString();
    }
    soltar();
    // The refused save keeps the typed name and the Dirty mark, so the next save, with the lock
    // gone, writes it.
    EXPECT_EQ(candidato->GetNome(), QStringLiteral("Segunda vez"));
    EXPECT_TRUE(candidato->Dirty);
    EXPECT_NO_THROW(TQVT2Business::SaveCandidato(*candidato));
    EXPECT_EQ(instalacao.Consultar(instalacao.Banco, QStringLiteral("SELECT Nome FROM Candidato WHERE ID = 1")).toString(),
              QStringLiteral("Segunda vez"));
    sqlite3_close(outro);
}

TEST(BackupSeguro, OneBackupAtATimeIntoAFileAndTheLeftoversOfKilledOnesGo)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");
    // Two leftovers named after copia.bqvt and one with no target in its name must all go; the one
    // named after outra.bqvt belongs to another target and must stay.
    const QStringList sobras{QStringLiteral(".copia.bqvt.backup-a1B2c3.tmp"), QStringLiteral(".copia.bqvt.banco-Z9y8X7.tmp"),
                             QStringLiteral(".backup-q1w2e3.tmp")};
    const QString deOutro = QStringLiteral(".outra.bqvt.backup-a1B2c3.tmp");
    for (const QString &nome : sobras + QStringList{deOutro})
        WriteFileBytes(instalacao.Arquivos + QLatin1Char('/') + nome, QByteArray(1000, 's'));

    {
        // Another backup writing into the same file.
        QLockFile outro(instalacao.Arquivos + QStringLiteral("/.copia.bqvt.lock"));
        // tryLock(0) takes the lock file at once or fails. Held until the block ends, it stands
        // for another backup writing into the same file.
        ASSERT_TRUE(outro.tryLock(0));
        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(arquivo);
        TProcessoBackup backup(formulario, instalacao.Base);
        backup.Executar();
        EXPECT_EQ(backup.GetResultado(), TResultadoProcesso::rpFalhou);
        EXPECT_EQ(backup.GetMensagemErro(), QStringLiteral("Outra cópia de segurança já está sendo gravada no arquivo [%1].").arg(arquivo));
        EXPECT_FALSE(QFileInfo::exists(arquivo));
        // While that backup runs, its leftovers stay where they are.
        for (const QString &nome : sobras)
            EXPECT_TRUE(QFileInfo::exists(instalacao.Arquivos + QLatin1Char('/') + nome)) << "not ours to remove while it runs";
    }

    FazerBackup(instalacao, arquivo);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    // QDir::Hidden is needed because every leftover name begins with a dot.
    EXPECT_EQ(QDir(instalacao.Arquivos).entryList(QDir::Files | QDir::Hidden), (QStringList{deOutro, QStringLiteral("copia.bqvt")}));
}

TEST(BackupSeguro, ADamagedDatabaseFailsTheBackupWithTheCheckMessage)
{
    TScriptedMessagePresenter &presenter = InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    FreeDAOFacade();
    QByteArray banco = ReadFileBytes(instalacao.Banco);
    // The same overwrite as in the restore case above: bytes 3 × 4096 + 8 up to 6 × 4096 set to p
    // × 7 cut to a byte.
    for (qsizetype p = 3 * 4096 + 8; p < 6 * 4096; ++p)
        banco[p] = static_cast<char>(p * 7);
    WriteFileBytes(instalacao.Banco, banco);
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/copia.bqvt");

    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    TProcessoBackup backup(formulario, instalacao.Base);
    // Executar may throw EDBError after the backup has already failed, so the result and the
    // message are checked either way.
    try {
        backup.Executar();
    } catch (const EDBError &) {
        // The reopening after the backup refuses the damaged database too.
    }
    EXPECT_EQ(backup.GetResultado(), TResultadoProcesso::rpFalhou);
    ASSERT_FALSE(presenter.Mensagens().empty());
    // The first message shown must be the backup failure naming the damaged copy.
    EXPECT_TRUE(presenter.Mensagens().front().Texto.startsWith(
        QStringLiteral("Falha ao realizar a cópia de segurança! O banco de dados copiado para o backup está danificado: ")))
        << presenter.Mensagens().front().Texto.toStdString();
    // A failed backup leaves no archive at the chosen path.
    EXPECT_FALSE(QFileInfo::exists(arquivo));
}
