/*
 * Checks TDiagnostico, which collects an examinee's measures with montarListaDeVariaveis and then,
 * for each analysis type chosen with definirTipoDeAnalise, builds rows of six cells by looking up
 * each measure's tetron in the installed tetron database under a table code. Rows whose lookup
 * fails are left out and named in GetTetronsNaoEncontrados, joined by " / ". The fixtures install
 * the demonstration database, or a small table built in a temporary folder, before any
 * TDiagnostico is made. Every test collects the measures before it chooses an analysis.
 */
#include "CasosDemonstracao.h"
#include "ResultadosTeste.h"

#include "core/Exceptions.h"
#include "model/CreateNewTeste.h"
#include "model/TabelaTetrons.h"
#include "results/Diagnostico.h"

#include <gtest/gtest.h>

using namespace casos;

namespace {

// Returns the rows by value so EXPECT_EQ can compare them whole with the expected cases.
std::vector<TLinhaDiagnostico> Linhas(const TDiagnostico &d)
{
    return d.GetLinhas();
}

class DiagnosticoDemonstracao : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the demonstration database is installed before
    // FDiagnostico exists. The candidate is right-handed, gets the full set of demonstration
    // measures and has them collected once here for every test of the fixture.
    DiagnosticoDemonstracao()
        : FInstalacao(BancoTetronsDemonstracao())
        , FCandidato(NovoCandidato(TMao::Direita))
    {
        AdicionarMedidas(*FCandidato, MedidasCompletas());
        FDiagnostico.montarListaDeVariaveis(*FCandidato);
    }

    TInstalacaoResultados FInstalacao;
    std::unique_ptr<TCandidato> FCandidato;
    TDiagnostico FDiagnostico;
};

} // namespace

TEST_F(DiagnosticoDemonstracao, RowsOfEveryAnalysisTypeInOrder)
{
    // Each case fixes an analysis type and its expected rows. Switching the type on the same
    // object also checks that nothing is carried over from the previous type.
    for (const RCasoAnalise &caso : kCasos) {
        SCOPED_TRACE(caso.Tipo);
        FDiagnostico.definirTipoDeAnalise(caso.Tipo, QStringLiteral("DEM"));
        EXPECT_EQ(Linhas(FDiagnostico), caso.Linhas);
        EXPECT_EQ(FDiagnostico.GetQtdLinhas(), static_cast<int>(caso.Linhas.size()));
        EXPECT_EQ(FDiagnostico.GetTetronsNaoEncontrados(), QString());
        // Reads every cell through buscarDado too, with column indices 0 to 5, so the indexed
        // access must agree with GetLinhas.
        for (int l = 0; l < static_cast<int>(caso.Linhas.size()); ++l)
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(FDiagnostico.buscarDado(l, i), caso.Linhas[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)]);
    }
}

TEST_F(DiagnosticoDemonstracao, EmptyOrUnknownTableCodeListsEveryRowWithAMeasure)
{
    // A null code and a code absent from the database behave alike: no lookup succeeds, so no row
    // is built.
    for (const QString &codigo : {QString(), QStringLiteral("XYZ")}) {
        SCOPED_TRACE(codigo.toStdString());
        FDiagnostico.definirTipoDeAnalise(1, codigo);
        EXPECT_EQ(FDiagnostico.GetQtdLinhas(), 0);
        // Only variables the candidate has a measure for appear, in row order, each as its
        // variable label followed by the test name.
        EXPECT_EQ(FDiagnostico.GetTetronsNaoEncontrados(),
                  QStringLiteral("DPv: Lineogramas Verticais / DPv: Escadas / DPv: Círculos / DPv: Cadeias Ascendentes / "
                                 "DPv: Us Verticais"));
        // DPs of the sagittal U's has no measure, so it is not listed.
        FDiagnostico.definirTipoDeAnalise(2, codigo);
        EXPECT_EQ(FDiagnostico.GetTetronsNaoEncontrados(),
                  QStringLiteral("DPs: Lineogramas Sagitais / DPs: Zigue-Zague Egocífugo / DPs: Cadeias Egocífugas / "
                                 "DPs: Paralelas Egocífugas / DSh: Lineogramas Horizontais"));
    }
    // The next analysis starts with a clean list.
    FDiagnostico.definirTipoDeAnalise(4, QStringLiteral("DEM"));
    // Type 4 with the demonstration table yields 5 rows and an empty list, so the failed analyses
    // above leave nothing behind.
    EXPECT_EQ(FDiagnostico.GetQtdLinhas(), 5);
    EXPECT_EQ(FDiagnostico.GetTetronsNaoEncontrados(), QString());
}

TEST_F(DiagnosticoDemonstracao, TheTableListComesFromTheTetronDatabase)
{
    // The diagnosis exposes the table list by reference, and the demonstration database holds a
    // single table, code DEM.
    TTabelasTetrons &tabelas = FDiagnostico.GetTabelasTetrons();
    ASSERT_EQ(tabelas.GetCount(), 1);
    EXPECT_EQ(tabelas.GetItems(0)->GetTabela(), QStringLiteral("DEM"));
    EXPECT_TRUE(tabelas.GetItems(0)->GetDescricao().contains(QStringLiteral("fictícios")));
}

TEST_F(DiagnosticoDemonstracao, ARowOutOfRangeIsAListError)
{
    // Type 6 with the demonstration table has four rows, so row 3 is the last valid row and column
    // 5 the last valid column. Anything outside throws EListError instead of returning an empty
    // cell.
    FDiagnostico.definirTipoDeAnalise(6, QStringLiteral("DEM"));
    EXPECT_EQ(FDiagnostico.buscarDado(3, 5), QStringLiteral("-1"));
    EXPECT_THROW(FDiagnostico.buscarDado(4, 0), EListError);
    EXPECT_THROW(FDiagnostico.buscarDado(-1, 0), EListError);
    EXPECT_THROW(FDiagnostico.buscarDado(0, 6), EListError);
}

TEST(Diagnostico, MeasuresComeFromTheFirstMatchRoundedHalfAwayFromZero)
{
    // No installation is built here, so collecting and buscarMedida work without any tetron
    // database.
    auto candidato = NovoCandidato(TMao::Direita);
    // Sheet 1 holds the first matches; sheet 2 repeats the sub-tests.
    AdicionarMedidas(*candidato, {{T::Escadas, S::Nenhum, E, V::DPv, 2.5},
                                  {T::Escadas, S::Nenhum, D, V::DPv, -2.5},
                                  {T::Circulos, S::Nenhum, E, V::DPv, NaN}},
                     1);
    AdicionarMedidas(*candidato, {{T::Escadas, S::Nenhum, E, V::DPv, 40},
                                  {T::Circulos, S::Nenhum, E, V::DPv, 7}},
                     2);
    TDiagnostico d;
    // Set to the opposite hand to show that collecting overwrites it with the candidate's dominant
    // hand.
    d.MaoDominante = TMao::Esquerda;
    d.montarListaDeVariaveis(*candidato);
    EXPECT_EQ(d.MaoDominante, TMao::Direita);
    // Three measures come from sheet 1 and two from sheet 2. Repeated sub-tests are all kept in
    // the list, and lookups take the first match.
    EXPECT_EQ(d.GetVariaveis().size(), 5u);

    // Seeded with 99 so that a successful lookup visibly writes the rounded value: 2.5 becomes 3
    // and -2.5 becomes -3.
    int64_t medida = 99;
    EXPECT_TRUE(d.buscarMedida(V::DPv, T::Escadas, S::Nenhum, E, medida));
    EXPECT_EQ(medida, 3);
    EXPECT_TRUE(d.buscarMedida(V::DPv, T::Escadas, S::Nenhum, D, medida));
    EXPECT_EQ(medida, -3);
    // A NaN first match hides the later value.
    EXPECT_FALSE(d.buscarMedida(V::DPv, T::Circulos, S::Nenhum, E, medida));
    // No DSv measure was added and circles have no D-side measure, so both lookups fail.
    EXPECT_FALSE(d.buscarMedida(V::DSv, T::Escadas, S::Nenhum, E, medida));
    EXPECT_FALSE(d.buscarMedida(V::DPv, T::Circulos, S::Nenhum, D, medida));

    // Collecting again starts from scratch.
    candidato->GetAvaliacao()->GetFolhasDeTeste().GetItems(1)->Delete();
    d.montarListaDeVariaveis(*candidato);
    EXPECT_EQ(d.GetVariaveis().size(), 3u);
}

TEST(Diagnostico, AnAssessmentWithoutMeasuresHasNoRows)
{
    TInstalacaoResultados instalacao(BancoTetronsDemonstracao());
    auto candidato = NovoCandidato(TMao::Direita);
    TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
    // Creates one sheet per sheet type, numbered from 1, all empty apart from the unmarked
    // lineogram below.
    for (TTipoFolha tipo : TODOS_TIPOS_FOLHA) {
        TFolhaDeTeste *folha = TFolhaDeTeste::Create(folhas);
        folha->SetNumeroFolha(static_cast<int32_t>(tipo) + 1);
        folha->SetTipoFolha(tipo);
    }
    // A lineogram that was never marked cannot be measured.
    TTeste *lineograma = CreateNewTeste(T::Lineogramas, folhas.GetItems(0)->GetTestes());
    lineograma->SetSubTipo(S::Verticais);

    TDiagnostico d;
    d.montarListaDeVariaveis(*candidato);
    EXPECT_TRUE(d.GetVariaveis().empty());
    // Unlike the unknown-table case, a missing measure is not a failed lookup, so there is nothing
    // to list as not found.
    for (int tipo = 1; tipo <= 6; ++tipo) {
        d.definirTipoDeAnalise(tipo, QStringLiteral("DEM"));
        EXPECT_EQ(d.GetQtdLinhas(), 0);
        EXPECT_EQ(d.GetTetronsNaoEncontrados(), QString());
    }
}

// A table of our own: TST knows DPv of the lineograms for both hands, with
// tetron 5 for key D and -5 for key E; only the D side of circles and of
// vertical U's, only the E side of stairs, and only DSv of the vertical
// lineograms for key D.
class DiagnosticoTabelaParcial : public ::testing::Test
{
protected:
    // FPasta is declared before FInstalacao, so the temporary folder exists when this lambda
    // writes the database file into it. The lambda runs inside the initializer and yields the file
    // path.
    DiagnosticoTabelaParcial()
        : FInstalacao([this] {
            const QString arquivo = FPasta.filePath(QStringLiteral("parcial.dat"));
            // Every range spans -1000 to 1000, so any measure of a listed entry is found and only
            // entries absent here fail.
            CriarBancoTetrons(arquivo, {{QStringLiteral("TST"), QStringLiteral("Tabela de teste")}},
                              {
                                  {"TST", "DPv", "LG", "NE", "D", -1000, 1000, 5},
                                  {"TST", "DPv", "LG", "NE", "E", -1000, 1000, -5},
                                  {"TST", "DPv", "ES", "NE", "E", -1000, 1000, 1},
                                  {"TST", "DPv", "CI", "NE", "D", -1000, 1000, 2},
                                  {"TST", "DPv", "UU", "NE", "D", -1000, 1000, 3},
                                  {"TST", "DSv", "LG", "NE", "D", -1000, 1000, 4},
                              });
            return arquivo;
        }())
    {
    }

    QTemporaryDir FPasta;
    TInstalacaoResultados FInstalacao;
};

TEST_F(DiagnosticoTabelaParcial, TheDominantHandIsLookedUpAsDireita)
{
    for (TMao dominante : {TMao::Direita, TMao::Esquerda}) {
        SCOPED_TRACE(NomeMao(dominante).toStdString());
        auto candidato = NovoCandidato(dominante);
        AdicionarMedidas(*candidato, {{T::Lineogramas, S::Verticais, E, V::DPv, 1},
                                      {T::Lineogramas, S::Verticais, D, V::DPv, 2}});
        TDiagnostico d;
        d.montarListaDeVariaveis(*candidato);
        d.definirTipoDeAnalise(1, QStringLiteral("TST"));
        // ASSERT ends this iteration before at(0) could throw on an empty list.
        ASSERT_EQ(d.GetQtdLinhas(), 1);
        // Right-handed: right hand under D (5), left under E (-5); the reverse otherwise.
        const TLinhaDiagnostico esperada = dominante == TMao::Direita
                                               ? TLinhaDiagnostico{"DPv:", "Lineogramas", "1", "-5", "2", "5"}
                                               : TLinhaDiagnostico{"DPv:", "Lineogramas", "1", "5", "2", "-5"};
        EXPECT_EQ(d.GetLinhas().at(0), esperada);
    }
}

TEST_F(DiagnosticoTabelaParcial, AFailedLookupDropsTheRowAndIsListedOnce)
{
    auto candidato = NovoCandidato(TMao::Direita);
    AdicionarMedidas(*candidato, MedidasCompletas());
    TDiagnostico d;
    d.montarListaDeVariaveis(*candidato);

    // Type 1 keeps lineograms, circles and U's and drops stairs and chains. The circle and U rows
    // keep empty left cells, so a blank side does not drop the row.
    d.definirTipoDeAnalise(1, QStringLiteral("TST"));
    // Stairs: the right hand (key D) fails first, the left is not looked up;
    // chains: no range at all.
    EXPECT_EQ(d.GetLinhas(), (std::vector<TLinhaDiagnostico>{
                                 {"DPv:", "Lineogramas", "5", "-5", "-3", "5"},
                                 {"DPv:", "Círculos", "", "", "12", "2"},
                                 {"DPv:", "Us", "", "", "3", "3"},
                             }));
    EXPECT_EQ(d.GetTetronsNaoEncontrados(), QStringLiteral("DPv: Escadas / DPv: Cadeias Ascendentes"));

    // Lineograms: the right hand is found, the left (key E) is not.
    d.definirTipoDeAnalise(4, QStringLiteral("TST"));
    // All five rows of type 4 fail and all are listed. Lineograms fail on the left hand because
    // TST has a DSv entry only for key D.
    EXPECT_EQ(d.GetQtdLinhas(), 0);
    EXPECT_EQ(d.GetTetronsNaoEncontrados(),
              QStringLiteral("DSv: Lineogramas Verticais / DSv: Círculos / DSv: Cadeias Ascendentes / "
                             "DSv: Cadeias Descendentes / DSv: Us Verticais"));

    // None of the type 5 variables has an entry in TST, so every row with a measure is listed,
    // with CL max and CL min as separate rows.
    d.definirTipoDeAnalise(5, QStringLiteral("TST"));
    EXPECT_EQ(d.GetTetronsNaoEncontrados(),
              QStringLiteral("MCL: Lineogramas Sagitais / CL max: Zigue-Zague Egocífugo / CL min: Zigue-Zague Egocífugo / "
                             "CL max: Zigue-Zague Egocípeto / CL min: Zigue-Zague Egocípeto / "
                             "CL max: Paralelas Egocífugas / CL min: Paralelas Egocífugas / "
                             "CL max: Paralelas Egocípetas / CL min: Paralelas Egocípetas"));
}
