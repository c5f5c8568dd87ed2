#include "TestSupport.h"

#include "model/Vocabulario.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using F = TTipoFolha;
using T = TTiposDeTeste;
using S = TSubTiposDeTeste;

// One expected row. Nome is the user-facing name that NomeTeste must return and also labels the
// trace; rows collected by the enumeration leave it null.
struct Combinacao
{
    F Folha;
    T Tipo;
    S SubTipo;
    const char *Nome;
};

// Every admitted combination, in sheet / test type / sub-type ordinal order,
// with the name a user reads for it.
const std::vector<Combinacao> ADMITIDAS = {
    {F::Lineogramas, T::Lineogramas, S::Verticais, "Lineogramas Verticais"},
    {F::Lineogramas, T::Lineogramas, S::Horizontais, "Lineogramas Horizontais"},
    {F::Lineogramas, T::Lineogramas, S::Sagitais, "Lineogramas Sagitais"},
    {F::ZigueZague, T::ZigueZague, S::Egocifugo, "Zigue-Zague Egocífugo"},
    {F::ZigueZague, T::ZigueZague, S::Egocipeto, "Zigue-Zague Egocípeto"},
    {F::EscadasECirculos, T::Escadas, S::Nenhum, "Escadas"},
    {F::EscadasECirculos, T::Circulos, S::Nenhum, "Círculos"},
    {F::Cadeias, T::Cadeias, S::Egocifugo, "Cadeias Egocífugas"},
    {F::Cadeias, T::Cadeias, S::Egocipeto, "Cadeias Egocípetas"},
    {F::Cadeias, T::Cadeias, S::Ascendentes, "Cadeias Ascendentes"},
    {F::Cadeias, T::Cadeias, S::Descendentes, "Cadeias Descendentes"},
    {F::ParalelasEgocifugasEUsVerticais, T::Us, S::Verticais, "Us Verticais"},
    {F::ParalelasEgocifugasEUsVerticais, T::Paralelas, S::Egocifugo, "Paralelas Egocífugas"},
    {F::ParalelasEgocipetasEUsSagitais, T::Us, S::Sagitais, "Us Sagitais"},
    {F::ParalelasEgocipetasEUsSagitais, T::Paralelas, S::Egocipeto, "Paralelas Egocípetas"},
};

TEST(Vocabulario, TheTableAdmitsExactlyTheFifteenSubTestsOfOneHand)
{
    std::vector<Combinacao> encontradas;
    // Looping sheet, then type, then sub-type is what makes the collected rows line up index by
    // index with ADMITIDAS; changing the nesting breaks the comparison even when the set is right.
    for (F folha : TODOS_TIPOS_FOLHA)
        for (T tipo : TODOS_TIPOS_DE_TESTE)
            for (S sub : TODOS_SUBTIPOS_DE_TESTE)
                if (TesteAdmitido(folha, tipo, sub))
                    encontradas.push_back({folha, tipo, sub, nullptr});

    // ASSERT rather than EXPECT, because with fewer than fifteen rows found the index loop below
    // would read past the end of encontradas.
    ASSERT_EQ(encontradas.size(), 15u);
    for (std::size_t i = 0; i < ADMITIDAS.size(); ++i) {
        // Names the failing row by its display name in the test output.
        SCOPED_TRACE(ADMITIDAS[i].Nome);
        EXPECT_EQ(encontradas[i].Folha, ADMITIDAS[i].Folha);
        EXPECT_EQ(encontradas[i].Tipo, ADMITIDAS[i].Tipo);
        EXPECT_EQ(encontradas[i].SubTipo, ADMITIDAS[i].SubTipo);
    }
}

TEST(Vocabulario, NoSheetAdmitsAnUndefinedSubType)
{
    for (F folha : TODOS_TIPOS_FOLHA)
        for (T tipo : TODOS_TIPOS_DE_TESTE)
            EXPECT_FALSE(TesteAdmitido(folha, tipo, S::Indefinido)) << NomeTipoFolha(folha).toStdString();
}

TEST(Vocabulario, StairsAndCirclesSheetAdmitsItsTwoTestsOnlyWithoutSubType)
{
    // Nenhum is the only sub-type admitted for either test of this sheet, so a sub-typed Escadas,
    // as in the next line, is refused.
    EXPECT_EQ(SubTiposAdmitidos(F::EscadasECirculos, T::Escadas), TConjuntoSubTipos({S::Nenhum}));
    EXPECT_EQ(SubTiposAdmitidos(F::EscadasECirculos, T::Circulos), TConjuntoSubTipos({S::Nenhum}));
    EXPECT_FALSE(TesteAdmitido(F::EscadasECirculos, T::Escadas, S::Verticais));
    // The same test type is not admitted on another sheet.
    EXPECT_FALSE(TesteAdmitido(F::Lineogramas, T::Escadas, S::Nenhum));
    // Chains admit four sub-types: Egocifugo, Egocipeto, Ascendentes and Descendentes, matching
    // the four Cadeias rows of ADMITIDAS.
    EXPECT_EQ(SubTiposAdmitidos(F::Cadeias, T::Cadeias).Quantidade(), 4);
}

TEST(Vocabulario, NomeTesteOfEveryAdmittedCombination)
{
    for (const Combinacao &c : ADMITIDAS)
        EXPECT_EQ(NomeTeste(c.Tipo, c.SubTipo), QString::fromUtf8(c.Nome));
}

TEST(Vocabulario, NomeTesteAgreesOnlyParallelsAndChainsWithTheFeminine)
{
    struct Caso
    {
        T Tipo;
        S SubTipo;
        const char *Nome;
    };
    // These pairs show the naming rule outside the admitted table. Paralelas and Cadeias take the
    // feminine form of the sub-type, Us keeps the masculine, Indefinido shows as "?", and Nenhum
    // adds nothing after the type's name.
    const Caso casos[] = {
        // Not admitted anywhere, but still named by the same rule.
        {T::Us, S::Egocifugo, "Us Egocífugo"},
        {T::Paralelas, S::Indefinido, "Paralelas ?"},
        {T::Paralelas, S::Ascendentes, "Paralelas Ascendentes"},
        {T::Lineogramas, S::Indefinido, "Lineogramas ?"},
        {T::Cadeias, S::Nenhum, "Cadeias"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(NomeTeste(c.Tipo, c.SubTipo), QString::fromUtf8(c.Nome));
}

TEST(Vocabulario, DisplayNamesKeepTheirAccents)
{
    // Compared with literal UTF-8 strings, so every accented character must come back exactly as
    // written.
    EXPECT_EQ(NomeTipoFolha(F::EscadasECirculos), QStringLiteral("Escadas e Círculos"));
    EXPECT_EQ(NomeTipoFolha(F::ParalelasEgocipetasEUsSagitais), QStringLiteral("Paralelas Egocípetas e Us Sagitais"));
    EXPECT_EQ(NomeTipoDeTeste(T::Circulos), QStringLiteral("Círculos"));
    EXPECT_EQ(NomeSubTipoDeTeste(S::Egocipeto), QStringLiteral("Egocípeto"));
    EXPECT_EQ(NomeMao(TMao::Direita), QStringLiteral("Direita"));
    EXPECT_EQ(NomeVariavelTetron(TVariavelTetron::CLmax), QStringLiteral("CL max"));
    EXPECT_EQ(NomeVariavelTetron(TVariavelTetron::MCL), QStringLiteral("MCL"));
}

} // namespace
