/*
 * Tests the process-wide DAOFacade accessor. The first call builds a facade from the paths in an
 * ini file and connects both the main database and the tetron database, which is opened read-only.
 * FreeDAOFacade drops the facade, so a later call starts over. Each test gets a temporary
 * directory with an image folder, a tetron database holding one TabTetrons row, and a Dorv.ini
 * naming them. SetUp frees any earlier facade and configuration so the accessor reads this ini,
 * and TearDown frees both and clears the ini name so nothing carries into the next test.
 */
#include "PersistenceTestSupport.h"

#include "persistence/DAOFacade.h"
#include "persistence/DAOQuery.h"
#include "persistence/DBError.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// DAOFacade reads its two paths from a Dorv.ini written for each test.
class DAOFacadeAccessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops any facade left by a previous test, so the DAOFacade() calls below build a new one
        // from this test's ini.
        FreeDAOFacade();
        // The accented folder name goes through the UTF-8 ini as well, and mkpath must succeed
        // before the ini refers to the folder.
        FImagens = FDir.filePath(QStringLiteral("Avaliações"));
        ASSERT_TRUE(QDir().mkpath(FImagens));
        // Quotes, a semicolon and accents in the path of the main database.
        FBanco = FDir.filePath(QStringLiteral("Banco d'Ávila; \"1\".dat"));
        FTetrons = FDir.filePath(QStringLiteral("Tetrons.dat"));
        // Only the tetron database exists beforehand. The main database at FBanco does not exist
        // yet, so the first connect has to create it.
        TRawDb(FTetrons).Exec(QStringLiteral(
            "CREATE TABLE TabTetrons (Tabela VARCHAR(3), Descricao VARCHAR(100));"
            "INSERT INTO TabTetrons VALUES ('DEM', 'Demonstração')"));
        // Written last, once all three paths are known.
        EscreverIni(FBanco);
    }

    void TearDown() override
    {
        // Frees the facade and configuration and clears the ini name, so later tests never see
        // this temporary directory's settings.
        FreeDAOFacade();
        FreeConfiguracao();
        SetIniFileName(QString());
    }

    void EscreverIni(const QString &banco)
    {
        const QString ini = FDir.filePath(QStringLiteral("Dorv.ini"));
        // The multi-argument arg fills %1, %2 and %3 in one pass, so the quotes and semicolon in
        // FBanco go into the file as they are and are never substituted again.
        WriteFileBytes(ini, QStringLiteral("[Geral]\r\nDirAvaliacao=%1\r\nDATFile=%2\r\nDATTetronFile=%3\r\n")
                                .arg(FImagens, banco, FTetrons)
                                .toUtf8());
        SetIniFileName(ini);
        // Drops the configuration already loaded, so the next use reads it from this ini.
        FreeConfiguracao();
    }

    // QTemporaryDir removes the directory and every database in it when the fixture is destroyed.
    QTemporaryDir FDir;
    QString FImagens;
    QString FBanco;
    QString FTetrons;
};

TEST_F(DAOFacadeAccessorTest, FirstCallConnectsBothDatabasesAndLaterCallsReuseTheFacade)
{
    EXPECT_FALSE(DAOFacadeCriado());
    TDAOFacade &facade = DAOFacade();
    EXPECT_TRUE(DAOFacadeCriado());
    // The same address shows that the second call returns the existing facade instead of building
    // another.
    EXPECT_EQ(&DAOFacade(), &facade);
    EXPECT_TRUE(facade.GetConnection().IsConnected());
    EXPECT_TRUE(facade.GetTetronConnection().IsConnected());
    EXPECT_EQ(facade.GetConnection().GetDatabase(), FBanco);
    EXPECT_EQ(facade.GetTetronConnection().GetDatabase(), FTetrons);
    // A newly created main database is brought to model version 3 on connect.
    EXPECT_EQ(facade.GetDababaseModelVersion(), 3);

    TDAOQuery tabelas(facade.GetTetronConnection());
    tabelas.SetSQL(QStringLiteral("SELECT Tabela, Descricao FROM TabTetrons ORDER BY Tabela COLLATE NOCASE"));
    tabelas.Open();
    ASSERT_FALSE(tabelas.Eof());
    // The column is named in lowercase here, so field lookup ignores case.
    EXPECT_EQ(tabelas.FieldAsString(QStringLiteral("descricao")), QStringLiteral("Demonstração"));
    tabelas.Close();

    FreeDAOFacade();
    EXPECT_FALSE(DAOFacadeCriado());
    // Freeing the facade leaves the main database file that the first call created on disk.
    EXPECT_TRUE(QFile::exists(FBanco));
}

TEST_F(DAOFacadeAccessorTest, TetronDatabaseIsReadOnly)
{
    // Byte snapshot taken before any connection, so any write at all would show at the end.
    const QByteArray antes = ReadFileBytes(FTetrons);
    TDAOConnection &tetrons = DAOFacade().GetTetronConnection();
    // The message is the caller's context "m" followed by the engine's text in brackets.
    EXPECT_EQ(MensagemDe<EDBError>([&] { tetrons.ExecSQL(QStringLiteral("INSERT INTO TabTetrons VALUES ('XYZ', 'x');"), QStringLiteral("m")); }),
              QStringLiteral("m. [attempt to write a readonly database]"));

    TDAOQuery apagar(tetrons);
    apagar.SetSQL(QStringLiteral("DELETE FROM TabTetrons WHERE Tabela = :T"));
    apagar.SetString(QStringLiteral("T"), QStringLiteral("DEM"));
    EXPECT_TRUE(MensagemDe<EDBError>([&] { apagar.ExecSQL(); }).contains(QStringLiteral("readonly")));
    // Nothing of the schema steps touched it either.
    EXPECT_FALSE(TRawDb(FTetrons).HasTable(QStringLiteral("Versao")));
    // The facade is freed before the bytes are read, so the file is compared with its connection
    // closed.
    FreeDAOFacade();
    EXPECT_EQ(ReadFileBytes(FTetrons), antes);
}

TEST_F(DAOFacadeAccessorTest, FailedConnectKeepsNoFacadeSoTheNextCallStartsOver)
{
    // A main database of a later version.
    {
        // The block destroys this facade, closing the file, so TRawDb can add a row below. Its
        // connect creates the main database at the current version.
        TDAOFacade f;
        f.GetConnection().SetDatabase(FBanco);
        f.GetConnection().Connect();
    }
    // Row 4 makes the file claim a newer model version than the program's 3.
    TRawDb(FBanco).Exec(QStringLiteral("INSERT INTO Versao (NumVersao) VALUES (4)"));
    EXPECT_EQ(MensagemDe<EDBError>([] { DAOFacade(); }),
              QStringLiteral("Erro ao conectar no banco de dados. Mensagem [Versão [4] incompatível com a versão necessária para esta versão [3].]."));
    // The failed call leaves no facade behind, so the next call builds a new one.
    EXPECT_FALSE(DAOFacadeCriado());

    // With row 4 gone, the file is current again and the accessor connects on this later call.
    TRawDb(FBanco).Exec(QStringLiteral("DELETE FROM Versao WHERE NumVersao = 4"));
    EXPECT_EQ(DAOFacade().GetDababaseModelVersion(), 3);
}

TEST_F(DAOFacadeAccessorTest, MissingTetronDatabaseIsRefusedBeforeAnyConnection)
{
    ASSERT_TRUE(QFile::remove(FTetrons));
    EXPECT_THROW(DAOFacade(), EConfiguracaoException);
    EXPECT_FALSE(DAOFacadeCriado());
    // The main database was never created, so the tetron file is checked before the main
    // connection is made.
    EXPECT_FALSE(QFile::exists(FBanco));
}

TEST_F(DAOFacadeAccessorTest, CloseAndOpenAroundARestore)
{
    TDAOFacade &facade = DAOFacade();
    // Only the main connection is closed.
    facade.CloseDatabase();
    EXPECT_FALSE(facade.GetConnection().IsConnected());
    // The tetron database stays open.
    EXPECT_TRUE(facade.GetTetronConnection().IsConnected());
    // Removing the file stands in for a restore. OpenDatabase then creates a new main database
    // with its 14 demonstration sheets.
    ASSERT_TRUE(QFile::remove(FBanco));
    facade.OpenDatabase();
    EXPECT_EQ(TRawDb(FBanco).Scalar(QStringLiteral("SELECT count(*) FROM FolhaDeTeste")).toInt(), 14);
}

} // namespace
