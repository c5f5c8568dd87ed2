/*
 * Exercises TDAOConnection on SQLite files in a temporary directory that each test gets anew:
 * defaults, connecting and the after-connect hook, wrapping of open and hook failures, statement
 * error messages, transactions, rollback after a failure, read-only mode and two independent
 * connections. Statement errors are checked as "<given message>. [<engine text>]" and connect
 * errors as "Erro ao conectar no banco de dados. Mensagem [<cause>].", each read through
 * MensagemDe. Results are checked through separate TRawDb handles or the file bytes, not through
 * the connection under test.
 */
#include "PersistenceTestSupport.h"

#include "persistence/DAOConnection.h"
#include "persistence/DBError.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DAOConnectionTest : public ::testing::Test
{
protected:
    // Every path lives inside FDir, which is deleted with the fixture, so tests never share files.
    QString Path(const QString &name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
};

TEST_F(DAOConnectionTest, NewConnectionIsSqliteOnDorvDatAndClosed)
{
    TDAOConnection c;
    EXPECT_EQ(c.GetProtocol(), QStringLiteral("sqlite-3"));
    EXPECT_EQ(c.GetDatabase(), QStringLiteral("Dorv.dat"));
    EXPECT_FALSE(c.IsConnected());
}

TEST_F(DAOConnectionTest, ConnectCreatesMissingFileAndRunsAfterConnectEveryTime)
{
    TDAOConnection c;
    c.SetDatabase(Path(QStringLiteral("novo.dat")));
    int chamadas = 0;
    TDAOConnection *recebida = nullptr;
    // The hook receives the connection itself, checked by comparing addresses; it runs on each
    // Connect call, so two calls give 2.
    c.OnAfterConnect = [&](TDAOConnection &conn) {
        ++chamadas;
        recebida = &conn;
    };
    c.Connect();
    c.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER);"), QStringLiteral("x"));
    EXPECT_TRUE(c.IsConnected());
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("novo.dat"))));
    EXPECT_EQ(recebida, &c);
    c.Connect(); // already open: only the after-connect work runs again
    EXPECT_EQ(chamadas, 2);
    c.Disconnect();
    EXPECT_FALSE(c.IsConnected());
}

TEST_F(DAOConnectionTest, PathWithQuotesSemicolonsAndAccentsWorks)
{
    // The name holds quotes, semicolons, accents and a DROP statement, so any treatment of the
    // path as SQL text would show as a missing file or missing table T.
    const QString nome = QStringLiteral("pasta 'ção\"; DROP TABLE T;--/Avaliações; d'Ávila \"x\".dat");
    // The parent folder is made first; the open-failure test shows Connect does not create missing
    // folders.
    ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("pasta 'ção\"; DROP TABLE T;--")));
    TDAOConnection c;
    c.SetDatabase(Path(nome));
    c.Connect();
    c.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER);"), QStringLiteral("x"));
    c.Disconnect();
    EXPECT_TRUE(QFile::exists(Path(nome)));
    EXPECT_TRUE(TRawDb(Path(nome)).HasTable(QStringLiteral("T")));
}

TEST_F(DAOConnectionTest, OpenFailureIsWrappedInTheConnectMessage)
{
    TDAOConnection c;
    // Only the prefix and suffix are checked because the engine's wording for the open failure
    // varies.
    c.SetDatabase(Path(QStringLiteral("nao/existe/Dorv.dat")));
    const QString msg = MensagemDe<EDBError>([&] { c.Connect(); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro ao conectar no banco de dados. Mensagem ["))) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(QStringLiteral("]."))) << msg.toStdString();
    EXPECT_FALSE(c.IsConnected());
}

TEST_F(DAOConnectionTest, EmptyPathIsRefusedRatherThanOpeningATemporaryDatabase)
{
    TDAOConnection c;
    bool depois = false;
    c.OnAfterConnect = [&](TDAOConnection &) { depois = true; };
    // Both a null path and a blank one are refused with the same message, and the hook never runs.
    for (const QString &vazio : {QString(), QStringLiteral("   ")}) {
        c.SetDatabase(vazio);
        EXPECT_EQ(MensagemDe<EDBError>([&] { c.Connect(); }),
                  QStringLiteral("Erro ao conectar no banco de dados. Mensagem [Caminho do banco de dados não informado.]."));
        EXPECT_FALSE(c.IsConnected());
    }
    EXPECT_FALSE(depois);
}

TEST_F(DAOConnectionTest, AfterConnectFailureIsWrappedAndLeavesTheDatabaseClosed)
{
    TDAOConnection c;
    c.SetDatabase(Path(QStringLiteral("a.dat")));
    c.OnAfterConnect = [](TDAOConnection &) { throw EDBError(QStringLiteral("Erro ao criar a tabela Versao")); };
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.Connect(); }),
              QStringLiteral("Erro ao conectar no banco de dados. Mensagem [Erro ao criar a tabela Versao]."));
    EXPECT_FALSE(c.IsConnected());

    // Any exception, not only ours, is replaced.
    c.OnAfterConnect = [](TDAOConnection &) { throw std::runtime_error("falhou"); };
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.Connect(); }),
              QStringLiteral("Erro ao conectar no banco de dados. Mensagem [falhou]."));
}

TEST_F(DAOConnectionTest, ExecSQLRaisesTheGivenMessageWithTheEngines)
{
    TDAOConnection c;
    c.SetDatabase(Path(QStringLiteral("a.dat")));
    c.Connect();
    // ExecSQL returns true on success and throws on failure, so it is never seen returning false
    // here.
    EXPECT_TRUE(c.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL);"), QStringLiteral("x")));
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.ExecSQL(QStringLiteral("INSERT INTO T (A) VALUES (NULL);"), QStringLiteral("Erro ao inserir")); }),
              QStringLiteral("Erro ao inserir. [NOT NULL constraint failed: T.A]"));
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.ExecSQL(QStringLiteral("SELEKT 1;"), QStringLiteral("Outra mensagem")); }),
              QStringLiteral("Outra mensagem. [near \"SELEKT\": syntax error]"));
    c.Disconnect();
    // A closed connection refuses statements the same way.
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.ExecSQL(QStringLiteral("SELECT 1;"), QStringLiteral("Fechado")); }),
              QStringLiteral("Fechado. [Banco de dados não conectado.]"));
}

TEST_F(DAOConnectionTest, TransactionsCommitRollbackAndTheirMessages)
{
    TDAOConnection c;
    c.SetDatabase(Path(QStringLiteral("a.dat")));
    c.Connect();
    c.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER);"), QStringLiteral("x"));

    c.StartTransaction();
    c.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1);"), QStringLiteral("x"));
    // Transactions are never nested.
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.StartTransaction(); }),
              QStringLiteral("Falha ao abrir uma transação. [cannot start a transaction within a transaction]"));
    c.RollbackTransaction();

    c.StartTransaction();
    c.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2);"), QStringLiteral("x"));
    c.CommitTransaction();

    // With no open transaction, commit and rollback each fail with their own prefix.
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.CommitTransaction(); }),
              QStringLiteral("Falha ao fechar uma transação. [cannot commit - no transaction is active]"));
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.RollbackTransaction(); }),
              QStringLiteral("Falha ao desfazer uma transação. [cannot rollback - no transaction is active]"));
    c.Disconnect();

    TRawDb raw(Path(QStringLiteral("a.dat")));
    // Only row 2, inserted inside the committed transaction, remains.
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT A FROM T")), (QList<QVariantList>{{2}}));
}

TEST_F(DAOConnectionTest, RollbackAfterAFailureNeverHidesTheFailure)
{
    TDAOConnection c;
    c.SetDatabase(Path(QStringLiteral("a.dat")));
    c.Connect();
    c.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER);"), QStringLiteral("x"));
    // The trigger is added through a separate raw handle; RAISE(ROLLBACK) makes the engine end the
    // open transaction itself when a negative value is inserted.
    TRawDb(Path(QStringLiteral("a.dat")))
        .ExecStatement(QStringLiteral("CREATE TRIGGER Recusa BEFORE INSERT ON T WHEN NEW.A < 0 BEGIN SELECT RAISE(ROLLBACK, 'causa real'); END"));

    // The engine has ended the transaction itself: the refused rollback is
    // logged and nothing is raised, so the caller's error stands.
    TCapturaDeLog log;
    c.StartTransaction();
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.ExecSQL(QStringLiteral("INSERT INTO T VALUES (-1);"), QStringLiteral("Erro ao inserir")); }),
              QStringLiteral("Erro ao inserir. [causa real]"));
    EXPECT_NO_THROW(c.DesfazerTransacaoAposFalha());
    EXPECT_EQ(log.Texto(), QStringLiteral("ERROR - Falha ao desfazer uma transação. [cannot rollback - no transaction is active]\n"));

    // An open transaction is rolled back without a word.
    TCapturaDeLog silencio;
    c.StartTransaction();
    c.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1);"), QStringLiteral("x"));
    // A transaction is still open here, so it is rolled back; the Start and Commit that follow
    // would fail as nested if it had not been, and the final count of 0 shows that neither -1 nor
    // 1 was kept.
    c.DesfazerTransacaoAposFalha();
    EXPECT_TRUE(silencio.Texto().isEmpty());
    c.StartTransaction();
    c.CommitTransaction();
    c.Disconnect();
    EXPECT_EQ(TRawDb(Path(QStringLiteral("a.dat"))).Scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
}

TEST_F(DAOConnectionTest, ReadOnlyConnectionRefusesWritesAndNeverCreatesAFile)
{
    const QString path = Path(QStringLiteral("tetrons.dat"));
    TRawDb(path).Exec(QStringLiteral("CREATE TABLE TabTetrons (Tabela TEXT, Descricao TEXT); INSERT INTO TabTetrons VALUES ('DEM', 'x')"));
    // Byte snapshot taken before the read-only connection opens, compared after it closes to show
    // it changed nothing.
    const QByteArray antes = ReadFileBytes(path);

    TDAOConnection c;
    c.SetReadOnly(true);
    c.SetDatabase(path);
    c.Connect();
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.ExecSQL(QStringLiteral("INSERT INTO TabTetrons VALUES ('XYZ', 'y');"), QStringLiteral("escrita")); }),
              QStringLiteral("escrita. [attempt to write a readonly database]"));
    EXPECT_EQ(MensagemDe<EDBError>([&] { c.ExecSQL(QStringLiteral("CREATE TABLE Outra (A INTEGER);"), QStringLiteral("criar")); }),
              QStringLiteral("criar. [attempt to write a readonly database]"));
    c.Disconnect();
    EXPECT_EQ(ReadFileBytes(path), antes);

    TDAOConnection ausente;
    ausente.SetReadOnly(true);
    ausente.SetDatabase(Path(QStringLiteral("ausente.dat")));
    // A read-only connection to a missing file fails to open and leaves no file behind.
    EXPECT_TRUE(MensagemDe<EDBError>([&] { ausente.Connect(); }).startsWith(QStringLiteral("Erro ao conectar no banco de dados. Mensagem [")));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("ausente.dat"))));
}

TEST_F(DAOConnectionTest, TwoConnectionsWorkOnTheirOwnFiles)
{
    TDAOConnection a;
    TDAOConnection b;
    a.SetDatabase(Path(QStringLiteral("a.dat")));
    b.SetDatabase(Path(QStringLiteral("b.dat")));
    a.Connect();
    b.Connect();
    // Each table is created through its own connection; the raw checks show it landed only in that
    // connection's file.
    a.ExecSQL(QStringLiteral("CREATE TABLE SoEmA (X INTEGER);"), QStringLiteral("x"));
    b.ExecSQL(QStringLiteral("CREATE TABLE SoEmB (X INTEGER);"), QStringLiteral("x"));
    a.Disconnect();
    b.Disconnect();
    TRawDb ra(Path(QStringLiteral("a.dat")));
    TRawDb rb(Path(QStringLiteral("b.dat")));
    EXPECT_TRUE(ra.HasTable(QStringLiteral("SoEmA")));
    EXPECT_FALSE(ra.HasTable(QStringLiteral("SoEmB")));
    EXPECT_TRUE(rb.HasTable(QStringLiteral("SoEmB")));
}

} // namespace
