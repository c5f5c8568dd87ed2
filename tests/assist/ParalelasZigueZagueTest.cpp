// Parallels and zigzags on small drawn areas whose marks are known exactly:
// the whole proposal where the drawing is whole, and no confident mark
// where a trace is missing or sits on the edge of the band.

#include "assist/SugestaoMarcas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <vector>

using namespace assist;

namespace {

constexpr double kDpi = 150;
double Px(double mm) { return mm * kDpi / 25.4; }

// An area of white paper with printed lines and pencil strokes drawn in
// millimetres, the way the sheets are: near-black printed ink with square
// ends, graphite with round ones.
class TFolhaDesenhada
{
public:
    TFolhaDesenhada(double larguraMm, double alturaMm)
        : FImagem(static_cast<int>(Px(larguraMm)), static_cast<int>(Px(alturaMm)), QImage::Format_Grayscale8)
    {
        FImagem.fill(Qt::white);
    }
    void Impressa(QPointF a, QPointF b)
    {
        QPainter p(&FImagem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(8, 8, 12), Px(0.5), Qt::SolidLine, Qt::SquareCap));
        p.drawLine(Mm(a), Mm(b));
    }
    void Lapis(const std::vector<QPointF> &pontos)
    {
        QPainter p(&FImagem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(84, 84, 96), Px(0.4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath caminho(Mm(pontos.front()));
        for (size_t i = 1; i < pontos.size(); ++i)
            caminho.lineTo(Mm(pontos[i]));
        p.drawPath(caminho);
    }
    void Apagar(QRectF mm)
    {
        QPainter p(&FImagem);
        p.fillRect(QRectF(Mm(mm.topLeft()), Mm(mm.bottomRight())), Qt::white);
    }
    TPedido Pedido(TTipo tipo, TSubTipo subtipo) const
    {
        TPedido p;
        p.Imagem = {FImagem.width(), FImagem.height(), FImagem.bytesPerLine(), FImagem.constBits()};
        p.DpiX = p.DpiY = kDpi;
        p.Tipo = tipo;
        p.SubTipo = subtipo;
        p.Mao = TMao::Direita;
        return p;
    }

private:
    static QPointF Mm(QPointF p) { return {Px(p.x()), Px(p.y())}; }
    QImage FImagem;
};

// Distance in millimetres between a proposed point and one in millimetres.
double Longe(const TPixel &p, QPointF mm)
{
    return std::hypot(p.X - Px(mm.x()), p.Y - Px(mm.y())) * 25.4 / kDpi;
}

// ----------------------------------------------------------- parallels --

struct RParalelas
{
    TSubTipo SubTipo;
    int Linhas;          // drawn lines
    double Espaco;       // spacing after the sixth line, mm
    double DeslocaUma;   // shift of one line after the sixth (index), mm
    int Deslocada;
};

// A base 50 mm long at 15 mm from the area's edge, six lines 5.5 mm apart,
// then lines `espaco` apart. Returns the lines' ends, in mm, base first.
std::vector<std::pair<QPointF, QPointF>> DesenharParalelas(TFolhaDesenhada &f, const RParalelas &c, double alturaMm)
{
    const bool paraCima = c.SubTipo == TSubTipo::Egocifugo;
    const double y0 = paraCima ? alturaMm - 15 : 15, dir = paraCima ? -1 : 1;
    std::vector<std::pair<QPointF, QPointF>> linhas{{QPointF(12, y0), QPointF(62, y0)}};
    f.Impressa(linhas[0].first, linhas[0].second);
    double y = y0;
    for (int i = 1; i <= c.Linhas; ++i) {
        y += dir * (i <= 6 ? 5.5 : c.Espaco);
        const double yl = y + (i == c.Deslocada ? dir * c.DeslocaUma : 0);
        const double meia = 20 + (i % 3) * 2;
        const QPointF a(37 - meia, yl), b(37 + meia, yl + 0.3 * dir);
        f.Lapis({a, b});
        linhas.emplace_back(a, b);
    }
    return linhas;
}

class ParalelasTest : public ::testing::TestWithParam<TSubTipo>
{
};

TEST_P(ParalelasTest, BaseCliqueELinhasDaFranjaNoLugarEmOrdem)
{
    const RParalelas c{GetParam(), 18, 9, 0, 0};
    constexpr double altura = 170;
    TFolhaDesenhada f(75, altura);
    const auto linhas = DesenharParalelas(f, c, altura);
    const TProposta p = SugerirMarcas(f.Pedido(TTipo::Paralelas, c.SubTipo));
    ASSERT_TRUE(p.Completa()) << p.NaoEncontrada;

    ASSERT_EQ(p.Marcas[0].Tipo, TTipoMarca::Reta);
    EXPECT_LT(Longe(p.Marcas[0].Pontos[0], linhas[0].first), 0.3);
    EXPECT_LT(Longe(p.Marcas[0].Pontos[1], linhas[0].second), 0.3);

    // Half the spacing past where the sixth line starts, on the base's middle.
    const double yClique = linhas[6].first.y() + (c.SubTipo == TSubTipo::Egocifugo ? -1 : 1) * c.Espaco / 2;
    ASSERT_EQ(p.Marcas[1].Tipo, TTipoMarca::Clique);
    EXPECT_LT(Longe(p.Marcas[1].Pontos[0], QPointF(37, yClique)), 0.3);

    // The 7th line's middle 4.65 mm past the click, then one every 9 mm: the
    // 7th to the 17th lie in the band (the 17th at 94.65 mm), the 18th
    // (103.65 mm, the band being 100 mm) not.
    ASSERT_EQ(p.Marcas.size(), 2u + 11u);
    for (size_t k = 0; k < 11; ++k) {
        const TMarcaProposta &m = p.Marcas[2 + k];
        ASSERT_EQ(m.Tipo, TTipoMarca::Reta);
        EXPECT_LT(Longe(m.Pontos[0], linhas[7 + k].first), 0.3) << "linha " << k;
        EXPECT_LT(Longe(m.Pontos[1], linhas[7 + k].second), 0.3) << "linha " << k;
        EXPECT_GE(m.Confianca, ConfiancaBaixa) << "linha " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Sentidos, ParalelasTest, ::testing::Values(TSubTipo::Egocifugo, TSubTipo::Egocipeto));

TEST(ParalelasIncompletas, SemSetimaLinhaOCliqueNaoEProposto)
{
    for (int linhas : {0, 5, 6}) {
        TFolhaDesenhada f(75, 170);
        DesenharParalelas(f, {TSubTipo::Egocifugo, linhas, 9, 0, 0}, 170);
        const TProposta p = SugerirMarcas(f.Pedido(TTipo::Paralelas, TSubTipo::Egocifugo));
        EXPECT_FALSE(p.Completa()) << linhas << " linhas";
        EXPECT_FALSE(p.NaoEncontrada.empty()) << linhas << " linhas";
        ASSERT_EQ(p.Marcas.size(), 1u) << linhas << " linhas: só a base";
    }
}

TEST(ParalelasIncompletas, SemBaseImpressaNadaEProposto)
{
    TFolhaDesenhada f(75, 170);
    f.Lapis({QPointF(10, 100), QPointF(60, 100)});
    const TProposta p = SugerirMarcas(f.Pedido(TTipo::Paralelas, TSubTipo::Egocifugo));
    EXPECT_TRUE(p.Marcas.empty());
    EXPECT_FALSE(p.NaoEncontrada.empty());
}

TEST(ParalelasIncompletas, LinhaSobreOFimDaFranjaPedeConferencia)
{
    // Spacing 9 mm, the click 4.5 mm past the 6th line's start: the 18th
    // line's middle, 108.15 mm past it, moved 3.85 mm back sits 0.2 mm
    // inside the band's far line.
    TFolhaDesenhada f(75, 170);
    DesenharParalelas(f, {TSubTipo::Egocipeto, 18, 9, -3.85, 18}, 170);
    const TProposta p = SugerirMarcas(f.Pedido(TTipo::Paralelas, TSubTipo::Egocipeto));
    ASSERT_TRUE(p.Completa()) << p.NaoEncontrada;
    ASSERT_EQ(p.Marcas.size(), 2u + 12u);
    EXPECT_LT(p.Marcas.back().Confianca, ConfiancaBaixa);
    EXPECT_GE(p.Marcas[p.Marcas.size() - 2].Confianca, ConfiancaBaixa);
}

TEST(ParalelasIncompletas, LinhaEmDoisPedacosPedeConferencia)
{
    // The 10th line (the 4th in the band) loses 8 mm of its middle.
    TFolhaDesenhada f(75, 170);
    const auto linhas = DesenharParalelas(f, {TSubTipo::Egocifugo, 18, 9, 0, 0}, 170);
    const double y = (linhas[10].first.y() + linhas[10].second.y()) / 2;
    f.Apagar(QRectF(QPointF(30, y - 1.5), QPointF(38, y + 1.5)));
    const TProposta p = SugerirMarcas(f.Pedido(TTipo::Paralelas, TSubTipo::Egocifugo));
    ASSERT_TRUE(p.Completa()) << p.NaoEncontrada;
    ASSERT_EQ(p.Marcas.size(), 2u + 11u);
    EXPECT_LT(p.Marcas[2 + 3].Confianca, ConfiancaBaixa);
    EXPECT_GE(p.Marcas[2 + 2].Confianca, ConfiancaBaixa);
}

// ------------------------------------------------------------- zigzags --

// A printed starting line 30 mm long and a zigzag from 1 mm before it, with
// turns every `passo` mm across, the last one `alem` mm past the 100 mm line
// and one stroke more. Returns the vertices of the truth, in mm.
std::vector<QPointF> DesenharZigueZague(TFolhaDesenhada &f, bool paraCima, double y0, double alem)
{
    const double dir = paraCima ? -1 : 1;
    f.Impressa(QPointF(10, y0), QPointF(40, y0));
    const int n = 12;
    const double passo = (100 + 1 + alem) / n;
    std::vector<QPointF> tracado;
    for (int i = 0; i <= n + 1; ++i)
        tracado.emplace_back(12 + (i % 2 ? 19 : 0) + 0.3 * i, y0 - dir + dir * passo * i);
    f.Lapis(tracado);
    tracado.pop_back();
    return tracado;
}

class ZigueZagueTest : public ::testing::TestWithParam<TSubTipo>
{
};

TEST_P(ZigueZagueTest, VerticesDoInicioAoPrimeiroAlemDosCemMm)
{
    const bool paraCima = GetParam() == TSubTipo::Egocifugo;
    TFolhaDesenhada f(50, 130);
    const std::vector<QPointF> v = DesenharZigueZague(f, paraCima, paraCima ? 118 : 12, 2.5);
    const TProposta p = SugerirMarcas(f.Pedido(TTipo::ZigueZague, GetParam()));
    ASSERT_TRUE(p.Completa()) << p.NaoEncontrada;
    ASSERT_EQ(p.Marcas.size(), 2u);
    EXPECT_LT(Longe(p.Marcas[0].Pontos[0], QPointF(10, v[0].y() + (paraCima ? -1 : 1))), 0.3);
    const TMarcaProposta &z = p.Marcas[1];
    ASSERT_EQ(z.Tipo, TTipoMarca::Vertices);
    ASSERT_EQ(z.Pontos.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_LT(Longe(z.Pontos[i], v[i]), 0.3) << "vértice " << i;
    EXPECT_GE(z.Confianca, ConfiancaBaixa);
}

INSTANTIATE_TEST_SUITE_P(Sentidos, ZigueZagueTest, ::testing::Values(TSubTipo::Egocifugo, TSubTipo::Egocipeto));

TEST(ZigueZagueIncompleto, AQuemDosCemMmOuSemTracoNaoHaPoliLinha)
{
    // Stopping 6 mm short of the 100 mm line (its trace end included).
    TFolhaDesenhada curto(50, 130);
    curto.Impressa(QPointF(10, 118), QPointF(40, 118));
    std::vector<QPointF> t;
    for (int i = 0; i <= 10; ++i)
        t.emplace_back(12 + (i % 2 ? 19 : 0), 119 - 8.5 * i);
    curto.Lapis(t);
    TFolhaDesenhada vazio(50, 130);
    vazio.Impressa(QPointF(10, 118), QPointF(40, 118));
    for (const TFolhaDesenhada *f : {&curto, &vazio}) {
        const TProposta p = SugerirMarcas(f->Pedido(TTipo::ZigueZague, TSubTipo::Egocifugo));
        EXPECT_FALSE(p.Completa());
        EXPECT_FALSE(p.NaoEncontrada.empty());
        ASSERT_EQ(p.Marcas.size(), 1u);
        EXPECT_EQ(p.Marcas[0].Tipo, TTipoMarca::Reta);
    }
}

TEST(ZigueZagueIncompleto, VerticeRenteALinhaDosCemMmPedeConferencia)
{
    TFolhaDesenhada f(50, 130);
    DesenharZigueZague(f, true, 118, 0.15);
    const TProposta p = SugerirMarcas(f.Pedido(TTipo::ZigueZague, TSubTipo::Egocifugo));
    if (p.Completa()) {
        ASSERT_EQ(p.Marcas.size(), 2u);
        EXPECT_LT(p.Marcas[1].Confianca, ConfiancaBaixa);
    } else {
        EXPECT_FALSE(p.NaoEncontrada.empty());
    }
}

TEST(ZigueZagueIncompleto, TracoRefeitoAoLadoPedeConferencia)
{
    // The 5th stroke drawn again 3 mm beside itself.
    TFolhaDesenhada f(50, 130);
    const std::vector<QPointF> v = DesenharZigueZague(f, true, 118, 2.5);
    f.Lapis({v[4] + QPointF(0, -3), v[5] + QPointF(0, -3)});
    const TProposta p = SugerirMarcas(f.Pedido(TTipo::ZigueZague, TSubTipo::Egocifugo));
    if (p.Completa()) {
        ASSERT_EQ(p.Marcas.size(), 2u);
        EXPECT_LT(p.Marcas[1].Confianca, ConfiancaBaixa);
    } else {
        EXPECT_FALSE(p.NaoEncontrada.empty());
    }
}

} // namespace
