// Each kind of sub-test marked through the controllers, from the first
// instruction to the analysis, for both hands and every sub-type. The
// expected values are worked out by hand from the measurement rules.

#include "MarcacaoFixture.h"

#include "analysis/TesteCadeiasController.h"
#include "analysis/TesteEscadasController.h"
#include "analysis/TesteZigZagController.h"
#include "geometry/PoliLinha.h"

namespace {

using S = TSubTiposDeTeste;
using T = TTiposDeTeste;
constexpr TMao D = TMao::Direita;
constexpr TMao E = TMao::Esquerda;

class MarcacaoTest : public MarcacaoFixture, public ::testing::Test
{
};

QString Linha1(const QString &tip)
{
    return tip.section(QLatin1Char('\r'), 0, 0);
}

} // namespace

// ------------------------------------------------------------------ U's

TEST_F(MarcacaoTest, Us)
{
    // Printed base (40,100)-(80,100), mB = (60,100). Drawn base 40 mm long
    // shifted 4 right and 3 up: mP = (64,97), DP = 3 (above); DS = 4, for
    // the sagittal U's negative with the left hand (mB left of RetaDY).
    // Shifted 4 left and 3 down: DP = -3; DS = 4, sagittal right hand -4.
    struct Caso
    {
        S sub;
        TMao mao;
        double x1, y;
        double dp, ds;
    } casos[] = {
        {S::Verticais, D, 44, 97, 3, 4},  {S::Verticais, E, 36, 103, -3, 4},
        {S::Sagitais, D, 44, 97, 3, 4},   {S::Sagitais, E, 44, 97, 3, -4},
        {S::Sagitais, D, 36, 103, -3, -4}, {S::Sagitais, E, 36, 103, -3, 4},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(NomeSubTipoDeTeste(c.sub).toStdString() + " " + NomeMao(c.mao).toStdString());
        Iniciar(T::Us, c.mao, c.sub);
        EXPECT_EQ(v.GetComando(), TComandoDesenho::cdReta);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Marque a base do U impressa na folha de teste."));
        Linha(40, 100, 80, 100);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Marque a última base do U desenhada pelo candidato."));
        Linha(c.x1, c.y, c.x1 + 40, c.y);
        EXPECT_EQ(Tip(), kAnalisarReiniciar);
        Ctl().Calcular();
        EXPECT_EQ(Tip(), kConfirmar);
        EXPECT_TRUE(Ctl().GetCalculado());
        const QString suf = Teste().SufixoSubTipo();
        EXPECT_NEAR(Valor("DP" + suf), c.dp, 1e-9);
        EXPECT_NEAR(Valor("DS" + suf), c.ds, 1e-9);
        EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
        folhaController->DescartarTeste();
    }
}

// ------------------------------------------------------------ Lineograms

TEST_F(MarcacaoTest, Lineogramas)
{
    // Vertical and sagittal model line (60,20)-(60,120), mB = (60,70).
    // Drawn (65,25)-(65,105): mP = (65,65), f = (60,65); DS = 5, DP = 5 (the
    // drawn midpoint higher), CL = 80. Drawn 3 mm left at x = 57: sagittal
    // DS = -3 for the right hand and +3 for the left.
    // Horizontal model (10,50)-(110,50), drawn (5,45)-(95,45): mB = (60,50),
    // mP = (50,45), f = (50,50); DS = 5; DP = 10, negative for the right hand
    // (mB right of RetaDY); CL = 90.
    struct Caso
    {
        S sub;
        TMao mao;
        double modelo[4], desenho[4];
        double dp, ds, cl;
    } casos[] = {
        {S::Verticais, D, {60, 20, 60, 120}, {65, 25, 65, 105}, 5, 5, 80},
        {S::Verticais, E, {60, 20, 60, 120}, {65, 25, 65, 105}, 5, 5, 80},
        {S::Sagitais, D, {60, 20, 60, 120}, {57, 25, 57, 105}, 5, -3, 80},
        {S::Sagitais, E, {60, 20, 60, 120}, {57, 25, 57, 105}, 5, 3, 80},
        {S::Horizontais, D, {10, 50, 110, 50}, {5, 45, 95, 45}, -10, 5, 90},
        {S::Horizontais, E, {10, 50, 110, 50}, {5, 45, 95, 45}, 10, 5, 90},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(NomeSubTipoDeTeste(c.sub).toStdString() + " " + NomeMao(c.mao).toStdString());
        Iniciar(T::Lineogramas, c.mao, c.sub);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Desenhe a linha base do lineograma impressa na folha de teste."));
        Linha(c.modelo[0], c.modelo[1], c.modelo[2], c.modelo[3]);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Desenhe a última linha base feita pelo candidato."));
        Linha(c.desenho[0], c.desenho[1], c.desenho[2], c.desenho[3]);
        EXPECT_EQ(Tip(), kAnalisarReiniciar);
        Ctl().Calcular();
        const QString suf = Teste().SufixoSubTipo();
        EXPECT_NEAR(Valor("DP" + suf), c.dp, 1e-9);
        EXPECT_NEAR(Valor("DS" + suf), c.ds, 1e-9);
        EXPECT_NEAR(Valor("CL" + suf), c.cl, 1e-9);
        EXPECT_TRUE(std::isnan(Valor("MCL"))); // the other lineograms of the hand are missing
        EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
        folhaController->DescartarTeste();
    }
}

// --------------------------------------------------------------- Circles

TEST_F(MarcacaoTest, Circulos)
{
    // Model circle boxed in (10,10)-(30,30), centre (20,20); the drawn one
    // boxed around (23,18): 2 mm higher (DPv = 2) and 3 mm aside (DSv = 3).
    for (TMao mao : {D, E}) {
        SCOPED_TRACE(NomeMao(mao).toStdString());
        Iniciar(T::Circulos, mao, S::Nenhum);
        EXPECT_EQ(v.GetComando(), TComandoDesenho::cdQuadrado);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Delimitar com o mouse o elo impresso na folha de teste. Clique com o "
                                                   "botão esquerdo do mouse no canto superior esquerdo "));
        Linha(10, 10, 30, 30);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Delimitar com o mouse o último elo desenhado pelo candidato."));
        // Drawn from the lower right corner: the box is the same.
        Linha(33, 28, 13, 8);
        EXPECT_EQ(Tip(), kAnalisarOuReiniciar);
        Ctl().Calcular();
        EXPECT_NEAR(Valor("DPv"), 2, 1e-9);
        EXPECT_NEAR(Valor("DSv"), 3, 1e-9);
        EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
        folhaController->DescartarTeste();
    }
}

// ------------------------------------------------------------- Parallels

TEST_F(MarcacaoTest, Paralelas)
{
    // Egocífugo: base y = 200, the click at y = 150 gives line 1 there and
    // line 2 at y = 50. Egocípeto: base y = 10, click at y = 60, line 2 at
    // y = 160. Drawn lines 10, 50 and 90 mm into the band: (40..120),
    // (45..115) and, 90 mm long, from x = 45 (midpoint x 90, 10 mm right of
    // the first line's midpoint x 80) or x = 25 (10 mm left). Band 100 mm, so
    // DSs = ±10: negative to the left for the right hand, to the right for
    // the left hand. CL max 90, CL min 70, Dif CL 20.
    struct Caso
    {
        S sub;
        TMao mao;
        double xUltima, dss;
    } casos[] = {
        {S::Egocifugo, D, 45, 10}, {S::Egocifugo, D, 25, -10}, {S::Egocifugo, E, 45, -10}, {S::Egocifugo, E, 25, 10},
        {S::Egocipeto, D, 45, 10}, {S::Egocipeto, D, 25, -10}, {S::Egocipeto, E, 45, -10}, {S::Egocipeto, E, 25, 10},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(NomeSubTipoDeTeste(c.sub).toStdString() + " " + NomeMao(c.mao).toStdString() + " "
                     + std::to_string(c.xUltima));
        const bool fugo = c.sub == S::Egocifugo;
        const double sentido = fugo ? -1 : 1;
        const double yBase = fugo ? 200 : 10;
        const double y1 = fugo ? 150 : 60;
        Iniciar(T::Paralelas, c.mao, c.sub);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Marque a linha base das Paralelas impressa na folha de testes."));
        Linha(0, yBase, 200, yBase);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Identifique a 6ª linha desenhada pelo candidato."));
        Clique(100, y1);
        const TElementosTeste &el = Teste().GetElementos();
        ASSERT_EQ(el.GetCount(), 3);
        ExpectCantos(el.GetItems(1), 0, y1, 200, y1);
        ExpectCantos(el.GetItems(2), 0, y1 + 100 * sentido, 200, y1 + 100 * sentido);
        EXPECT_EQ(el.GetItems(1)->GetCor(), 0xFF0000);
        EXPECT_EQ(el.GetItems(2)->GetEstilo(), TPenStyle::psDot);
        EXPECT_EQ(v.ObjectsCount(), 3); // both band lines are shown
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Marque as retas desenhadas pelo candidato dentro da franja"));
        Linha(40, y1 + 10 * sentido, 120, y1 + 10 * sentido);
        EXPECT_TRUE(Tip().startsWith(QString::fromUtf8("Continue com esse procedimento")));
        Linha(45, y1 + 50 * sentido, 115, y1 + 50 * sentido);
        Linha(c.xUltima, y1 + 90 * sentido, c.xUltima + 90, y1 + 90 * sentido);
        ASSERT_EQ(el.GetCount(), 6);
        Ctl().Calcular();
        EXPECT_EQ(Tip(), kConfirmar);
        EXPECT_NEAR(Valor("DSs"), c.dss, 1e-9);
        EXPECT_NEAR(Valor("CL max"), 90, 1e-9);
        EXPECT_NEAR(Valor("CL min"), 70, 1e-9);
        EXPECT_NEAR(Valor("Dif CL"), 20, 1e-9);
        EXPECT_TRUE(std::isnan(Valor("DPs"))); // the partner of the hand is missing
        EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
        folhaController->DescartarTeste();
    }
}

// --------------------------------------------------------------- Zigzags

TEST_F(MarcacaoTest, ZigueZague)
{
    // Egocífugo: starting line (0,150)-(200,150), so the line 100 mm away runs
    // at y = 50. Vertices (20,140), (80,120), (30,100), (90,80), then the
    // ending click (40,10) beyond the line, the last vertex. Strokes 1 to 3
    // count (their midpoints lie in the band), the fourth's midpoint (65,45)
    // does not. First midpoint (50,130), last (60,90): 10 mm to the right,
    // DSs +10 for the right hand and -10 for the left. Strokes sqrt 4000,
    // sqrt 2900, sqrt 4000. Egocípeto is the same drawing flipped y -> 200 - y.
    // The mirrored drawing x -> 100 - x drifts to the left.
    struct Caso
    {
        S sub;
        TMao mao;
        bool espelho;
        double dss;
    } casos[] = {
        {S::Egocifugo, D, false, 10}, {S::Egocifugo, E, false, -10}, {S::Egocifugo, D, true, -10}, {S::Egocifugo, E, true, 10},
        {S::Egocipeto, D, false, 10}, {S::Egocipeto, E, false, -10}, {S::Egocipeto, D, true, -10}, {S::Egocipeto, E, true, 10},
    };
    const double vertices[][2] = {{20, 140}, {80, 120}, {30, 100}, {90, 80}, {40, 10}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(NomeSubTipoDeTeste(c.sub).toStdString() + " " + NomeMao(c.mao).toStdString() + (c.espelho ? " espelho" : ""));
        const bool fugo = c.sub == S::Egocifugo;
        auto y = [&](double yy) { return fugo ? yy : 200 - yy; };
        auto x = [&](double xx) { return c.espelho ? 100 - xx : xx; };
        auto &ctl = dynamic_cast<TTesteZigZagController &>(Iniciar(T::ZigueZague, c.mao, c.sub));
        EXPECT_EQ(Linha1(Tip()), fugo ? QString::fromUtf8("Marque a linha inferior da franja de mensuração")
                                      : QString::fromUtf8("Marque a linha superior da franja de mensuração"));
        EXPECT_EQ(v.GetComando(), TComandoDesenho::cdReta);
        Linha(0, y(150), 200, y(150));
        const TElementosTeste &el = Teste().GetElementos();
        ASSERT_EQ(el.GetCount(), 2);
        ExpectCantos(el.GetItems(1), 0, y(50), 200, y(50));
        EXPECT_EQ(v.ObjectsCount(), 2);
        EXPECT_EQ(ctl.GetEstadoZigZag(), TTesteZigZagController::ezDesenhandoZigZag);
        EXPECT_EQ(v.GetComando(), TComandoDesenho::cdPoliLinha);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Inicie o desenho dos vértices."));
        for (const auto &p : vertices) {
            EXPECT_EQ(el.GetCount(), 2);
            Clique(x(p[0]), y(p[1]));
        }
        ASSERT_EQ(el.GetCount(), 3);
        const auto *poli = dynamic_cast<const TPoliLinha *>(el.GetItems(2));
        ASSERT_NE(poli, nullptr);
        ASSERT_EQ(poli->GetPontos().GetCount(), 5);
        EXPECT_NEAR(poli->GetPontos().GetItems(4)->GetY(), y(10), 1e-9); // the ending click is the last vertex
        EXPECT_EQ(poli->GetIDObjeto(), v.GetObjFromIndex(2));
        EXPECT_EQ(ctl.GetEstadoZigZag(), TTesteZigZagController::ezZigZagConcluido);
        EXPECT_EQ(v.GetComando(), TComandoDesenho::cdNenhum);
        EXPECT_EQ(Tip(), kAnalisarReiniciar);
        Ctl().Calcular();
        EXPECT_NEAR(Valor("DSs"), c.dss, 1e-9);
        EXPECT_NEAR(Valor("CL max"), std::sqrt(4000.0), 1e-9);
        EXPECT_NEAR(Valor("CL min"), std::sqrt(2900.0), 1e-9);
        EXPECT_NEAR(Valor("Dif CL"), std::sqrt(4000.0) - std::sqrt(2900.0), 1e-9);
        EXPECT_TRUE(std::isnan(Valor("DPs")));
        EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
        folhaController->DescartarTeste();
    }
}

TEST_F(MarcacaoTest, ZigueZagueEndsOnlyAtOrBeyondTheFarLine)
{
    // Egocípeto, far line at y = 150: a click on it is still a vertex, the
    // first one strictly below it ends the zigzag. Egocífugo, far line at
    // y = 50: a click on it ends the zigzag.
    Iniciar(T::ZigueZague, D, S::Egocipeto);
    Linha(0, 50, 200, 50);
    for (const auto &p : {QPointF(20, 60), QPointF(80, 100), QPointF(30, 150)})
        Clique(p.x(), p.y());
    EXPECT_EQ(Teste().GetElementos().GetCount(), 2);
    Clique(90, 150.1);
    ASSERT_EQ(Teste().GetElementos().GetCount(), 3);
    EXPECT_EQ(dynamic_cast<TPoliLinha *>(Teste().GetElementos().GetItems(2))->GetPontos().GetCount(), 4);

    Iniciar(T::ZigueZague, D, S::Egocifugo);
    Linha(0, 150, 200, 150);
    for (const auto &p : {QPointF(20, 140), QPointF(80, 100), QPointF(30, 50)})
        Clique(p.x(), p.y());
    ASSERT_EQ(Teste().GetElementos().GetCount(), 3);
    EXPECT_EQ(dynamic_cast<TPoliLinha *>(Teste().GetElementos().GetItems(2))->GetPontos().GetCount(), 3);
}

// ---------------------------------------------------------------- Stairs

TEST_F(MarcacaoTest, Escadas)
{
    // Vertical line x = 50 from y 0 to 100; the click at y = 80 gives the
    // third-step line (0,80)-(100,80), the click at y = 30 the top line
    // (0,30)-(100,30): band height 50. Steps left of the line ascend for the
    // right hand, right of it for the left hand (its sheet is turned).
    // Right hand, six up and five down: square 5 (30,35) to the top, 5 mm,
    // negative: DPv = -5 * 100 / 50 = -10. Left hand, six up (right) and five
    // down: square 5 (80,65) to the top, 35 mm: DPv = -70.
    const std::vector<std::pair<double, double>> esquerda = {{10, 75}, {15, 65}, {20, 55}, {25, 45}, {30, 35}, {35, 25}};
    const std::vector<std::pair<double, double>> direita = {{60, 25}, {65, 35}, {70, 45}, {75, 55}, {80, 65}, {85, 75}};
    struct Caso
    {
        TMao mao;
        const std::vector<std::pair<double, double>> &sobe, &desce;
        double dpv;
    } casos[] = {{D, esquerda, direita, -10}, {E, direita, esquerda, -70}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(NomeMao(c.mao).toStdString());
        auto &ctl = dynamic_cast<TTesteEscadasController &>(Iniciar(T::Escadas, c.mao, S::Nenhum));
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Desenhe uma linha vertical entre o último degrau subindo e o primeiro descendo."));
        Linha(50, 0, 50, 100);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("A partir da escada ascendente, clique com o botão esquerdo do mouse no 3º "
                                                   "degrau feito com controle visual."));
        Clique(20, 80);
        const TElementosTeste &el = Teste().GetElementos();
        ASSERT_EQ(el.GetCount(), 2);
        ExpectCantos(el.GetItems(1), 0, 80, 100, 80);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Clique com o botão esquerdo do mouse no vértice mais alto da escada."));
        EXPECT_FALSE(ctl.GetMarcandoVertices());
        Clique(35, 30);
        ASSERT_EQ(el.GetCount(), 3); // the top line, and no square with it
        ExpectCantos(el.GetItems(2), 0, 30, 100, 30);
        EXPECT_TRUE(ctl.GetMarcandoVertices());
        EXPECT_EQ(v.GetComando(), TComandoDesenho::cdNenhum);
        EXPECT_TRUE(Linha1(Tip()).startsWith(QString::fromUtf8("Clique com o botão esquerdo no vértice de cada degrau.")));
        const QString tip3 = Tip();
        for (const auto &[x, y] : c.sobe)
            Clique(x, y);
        for (int i = 0; i < 5; ++i)
            Clique(c.desce[i].first, c.desce[i].second);
        ASSERT_EQ(el.GetCount(), 14);
        ExpectCantos(el.GetItems(3), c.sobe[0].first - 1, c.sobe[0].second - 1, c.sobe[0].first + 1, c.sobe[0].second + 1);
        EXPECT_EQ(el.GetItems(3)->GetCor(), 255);
        EXPECT_EQ(Tip(), tip3);
        Ctl().Calcular();
        EXPECT_NEAR(Valor("DPv"), c.dpv, 1e-9);
        // A click after the analysis places nothing.
        Clique(40, 40);
        EXPECT_EQ(el.GetCount(), 14);
        EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
        folhaController->DescartarTeste();
    }
}

// ---------------------------------------------------------------- Chains

TEST_F(MarcacaoTest, Cadeias)
{
    // Upward chains (Egocífugo, Ascendentes): the third link boxed in
    // (40,120)-(50,130) gives the band lines (0,120)-(90,120) and
    // (0,70)-(90,70). Downward ones: box (40,40)-(50,50), lines at y 50 and
    // 100. Links boxed 4 mm around (45,115), (45,100), (49,85) (or the same
    // below): the last one 4 mm right of the first; in the 50 mm band
    // DS = 2 * 4 * 50 / 50 = 8. Sagittal chains: negative for the left hand
    // (on or right of the first link), vertical chains carry no sign.
    struct Caso
    {
        S sub;
        TMao mao;
        double ds;
        const char *nomeDS;
    } casos[] = {
        {S::Egocifugo, D, 8, "DSs"},   {S::Egocifugo, E, -8, "DSs"},   {S::Egocipeto, D, 8, "DSs"},   {S::Egocipeto, E, -8, "DSs"},
        {S::Ascendentes, D, 8, "DSv"}, {S::Ascendentes, E, 8, "DSv"}, {S::Descendentes, D, 8, "DSv"}, {S::Descendentes, E, 8, "DSv"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(NomeSubTipoDeTeste(c.sub).toStdString() + " " + NomeMao(c.mao).toStdString());
        const bool sobe = c.sub == S::Egocifugo || c.sub == S::Ascendentes;
        auto y = [&](double yy) { return sobe ? yy : 170 - yy; };
        auto &ctl = dynamic_cast<TTesteCadeiasController &>(Iniciar(T::Cadeias, c.mao, c.sub));
        EXPECT_EQ(v.GetComando(), TComandoDesenho::cdQuadrado);
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Delimitar com o mouse o 3º elo sob controle visual."));
        EXPECT_EQ(Tip().count(QLatin1Char('\r')), 2);
        Linha(40, y(120), 50, y(130));
        const TElementosTeste &el = Teste().GetElementos();
        ASSERT_EQ(el.GetCount(), 3);
        ExpectCantos(el.GetItems(1), 0, y(120), 90, y(120));
        ExpectCantos(el.GetItems(2), 0, y(70), 90, y(70));
        EXPECT_TRUE(ctl.GetFranjaDesenhada());
        EXPECT_EQ(Linha1(Tip()), QString::fromUtf8("Delimitar com o mouse todos os elos que estão dentro da franja de mensuração."));
        EXPECT_EQ(Tip().count(QLatin1Char('\r')), 3);
        const QString tip3 = Tip();
        for (const auto &[cx, cy] : {std::pair{45.0, 115.0}, std::pair{45.0, 100.0}, std::pair{49.0, 85.0}})
            Linha(cx - 2, y(cy) - 2, cx + 2, y(cy) + 2);
        ASSERT_EQ(el.GetCount(), 6);
        EXPECT_EQ(Tip(), tip3);
        Ctl().Calcular();
        EXPECT_NEAR(Valor(QString::fromLatin1(c.nomeDS)), c.ds, 1e-9);
        EXPECT_TRUE(std::isnan(Teste().ListaVariaveis()[0].Valor)); // DP waits for the partner chain
        EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
        folhaController->DescartarTeste();
    }
}

TEST_F(MarcacaoTest, CadeiasShowMarkersForEarlierLinks)
{
    // The edge case of the instructions: Egocífugo, first box (40,100)-(50,110).
    Iniciar(T::Cadeias, D, S::Egocifugo);
    Linha(40, 100, 50, 110);
    ExpectCantos(Teste().GetElementos().GetItems(1), 0, 100, 90, 100);
    ExpectCantos(Teste().GetElementos().GetItems(2), 0, 50, 90, 50);
    Linha(43, 93, 47, 97);
    Linha(43, 83, 47, 87);
    Linha(43, 73, 47, 77);
    // Third box, band lines, the markers of the first two links, the third link's box.
    ASSERT_EQ(v.ObjectsCount(), 6);
    using Tipo = TVetorizadorDeTeste::TTipoObjeto;
    const auto &o = v.Objetos;
    EXPECT_EQ(o[0].P1, P(40, 100));
    EXPECT_EQ(o[3].Tipo, Tipo::Caixa);
    EXPECT_EQ(o[3].P1, P(44, 94));
    EXPECT_EQ(o[3].P2, P(46, 96));
    EXPECT_EQ(o[3].Estilo, TPenStyle::psDot);
    // From the second link on, a marker follows the box it replaced.
    EXPECT_EQ(o[4].P1, P(43, 73));
    EXPECT_EQ(o[4].P2, P(47, 77));
    EXPECT_EQ(o[5].P1, P(44, 84));
    EXPECT_EQ(o[5].P2, P(46, 86));
    // The links stay in the test; the replaced boxes keep no view object.
    ASSERT_EQ(Teste().GetElementos().GetCount(), 6);
    EXPECT_EQ(Teste().GetElementos().GetItems(3)->GetIDObjeto(), TElementoGrafico::IDObjetoNaoExibido);
    EXPECT_EQ(Ctl().PesquisaElementoGrafico(TElementoGrafico::IDObjetoNaoExibido), nullptr);
    const int32_t terceiro = o[4].Handle;
    EXPECT_EQ(Teste().GetElementos().GetItems(5)->GetIDObjeto(), terceiro);

    // After an analysis the auxiliary lines are in the view too: the next
    // link still replaces the previous link's box, not an auxiliary line.
    Ctl().Calcular();
    const int comAuxiliares = v.ObjectsCount();
    ASSERT_GT(comAuxiliares, 6);
    Linha(43, 63, 47, 67);
    EXPECT_EQ(v.ObjectsCount(), comAuxiliares + 1);
    EXPECT_EQ(v.Buscar(terceiro), nullptr);
    for (int i = 0; i < Teste().GetElementosTemporarios().GetCount(); ++i)
        EXPECT_NE(v.Buscar(Teste().GetElementosTemporarios().GetItems(i)->GetIDObjeto()), nullptr);
}

TEST_F(MarcacaoTest, CadeiasBandDoesNotDependOnTheCornerTheBoxWasDrawnFrom)
{
    Iniciar(T::Cadeias, D, S::Egocifugo);
    Linha(50, 110, 40, 100);
    ExpectCantos(Teste().GetElementos().GetItems(1), 0, 100, 90, 100);
    ExpectCantos(Teste().GetElementos().GetItems(2), 0, 50, 90, 50);
    Iniciar(T::Cadeias, D, S::Descendentes);
    Linha(50, 110, 40, 100);
    ExpectCantos(Teste().GetElementos().GetItems(1), 0, 110, 90, 110);
    ExpectCantos(Teste().GetElementos().GetItems(2), 0, 160, 90, 160);
}
