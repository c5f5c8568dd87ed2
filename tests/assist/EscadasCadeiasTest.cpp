// Stairs and chains on small drawn areas: the marks in marking order where
// the figure is whole, and a check asked for, or no proposal, where a part
// is missing or drawn oddly.

#include "AreaDesenhada.h"
#include "assist/SugestaoMarcas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace assist;
using namespace area_desenhada;

namespace {

// Proposal pixels have their centres at whole pixel numbers, so the point in mm is converted with
// Px alone, without Mm's half pixel. The 0.3 mm tolerance used with it is about 3.5 px at 300 dpi
// (0.3 × 300 / 25.4).
double DistMm(const TPixel &a, QPointF mm) { return std::hypot(a.X - Px(mm.x()), a.Y - Px(mm.y())) * 25.4 / kDpi; }

// ------------------------------------------------------------- stairs --

// Stairs as the right hand draws them: up from the end of the printed line,
// then down; `espelhada` mirrors them as the left hand's turned view shows
// them. The vertices are the tops of the risers.
struct REscada
{
    // Tops of the risers going up, then the ends of the treads going down where each drop begins,
    // in drawing order.
    std::vector<QPointF> Sobe, Desce;  // mm
    // Kept even when the printed line is not drawn, as the reference for the base.
    QPointF FimDaLinha;                // where the printed line meets the pencil
};

// Draws the printed line and the pencil trace and returns the vertices. pularDegraus starts the
// trace at that riser, but Sobe still lists every riser, so a test can tell the counted third step
// from the drawn one. comLinha and comLapis leave out the line or the trace.
REscada DesenharEscada(QPainter &p, const QPen &imp, const QPen &lap, bool espelhada, int pularDegraus = 0,
                       bool comLinha = true, bool comLapis = true)
{
    // Mm: the stairs start at x 10 on the base y 70, and each tread is 6 wide.
    const double largura = 110, xs = 10, yb = 70, w = 6;
    // Six risers up and five drops down, each of a different height.
    const std::vector<double> sobe{7.0, 7.4, 6.8, 7.6, 7.1, 7.3};
    const std::vector<double> desce{6.0, 5.5, 6.2, 5.8, 6.1};
    // Mirroring maps x to 110 − x, for example 10 to 100.
    auto X = [&](double x) { return espelhada ? largura - x : x; };
    REscada e;
    std::vector<QPointF> tracado;
    double y = yb;
    // With no steps skipped, the trace runs (10, 70) → (10, 63) → (16, 63) → (16, 55.6) and so on:
    // each riser rises by sobe[i], and then a tread leads to the next riser's x.
    for (size_t i = 0; i < sobe.size(); ++i) {
        if (static_cast<int>(i) == pularDegraus)
            tracado.emplace_back(X(xs + i * w), y);
        y -= sobe[i];
        e.Sobe.emplace_back(X(xs + i * w), y);
        if (static_cast<int>(i) >= pularDegraus)
            tracado.push_back(e.Sobe.back());
        if (i + 1 < sobe.size() && static_cast<int>(i + 1) >= pularDegraus)
            tracado.emplace_back(X(xs + (i + 1) * w), y);
    }
    // The last riser is at x 40; after the six rises the top is at y 70 − 43.2 = 26.8.
    const double xa = xs + (sobe.size() - 1) * w;
    // Each drop begins at the end of a tread: the first vertex is (46, 26.8), and the trace then
    // falls by desce[j − 1] before the next tread.
    for (size_t j = 1; j <= desce.size(); ++j) {
        e.Desce.emplace_back(X(xa + j * w), y);
        tracado.push_back(e.Desce.back());
        y += desce[j - 1];
        tracado.emplace_back(X(xa + j * w), y);
        if (j < desce.size())
            tracado.emplace_back(X(xa + (j + 1) * w), y);
    }
    e.FimDaLinha = QPointF(X(xs), yb);
    if (comLinha) {
        p.setPen(imp);
        // A 6 mm printed stroke that ends exactly where the pencil trace begins.
        p.drawLine(Mm(X(xs - 6), yb), Mm(X(xs), yb));
    }
    if (comLapis) {
        QPainterPath caminho(Mm(tracado.front()));
        for (size_t i = 1; i < tracado.size(); ++i)
            caminho.lineTo(Mm(tracado[i]));
        p.setPen(lap);
        p.drawPath(caminho);
    }
    return e;
}

class EscadasMaoTest : public ::testing::TestWithParam<TMao>
{
};

TEST_P(EscadasMaoTest, LinhaVerticalTerceiroDegrauTopoEVerticesNaOrdemDaMarcacao)
{
    const bool esquerda = GetParam() == TMao::Esquerda;
    REscada e;
    const QImage img = Folha(110, 80, [&](QPainter &p, const QPen &imp, const QPen &lap) {
        e = DesenharEscada(p, imp, lap, esquerda);
    });
    const TProposta r = Sugerir(img, TTipo::Escadas, TSubTipo::Nenhum, GetParam());
    ASSERT_TRUE(r.Completa()) << r.NaoEncontrada;
    // One vertical line, the third step, the top, then all 6 rising and 5 falling vertices: 14
    // marks.
    ASSERT_EQ(r.Marcas.size(), 3 + e.Sobe.size() + e.Desce.size());

    // The vertical line: top to bottom, half a tread past the top's vertex,
    // over the top and under the base.
    const TMarcaProposta &vertical = r.Marcas[0];
    ASSERT_EQ(vertical.Tipo, TTipoMarca::Reta);
    // Halfway between the top (x 40) and the first drop (x 46) is x 43. The line runs from 4 mm
    // above the top, y 22.8, to 2 mm under the base, y 72; mirrored, it sits at x 67.
    const double xMeio = (e.Sobe.back().x() + e.Desce.front().x()) / 2;
    EXPECT_LE(DistMm(vertical.Pontos[0], {xMeio, e.Sobe.back().y() - 4}), 0.3);
    EXPECT_LE(DistMm(vertical.Pontos[1], {xMeio, e.FimDaLinha.y() + 2}), 0.3);

    // Marks 1 and 2 are the third rising vertex and the top; the vertices in order follow from
    // mark 3.
    EXPECT_LE(DistMm(r.Marcas[1].Pontos.at(0), e.Sobe[2]), 0.3) << r.Marcas[1].Descricao;
    EXPECT_LE(DistMm(r.Marcas[2].Pontos.at(0), e.Sobe.back()), 0.3) << r.Marcas[2].Descricao;
    size_t k = 3;
    for (const QPointF &v : e.Sobe)
        EXPECT_LE(DistMm(r.Marcas[k++].Pontos.at(0), v), 0.3) << "subindo, marca " << k - 1;
    for (const QPointF &v : e.Desce)
        EXPECT_LE(DistMm(r.Marcas[k++].Pontos.at(0), v), 0.3) << "descendo, marca " << k - 1;
    for (const TMarcaProposta &m : r.Marcas)
        EXPECT_GE(m.Confianca, ConfiancaBaixa) << m.Descricao;
}

INSTANTIATE_TEST_SUITE_P(Maos, EscadasMaoTest, ::testing::Values(TMao::Direita, TMao::Esquerda),
                         [](const ::testing::TestParamInfo<TMao> &i) {
                             return std::string(i.param == TMao::Direita ? "Direita" : "Esquerda");
                         });

TEST(EscadasTest, DegrausFaltandoNoInicioPedemConferenciaDaContagem)
{
    // The pencil starts two steps away from the printed line: the third step
    // counted from the trace is not the third one drawn from the start.
    const QImage img = Folha(110, 80, [&](QPainter &p, const QPen &imp, const QPen &lap) {
        // The trace begins two risers in, so the first riser traced is the third one drawn.
        DesenharEscada(p, imp, lap, false, 2);
    });
    const TProposta r = Sugerir(img, TTipo::Escadas, TSubTipo::Nenhum);
    ASSERT_GE(r.Marcas.size(), 2u) << r.NaoEncontrada;
    // Mark 1 is the third step, which cannot be counted from the printed line here.
    EXPECT_LT(r.Marcas[1].Confianca, ConfiancaBaixa) << r.Marcas[1].Descricao;
}

TEST(EscadasTest, SemLinhaImpressaPedeConferencia)
{
    const QImage img = Folha(110, 80, [&](QPainter &p, const QPen &imp, const QPen &lap) {
        // Pencil only, so there is no printed line to count the steps from.
        DesenharEscada(p, imp, lap, false, 0, false);
    });
    const TProposta r = Sugerir(img, TTipo::Escadas, TSubTipo::Nenhum);
    ASSERT_GE(r.Marcas.size(), 2u) << r.NaoEncontrada;
    EXPECT_LT(r.Marcas[1].Confianca, ConfiancaBaixa);
}

TEST(EscadasTest, SemOTracoDoExaminandoNaoHaProposta)
{
    const QImage img = Folha(110, 80, [&](QPainter &p, const QPen &imp, const QPen &lap) {
        DesenharEscada(p, imp, lap, false, 0, true, false);
    });
    const TProposta r = Sugerir(img, TTipo::Escadas, TSubTipo::Nenhum);
    EXPECT_FALSE(r.Completa());
    EXPECT_TRUE(r.Marcas.empty());
    EXPECT_FALSE(r.NaoEncontrada.empty());
}

// ------------------------------------------------------------- chains --

struct RElo
{
    QPointF Centro;  // mm
    // Mm: each link is 6 wide and 7 tall unless a test changes it.
    double Rx = 3, Ry = 3.5;
};

// Links from a printed line, `sentido` -1 upwards and +1 downwards.
std::vector<RElo> DesenharCadeia(QPainter &p, const QPen &imp, const QPen &lap, int sentido, int elos, bool comLinha = true,
                                 const std::function<void(int, RElo &)> &alterar = {})
{
    // Centres are 5.6 mm apart, less than a link's 7 mm height, so neighbouring links overlap.
    // Upward chains start at y 100, downward ones at y 10.
    const double passo = 5.6, inicio = sentido < 0 ? 100 : 10;
    std::vector<RElo> cadeia;
    for (int i = 0; i < elos; ++i) {
        RElo e;
        // Centres drift 0.25 mm right per link: the third link upwards is at (20.5, 88.8).
        e.Centro = QPointF(20 + 0.25 * i, inicio + sentido * passo * i);
        // Lets a test change a link's size or centre before it is drawn and returned.
        if (alterar)
            alterar(i, e);
        cadeia.push_back(e);
    }
    if (comLinha) {
        p.setPen(imp);
        // The printed line is 2 mm beyond the first link's edge, on the side away from growth: y
        // 105.5 for upward chains, from x 14 to 26.
        const double y = inicio - sentido * (3.5 + 2);
        p.drawLine(Mm(14, y), Mm(26, y));
    }
    p.setPen(lap);
    // Without a brush the ellipses are outlines only, as a pencil draws them.
    p.setBrush(Qt::NoBrush);
    for (const RElo &e : cadeia)
        p.drawEllipse(Mm(e.Centro), Px(e.Rx), Px(e.Ry));
    return cadeia;
}

// The box a careful psychologist drags around a link: half a millimetre to spare.
std::pair<QPointF, QPointF> Caixa(const RElo &e)
{
    // A default link gives a 7 × 8 mm box.
    return {e.Centro - QPointF(e.Rx + 0.5, e.Ry + 0.5), e.Centro + QPointF(e.Rx + 0.5, e.Ry + 0.5)};
}

struct RCasoCadeia
{
    TSubTipo SubTipo;
    int Sentido;
    const char *Nome;
};

class CadeiasSentidoTest : public ::testing::TestWithParam<RCasoCadeia>
{
};

TEST_P(CadeiasSentidoTest, TerceiroEloEOsElosComCentroNaFranja)
{
    const RCasoCadeia caso = GetParam();
    std::vector<RElo> cadeia;
    const QImage img = Folha(40, 110, [&](QPainter &p, const QPen &imp, const QPen &lap) {
        cadeia = DesenharCadeia(p, imp, lap, caso.Sentido, 14);
    });
    const TProposta r = Sugerir(img, TTipo::Cadeias, caso.SubTipo);
    ASSERT_TRUE(r.Completa()) << r.NaoEncontrada;

    // The band: 50 mm from the third link's box, on the side the chain grows.
    const auto terceiro = Caixa(cadeia[2]);
    // The box edge facing the growth direction. Upward, the third link's centre is at 88.8 and its
    // box top at 84.8, so the band is 34.8 to 84.8. Links 3 to 11 have centres there, 10 expected
    // marks with the third link; a downward chain gives the same count.
    const double e = caso.Sentido < 0 ? terceiro.first.y() : terceiro.second.y();
    const double f = e + caso.Sentido * 50;
    std::vector<RElo> esperados{cadeia[2]};
    for (size_t i = 3; i < cadeia.size(); ++i)
        if (cadeia[i].Centro.y() >= std::min(e, f) && cadeia[i].Centro.y() <= std::max(e, f))
            esperados.push_back(cadeia[i]);
    ASSERT_GT(esperados.size(), 5u);
    // One rectangle per expected link, in chain order starting with the third.
    ASSERT_EQ(r.Marcas.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        const auto caixa = Caixa(esperados[i]);
        ASSERT_EQ(r.Marcas[i].Tipo, TTipoMarca::Retangulo);
        EXPECT_LE(DistMm(r.Marcas[i].Pontos[0], caixa.first), 0.3) << r.Marcas[i].Descricao;
        EXPECT_LE(DistMm(r.Marcas[i].Pontos[1], caixa.second), 0.3) << r.Marcas[i].Descricao;
        EXPECT_GE(r.Marcas[i].Confianca, ConfiancaBaixa) << r.Marcas[i].Descricao;
    }
}

INSTANTIATE_TEST_SUITE_P(Sentidos, CadeiasSentidoTest,
                         ::testing::Values(RCasoCadeia{TSubTipo::Egocifugo, -1, "Egocifugo"},
                                           RCasoCadeia{TSubTipo::Egocipeto, 1, "Egocipeto"},
                                           RCasoCadeia{TSubTipo::Ascendentes, -1, "Ascendentes"},
                                           RCasoCadeia{TSubTipo::Descendentes, 1, "Descendentes"}),
                         [](const ::testing::TestParamInfo<RCasoCadeia> &i) { return std::string(i.param.Nome); });

TEST(CadeiasTest, SemLinhaImpressaOTerceiroEloPedeConferencia)
{
    const QImage img = Folha(40, 110, [&](QPainter &p, const QPen &imp, const QPen &lap) {
        DesenharCadeia(p, imp, lap, -1, 14, false);
    });
    const TProposta r = Sugerir(img, TTipo::Cadeias, TSubTipo::Egocifugo);
    ASSERT_FALSE(r.Marcas.empty()) << r.NaoEncontrada;
    // Mark 0 is the third link, which cannot be counted without the printed line.
    EXPECT_LT(r.Marcas[0].Confianca, ConfiancaBaixa);
}

TEST(CadeiasTest, EloMuitoMaiorQueOsOutrosPedeConferencia)
{
    // The sixth link drawn half as wide again as the others.
    const QImage img = Folha(40, 110, [&](QPainter &p, const QPen &imp, const QPen &lap) {
        DesenharCadeia(p, imp, lap, -1, 14, true, [](int i, RElo &e) {
            if (i == 5) {
                e.Rx = 4.6;
                e.Ry = 4.6;
            }
        });
    });
    const TProposta r = Sugerir(img, TTipo::Cadeias, TSubTipo::Egocifugo);
    ASSERT_GE(r.Marcas.size(), 4u) << r.NaoEncontrada;
    bool conferir = false;
    for (const TMarcaProposta &m : r.Marcas)
        conferir = conferir || m.Confianca < ConfiancaBaixa;
    EXPECT_TRUE(conferir);
}

TEST(CadeiasTest, SemElosBastantesNaoHaProposta)
{
    // Neither an empty drawing nor a chain of 3 links reaches a third link with enough links after
    // it.
    for (int elos : {0, 3}) {
        const QImage img = Folha(40, 110, [&](QPainter &p, const QPen &imp, const QPen &lap) {
            DesenharCadeia(p, imp, lap, 1, elos);
        });
        const TProposta r = Sugerir(img, TTipo::Cadeias, TSubTipo::Descendentes);
        EXPECT_FALSE(r.Completa()) << elos << " elos";
        EXPECT_FALSE(r.NaoEncontrada.empty()) << elos << " elos";
    }
}

} // namespace
