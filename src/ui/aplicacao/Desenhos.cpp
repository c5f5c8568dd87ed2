/*
 * Draws the program's pictures with QPainter instead of image files. TIconEngine wraps a painting
 * function: it centres the largest square that fits the requested rectangle, scales it so the
 * function always sees a 100 x 100 frame, and renders pixmaps on demand at the requested device
 * pixel ratio. Pintar turns each TDesenho into strokes in that frame and hands the tool values to
 * PintarFerramenta, which rescales the frame to a 24 x 24 grid. Icone and IconePintado give a
 * QIcon its own engine, and TituloDestaque builds a styled caption label.
 */
#include "ui/aplicacao/Desenhos.h"

#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QtMath>

namespace {

class TIconEngine : public QIconEngine
{
public:
    explicit TIconEngine(TPintura pintura) : FPintura(std::move(pintura)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // A 32 x 24 rectangle gives lado 24, a horizontal offset of 4 and a scale of 0.24, so
        // frame point (100, 100) lands at (28, 24).
        const qreal lado = std::min(rect.width(), rect.height());
        // save and restore keep the transform, the opacity and the hint from leaking into the
        // caller's painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - lado) / 2.0, rect.y() + (rect.height() - lado) / 2.0);
        painter->scale(lado / 100.0, lado / 100.0);
        // The State argument is ignored, so the on and off states look the same. Only the mode
        // changes the picture.
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        FPintura(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The buffer has size * scale physical pixels: 16 x 16 at 2.0 gives 32 x 32. With the
        // ratio set, painting in the logical 16 x 16 rectangle fills all of it.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        // Starts transparent, so everything the painting leaves out shows the background behind
        // the icon.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // Each copy gets its own engine holding a copy of the painting function.
    QIconEngine *clone() const override { return new TIconEngine(FPintura); }

private:
    TPintura FPintura;
};

QPen Caneta(const QColor &cor, qreal largura)
{
    QPen pen(cor, largura);
    // Round caps and joins let lines that meet at one point, such as the arrow shafts and heads,
    // close without gaps.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// kVerde has the same RGB value as CorPainel.
const QColor kVerde(62, 108, 69);
const QColor kVerdeClaro(76, 175, 80);
const QColor kCinza(90, 90, 90);
const QColor kLaranja(230, 126, 34);
const QColor kVermelho(192, 57, 43);

void Seta(QPainter &p, bool direita, const QColor &cor)
{
    p.setPen(Caneta(cor, 10));
    // s mirrors the arrow around x 50. To the right, the shaft runs from 20 to 80 at y 50 and the
    // head runs back to (58, 28) and (58, 72).
    const qreal s = direita ? 1 : -1;
    p.drawLine(QPointF(50 - s * 30, 50), QPointF(50 + s * 30, 50));
    p.drawLine(QPointF(50 + s * 30, 50), QPointF(50 + s * 8, 28));
    p.drawLine(QPointF(50 + s * 30, 50), QPointF(50 + s * 8, 72));
}

void Pasta(QPainter &p, const QColor &cor)
{
    QPainterPath path;
    // The tab rises from x 10 to 38 and slopes down to the body's top edge at (46, 36).
    path.moveTo(10, 28);
    path.lineTo(38, 28);
    path.lineTo(46, 36);
    path.lineTo(90, 36);
    path.lineTo(90, 82);
    path.lineTo(10, 82);
    path.closeSubpath();
    // The outline is the fill colour darkened, so one colour argument gives both.
    p.setPen(Caneta(cor.darker(130), 4));
    p.setBrush(cor);
    p.drawPath(path);
}

void Disco(QPainter &p, const QColor &cor)
{
    p.setPen(Caneta(cor.darker(140), 4));
    p.setBrush(cor);
    p.drawRoundedRect(QRectF(14, 14, 72, 72), 8, 8);
    p.setBrush(Qt::white);
    // White rectangles on the body: one at the top and one at the bottom.
    p.drawRect(QRectF(28, 14, 44, 24));
    p.drawRect(QRectF(26, 54, 48, 32));
}

void Folha(QPainter &p)
{
    p.setPen(Caneta(kCinza, 3));
    p.setBrush(Qt::white);
    QPainterPath path;
    path.moveTo(22, 8);
    // The corner from (64, 8) to (80, 24) is cut off, like a folded sheet. The loop draws text
    // lines at y 30, 40 and 50.
    path.lineTo(64, 8);
    path.lineTo(80, 24);
    path.lineTo(80, 92);
    path.lineTo(22, 92);
    path.closeSubpath();
    p.drawPath(path);
    p.setPen(Caneta(QColor(170, 170, 170), 3));
    for (int y = 30; y <= 50; y += 10)
        p.drawLine(QPointF(32, y), QPointF(70, y));
}

// The sheet view's tools, drawn on a 24-pixel grid with a 2-pixel pen.
void PintarFerramenta(TDesenho desenho, QPainter &p)
{
    constexpr qreal lado = 24;
    // 100 / 24 is about 4.17, so grid coordinates fill the 100 frame. The 2-unit pen becomes about
    // 8.3 frame units.
    p.scale(100.0 / lado, 100.0 / lado);
    const QColor tinta(0x33, 0x4d, 0x80);
    p.setPen(QPen(tinta, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // r spans 4 to 20 on the grid, the circle that both turning arrows follow.
    const QRectF r(4, 4, lado - 8, lado - 8);
    auto seta = [&](bool esquerda) {
        QPainterPath arco;
        // Qt angles are in degrees, counter-clockwise from 3 o'clock. Left: starting at 300 and
        // sweeping +240 ends at 180, the point (4, 12), with head strokes to (9, 11) and (5, 17).
        // Right: starting at 240 and sweeping -240 ends at 0, the point (20, 12).
        const int inicio = esquerda ? 300 : 240;
        arco.arcMoveTo(r, inicio);
        arco.arcTo(r, inicio, esquerda ? 240 : -240);
        p.drawPath(arco);
        const QPointF fim = arco.currentPosition();
        const qreal s = esquerda ? 1 : -1;
        p.drawLine(fim, fim + QPointF(s * 5, -1));
        p.drawLine(fim, fim + QPointF(s * 1, 5));
    };
    switch (desenho) {
    case TDesenho::GirarEsquerda: seta(true); break;
    case TDesenho::GirarDireita: seta(false); break;
    case TDesenho::ZoomMais:
    case TDesenho::ZoomMenos:
        // The lens is centred at (9.5, 9.5), and the minus bar crosses that centre. The plus adds
        // a vertical bar through the same point.
        p.drawEllipse(QRectF(3, 3, 13, 13));
        p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
        p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
        if (desenho == TDesenho::ZoomMais)
            p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
        break;
    case TDesenho::AjustarNaTela:
        p.drawRect(QRectF(7, 7, lado - 14, lado - 14));
        for (const QPointF &c : {QPointF(3, 3), QPointF(lado - 3, 3), QPointF(3, lado - 3), QPointF(lado - 3, lado - 3)}) {
            // d points inward from each corner. Corner (3, 3) gets strokes to (6, 3) and (3, 6);
            // corner (21, 3) gets strokes to (18, 3) and (21, 6).
            const QPointF d((c.x() < lado / 2 ? 1 : -1) * 3, (c.y() < lado / 2 ? 1 : -1) * 3);
            p.drawLine(c, c + QPointF(d.x(), 0));
            p.drawLine(c, c + QPointF(0, d.y()));
        }
        break;
    case TDesenho::TamanhoReal: {
        QFont f = p.font();
        // The pixel size is in grid units, so the scaling above enlarges it with the rest of the
        // picture.
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        // The frame is widened by 1 unit on each side, to 3 to 21 across, to leave room for "1:1".
        p.drawRect(r.adjusted(-1, 0, 1, 0));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case TDesenho::Selecionar: {
        QPainterPath cursor;
        cursor.moveTo(6, 3);
        cursor.lineTo(6, 19);
        cursor.lineTo(10, 15);
        cursor.lineTo(13, 21);
        cursor.lineTo(15.5, 20);
        cursor.lineTo(12.5, 14);
        cursor.lineTo(18, 14);
        cursor.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(cursor);
        break;
    }
    case TDesenho::FolhaCompleta:
        // On a 16-pixel grid, centred in the 24.
        p.translate(4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x8b, 0x3d));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
        break;
    case TDesenho::FolhaIncompleta:
        p.translate(4, 4);
        p.setPen(QPen(QColor(0xc0, 0x6a, 0x00), 2.0));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        break;
    default:
        break;
    }
}

void Pintar(TDesenho desenho, QPainter &p)
{
    // Depends on the enum's order: every value from GirarEsquerda on is a tool. A value declared
    // before it is drawn by the switch below.
    if (desenho >= TDesenho::GirarEsquerda) {
        PintarFerramenta(desenho, p);
        return;
    }
    switch (desenho) {
    case TDesenho::Adicionar:
        p.setPen(Qt::NoPen);
        p.setBrush(kVerdeClaro);
        p.drawEllipse(QRectF(6, 6, 88, 88));
        p.setPen(Caneta(Qt::white, 12));
        p.drawLine(QPointF(50, 26), QPointF(50, 74));
        p.drawLine(QPointF(26, 50), QPointF(74, 50));
        break;
    case TDesenho::Sair:
        p.setPen(Caneta(kCinza, 7));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(58, 30), QPointF(58, 12));
        p.drawLine(QPointF(58, 12), QPointF(14, 12));
        p.drawLine(QPointF(14, 12), QPointF(14, 88));
        p.drawLine(QPointF(14, 88), QPointF(58, 88));
        p.drawLine(QPointF(58, 88), QPointF(58, 70));
        p.setPen(Caneta(kVermelho, 9));
        p.drawLine(QPointF(36, 50), QPointF(88, 50));
        p.drawLine(QPointF(88, 50), QPointF(72, 34));
        p.drawLine(QPointF(88, 50), QPointF(72, 66));
        break;
    case TDesenho::Configuracao: {
        p.setPen(Qt::NoPen);
        p.setBrush(kCinza);
        // Eight teeth, one every 45 degrees, each rotated about the centre (50, 50) and each
        // undone by its restore.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(50, 50);
            p.rotate(i * 45);
            p.drawRoundedRect(QRectF(-8, -46, 16, 20), 3, 3);
            p.restore();
        }
        p.drawEllipse(QPointF(50, 50), 32, 32);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 50), 13, 13);
        break;
    }
    case TDesenho::Grupos:
        p.save();
        // Two folders, the back one shifted up and left, the front one down and right, in a
        // lighter colour.
        p.translate(-4, -10);
        Pasta(p, QColor(240, 200, 90));
        p.restore();
        p.save();
        p.translate(6, 8);
        Pasta(p, QColor(250, 215, 110));
        p.restore();
        break;
    case TDesenho::Buscar:
        p.setPen(Caneta(kCinza, 10));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(42, 42), 26, 26);
        p.setPen(Caneta(kCinza, 14));
        p.drawLine(QPointF(62, 62), QPointF(86, 86));
        break;
    case TDesenho::LimparFiltro: {
        QPainterPath funil;
        funil.moveTo(10, 14);
        funil.lineTo(80, 14);
        funil.lineTo(54, 48);
        funil.lineTo(54, 84);
        funil.lineTo(38, 74);
        funil.lineTo(38, 48);
        funil.closeSubpath();
        p.setPen(Caneta(kCinza, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawPath(funil);
        p.setPen(Caneta(kVermelho, 9));
        p.drawLine(QPointF(64, 62), QPointF(90, 88));
        p.drawLine(QPointF(90, 62), QPointF(64, 88));
        break;
    }
    case TDesenho::Backup:
    case TDesenho::Restore: {
        Disco(p, QColor(52, 120, 200));
        p.setPen(Caneta(kVerdeClaro, 8));
        // For Backup the tip is at y 80 with the head strokes going up to y 70, so the arrow
        // points down into the disk. For Restore the tip is at 58 with the head strokes at 68, so
        // it points up and out.
        const bool entra = desenho == TDesenho::Backup;
        const qreal ponta = entra ? 80 : 58;
        const qreal base = entra ? 58 : 80;
        p.drawLine(QPointF(50, base), QPointF(50, ponta));
        p.drawLine(QPointF(50, ponta), QPointF(40, ponta + (entra ? -10 : 10)));
        p.drawLine(QPointF(50, ponta), QPointF(60, ponta + (entra ? -10 : 10)));
        break;
    }
    case TDesenho::Videos: {
        p.setPen(Qt::NoPen);
        p.setBrush(kVermelho);
        p.drawRoundedRect(QRectF(6, 18, 88, 64), 14, 14);
        QPainterPath play;
        play.moveTo(40, 34);
        play.lineTo(68, 50);
        play.lineTo(40, 66);
        play.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(play);
        break;
    }
    case TDesenho::Manual:
        p.setPen(Caneta(QColor(40, 70, 140), 5));
        p.setBrush(QColor(70, 110, 190));
        p.drawRoundedRect(QRectF(18, 8, 64, 84), 5, 5);
        p.setPen(Caneta(Qt::white, 5));
        p.drawLine(QPointF(32, 30), QPointF(70, 30));
        p.drawLine(QPointF(32, 44), QPointF(62, 44));
        break;
    case TDesenho::AdicionarGrupo:
    case TDesenho::ExcluirGrupo:
        Pasta(p, QColor(250, 215, 110));
        // Both draw the horizontal bar at y 59. Only AdicionarGrupo adds the vertical one, which
        // makes it a plus.
        p.setPen(Caneta(desenho == TDesenho::AdicionarGrupo ? kVerde : kVermelho, 9));
        p.drawLine(QPointF(36, 59), QPointF(64, 59));
        if (desenho == TDesenho::AdicionarGrupo)
            p.drawLine(QPointF(50, 45), QPointF(50, 73));
        break;
    case TDesenho::EditarGrupo: {
        p.save();
        // The pencil is drawn upright around the origin and turned 45 degrees about the frame's
        // centre.
        p.translate(50, 50);
        p.rotate(45);
        p.setPen(Caneta(kCinza, 3));
        p.setBrush(QColor(250, 200, 60));
        p.drawRect(QRectF(-10, -40, 20, 60));
        QPainterPath ponta;
        ponta.moveTo(-10, 20);
        ponta.lineTo(10, 20);
        ponta.lineTo(0, 40);
        ponta.closeSubpath();
        p.setBrush(QColor(240, 220, 180));
        p.drawPath(ponta);
        p.restore();
        break;
    }
    case TDesenho::Ok:
        p.setPen(Caneta(kVerdeClaro, 14));
        p.drawLine(QPointF(16, 52), QPointF(40, 76));
        p.drawLine(QPointF(40, 76), QPointF(86, 24));
        break;
    case TDesenho::Cancelar:
        p.setPen(Caneta(kVermelho, 14));
        p.drawLine(QPointF(22, 22), QPointF(78, 78));
        p.drawLine(QPointF(78, 22), QPointF(22, 78));
        break;
    case TDesenho::Finalizado:
        Folha(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kVerdeClaro);
        // The badge disc sits over the sheet's lower right, centred at (66, 72). The tick or the
        // clock hands are drawn from that same centre.
        p.drawEllipse(QPointF(66, 72), 22, 22);
        p.setPen(Caneta(Qt::white, 6));
        p.drawLine(QPointF(55, 72), QPointF(63, 80));
        p.drawLine(QPointF(63, 80), QPointF(77, 63));
        break;
    case TDesenho::Pendente:
        Folha(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kLaranja);
        p.drawEllipse(QPointF(66, 72), 22, 22);
        p.setPen(Caneta(Qt::white, 5));
        p.drawLine(QPointF(66, 72), QPointF(66, 58));
        p.drawLine(QPointF(66, 72), QPointF(76, 78));
        break;
    case TDesenho::Anterior:
        Seta(p, false, kVerde);
        break;
    case TDesenho::Proximo:
        Seta(p, true, kVerde);
        break;
    case TDesenho::Salvar:
        Disco(p, kVerde);
        break;
    case TDesenho::Imprimir:
        p.setPen(Caneta(kCinza, 4));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(28, 10, 44, 30));
        p.setBrush(QColor(120, 120, 120));
        p.drawRoundedRect(QRectF(10, 36, 80, 36), 6, 6);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(28, 60, 44, 30));
        break;
    default: // the tools, above
        break;
    }
}

} // namespace

QLabel *TituloDestaque(QWidget *parent, const QString &texto)
{
    // The label is parented, so the widget it is given owns it.
    auto *l = new QLabel(texto, parent);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    l->setFont(f);
    QPalette pal = l->palette();
    // A QLabel draws its text in the WindowText colour, so setting it in the palette colours the
    // caption.
    pal.setColor(QPalette::WindowText, CorPainel());
    l->setPalette(pal);
    return l;
}

QIcon IconePintado(TPintura pintura)
{
    // The QIcon takes ownership of the engine it is given.
    return QIcon(new TIconEngine(std::move(pintura)));
}

QIcon Icone(TDesenho desenho)
{
    // desenho is captured by value, so the icon keeps drawing after this call has returned.
    return IconePintado([desenho](QPainter &p) { Pintar(desenho, p); });
}
