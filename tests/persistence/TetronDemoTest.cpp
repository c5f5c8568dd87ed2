/*
 * Builds the demonstration tetron database once per suite by running the build-tetron-db script
 * into a temporary directory. It then checks the contents both with raw SQL and with the same
 * parameterized lookup the program runs. SetUpTestSuite leaves the file path in the static FPath,
 * which every test shares. SetUp opens a read-only connection to that file and prepares the
 * lookup, and Buscar rebinds the lookup for each key, hand and measure. The tests check the table
 * id, the key coverage, the range layout and sample values.
 */
#include "PersistenceTestSupport.h"

#include "persistence/DAOConnection.h"
#include "persistence/DAOQuery.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the result screen looks up: the rows of the six analysis types, with
// the variant the tetron lookup asks for (the given one for PP, ZZ and CA,
// NE for the other kinds).
struct Chave
{
    const char *variavel;
    const char *tipo;
    const char *subTipo;
};

// Thirty-eight keys; paired with the two entries of kMaos they give the combinations the coverage
// test compares, and the range test walks each pair.
const Chave kChaves[] = {
    // 1 Elação - Depressão
    {"DPv", "LG", "NE"}, {"DPv", "ES", "NE"}, {"DPv", "CI", "NE"}, {"DPv", "CA", "AC"}, {"DPv", "UU", "NE"},
    // 2 Hetero - Auto - Agressividade
    {"DPs", "LG", "NE"}, {"DPs", "ZZ", "EF"}, {"DPs", "CA", "EF"}, {"DPs", "PP", "EF"}, {"DPs", "UU", "NE"},
    {"DSh", "LG", "NE"},
    // 3 Extra - Intratensão
    {"DPh", "LG", "NE"}, {"DSs", "LG", "NE"}, {"DSs", "ZZ", "EF"}, {"DSs", "ZZ", "EP"}, {"DSs", "CA", "EF"},
    {"DSs", "CA", "EP"}, {"DSs", "PP", "EF"}, {"DSs", "PP", "EP"}, {"DSs", "UU", "NE"},
    // 4 Emotividade
    {"DSv", "LG", "NE"}, {"DSv", "CI", "NE"}, {"DSv", "CA", "AC"}, {"DSv", "CA", "DC"}, {"DSv", "UU", "NE"},
    // 5 Excitação - Inibição
    {"MCL", "LG", "NE"}, {"CL Max", "ZZ", "EF"}, {"CL Min", "ZZ", "EF"}, {"CL Max", "ZZ", "EP"}, {"CL Min", "ZZ", "EP"},
    {"CL Max", "PP", "EF"}, {"CL Min", "PP", "EF"}, {"CL Max", "PP", "EP"}, {"CL Min", "PP", "EP"},
    // 6 Impulsividade - Rigidez
    {"Dif CL", "ZZ", "EF"}, {"Dif CL", "ZZ", "EP"}, {"Dif CL", "PP", "EF"}, {"Dif CL", "PP", "EP"},
};

const char *const kMaos[] = {"D", "E"};

class TetronDemoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FDir = new QTemporaryDir;
        // The name holds a space, single quotes, a semicolon and accented letters. QProcess hands
        // it to the script as one argument, with no shell quoting involved.
        FPath = FDir->filePath(QStringLiteral("Tetrons 'demo'; ção.dat"));
        QProcess p;
        p.start(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/build-tetron-db"), FPath});
        // Waits up to 60 seconds; a timeout, a crash or a nonzero exit stops the setup here, and
        // the script's stderr is attached to the exit-code failure.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    static void TearDownTestSuite()
    {
        delete FDir;
        FDir = nullptr;
    }

    void SetUp() override
    {
        // If the suite setup failed before the script produced the file, each test stops here
        // instead of connecting.
        ASSERT_TRUE(QFile::exists(FPath));
        // Read-only is set before the database is named and connected, so the connection opens the
        // generated file read-only.
        FConn.SetReadOnly(true);
        FConn.SetDatabase(FPath);
        FConn.Connect();
        // The finder's lookup, as the program runs it.
        FBusca = std::make_unique<TDAOQuery>(FConn);
        // The same measure is bound to FaixaInicial and FaixaFinal, so a row matches when the
        // measure lies within its range, both ends included.
        FBusca->SetSQL(QStringLiteral(
            "SELECT tetron FROM Tetrons WHERE Variavel = :Variavel and Tipo = :TipoTeste and Tabela = :IDTabela and Mao = :Mao "
            "and SubTipo = :SubTipoTeste and Fx_Inicial <= :FaixaInicial and Fx_Final >= :FaixaFinal"));
    }

    // The tetrons found for a measure (one when the table is sound).
    QList<int64_t> Buscar(const Chave &c, const char *mao, int medida)
    {
        // Every parameter is rebound on each call, so the one prepared query serves all keys and
        // hands; the table id is always DEM here.
        FBusca->SetString(QStringLiteral("IDTabela"), QStringLiteral("DEM"));
        FBusca->SetString(QStringLiteral("Variavel"), QString::fromLatin1(c.variavel));
        FBusca->SetString(QStringLiteral("TipoTeste"), QString::fromLatin1(c.tipo));
        FBusca->SetString(QStringLiteral("SubTipoTeste"), QString::fromLatin1(c.subTipo));
        FBusca->SetString(QStringLiteral("Mao"), QString::fromLatin1(mao));
        FBusca->SetInteger(QStringLiteral("FaixaInicial"), medida);
        FBusca->SetInteger(QStringLiteral("FaixaFinal"), medida);
        QList<int64_t> tetrons;
        // Collects every matching row rather than the first one, so overlapping ranges show up as
        // several tetrons and gaps as an empty list.
        for (FBusca->Open(); !FBusca->Eof(); FBusca->Next())
            tetrons << FBusca->FieldAsInteger(QStringLiteral("Tetron"));
        // Closed before returning, so the next call can rebind and reopen the same query.
        FBusca->Close();
        return tetrons;
    }

    // FDir owns the temporary directory, and deleting it in TearDownTestSuite removes the
    // directory together with the database file.
    static QTemporaryDir *FDir;
    static QString FPath;
    TDAOConnection FConn;
    std::unique_ptr<TDAOQuery> FBusca;
};

QTemporaryDir *TetronDemoTest::FDir = nullptr;
QString TetronDemoTest::FPath;

TEST_F(TetronDemoTest, HoldsOnlyTheDemonstrationTableSaidToBeFictitious)
{
    TDAOQuery q(FConn);
    // Exactly one entry may exist: DEM, with its notice that the values are fictitious.
    q.SetSQL(QStringLiteral("SELECT Tabela, Descricao FROM TabTetrons ORDER BY Tabela COLLATE NOCASE"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldAsString(QStringLiteral("Tabela")), QStringLiteral("DEM"));
    EXPECT_EQ(q.FieldAsString(QStringLiteral("Descricao")),
              QStringLiteral("DEMONSTRAÇÃO - valores fictícios, não utilizar em avaliações reais"));
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Close();

    TRawDb raw(FPath);
    // Checked on Tetrons as well, so no row refers to another table id even though TabTetrons
    // lists only DEM.
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT DISTINCT Tabela FROM Tetrons")), (QList<QVariantList>{{"DEM"}}));
}

TEST_F(TetronDemoTest, CoversExactlyTheLookupsOfTheSixAnalysisTypes)
{
    QSet<QString> esperadas;
    for (const Chave &c : kChaves)
        for (const char *mao : kMaos)
            esperadas << QStringLiteral("%1|%2|%3|%4").arg(c.variavel, c.tipo, c.subTipo, mao);
    // The count is 76 only if no two entries of kChaves are equal, so a duplicated key fails here.
    EXPECT_EQ(esperadas.size(), 76); // 38 rows of the six types, two hands

    QSet<QString> presentes;
    TRawDb raw(FPath);
    for (const QVariantList &r : raw.Rows(QStringLiteral("SELECT DISTINCT Variavel, Tipo, SubTipo, Mao FROM Tetrons")))
        presentes << QStringLiteral("%1|%2|%3|%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
    // Set equality fails both on a combination missing from the table and on an extra one in it.
    EXPECT_EQ(presentes, esperadas);
}

TEST_F(TetronDemoTest, RangesAreContiguousFromMinus1000To1000AndRiseFromMinus12To12)
{
    TRawDb raw(FPath);
    // typeof catches bounds or tetrons stored as text or real, which the toInt comparisons below
    // would silently convert.
    EXPECT_EQ(raw.Scalar(QStringLiteral(
                  "SELECT count(*) FROM Tetrons WHERE typeof(Fx_Inicial) <> 'integer' OR typeof(Fx_Final) <> 'integer' "
                  "OR typeof(Tetron) <> 'integer'")).toInt(), 0);
    for (const Chave &c : kChaves)
        for (const char *mao : kMaos) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.variavel, c.tipo, c.subTipo, mao).toStdString());
            const auto faixas = raw.Rows(QStringLiteral(
                "SELECT Fx_Inicial, Fx_Final, Tetron FROM Tetrons WHERE Tabela = 'DEM' AND Variavel = '%1' AND Tipo = '%2' "
                "AND SubTipo = '%3' AND Mao = '%4' ORDER BY Fx_Inicial").arg(c.variavel, c.tipo, c.subTipo, mao));
            // One row per tetron from -12 to 12; ordered by Fx_Inicial, row i must hold tetron i -
            // 12, so row 0 is -12 and row 24 is 12.
            ASSERT_EQ(faixas.size(), 25);
            EXPECT_EQ(faixas.first()[0].toInt(), -1000);
            EXPECT_EQ(faixas.last()[1].toInt(), 1000);
            for (int i = 0; i < faixas.size(); ++i) {
                const int inicio = faixas[i][0].toInt();
                const int fim = faixas[i][1].toInt();
                EXPECT_LE(inicio, fim);
                EXPECT_EQ(faixas[i][2].toInt(), i - 12);
                if (i > 0) {
                    // Each range starts one past the previous end, so together the ranges cover
                    // every integer from -1000 to 1000 with no gap or overlap.
                    EXPECT_EQ(inicio, faixas[i - 1][1].toInt() + 1);
                }
                // Both ends of every range are found, once, by the program's lookup.
                EXPECT_EQ(Buscar(c, mao, inicio), (QList<int64_t>{i - 12}));
                EXPECT_EQ(Buscar(c, mao, fim), (QList<int64_t>{i - 12}));
            }
            // Just outside the covered span the lookup must find nothing.
            EXPECT_TRUE(Buscar(c, mao, -1001).isEmpty());
            EXPECT_TRUE(Buscar(c, mao, 1001).isEmpty());
        }
}

TEST_F(TetronDemoTest, EveryMeasureOfOneKeyFindsOneTetronNeverDecreasing)
{
    // Walks all 2001 measures of one key with the left hand; starting anterior at -12 and
    // requiring 12 at the end checks both extremes as well as the order.
    const Chave c = {"DPv", "CA", "AC"};
    int64_t anterior = -12;
    for (int medida = -1000; medida <= 1000; ++medida) {
        const QList<int64_t> t = Buscar(c, "E", medida);
        ASSERT_EQ(t.size(), 1) << medida;
        EXPECT_GE(t.first(), anterior) << medida;
        anterior = t.first();
    }
    EXPECT_EQ(anterior, 12);
}

TEST_F(TetronDemoTest, SampleLookups)
{
    struct Caso
    {
        Chave chave;
        const char *mao;
        int medida;
        int64_t tetron;
    };
    // Deviations: 3 mm per tetron around 0 (tetron 1 is 2..4 mm); secondary
    // deviations and Dif CL 1 mm per tetron (Dif CL around 10 mm); lengths
    // 3 mm per tetron around 50 mm (tetron 11 is 82..84 mm, 12 from 85 mm).
    const Caso casos[] = {
        {{"DPv", "LG", "NE"}, "D", 0, 0},
        {{"DPv", "LG", "NE"}, "D", 2, 1},
        {{"DPv", "LG", "NE"}, "D", -2, -1},
        {{"DPs", "PP", "EF"}, "E", 34, 11},
        {{"DPs", "PP", "EF"}, "E", 35, 12},
        {{"DPs", "PP", "EF"}, "E", -1000, -12},
        {{"DSv", "CA", "DC"}, "D", 5, 5},
        {{"MCL", "LG", "NE"}, "E", 50, 0},
        {{"CL Min", "ZZ", "EP"}, "D", 84, 11},
        {{"CL Max", "PP", "EP"}, "D", 85, 12},
        {{"Dif CL", "ZZ", "EF"}, "E", 9, -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.chave.variavel).arg(c.mao).arg(c.medida).toStdString());
        // Expects a list of exactly one tetron, so a duplicate match fails as surely as a wrong
        // value.
        EXPECT_EQ(Buscar(c.chave, c.mao, c.medida), (QList<int64_t>{c.tetron}));
    }
    // A variant the lookup never asks for is not in the table.
    EXPECT_TRUE(Buscar({"DPv", "LG", "VE"}, "D", 0).isEmpty());
}

} // namespace
