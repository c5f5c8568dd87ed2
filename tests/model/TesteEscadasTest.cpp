#include "TesteFixtures.h"

#include "model/TesteEscadas.h"

#include <utility>
#include <vector>

namespace {

using Centros = std::vector<std::pair<double, double>>;

// The stair drawing used throughout: vertical line x = 50, third-step line
// y = 80, top line y = 30. Band height: midpoint of the top (50, 30), its foot
// (50, 80); both moved to x = 55; H = 80 - 30 = 50.
// Steps left of the line going up, right of it going down.
const Centros kEsquerda = {{10, 75}, {15, 65}, {20, 55}, {25, 45}, {30, 35}, {35, 25}};
const Centros kDireita = {{60, 25}, {65, 35}, {70, 45}, {75, 55}, {80, 65}, {85, 75}};

Centros Primeiros(const Centros &c, int n)
{
    return Centros(c.begin(), c.begin() + n);
}

Centros Juntos(const Centros &a, const Centros &b)
{
    Centros r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

class EscadasTest : public ::testing::Test
{
protected:
    TFolhasDeTeste folhas;
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::EscadasECirculos, 1);

    TTesteEscadas *Novo(TMao mao)
    {
        return NovoTeste<TTesteEscadas>(*folha, TTiposDeTeste::Escadas, mao, TSubTiposDeTeste::Nenhum);
    }

    // The three lines, then one 2 mm square around each centre, in order.
    TTesteEscadas *Marcado(TMao mao, const Centros &centros, double yTopo = 30)
    {
        TTesteEscadas *t = Novo(mao);
        TElementosTeste &e = t->GetElementos();
        e.Add(std::make_unique<TReta>(50, 0, 50, 100));
        e.Add(std::make_unique<TReta>(0, 80, 100, 80));
        e.Add(std::make_unique<TReta>(0, yTopo, 100, yTopo));
        for (const auto &[x, y] : centros)
            e.Add(std::make_unique<TQuadrado>(x - 1, y - 1, x + 1, y + 1));
        return t;
    }
};

struct CasoEscada
{
    const char *nome;
    TMao mao;
    Centros centros;
    int ascendentes;
    int descendentes;
    double dpv;
    bool medida; // whether a RetaMedida is drawn
};

const CasoEscada kCasos[] = {
    // 5 and 5: DPv = 0 and nothing is measured.
    {"CincoECinco", TMao::Direita, Juntos(Primeiros(kEsquerda, 5), Primeiros(kDireita, 5)), 5, 5, 0, false},
    // 6 ascending, 5 descending: square number 5 = (30, 35), to the top y = 30:
    // 5 mm, negative; DPv = -5 * 100 / 50 = -10.
    {"SeisECinco", TMao::Direita, Juntos(kEsquerda, Primeiros(kDireita, 5)), 6, 5, -10, true},
    // 5 ascending, 6 descending: square number 10 = the fifth descending
    // (80, 65), to the third-step line y = 80: 15 mm; DPv = 15 * 100 / 50 = 30.
    {"CincoESeis", TMao::Direita, Juntos(Primeiros(kEsquerda, 5), kDireita), 5, 6, 30, true},
    // Left hand: the sheet is turned, the ascending stair is right of the line
    // and marked first. 6 right then 5 left: square 5 = (80, 65), to the top:
    // 35 mm, negative; DPv = -35 * 100 / 50 = -70.
    {"EsquerdaSeisECinco", TMao::Esquerda, Juntos(kDireita, Primeiros(kEsquerda, 5)), 6, 5, -70, true},
    // The right hand's 6/5 drawing read with the left hand: 5 ascending (right),
    // 6 descending (left); square 2 * 5 = 10 is (75, 55), to the third-step line:
    // 25 mm; DPv = 25 * 100 / 50 = 50.
    {"EsquerdaComODesenhoDaDireita", TMao::Esquerda, Juntos(kEsquerda, Primeiros(kDireita, 5)), 5, 6, 50, true},
    // A centre on the line descends for the right hand and ascends for the left.
    {"NaLinhaDireita", TMao::Direita, Juntos(Primeiros(kEsquerda, 1), {{50, 40}}), 1, 1, 0, false},
    // Left hand: (50, 40) ascends, (10, 75) and (15, 65) descend; square 2 * 1 = 2
    // is (15, 65), to the third-step line: 15 mm; DPv = 15 * 100 / 50 = 30.
    {"NaLinhaEsquerda", TMao::Esquerda, Juntos(Primeiros(kEsquerda, 2), {{50, 40}}), 1, 2, 30, true},
};

void PrintTo(const CasoEscada &c, std::ostream *os)
{
    *os << c.nome;
}

class EscadasCasoTest : public EscadasTest, public ::testing::WithParamInterface<CasoEscada>
{
};

} // namespace

TEST_P(EscadasCasoTest, DeviationFromTheStepCounts)
{
    const CasoEscada &c = GetParam();
    TTesteEscadas *t = Marcado(c.mao, c.centros);
    EXPECT_DOUBLE_EQ(t->GetDPv(), c.dpv);
    EXPECT_EQ(t->GetQtdDegrausAscendentes(), c.ascendentes);
    EXPECT_EQ(t->GetQtdDegrausDescendentes(), c.descendentes);
    EXPECT_EQ(NomesTemporarios(*t),
              c.medida ? QStringList({"RetaVertical", "RetaMedida"}) : QStringList({"RetaVertical"}));
    const TVariaveisTeste v = t->ListaVariaveis();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Nome, QStringLiteral("DPv"));
    EXPECT_EQ(v[0].Variavel, TVariavelTetron::DPv);
    EXPECT_DOUBLE_EQ(v[0].Valor, c.dpv);
}

INSTANTIATE_TEST_SUITE_P(Escadas, EscadasCasoTest, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(EscadasTest, BandLineIsDrawnRightOfTheStair)
{
    TTesteEscadas *t = Marcado(TMao::Direita, Juntos(kEsquerda, Primeiros(kDireita, 5)));
    t->Calcular();
    const auto *banda = static_cast<const TReta *>(t->GetElementosTemporarios().GetItems(0));
    // (50, 30) and (50, 80) with x + 10 %.
    EXPECT_DOUBLE_EQ(banda->GetP1().GetX(), 55);
    EXPECT_DOUBLE_EQ(banda->GetP1().GetY(), 30);
    EXPECT_DOUBLE_EQ(banda->GetP2().GetX(), 55);
    EXPECT_DOUBLE_EQ(banda->GetP2().GetY(), 80);
    const auto *medida = static_cast<const TReta *>(t->GetElementosTemporarios().GetItems(1));
    // From the centre (30, 35) of square 5 to its foot (30, 30) on the top.
    EXPECT_DOUBLE_EQ(medida->GetP1().GetX(), 30);
    EXPECT_DOUBLE_EQ(medida->GetP1().GetY(), 35);
    EXPECT_DOUBLE_EQ(medida->GetP2().GetY(), 30);
}

TEST_F(EscadasTest, SquaresOnOneSideOnlyCannotBeMeasured)
{
    for (TMao mao : TODAS_MAOS) {
        TTesteEscadas *t = Marcado(mao, Primeiros(kEsquerda, 4));
        const QString m = MensagemDe<ETesteInvalido>([&] { t->GetDPv(); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Falha ao calcular os valores do teste: Todos os quadrados do teste Escadas estão do "
                                                "mesmo lado da reta vertical.")))
            << m.toStdString();
        EXPECT_TRUE(t->GetRecalculoPendente());
        t->Delete();
    }
}

TEST_F(EscadasTest, BandWithoutHeightIsRefusedInsteadOfDividingByZero)
{
    // Top line on the third-step line: accepted as marked (on counts as above),
    // but H = 0. With 5 and 5 steps the deviation would be 0 * 100 / 0.
    TTesteEscadas *t = Marcado(TMao::Direita, Juntos(Primeiros(kEsquerda, 5), Primeiros(kDireita, 5)), 80);
    EXPECT_NO_THROW(t->ValidarElementos());
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ListaVariaveis(); }),
              QString::fromUtf8("Falha ao calcular os valores do teste: A franja de mensuração do teste Escadas não tem altura. Marque a "
                                "reta do topo acima da reta do terceiro vértice."));
}

TEST_F(EscadasTest, ElementRules)
{
    using Fabrica = std::function<std::unique_ptr<TElementoGrafico>()>;
    const Fabrica vertical = [] { return std::make_unique<TReta>(50, 0, 50, 100); };
    const Fabrica inferior = [] { return std::make_unique<TReta>(0, 80, 100, 80); };
    const Fabrica topo = [] { return std::make_unique<TReta>(0, 30, 100, 30); };
    const Fabrica quadrado = [] { return std::make_unique<TQuadrado>(9, 74, 11, 76); };
    const Fabrica caixa = [] { return std::make_unique<TQuadrado>(0, 0, 10, 10); };
    const Fabrica deitada = [] { return std::make_unique<TReta>(0, 0, 100, 30); };   // about 16.7 degrees
    const Fabrica abaixo = [] { return std::make_unique<TReta>(0, 90, 100, 90); };   // below the third-step line
    struct Regra
    {
        std::vector<Fabrica> elementos;
        const char *mensagem;
    };
    const Regra regras[] = {
        {{caixa}, "O primeiro elemento gráfico do teste Escadas deve ser uma Reta."},
        {{deitada}, "A reta base do teste Escadas deve ser vertical."},
        {{vertical, caixa}, "O segundo elemento gráfico do teste Escadas deve ser uma Reta."},
        {{vertical, vertical}, "A reta do terceiro vértice do teste Escadas deve ser horizontal."},
        {{vertical, inferior, caixa}, "O terceiro elemento gráfico do teste Escadas deve ser uma Reta."},
        {{vertical, inferior, vertical}, "A reta do topo do teste Escadas deve ser horizontal."},
        {{vertical, inferior, abaixo}, "A reta topo deve estar acima da reta terceiro vértice no teste Escadas."},
        {{vertical, inferior, topo, quadrado, quadrado, inferior},
         "O quarto elemento em diante do teste Escadas deve ser uma Quadrado."},
    };
    for (const Regra &r : regras) {
        TTesteEscadas *t = Novo(TMao::Direita);
        for (const Fabrica &f : r.elementos)
            t->GetElementos().Add(f());
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ValidarElementos(); }), QString::fromUtf8(r.mensagem));
        t->Delete();
    }
    // Every prefix of a valid marking passes.
    TTesteEscadas *t = Novo(TMao::Direita);
    for (const Fabrica &f : {vertical, inferior, topo, quadrado, quadrado}) {
        t->GetElementos().Add(f());
        EXPECT_NO_THROW(t->ValidarElementos());
    }
}

TEST_F(EscadasTest, ThreeLinesWithoutSquaresAreIncomplete)
{
    TTesteEscadas *t = Marcado(TMao::Direita, {});
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetDPv(); }),
              QStringLiteral("Falha ao calcular os valores do teste: O teste Escadas precisa de 3 retas e pelo menos um quadrado para "
                             "ser calculado"));
    EXPECT_NE(t->GetRetaVertical(), nullptr);
    EXPECT_EQ(t->GetRetaSuperior(), t->GetElementos().GetItems(2));
}

TEST_F(EscadasTest, DebugTraceHasOnlyTheOpeningLine)
{
    TTesteEscadas *t = Marcado(TMao::Direita, Juntos(kEsquerda, Primeiros(kDireita, 5)));
    TCapturaDeLog log;
    t->Calcular();
    EXPECT_EQ(log.Texto(), QString::fromUtf8("DEBUG - Início da CalcularMedidas do teste TTesteEscadas\n"));
}
