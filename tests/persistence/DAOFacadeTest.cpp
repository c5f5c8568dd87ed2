/*
 * Tests the schema steps a TDAOFacade runs when its main connection connects: creating a new
 * database at version 3 with demonstration rows, upgrading files left at version 1 or 2, refusing
 * later versions and files that are not this program's, and undoing a failed step. The fixture
 * makes database files in a temporary directory by connecting a facade (Conectar, NovoBanco) and
 * then winding them back with raw SQL to how version 1 or 2 left them. Conteudo dumps schema and
 * rows so a file can be compared before and after. Byte comparisons with ReadFileBytes check that
 * nothing was written at all, and TRawDb opens files directly, outside the facade.
 */
#include "PersistenceTestSupport.h"

#include "persistence/DAOFacade.h"
#include "persistence/DAOQuery.h"
#include "persistence/DBError.h"

#include "core/Configuracao.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every connect failure in these tests wraps the step's message as %1.
const QString kConectar = QStringLiteral("Erro ao conectar no banco de dados. Mensagem [%1].");

class DAOFacadeTest : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return FDir.filePath(name); }

    // A facade with only the main database connected (runs the schema steps).
    std::unique_ptr<TDAOFacade> Conectar(const QString &path)
    {
        // Only the main connection is pointed at a file. The tetron connection is never set up
        // here.
        auto facade = std::make_unique<TDAOFacade>();
        facade->GetConnection().SetDatabase(path);
        facade->GetConnection().Connect();
        // A caller that drops the returned pointer destroys the facade at once, which closes the
        // file but leaves it on disk.
        return facade;
    }

    // A database at the current version, written by this program.
    QString NovoBanco(const QString &name)
    {
        const QString path = Path(name);
        // The returned facade is destroyed at the end of this statement, so the file is closed
        // before the caller opens it raw.
        Conectar(path);
        return path;
    }

    // A database as version 1 left it: the tables of version 1, the root group, no other rows.
    QString BancoVersao1(const QString &name)
    {
        const QString path = NovoBanco(name);
        // Drops the tables added later and the rows that step 2 inserts, and keeps only Versao row
        // 1, so the next connect runs steps 2 and 3 again. The root group row stays.
        TRawDb(path).Exec(QStringLiteral(
            "DROP TABLE PoliLinhaPonto; DROP TABLE ElementoGrafico; DROP TABLE Teste;"
            "DELETE FROM FolhaDeTeste; DELETE FROM Avaliacao; DELETE FROM Candidato;"
            "DELETE FROM Versao WHERE NumVersao > 1"));
        return path;
    }

    // A database as version 2 left it: sheet 13 still of type CA.
    QString BancoVersao2(const QString &name)
    {
        const QString path = NovoBanco(name);
        // Puts sheet 13 back to the CA type and file name it had before version 3, and removes
        // Versao row 3, so the next connect runs only step 3.
        TRawDb(path).Exec(QStringLiteral(
            "UPDATE FolhaDeTeste SET TipoFolha = 'CA', NomeArquivo = '2CA[167059].jpg' WHERE ID = 13;"
            "DELETE FROM Versao WHERE NumVersao = 3"));
        return path;
    }

    QTemporaryDir FDir;
};

QList<QVariantList> Versoes(TRawDb &raw)
{
    // Ordered, so list comparisons do not depend on the order in which rows were inserted.
    return raw.Rows(QStringLiteral("SELECT NumVersao FROM Versao ORDER BY NumVersao"));
}

// Every row of every table, for comparing a database before and after.
QString Conteudo(const QString &path)
{
    TRawDb raw(path);
    QString out;
    // sqlite_master lists tables and indexes. Ordering by name keeps the dump the same from run to
    // run.
    for (const QVariantList &t : raw.Rows(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"))) {
        out += t[0].toString() + QLatin1Char('|') + t[1].toString() + QLatin1Char('\n');
        // Only tables have rows. Other entries add just their name and SQL.
        if (t[1].toString().startsWith(QLatin1String("CREATE TABLE")))
            for (const QVariantList &row : raw.Rows(QStringLiteral("SELECT * FROM ") + t[0].toString())) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                out += QLatin1String("  ") + cells.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
    }
    return out;
}

TEST_F(DAOFacadeTest, NewDatabaseGetsTheThreeVersionsAndTheDemonstrationRows)
{
    // One second on each side allows for the seconds-only stored form. A connect at 10:00:00.900
    // stores 10:00:00, which is still after antes = 09:59:59.900.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    const QString path = NovoBanco(QStringLiteral("Dorv.dat"));
    const QDateTime depois = QDateTime::currentDateTime().addSecs(1);
    TRawDb raw(path);

    for (const char *tabela : {"Versao", "Grupo", "Candidato", "Avaliacao", "FolhaDeTeste", "Interpretacao", "Teste",
                               "ElementoGrafico", "PoliLinhaPonto"})
        EXPECT_TRUE(raw.HasTable(QString::fromLatin1(tabela))) << tabela;
    // The LIKE 'X%' filter leaves out indexes not named with X, such as those SQLite creates
    // itself for UNIQUE and primary key columns.
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'X%' ORDER BY name")),
              (QList<QVariantList>{{"XIF1Avaliacao"}, {"XIF1ElementoGrafico"}, {"XIF1FolhaDeTeste"}, {"XIF1Grupo"},
                                   {"XIF1Interpretacao"}, {"XIF1PoliLinhaPonto"}, {"XIF1Teste"}, {"XIF2FolhaDeTeste"},
                                   {"XIF3Avaliacao"}, {"XUK1Versao"}}));

    const auto versoes = raw.Rows(QStringLiteral("SELECT NumVersao, DataVersao FROM Versao ORDER BY ID"));
    ASSERT_EQ(versoes.size(), 3);
    // DataVersao must be text with whole seconds and no fraction or time zone.
    const QRegularExpression forma(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(versoes[i][0].toInt(), i + 1);
        const QString data = versoes[i][1].toString();
        EXPECT_TRUE(forma.match(data).hasMatch()) << data.toStdString();
        const QDateTime quando = QDateTime::fromString(data, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        EXPECT_TRUE(quando >= antes && quando <= depois) << data.toStdString();
    }

    // GrupoPai IS NULL yields 1, so the root group QVT has no parent.
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT ID, NomeGrupo, GrupoPai IS NULL FROM Grupo")), (QList<QVariantList>{{1, "QVT", 1}}));
    // Each QVariant() in the expected rows stands for a NULL column.
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT * FROM Candidato ORDER BY ID")),
              (QList<QVariantList>{
                  {1, "Exemplo 1", "RG", "123456789", "1985-12-22 00:00:00", "São Paulo", "F", "Solteiro (a)",
                   "Ensino Superior Completo", "Psicólogo", "D", "N", QVariant(), "N", QVariant()},
                  {2, "Exemplo 2", "RG", "987654321", "1983-06-08 00:00:00", "São Paulo", "M", "Casado (a)",
                   "Ensino Médio Completo", "Motorista", "E", "N", QVariant(), "N", QVariant()}}));
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT * FROM Avaliacao ORDER BY ID")),
              (QList<QVariantList>{
                  {1, 1, "I", "2016-02-25 00:00:00", "2016-02-25 08:28:29", "10:40", "00:40", "Psicólogo", "N", "N",
                   "Adequado", "Seleção", QVariant(), "Psicólogo", "100099", QVariant(), 1, "", 1, "C"},
                  {2, 2, "I", "2016-02-25 00:00:00", "2016-02-25 08:34:30", "09:50", "00:45", "Psicólogo", "N", "N",
                   "Adequado", "Seleção", QVariant(), "Psicólogo", "100099", QVariant(), 1, "", 1, "C"}}));
    // Sheet 13 is the one version 3 corrects from CA to UV.
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT * FROM FolhaDeTeste ORDER BY ID")),
              (QList<QVariantList>{{1, 1, "LG", "1LG[837509].jpg", 837509},
                                   {2, 1, "ZZ", "1ZZ[76635].jpg", 76635},
                                   {3, 1, "EC", "1EC[122864].jpg", 122864},
                                   {4, 1, "CA", "1CA[97742].jpg", 97742},
                                   {5, 1, "CA", "1CA[97421].jpg", 97421},
                                   {6, 1, "UV", "1UV[167063].jpg", 167063},
                                   {7, 1, "US", "1US[852965].jpg", 852965},
                                   {8, 2, "LG", "2LG[837505].jpg", 837505},
                                   {9, 2, "ZZ", "2ZZ[76355].jpg", 76355},
                                   {10, 2, "EC", "2EC[122866].jpg", 122866},
                                   {11, 2, "CA", "2CA[97413].jpg", 97413},
                                   {12, 2, "CA", "2CA[97419].jpg", 97419},
                                   {13, 2, "UV", "2UV[167059].jpg", 167059},
                                   {14, 2, "US", "2US[852959].jpg", 852959}}));
    // Step 2 creates these tables but fills none of them.
    for (const char *vazia : {"Interpretacao", "Teste", "ElementoGrafico", "PoliLinhaPonto"})
        EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(vazia)).toInt(), 0) << vazia;
}

TEST_F(DAOFacadeTest, ConnectingAgainToACurrentDatabaseChangesNothing)
{
    const QString path = NovoBanco(QStringLiteral("Dorv.dat"));
    // Both checks are kept: the bytes would catch even a write that left the same rows.
    const QString conteudo = Conteudo(path);
    const QByteArray bytes = ReadFileBytes(path);

    auto facade = Conectar(path);
    EXPECT_EQ(facade->GetDababaseModelVersion(), 3);
    facade->GetConnection().Connect(); // already open: the schema check runs again
    // Destroying the facade closes the file before it is dumped and read again.
    facade.reset();

    EXPECT_EQ(Conteudo(path), conteudo);
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(DAOFacadeTest, CollidingRowsInAVersion1DatabaseStopTheUpgradeAtVersion1)
{
    // Each case adds rows whose IDs clash with the IDs step 2 inserts, so step 2 fails at a
    // different insert each time.
    struct Caso
    {
        const char *nome;
        QString linhas;
        QString mensagem;
    };
    const Caso casos[] = {
        {"examinee 1",
         QStringLiteral("INSERT INTO Candidato VALUES (1,'Meu','RG','1','2000-01-01 00:00:00','Recife','M','-','-',NULL,'D','N',NULL,'N',NULL)"),
         QStringLiteral("Erro ao inserir candidado Demo 1. [UNIQUE constraint failed: Candidato.ID]")},
        {"examinee 2",
         QStringLiteral("INSERT INTO Candidato VALUES (2,'Meu','RG','1','2000-01-01 00:00:00','Recife','M','-','-',NULL,'D','N',NULL,'N',NULL)"),
         QStringLiteral("Erro ao inserir candidado Demo 2. [UNIQUE constraint failed: Candidato.ID]")},
        {"assessment 1",
         QStringLiteral("INSERT INTO Candidato VALUES (5,'Meu','RG','1','2000-01-01 00:00:00','Recife','M','-','-',NULL,'D','N',NULL,'N',NULL);"
                        "INSERT INTO Avaliacao VALUES (1,5,'I','2020-01-01 00:00:00','2020-01-01 00:00:00','10:00','00:30','A','Y','N',NULL,NULL,NULL,'P','1',NULL,1,'',1,'I')"),
         QStringLiteral("Erro ao inserir avaliação Demo 1. [UNIQUE constraint failed: Avaliacao.ID]")},
        {"sheet 3",
         QStringLiteral("INSERT INTO Candidato VALUES (5,'Meu','RG','1','2000-01-01 00:00:00','Recife','M','-','-',NULL,'D','N',NULL,'N',NULL);"
                        "INSERT INTO Avaliacao VALUES (7,5,'I','2020-01-01 00:00:00','2020-01-01 00:00:00','10:00','00:30','A','Y','N',NULL,NULL,NULL,'P','1',NULL,1,'',1,'I');"
                        "INSERT INTO FolhaDeTeste VALUES (3,7,'LG','5LG[1].jpg',1)"),
         QStringLiteral("Erro ao inserir folha de teste Demo 3. [UNIQUE constraint failed: FolhaDeTeste.ID]")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets its own file, named after the case.
        const QString path = BancoVersao1(QString::fromLatin1(caso.nome) + QStringLiteral(".dat"));
        TRawDb(path).Exec(caso.linhas);
        const QString antes = Conteudo(path);

        // The failing insert's message, carrying the engine's UNIQUE text in brackets, is wrapped
        // in kConectar.
        EXPECT_EQ(MensagemDe<EDBError>([&] { Conectar(path); }), kConectar.arg(caso.mensagem));

        // Nothing of version 2 remains: no Versao row, no demonstration rows, no new tables.
        EXPECT_EQ(Conteudo(path), antes);
        // The Versao rows, the missing Teste table and the absent demonstration candidates show
        // that the step was undone as a whole.
        TRawDb raw(path);
        EXPECT_EQ(Versoes(raw), (QList<QVariantList>{{1}}));
        EXPECT_FALSE(raw.HasTable(QStringLiteral("Teste")));
        EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT count(*) FROM Candidato WHERE Nome LIKE 'Exemplo%'")).toInt(), 0);
    }
}

TEST_F(DAOFacadeTest, Version1DatabaseLackingATableStaysAtVersion1)
{
    const QString path = BancoVersao1(QStringLiteral("Dorv.dat"));
    // Without Candidato, the first insert of step 2 fails, and the engine's "no such table" text
    // reaches the message.
    TRawDb(path).Exec(QStringLiteral("DROP TABLE Avaliacao; DROP TABLE Candidato"));
    EXPECT_EQ(MensagemDe<EDBError>([&] { Conectar(path); }),
              kConectar.arg(QStringLiteral("Erro ao inserir candidado Demo 1. [no such table: Candidato]")));
    TRawDb raw(path);
    EXPECT_EQ(Versoes(raw), (QList<QVariantList>{{1}}));
    EXPECT_FALSE(raw.HasTable(QStringLiteral("Teste")));
}

TEST_F(DAOFacadeTest, Version1DatabaseIsUpgradedKeepingItsGroups)
{
    const QString path = BancoVersao1(QStringLiteral("Dorv.dat"));
    // A group added by the user must survive the upgrade: step 2 does not clear Grupo.
    TRawDb(path).Exec(QStringLiteral("INSERT INTO Grupo (ID, NomeGrupo, GrupoPai) VALUES (2, 'Clínica', 1)"));
    auto facade = Conectar(path);
    EXPECT_EQ(facade->GetDababaseModelVersion(), 3);
    facade.reset();
    TRawDb raw(path);
    EXPECT_EQ(Versoes(raw), (QList<QVariantList>{{1}, {2}, {3}}));
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT ID, NomeGrupo FROM Grupo ORDER BY ID")), (QList<QVariantList>{{1, "QVT"}, {2, "Clínica"}}));
    // Concatenating the two columns checks the type and the file name together, showing that step
    // 3 also ran right after step 2.
    EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT TipoFolha || NomeArquivo FROM FolhaDeTeste WHERE ID = 13")).toString(),
              QStringLiteral("UV2UV[167059].jpg"));
}

TEST_F(DAOFacadeTest, Version3CorrectsSheet13OnlyWhenTheUserLeftItAlone)
{
    struct Caso
    {
        const char *nome;
        QString mudanca;
        QList<QVariantList> folha13;
    };
    // Each case changes one value of sheet 13 or deletes the row. Only the untouched row is
    // corrected, so step 3 changes the row only when its type, file name and number all still hold
    // their version 2 values.
    const Caso casos[] = {
        {"untouched", QString(), {{13, 2, "UV", "2UV[167059].jpg", 167059}}},
        {"file renamed", QStringLiteral("UPDATE FolhaDeTeste SET NomeArquivo = '2CA[167059]b.jpg' WHERE ID = 13"),
         {{13, 2, "CA", "2CA[167059]b.jpg", 167059}}},
        {"type changed", QStringLiteral("UPDATE FolhaDeTeste SET TipoFolha = 'US' WHERE ID = 13"),
         {{13, 2, "US", "2CA[167059].jpg", 167059}}},
        {"number changed", QStringLiteral("UPDATE FolhaDeTeste SET NumeroFolha = 167060 WHERE ID = 13"),
         {{13, 2, "CA", "2CA[167059].jpg", 167060}}},
        {"deleted", QStringLiteral("DELETE FROM FolhaDeTeste WHERE ID = 13"), {}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString path = BancoVersao2(QString::fromLatin1(caso.nome) + QStringLiteral(".dat"));
        if (!caso.mudanca.isEmpty())
            TRawDb(path).Exec(caso.mudanca);
        // The connect succeeds in every case, and version 3 is recorded even when no row was
        // corrected.
        Conectar(path);
        TRawDb raw(path);
        EXPECT_EQ(Versoes(raw), (QList<QVariantList>{{1}, {2}, {3}}));
        EXPECT_EQ(raw.Rows(QStringLiteral("SELECT * FROM FolhaDeTeste WHERE ID = 13")), caso.folha13);
        // Deleting sheet 13 leaves 13 rows, because step 3 does not put the row back.
        EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT count(*) FROM FolhaDeTeste")).toInt(), caso.folha13.isEmpty() ? 13 : 14);
    }
}

TEST_F(DAOFacadeTest, LaterVersionIsRefusedAndNothingIsWritten)
{
    const QString path = NovoBanco(QStringLiteral("Dorv.dat"));
    // Only the number 4 matters. The date just fills the row.
    TRawDb(path).Exec(QStringLiteral("INSERT INTO Versao (NumVersao, DataVersao) VALUES (4, '2030-01-01 00:00:00')"));
    const QByteArray bytes = ReadFileBytes(path);

    auto facade = std::make_unique<TDAOFacade>();
    facade->GetConnection().SetDatabase(path);
    // The version check fails before any write, as the byte comparison below confirms.
    EXPECT_EQ(MensagemDe<EDBError>([&] { facade->GetConnection().Connect(); }),
              kConectar.arg(QStringLiteral("Versão [4] incompatível com a versão necessária para esta versão [3].")));
    // A refused connect leaves the connection closed rather than half open.
    EXPECT_FALSE(facade->GetConnection().IsConnected());
    facade.reset();
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(DAOFacadeTest, FileThatIsNotADatabaseOfOursIsRefusedUntouched)
{
    QByteArray aleatorio(4096, '\0');
    for (int i = 0; i < aleatorio.size(); ++i)
        aleatorio[i] = static_cast<char>((i * 7919 + 13) % 251);
    const QByteArray conteudos[] = {
        QByteArrayLiteral("[Geral]\r\nDirAvaliacao=C:\\Avaliacoes\r\nIsto não é um banco de dados SQLite.\r\n"),
        aleatorio,
    };
    int n = 0;
    for (const QByteArray &conteudo : conteudos) {
        SCOPED_TRACE(n);
        // n is read by SCOPED_TRACE before this increment, so the files are falso0.dat and
        // falso1.dat.
        const QString path = Path(QStringLiteral("falso%1.dat").arg(n++));
        WriteFileBytes(path, conteudo);
        auto facade = std::make_unique<TDAOFacade>();
        facade->GetConnection().SetDatabase(path);
        const QString msg = MensagemDe<EDBError>([&] { facade->GetConnection().Connect(); });
        EXPECT_EQ(msg, kConectar.arg(QStringLiteral("O arquivo [%1] não é um banco de dados do Dorv.").arg(path)));
        facade.reset();
        // The refused file is left byte for byte as it was.
        EXPECT_EQ(ReadFileBytes(path), conteudo);
    }

    // SQLite, but another program's: the tetron tables, say.
    const QString tetrons = Path(QStringLiteral("tetrons.dat"));
    // A valid SQLite file with no Versao table, refused just like the non-SQLite files.
    TRawDb(tetrons).Exec(QStringLiteral("CREATE TABLE TabTetrons (Tabela TEXT, Descricao TEXT); INSERT INTO TabTetrons VALUES ('DEM', 'x')"));
    const QByteArray antes = ReadFileBytes(tetrons);
    auto facade = std::make_unique<TDAOFacade>();
    facade->GetConnection().SetDatabase(tetrons);
    EXPECT_EQ(MensagemDe<EDBError>([&] { facade->GetConnection().Connect(); }),
              kConectar.arg(QStringLiteral("O arquivo [%1] não é um banco de dados do Dorv.").arg(tetrons)));
    facade.reset();
    EXPECT_EQ(ReadFileBytes(tetrons), antes);

    // Ours stopped before version 1 finished (only Versao, no rows) goes on.
    const QString parado = Path(QStringLiteral("parado.dat"));
    // A file holding only an empty Versao table is taken as this program's own, stopped partway,
    // and is carried on to version 3, unlike the tetron file above.
    TRawDb(parado).Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Versao ( ID INTEGER PRIMARY KEY ASC AUTOINCREMENT, NumVersao INTEGER NOT NULL UNIQUE, DataVersao DATETIME NULL )"));
    EXPECT_EQ(Conectar(parado)->GetDababaseModelVersion(), 3);
}

TEST_F(DAOFacadeTest, ForeignKeysAreEnforcedOnTheMainConnection)
{
    // No file exists yet, so Conectar creates it with the demonstration rows: candidate 1 has
    // assessment 1, and that assessment has sheets.
    const QString path = Path(QStringLiteral("Dorv.dat"));
    auto facade = Conectar(path);

    TDAOQuery apagar(facade->GetConnection());
    apagar.SetSQL(QStringLiteral("DELETE FROM Candidato WHERE ID = :ID"));
    apagar.SetInteger(QStringLiteral("ID"), 1);
    // Candidate 1 still has assessment 1, so the delete is refused. The message is the engine's
    // text alone, with no context.
    EXPECT_EQ(MensagemDe<EDBError>([&] { apagar.ExecSQL(); }), QStringLiteral("FOREIGN KEY constraint failed"));

    TDAOQuery orfa(facade->GetConnection());
    orfa.SetSQL(QStringLiteral("INSERT INTO FolhaDeTeste (Avaliacao_ID, TipoFolha, NomeArquivo, NumeroFolha) VALUES (:A, 'LG', 'x.jpg', 1)"));
    orfa.SetInteger(QStringLiteral("A"), 99);
    // No assessment has ID 99, so the orphan sheet is refused.
    EXPECT_EQ(MensagemDe<EDBError>([&] { orfa.ExecSQL(); }), QStringLiteral("FOREIGN KEY constraint failed"));

    // Children first, then the parent, as the business service does.
    TDAOConnection &c = facade->GetConnection();
    // The demonstration sheets 1 to 7 belong to assessment 1 and must go first.
    c.ExecSQL(QStringLiteral("DELETE FROM FolhaDeTeste WHERE Avaliacao_ID = 1;"), QStringLiteral("x"));
    c.ExecSQL(QStringLiteral("DELETE FROM Avaliacao WHERE ID = 1;"), QStringLiteral("x"));
    // The same prepared query that was refused before now deletes one row.
    EXPECT_EQ(apagar.ExecSQL(), 1);
    facade.reset();
    EXPECT_EQ(TRawDb(path).Rows(QStringLiteral("SELECT ID FROM Candidato")), (QList<QVariantList>{{2}}));
}

TEST_F(DAOFacadeTest, ReopeningChecksTheSchemaOfTheFileFoundThen)
{
    const QString path = Path(QStringLiteral("Dorv.dat"));
    // Both files are made before the facade opens path.
    const QString antigo = BancoVersao2(QStringLiteral("antigo.dat"));
    const QString futuro = NovoBanco(QStringLiteral("futuro.dat"));
    TRawDb(futuro).Exec(QStringLiteral("INSERT INTO Versao (NumVersao) VALUES (4)"));

    auto facade = Conectar(path);
    TDAOQuery contar(facade->GetConnection());
    // Prepared once and opened only after the file has been swapped, so it runs on the reopened
    // connection.
    contar.SetSQL(QStringLiteral("SELECT count(*) AS N FROM Versao"));

    // A restore puts an older database in place: it is upgraded on the spot.
    facade->CloseDatabase();
    EXPECT_FALSE(facade->GetConnection().IsConnected());
    ASSERT_TRUE(QFile::remove(path));
    // The copy goes in while the connection is closed, so OpenDatabase checks this file and not
    // the one it had open.
    ASSERT_TRUE(QFile::copy(antigo, path));
    facade->OpenDatabase();
    EXPECT_EQ(facade->GetDababaseModelVersion(), 3);
    contar.Open();
    // Three Versao rows show that OpenDatabase upgraded the version 2 file. The alias N is read as
    // "n".
    EXPECT_EQ(contar.FieldAsInteger(QStringLiteral("n")), 3);
    contar.Close();

    // One of a later version is refused.
    facade->CloseDatabase();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(futuro, path));
    EXPECT_EQ(MensagemDe<EDBError>([&] { facade->OpenDatabase(); }),
              kConectar.arg(QStringLiteral("Versão [4] incompatível com a versão necessária para esta versão [3].")));
    // After the refusal the main connection stays closed.
    EXPECT_FALSE(facade->GetConnection().IsConnected());
}

TEST_F(DAOFacadeTest, VersionRowOfAFailedStepIsNotKept)
{
    // Version 3 writes its row before its statement: a failing statement must
    // take the row with it. When the engine has already ended the transaction
    // itself, the refused ROLLBACK is logged and the statement's error raised.
    struct Caso
    {
        const char *acao;
        // Empty when the failure needs no log entry.
        QString registro; // what the log says
    };
    const Caso casos[] = {
        {"ABORT", QString()},
        {"ROLLBACK", QStringLiteral("ERROR - Falha ao desfazer uma transação. [cannot rollback - no transaction is active]\n")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.acao);
        const QString path = BancoVersao2(QString::fromLatin1(caso.acao) + QStringLiteral(".dat"));
        // The BEFORE UPDATE trigger makes step 3's update of sheet 13 fail. With RAISE(ROLLBACK),
        // the engine ends the transaction itself before the code's own ROLLBACK.
        TRawDb(path).ExecStatement(QStringLiteral(
            "CREATE TRIGGER Recusa BEFORE UPDATE ON FolhaDeTeste BEGIN SELECT RAISE(%1, 'recusado'); END").arg(QString::fromLatin1(caso.acao)));
        // Captures log output while it is in scope, so only this connect's messages are compared.
        TCapturaDeLog log;
        EXPECT_EQ(MensagemDe<EDBError>([&] { Conectar(path); }),
                  kConectar.arg(QStringLiteral("Erro ao atualizar a folha 167059. [recusado]")));
        EXPECT_EQ(log.Texto(), caso.registro);
        TRawDb raw(path);
        // Versao row 3 is gone along with the failed update.
        EXPECT_EQ(Versoes(raw), (QList<QVariantList>{{1}, {2}}));
        EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT TipoFolha FROM FolhaDeTeste WHERE ID = 13")).toString(), QStringLiteral("CA"));
    }
}

TEST_F(DAOFacadeTest, VersionRowThatCannotBeWrittenIsReported)
{
    auto facade = Conectar(Path(QStringLiteral("Dorv.dat")));
    // Row 2 already exists in a current database, so the insert breaks UNIQUE. The message starts
    // with the context, followed by the engine's text.
    EXPECT_TRUE(MensagemDe<EDBError>([&] { facade->SetDatabaseModelVersion(2); })
                    .startsWith(QStringLiteral("Falha ao inserir na tabela Versao. [UNIQUE constraint failed")));
}

} // namespace
