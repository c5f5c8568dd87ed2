// The features a hand mark snaps to: ends, corners and boxes of loops, on a
// small drawn sheet and on generated sheets against the careful marks.

#include "FolhasGeradas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace assist;

namespace {

constexpr double kDpi = 300;
// Converts millimetres to pixels at 300 dpi, so 25.4 mm is 300 px and 10 mm is about 118.1 px.
double Px(double mm) { return mm * kDpi / 25.4; }
// The added 0.5 puts a point on the centre of its pixel for QPainter; MaisPerto takes it off again
// before comparing with integer feature pixels.
QPointF Mm(double x, double y) { return {Px(x) + 0.5, Px(y) + 0.5}; }

// Returns the distance in millimetres from the target to the nearest feature point; with no points
// it stays infinite, so any "at most 0.3 mm" check fails.
double MaisPerto(const TFeicoes &f, QPointF alvo, double dpi)
{
    double melhor = std::numeric_limits<double>::infinity();
    for (const TPixel &p : f.Pontos)
        melhor = std::min(melhor, std::hypot(p.X - (alvo.x() - 0.5), p.Y - (alvo.y() - 0.5)) * 25.4 / dpi);
    return melhor;
}

TFeicoes Extrair(const QImage &img, double dpi)
{
    return ExtrairFeicoes({img.width(), img.height(), img.bytesPerLine(), img.constBits()}, dpi, dpi);
}

TEST(FeicoesTest, PontasCantosECaixaDeUmaFolhaDesenhada)
{
    // 80 × 60 mm at 300 dpi truncates to 944 × 708 px.
    QImage img(static_cast<int>(Px(80)), static_cast<int>(Px(60)), QImage::Format_Grayscale8);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(8, 8, 12), Px(0.5), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawLine(Mm(10, 10), Mm(60, 10));  // printed line
        p.setPen(QPen(QColor(84, 84, 96), Px(0.4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath l(Mm(10, 25));  // pencil polyline with two turns
        l.lineTo(Mm(10, 45));
        l.lineTo(Mm(35, 45));
        l.lineTo(Mm(30, 25));
        p.drawPath(l);
        p.drawEllipse(Mm(60, 38), Px(8), Px(8));  // pencil circle
    }
    const TFeicoes f = Extrair(img, kDpi);
    // Six targets: both ends of the printed line, and the polyline's two ends and two turns. On
    // failure the lambda lists every feature pixel within 30 px of the target.
    for (const QPointF alvo : {Mm(10, 10), Mm(60, 10), Mm(10, 25), Mm(10, 45), Mm(35, 45), Mm(30, 25)})
        EXPECT_LE(MaisPerto(f, alvo, kDpi), 0.3) << alvo.x() << "," << alvo.y() << [&] { std::string s; for (const TPixel &p : f.Pontos) if (std::abs(p.X - alvo.x()) < 30 && std::abs(p.Y - alvo.y()) < 30) s += " " + std::to_string(p.X) + "," + std::to_string(p.Y); return s; }();
    bool caixa = false;
    // The expected box reaches 0.6 mm past the 8 mm radius on each side, from corner (51.4, 29.4)
    // mm to (68.6, 46.6) mm.
    const QPointF a = Mm(60 - 8.6, 38 - 8.6), b = Mm(60 + 8.6, 38 + 8.6);
    // A box counts only when its first corner is near a and its second is near b, each within 0.3
    // mm.
    for (const auto &[p, q] : f.Caixas)
        if (std::hypot(p.X - a.x(), p.Y - a.y()) * 25.4 / kDpi <= 0.3 && std::hypot(q.X - b.x(), q.Y - b.y()) * 25.4 / kDpi <= 0.3)
            caixa = true;
    EXPECT_TRUE(caixa);
    // A blank area has nothing to snap to.
    QImage branca(200, 200, QImage::Format_Grayscale8);
    branca.fill(Qt::white);
    const TFeicoes v = Extrair(branca, kDpi);
    EXPECT_TRUE(v.Pontos.empty());
    EXPECT_TRUE(v.Caixas.empty());
}

// On generated sheets most points of the careful marks of line figures are
// features: lineogram and U ends, stairs and zigzag vertices, circle boxes.
TEST(FeicoesTest, AsMarcasDasFolhasGeradasCaemSobreFeicoes)
{
    int pontos = 0, perto = 0;
    // Seed 1 at 300 dpi, without the scanned look; only the four figure kinds named here are
    // checked.
    for (const RCasoAssist &c : CasosGerados(1, 300, false)) {
        if (c.Tipo != TTipo::Lineogramas && c.Tipo != TTipo::Us && c.Tipo != TTipo::Circulos && c.Tipo != TTipo::Escadas)
            continue;
        const TFeicoes f = Extrair(c.Area, c.Dpi);
        for (const TMarcaProposta &m : c.Verdade) {
            // A rectangle counts as one point and is matched only as a whole box, with both
            // corners within 0.3 mm of the same feature box.
            if (m.Tipo == TTipoMarca::Retangulo) {
                ++pontos;
                for (const auto &[p, q] : f.Caixas)
                    if (std::hypot(p.X - m.Pontos[0].X, p.Y - m.Pontos[0].Y) * 25.4 / c.Dpi <= 0.3
                        && std::hypot(q.X - m.Pontos[1].X, q.Y - m.Pontos[1].Y) * 25.4 / c.Dpi <= 0.3) {
                        ++perto;
                        break;
                    }
                continue;
            }
            for (const TPixel &p : m.Pontos) {
                ++pontos;
                // Every other mark adds one count per point, and the comparison adds 1 when the
                // point is near a feature.
                perto += MaisPerto(f, QPointF(p.X + 0.5, p.Y + 0.5), c.Dpi) <= 0.3;
            }
        }
    }
    // CasosGerados returns an empty list when the generator fails, and then 0 ≥ 0 would pass, so
    // this check requires at least one point.
    ASSERT_GT(pontos, 0);
    std::printf("feições: %d de %d pontos das marcas a até 0,3 mm\n", perto, pontos);
    EXPECT_GE(perto, 0.6 * pontos);
}

} // namespace
