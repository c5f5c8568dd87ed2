#include "TesteFixtures.h"

#include "geometry/PoliLinha.h"
#include "model/TesteZigZag.h"

#include <cmath>
#include <vector>

namespace {

using Vertices = std::vector<std::pair<double, double>>;

// Vertices alternating between the columns xInicio and xOutro, starting at
// (xInicio, yInicio) and moving passo in y per stroke.
Vertices Zigue(double xInicio, double xOutro, double yInicio, double passo, int quantidade)
{
    Vertices v;
    for (int i = 0; i < quantidade; ++i)
        v.emplace_back(i % 2 == 0 ? xInicio : xOutro, yInicio + passo * i);
    return v;
}

// The bands used below: Egocífugo starts on y = 150 and moves up to y = 50;
// Egocípeto starts on y = 50 and moves down to y = 150.
double YInicio(TSubTiposDeTeste sub)
{
    return sub == TSubTiposDeTeste::Egocifugo ? 150 : 50;
}

double YFim(TSubTiposDeTeste sub)
{
    return sub == TSubTiposDeTeste::Egocifugo ? 50 : 150;
}

class ZigZagTest : public ::testing::Test
{
protected:
    TFolhasDeTeste folhas;
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::ZigueZague, 1);

    TTesteZigZag *Novo(TMao mao, TSubTiposDeTeste sub)
    {
        return NovoTeste<TTesteZigZag>(*folha, TTiposDeTeste::ZigueZague, mao, sub);
    }

    // The starting line, the line 100 mm away and the zigzag.
    TTesteZigZag *Marcado(TMao mao, TSubTiposDeTeste sub, const Vertices &vertices)
    {
        TTesteZigZag *t = Novo(mao, sub);
        t->GetElementos().Add(std::make_unique<TReta>(0, YInicio(sub), 200, YInicio(sub)));
        t->GetElementos().Add(std::make_unique<TReta>(0, YFim(sub), 200, YFim(sub)));
        t->GetElementos().Add(PoliLinha(vertices));
        return t;
    }
};

// ------------------------------------------------------------ DSS

struct CasoDSS
{
    const char *nome;
    TSubTiposDeTeste sub;
    TMao mao;
    Vertices vertices;
    double dss;
};

// Egocífugo, drift to the right: strokes (20,140)-(80,120), (80,120)-(30,100),
// (30,100)-(90,80); first valid midpoint mF = (50,130), last mL = (60,90).
// RetaVertical is x = 50, the foot of mL on it (50,90): |DSS| = 10. mL lies
// right of it: right hand +10, left hand (on or right) -10. The mirror image
// x -> 100 - x puts mL at (40,90), left of x = 50: right hand -10, left +10.
// Egocípeto is the same drawing flipped y -> 200 - y, with the same signs.
const Vertices kDireitaFugo = {{20, 140}, {80, 120}, {30, 100}, {90, 80}};
const Vertices kEsquerdaFugo = {{80, 140}, {20, 120}, {70, 100}, {10, 80}};
const Vertices kDireitaPeto = {{20, 60}, {80, 80}, {30, 100}, {90, 120}};
const Vertices kEsquerdaPeto = {{80, 60}, {20, 80}, {70, 100}, {10, 120}};

const CasoDSS kCasosDSS[] = {
    {"FugoMaoDireitaDerivaADireita", TSubTiposDeTeste::Egocifugo, TMao::Direita, kDireitaFugo, 10},
    {"FugoMaoEsquerdaDerivaADireita", TSubTiposDeTeste::Egocifugo, TMao::Esquerda, kDireitaFugo, -10},
    {"FugoMaoDireitaDerivaAEsquerda", TSubTiposDeTeste::Egocifugo, TMao::Direita, kEsquerdaFugo, -10},
    {"FugoMaoEsquerdaDerivaAEsquerda", TSubTiposDeTeste::Egocifugo, TMao::Esquerda, kEsquerdaFugo, 10},
    {"PetoMaoDireitaDerivaADireita", TSubTiposDeTeste::Egocipeto, TMao::Direita, kDireitaPeto, 10},
    {"PetoMaoEsquerdaDerivaADireita", TSubTiposDeTeste::Egocipeto, TMao::Esquerda, kDireitaPeto, -10},
    {"PetoMaoDireitaDerivaAEsquerda", TSubTiposDeTeste::Egocipeto, TMao::Direita, kEsquerdaPeto, -10},
    {"PetoMaoEsquerdaDerivaAEsquerda", TSubTiposDeTeste::Egocipeto, TMao::Esquerda, kEsquerdaPeto, 10},
};

class ZigZagDSSTest : public ZigZagTest, public ::testing::WithParamInterface<CasoDSS>
{
};

} // namespace

TEST_P(ZigZagDSSTest, DriftAndLengths)
{
    const CasoDSS &c = GetParam();
    TTesteZigZag *t = Marcado(c.mao, c.sub, c.vertices);
    EXPECT_DOUBLE_EQ(t->GetDSS(), c.dss);
    // Strokes of sqrt(60² + 20²) = sqrt 4000, sqrt(50² + 20²) = sqrt 2900 and
    // sqrt 4000 again: the first and the last tie for the longest.
    EXPECT_DOUBLE_EQ(t->GetCLMax(), std::sqrt(4000.0));
    EXPECT_DOUBLE_EQ(t->GetCLMin(), std::sqrt(2900.0));
    EXPECT_DOUBLE_EQ(t->GetDifCL(), std::sqrt(4000.0) - std::sqrt(2900.0));
    EXPECT_EQ(t->GetQtdRetasCandidato(), 3);
    EXPECT_EQ(t->GetPosicaoRetaMaior(), 0);
    EXPECT_EQ(t->GetPosicaoRetaMenor(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sinais, ZigZagDSSTest, ::testing::ValuesIn(kCasosDSS),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ZigZagTest, DriftIsTakenAcrossATiltedBand)
{
    // Band lines of slope 0.1 (about 5.7 degrees): (0,150)-(100,160) and
    // (0,50)-(100,60). Strokes (20,140)-(80,120) and (30,100)-(90,80), with
    // (80,120)-(30,100) between them: mF = (50,130), mL = (60,90).
    // RetaVertical is the normal to the band through mF, direction (-0.1, 1);
    // the drift is the component of mL - mF = (10,-40) along the band's
    // direction (1, 0.1)/sqrt 1.01: (10 - 4)/sqrt 1.01 = 6/sqrt 1.01. mL lies
    // right of the normal, so the right hand keeps it positive.
    TTesteZigZag *t = Novo(TMao::Direita, TSubTiposDeTeste::Egocifugo);
    t->GetElementos().Add(std::make_unique<TReta>(0, 150, 100, 160));
    t->GetElementos().Add(std::make_unique<TReta>(0, 50, 100, 60));
    t->GetElementos().Add(PoliLinha(kDireitaFugo));
    EXPECT_NEAR(t->GetDSS(), 6 / std::sqrt(1.01), 1e-9);
}

TEST_F(ZigZagTest, AuxiliaryLinesShowHowTheDriftWasTaken)
{
    TTesteZigZag *t = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, kDireitaFugo);
    t->Calcular();
    ASSERT_EQ(NomesTemporarios(*t), QStringList({"RetaVertical", "RetaDSS"}));
    // mF = (50,130) to its foot on the far line y = 50; mL = (60,90) to its
    // foot on RetaVertical (x = 50).
    EXPECT_EQ(Extremos(t->GetElementosTemporarios().GetItems(0)), (std::vector<double>{50, 130, 50, 50}));
    EXPECT_EQ(Extremos(t->GetElementosTemporarios().GetItems(1)), (std::vector<double>{60, 90, 50, 90}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t->GetElementosTemporarios().GetItems(i)->GetCor(), 255);
        EXPECT_EQ(t->GetElementosTemporarios().GetItems(i)->GetEstilo(), TPenStyle::psDot);
    }
}

// ------------------------------------------------------------ strokes and angles

TEST_F(ZigZagTest, ShortStrokesAndStrokesHalfOutsideTheBand)
{
    // Egocífugo, right hand, band y 150..50.
    // s0 (20,170)-(80,146): midpoint (50,158) outside, end inside: counted, not valid.
    // s1 (80,146)-(20,130): valid and counted, length sqrt(3600 + 256) = sqrt 3856.
    // s2 (20,130)-(21.9,130): 1.9 mm inside the band: neither.
    // s3 (21.9,130)-(80,110): valid and counted, length sqrt(58.1² + 20²) = sqrt 3775.61.
    TTesteZigZag *t = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, {{20, 170}, {80, 146}, {20, 130}, {21.9, 130}, {80, 110}});
    EXPECT_EQ(t->GetQtdRetasCandidato(), 2);
    EXPECT_DOUBLE_EQ(t->GetCLMax(), std::sqrt(3856.0));
    EXPECT_DOUBLE_EQ(t->GetCLMin(), std::sqrt(3775.61));
    // Counted strokes s0, s1, s3: 3 / 2 = 1 angle (the short stroke would make it 2).
    EXPECT_EQ(t->GetQtdAngulos(), 1);
    // Vertex 2 would be the end of the 3rd counted stroke; with the short
    // stroke skipped it is s3's end.
    TPonto v;
    int qtd = -5;
    ASSERT_TRUE(t->ProcessaAngulos(2, v, qtd));
    EXPECT_EQ(v.GetX(), 80);
    EXPECT_EQ(v.GetY(), 110);
    EXPECT_EQ(qtd, -5); // only set when no vertex is found
}

TEST_F(ZigZagTest, CountingStartsWithTheFirstStrokeTheHandsWay)
{
    struct Caso
    {
        const char *nome;
        TMao mao;
        Vertices vertices;
        int angulos;
        double vertice1[2];
    };
    const Caso casos[] = {
        // s0 (80,140)-(20,130) goes left, then s1 right, s2 left, s3 right, all in the band.
        // Right hand: s0 is ignored; counted s1..s3 = 3: 1 angle; vertex 1 = end of s1.
        {"MaoDireitaIgnoraOTracoAEsquerda", TMao::Direita, {{80, 140}, {20, 130}, {80, 120}, {20, 110}, {80, 100}}, 1, {80, 120}},
        // Left hand: s0 goes its way; counted s0..s3 = 4: 2 angles; vertex 1 = end of s0.
        {"MaoEsquerdaComecaNoTracoAEsquerda", TMao::Esquerda, {{80, 140}, {20, 130}, {80, 120}, {20, 110}, {80, 100}}, 2, {20, 130}},
        // A vertical first stroke (50,140)-(50,130) is not leftwards: it starts
        // the right hand's count (4 strokes, 2 angles) but not the left hand's,
        // which starts at s1 (50,130)-(20,120) (3 strokes, 1 angle).
        {"TracoVerticalContaParaADireita", TMao::Direita, {{50, 140}, {50, 130}, {20, 120}, {80, 110}, {20, 100}}, 2, {50, 130}},
        {"TracoVerticalNaoContaParaAEsquerda", TMao::Esquerda, {{50, 140}, {50, 130}, {20, 120}, {80, 110}, {20, 100}}, 1, {20, 120}},
    };
    for (const Caso &c : casos) {
        TTesteZigZag *t = Marcado(c.mao, TSubTiposDeTeste::Egocifugo, c.vertices);
        EXPECT_EQ(t->GetQtdAngulos(), c.angulos) << c.nome;
        TPonto v;
        t->GetVertice(1, v);
        EXPECT_EQ(v.GetX(), c.vertice1[0]) << c.nome;
        EXPECT_EQ(v.GetY(), c.vertice1[1]) << c.nome;
        t->Delete();
    }
}

TEST_F(ZigZagTest, AMissingVertexIsAMarkingProblem)
{
    // Three counted strokes, 1 angle. Vertex 2 ends the 2·2 - 1 = 3rd counted
    // stroke, which exists; vertex 3 would end the 5th and vertex 0 the -1st.
    TTesteZigZag *t = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, {{20, 140}, {80, 130}, {20, 120}, {80, 110}});
    TPonto v;
    EXPECT_NO_THROW(t->GetVertice(2, v));
    const QString problema = QString::fromUtf8(
        "Problema na marcação dos Zig Zags. Por favor, refaça o teste Zig Zag das 2 mãos marcando somente os vertices de cada zig zag.");
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetVertice(3, v); }), problema);
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetVertice(0, v); }), problema);
}

// ------------------------------------------------------------ DPS

namespace {

// Egocífugo, V_i = (x, 150 - 9i): stroke i counts while V_i.y >= 50, that is
// i <= 11: 12 counted strokes, 6 angles. Vertex 4 ends the 7th counted
// stroke: V_7 = (80 or 20, 150 - 63 = 87), 37 mm from the far line y = 50.
// Egocípeto, V_i = (x, 50 + 13i): stroke i counts while V_i.y <= 150, i <= 7:
// 8 counted strokes, 4 angles.
// The swapped pair: Egocífugo with step -13 (4 angles), Egocípeto with step
// +9 (6 angles): vertex 4 of the Egocípeto is V_7 at y = 50 + 63 = 113,
// 37 mm from its far line y = 150.
struct CasoDPS
{
    const char *nome;
    TMao mao;
    double passoFugo;
    int verticesFugo;
    double passoPeto;
    int verticesPeto;
    double dps;
};

const CasoDPS kCasosDPS[] = {
    // The drawing with more angles is the Egocífugo: negative.
    {"MaoDireitaFugo6Peto4", TMao::Direita, -9, 14, 13, 10, -37},
    {"MaoEsquerdaFugo6Peto4", TMao::Esquerda, -9, 14, 13, 10, -37},
    // The Egocípeto has more: positive.
    {"MaoDireitaFugo4Peto6", TMao::Direita, -13, 10, 9, 14, 37},
    {"MaoEsquerdaFugo4Peto6", TMao::Esquerda, -13, 10, 9, 14, 37},
    // Equal counts: 0.
    {"MesmaQuantidade", TMao::Direita, -9, 14, 9, 14, 0},
};

class ZigZagDPSTest : public ZigZagTest, public ::testing::WithParamInterface<CasoDPS>
{
protected:
    // The right hand starts on the left column and goes right first; the
    // left hand the other way round, so that every stroke counts.
    Vertices Desenho(TMao mao, TSubTiposDeTeste sub, double passo, int quantidade)
    {
        return mao == TMao::Direita ? Zigue(20, 80, YInicio(sub), passo, quantidade) : Zigue(80, 20, YInicio(sub), passo, quantidade);
    }
};

} // namespace

TEST_P(ZigZagDPSTest, BothPartnersReportTheSameDeviation)
{
    const CasoDPS &c = GetParam();
    TTesteZigZag *fugo = Marcado(c.mao, TSubTiposDeTeste::Egocifugo, Desenho(c.mao, TSubTiposDeTeste::Egocifugo, c.passoFugo, c.verticesFugo));
    TTesteZigZag *peto = Marcado(c.mao, TSubTiposDeTeste::Egocipeto, Desenho(c.mao, TSubTiposDeTeste::Egocipeto, c.passoPeto, c.verticesPeto));
    EXPECT_EQ(fugo->GetQtdAngulos(), c.passoFugo == -9 ? 6 : 4);
    EXPECT_EQ(peto->GetQtdAngulos(), c.passoPeto == 9 ? 6 : 4);
    EXPECT_DOUBLE_EQ(fugo->GetDPS(), c.dps);
    EXPECT_DOUBLE_EQ(peto->GetDPS(), c.dps);
}

INSTANTIATE_TEST_SUITE_P(Parceiros, ZigZagDPSTest, ::testing::ValuesIn(kCasosDPS),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ZigZagTest, PartnerIsTheOtherSubTypeOfTheSameHand)
{
    // The left hand's zigzags do not pair with the right hand's.
    TTesteZigZag *fugo = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, Zigue(20, 80, 150, -9, 14));
    Marcado(TMao::Esquerda, TSubTiposDeTeste::Egocipeto, Zigue(80, 20, 50, 13, 10));
    const QString semParceiro = QString::fromUtf8("Impossível calcular o DPS (Desvio Primário Sagital) deste teste pois o outro teste "
                                                  "da mesma mão ainda não foi feito.");
    EXPECT_EQ(MensagemDe<EPropriedadeDoTesteInexistente>([&] { fugo->GetDPS(); }), semParceiro);

    // Without its partner "DPs" is not available; the rest is listed.
    // Strokes of sqrt(60² + 9²) = sqrt 3681 each: CL max = CL min, Dif CL 0.
    // DSS: every stroke's midpoint is at x = 50, so the drift is 0.
    const TVariaveisTeste v = fugo->ListaVariaveis();
    ASSERT_EQ(v.size(), 5u);
    const char *nomes[] = {"DPs", "DSs", "CL max", "CL min", "Dif CL"};
    const TVariavelTetron variaveis[] = {TVariavelTetron::DPs, TVariavelTetron::DSs, TVariavelTetron::CLmax, TVariavelTetron::CLmin,
                                         TVariavelTetron::DifCL};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v[i].Nome, QString::fromLatin1(nomes[i]));
        EXPECT_EQ(v[i].Variavel, variaveis[i]);
    }
    EXPECT_TRUE(std::isnan(v[0].Valor));
    EXPECT_DOUBLE_EQ(v[1].Valor, 0);
    EXPECT_DOUBLE_EQ(v[2].Valor, std::sqrt(3681.0));
    EXPECT_DOUBLE_EQ(v[3].Valor, std::sqrt(3681.0));
    EXPECT_DOUBLE_EQ(v[4].Valor, 0);

    // A partner that has only its two lines so far is not done yet either.
    TTesteZigZag *peto = Novo(TMao::Direita, TSubTiposDeTeste::Egocipeto);
    peto->GetElementos().Add(std::make_unique<TReta>(0, 50, 200, 50));
    peto->GetElementos().Add(std::make_unique<TReta>(0, 150, 200, 150));
    EXPECT_EQ(MensagemDe<EPropriedadeDoTesteInexistente>([&] { fugo->GetDPS(); }), semParceiro);
    EXPECT_TRUE(std::isnan(fugo->ListaVariaveis()[0].Valor));

    // Completed, it gives the pair's value: 6 against 4 angles, -37 (see above).
    peto->GetElementos().Add(PoliLinha(Zigue(20, 80, 50, 13, 10)));
    EXPECT_DOUBLE_EQ(fugo->ListaVariaveis()[0].Valor, -37);
}

TEST_F(ZigZagTest, APartnerWithoutAnglesIsAMarkingProblemNotAMissingValue)
{
    // Right hand partner (80,60)-(20,70)-(80,80): the first stroke goes left
    // and is ignored, one stroke is counted: 0 angles. Vertex 0 is asked for.
    TTesteZigZag *fugo = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, Zigue(20, 80, 150, -9, 14));
    Marcado(TMao::Direita, TSubTiposDeTeste::Egocipeto, {{80, 60}, {20, 70}, {80, 80}});
    EXPECT_THROW(fugo->GetDPS(), ETesteInvalido);
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { fugo->ListaVariaveis(); }),
              QString::fromUtf8("Problema na marcação dos Zig Zags. Por favor, refaça o teste Zig Zag das 2 mãos marcando somente os "
                                "vertices de cada zig zag."));
}

TEST_F(ZigZagTest, ConfirmingMarksThePartnerOnly)
{
    TTesteZigZag *fugo = Novo(TMao::Direita, TSubTiposDeTeste::Egocifugo);
    TTesteZigZag *peto = Novo(TMao::Direita, TSubTiposDeTeste::Egocipeto);
    TTesteZigZag *outraMao = Novo(TMao::Esquerda, TSubTiposDeTeste::Egocipeto);
    for (TTeste *t : {static_cast<TTeste *>(fugo), static_cast<TTeste *>(peto), static_cast<TTeste *>(outraMao)})
        t->Dirty = false;
    fugo->MarcarTestesDependentes();
    EXPECT_TRUE(peto->Dirty);
    EXPECT_FALSE(fugo->Dirty);
    EXPECT_FALSE(outraMao->Dirty);
    // Alone on its hand, nothing is marked and nothing fails.
    peto->Delete();
    EXPECT_NO_THROW(fugo->MarcarTestesDependentes());
}

// ------------------------------------------------------------ element rules and failures

TEST_F(ZigZagTest, ElementRules)
{
    struct Caso
    {
        const char *nome;
        TSubTiposDeTeste sub;
        std::function<void(TElementosTeste &)> marcar;
        const char *mensagem;
    };
    const auto retas = [](std::initializer_list<std::array<double, 4>> lista) {
        return [rs = std::vector<std::array<double, 4>>(lista)](TElementosTeste &e) {
            for (const auto &r : rs)
                e.Add(std::make_unique<TReta>(r[0], r[1], r[2], r[3]));
        };
    };
    const auto fugo = TSubTiposDeTeste::Egocifugo;
    const Caso casos[] = {
        {"PrimeiroNaoReta", fugo, [](TElementosTeste &e) { e.Add(std::make_unique<TPonto>(0, 150)); },
         "O primeiro elemento gráfico do teste ZigZag Egocífugo/Egocípeto deve ser uma Reta."},
        // Slope 0.2 is steeper than tan 10° (0.1763).
        {"BaseInclinada", fugo, retas({{0, 150, 100, 170}}), "A reta base do teste ZigZag deve ser horizontal."},
        {"BaseCurta", fugo, retas({{0, 150, 1.9, 150}}), "A reta base do teste ZigZag é muito pequena."},
        {"SegundoNaoReta", fugo,
         [](TElementosTeste &e) {
             e.Add(std::make_unique<TReta>(0, 150, 200, 150));
             e.Add(std::make_unique<TQuadrado>(0, 50, 10, 60));
         },
         "O segundo elemento gráfico do teste ZigZag Egocífugo/Egocípeto deve ser uma Reta."},
        // Slopes 0 and 0.02 differ by more than 0.006.
        {"SegundoNaoParalelo", fugo, retas({{0, 150, 200, 150}, {0, 50, 100, 52}}),
         "A reta a 10 cm deve ser paralela a reta base no teste ZigZag Egocífugo/Egocípeto."},
        // Base slope 0.175 (horizontal), second 0.18: parallel within 0.006 but
        // steeper than tan 10°.
        {"SegundoNaoHorizontal", fugo, retas({{0, 150, 100, 167.5}, {0, 50, 100, 68}}),
         "A reta a 10 cm do teste ZigZag deve ser horizontal."},
        {"SegundoCurto", fugo, retas({{0, 150, 200, 150}, {0, 50, 1.9, 50}}), "A reta a 10 cm do teste ZigZag é muito pequena."},
        {"FugoSegundoAbaixo", fugo, retas({{0, 150, 200, 150}, {0, 160, 200, 160}}),
         "A reta 10cm deve estar acima da reta base no teste Egocífugo."},
        // On the starting line is not strictly below it.
        {"PetoSegundoSobreABase", TSubTiposDeTeste::Egocipeto, retas({{0, 50, 200, 50}, {0, 50, 100, 50}}),
         "A reta 10cm deve estar abaixo da reta base no teste Egocípeto."},
        {"SemSubTipo", TSubTiposDeTeste::Indefinido, retas({{0, 150, 200, 150}, {0, 50, 200, 50}}),
         "SubTipo inválido para o teste ZigZag. Defina o SubTipo como Egocífugo ou Egocípeto."},
        {"TerceiroNaoPoliLinha", fugo, retas({{0, 150, 200, 150}, {0, 50, 200, 50}, {20, 140, 80, 130}}),
         "O terceiro elemento gráfico do teste ZigZag Egocífugo/Egocípeto deve ser PoliLinha."},
        {"PoliLinhaDeDoisPontos", fugo,
         [](TElementosTeste &e) {
             e.Add(std::make_unique<TReta>(0, 150, 200, 150));
             e.Add(std::make_unique<TReta>(0, 50, 200, 50));
             e.Add(PoliLinha({{20, 140}, {80, 130}}));
         },
         "A PoliLinha do teste ZigZag Egocífugo/Egocípeto deve ter no mínimo 3 pontos."},
        {"QuartoElemento", fugo,
         [](TElementosTeste &e) {
             e.Add(std::make_unique<TReta>(0, 150, 200, 150));
             e.Add(std::make_unique<TReta>(0, 50, 200, 50));
             e.Add(PoliLinha(kDireitaFugo));
             e.Add(std::make_unique<TReta>(0, 100, 10, 100));
         },
         "No teste ZigZag Egocífugo/Egocípeto somente são permitidas 2 retas e uma polilinha."},
    };
    for (const Caso &c : casos) {
        TTesteZigZag *t = Novo(TMao::Direita, c.sub);
        c.marcar(t->GetElementos());
        const int antes = t->GetElementos().GetCount();
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ValidarElementos(); }), QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_EQ(t->GetElementos().GetCount(), antes) << c.nome;
        t->Delete();
    }

    // Every prefix of a valid marking passes; for Egocífugo the far line may
    // lie on the starting line itself (on counts as above).
    for (double yFim : {50.0, 150.0}) {
        TTesteZigZag *t = Novo(TMao::Direita, fugo);
        EXPECT_NO_THROW(t->ValidarElementos());
        t->GetElementos().Add(std::make_unique<TReta>(0, 150, 200, 150));
        EXPECT_NO_THROW(t->ValidarElementos());
        t->GetElementos().Add(std::make_unique<TReta>(0, yFim, 200, yFim));
        EXPECT_NO_THROW(t->ValidarElementos());
        t->GetElementos().Add(PoliLinha(kDireitaFugo));
        EXPECT_NO_THROW(t->ValidarElementos());
        t->Delete();
    }
}

TEST_F(ZigZagTest, CalculationFailures)
{
    struct Caso
    {
        const char *nome;
        bool comPoliLinha;
        Vertices vertices;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"SemPoliLinha", false, {},
         "O teste ZigZag Egocífugo/Egocípeto precisa de 2 retas paralelas (inferior e superior) e uma polilinha para ser calculado"},
        // (20,140)-(80,120) has its midpoint in the band; (80,120)-(80,-100)
        // has it at y = 10, beyond the far line y = 50.
        {"UmaSoRetaValida", true, {{20, 140}, {80, 120}, {80, -100}},
         "A primeira e a última reta válida do teste ZigZag Egocífugo/Egocípeto não podem ser a mesma reta."},
        // Every stroke below the starting line.
        {"NenhumaRetaValida", true, {{20, 170}, {80, 180}, {20, 190}}, "Não existem retas válidas no teste ZigZag Egocífugo/Egocípeto."},
    };
    for (const Caso &c : casos) {
        TTesteZigZag *t = Novo(TMao::Direita, TSubTiposDeTeste::Egocifugo);
        t->GetElementos().Add(std::make_unique<TReta>(0, 150, 200, 150));
        t->GetElementos().Add(std::make_unique<TReta>(0, 50, 200, 50));
        if (c.comPoliLinha)
            t->GetElementos().Add(PoliLinha(c.vertices));
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetDSS(); }),
                  QStringLiteral("Falha ao calcular os valores do teste: ") + QString::fromUtf8(c.mensagem))
            << c.nome;
        EXPECT_TRUE(t->GetRecalculoPendente()) << c.nome;
        EXPECT_THROW(t->ListaVariaveis(), ETesteInvalido) << c.nome;
        t->Delete();
    }
}

TEST_F(ZigZagTest, DebugTraceNamesTheElements)
{
    TTesteZigZag *t = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, {{20, 140}, {80, 120}, {30, 100}});
    TCapturaDeLog log;
    t->Calcular();
    EXPECT_EQ(log.Texto(),
              QString::fromUtf8("DEBUG - Início da CalcularMedidas do teste TTesteZigZag\n"
                                "DEBUG - SubTipo: Egocífugo\n"
                                "DEBUG - Mao: Direita\n"
                                "DEBUG - Reta Inferior: { P1: { X: \"0\", Y: \"150\"}, P2: { X: \"200\", Y: \"150\"} }\n"
                                "DEBUG - Reta Superior: { P1: { X: \"0\", Y: \"50\"}, P2: { X: \"200\", Y: \"50\"} }\n"
                                "DEBUG - PoliLinha: ")
                  + t->GetPoliLinha()->ToString(0)
                  + QString::fromUtf8("\n"
                                "DEBUG - Primeira Reta Valida: { P1: { X: \"20\", Y: \"140\"}, P2: { X: \"80\", Y: \"120\"} }\n"
                                "DEBUG - Ultima Reta Valida: { P1: { X: \"80\", Y: \"120\"}, P2: { X: \"30\", Y: \"100\"} }\n"
                                "DEBUG - Fim da CalcularMedidas do teste TTesteZigZag\n"));
}
