#include "TesteFixtures.h"

#include "model/TesteUs.h"

#include <cmath>
#include <vector>

namespace {

class UsTest : public ::testing::Test
{
protected:
    TFolhasDeTeste folhas;
    TFolhaDeTeste *folhaVerticais = NovaFolha(folhas, TTipoFolha::ParalelasEgocifugasEUsVerticais, 1);
    TFolhaDeTeste *folhaSagitais = NovaFolha(folhas, TTipoFolha::ParalelasEgocipetasEUsSagitais, 2);

    TTesteUs *Novo(TMao mao, TSubTiposDeTeste sub)
    {
        TFolhaDeTeste &folha = sub == TSubTiposDeTeste::Sagitais ? *folhaSagitais : *folhaVerticais;
        return NovoTeste<TTesteUs>(folha, TTiposDeTeste::Us, mao, sub);
    }

    // The printed base (40,100)-(80,100), midpoint mB = (60,100), and the drawn base.
    TTesteUs *Marcado(TMao mao, TSubTiposDeTeste sub, const double (&p)[4])
    {
        TTesteUs *t = Novo(mao, sub);
        t->GetElementos().Add(std::make_unique<TReta>(40, 100, 80, 100));
        t->GetElementos().Add(std::make_unique<TReta>(p[0], p[1], p[2], p[3]));
        return t;
    }
};

struct CasoSinal
{
    const char *nome;
    TSubTiposDeTeste sub;
    TMao mao;
    double pessoa[4];
    double dp;
    double ds;
};

// Drawn bases 40 mm long. Shifted 4 mm right and 3 mm up: mP = (64,97), its
// foot f = (64,100); RetaDY is x = 64 and mB (x 60) lies left of it. Shifted
// 4 mm left and 3 mm down: mP = (56,103), RetaDY x = 56, mB right of it.
// DP = |RetaDY| = 3, negative when mP is below the base. DS = |RetaDX| = 4;
// Sagitais: right hand negative when mB is on or right of RetaDY, left hand
// when it is strictly left; Verticais: never signed.
const CasoSinal kCasosSinal[] = {
    {"SagitalDireitaADireitaAcima", TSubTiposDeTeste::Sagitais, TMao::Direita, {44, 97, 84, 97}, 3, 4},
    {"SagitalDireitaAEsquerdaAbaixo", TSubTiposDeTeste::Sagitais, TMao::Direita, {36, 103, 76, 103}, -3, -4},
    {"SagitalEsquerdaADireitaAcima", TSubTiposDeTeste::Sagitais, TMao::Esquerda, {44, 97, 84, 97}, 3, -4},
    {"SagitalEsquerdaAEsquerdaAbaixo", TSubTiposDeTeste::Sagitais, TMao::Esquerda, {36, 103, 76, 103}, -3, 4},
    {"VerticalDireitaADireita", TSubTiposDeTeste::Verticais, TMao::Direita, {44, 97, 84, 97}, 3, 4},
    {"VerticalDireitaAEsquerda", TSubTiposDeTeste::Verticais, TMao::Direita, {36, 103, 76, 103}, -3, 4},
    {"VerticalEsquerdaADireita", TSubTiposDeTeste::Verticais, TMao::Esquerda, {44, 97, 84, 97}, 3, 4},
    {"VerticalEsquerdaAEsquerda", TSubTiposDeTeste::Verticais, TMao::Esquerda, {36, 103, 76, 103}, -3, 4},
    // On the printed base, 4 mm right: RetaDY has no length and stands for
    // the vertical x = 64; mB is left of it: DS = +4, DP = 0.
    {"SagitalDireitaSobreABase", TSubTiposDeTeste::Sagitais, TMao::Direita, {44, 100, 84, 100}, 0, 4},
    // Drawn midpoint on mB: no shift, and no negative zero either.
    {"SagitalDireitaSemDesvio", TSubTiposDeTeste::Sagitais, TMao::Direita, {40, 100, 80, 100}, 0, 0},
    {"SagitalEsquerdaSemDesvioLateral", TSubTiposDeTeste::Sagitais, TMao::Esquerda, {40, 97, 80, 97}, 3, 0},
};

class UsSinalTest : public UsTest, public ::testing::WithParamInterface<CasoSinal>
{
};

} // namespace

TEST_P(UsSinalTest, DeviationsAcrossAndAlongTheBase)
{
    const CasoSinal &c = GetParam();
    TTesteUs *t = Marcado(c.mao, c.sub, c.pessoa);
    EXPECT_DOUBLE_EQ(t->GetDP(), c.dp);
    EXPECT_DOUBLE_EQ(t->GetDS(), c.ds);
    EXPECT_EQ(std::signbit(t->GetDP()), std::signbit(c.dp));
    EXPECT_EQ(std::signbit(t->GetDS()), std::signbit(c.ds));
}

INSTANTIATE_TEST_SUITE_P(Sinais, UsSinalTest, ::testing::ValuesIn(kCasosSinal),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(UsTest, TiltedBaseIsMeasuredAlongAndAcrossIt)
{
    // Printed base (0,0)-(100,10), slope 0.1: mB = (50,5); along it u = (1, 0.1)/sqrt 1.01,
    // upwards (smaller y) n = (0.1, -1)/sqrt 1.01. Drawn base centred on
    // mP = mB + 4u + 3n, 40 mm long along u: DS = 4 (shifted along u, so to
    // the right: positive for the right hand), DP = 3 (above).
    const double k = std::sqrt(1.01);
    const double mx = 50 + (4 + 0.3) / k, my = 5 + (0.4 - 3) / k;
    const double ux = 20 / k, uy = 2 / k;
    TTesteUs *t = Novo(TMao::Direita, TSubTiposDeTeste::Sagitais);
    t->GetElementos().Add(std::make_unique<TReta>(0, 0, 100, 10));
    t->GetElementos().Add(std::make_unique<TReta>(mx - ux, my - uy, mx + ux, my + uy));
    EXPECT_NEAR(t->GetDS(), 4, 1e-9);
    EXPECT_NEAR(t->GetDP(), 3, 1e-9);
}

TEST_F(UsTest, AuxiliaryLinesShowHowTheMeasuresWereTaken)
{
    TTesteUs *t = Marcado(TMao::Direita, TSubTiposDeTeste::Sagitais, {44, 97, 84, 97});
    t->Calcular();
    ASSERT_EQ(NomesTemporarios(*t), QStringList({"RetaDY", "RetaD", "RetaDX"}));
    // mP = (64,97), f = (64,100), mB = (60,100).
    EXPECT_EQ(Extremos(t->GetElementosTemporarios().GetItems(0)), (std::vector<double>{64, 97, 64, 100}));
    EXPECT_EQ(Extremos(t->GetElementosTemporarios().GetItems(1)), (std::vector<double>{60, 100, 64, 97}));
    EXPECT_EQ(Extremos(t->GetElementosTemporarios().GetItems(2)), (std::vector<double>{60, 100, 64, 100}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t->GetElementosTemporarios().GetItems(i)->GetCor(), 255);
        EXPECT_EQ(t->GetElementosTemporarios().GetItems(i)->GetEstilo(), TPenStyle::psDot);
    }
}

TEST_F(UsTest, VariablesCarryTheSubTypeSuffix)
{
    struct Caso
    {
        TSubTiposDeTeste sub;
        const char *nomes[2];
        TVariavelTetron variaveis[2];
        double valores[2];
    };
    // Drawn base shifted 4 mm left and 3 mm down, right hand: DP -3; DS -4
    // for Sagitais, 4 for Verticais.
    const Caso casos[] = {
        {TSubTiposDeTeste::Verticais, {"DPv", "DSv"}, {TVariavelTetron::DPv, TVariavelTetron::DSv}, {-3, 4}},
        {TSubTiposDeTeste::Sagitais, {"DPs", "DSs"}, {TVariavelTetron::DPs, TVariavelTetron::DSs}, {-3, -4}},
    };
    for (const Caso &c : casos) {
        const TVariaveisTeste v = Marcado(TMao::Direita, c.sub, {36, 103, 76, 103})->ListaVariaveis();
        ASSERT_EQ(v.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(v[i].Nome, QString::fromLatin1(c.nomes[i]));
            EXPECT_EQ(v[i].Variavel, c.variaveis[i]);
            EXPECT_DOUBLE_EQ(v[i].Valor, c.valores[i]);
        }
    }
}

TEST_F(UsTest, ElementRules)
{
    struct Caso
    {
        const char *nome;
        std::function<void(TElementosTeste &)> marcar;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"PrimeiroNaoReta", [](TElementosTeste &e) { e.Add(std::make_unique<TQuadrado>(40, 90, 80, 100)); },
         "O primeiro elemento gráfico do teste Us Verticais/Sagitais deve ser uma Reta"},
        // Slope 0.2 is steeper than tan 10° (0.1763).
        {"BaseNaoHorizontal", [](TElementosTeste &e) { e.Add(std::make_unique<TReta>(40, 100, 80, 108)); },
         "A reta base deve ser horizontal."},
        {"SegundoNaoReta",
         [](TElementosTeste &e) {
             e.Add(std::make_unique<TReta>(40, 100, 80, 100));
             e.Add(std::make_unique<TPonto>(60, 97));
         },
         "O segundo elemento gráfico do teste Us Verticais/Sagitais deve ser uma Reta"},
        {"TerceiroElemento",
         [](TElementosTeste &e) {
             e.Add(std::make_unique<TReta>(40, 100, 80, 100));
             e.Add(std::make_unique<TReta>(44, 97, 84, 97));
             e.Add(std::make_unique<TReta>(44, 94, 84, 94));
         },
         "No teste Us Verticais/Sagitais somente são permitidas 2 retas"},
    };
    for (const Caso &c : casos) {
        TTesteUs *t = Novo(TMao::Direita, TSubTiposDeTeste::Verticais);
        c.marcar(t->GetElementos());
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ValidarElementos(); }), QString::fromUtf8(c.mensagem)) << c.nome;
        t->Delete();
    }
    // Every prefix of a valid marking passes; the drawn base's direction is free.
    TTesteUs *t = Novo(TMao::Direita, TSubTiposDeTeste::Sagitais);
    EXPECT_NO_THROW(t->ValidarElementos());
    t->GetElementos().Add(std::make_unique<TReta>(40, 100, 80, 105)); // about 7 degrees
    EXPECT_NO_THROW(t->ValidarElementos());
    t->GetElementos().Add(std::make_unique<TReta>(60, 60, 62, 100));
    EXPECT_NO_THROW(t->ValidarElementos());
}

TEST_F(UsTest, WithoutTheDrawnBaseTheCalculationFailsAndStaysPending)
{
    TTesteUs *t = Novo(TMao::Esquerda, TSubTiposDeTeste::Verticais);
    t->GetElementos().Add(std::make_unique<TReta>(40, 100, 80, 100));
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetDP(); }),
              QString::fromUtf8("Falha ao calcular os valores do teste: O teste dos Us Verticais/Sagitais precisa de 2 retas para ser calculado"));
    EXPECT_TRUE(t->GetRecalculoPendente());
    t->GetElementos().Add(std::make_unique<TReta>(44, 97, 84, 97));
    EXPECT_EQ(t->GetDP(), 3);
}

TEST_F(UsTest, DebugTraceNamesTheElements)
{
    TTesteUs *t = Marcado(TMao::Esquerda, TSubTiposDeTeste::Sagitais, {44, 97, 84, 97});
    TCapturaDeLog log;
    t->Calcular();
    EXPECT_EQ(log.Texto(), QString::fromUtf8("DEBUG - Início da CalcularMedidas do teste TTesteUs\n"
                                             "DEBUG - SubTipo: Sagitais\n"
                                             "DEBUG - Mao: Esquerda\n"
                                             "DEBUG - Reta Base: { P1: { X: \"40\", Y: \"100\"}, P2: { X: \"80\", Y: \"100\"} }\n"
                                             "DEBUG - Reta Pessoa: { P1: { X: \"44\", Y: \"97\"}, P2: { X: \"84\", Y: \"97\"} }\n"
                                             "DEBUG - Fim da CalcularMedidas do teste TTesteUs\n"));
}
