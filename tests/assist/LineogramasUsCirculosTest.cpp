// Lineograms, U's and circles on small drawn sheets: what each finder gives
// when the examinee's last figure is there, missing, or not told apart.

#include "AreaDesenhada.h"
#include "assist/SugestaoMarcas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace assist;
using namespace area_desenhada;

namespace {

// The sheet as a blurry scan shows it: shrunk and grown back smoothly, which
// leaves thin print lighter than near black.
QImage Desfocada(const QImage &img, double fator)
{
    const QSize pequeno(static_cast<int>(img.width() / fator), static_cast<int>(img.height() / fator));
    return img.scaled(pequeno, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

double DistMm(const TPixel &a, QPointF b) { return std::hypot(a.X - (b.x() - 0.5), a.Y - (b.y() - 0.5)) * 25.4 / kDpi; }

void Linha(QPainter &p, const QPen &pen, QPointF a, QPointF b)
{
    p.setPen(pen);
    p.drawLine(a, b);
}

TEST(LineogramasTest, ModeloEUltimaLinhaDePontaAPontaNaOrdemDoTraco)
{
    // Vertical: top to bottom; the last line drawn 3 mm to the right of the
    // model, with an overtrace right beside the model.
    const QImage v = Folha(40, 90, [](QPainter &p, const QPen &imp, const QPen &lap) {
        Linha(p, imp, Mm(20, 15), Mm(20, 75));
        Linha(p, lap, Mm(20.6, 17), Mm(20.5, 74));
        Linha(p, lap, Mm(23, 12), Mm(23.5, 70));
    });
    const TProposta pv = Sugerir(v, TTipo::Lineogramas, TSubTipo::Verticais);
    ASSERT_TRUE(pv.Completa()) << pv.NaoEncontrada;
    ASSERT_EQ(pv.Marcas.size(), 2u);
    EXPECT_LE(DistMm(pv.Marcas[0].Pontos[0], Mm(20, 15)), 0.3);
    EXPECT_LE(DistMm(pv.Marcas[0].Pontos[1], Mm(20, 75)), 0.3);
    EXPECT_LE(DistMm(pv.Marcas[1].Pontos[0], Mm(23, 12)), 0.3);
    EXPECT_LE(DistMm(pv.Marcas[1].Pontos[1], Mm(23.5, 70)), 0.3);
    EXPECT_GE(pv.Marcas[1].Confianca, ConfiancaBaixa);

    // Horizontal: left to right, the last line above the model.
    const QImage h = Folha(90, 40, [](QPainter &p, const QPen &imp, const QPen &lap) {
        Linha(p, imp, Mm(15, 25), Mm(70, 25));
        Linha(p, lap, Mm(19, 21), Mm(76, 21.8));
    });
    const TProposta ph = Sugerir(h, TTipo::Lineogramas, TSubTipo::Horizontais);
    ASSERT_TRUE(ph.Completa()) << ph.NaoEncontrada;
    EXPECT_LE(DistMm(ph.Marcas[0].Pontos[0], Mm(15, 25)), 0.3);
    EXPECT_LE(DistMm(ph.Marcas[0].Pontos[1], Mm(70, 25)), 0.3);
    EXPECT_LE(DistMm(ph.Marcas[1].Pontos[0], Mm(19, 21)), 0.3);
    EXPECT_LE(DistMm(ph.Marcas[1].Pontos[1], Mm(76, 21.8)), 0.3);
}

TEST(LineogramasTest, PontasDoModeloOndeOLapisPorCimaSegueAlem)
{
    // Overtraces that lie on the model and run on past its ends, laid over
    // the print (covering all but a sliver of it) or darkening it as
    // graphite does over toner: the model ends where the stroke as wide as
    // the print ends.
    for (const auto modo : {QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Multiply}) {
        const QImage img = Folha(40, 90, [modo](QPainter &p, const QPen &imp, const QPen &lap) {
            Linha(p, imp, Mm(20, 15), Mm(20, 75));
            p.setCompositionMode(modo);
            Linha(p, lap, Mm(20.1, 13.5), Mm(20.12, 77.5));
            Linha(p, lap, Mm(19.8, 16), Mm(19.85, 74));
            Linha(p, lap, Mm(24, 13), Mm(24.4, 72));
        });
        const TProposta pr = Sugerir(img, TTipo::Lineogramas, TSubTipo::Verticais);
        ASSERT_FALSE(pr.Marcas.empty()) << pr.NaoEncontrada;
        EXPECT_LE(DistMm(pr.Marcas[0].Pontos[0], Mm(20, 15)), 0.3) << "modo " << modo;
        EXPECT_LE(DistMm(pr.Marcas[0].Pontos[1], Mm(20, 75)), 0.3) << "modo " << modo;
    }
}

TEST(LineogramasTest, SemTracoOuSoComTracosSobreOModeloNaoAfirmaAUltimaLinha)
{
    // No pencil at all: the model is found, the last line is not.
    const QImage sem = Folha(90, 40, [](QPainter &p, const QPen &imp, const QPen &) {
        Linha(p, imp, Mm(15, 25), Mm(70, 25));
    });
    const TProposta ps = Sugerir(sem, TTipo::Lineogramas, TSubTipo::Horizontais);
    EXPECT_FALSE(ps.Completa());
    EXPECT_EQ(ps.Marcas.size(), 1u);
    EXPECT_FALSE(ps.NaoEncontrada.empty());

    // Only traces hugging the model: none stands out as the last one.
    const QImage junto = Folha(90, 40, [](QPainter &p, const QPen &imp, const QPen &lap) {
        Linha(p, imp, Mm(15, 25), Mm(70, 25));
        Linha(p, lap, Mm(16, 24.1), Mm(69, 24.2));
        Linha(p, lap, Mm(14, 25.9), Mm(71, 25.8));
    });
    const TProposta pj = Sugerir(junto, TTipo::Lineogramas, TSubTipo::Horizontais);
    if (pj.Marcas.size() == 2)
        EXPECT_LT(pj.Marcas[1].Confianca, ConfiancaBaixa);
    else
        EXPECT_FALSE(pj.Completa());

    // A blank area: nothing at all.
    const QImage branca = Folha(90, 40, [](QPainter &, const QPen &, const QPen &) {});
    const TProposta pb = Sugerir(branca, TTipo::Lineogramas, TSubTipo::Horizontais);
    EXPECT_TRUE(pb.Marcas.empty());
    EXPECT_FALSE(pb.NaoEncontrada.empty());
}

void U(QPainter &p, const QPen &pen, double x, double y, double largura, double braco)
{
    QPainterPath c(Mm(x, y - braco));
    c.lineTo(Mm(x, y));
    c.lineTo(Mm(x + largura, y));
    c.lineTo(Mm(x + largura, y - braco));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(c);
}

TEST(UsTest, BasesDoUImpressoEDoUltimoDeCantoACanto)
{
    // The last U 3 mm lower and 2.5 mm to the left; an overtrace on the model.
    const QImage img = Folha(60, 70, [](QPainter &p, const QPen &imp, const QPen &lap) {
        U(p, imp, 20, 45, 20, 26);
        U(p, lap, 20.4, 45.3, 19.5, 24);
        U(p, lap, 17.5, 48, 21, 25);
    });
    const TProposta r = Sugerir(img, TTipo::Us, TSubTipo::Verticais);
    ASSERT_TRUE(r.Completa()) << r.NaoEncontrada;
    ASSERT_EQ(r.Marcas.size(), 2u);
    EXPECT_LE(DistMm(r.Marcas[0].Pontos[0], Mm(20, 45)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[0].Pontos[1], Mm(40, 45)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[1].Pontos[0], Mm(17.5, 48)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[1].Pontos[1], Mm(38.5, 48)), 0.3);
}

TEST(UsTest, SemOUltimoUOuSemUImpressoAPropostaNaoFicaInteira)
{
    const QImage semLapis = Folha(60, 70, [](QPainter &p, const QPen &imp, const QPen &) { U(p, imp, 20, 45, 20, 26); });
    const TProposta r = Sugerir(semLapis, TTipo::Us, TSubTipo::Sagitais);
    EXPECT_EQ(r.Marcas.size(), 1u);
    EXPECT_FALSE(r.Completa());

    const QImage soLapis = Folha(60, 70, [](QPainter &p, const QPen &, const QPen &lap) { U(p, lap, 20, 45, 20, 26); });
    const TProposta s = Sugerir(soLapis, TTipo::Us, TSubTipo::Sagitais);
    EXPECT_TRUE(s.Marcas.empty());
    EXPECT_FALSE(s.NaoEncontrada.empty());
}

void Circulo(QPainter &p, const QPen &pen, double cx, double cy, double r)
{
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(Mm(cx, cy), Px(r), Px(r));
}

TEST(CirculosTest, CaixasDoCirculoImpressoEDoUltimoComMeioMilimetroDeFolga)
{
    const QImage img = Folha(55, 55, [](QPainter &p, const QPen &imp, const QPen &lap) {
        Circulo(p, imp, 27, 27, 9);
        Circulo(p, lap, 27.4, 26.7, 9.3);
        Circulo(p, lap, 30, 24, 8);
    });
    const TProposta r = Sugerir(img, TTipo::Circulos, TSubTipo::Nenhum);
    ASSERT_TRUE(r.Completa()) << r.NaoEncontrada;
    ASSERT_EQ(r.Marcas.size(), 2u);
    EXPECT_EQ(r.Marcas[0].Tipo, TTipoMarca::Retangulo);
    EXPECT_LE(DistMm(r.Marcas[0].Pontos[0], Mm(27 - 9.6, 27 - 9.6)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[0].Pontos[1], Mm(27 + 9.6, 27 + 9.6)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[1].Pontos[0], Mm(30 - 8.6, 24 - 8.6)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[1].Pontos[1], Mm(30 + 8.6, 24 + 8.6)), 0.3);
    EXPECT_GE(r.Marcas[1].Confianca, ConfiancaBaixa);
}

TEST(CirculosTest, NumaFolhaDesfocadaAsCaixasFicamNoLugar)
{
    // Blur leaves the print lighter than the printed mask takes and
    // spreads every stroke; the overtraces cover much of the model.
    const QImage img = Desfocada(Folha(55, 55, [](QPainter &p, const QPen &imp, const QPen &lap) {
                                     Circulo(p, imp, 27, 27, 9);
                                     Circulo(p, lap, 27.4, 26.7, 9.3);
                                     Circulo(p, lap, 26.7, 27.3, 9.3);
                                     Circulo(p, lap, 30, 24, 8);
                                 }),
                                 4);
    const TProposta r = Sugerir(img, TTipo::Circulos, TSubTipo::Nenhum);
    ASSERT_TRUE(r.Completa()) << r.NaoEncontrada;
    ASSERT_EQ(r.Marcas.size(), 2u);
    EXPECT_LE(DistMm(r.Marcas[0].Pontos[0], Mm(27 - 9.6, 27 - 9.6)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[0].Pontos[1], Mm(27 + 9.6, 27 + 9.6)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[1].Pontos[0], Mm(30 - 8.6, 24 - 8.6)), 0.3);
    EXPECT_LE(DistMm(r.Marcas[1].Pontos[1], Mm(30 + 8.6, 24 + 8.6)), 0.3);
}

TEST(CirculosTest, SemCirculoDesenhadoOuSoSobreOModeloNaoAfirmaOUltimo)
{
    const QImage sem = Folha(55, 55, [](QPainter &p, const QPen &imp, const QPen &) { Circulo(p, imp, 27, 27, 9); });
    const TProposta r = Sugerir(sem, TTipo::Circulos, TSubTipo::Nenhum);
    EXPECT_EQ(r.Marcas.size(), 1u);
    EXPECT_FALSE(r.Completa());

    const QImage junto = Folha(55, 55, [](QPainter &p, const QPen &imp, const QPen &lap) {
        Circulo(p, imp, 27, 27, 9);
        Circulo(p, lap, 27.3, 27.2, 9.3);
    });
    const TProposta j = Sugerir(junto, TTipo::Circulos, TSubTipo::Nenhum);
    if (j.Marcas.size() == 2)
        EXPECT_LT(j.Marcas[1].Confianca, ConfiancaBaixa);
    else
        EXPECT_FALSE(j.Completa());

    // A pencil circle alone is no printed one, however dark the area's darkest ink.
    const QImage soLapis = Folha(55, 55, [](QPainter &p, const QPen &, const QPen &lap) { Circulo(p, lap, 27, 27, 9); });
    const TProposta l = Sugerir(soLapis, TTipo::Circulos, TSubTipo::Nenhum);
    EXPECT_TRUE(l.Marcas.empty());
    EXPECT_FALSE(l.NaoEncontrada.empty());
}

} // namespace
