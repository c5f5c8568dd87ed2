/*
 * Tests TDAOQuery over a bare TDAOConnection. SQL is set as text or as lines, named :parameters
 * are found in it and bound by name, values are stored in the program's file form (Y/N booleans,
 * date text to the second), and fields are read back with conversions. The fixture connects
 * straight to q.dat, with no facade and so no schema steps, and creates table T with one column
 * per kind of value. A query is prepared once and can run again with new values, and the results
 * are checked through TRawDb.
 */
#include "PersistenceTestSupport.h"

#include "persistence/DAOConnection.h"
#include "persistence/DAOQuery.h"
#include "persistence/DBError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DAOQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPath = FDir.filePath(QStringLiteral("q.dat"));
        FConn.SetDatabase(FPath);
        // Connecting a bare connection creates q.dat. No schema steps run, so T is the only table.
        FConn.Connect();
        FConn.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, I INTEGER, R FLOAT, S TEXT, B CHAR(1), D DATETIME);"),
                      QStringLiteral("x"));
    }

    QTemporaryDir FDir;
    QString FPath;
    // Declared after FDir, so it is destroyed first and the file is closed before the directory is
    // removed.
    TDAOConnection FConn;
};

TEST_F(DAOQueryTest, ParamsAreStoredInTheFileFormat)
{
    TDAOQuery q(FConn);
    q.SetSQL(QStringList{QStringLiteral("INSERT INTO T (ID, I, R, S, B, D)"),
                         QStringLiteral("VALUES (:ID, :I, :R, :S, :B, :D)")});
    // The lines are joined with "\n".
    EXPECT_EQ(q.GetSQL(), QStringLiteral("INSERT INTO T (ID, I, R, S, B, D)\nVALUES (:ID, :I, :R, :S, :B, :D)"));
    EXPECT_EQ(q.ParamNames(), (QStringList{"ID", "I", "R", "S", "B", "D"}));

    q.SetInteger(QStringLiteral("ID"), 1);
    q.SetInteger(QStringLiteral("I"), -7);
    q.SetDouble(QStringLiteral("R"), 2.5);
    q.SetString(QStringLiteral("S"), QStringLiteral("São Paulo"));
    q.SetBoolean(QStringLiteral("B"), true);
    // The 750 milliseconds are dropped when stored, as checked below.
    q.SetDateTime(QStringLiteral("D"), QDateTime(QDate(1985, 12, 22), QTime(8, 28, 29, 750)));
    EXPECT_EQ(q.ExecSQL(), 1);

    // Same statement again with new values; empty text stays text, NULL is NULL.
    q.SetInteger(QStringLiteral("ID"), 2);
    q.SetNull(QStringLiteral("I"));
    // Null text is stored as empty text, not as NULL: typeof(S) is text below.
    q.SetString(QStringLiteral("S"), QString());
    q.SetBoolean(QStringLiteral("B"), false);
    // An invalid QDateTime is stored as NULL.
    q.SetDateTime(QStringLiteral("D"), QDateTime());
    q.SetNull(QStringLiteral("R"));
    EXPECT_EQ(q.ExecSQL(), 1);

    TRawDb raw(FPath);
    const auto rows = raw.Rows(QStringLiteral("SELECT I, typeof(I), R, S, B, D, typeof(D), typeof(S) FROM T ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toInt(), -7);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("integer"));
    EXPECT_EQ(rows[0][2].toDouble(), 2.5);
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("São Paulo"));
    // true is stored as Y and false as N.
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("Y"));
    // Milliseconds are not part of the stored form.
    EXPECT_EQ(rows[0][5].toString(), QStringLiteral("1985-12-22 08:28:29"));
    EXPECT_EQ(rows[0][6].toString(), QStringLiteral("text"));
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("null"));
    EXPECT_EQ(rows[1][4].toString(), QStringLiteral("N"));
    EXPECT_EQ(rows[1][6].toString(), QStringLiteral("null"));
    EXPECT_EQ(rows[1][7].toString(), QStringLiteral("text"));
    EXPECT_EQ(rows[1][3].toString(), QString());
}

TEST_F(DAOQueryTest, UserTextIsNeverPartOfTheStatement)
{
    // Holds a quote, a semicolon, a comment marker and a :ID. Bound as a value, none of it acts as
    // SQL or as a parameter.
    const QString hostil = QStringLiteral("Robert'); DROP TABLE T;-- :ID \"x\"");
    TDAOQuery q(FConn);
    q.SetSQL(QStringLiteral("INSERT INTO T (ID, S) VALUES (:ID, :S)"));
    q.SetInteger(QStringLiteral("ID"), 1);
    q.SetString(QStringLiteral("S"), hostil);
    q.ExecSQL();

    TDAOQuery s(FConn);
    s.SetSQL(QStringLiteral("SELECT S FROM T WHERE S = :S"));
    s.SetString(QStringLiteral("S"), hostil);
    s.Open();
    ASSERT_FALSE(s.Eof());
    EXPECT_EQ(s.FieldAsString(QStringLiteral("S")), hostil);
    s.Close();
    // The table still exists, and the value came back unchanged.
    EXPECT_TRUE(TRawDb(FPath).HasTable(QStringLiteral("T")));
}

TEST_F(DAOQueryTest, ParamNamesIgnoreCaseRepeatAndSkipLiterals)
{
    TRawDb(FPath).Exec(QStringLiteral("INSERT INTO T (ID, I, S) VALUES (1, 5, '10:40'); INSERT INTO T (ID, I, S) VALUES (2, 5, 'x')"));
    TDAOQuery q(FConn);
    // ':40' inside the literal and '::' are no parameters; :v appears twice.
    q.SetSQL(QStringLiteral("SELECT ID FROM T WHERE I = :v AND ID <> :V - 5 AND S = '10:40' AND :Nada IS NULL"));
    EXPECT_EQ(q.ParamNames(), (QStringList{"v", "V", "Nada"}));
    q.SetInteger(QStringLiteral("V"), 5); // never-set :Nada is bound as NULL
    // With V = 5, ":V - 5" is 0, so the ID check holds for both rows. S = '10:40' keeps row 1
    // only, and the NULL :Nada passes IS NULL.
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldAsInteger(QStringLiteral("id")), 1);
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Close();
}

TEST_F(DAOQueryTest, FieldReading)
{
    // The rows cover NULLs, ordinary values, empty text, a date without a time, an unparsable
    // date, and booleans in several spellings.
    TRawDb(FPath).Exec(QStringLiteral(
        "INSERT INTO T (ID, I, R, S, B, D) VALUES (1, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO T (ID, I, R, S, B, D) VALUES (2, 42, 1.25, 'abc', 'y', '2016-02-25 08:28:29');"
        "INSERT INTO T (ID, I, R, S, B, D) VALUES (3, 0, 0, '', 'T', '1983-06-08');"
        "INSERT INTO T (ID, I, R, S, B, D) VALUES (4, 0, 0, '', 't', 'lixo');"
        "INSERT INTO T (ID, I, R, S, B, D) VALUES (5, 0, 0, '', 'N', NULL);"
        "INSERT INTO T (ID, I, R, S, B, D) VALUES (6, 0, 0, '', 'xY', NULL);"
        "INSERT INTO T (ID, I, R, S, B, D) VALUES (7, 0, 0, '', 'Y', NULL)"));
    struct Caso
    {
        int id;
        bool nulo;
        int64_t i;
        double r;
        QString s;
        bool b;
        QDateTime d;
    };
    // Y, y, T and t read true, while N, xY and NULL read false. NULL numbers read 0, NULL or empty
    // text reads empty, a date alone reads as midnight, and 'lixo' reads as an invalid date.
    const Caso casos[] = {
        {1, true, 0, 0.0, QString(), false, QDateTime()},
        {2, false, 42, 1.25, QStringLiteral("abc"), true, QDateTime(QDate(2016, 2, 25), QTime(8, 28, 29))},
        {3, false, 0, 0.0, QString(), true, QDateTime(QDate(1983, 6, 8), QTime(0, 0))},
        {4, false, 0, 0.0, QString(), true, QDateTime()},
        {5, false, 0, 0.0, QString(), false, QDateTime()},
        {6, false, 0, 0.0, QString(), false, QDateTime()},
        {7, false, 0, 0.0, QString(), true, QDateTime()},
    };
    TDAOQuery q(FConn);
    q.SetSQL(QStringLiteral("SELECT ID, I, R, S, B, D FROM T ORDER BY ID"));
    q.Open();
    // Fields are named in lowercase, so lookup ignores case.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id);
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldAsInteger(QStringLiteral("ID")), c.id);
        EXPECT_EQ(q.FieldIsNull(QStringLiteral("i")), c.nulo);
        EXPECT_EQ(q.FieldAsInteger(QStringLiteral("i")), c.i);
        EXPECT_EQ(q.FieldAsDouble(QStringLiteral("r")), c.r);
        EXPECT_EQ(q.FieldAsString(QStringLiteral("s")), c.s);
        EXPECT_EQ(q.FieldAsBoolean(QStringLiteral("b")), c.b);
        EXPECT_EQ(q.FieldAsDateTime(QStringLiteral("d")), c.d);
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    q.Close();
}

TEST_F(DAOQueryTest, RowsAffectedAndEngineErrors)
{
    TRawDb(FPath).Exec(QStringLiteral("INSERT INTO T (ID, I) VALUES (1, 1); INSERT INTO T (ID, I) VALUES (2, 1)"));
    TDAOQuery u(FConn);
    u.SetSQL(QStringLiteral("UPDATE T SET S = 'x' WHERE I = :I"));
    u.SetInteger(QStringLiteral("I"), 1);
    // Both rows have I = 1.
    EXPECT_EQ(u.ExecSQL(), 2);
    u.SetInteger(QStringLiteral("I"), 9);
    EXPECT_EQ(u.ExecSQL(), 0);
    // RowsAffected repeats the count of the last ExecSQL.
    EXPECT_EQ(u.RowsAffected(), 0);

    // The engine's own text comes through for mappers to put in their messages.
    TDAOQuery dup(FConn);
    dup.SetSQL(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
    dup.SetInteger(QStringLiteral("ID"), 1);
    EXPECT_TRUE(MensagemDe<EDBError>([&] { dup.ExecSQL(); }).contains(QStringLiteral("UNIQUE constraint failed")));

    TDAOQuery semTabela(FConn);
    semTabela.SetSQL(QStringLiteral("SELECT Tetron FROM Tetrons WHERE Tabela = :T"));
    // The message is exactly the engine's text, with no context added.
    EXPECT_EQ(MensagemDe<EDBError>([&] { semTabela.Open(); }), QStringLiteral("no such table: Tetrons"));

    TDAOQuery s(FConn);
    s.SetSQL(QStringLiteral("SELECT ID FROM T"));
    s.Open();
    // An unknown field name raises EDBError, and the message names the field.
    EXPECT_TRUE(MensagemDe<EDBError>([&] { s.FieldAsInteger(QStringLiteral("NaoExiste")); }).contains(QStringLiteral("NaoExiste")));
    s.Close();
}

TEST_F(DAOQueryTest, PreparedStatementSurvivesAReconnect)
{
    TDAOQuery q(FConn);
    q.SetSQL(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
    q.SetInteger(QStringLiteral("ID"), 1);
    q.ExecSQL();
    // q keeps its SQL and parameters while the connection is down.
    FConn.Disconnect();
    q.SetInteger(QStringLiteral("ID"), 2);
    // Row 2 is never written.
    EXPECT_THROW(q.ExecSQL(), EDBError);
    FConn.Connect();
    q.SetInteger(QStringLiteral("ID"), 3);
    // After the reconnect the same query runs without another SetSQL.
    EXPECT_EQ(q.ExecSQL(), 1);
    EXPECT_EQ(TRawDb(FPath).Rows(QStringLiteral("SELECT ID FROM T ORDER BY ID")), (QList<QVariantList>{{1}, {3}}));
}

} // namespace
