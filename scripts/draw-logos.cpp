// Draws the two pictures the record sheet places, data/logos/produto.png
// (50 x 50) and data/logos/fabricante.png (147 x 52). Plain shapes and the
// program's name: nothing here copies another mark. Built and run by
// scripts/draw-logos.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>

namespace {

const QColor kTinta(0x1f, 0x4e, 0x5f);  // dark teal
const QColor kTraco(0xe0, 0x8a, 0x2e);  // warm orange
const QColor kCinza(0x55, 0x5d, 0x66);

// Saves as PNG, or prints the path that could not be written and returns false so that main can
// exit with 1.
bool Gravar(const QImage &imagem, const QString &arquivo)
{
    if (!imagem.save(arquivo, "PNG")) {
        std::fprintf(stderr, "draw-logos: cannot write %s\n", qPrintable(arquivo));
        return false;
    }
    return true;
}

// A rounded square with a hand-drawn-looking zigzag over two guide lines.
QImage Produto()
{
    // Transparent fill, so the corners outside the rounded square stay see-through; the 48 px
    // square inside 50 px leaves a 1 px margin for the antialiased edge.
    QImage imagem(50, 50, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kTinta);
    p.drawRoundedRect(QRectF(1, 1, 48, 48), 9, 9);

    // White at alpha 110 of 255, so the guide lines show faintly over the teal.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.2));
    p.drawLine(QPointF(9, 15), QPointF(41, 15));
    p.drawLine(QPointF(9, 35), QPointF(41, 35));

    QPolygonF zigue;
    // The vertices swing between y 33 and y 17 or 18, just inside the guides at 15 and 35; with
    // the 3.2 px round cap, a tip at 17 reaches about 15.4 and does not touch the top guide.
    zigue << QPointF(9, 33) << QPointF(15, 17) << QPointF(21, 33) << QPointF(27, 17) << QPointF(33, 33) << QPointF(40, 18);
    p.setPen(QPen(kTraco, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(zigue);
    return imagem;
}

// Three strokes of different lengths beside the program's name.
QImage Fabricante()
{
    QImage imagem(147, 52, QImage::Format_ARGB32);
    // Unlike Produto, the background is opaque white.
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The three strokes are 11 px apart and each is 6 px shorter than the one above: 26, 20 and 14
    // px.
    p.setPen(QPen(kTraco, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 15), QPointF(34, 15));
    p.setPen(QPen(kTinta, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 26), QPointF(28, 26));
    p.setPen(QPen(kCinza, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 37), QPointF(22, 37));

    // Pixel size, not point size, so the text height does not depend on the screen's resolution.
    QFont nome(QStringLiteral("Liberation Sans"));
    nome.setPixelSize(24);
    nome.setBold(true);
    p.setFont(nome);
    p.setPen(kTinta);
    p.drawText(QRectF(44, 4, 100, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dorv"));

    QFont sub(QStringLiteral("Liberation Sans"));
    sub.setPixelSize(10);
    p.setFont(sub);
    p.setPen(kCinza);
    p.drawText(QRectF(45, 32, 100, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("psicodiagnóstico"));
    return imagem;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-logos OUTPUT_FOLDER\n");
        return 2;
    }
    // Set before QGuiApplication is built, so the drawing runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    // The && stops at the first failed write, so fabricante.png is not attempted if produto.png
    // fails.
    const bool ok = Gravar(Produto(), pasta + QStringLiteral("/produto.png"))
                    && Gravar(Fabricante(), pasta + QStringLiteral("/fabricante.png"));
    return ok ? 0 : 1;
}
