#include "TesteFixtures.h"

#include "model/TesteLineogramas.h"

#include <cmath>

namespace {

class LineogramasTest : public ::testing::Test
{
protected:
    TFolhasDeTeste folhas;
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::Lineogramas, 1);

    TTesteLineogramas *Novo(TMao mao, TSubTiposDeTeste sub, TFolhaDeTeste *f = nullptr)
    {
        return NovoTeste<TTesteLineogramas>(f != nullptr ? *f : *folha, TTiposDeTeste::Lineogramas, mao, sub);
    }

    // The model line and the drawn line as the user marks them.
    TTesteLineogramas *Marcado(TMao mao, TSubTiposDeTeste sub, const double (&b)[4], const double (&p)[4], TFolhaDeTeste *f = nullptr)
    {
        TTesteLineogramas *t = Novo(mao, sub, f);
        t->GetElementos().Add(std::make_unique<TReta>(b[0], b[1], b[2], b[3]));
        t->GetElementos().Add(std::make_unique<TReta>(p[0], p[1], p[2], p[3]));
        return t;
    }
};

struct CasoSinal
{
    const char *nome;
    TSubTiposDeTeste sub;
    TMao mao;
    double base[4];
    double pessoa[4];
    double dp;
    double ds;
    double cl;
};

// The model lines: horizontal from (10, 50) to (110, 50), midpoint mB = (60, 50);
// vertical from (50, 10) to (50, 110), midpoint mB = (50, 60).
// mP is the drawn midpoint, f its foot on the model line.
const CasoSinal kCasosSinal[] = {
    // mP = (50, 45), f = (50, 50): DS = 5, above the line, kept. DP = |60 - 50| = 10;
    // right hand: mB (x 60) is right of RetaDY (x 50), so DP = -10. CL = 95 - 5 = 90.
    {"HorizontalDireitaAcimaAEsquerda", TSubTiposDeTeste::Horizontais, TMao::Direita, {10, 50, 110, 50}, {5, 45, 95, 45}, -10, 5, 90},
    // Left hand: mB is not strictly left of RetaDY, DP stays +10.
    {"HorizontalEsquerdaAcimaAEsquerda", TSubTiposDeTeste::Horizontais, TMao::Esquerda, {10, 50, 110, 50}, {5, 45, 95, 45}, 10, 5, 90},
    // mP = (70, 53), f = (70, 50): DS = 3, below the line: -3. DP = 10; mB (x 60)
    // is left of RetaDY (x 70): right hand +10, left hand -10.
    {"HorizontalDireitaAbaixoADireita", TSubTiposDeTeste::Horizontais, TMao::Direita, {10, 50, 110, 50}, {25, 53, 115, 53}, 10, -3, 90},
    {"HorizontalEsquerdaAbaixoADireita", TSubTiposDeTeste::Horizontais, TMao::Esquerda, {10, 50, 110, 50}, {25, 53, 115, 53}, -10, -3, 90},
    // Vertical: mP = (53, 50) or (47, 50), f = (50, 50): DS = 3 on either side, never
    // signed. RetaDY is the horizontal y = 50; mB (y 60) is below it: DP = +10.
    {"VerticalDireitaADireitaAcima", TSubTiposDeTeste::Verticais, TMao::Direita, {50, 10, 50, 110}, {53, 5, 53, 95}, 10, 3, 90},
    {"VerticalEsquerdaAEsquerdaAcima", TSubTiposDeTeste::Verticais, TMao::Esquerda, {50, 10, 50, 110}, {47, 5, 47, 95}, 10, 3, 90},
    // mP = (53, 70) or (47, 70): RetaDY is y = 70, mB (y 60) is above it: DP = -10.
    {"VerticalDireitaADireitaAbaixo", TSubTiposDeTeste::Verticais, TMao::Direita, {50, 10, 50, 110}, {53, 25, 53, 115}, -10, 3, 90},
    {"VerticalEsquerdaAEsquerdaAbaixo", TSubTiposDeTeste::Verticais, TMao::Esquerda, {50, 10, 50, 110}, {47, 25, 47, 115}, -10, 3, 90},
    // Sagittal: DS is 3, negative for the right hand when mP is left of the line,
    // for the left hand when mP is on or right of it. DP as for the vertical.
    {"SagitalDireitaAEsquerda", TSubTiposDeTeste::Sagitais, TMao::Direita, {50, 10, 50, 110}, {47, 5, 47, 95}, 10, -3, 90},
    {"SagitalEsquerdaAEsquerda", TSubTiposDeTeste::Sagitais, TMao::Esquerda, {50, 10, 50, 110}, {47, 5, 47, 95}, 10, 3, 90},
    {"SagitalDireitaADireita", TSubTiposDeTeste::Sagitais, TMao::Direita, {50, 10, 50, 110}, {53, 25, 53, 115}, -10, 3, 90},
    {"SagitalEsquerdaADireita", TSubTiposDeTeste::Sagitais, TMao::Esquerda, {50, 10, 50, 110}, {53, 25, 53, 115}, -10, -3, 90},
    // Drawn midpoint on the model line: DS = 0; DP = 10 signed by whether mB
    // lies above the perpendicular through mP: mP = (50, 70) gives -10, (50, 50) gives +10.
    {"VerticalSobreALinhaAbaixo", TSubTiposDeTeste::Verticais, TMao::Direita, {50, 10, 50, 110}, {50, 25, 50, 115}, -10, 0, 90},
    {"SagitalSobreALinhaAcima", TSubTiposDeTeste::Sagitais, TMao::Esquerda, {50, 10, 50, 110}, {50, 5, 50, 95}, 10, 0, 90},
    // Drawn line centred over the model: mP = (60, 45), f = (60, 50), DS = 5 and
    // DP = 0; the sign rule (mB on RetaDY counts as right) must not give -0.
    {"HorizontalDireitaCentrada", TSubTiposDeTeste::Horizontais, TMao::Direita, {10, 50, 110, 50}, {15, 45, 105, 45}, 0, 5, 90},
};

void PrintTo(const CasoSinal &c, std::ostream *os)
{
    *os << c.nome;
}

class LineogramasSinalTest : public LineogramasTest, public ::testing::WithParamInterface<CasoSinal>
{
};

} // namespace

TEST_P(LineogramasSinalTest, DeviationsAndLength)
{
    const CasoSinal &c = GetParam();
    TTesteLineogramas *t = Marcado(c.mao, c.sub, c.base, c.pessoa);
    EXPECT_DOUBLE_EQ(t->GetDP(), c.dp);
    EXPECT_DOUBLE_EQ(t->GetDS(), c.ds);
    EXPECT_DOUBLE_EQ(t->GetCL(), c.cl);
    // A zero deviation is shown as 0.0, never -0.0.
    EXPECT_EQ(std::signbit(t->GetDP()), c.dp < 0);
    EXPECT_EQ(std::signbit(t->GetDS()), c.ds < 0);
}

INSTANTIATE_TEST_SUITE_P(Sinais, LineogramasSinalTest, ::testing::ValuesIn(kCasosSinal),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(LineogramasTest, TiltedModelLineIsMeasuredAlongAndAcrossIt)
{
    // Model line (0, 0)-(14, 98): direction (1, 7), |(1, 7)| = sqrt 50, mB = (7, 49).
    // Drawn midpoint mP = mB + 1 * (1, 7) + 0.5 * (7, -1) = (11.5, 55.5):
    // DS = 0.5 * sqrt 50, DP = sqrt 50; f = mB + (1, 7) = (8, 56) lies below mB,
    // so mB is above RetaDY and DP is negative. CL = 65.5 - 45.5 = 20.
    TTesteLineogramas *t = Marcado(TMao::Direita, TSubTiposDeTeste::Verticais, {0, 0, 14, 98}, {11.5, 45.5, 11.5, 65.5});
    EXPECT_NEAR(t->GetDS(), 0.5 * std::sqrt(50.0), 1e-9);
    EXPECT_NEAR(t->GetDP(), -std::sqrt(50.0), 1e-9);
    EXPECT_DOUBLE_EQ(t->GetCL(), 20);
}

TEST_F(LineogramasTest, AuxiliaryLinesShowHowTheMeasuresWereTaken)
{
    TTesteLineogramas *t = Marcado(TMao::Direita, TSubTiposDeTeste::Horizontais, {10, 50, 110, 50}, {5, 45, 95, 45});
    t->Calcular();
    ASSERT_EQ(NomesTemporarios(*t), QStringList({"RetaDY", "RetaD", "RetaDX"}));
    const TElementosTeste &aux = t->GetElementosTemporarios();
    // mP = (50, 45), f = (50, 50), mB = (60, 50).
    EXPECT_EQ(Extremos(aux.GetItems(0)), (std::vector<double>{50, 45, 50, 50}));
    EXPECT_EQ(Extremos(aux.GetItems(1)), (std::vector<double>{60, 50, 50, 45}));
    EXPECT_EQ(Extremos(aux.GetItems(2)), (std::vector<double>{60, 50, 50, 50}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(aux.GetItems(i)->GetCor(), 255);
        EXPECT_EQ(aux.GetItems(i)->GetEstilo(), TPenStyle::psDot);
    }
}

TEST_F(LineogramasTest, VariablesCarryTheSubTypeSuffix)
{
    struct Caso
    {
        TSubTiposDeTeste sub;
        double base[4];
        const char *nomes[4];
        TVariavelTetron variaveis[4];
    };
    const Caso casos[] = {
        {TSubTiposDeTeste::Horizontais, {10, 50, 110, 50}, {"DPh", "DSh", "CLh", "MCL"},
         {TVariavelTetron::DPh, TVariavelTetron::DSh, TVariavelTetron::CLmin, TVariavelTetron::MCL}},
        {TSubTiposDeTeste::Verticais, {50, 10, 50, 110}, {"DPv", "DSv", "CLv", "MCL"},
         {TVariavelTetron::DPv, TVariavelTetron::DSv, TVariavelTetron::CLmin, TVariavelTetron::MCL}},
        {TSubTiposDeTeste::Sagitais, {50, 10, 50, 110}, {"DPs", "DSs", "CLs", "MCL"},
         {TVariavelTetron::DPs, TVariavelTetron::DSs, TVariavelTetron::CLmin, TVariavelTetron::MCL}},
    };
    for (const Caso &c : casos) {
        // Drawn line (47, 25)-(47, 115) or, for the horizontal, (5, 45)-(95, 45).
        const bool horizontal = c.sub == TSubTiposDeTeste::Horizontais;
        TTesteLineogramas *t = horizontal ? Marcado(TMao::Direita, c.sub, c.base, {5, 45, 95, 45})
                                          : Marcado(TMao::Direita, c.sub, c.base, {47, 25, 47, 115});
        const TVariaveisTeste v = t->ListaVariaveis();
        ASSERT_EQ(v.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].Nome, QString::fromLatin1(c.nomes[i]));
            EXPECT_EQ(v[i].Variavel, c.variaveis[i]);
        }
        EXPECT_EQ(v[0].Valor, t->GetDP());
        EXPECT_EQ(v[1].Valor, t->GetDS());
        EXPECT_EQ(v[2].Valor, 90);
        EXPECT_TRUE(std::isnan(v[3].Valor)); // alone on its hand: no MCL yet
        t->Delete();
    }
}

TEST_F(LineogramasTest, MeanLengthNeedsExactlyThreeLineogramsOfTheHand)
{
    // Drawn lines of 80, 90 and 100 mm: MCL = (80 + 90 + 100) / 3 = 90.
    TTesteLineogramas *v = Marcado(TMao::Direita, TSubTiposDeTeste::Verticais, {50, 10, 50, 110}, {53, 20, 53, 100});
    TTesteLineogramas *h = Marcado(TMao::Direita, TSubTiposDeTeste::Horizontais, {10, 50, 110, 50}, {5, 45, 95, 45});
    // The left hand's lineogram does not count for the right hand.
    Marcado(TMao::Esquerda, TSubTiposDeTeste::Verticais, {50, 10, 50, 110}, {53, 20, 53, 30});
    EXPECT_EQ(MensagemDe<EPropriedadeDoTesteInexistente>([&] { v->GetMCL(); }),
              QString::fromUtf8("Impossível calcular o MCL (Média do Comprimento Linear) deste teste pois os outros testes da mesma "
                                "mão ainda não foram feitos."));
    const TVariaveisTeste duas = h->ListaVariaveis();
    EXPECT_TRUE(std::isnan(duas[3].Valor));
    EXPECT_EQ(duas[0].Valor, -10); // the other values are still listed
    EXPECT_EQ(duas[1].Valor, 5);
    EXPECT_EQ(duas[2].Valor, 90);

    TTesteLineogramas *s = Marcado(TMao::Direita, TSubTiposDeTeste::Sagitais, {50, 10, 50, 110}, {47, 10, 47, 110});
    for (TTesteLineogramas *t : {v, h, s}) {
        EXPECT_DOUBLE_EQ(t->GetMCL(), 90);
        EXPECT_DOUBLE_EQ(t->ListaVariaveis()[3].Valor, 90);
    }

    // A fourth right-hand lineogram on a second sheet makes it unavailable again.
    TFolhaDeTeste *segunda = NovaFolha(folhas, TTipoFolha::Lineogramas, 2);
    Marcado(TMao::Direita, TSubTiposDeTeste::Verticais, {50, 10, 50, 110}, {53, 20, 53, 100}, segunda);
    EXPECT_TRUE(std::isnan(v->ListaVariaveis()[3].Valor));
}

TEST_F(LineogramasTest, AFailingPartnerIsNotHiddenAsNaN)
{
    TTesteLineogramas *v = Marcado(TMao::Direita, TSubTiposDeTeste::Verticais, {50, 10, 50, 110}, {53, 20, 53, 100});
    Marcado(TMao::Direita, TSubTiposDeTeste::Horizontais, {10, 50, 110, 50}, {5, 45, 95, 45});
    TTesteLineogramas *s = Novo(TMao::Direita, TSubTiposDeTeste::Sagitais);
    s->GetElementos().Add(std::make_unique<TReta>(50, 10, 50, 110)); // drawn line missing
    EXPECT_THROW(v->ListaVariaveis(), ETesteInvalido);
}

TEST_F(LineogramasTest, ConfirmingMarksTheSameHandsLineogramsOfTheSheet)
{
    TTesteLineogramas *v = Novo(TMao::Direita, TSubTiposDeTeste::Verticais);
    TTesteLineogramas *h = Novo(TMao::Direita, TSubTiposDeTeste::Horizontais);
    TTesteLineogramas *e = Novo(TMao::Esquerda, TSubTiposDeTeste::Verticais);
    for (TTeste *t : {static_cast<TTeste *>(v), static_cast<TTeste *>(h), static_cast<TTeste *>(e)})
        t->Dirty = false;
    h->MarcarTestesDependentes();
    EXPECT_TRUE(v->Dirty);
    EXPECT_TRUE(h->Dirty);
    EXPECT_FALSE(e->Dirty);
}

TEST_F(LineogramasTest, ElementRules)
{
    struct Caso
    {
        const char *nome;
        TSubTiposDeTeste sub;
        std::function<void(TElementosTeste &)> marcar;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"PrimeiroNaoReta", TSubTiposDeTeste::Verticais, [](TElementosTeste &e) { e.Add(std::make_unique<TQuadrado>(0, 0, 5, 5)); },
         "O primeiro elemento gráfico do teste Lineogramas Verticais, Horizontais e Sagitais deve ser uma Reta"},
        {"BaseHorizontalInclinada", TSubTiposDeTeste::Horizontais,
         [](TElementosTeste &e) { e.Add(std::make_unique<TReta>(0, 0, 100, 20)); }, // about 11.3 degrees
         "A reta base do teste Lineograma deve ser horizontal."},
        {"BaseVerticalDeitada", TSubTiposDeTeste::Sagitais, [](TElementosTeste &e) { e.Add(std::make_unique<TReta>(0, 0, 100, 0)); },
         "A reta base do teste Lineograma deve ser vertical."},
        {"SegundoNaoReta", TSubTiposDeTeste::Verticais,
         [](TElementosTeste &e) {
             e.Add(std::make_unique<TReta>(50, 10, 50, 110));
             e.Add(std::make_unique<TPonto>(5, 5));
         },
         "O segundo elemento gráfico do teste Lineogramas Verticais, Horizontais e Sagitais deve ser uma Reta"},
        {"TerceiroElemento", TSubTiposDeTeste::Verticais,
         [](TElementosTeste &e) {
             e.Add(std::make_unique<TReta>(50, 10, 50, 110));
             e.Add(std::make_unique<TReta>(53, 10, 53, 110));
             e.Add(std::make_unique<TReta>(56, 10, 56, 110));
         },
         "No teste dos Lineogramas Verticais, Horizontais e Sagitais somente são permitidas 2 retas"},
    };
    TMao mao = TMao::Direita;
    for (const Caso &c : casos) {
        TTesteLineogramas *t = Novo(mao, c.sub);
        c.marcar(t->GetElementos());
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ValidarElementos(); }), QString::fromUtf8(c.mensagem)) << c.nome;
        t->Delete();
    }
    // Every prefix of a valid marking passes; the drawn line's direction is free.
    TTesteLineogramas *t = Novo(mao, TSubTiposDeTeste::Horizontais);
    EXPECT_NO_THROW(t->ValidarElementos());
    t->GetElementos().Add(std::make_unique<TReta>(10, 50, 110, 55)); // about 2.9 degrees
    EXPECT_NO_THROW(t->ValidarElementos());
    t->GetElementos().Add(std::make_unique<TReta>(0, 0, 3, 90));
    EXPECT_NO_THROW(t->ValidarElementos());
}

TEST_F(LineogramasTest, WithoutTheDrawnLineTheCalculationFailsAndStaysPending)
{
    TTesteLineogramas *t = Novo(TMao::Direita, TSubTiposDeTeste::Verticais);
    t->GetElementos().Add(std::make_unique<TReta>(50, 10, 50, 110));
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetDP(); }),
              QString::fromUtf8("Falha ao calcular os valores do teste: O teste dos Lineogramas Verticais, Horizontais e Sagitais "
                                "precisa de 2 retas para ser calculado."));
    EXPECT_TRUE(t->GetRecalculoPendente());
    t->GetElementos().Add(std::make_unique<TReta>(53, 5, 53, 95));
    EXPECT_EQ(t->GetDP(), 10);
}

TEST_F(LineogramasTest, DebugTraceNamesTheElements)
{
    TTesteLineogramas *t = Marcado(TMao::Direita, TSubTiposDeTeste::Horizontais, {10, 50, 110, 50}, {5, 45, 95, 45});
    TCapturaDeLog log;
    t->Calcular();
    EXPECT_EQ(log.Texto(), QString::fromUtf8("DEBUG - Início da CalcularMedidas do teste TTesteLineogramas\n"
                                             "DEBUG - SubTipo: Horizontais\n"
                                             "DEBUG - Mao: Direita\n"
                                             "DEBUG - Reta Base: { P1: { X: \"10\", Y: \"50\"}, P2: { X: \"110\", Y: \"50\"} }\n"
                                             "DEBUG - Reta Pessoa: { P1: { X: \"5\", Y: \"45\"}, P2: { X: \"95\", Y: \"45\"} }\n"
                                             "DEBUG - Fim da CalcularMedidas do teste TTesteLineogramas\n"));
}
