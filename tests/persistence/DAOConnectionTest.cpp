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
    const QString nome = QStringLiteral("pasta 'ção\"; DROP TABLE T;--/Avaliações; d'Ávila \"x\".dat");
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
    c.SetDatabase(Path(QStringLiteral("nao/existe/Dorv.dat")));
    const QString msg = DBErrorMessage([&] { c.Connect(); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro ao conectar no banco de dados. Mensagem ["))) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(QStringLiteral("]."))) << msg.toStdString();
    EXPECT_FALSE(c.IsConnected());
}

TEST_F(DAOConnectionTest, EmptyPathIsRefusedRatherThanOpeningATemporaryDatabase)
{
    TDAOConnection c;
    bool depois = false;
    c.OnAfterConnect = [&](TDAOConnection &) { depois = true; };
    for (const QString &vazio : {QString(), QStringLiteral("   ")}) {
        c.SetDatabase(vazio);
        EXPECT_EQ(DBErrorMessage([&] { c.Connect(); }),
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
    EXPECT_EQ(DBErrorMessage([&] { c.Connect(); }),
              QStringLiteral("Erro ao conectar no banco de dados. Mensagem [Erro ao criar a tabela Versao]."));
    EXPECT_FALSE(c.IsConnected());

    // Any exception, not only ours, is replaced.
    c.OnAfterConnect = [](TDAOConnection &) { throw std::runtime_error("falhou"); };
    EXPECT_EQ(DBErrorMessage([&] { c.Connect(); }),
              QStringLiteral("Erro ao conectar no banco de dados. Mensagem [falhou]."));
}

TEST_F(DAOConnectionTest, ExecSQLRaisesTheGivenMessageNotTheEngines)
{
    TDAOConnection c;
    c.SetDatabase(Path(QStringLiteral("a.dat")));
    c.Connect();
    EXPECT_TRUE(c.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL);"), QStringLiteral("x")));
    EXPECT_EQ(DBErrorMessage([&] { c.ExecSQL(QStringLiteral("INSERT INTO T (A) VALUES (NULL);"), QStringLiteral("Erro ao inserir")); }),
              QStringLiteral("Erro ao inserir"));
    EXPECT_EQ(DBErrorMessage([&] { c.ExecSQL(QStringLiteral("SELEKT 1;"), QStringLiteral("Outra mensagem")); }),
              QStringLiteral("Outra mensagem"));
    c.Disconnect();
    // A closed connection refuses statements the same way.
    EXPECT_EQ(DBErrorMessage([&] { c.ExecSQL(QStringLiteral("SELECT 1;"), QStringLiteral("Fechado")); }), QStringLiteral("Fechado"));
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
    EXPECT_EQ(DBErrorMessage([&] { c.StartTransaction(); }), QStringLiteral("Falha ao abrir uma transação"));
    c.RollbackTransaction();

    c.StartTransaction();
    c.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2);"), QStringLiteral("x"));
    c.CommitTransaction();

    EXPECT_EQ(DBErrorMessage([&] { c.CommitTransaction(); }), QStringLiteral("Falha ao fechar uma transação"));
    EXPECT_EQ(DBErrorMessage([&] { c.RollbackTransaction(); }), QStringLiteral("Falha ao desfazer uma transação"));
    c.Disconnect();

    TRawDb raw(Path(QStringLiteral("a.dat")));
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT A FROM T")), (QList<QVariantList>{{2}}));
}

TEST_F(DAOConnectionTest, ReadOnlyConnectionRefusesWritesAndNeverCreatesAFile)
{
    const QString path = Path(QStringLiteral("tetrons.dat"));
    TRawDb(path).Exec(QStringLiteral("CREATE TABLE TabTetrons (Tabela TEXT, Descricao TEXT); INSERT INTO TabTetrons VALUES ('DEM', 'x')"));
    const QByteArray antes = ReadFileBytes(path);

    TDAOConnection c;
    c.SetReadOnly(true);
    c.SetDatabase(path);
    c.Connect();
    EXPECT_EQ(DBErrorMessage([&] { c.ExecSQL(QStringLiteral("INSERT INTO TabTetrons VALUES ('XYZ', 'y');"), QStringLiteral("escrita")); }),
              QStringLiteral("escrita"));
    EXPECT_EQ(DBErrorMessage([&] { c.ExecSQL(QStringLiteral("CREATE TABLE Outra (A INTEGER);"), QStringLiteral("criar")); }),
              QStringLiteral("criar"));
    c.Disconnect();
    EXPECT_EQ(ReadFileBytes(path), antes);

    TDAOConnection ausente;
    ausente.SetReadOnly(true);
    ausente.SetDatabase(Path(QStringLiteral("ausente.dat")));
    EXPECT_TRUE(DBErrorMessage([&] { ausente.Connect(); }).startsWith(QStringLiteral("Erro ao conectar no banco de dados. Mensagem [")));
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
