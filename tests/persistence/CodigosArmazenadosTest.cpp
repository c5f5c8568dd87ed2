/*
 * Checks the conversion between enumeration members and the short text codes stored for them. A
 * table of eleven enumerations, each with its codes in member order and the field name its refusal
 * message uses, feeds a parameterized suite that runs two tests per row: round trips in both
 * letter cases, and refusal of unknown text with EConversaoInvalida and an exact message. Each row
 * turns its typed pair of functions into ordinal-based lambdas so rows of different enum types
 * share one struct. Standalone tests cover the Sexo and Mão messages and the tetron variable
 * codes.
 */
#include "TestSupport.h"

#include "persistence/CodigosArmazenados.h"
#include "persistence/DBError.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One enumeration: its codes in member order, the field its refusal names,
// and round trips through both functions by ordinal.
struct RCodigos
{
    // Becomes the generated test name suffix, so it must be unique and usable as an identifier.
    const char *nome;
    std::vector<const char *> codigos;
    // The field text expected in the refusal message; it can differ from nome, e.g. "Mão" for Mao
    // or "Tipo de Folha" for TipoFolha.
    const char *campo;
    std::function<QString(int)> paraCodigo;    // member (by ordinal) to code
    std::function<int(const QString &)> paraMembro; // code to ordinal
};

// Casts between int and E assume the members have ordinals 0..n-1 in the same order as codigos.
template <typename E>
RCodigos Codigos(const char *nome, std::vector<const char *> codigos, const char *campo, QString (*toStr)(E), E (*strTo)(const QString &))
{
    return {nome, std::move(codigos), campo, [toStr](int i) { return toStr(static_cast<E>(i)); },
            [strTo](const QString &c) { return static_cast<int>(strTo(c)); }};
}

// A function-local static, so the vector given to ValuesIn lives for the whole run.
const std::vector<RCodigos> &Tabela()
{
    static const std::vector<RCodigos> tabela = {
        Codigos("Sexo", {"?", "M", "F"}, "Sexo", SexoToStr, StrToSexo),
        Codigos("Mao", {"E", "D"}, "Mão", MaoToStr, StrToMao),
        Codigos("TipoAplicacao", {"I", "C"}, "TipoAplicacao", TipoAplicacaoToStr, StrToTipoAplicacao),
        Codigos("TipoSimNao", {"?", "Y", "N"}, "Compreendeu As Intruções Do Teste", TipoSimNaoToStr, StrToTipoSimNao),
        Codigos("StatusAvaliacao", {"I", "C"}, "StatusAvaliacao", StatusAvaliacaoToStr, StrToStatusAvaliacao),
        Codigos("TipoFolha", {"LG", "ZZ", "EC", "CA", "UV", "US"}, "Tipo de Folha", TipoFolhaToStr, StrToTipoFolha),
        Codigos("TiposDeTeste", {"UU", "PP", "ZZ", "LG", "ES", "CI", "CA"}, "TiposDeTeste", TiposDeTesteToStr, StrToTiposDeTeste),
        Codigos("SubTiposDeTeste", {"?", "NE", "VE", "HO", "SA", "EF", "EP", "AC", "DC"}, "SubTiposDeTeste", SubTiposDeTesteToStr,
                StrToSubTiposDeTeste),
        Codigos("PenStyle", {"SO", "DA", "DO", "D2", "D3", "CL", "IF"}, "Estilo do Elemento Gráfico", PenStyleToStr, StrToPenStyle),
        Codigos("TipoDeElementoGrafico", {"R", "P", "M", "Q"}, "Tipo do Elemento Gráfico", TipoDeElementoGraficoToStr,
                StrToTipoDeElementoGrafico),
        Codigos("TipoDeInterpretacao", {"?", "TV", "AG", "RV", "EM", "DT", "PT"}, "Tipo de Interpretação", TipoDeInterpretacaoToStr,
                StrToTipoDeInterpretacao),
    };
    return tabela;
}

class CodigosArmazenadosTest : public ::testing::TestWithParam<RCodigos>
{
};

TEST_P(CodigosArmazenadosTest, EveryMemberHasItsCodeAndReadsBackFromAnyLetterCase)
{
    const RCodigos &c = GetParam();
    for (int i = 0; i < static_cast<int>(c.codigos.size()); ++i) {
        // For Sexo, i = 1 gives "M": member 1 must write "M", and both "M" and "m" must read back
        // as 1.
        const QString codigo = QString::fromUtf8(c.codigos[static_cast<std::size_t>(i)]);
        EXPECT_EQ(c.paraCodigo(i), codigo) << "ordinal " << i;
        EXPECT_EQ(c.paraMembro(codigo), i) << codigo.toStdString();
        EXPECT_EQ(c.paraMembro(codigo.toLower()), i) << codigo.toStdString();
    }
}

TEST_P(CodigosArmazenadosTest, AnUnknownCodeIsAConversionErrorNamingTheFieldAndTheText)
{
    const RCodigos &c = GetParam();
    // Blank-padded codes, empty text and a near miss are all refused as read.
    for (const QString &lido : {QStringLiteral("X"), QStringLiteral(""), QStringLiteral(" M"), QStringLiteral("%1; ção")}) {
        // Any return from paraMembro means the text was accepted. EDBError is caught before
        // EConversaoInvalida, so if the conversion error were an EDBError the first handler would
        // catch it and fail the test.
        try {
            c.paraMembro(lido);
            ADD_FAILURE() << "accepted [" << lido.toStdString() << "]";
        } catch (const EDBError &) {
            ADD_FAILURE() << "a conversion error must not be an EDBError";
        } catch (const EConversaoInvalida &e) {
            // The two-argument arg substitutes in one pass, so the "%1" inside the read text stays
            // literal; for Sexo and "X" the expected text is "Valor inválido para o campo Sexo:
            // [X]".
            EXPECT_EQ(e.Message(), QStringLiteral("Valor inválido para o campo %1: [%2]").arg(QString::fromUtf8(c.campo), lido));
        }
    }
}

// The naming lambda yields names such as
// Enumeracoes/CodigosArmazenadosTest.EveryMember...Case/Sexo.
INSTANTIATE_TEST_SUITE_P(Enumeracoes, CodigosArmazenadosTest, ::testing::ValuesIn(Tabela()),
                         [](const ::testing::TestParamInfo<RCodigos> &info) { return std::string(info.param.nome); });

TEST(CodigosArmazenados, SexMessageShowsTheTextReadAsItWas)
{
    // A lower-case code reads as its member; an unknown one names the text read.
    try {
        StrToSexo(QStringLiteral("X"));
        FAIL();
    } catch (const EConversaoInvalida &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Valor inválido para o campo Sexo: [X]"));
    }
    try {
        // The read text "%1" must show up verbatim in the message, not be replaced by a later
        // argument.
        StrToMao(QStringLiteral("%1"));
        FAIL();
    } catch (const EConversaoInvalida &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Valor inválido para o campo Mão: [%1]"));
    }
    EXPECT_EQ(StrToSexo(QStringLiteral("f")), TSexo::Feminino);
}

TEST(CodigosArmazenados, MeasureVariablesHaveTheCodesOfTheTetronTables)
{
    // Indexed by ordinal, so this list must follow the order of the TVariavelTetron members.
    const char *esperados[] = {"Dif CL", "CL Max", "CL Min", "DPh", "DPs", "DPv", "DSh", "DSs", "DSv", "MCL"};
    for (TVariavelTetron v : TODAS_VARIAVEIS_TETRON)
        EXPECT_EQ(VariavelTetronToStr(v), QLatin1String(esperados[static_cast<int>(v)]));
}

} // namespace
