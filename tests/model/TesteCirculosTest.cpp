/*
 * Tests for the circles test, where a model circle and a drawn circle are each marked by a boxing
 * square. The test reports how far the drawn centre sits from the model centre, vertically as DPv
 * and horizontally as DSv. The fixture adds both squares to one sheet, model first. The cases
 * check the values from GetDPv, GetDSv and ListaVariaveis, the auxiliary lines left by Calcular,
 * the refusals from ValidarElementos and the debug trace.
 */
#include "TesteFixtures.h"

#include "model/TesteCirculos.h"

namespace {

class CirculosTest : public ::testing::Test
{
protected:
    TFolhasDeTeste folhas;
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::EscadasECirculos, 1);

    TTesteCirculos *Novo(TMao mao)
    {
        // Circles take no subtype, so this fixture always creates tests with Nenhum and only the
        // hand varies.
        return NovoTeste<TTesteCirculos>(*folha, TTiposDeTeste::Circulos, mao, TSubTiposDeTeste::Nenhum);
    }

    // Model circle boxed in (10, 10)-(30, 30), centre (20, 20); the drawn one
    // boxed by a 20 mm square around the given centre.
    TTesteCirculos *Marcado(TMao mao, double cx, double cy)
    {
        TTesteCirculos *t = Novo(mao);
        // Element order matters: element 0 is read as the model square and element 1 as the drawn
        // one.
        t->GetElementos().Add(std::make_unique<TQuadrado>(10, 10, 30, 30));
        t->GetElementos().Add(std::make_unique<TQuadrado>(cx - 10, cy - 10, cx + 10, cy + 10));
        return t;
    }
};

} // namespace

TEST_F(CirculosTest, DisplacementOfTheCentre)
{
    struct Caso
    {
        const char *nome;
        double cx, cy;
        double dpv, dsv;
    };
    // DPv is the model centre's y minus the drawn centre's y, e.g. 20 - 18 = 2 and 20 - 23 = -3.
    // DSv is the unsigned x distance, so both 23 and 17 give |x - 20| = 3.
    const Caso casos[] = {
        {"MaisAltoADireita", 23, 18, 2, 3},   // 2 mm higher (smaller y), 3 right
        {"MaisBaixoADireita", 23, 22, -2, 3}, // 2 mm lower: negative
        {"MaisAltoAEsquerda", 17, 18, 2, 3},  // left: DSv is not signed
        {"ExatamenteAcima", 20, 18, 2, 0},    // same x: RetaB has no length
        {"ExatamenteAbaixo", 20, 23, -3, 0},
        {"MesmoCentro", 20, 20, 0, 0},
    };
    // Each case expects the same values for both hands, so the hand plays no part in either
    // measure.
    for (TMao mao : TODAS_MAOS) {
        for (const Caso &c : casos) {
            TTesteCirculos *t = Marcado(mao, c.cx, c.cy);
            EXPECT_DOUBLE_EQ(t->GetDPv(), c.dpv) << c.nome;
            EXPECT_DOUBLE_EQ(t->GetDSv(), c.dsv) << c.nome;
            const TVariaveisTeste v = t->ListaVariaveis();
            ASSERT_EQ(v.size(), 2u);
            EXPECT_EQ(v[0].Nome, QStringLiteral("DPv"));
            EXPECT_EQ(v[0].Variavel, TVariavelTetron::DPv);
            EXPECT_DOUBLE_EQ(v[0].Valor, c.dpv);
            EXPECT_EQ(v[1].Nome, QStringLiteral("DSv"));
            EXPECT_EQ(v[1].Variavel, TVariavelTetron::DSv);
            EXPECT_DOUBLE_EQ(v[1].Valor, c.dsv);
            t->Delete();
        }
    }
}

TEST_F(CirculosTest, AuxiliaryLinesJoinTheCentresThroughTheCorner)
{
    TTesteCirculos *t = Marcado(TMao::Direita, 23, 18);
    t->Calcular();
    // The two lines meet at the corner g, taken from the drawn centre's x and the model centre's
    // y, forming a right angle whose legs are DPv and DSv.
    ASSERT_EQ(NomesTemporarios(*t), QStringList({"RetaA", "RetaB"}));
    // g = (23, 20): RetaA to the drawn centre (23, 18), RetaB to the model centre (20, 20).
    const auto *a = static_cast<const TReta *>(t->GetElementosTemporarios().GetItems(0));
    const auto *b = static_cast<const TReta *>(t->GetElementosTemporarios().GetItems(1));
    EXPECT_EQ(Extremos(*a), (std::vector<double>{23, 20, 23, 18}));
    EXPECT_EQ(Extremos(*b), (std::vector<double>{23, 20, 20, 20}));
}

TEST_F(CirculosTest, ElementRules)
{
    struct Caso
    {
        std::vector<std::function<std::unique_ptr<TElementoGrafico>()>> elementos;
        const char *mensagem;
    };
    auto quadrado = [] { return std::make_unique<TQuadrado>(10, 10, 30, 30); };
    auto reta = [] { return std::make_unique<TReta>(10, 10, 30, 30); };
    // Each case breaks exactly one rule, so the message names the first element, or the count,
    // that fails.
    const Caso casos[] = {
        {{reta}, "O primeiro elemento gráfico do teste Círculos deve ser uma Quadrado"},
        {{quadrado, reta}, "O segundo elemento gráfico do teste Círculos deve ser uma Quadrado"},
        {{quadrado, quadrado, quadrado}, "No teste dos Círculos somente são permitidos 2 elementos"},
    };
    for (const Caso &c : casos) {
        TTesteCirculos *t = Novo(TMao::Esquerda);
        for (const auto &f : c.elementos)
            t->GetElementos().Add(f());
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ValidarElementos(); }), QString::fromUtf8(c.mensagem));
        t->Delete();
    }
}

TEST_F(CirculosTest, OneSquareIsIncomplete)
{
    TTesteCirculos *t = Novo(TMao::Direita);
    t->GetElementos().Add(std::make_unique<TQuadrado>(10, 10, 30, 30));
    // A lone model square passes the rules, which check only the elements present. The calculation
    // still refuses it, and its message carries the calculation prefix.
    EXPECT_NO_THROW(t->ValidarElementos());
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetDSv(); }),
              QString::fromUtf8("Falha ao calcular os valores do teste: O teste dos Círculos precisa de 2 elementos para ser calculado."));
}

TEST_F(CirculosTest, DebugTraceNamesTheSquaresWithoutClosingLine)
{
    TTesteCirculos *t = Marcado(TMao::Esquerda, 23, 18);
    TCapturaDeLog log;
    t->Calcular();
    // The expected trace ends after the drawn square's line, with no closing line.
    EXPECT_EQ(log.Texto(), QString::fromUtf8("DEBUG - Início da CalcularMedidas do teste TTesteCirculos\n"
                                             "DEBUG - SubTipo: Nenhum\n"
                                             "DEBUG - Mao: Esquerda\n"
                                             "DEBUG - Quadrado Base: { P1: { X: \"10\", Y: \"10\"}, P2: { X: \"30\", Y: \"30\"} }\n"
                                             "DEBUG - Quadrado Pessoa: { P1: { X: \"13\", Y: \"8\"}, P2: { X: \"33\", Y: \"28\"} }\n"));
}
