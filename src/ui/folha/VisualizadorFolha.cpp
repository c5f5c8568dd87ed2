/*
 * A Qt graphics view that shows a scanned test sheet and lets the user place, select, move and
 * reshape vector marks (lines, boxes and polylines) on whole image pixels. A file is read by a
 * background task, converted to a 32-bit drawing format and given a chain of halved copies, so
 * that repaints when zoomed far out stay cheap. A load counter discards any result that arrives
 * after a newer load or a clear. Every zoom goes through AplicarEscala, which keeps an anchored
 * image point under the pointer and refreshes the items' margins. A press sets FGesto, moves
 * update it, and ConcluirSoltura finishes both real releases and replayed gestures. Snap targets,
 * a magnifier and the status text follow the pointer, and drawForeground paints shapes in
 * progress, handles and overlays in screen units.
 */
#include "ui/folha/VisualizadorFolha.h"

#include "core/Exceptions.h"
#include "core/Logger.h"
#include "imagem/TarefaSemEspera.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLineF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QCoreApplication>
#include <QCursor>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Zoom limits as scale factors, 1 % to 3200 %; AplicarEscala clamps every request to this range.
constexpr double kEscalaMinima = 0.01;
constexpr double kEscalaMaxima = 32.0;
// Ctrl+wheel: one notch multiplies the zoom by this.
constexpr double kFatorRoda = 1.25;
// Distance in screen pixels within which a click hits a mark.
constexpr double kToleranciaClique = 5.0;
// Width of a live mark's pen in screen pixels, since the pen is cosmetic; the bounds margin of a
// mark is this plus 2, divided by the scale.
constexpr double kLarguraCaneta = 1.0;


// Returns the image as it is when it is already RGB32 or premultiplied ARGB32, the layouts that
// Metade and the paint path read as 32-bit pixels. Any other format is converted, keeping an alpha
// channel only when the source has one.
QImage FormatoDesenho(QImage imagem)
{
    switch (imagem.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return imagem;
    default:
        return std::move(imagem).convertToFormat(imagem.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                          : QImage::Format_RGB32);
    }
}

// Integer pixel to its centre in scene units, e.g. (3, 7) to (3.5, 7.5); marks and previews are
// drawn through these centres.
QPointF Centro(const QPoint &pixel)
{
    return QPointF(pixel.x() + 0.5, pixel.y() + 0.5);
}

// t is the projection of p onto ab, clamped to [0, 1] so that past either end the end itself is
// the nearest point; a zero-length segment gives t = 0, the distance to a. Example: a = (0,0), b =
// (10,0), p = (15,3) gives t = 1.5, clamped to 1, so the distance is hypot(5, 3), about 5.83.
double DistanciaSegmento(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double comprimento2 = QPointF::dotProduct(ab, ab);
    double t = comprimento2 > 0 ? QPointF::dotProduct(p - a, ab) / comprimento2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// The pixels from a to b, both included, whichever way the mouse went
// (QRect::normalized drops the end pixels of a reversed rectangle).
QRect RetanguloInclusivo(const QPoint &a, const QPoint &b)
{
    // QRect(QPoint, QPoint) includes both corners, so (5,5) and (2,8) give x 2 to 5 and y 5 to 8,
    // a 4 x 4 rectangle.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Lines, polylines and boxes with any other number of points come back unchanged.
QVector<QPoint> Normalizado(TTipoObjetoVetorial tipo, QVector<QPoint> pontos)
{
    // A box keeps its upper left corner first whichever way it was dragged.
    if (tipo == TTipoObjetoVetorial::Retangulo && pontos.size() == 2) {
        const QPoint a = pontos[0];
        const QPoint b = pontos[1];
        // Example: (10, 2) and (4, 9) become (4, 2) and (10, 9).
        pontos[0] = QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
        pontos[1] = QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    }
    return pontos;
}

} // namespace

// The sheet image, drawn from a halved copy when shown smaller than real size
// so that a repaint at fit costs the size of the view, not of the image.
class TItemImagemFolha : public QGraphicsItem
{
public:
    // With this flag option->exposedRect holds the part to repaint, and paint draws only that
    // part.
    TItemImagemFolha() { setFlag(ItemUsesExtendedStyleOption); }

    // The item does not own the image: it keeps the pointer, so the caller must keep that QImage
    // alive and reset the item to nullptr before replacing it, as TrocarImagem does. reducoes runs
    // from the largest copy to the smallest; prepareGeometryChange comes first because the bounds
    // change.
    void SetImagem(const QImage *imagem, std::vector<QImage> reducoes)
    {
        prepareGeometryChange();
        FImagem = imagem;
        FReducoes = std::move(reducoes);
        update();
    }

    // One scene unit per image pixel from (0, 0); empty without an image, so the item then takes
    // no space.
    QRectF boundingRect() const override
    {
        if (FImagem == nullptr || FImagem->isNull())
            return {};
        return QRectF(0, 0, FImagem->width(), FImagem->height());
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        if (FImagem == nullptr || FImagem->isNull())
            return;
        // Only the exposed part, in whole pixels, clipped to the image.
        const QRect alvo = option->exposedRect.toAlignedRect() & boundingRect().toRect();
        if (alvo.isEmpty())
            return;
        // Image pixels to device pixels: the view's horizontal scale times the device pixel ratio,
        // so on a 2x screen at 50 % zoom each image pixel still covers one device pixel. abs keeps
        // a mirrored transform from giving a negative scale.
        const double dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        const double escala = std::abs(painter->worldTransform().m11()) * dpr;
        // At device size or larger the image itself is drawn pixel for pixel; smoothing is turned
        // on only when shrinking without any halved copies.
        if (escala >= 1.0 || FReducoes.empty()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, escala < 1.0);
            painter->drawImage(alvo, *FImagem, alvo);
            return;
        }
        // The smallest halved copy still at least as large as the screen shows it.
        const QImage *fonte = FImagem;
        // Walks from the largest copy down and stops at the first one smaller than the shown
        // scale. Example: a 4000 px wide image at escala 0.3 with copies 2000, 1000 and 500 px
        // wide takes the 2000 px copy (ratio 0.5), then stops at the 1000 px one (0.25 < 0.3).
        for (const QImage &reducao : FReducoes) {
            if (static_cast<double>(reducao.width()) / FImagem->width() < escala)
                break;
            fonte = &reducao;
        }
        // Separate ratios per axis: halving drops an odd last column or row, so fx and fy can
        // differ slightly. The source rectangle is the exposed area expressed in the copy's
        // pixels.
        const double fx = static_cast<double>(fonte->width()) / FImagem->width();
        const double fy = static_cast<double>(fonte->height()) / FImagem->height();
        const QRectF origem(alvo.x() * fx, alvo.y() * fy, alvo.width() * fx, alvo.height() * fy);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The copy's area is stretched back to the exposed rectangle in scene units, and the
        // painter's transform then shrinks it to the screen.
        painter->drawImage(QRectF(alvo), *fonte, origem);
    }

private:
    // Not owned; points at the view's FImagem.
    const QImage *FImagem = nullptr;
    // Halved copies, largest first, each half the previous one.
    std::vector<QImage> FReducoes;
};

// One mark over the image: its data and its drawing. Points are whole image
// pixels, drawn through the pixel centres with a pen of constant screen width.
class TItemObjetoVetorial : public QGraphicsItem
{
public:
    // Identifier given by TVisualizadorFolha::AdicionarObjeto; -1 until then.
    int Handle = -1;
    TTipoObjetoVetorial Tipo = TTipoObjetoVetorial::Reta;
    QString Nome;
    QColor Cor;
    Qt::PenStyle Estilo = Qt::SolidLine;
    // Whole image pixels; a box with two points keeps its upper left corner first (see
    // Normalizado).
    QVector<QPoint> Pontos;
    // Drawn beside the first point; a lone point with one shows as a cross.
    QString Rotulo;
    // Scene units around the points that the pen may cover at the current zoom.
    double Margem = 4.0;

    // Call after changing Pontos, Rotulo or Margem: prepareGeometryChange lets the scene drop the
    // old bounds before boundingRect reports the new ones.
    void Atualizar()
    {
        prepareGeometryChange();
        update();
    }

    // The box around the points through their pixel centres (hence the 0.5 offset), widened by the
    // margin on every side so the pen is inside the repainted area.
    QRectF boundingRect() const override
    {
        if (Pontos.isEmpty())
            return {};
        double x1 = Pontos[0].x();
        double x2 = x1;
        double y1 = Pontos[0].y();
        double y2 = y1;
        for (const QPoint &p : Pontos) {
            x1 = std::min<double>(x1, p.x());
            x2 = std::max<double>(x2, p.x());
            y1 = std::min<double>(y1, p.y());
            y2 = std::max<double>(y2, p.y());
        }
        // A label takes some screen pixels beside the first point.
        const double m = Rotulo.isEmpty() ? Margem : Margem * 10;
        return QRectF(x1 + 0.5, y1 + 0.5, x2 - x1, y2 - y1).adjusted(-m, -m, m, m);
    }

    // A cosmetic pen of kLarguraCaneta screen pixels at any zoom; Qt::NoPen hides the mark
    // entirely, label included.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (Pontos.isEmpty() || Estilo == Qt::NoPen)
            return;
        QPen caneta(Cor, kLarguraCaneta, Estilo);
        caneta.setCosmetic(true);
        painter->setPen(caneta);
        painter->setBrush(Qt::NoBrush);
        painter->setRenderHint(QPainter::Antialiasing, true);
        if (!Rotulo.isEmpty())
            DesenharRotulo(painter, caneta);
        // A single point is drawn as a dot whatever the type, with the cross from DesenharRotulo
        // when it has a label.
        if (Pontos.size() == 1) {
            painter->drawPoint(Centro(Pontos[0]));
            return;
        }
        switch (Tipo) {
        // Only the first two points are drawn for a line.
        case TTipoObjetoVetorial::Reta:
            painter->drawLine(Centro(Pontos[0]), Centro(Pontos[1]));
            break;
        case TTipoObjetoVetorial::Retangulo:
            painter->drawRect(QRectF(Centro(Pontos[0]), Centro(Pontos[1])).normalized());
            break;
        case TTipoObjetoVetorial::PoliLinha: {
            QPolygonF poligono;
            poligono.reserve(Pontos.size());
            for (const QPoint &p : Pontos)
                poligono << Centro(p);
            painter->drawPolyline(poligono);
            break;
        }
        }
    }

private:
    // In screen pixels, whatever the zoom.
    void DesenharRotulo(QPainter *painter, QPen caneta) const
    {
        // The first point is mapped to device coordinates before the transform is reset, so the
        // cross and the text are sized in screen pixels. The pen is forced solid so a dotted mark
        // still gets a readable label.
        const QPointF c = painter->worldTransform().map(Centro(Pontos[0]));
        painter->save();
        painter->resetTransform();
        caneta.setStyle(Qt::SolidLine);
        painter->setPen(caneta);
        if (Pontos.size() == 1) {
            // A cross of 5 screen pixels each way from the point's centre.
            painter->drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
            painter->drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
        }
        QFont fonte = painter->font();
        fonte.setBold(true);
        painter->setFont(fonte);
        // The text starts 6 pixels right of and 6 pixels above the point, clear of the cross.
        painter->drawText(c + QPointF(6, -6), Rotulo);
        painter->restore();
    }
};

// The name of a confirmed sub-test, at a constant size on screen whatever
// the zoom (its unit is the screen pixel), on a pale backing that lets the
// ink show through.
class TItemRotuloConfirmado : public QGraphicsItem
{
public:
    // Created as a child of a TItemTesteConfirmado: its position follows the parent's area corner
    // while ItemIgnoresTransformations keeps its size in screen pixels.
    TItemRotuloConfirmado(const QString &texto, const QFont &fonte, QGraphicsItem *pai)
        : QGraphicsItem(pai)
        , FTexto(texto)
        , FFonte(fonte)
    {
        setFlag(ItemIgnoresTransformations);
        // Clicks pass through the label to whatever lies below.
        setAcceptedMouseButtons(Qt::NoButton);
        const QFontMetrics metricas(FFonte);
        // Just inside the area's corner, clear of its outline.
        FCaixa = QRectF(3, 3, metricas.horizontalAdvance(FTexto) + 8, metricas.height() + 4);
    }

    QRectF boundingRect() const override { return FCaixa; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->setPen(Qt::NoPen);
        // White at alpha 170 of 255, so strokes under the label stay faintly visible.
        painter->setBrush(QColor(255, 255, 255, 170));
        painter->drawRoundedRect(FCaixa, 3, 3);
        painter->setFont(FFonte);
        painter->setPen(QColor(40, 40, 40, 200));
        painter->drawText(FCaixa, Qt::AlignCenter, FTexto);
    }

private:
    QString FTexto;
    QFont FFonte;
    QRectF FCaixa;
};

// A confirmed sub-test drawn faintly: its area's outline and its marks, in
// a pale copy of the marks' colour. It takes no mouse button, and the view's
// hit tests never look at it.
class TItemTesteConfirmado : public QGraphicsItem
{
public:
    // Copies the sub-test and sets FLimites to cover its area and every shape point's whole pixel,
    // so all that paint draws lies inside the bounds. The label is created as a child placed at
    // the area's upper left corner.
    TItemTesteConfirmado(const RTesteConfirmado &teste, const QColor &cor, const QFont &fonte)
        : FTeste(teste)
        , FCor(cor)
    {
        // Never the target of a click, so presses go to the view's own hit tests.
        setAcceptedMouseButtons(Qt::NoButton);
        FLimites = QRectF(FTeste.Area);
        for (const RTesteConfirmado::RForma &forma : FTeste.Formas)
            for (const QPoint &p : forma.Pontos)
                FLimites |= QRectF(p, QSizeF(1, 1));
        auto *rotulo = new TItemRotuloConfirmado(FTeste.Nome, fonte, this);
        rotulo->setPos(FTeste.Area.topLeft());
    }

    // Scene units the pens may cover beyond the points at the current zoom.
    void SetMargem(double margem)
    {
        prepareGeometryChange();
        FMargem = margem;
    }

    // FMargem adds room beyond FLimites for the 1.5 px pens and 4 px dots, whose size in scene
    // units grows as the zoom falls.
    QRectF boundingRect() const override { return FLimites.adjusted(-FMargem, -FMargem, FMargem, FMargem); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        QPen contorno(QColor(70, 70, 70, 110), 1, Qt::DashLine);
        contorno.setCosmetic(true);
        painter->setPen(contorno);
        const QRect &a = FTeste.Area;
        // The outline runs along the pixel edges of the area, covering its whole pixels, not
        // through the pixel centres as the marks do.
        painter->drawRect(QRectF(a.x(), a.y(), a.width(), a.height()));

        // Wider than a live mark: a faint hairline would vanish on a sheet
        // seen whole.
        QPen caneta(FCor, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        caneta.setCosmetic(true);
        painter->setPen(caneta);
        for (const RTesteConfirmado::RForma &forma : FTeste.Formas) {
            if (forma.Pontos.isEmpty())
                continue;
            QPolygonF pontos;
            for (const QPoint &p : forma.Pontos)
                pontos << Centro(p);
            // Two equal points count as a single click.
            if (pontos.size() == 1 || (pontos.size() == 2 && pontos[0] == pontos[1])) {
                // A click: a dot that shows at any zoom.
                QPen ponto = caneta;
                // A 4 pixel cosmetic dot; the shape pen is restored for the next shape.
                ponto.setWidthF(4);
                painter->setPen(ponto);
                painter->drawPoint(pontos[0]);
                painter->setPen(caneta);
            } else if (forma.Tipo == TTipoObjetoVetorial::Retangulo) {
                painter->drawRect(QRectF(pontos[0], pontos[1]).normalized());
            } else {
                painter->drawPolyline(pontos);
            }
        }
    }

private:
    RTesteConfirmado FTeste;
    QColor FCor;
    QRectF FLimites;
    double FMargem = 4.0;
};

TVisualizadorFolha::TVisualizadorFolha(QWidget *parent)
    : QGraphicsView(parent)
{
    // The scene is a child of the view and is deleted with it, along with every item in it.
    FCena = new QGraphicsScene(this);
    // A few hundred marks at most: a linear walk beats keeping an index fresh.
    FCena->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(FCena);
    // The image sits at z 0; confirmed sub-tests at 0.5 and marks at 1 lie above it.
    FItemImagem = new TItemImagemFolha();
    FItemImagem->setZValue(0);
    FCena->addItem(FItemImagem);

    // No anchors: AplicarEscala, AjustarNaTela and Reajustar place the view themselves through the
    // scroll bars and centerOn.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setDragMode(QGraphicsView::NoDrag);
    setBackgroundBrush(QColor(128, 128, 128));
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking on both the view and its viewport, so moves without a held button still reach
    // mouseMoveEvent for the magnifier, the snap marker and the status line.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // With this flag cleared the view saves and restores the painter around each item, so one
    // item's pen or hints do not carry into the next.
    setOptimizationFlag(QGraphicsView::DontSavePainterState, false);
    // A 1 x 1 scene while there is no image; AtualizarRetanguloCena replaces it.
    setSceneRect(QRectF(0, 0, 1, 1));
    setAccessibleName(QStringLiteral("Imagem da folha de teste"));
    // Bars that never appear or vanish keep the viewport's size fixed as the zoom changes, so a
    // fit computed from that size stays valid once the scale is applied.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

TVisualizadorFolha::~TVisualizadorFolha() = default;

// --- Image ---------------------------------------------------------------

RImagemFolhaLida TVisualizadorFolha::LerImagem(const QString &arquivo)
{
    // Called from the background task in AbrirArquivo; only a valid read is converted to the
    // drawing format.
    RImagemFolhaLida lida = LeitorImagemFolha::LerArquivo(arquivo);
    if (lida.Valida())
        lida.Imagem = FormatoDesenho(std::move(lida.Imagem));
    return lida;
}

namespace {

// Half the size, each pixel the mean of a 2 x 2 block (32-bit pixels: RGB32
// or premultiplied ARGB, where averaging the channels is exact). Two channels
// at a time in 16-bit lanes: four bytes and the rounding fit in ten bits.
QImage Metade(const QImage &origem)
{
    // Integer halving drops an odd last column or row.
    const int w = origem.width() / 2;
    const int h = origem.height() / 2;
    // Same format as the source, so the 32-bit pixel layout read below is the one written.
    QImage destino(w, h, origem.format());
    // A source smaller than 2 pixels, or a failed allocation, gives a null image;
    // ConstruirReducoes stops there.
    if (destino.isNull())
        return destino;
    for (int y = 0; y < h; ++y) {
        const auto *a = reinterpret_cast<const quint32 *>(origem.constScanLine(2 * y));
        const auto *b = reinterpret_cast<const quint32 *>(origem.constScanLine(2 * y + 1));
        auto *d = reinterpret_cast<quint32 *>(destino.scanLine(y));
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time; byte averages round up twice, which moves a
        // channel by less than one level.
        for (; x + 4 <= w; x += 4) {
            // Eight source pixels from each of the two rows: a0 and a1 hold pixels 2x to 2x+7 of
            // the upper row, b0 and b1 the same of the lower one.
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 2 * x));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 2 * x + 4));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 2 * x));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 2 * x + 4));
            // Vertical mean, byte by byte: v0 holds the means of pixels 2x to 2x+3 taken over the
            // two rows, v1 the next four.
            const __m128 v0 = _mm_castsi128_ps(_mm_avg_epu8(a0, b0));
            const __m128 v1 = _mm_castsi128_ps(_mm_avg_epu8(a1, b1));
            // The float shuffle only moves whole 32-bit lanes: pares gets lanes 0 and 2 of v0 and
            // v1, impares lanes 1 and 3, so averaging the two gives the mean of each horizontal
            // pair, four output pixels.
            const __m128i pares = _mm_castps_si128(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i impares = _mm_castps_si128(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), _mm_avg_epu8(pares, impares));
        }
#endif
        // Scalar path for the pixels left after the SSE2 loop, or for all of them without SSE2.
        for (; x < w; ++x) {
            const quint32 p0 = a[2 * x];
            const quint32 p1 = a[2 * x + 1];
            const quint32 p2 = b[2 * x];
            const quint32 p3 = b[2 * x + 1];
            // Blue and red sit in bytes 0 and 2; adding 2 before the shift by 2 rounds the mean of
            // four to the nearest value. Example: channel values 10, 11, 11 and 12 sum to 44, plus
            // 2 is 46, shifted gives 11.
            const quint32 rb = (p0 & 0x00ff00ffu) + (p1 & 0x00ff00ffu) + (p2 & 0x00ff00ffu) + (p3 & 0x00ff00ffu) + 0x00020002u;
            const quint32 ag = ((p0 >> 8) & 0x00ff00ffu) + ((p1 >> 8) & 0x00ff00ffu) + ((p2 >> 8) & 0x00ff00ffu)
                               + ((p3 >> 8) & 0x00ff00ffu) + 0x00020002u;
            // After the shift each lane is masked back to 8 bits; green and the top byte (alpha or
            // unused) go back up by 8.
            d[x] = ((rb >> 2) & 0x00ff00ffu) | (((ag >> 2) & 0x00ff00ffu) << 8);
        }
    }
    return destino;
}

} // namespace

// Only 32-bit images get copies. A copy is added while the last one is at least 1024 pixels in
// either dimension. Example: 5000 x 7000 gives 2500 x 3500, 1250 x 1750 and 625 x 875, then stops
// because both sides are below 1024.
std::vector<QImage> TVisualizadorFolha::ConstruirReducoes(const QImage &imagem)
{
    std::vector<QImage> reducoes;
    if (imagem.depth() != 32)
        return reducoes;
    const QImage *anterior = &imagem;
    while (anterior->width() >= 1024 || anterior->height() >= 1024) {
        reducoes.push_back(Metade(*anterior));
        if (reducoes.back().isNull()) {
            reducoes.pop_back();
            break;
        }
        // anterior is taken again from back() after each push, since push_back may move the
        // vector's elements.
        anterior = &reducoes.back();
    }
    return reducoes;
}

namespace {
// Shared by the background task, which fills it, and the completion callback, which hands its
// contents to ReceberCarga.
struct RCarga
{
    RImagemFolhaLida Dados;
    std::vector<QImage> Reducoes;
};
} // namespace

void TVisualizadorFolha::AbrirArquivo(const QString &arquivo)
{
    // Each call takes a new id; ReceberCarga drops any result whose id is no longer FUltimaCarga,
    // so only the latest load not undone by Limpar takes effect. A non-zero FCargaPendente tells
    // EsperarCarregamento that a load is in flight.
    const quint64 id = ++FUltimaCarga;
    FCargaPendente = id;
    FErroCarga.clear();
    FFalhaCarga = TFalhaLeitura::Nenhuma;
    SetMensagem(QString());
    emit ProgressoCarregamento(0);
    auto carga = std::make_shared<RCarga>();
    // Milliseconds; zero or a negative FLimiteLeitura falls back to TarefaSemEspera's default.
    const int limite = FLimiteLeitura > 0 ? FLimiteLeitura : TarefaSemEspera::LimiteLeituraMs;
    TarefaSemEspera::Iniciar(
        this,
        [arquivo, carga] {
            carga->Dados = LerImagem(arquivo);
            if (carga->Dados.Valida())
                carga->Reducoes = ConstruirReducoes(carga->Dados.Imagem);
        },
        [this, id, carga, arquivo, limite](bool concluida) {
            // concluida is false when the task did not end within the limit: whatever was read is
            // replaced by a timeout error. The limit is shown in whole seconds by integer
            // division, so 2500 ms reads as 2.
            if (!concluida) {
                carga->Dados = RImagemFolhaLida();
                carga->Dados.Falha = TFalhaLeitura::TempoEsgotado;
                carga->Dados.Erro = QStringLiteral("A leitura do arquivo [%1] não terminou em %2 segundos. Verifique se a pasta "
                                                   "das imagens está acessível (unidade de rede ou disco externo) e abra a "
                                                   "folha novamente.")
                                        .arg(arquivo)
                                        .arg(limite / 1000);
                TLogger::GetInstance().Warn(carga->Dados.Erro);
            }
            // Runs for finished and timed-out loads alike; the id check happens inside.
            ReceberCarga(id, carga->Dados, std::move(carga->Reducoes));
        },
        limite);
}

void TVisualizadorFolha::ReceberCarga(quint64 id, RImagemFolhaLida &dados, std::vector<QImage> reducoes)
{
    // A superseded result, after a newer AbrirArquivo or a Limpar, is dropped with no signal at
    // all.
    if (id != FUltimaCarga)
        return;
    FCargaPendente = 0;
    const bool sucesso = dados.Valida();
    if (sucesso) {
        // Success replaces the image and everything tied to it, then fits it to the screen;
        // failure keeps the current image and records the error text and kind.
        AplicarImagem(std::move(dados.Imagem), dados.DpiX, dados.DpiY, std::move(reducoes));
        AjustarNaTela();
    } else {
        FErroCarga = dados.Erro;
        FFalhaCarga = dados.Falha;
    }
    // Always in this order: progress complete, CargaEncerrada (which ends the loop in
    // EsperarCarregamento), then ImagemCarregada with the outcome.
    emit ProgressoCarregamento(100);
    emit CargaEncerrada();
    emit ImagemCarregada(sucesso);
}

// Runs a nested event loop until CargaEncerrada if a load is pending, so other events are handled
// meanwhile. Returns true only when the last load left no error and an image is shown; with
// nothing pending it just reports that state.
bool TVisualizadorFolha::EsperarCarregamento()
{
    if (FCargaPendente != 0) {
        QEventLoop laco;
        connect(this, &TVisualizadorFolha::CargaEncerrada, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return FErroCarga.isEmpty() && TemImagem();
}

// The synchronous path: the copy and its halved copies are made on the calling thread, then marks,
// sub-tests and selection go and the image is fitted to the screen.
void TVisualizadorFolha::SetImagem(const QImage &imagem, int dpiX, int dpiY)
{
    QImage copia = FormatoDesenho(imagem);
    std::vector<QImage> reducoes = ConstruirReducoes(copia);
    AplicarImagem(std::move(copia), dpiX, dpiY, std::move(reducoes));
    AjustarNaTela();
}

void TVisualizadorFolha::SetResolucao(int dpiX, int dpiY)
{
    FDpiX = dpiX;
    FDpiY = dpiY;
    // Millimetre values depend on the resolution, so the status is recomputed at the pointer's
    // current position.
    AtualizarStatus(viewport()->mapFromGlobal(QCursor::pos()));
}

// Drawn over the viewport's middle by drawForeground; an empty string hides it. The same text
// becomes the accessible description.
void TVisualizadorFolha::SetMensagem(const QString &texto)
{
    if (FMensagem == texto)
        return;
    FMensagem = texto;
    setAccessibleDescription(texto);
    viewport()->update();
}

void TVisualizadorFolha::Limpar()
{
    // A load still running is dropped: its result will be ignored.
    ++FUltimaCarga;
    // CargaEncerrada is emitted only if a load was pending, so a waiting EsperarCarregamento
    // returns, with false since no image remains.
    const bool pendente = FCargaPendente != 0;
    FCargaPendente = 0;
    AplicarImagem(QImage(), 0, 0, {});
    if (pendente)
        emit CargaEncerrada();
}

// The common path for every new image: the gesture, marks, confirmed sub-tests and area selection
// go, since their pixel coordinates belong to the old image; then the resolution is set and the
// image swapped.
void TVisualizadorFolha::AplicarImagem(QImage imagem, int dpiX, int dpiY, std::vector<QImage> reducoes)
{
    FGesto = TGesto::Nenhum;
    RemoverTodosObjetos();
    RemoverConfirmados();
    LimparSelecao();
    FDpiX = dpiX;
    FDpiY = dpiY;
    TrocarImagem(std::move(imagem), std::move(reducoes));
}

void TVisualizadorFolha::TrocarImagem(QImage imagem, std::vector<QImage> reducoes)
{
    // The item keeps a pointer to FImagem: tell it before the old pixels go.
    FItemImagem->SetImagem(nullptr, {});
    FImagem = std::move(imagem);
    FItemImagem->SetImagem(&FImagem, std::move(reducoes));
    // Targets found in the old pixels would point beside the ink.
    FPontosAtracao.clear();
    FCaixasAtracao.clear();
    // The cached zoom anchor is a point of the old image.
    FAncoraValida = false;
    // The scene rectangle's size and padding depend on the image's size.
    AtualizarRetanguloCena();
    viewport()->update();
}

void TVisualizadorFolha::Girar(int graus)
{
    // Quarter turns 0 to 3, negatives included: -90 gives (-1 % 4 + 4) % 4 = 3, three clockwise
    // quarters.
    const int quartos = ((graus / 90) % 4 + 4) % 4;
    DORV_ASSERT(graus % 90 == 0, QStringLiteral("A imagem só gira em múltiplos de 90 graus."));
    if (quartos == 0 || !TemImagem())
        return;
    const int w = FImagem.width();
    const int h = FImagem.height();
    // Qt's y axis points down, so a positive angle turns the image clockwise on screen; the point
    // mapping below follows the same turn.
    QImage girada = FImagem.transformed(QTransform().rotate(90.0 * quartos));
    // An odd number of quarters swaps width and height, and with them the two resolutions.
    if (quartos % 2 == 1)
        std::swap(FDpiX, FDpiY);
    // Uses the old width w and height h. Example: with one quarter the pixel (0, 0) goes to (h -
    // 1, 0), the top right corner of the turned image.
    auto girar = [quartos, w, h](const QPoint &p) {
        switch (quartos) {
        case 1: return QPoint(h - 1 - p.y(), p.x());
        case 2: return QPoint(w - 1 - p.x(), h - 1 - p.y());
        default: return QPoint(p.y(), w - 1 - p.x());
        }
    };
    for (TItemObjetoVetorial *objeto : FObjetos) {
        for (QPoint &p : objeto->Pontos)
            p = girar(p);
        // A turned box's corners are no longer upper left and lower right, so they are put back in
        // order.
        objeto->Pontos = Normalizado(objeto->Tipo, objeto->Pontos);
        objeto->Atualizar();
    }
    for (RTesteConfirmado &teste : FConfirmados) {
        // The area's corners are turned, then rebuilt as an inclusive pixel rectangle from the two
        // new corners.
        teste.Area = RetanguloInclusivo(girar(teste.Area.topLeft()), girar(teste.Area.bottomRight()));
        for (RTesteConfirmado::RForma &forma : teste.Formas) {
            for (QPoint &p : forma.Pontos)
                p = girar(p);
            forma.Pontos = Normalizado(forma.Tipo, forma.Pontos);
        }
    }
    // The sub-test items are rebuilt from the turned data.
    RecriarConfirmados();
    LimparSelecao();
    std::vector<QImage> reducoes = ConstruirReducoes(girada);
    TrocarImagem(std::move(girada), std::move(reducoes));
    // Refits by the current fit mode, recentred; with no fit mode the zoom stays as it is.
    Reajustar(true);
}

bool TVisualizadorFolha::RecortarSelecao()
{
    // The selection clipped to the image; returns false with nothing to crop.
    const QRect area = FSelecao & FImagem.rect();
    if (area.isEmpty())
        return false;
    QImage recorte = FImagem.copy(area);
    // The confirmed sub-tests are shown on the whole sheet only.
    RemoverConfirmados();
    // Marks move by the crop's corner and keep their points; points outside the crop are not
    // clamped.
    for (TItemObjetoVetorial *objeto : FObjetos) {
        for (QPoint &p : objeto->Pontos)
            p -= area.topLeft();
        objeto->Atualizar();
    }
    LimparSelecao();
    std::vector<QImage> reducoes = ConstruirReducoes(recorte);
    TrocarImagem(std::move(recorte), std::move(reducoes));
    AjustarNaTela();
    return true;
}

// --- Zoom and scrolling ----------------------------------------------------

// A zoom repaints the whole view anyway: while it moves the scroll bars the
// view must not first shift the old pixels along (a copy of the whole frame).
class TVisualizadorFolha::TRedesenhoCompleto
{
public:
    // Forces full viewport updates for the object's lifetime and restores the saved mode in the
    // destructor. Nested instances, such as AjustarNaTela's around AplicarEscala's, restore in
    // reverse, so the outer saved mode comes back last.
    explicit TRedesenhoCompleto(TVisualizadorFolha &vista)
        : FVista(vista)
        , FModo(vista.viewportUpdateMode())
    {
        FVista.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    }
    ~TRedesenhoCompleto() { FVista.setViewportUpdateMode(FModo); }

private:
    TVisualizadorFolha &FVista;
    QGraphicsView::ViewportUpdateMode FModo;
};

void TVisualizadorFolha::SetZoom(double percentual)
{
    // Anchored at the viewport's centre.
    SetZoomAncorado(percentual, QRectF(viewport()->rect()).center());
}

void TVisualizadorFolha::ZoomMais()
{
    // Steps of 10 percentage points, e.g. 57 % to 67 %; AplicarEscala clamps the result.
    SetZoom(GetZoom() + 10.0);
}

void TVisualizadorFolha::ZoomMenos()
{
    SetZoom(GetZoom() - 10.0);
}

void TVisualizadorFolha::TamanhoReal()
{
    SetZoom(100.0);
}

void TVisualizadorFolha::SetZoomAncorado(double percentual, const QPointF &ancora)
{
    // Any explicit zoom leaves the fit modes, so a later resize keeps this zoom.
    FAjuste = TAjuste::Nenhum;
    AplicarEscala(percentual / 100.0, ancora);
}

double TVisualizadorFolha::EscalaDaTela() const
{
    // The largest scale at which the whole image fits. Example: viewport 800 x 600, image 2480 x
    // 3508 gives min(0.3226, 0.1710) = 0.171. Every caller here checks TemImagem first, so the
    // widths divided by are not zero.
    const QSize area = viewport()->size();
    return std::min(static_cast<double>(area.width()) / FImagem.width(), static_cast<double>(area.height()) / FImagem.height());
}

void TVisualizadorFolha::AjustarNaTela()
{
    // The mode is recorded before the image check, so Reajustar reapplies it on later resizes.
    FAjuste = TAjuste::Tela;
    if (!TemImagem())
        return;
    TRedesenhoCompleto redesenho(*this);
    AplicarEscala(EscalaDaTela(), QRectF(viewport()->rect()).center());
    // After the scale is set, the image's centre goes to the middle of the view.
    centerOn(FImagem.width() / 2.0, FImagem.height() / 2.0);
}

void TVisualizadorFolha::AjustarParaMarcar()
{
    FAjuste = TAjuste::Marcacao;
    if (TemImagem())
        AplicarAjusteParaMarcar(true);
}

void TVisualizadorFolha::AplicarAjusteParaMarcar(bool centralizar)
{
    // Mouse positions are whole screen (logical) pixels: below 100 % some
    // image pixels lie between two of them and cannot be pointed at. Above
    // it, the larger the better, as long as the whole image stays in view.
    const double ajuste = EscalaDaTela();
    // Example: a fit scale of 0.6 gives 100 % with scrolling; a fit scale of 1.8 gives 180 % with
    // the whole image in view.
    const bool cabe = ajuste >= 1.0;
    TRedesenhoCompleto redesenho(*this);
    AplicarEscala(cabe ? ajuste : 1.0, QRectF(viewport()->rect()).center());
    // A resize keeps the part the user scrolled to, unless all of it shows.
    if (centralizar || cabe)
        centerOn(FImagem.width() / 2.0, FImagem.height() / 2.0);
}

// Called on resize with centralizar false and after a rotation with true; TAjuste::Nenhum keeps
// the user's zoom and scroll position.
void TVisualizadorFolha::Reajustar(bool centralizar)
{
    if (!TemImagem())
        return;
    switch (FAjuste) {
    case TAjuste::Tela: AjustarNaTela(); break;
    case TAjuste::Marcacao: AplicarAjusteParaMarcar(centralizar); break;
    case TAjuste::Nenhum: break;
    }
}

void TVisualizadorFolha::AplicarEscala(double escala, const QPointF &ancora)
{
    TRedesenhoCompleto redesenho(*this);
    escala = std::clamp(escala, kEscalaMinima, kEscalaMaxima);
    // Scroll offsets are whole screen pixels, so the point found under the
    // anchor is off by up to half a screen pixel. Zooming on at the same place
    // reuses the first point found, or the error would build up step by step.
    const QPoint rolagem(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The same anchor only when the scroll bars are where the last AplicarEscala left them and the
    // anchor is within half a screen pixel of the last one.
    const bool mesmaAncora = FAncoraValida && rolagem == FAncoraRolagem && QLineF(ancora, FAncoraTela).length() < 0.5;
    // Otherwise the scene point under the anchor, through the inverse of the current view
    // transform.
    const QPointF ponto = mesmaAncora ? FAncoraCena : viewportTransform().inverted().map(ancora);
    FEscala = escala;
    setTransform(QTransform::fromScale(escala, escala));
    // The scene rectangle is updated first: its margin depends on the new scale, and the scroll
    // ranges must allow the correction below.
    AtualizarRetanguloCena();
    for (TItemObjetoVetorial *objeto : FObjetos) {
        // Three screen pixels in scene units, e.g. 6 image pixels at 50 %.
        objeto->Margem = (kLarguraCaneta + 2.0) / escala;
        objeto->Atualizar();
    }
    for (TItemTesteConfirmado *item : FItensConfirmados)
        item->SetMargem(4.0 / escala);
    // Bring the anchored image point back under the anchor; the padded scene
    // rectangle leaves room for it even at the image's edges.
    const QPointF agora = viewportTransform().map(ponto);
    // Scrolls by the rounded gap between where the point now lands and the anchor; this rounding
    // is the half-pixel error that the anchor reuse above keeps from building up.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(std::lround(agora.x() - ancora.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(std::lround(agora.y() - ancora.y())));
    FAncoraValida = true;
    FAncoraTela = ancora;
    FAncoraCena = ponto;
    // Stored after the scroll, so a next zoom with the bars untouched reuses FAncoraCena.
    FAncoraRolagem = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->update();
    emit ZoomAlterado(GetZoom());
}

void TVisualizadorFolha::AtualizarRetanguloCena()
{
    if (!TemImagem()) {
        setSceneRect(QRectF(0, 0, 1, 1));
        return;
    }
    // One view's worth of margin on every side: any image point can be
    // brought under any point of the view.
    const double mx = viewport()->width() / FEscala;
    const double my = viewport()->height() / FEscala;
    setSceneRect(QRectF(-mx, -my, FImagem.width() + 2 * mx, FImagem.height() + 2 * my));
}

QPoint TVisualizadorFolha::PixelEm(const QPointF &posicaoViewport) const
{
    const QPointF cena = viewportTransform().inverted().map(posicaoViewport);
    // floor, not truncation, so points left of or above the image give negative pixels: scene x
    // -0.3 gives -1.
    return QPoint(static_cast<int>(std::floor(cena.x())), static_cast<int>(std::floor(cena.y())));
}

QPointF TVisualizadorFolha::PosicaoNaTela(const QPoint &pixel) const
{
    return viewportTransform().map(Centro(pixel));
}

QPoint TVisualizadorFolha::PixelLimitado(const QPointF &posicaoViewport) const
{
    const QPoint p = PixelEm(posicaoViewport);
    if (!TemImagem())
        return p;
    // The nearest image pixel to the position; without an image the unclamped pixel is returned.
    return QPoint(std::clamp(p.x(), 0, FImagem.width() - 1), std::clamp(p.y(), 0, FImagem.height() - 1));
}

// --- Mouse modes and selection ---------------------------------------------

void TVisualizadorFolha::SetModoMouse(TModoMouseFolha modo)
{
    // Leaving polyline mode ends the polyline being drawn; the object stays with the vertices it
    // has.
    if (FModo == TModoMouseFolha::PoliLinha && modo != TModoMouseFolha::PoliLinha)
        TerminarPoliLinha();
    FModo = modo;
    switch (modo) {
    case TModoMouseFolha::Reta:
    case TModoMouseFolha::PoliLinha:
    case TModoMouseFolha::Retangulo:
    case TModoMouseFolha::SelecionarArea:
        viewport()->setCursor(Qt::CrossCursor);
        break;
    // SelecionarObjetos, Nenhum and any other mode get the arrow.
    default:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    }
    viewport()->update();
    // The magnifier depends on the mode: before a press it shows only in polyline mode.
    AtualizarLupa();
}

void TVisualizadorFolha::SetTestesConfirmados(std::vector<RTesteConfirmado> testes)
{
    // Replaces every confirmed sub-test; boxes are put in corner order before the items are built.
    FConfirmados = std::move(testes);
    for (RTesteConfirmado &teste : FConfirmados)
        for (RTesteConfirmado::RForma &forma : teste.Formas)
            forma.Pontos = Normalizado(forma.Tipo, forma.Pontos);
    RecriarConfirmados();
}

void TVisualizadorFolha::RemoverConfirmados()
{
    // Nothing to do when there are neither data nor items.
    if (FConfirmados.empty() && FItensConfirmados.empty())
        return;
    FConfirmados.clear();
    RecriarConfirmados();
}

void TVisualizadorFolha::RecriarConfirmados()
{
    // Deletes all items and builds one per entry of FConfirmados, so it must run after any change
    // to that vector; the colour is FCorDesenho as it is at this moment.
    for (TItemTesteConfirmado *item : FItensConfirmados) {
        FCena->removeItem(item);
        delete item;
    }
    FItensConfirmados.clear();
    // Pale, so that what is done is not taken for the marks being made.
    QColor cor = FCorDesenho;
    // Alpha 120 of 255.
    cor.setAlpha(120);
    for (const RTesteConfirmado &teste : FConfirmados) {
        auto *item = new TItemTesteConfirmado(teste, cor, font());
        // Over the image, under any mark.
        item->setZValue(0.5);
        // The margin for the current scale; AplicarEscala refreshes it on later zooms.
        item->SetMargem(4.0 / FEscala);
        FCena->addItem(item);
        FItensConfirmados.push_back(item);
    }
    viewport()->update();
}

void TVisualizadorFolha::TerminarPoliLinha()
{
    // Only forgets which polyline is current: the object keeps the vertices it has and stays in
    // the list.
    FPoliLinhaAtual = -1;
    viewport()->update();
}

void TVisualizadorFolha::SetSelecao(const QRect &pixels)
{
    // Normalised and clipped to the image; SelecaoAlterada is emitted only when the result differs
    // from the current selection.
    const QRect nova = pixels.normalized() & FImagem.rect();
    if (nova == FSelecao)
        return;
    FSelecao = nova;
    viewport()->update();
    emit SelecaoAlterada();
}

void TVisualizadorFolha::LimparSelecao()
{
    // A default QRect means no selection, so this does nothing and emits nothing.
    if (FSelecao.isNull())
        return;
    FSelecao = QRect();
    viewport()->update();
    emit SelecaoAlterada();
}

// --- Vector objects --------------------------------------------------------

int TVisualizadorFolha::AdicionarObjeto(TTipoObjetoVetorial tipo)
{
    auto *objeto = new TItemObjetoVetorial();
    // Handles come from FProximoHandle, which grows by one with each call. The new mark has no
    // points and draws nothing until SetPontos gives it some.
    objeto->Handle = FProximoHandle++;
    objeto->Tipo = tipo;
    objeto->Cor = FCorDesenho;
    // The bounds margin for the current scale; AplicarEscala keeps it in step with later zooms.
    objeto->Margem = (kLarguraCaneta + 2.0) / FEscala;
    objeto->setZValue(1);
    FCena->addItem(objeto);
    FObjetos.push_back(objeto);
    return objeto->Handle;
}

int TVisualizadorFolha::IndiceDe(int handle) const
{
    // UltimoObjetoInserido stands for the last object in list order, the most recently added one
    // still present; other handles are found by a linear search.
    if (handle == UltimoObjetoInserido)
        return FObjetos.empty() ? -1 : static_cast<int>(FObjetos.size()) - 1;
    for (size_t i = 0; i < FObjetos.size(); ++i)
        if (FObjetos[i]->Handle == handle)
            return static_cast<int>(i);
    return -1;
}

bool TVisualizadorFolha::ExisteObjeto(int handle) const
{
    return IndiceDe(handle) >= 0;
}

TItemObjetoVetorial &TVisualizadorFolha::Objeto(int handle) const
{
    const int i = IndiceDe(handle);
    // Every accessor below goes through here, so each of them asserts on an unknown handle.
    DORV_ASSERT(i >= 0, QStringLiteral("Objeto vetorial %1 inexistente.").arg(handle));
    return *FObjetos[static_cast<size_t>(i)];
}

void TVisualizadorFolha::RemoverObjeto(int handle)
{
    const int i = IndiceDe(handle);
    DORV_ASSERT(i >= 0, QStringLiteral("Objeto vetorial %1 inexistente.").arg(handle));
    TItemObjetoVetorial *objeto = FObjetos[static_cast<size_t>(i)];
    // The handle is resolved first, so UltimoObjetoInserido removes the last object; h is then its
    // real handle, used to clear the selection, the current polyline and the gesture.
    const int h = objeto->Handle;
    FObjetos.erase(FObjetos.begin() + i);
    // Selecionado looks only at FSelecionados, so it still answers after the erase from FObjetos.
    const bool eraSelecionado = Selecionado(h);
    FSelecionados.erase(std::remove(FSelecionados.begin(), FSelecionados.end(), h), FSelecionados.end());
    if (FPoliLinhaAtual == h)
        FPoliLinhaAtual = -1;
    if (FObjetoGesto == h) {
        FObjetoGesto = -1;
        // A move or handle drag of the removed object ends with it.
        if (FGesto == TGesto::Mover || FGesto == TGesto::Alca)
            FGesto = TGesto::Nenhum;
    }
    FCena->removeItem(objeto);
    delete objeto;
    viewport()->update();
    if (eraSelecionado)
        emit SelecaoDeObjetosAlterada();
}

void TVisualizadorFolha::RemoverTodosObjetos()
{
    // From the back, each one through RemoverObjeto, so references to it are cleared and
    // SelecaoDeObjetosAlterada is emitted once for each selected object removed.
    while (!FObjetos.empty())
        RemoverObjeto(FObjetos.back()->Handle);
}

int TVisualizadorFolha::ObjetoNaPosicao(int indice) const
{
    DORV_ASSERT(indice >= 0 && indice < QtdObjetos(), QStringLiteral("Posição %1 fora da lista de objetos.").arg(indice));
    // Positions follow insertion order.
    return FObjetos[static_cast<size_t>(indice)]->Handle;
}

TTipoObjetoVetorial TVisualizadorFolha::GetTipo(int handle) const
{
    return Objeto(handle).Tipo;
}

void TVisualizadorFolha::SetTipo(int handle, TTipoObjetoVetorial tipo)
{
    TItemObjetoVetorial &objeto = Objeto(handle);
    objeto.Tipo = tipo;
    // Changing a two-point object to a box puts its corners in order.
    objeto.Pontos = Normalizado(tipo, objeto.Pontos);
    objeto.Atualizar();
}

QString TVisualizadorFolha::GetNome(int handle) const
{
    return Objeto(handle).Nome;
}

void TVisualizadorFolha::SetNome(int handle, const QString &nome)
{
    // The name is data only; nothing is redrawn.
    Objeto(handle).Nome = nome;
}

QColor TVisualizadorFolha::GetCorCaneta(int handle) const
{
    return Objeto(handle).Cor;
}

void TVisualizadorFolha::SetCorCaneta(int handle, const QColor &cor)
{
    TItemObjetoVetorial &objeto = Objeto(handle);
    objeto.Cor = cor;
    // Colour and style only need a repaint; the bounds do not change.
    objeto.update();
}

Qt::PenStyle TVisualizadorFolha::GetEstiloCaneta(int handle) const
{
    return Objeto(handle).Estilo;
}

void TVisualizadorFolha::SetEstiloCaneta(int handle, Qt::PenStyle estilo)
{
    TItemObjetoVetorial &objeto = Objeto(handle);
    objeto.Estilo = estilo;
    objeto.update();
}

void TVisualizadorFolha::GetCantos(int handle, QPoint &p1, QPoint &p2) const
{
    const TItemObjetoVetorial &objeto = Objeto(handle);
    // The first and last points, which for a box are its upper left and lower right corners; (0,
    // 0) for both when there are no points.
    p1 = objeto.Pontos.isEmpty() ? QPoint() : objeto.Pontos.first();
    p2 = objeto.Pontos.isEmpty() ? QPoint() : objeto.Pontos.last();
}

void TVisualizadorFolha::SetRetangulo(int handle, int esquerda, int topo, int largura, int altura)
{
    TItemObjetoVetorial &objeto = Objeto(handle);
    // The second point is at left + width, top + height: (10, 20, 5, 5) gives (10, 20) and (15,
    // 25), and the drawn box spans 5 units between those pixels' centres.
    objeto.Pontos = Normalizado(objeto.Tipo, {QPoint(esquerda, topo), QPoint(esquerda + largura, topo + altura)});
    objeto.Atualizar();
    viewport()->update();
}

QVector<QPoint> TVisualizadorFolha::GetPontos(int handle) const
{
    return Objeto(handle).Pontos;
}

void TVisualizadorFolha::SetPontos(int handle, const QVector<QPoint> &pontos)
{
    TItemObjetoVetorial &objeto = Objeto(handle);
    objeto.Pontos = Normalizado(objeto.Tipo, pontos);
    objeto.Atualizar();
    viewport()->update();
}

bool TVisualizadorFolha::Selecionado(int handle) const
{
    // A linear search of the selection list.
    return std::find(FSelecionados.begin(), FSelecionados.end(), handle) != FSelecionados.end();
}

void TVisualizadorFolha::DesselecionarObjetos()
{
    if (FSelecionados.empty())
        return;
    FSelecionados.clear();
    viewport()->update();
    emit SelecaoDeObjetosAlterada();
}

void TVisualizadorFolha::SelecionarObjeto(int handle, bool adicionar)
{
    // The real handle, so UltimoObjetoInserido is resolved before comparing.
    const int h = Objeto(handle).Handle;
    const std::vector<int> antes = FSelecionados;
    // adicionar false replaces the selection with this object alone; true appends it if absent.
    // The signal comes only when the list changes, so reselecting the sole selected object emits
    // nothing.
    if (!adicionar)
        FSelecionados.clear();
    if (!Selecionado(h))
        FSelecionados.push_back(h);
    if (FSelecionados == antes)
        return;
    viewport()->update();
    emit SelecaoDeObjetosAlterada();
}

int TVisualizadorFolha::SelecionadoNaPosicao(int indice) const
{
    DORV_ASSERT(indice >= 0 && indice < QtdSelecionados(),
                QStringLiteral("Posição %1 fora da lista de objetos selecionados.").arg(indice));
    // Positions follow the order of selection.
    return FSelecionados[static_cast<size_t>(indice)];
}

void TVisualizadorFolha::SetRotulo(int handle, const QString &rotulo)
{
    TItemObjetoVetorial &objeto = Objeto(handle);
    objeto.Rotulo = rotulo;
    // Atualizar, because a label widens the bounds tenfold.
    objeto.Atualizar();
}

QString TVisualizadorFolha::GetRotulo(int handle) const
{
    return Objeto(handle).Rotulo;
}

// --- Snapping ----------------------------------------------------------------

void TVisualizadorFolha::SetAtracao(std::vector<QPoint> pontos, std::vector<QRect> caixas)
{
    // Points are always snap targets; the corners of the boxes only while a box is drawn or a box
    // handle dragged. Replaces any earlier targets.
    FPontosAtracao = std::move(pontos);
    FCaixasAtracao = std::move(caixas);
    AtualizarAtracao();
}

void TVisualizadorFolha::LimparAtracao()
{
    SetAtracao({}, {});
}

QPoint TVisualizadorFolha::PixelAtraido(const QPoint &pixel, Qt::KeyboardModifiers modificadores) const
{
    // Holding Alt turns snapping off; otherwise the nearest target within RaioAtracao screen
    // pixels wins.
    if (modificadores.testFlag(Qt::AltModifier) || !TemAtracao() || !TemImagem())
        return pixel;
    // Measured on screen: the reach is the same at every zoom.
    const QPointF aqui = PosicaoNaTela(pixel);
    // The tiny excess lets a target exactly at the radius count; with <= a later target at the
    // same distance replaces an earlier one.
    double melhor = RaioAtracao + 1e-9;
    QPoint escolhido = pixel;
    auto considerar = [&](const QPoint &alvo) {
        const QPointF d = PosicaoNaTela(alvo) - aqui;
        const double distancia = std::hypot(d.x(), d.y());
        if (distancia <= melhor) {
            melhor = distancia;
            escolhido = alvo;
        }
    };
    for (const QPoint &p : FPontosAtracao)
        considerar(p);
    // A box is drawn from corner to corner: a box mark or a box's handle.
    const bool caixa = FModo == TModoMouseFolha::Retangulo
        || (FGesto == TGesto::Alca && ExisteObjeto(FObjetoGesto) && Objeto(FObjetoGesto).Tipo == TTipoObjetoVetorial::Retangulo);
    if (caixa) {
        for (const QRect &r : FCaixasAtracao) {
            for (const QPoint &c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                considerar(c);
        }
    }
    // The result is clamped to the image even when the chosen target lies outside it.
    return QPoint(std::clamp(escolhido.x(), 0, FImagem.width() - 1), std::clamp(escolhido.y(), 0, FImagem.height() - 1));
}

bool TVisualizadorFolha::MarcadorAtracaoVisivel() const
{
    // Hidden without targets or image, with the pointer outside the view, while Space is held for
    // panning, or while Alt is held.
    if (!TemAtracao() || !TemImagem() || !FMouseSobre || FEspacoPressionado || FModificadores.testFlag(Qt::AltModifier))
        return false;
    // Before the press in a mode that places points, and while one is dragged.
    const bool colocando = FGesto == TGesto::Alca || FGesto == TGesto::Desenho
        || (FGesto == TGesto::Nenhum && FModo != TModoMouseFolha::SelecionarObjetos && FModo != TModoMouseFolha::SelecionarArea);
    if (!colocando)
        return false;
    const QPoint sob = PixelLimitado(FPosicaoMouse);
    // Shown only where snapping would actually move the pixel.
    return PixelAtraido(sob, FModificadores) != sob;
}

QPoint TVisualizadorFolha::GetPixelAtracao() const
{
    return PixelAtraido(PixelLimitado(FPosicaoMouse), FModificadores);
}

void TVisualizadorFolha::AtualizarAtracao()
{
    QRect nova;
    if (MarcadorAtracaoVisivel()) {
        const QPoint c = PosicaoNaTela(GetPixelAtracao()).toPoint();
        // A 17 x 17 screen pixel square around the target's centre, enough for the ring drawn in
        // drawForeground (radius 5, white pen 3 wide).
        nova = QRect(c - QPoint(8, 8), QSize(17, 17));
    }
    if (nova == FAtracaoPintada)
        return;
    // Only the old and new squares are repainted, so the marker moves without a full repaint.
    viewport()->update(QRegion(FAtracaoPintada) + QRegion(nova));
    FAtracaoPintada = nova;
}

// --- Hit tests and handles -------------------------------------------------

QVector<QPoint> TVisualizadorFolha::Alcas(TTipoObjetoVetorial tipo, const QVector<QPoint> &pontos)
{
    // Any type but a two-point box: each point is a handle, by its index. A box gets eight: 0 top
    // left, 1 top right, 2 bottom right, 3 bottom left, then the middles of the top (4), right
    // (5), bottom (6) and left (7). Example: (0,0) and (10,6) put the middles at x 5 and y 3.
    if (tipo != TTipoObjetoVetorial::Retangulo || pontos.size() != 2)
        return pontos;
    const QPoint a = pontos[0];
    const QPoint b = pontos[1];
    const int mx = (a.x() + b.x()) / 2;
    const int my = (a.y() + b.y()) / 2;
    return {a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y()), QPoint(mx, a.y()), QPoint(b.x(), my), QPoint(mx, b.y()),
            QPoint(a.x(), my)};
}

void TVisualizadorFolha::MoverAlca(TItemObjetoVetorial &objeto, int alca, const QPoint &deslocamento)
{
    // The handle follows the mouse by the distance moved, so grabbing it off
    // centre does not make it jump; it stays on the image.
    QVector<QPoint> pontos = FPontosAntes;
    // Always from the points at the press plus the whole displacement since then, not step by
    // step; value() gives (0, 0) for a handle index out of range.
    QPoint pixel = Alcas(objeto.Tipo, FPontosAntes).value(alca) + deslocamento;
    // max(0, ...) keeps the clamp's range valid even when the image is empty.
    pixel = QPoint(std::clamp(pixel.x(), 0, std::max(0, FImagem.width() - 1)),
                   std::clamp(pixel.y(), 0, std::max(0, FImagem.height() - 1)));
    pixel = PixelAtraido(pixel, FModificadores);
    if (objeto.Tipo == TTipoObjetoVetorial::Retangulo && pontos.size() == 2) {
        int x1 = pontos[0].x(), y1 = pontos[0].y(), x2 = pontos[1].x(), y2 = pontos[1].y();
        // Corner handles set both coordinates, edge handles one; the default case is handle 7, the
        // left edge.
        switch (alca) {
        case 0: x1 = pixel.x(); y1 = pixel.y(); break;
        case 1: x2 = pixel.x(); y1 = pixel.y(); break;
        case 2: x2 = pixel.x(); y2 = pixel.y(); break;
        case 3: x1 = pixel.x(); y2 = pixel.y(); break;
        case 4: y1 = pixel.y(); break;
        case 5: x2 = pixel.x(); break;
        case 6: y2 = pixel.y(); break;
        default: x1 = pixel.x(); break;
        }
        pontos = {QPoint(x1, y1), QPoint(x2, y2)};
    } else if (alca >= 0 && alca < pontos.size()) {
        pontos[alca] = pixel;
    }
    // A corner dragged past the opposite one is put back in order here; since each move restarts
    // from FPontosAntes, the handle index keeps meaning the same handle of the original box.
    pontos = Normalizado(objeto.Tipo, pontos);
    // The item is updated only on a real change.
    if (pontos != objeto.Pontos) {
        objeto.Pontos = pontos;
        objeto.Atualizar();
    }
}

int TVisualizadorFolha::AlcaEm(int handle, const QPointF &posicaoViewport) const
{
    // The nearest handle within reach: on a small box several are close.
    const TItemObjetoVetorial &objeto = Objeto(handle);
    const QVector<QPoint> alcas = Alcas(objeto.Tipo, objeto.Pontos);
    // Reach is half the handle's side plus 2 pixels, measured as the larger of the two axis
    // distances, a square around each handle; with <= a later handle at the same distance wins.
    double melhor = MeioLadoAlca + 2;
    int escolhida = -1;
    for (int i = 0; i < alcas.size(); ++i) {
        const QPointF d = PosicaoNaTela(alcas[i]) - posicaoViewport;
        const double distancia = std::max(std::abs(d.x()), std::abs(d.y()));
        if (distancia <= melhor) {
            melhor = distancia;
            escolhida = i;
        }
    }
    return escolhida;
}

int TVisualizadorFolha::ObjetoEm(const QPointF &posicaoViewport) const
{
    // From the last added, the one drawn on top, to the first; the first within kToleranciaClique
    // screen pixels is returned.
    for (auto it = FObjetos.rbegin(); it != FObjetos.rend(); ++it) {
        const TItemObjetoVetorial &objeto = **it;
        if (objeto.Pontos.isEmpty())
            continue;
        QVector<QPointF> tela;
        for (const QPoint &p : objeto.Pontos)
            tela << PosicaoNaTela(p);
        if (tela.size() == 1) {
            const QPointF d = tela[0] - posicaoViewport;
            if (std::hypot(d.x(), d.y()) <= kToleranciaClique)
                return objeto.Handle;
            continue;
        }
        // A box is hit anywhere inside it, not only on its outline, widened by the tolerance.
        if (objeto.Tipo == TTipoObjetoVetorial::Retangulo) {
            const QRectF r = QRectF(tela[0], tela[1]).normalized().adjusted(-kToleranciaClique, -kToleranciaClique,
                                                                            kToleranciaClique, kToleranciaClique);
            if (r.contains(posicaoViewport))
                return objeto.Handle;
            continue;
        }
        // Lines and polylines: any segment between consecutive points within the tolerance.
        for (int i = 0; i + 1 < tela.size(); ++i)
            if (DistanciaSegmento(posicaoViewport, tela[i], tela[i + 1]) <= kToleranciaClique)
                return objeto.Handle;
    }
    return -1;
}

// --- Magnifier ---------------------------------------------------------------

bool TVisualizadorFolha::LupaVisivel() const
{
    // Hidden without an image, with the pointer outside the view, or while Space is held.
    if (!TemImagem() || !FMouseSobre || FEspacoPressionado)
        return false;
    switch (FGesto) {
    case TGesto::Desenho:   // the end of a line or box, a polyline's vertex
    case TGesto::Alca:      // a corner or end of a mark being moved
        return true;
    case TGesto::Nenhum:
        // Every click places a vertex: the aim matters before the press.
        return FModo == TModoMouseFolha::PoliLinha;
    default:
        return false;
    }
}

QRect TVisualizadorFolha::RetanguloLupa(const QPointF &posicaoViewport) const
{
    // The magnified square plus a 1 pixel frame on each side; the height adds two lines of text
    // and 8 pixels.
    const int lado = LupaPixels * LupaAmpliacao + 2;
    const QSize tamanho(lado, lado + 2 * viewport()->fontMetrics().lineSpacing() + 8);
    // Below and right of the pointer, on the other side near an edge: it
    // never covers the point being placed.
    auto lugar = [](int ponteiro, int medida, int limite) {
        // After the pointer if it fits, else before it, else pushed against the far edge (or to 0
        // when it is larger than the view).
        const int depois = ponteiro + LupaAfastamento;
        if (depois + medida <= limite)
            return depois;
        const int antes = ponteiro - LupaAfastamento - medida;
        if (antes >= 0)
            return antes;
        return std::max(0, limite - medida);
    };
    // Whole viewport pixels, floored.
    const QPoint ponteiro(static_cast<int>(std::floor(posicaoViewport.x())), static_cast<int>(std::floor(posicaoViewport.y())));
    const QSize tela = viewport()->size();
    return QRect(QPoint(lugar(ponteiro.x(), tamanho.width(), tela.width()), lugar(ponteiro.y(), tamanho.height(), tela.height())),
                 tamanho);
}

QRect TVisualizadorFolha::GetRetanguloLupa() const
{
    return LupaVisivel() ? RetanguloLupa(FPosicaoMouse) : QRect();
}

QRect TVisualizadorFolha::GetAmpliacaoLupa() const
{
    const QRect caixa = GetRetanguloLupa();
    if (caixa.isEmpty())
        return {};
    // The magnified square, just inside the 1 pixel frame.
    return QRect(caixa.topLeft() + QPoint(1, 1), QSize(LupaPixels * LupaAmpliacao, LupaPixels * LupaAmpliacao));
}

QPoint TVisualizadorFolha::GetPixelLupa() const
{
    // The pixel a release there would take: the nearest one on the image,
    // or the target it snaps to.
    const QPoint sob = PixelLimitado(FPosicaoMouse);
    // While a mark is moved there is no snapping, so the pixel under the pointer is shown.
    return FGesto == TGesto::Mover ? sob : PixelAtraido(sob, FModificadores);
}

QString TVisualizadorFolha::GetTextoLupa() const
{
    const QPoint p = GetPixelLupa();
    // Without a resolution the position is given in pixels.
    if (FDpiX <= 0 || FDpiY <= 0)
        return QStringLiteral("x = %1 px\ny = %2 px").arg(p.x()).arg(p.y());
    // As the status line rounds it, so that the two never disagree.
    const QLocale local;
    // One decimal in the user's locale. Example: pixel 1181 at 300 dpi is 1181 x 25.4 / 300 =
    // 99.99, shown as 100.0.
    return QStringLiteral("x = %1 mm\ny = %2 mm")
        .arg(local.toString(Mm(p.x(), FDpiX), 'f', 1), local.toString(Mm(p.y(), FDpiY), 'f', 1));
}

void TVisualizadorFolha::AtualizarLupa()
{
    const QRect nova = GetRetanguloLupa();
    // Neither shown before nor now: nothing to repaint.
    if (nova.isEmpty() && FLupaPintada.isEmpty())
        return;
    // Its content follows the pointer even where its place stays.
    viewport()->update(QRegion(FLupaPintada) + QRegion(nova));
    FLupaPintada = nova;
}

void TVisualizadorFolha::DesenharLupa(QPainter *painter) const
{
    const QRect caixa = GetRetanguloLupa();
    if (caixa.isEmpty())
        return;
    const QRect ampliada = GetAmpliacaoLupa();
    // The pixel taken sits at index meio of the neighbours square, centred when LupaPixels is odd.
    const int meio = LupaPixels / 2;
    const QRect vizinhos(GetPixelLupa() - QPoint(meio, meio), QSize(LupaPixels, LupaPixels));
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setPen(QColor(60, 60, 60));
    painter->setBrush(QColor(250, 250, 250));
    // One pixel in from the right and bottom, so the outline stays inside the box.
    painter->drawRect(caixa.adjusted(0, 0, -1, -1));
    // Beyond the image's edge: the view's own background.
    painter->fillRect(ampliada, backgroundBrush());
    const QRect dentro = vizinhos & FImagem.rect();
    if (!dentro.isEmpty()) {
        // Nearest neighbour: every image pixel a square of one colour.
        const QRect alvo(ampliada.topLeft() + (dentro.topLeft() - vizinhos.topLeft()) * LupaAmpliacao,
                         dentro.size() * LupaAmpliacao);
        painter->drawImage(alvo, FImagem, dentro);
    }
    // The pixel that would be taken: framed black within white to show on
    // ink and paper alike, with hairs that stop short of it.
    const QRect celula(ampliada.topLeft() + QPoint(meio, meio) * LupaAmpliacao, QSize(LupaAmpliacao, LupaAmpliacao));
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QColor(220, 0, 0, 150));
    const int cx = celula.left() + LupaAmpliacao / 2;
    const int cy = celula.top() + LupaAmpliacao / 2;
    // Each hair runs from the square's edge to 4 pixels short of the cell.
    painter->drawLine(ampliada.left(), cy, celula.left() - 4, cy);
    painter->drawLine(celula.right() + 4, cy, ampliada.right(), cy);
    painter->drawLine(cx, ampliada.top(), cx, celula.top() - 4);
    painter->drawLine(cx, celula.bottom() + 4, cx, ampliada.bottom());
    painter->setPen(Qt::white);
    // A white frame one pixel outside the black one.
    painter->drawRect(celula.adjusted(-2, -2, 1, 1));
    painter->setPen(Qt::black);
    painter->drawRect(celula.adjusted(-1, -1, 0, 0));
    // The text area below the magnified square, 6 pixels in from each side.
    const QRect texto(caixa.left() + 6, ampliada.bottom() + 1, caixa.width() - 12, caixa.bottom() - ampliada.bottom() - 1);
    painter->setFont(viewport()->font());
    painter->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, GetTextoLupa());
    painter->restore();
}

void TVisualizadorFolha::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // The magnifier stays by the pointer: the copy of it that scrolled along
    // with the image goes.
    if (!FLupaPintada.isEmpty()) {
        // Both the area where the scrolled copy landed (moved by dx, dy) and the magnifier's own
        // place are repainted.
        viewport()->update(FLupaPintada.translated(dx, dy));
        viewport()->update(FLupaPintada);
    }
}

bool TVisualizadorFolha::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        // Leaving the viewport hides the magnifier and the snap marker.
        FMouseSobre = false;
        AtualizarLupa();
        AtualizarAtracao();
        // The polyline's segment to the pointer goes too.
        if (FModo == TModoMouseFolha::PoliLinha)
            viewport()->update();
    }
    return QGraphicsView::viewportEvent(event);
}

// --- Status ----------------------------------------------------------------

double TVisualizadorFolha::Mm(double pixels, int dpi) const
{
    // 25.4 mm per inch: 600 pixels at 300 dpi are 50.8 mm; a resolution of zero or less gives 0.
    return dpi > 0 ? pixels * 25.4 / dpi : 0.0;
}

void TVisualizadorFolha::AtualizarStatus(const QPointF &posicaoViewport)
{
    QString texto;
    // Empty unless there is an image with a resolution. The position uses the unclamped pixel,
    // which may be negative off the image, while lengths use the clamped one.
    if (TemImagem() && FDpiX > 0 && FDpiY > 0) {
        const QLocale local;
        auto mm = [&local](double v) { return local.toString(v, 'f', 1); };
        const QPoint cursor = PixelEm(posicaoViewport);
        const QString posicao = QStringLiteral("Posição: x = %1 mm, y = %2 mm").arg(mm(Mm(cursor.x(), FDpiX)), mm(Mm(cursor.y(), FDpiY)));
        QPoint origem;
        bool comprimento = false;
        // A line being drawn measures from its press; in polyline mode from the last vertex to the
        // pointer.
        if (FGesto == TGesto::Desenho && FModo == TModoMouseFolha::Reta) {
            origem = FPixelInicio;
            comprimento = true;
        } else if (FModo == TModoMouseFolha::PoliLinha && ExisteObjeto(FPoliLinhaAtual) && !Objeto(FPoliLinhaAtual).Pontos.isEmpty()) {
            origem = Objeto(FPoliLinhaAtual).Pontos.last();
            comprimento = true;
        }
        if (comprimento) {
            const QPoint fim = PixelLimitado(posicaoViewport);
            const double dx = Mm(fim.x() - origem.x(), FDpiX);
            const double dy = Mm(fim.y() - origem.y(), FDpiY);
            // The straight-line length: 3 mm across and 4 mm down give 5.0 mm.
            texto = QStringLiteral("Comprimento: %1 mm   %2").arg(mm(std::hypot(dx, dy)), posicao);
        } else if (FGesto == TGesto::Desenho && FModo == TModoMouseFolha::Retangulo) {
            const QPoint fim = PixelLimitado(posicaoViewport);
            texto = QStringLiteral("Largura: %1 mm, altura: %2 mm   %3")
                        .arg(mm(Mm(std::abs(fim.x() - FPixelInicio.x()), FDpiX)), mm(Mm(std::abs(fim.y() - FPixelInicio.y()), FDpiY)),
                             posicao);
        } else {
            texto = posicao;
        }
    }
    // TextoStatusAlterado only when the text changes.
    if (texto != FTextoStatus) {
        FTextoStatus = texto;
        emit TextoStatusAlterado(texto);
    }
}

// --- Events ------------------------------------------------------------------

bool TVisualizadorFolha::CancelarGesto()
{
    // Returns whether anything was dropped. A move or handle drag puts the mark back at its points
    // from the press; FIgnorarSoltura makes the coming left release do nothing.
    bool cancelou = false;
    switch (FGesto) {
    case TGesto::Desenho:
    case TGesto::Area:
        cancelou = true;
        break;
    case TGesto::Mover:
    case TGesto::Alca:
        if (ExisteObjeto(FObjetoGesto))
            SetPontos(FObjetoGesto, FPontosAntes);
        FObjetoGesto = -1;
        cancelou = true;
        break;
    default:
        break;
    }
    if (cancelou) {
        FGesto = TGesto::Nenhum;
        FIgnorarSoltura = true;
    }
    // Runs even when a drag was just cancelled, so one Esc drops both the vertex being placed and
    // the unfinished polyline.
    if (FModo == TModoMouseFolha::PoliLinha && ExisteObjeto(FPoliLinhaAtual)) {
        // Not yet a mark of anyone: the polyline is only taken when it ends.
        const int poliLinha = FPoliLinhaAtual;
        FPoliLinhaAtual = -1;
        RemoverObjeto(poliLinha);
        cancelou = true;
    }
    if (cancelou) {
        viewport()->update();
        AtualizarLupa();
    }
    return cancelou;
}

void TVisualizadorFolha::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // A press while a gesture runs, such as a second button during a drag, is ignored.
    if (FGesto != TGesto::Nenhum)
        return;
    FIgnorarSoltura = false;
    FMouseSobre = true;
    FPosicaoMouse = pos;
    // The middle button, or the left one while Space is held, pans; the scroll position at the
    // press is kept.
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && FEspacoPressionado)) {
        FGesto = TGesto::Panorama;
        FBotaoGesto = event->button();
        FPosicaoInicio = pos;
        FScrollInicio = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewport()->setCursor(Qt::ClosedHandCursor);
        AtualizarLupa();
        event->accept();
        return;
    }
    FBotaoGesto = event->button();
    // Other buttons, or no image, go to the base class with no gesture started; FBotaoGesto still
    // records the button.
    if (!TemImagem() || event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    event->accept();
    FModificadores = event->modifiers();
    FPosicaoInicio = pos;
    FPixelInicio = FPixelAtual = PixelLimitado(pos);
    // Drawing modes snap the press point; area selection and object selection use the raw pixel.
    if (FModo == TModoMouseFolha::Reta || FModo == TModoMouseFolha::Retangulo || FModo == TModoMouseFolha::PoliLinha)
        FPixelInicio = FPixelAtual = PixelAtraido(FPixelInicio, FModificadores);
    FAlterouGesto = false;
    switch (FModo) {
    case TModoMouseFolha::Reta:
    case TModoMouseFolha::Retangulo:
    case TModoMouseFolha::PoliLinha:
        FGesto = TGesto::Desenho;
        break;
    case TModoMouseFolha::SelecionarArea:
        FGesto = TGesto::Area;
        break;
    case TModoMouseFolha::SelecionarObjetos: {
        // Handles of selected objects come first, the last selected first, so a handle wins over
        // any mark beneath it.
        for (auto it = FSelecionados.rbegin(); it != FSelecionados.rend(); ++it) {
            const int alca = AlcaEm(*it, pos);
            if (alca >= 0) {
                FGesto = TGesto::Alca;
                FObjetoGesto = *it;
                FAlcaGesto = alca;
                FPontosAntes = Objeto(*it).Pontos;
                AtualizarLupa();
                return;
            }
        }
        const int h = ObjetoEm(pos);
        // With Shift a miss keeps the selection, a click on a selected object removes it and a
        // click on another adds it.
        const bool somar = event->modifiers().testFlag(Qt::ShiftModifier);
        if (h < 0) {
            if (!somar)
                DesselecionarObjetos();
            break;
        }
        const bool novo = !Selecionado(h);
        if (somar && !novo) {
            FSelecionados.erase(std::remove(FSelecionados.begin(), FSelecionados.end(), h), FSelecionados.end());
            viewport()->update();
            emit SelecaoDeObjetosAlterada();
            break;
        }
        // The handlers may drop the selection or the object: check after each.
        if (novo)
            SelecionarObjeto(h, somar);
        if (novo && ExisteObjeto(h) && Selecionado(h))
            emit ObjetoSelecionado(h);
        if (!ExisteObjeto(h) || !Selecionado(h))
            break;
        // A move starts on the object clicked, whether it was just selected or already was.
        FGesto = TGesto::Mover;
        FObjetoGesto = h;
        FPontosAntes = Objeto(h).Pontos;
        break;
    }
    // No gesture: the release is handled as a click of the marking (see ColocaPonto).
    case TModoMouseFolha::Nenhum:
        break;
    }
    viewport()->update();
    AtualizarLupa();
}

void TVisualizadorFolha::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    FModificadores = event->modifiers();
    switch (FGesto) {
    case TGesto::Panorama: {
        const QPointF d = pos - FPosicaoInicio;
        // Scroll at the press minus the total pointer travel, so dragging right moves the image
        // right.
        horizontalScrollBar()->setValue(FScrollInicio.x() - static_cast<int>(std::lround(d.x())));
        verticalScrollBar()->setValue(FScrollInicio.y() - static_cast<int>(std::lround(d.y())));
        break;
    }
    case TGesto::Desenho:
        FPixelAtual = PixelAtraido(PixelLimitado(pos), FModificadores);
        viewport()->update();
        break;
    case TGesto::Area:
        FPixelAtual = PixelLimitado(pos);
        viewport()->update();
        break;
    case TGesto::Mover:
        if (ExisteObjeto(FObjetoGesto)) {
            // Whole image pixels between the press and now: press at scene x 10.9 and pointer at
            // 11.1 move the mark by one pixel.
            const QPoint delta = PixelEm(pos) - PixelEm(FPosicaoInicio);
            TItemObjetoVetorial &objeto = Objeto(FObjetoGesto);
            QVector<QPoint> pontos = FPontosAntes;
            for (QPoint &p : pontos)
                p += delta;
            if (pontos != objeto.Pontos) {
                objeto.Pontos = pontos;
                objeto.Atualizar();
                viewport()->update();
            }
            // Reflects the net change, so dragging back to the start clears it and no moved signal
            // follows.
            FAlterouGesto = objeto.Pontos != FPontosAntes;
        }
        break;
    case TGesto::Alca:
        if (ExisteObjeto(FObjetoGesto)) {
            TItemObjetoVetorial &objeto = Objeto(FObjetoGesto);
            MoverAlca(objeto, FAlcaGesto, PixelEm(pos) - PixelEm(FPosicaoInicio));
            FAlterouGesto = objeto.Pontos != FPontosAntes;
            viewport()->update();
        }
        break;
    case TGesto::Nenhum:
        // Redraws the segment from the last vertex to the pointer.
        if (FModo == TModoMouseFolha::PoliLinha && FPoliLinhaAtual >= 0)
            viewport()->update();
        break;
    }
    FMouseSobre = true;
    // In polyline mode the pointer pixel is snapped, so that segment ends where the vertex would
    // land.
    FPixelMouse = PixelLimitado(pos);
    if (FModo == TModoMouseFolha::PoliLinha)
        FPixelMouse = PixelAtraido(FPixelMouse, FModificadores);
    FPosicaoMouse = pos;
    AtualizarLupa();
    AtualizarAtracao();
    AtualizarStatus(pos);
    QGraphicsView::mouseMoveEvent(event);
}

void TVisualizadorFolha::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const Qt::MouseButton botao = event->button();
    const TGesto gesto = FGesto;
    FPosicaoMouse = pos;
    // A pan ends only on its own button, and SetModoMouse gives back the mode's cursor; any other
    // button's release during a pan is swallowed.
    if (gesto == TGesto::Panorama) {
        if (botao == FBotaoGesto) {
            FGesto = TGesto::Nenhum;
            SetModoMouse(FModo);
        }
        event->accept();
        return;
    }
    // After Esc cancelled a gesture, one left release is swallowed.
    if (FIgnorarSoltura && botao == Qt::LeftButton) {
        FIgnorarSoltura = false;
        event->accept();
        AtualizarLupa();
        AtualizarStatus(pos);
        return;
    }
    if (!TemImagem()) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Only the left button ends a gesture; other buttons leave FGesto as it is.
    if (botao == Qt::LeftButton)
        FGesto = TGesto::Nenhum;
    FModificadores = event->modifiers();
    QPoint fim = PixelLimitado(pos);
    // fim is clamped to the image; solto is the raw pixel, possibly off the image, as reported to
    // MouseSolto.
    QPoint solto = PixelEm(pos);
    if (botao == Qt::LeftButton && ColocaPonto(gesto)) {
        // A point snapped is the point the mark gets, in the object and in
        // the release alike.
        const QPoint atraido = PixelAtraido(fim, FModificadores);
        // When snapped both take the target; otherwise solto stays the raw pixel.
        if (atraido != fim)
            solto = atraido;
        fim = atraido;
    }
    ConcluirSoltura(botao, gesto, fim, solto, &pos);
}

void TVisualizadorFolha::ReproduzirGesto(const QPoint &de, const QPoint &para)
{
    // Replays a press at de and a release at para, in image pixels, through the same
    // ConcluirSoltura, without snapping and without the pointer-based updates (posicao is null).
    if (!TemImagem())
        return;
    auto limitado = [this](const QPoint &p) {
        return QPoint(std::clamp(p.x(), 0, FImagem.width() - 1), std::clamp(p.y(), 0, FImagem.height() - 1));
    };
    // As the press in the same mode starts it.
    TGesto gesto = TGesto::Nenhum;
    // Other modes replay as a click (gesture Nenhum); in polyline mode each call adds one vertex
    // at para.
    if (FModo == TModoMouseFolha::Reta || FModo == TModoMouseFolha::Retangulo || FModo == TModoMouseFolha::PoliLinha)
        gesto = TGesto::Desenho;
    FGesto = TGesto::Nenhum;
    FIgnorarSoltura = false;
    FPixelInicio = limitado(de);
    FPixelAtual = limitado(para);
    FAlterouGesto = false;
    ConcluirSoltura(Qt::LeftButton, gesto, FPixelAtual, FPixelAtual, nullptr);
}

bool TVisualizadorFolha::ColocaPonto(TGesto gesto) const
{
    // Whether a left release places a point, which is then snapped.
    switch (FModo) {
    case TModoMouseFolha::Reta:
    case TModoMouseFolha::Retangulo:
    case TModoMouseFolha::PoliLinha:
        return gesto == TGesto::Desenho;
    case TModoMouseFolha::Nenhum:
        // A click of the marking (a step of the stairs, a point).
        return gesto == TGesto::Nenhum;
    default:
        return false;
    }
}

void TVisualizadorFolha::ConcluirSoltura(Qt::MouseButton botao, TGesto gesto, const QPoint &fim, const QPoint &solto,
                                         const QPointF *posicao)
{
    int novo = -1;
    int alterado = -1;
    bool selecaoMudou = false;
    if (botao == Qt::LeftButton) {
        switch (gesto) {
        case TGesto::Desenho:
            // In polyline mode every release adds a vertex, the first one creating the object; a
            // polyline is not reported through NovoObjeto here.
            if (FModo == TModoMouseFolha::PoliLinha) {
                if (!ExisteObjeto(FPoliLinhaAtual)) {
                    FPoliLinhaAtual = AdicionarObjeto(TTipoObjetoVetorial::PoliLinha);
                    SetPontos(FPoliLinhaAtual, {fim});
                } else if (Objeto(FPoliLinhaAtual).Pontos.last() != fim) {
                    // A double click must not leave a segment of length zero.
                    QVector<QPoint> pontos = Objeto(FPoliLinhaAtual).Pontos;
                    pontos << fim;
                    SetPontos(FPoliLinhaAtual, pontos);
                }
            } else if (fim != FPixelInicio
                       && (FModo == TModoMouseFolha::Reta || FModo == TModoMouseFolha::Retangulo)) {
                const bool caixa = FModo == TModoMouseFolha::Retangulo;
                novo = AdicionarObjeto(caixa ? TTipoObjetoVetorial::Retangulo : TTipoObjetoVetorial::Reta);
                SetPontos(novo, {FPixelInicio, fim});
            }
            break;
        case TGesto::Area: {
            const QRect anterior = FSelecao;
            // A click with no drag clears the selection; both ends are already clamped to the
            // image.
            if (fim == FPixelInicio)
                FSelecao = QRect();
            else
                FSelecao = RetanguloInclusivo(FPixelInicio, fim);
            selecaoMudou = FSelecao != anterior;
            break;
        }
        case TGesto::Mover:
        case TGesto::Alca:
            // The moved signal only after a net change, and only if the object still exists.
            if (FAlterouGesto && ExisteObjeto(FObjetoGesto))
                alterado = FObjetoGesto;
            FObjetoGesto = -1;
            break;
        default:
            break;
        }
    }
    viewport()->update();
    // Pointer-based updates only for a real release, not for ReproduzirGesto.
    if (posicao != nullptr) {
        FPosicaoMouse = *posicao;
        AtualizarLupa();
        AtualizarAtracao();
        AtualizarStatus(*posicao);
    }
    if (alterado >= 0)
        emit ObjetoMovidoRedimensionado(alterado);
    if (selecaoMudou)
        emit SelecaoAlterada();
    // The release comes first: a click handler must not mistake the end of a
    // drawing for a click of its own.
    emit MouseSolto(botao, solto);
    // NovoObjeto is checked again because MouseSolto's handlers may remove the object.
    if (novo >= 0 && ExisteObjeto(novo))
        emit NovoObjeto(novo);
}

void TVisualizadorFolha::mouseDoubleClickEvent(QMouseEvent *event)
{
    // DuploClique gets the unclamped pixel, which may lie off the image.
    if (TemImagem() && event->button() == Qt::LeftButton && FGesto == TGesto::Nenhum && !FEspacoPressionado) {
        emit DuploClique(PixelEm(event->position()));
    }
    // The second press of a double click still counts as a press.
    mousePressEvent(event);
}

void TVisualizadorFolha::wheelEvent(QWheelEvent *event)
{
    const QPoint angulo = event->angleDelta();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // 120 angle units per notch, vertical first, else horizontal. Two notches turn a zoom of
        // 100 into 100 x 1.25^2 = 156.25.
        const double notches = (angulo.y() != 0 ? angulo.y() : angulo.x()) / 120.0;
        if (notches != 0 && TemImagem())
            SetZoomAncorado(GetZoom() * std::pow(kFatorRoda, notches), event->position());
        event->accept();
        return;
    }
    // pixelDelta, when the device gives it, is used as it is; otherwise the step comes from the
    // wheel angle.
    QPoint passo = event->pixelDelta();
    if (passo.isNull()) {
        // Three lines of the scroll bar's step per notch, as scroll areas do.
        passo = QPoint(angulo.x() * 3 * horizontalScrollBar()->singleStep() / 120,
                       angulo.y() * 3 * verticalScrollBar()->singleStep() / 120);
    }
    // With Shift the wheel scrolls sideways.
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        const int d = passo.y() != 0 ? passo.y() : passo.x();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d);
    } else {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - passo.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - passo.y());
    }
    event->accept();
}

void TVisualizadorFolha::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked off, so Ctrl with the keypad's + or - still counts as Ctrl alone.
    const Qt::KeyboardModifiers modificadores = event->modifiers() & ~Qt::KeypadModifier;
    // Esc drops a drawing; with nothing to drop it goes on to the window.
    if (event->key() == Qt::Key_Escape && modificadores == Qt::NoModifier && CancelarGesto()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Alt) {
        // The marker goes while Alt is held, and the magnifier shows the free pixel.
        FModificadores = event->modifiers() | Qt::AltModifier;
        AtualizarAtracao();
        AtualizarLupa();
    }
    if (event->key() == Qt::Key_Space) {
        // Auto-repeat is ignored; the open hand shows only when no gesture is running.
        if (!event->isAutoRepeat()) {
            FEspacoPressionado = true;
            if (FGesto == TGesto::Nenhum)
                viewport()->setCursor(Qt::OpenHandCursor);
            AtualizarLupa();
        }
        event->accept();
        return;
    }
    if (modificadores == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_0:
            AjustarNaTela();
            event->accept();
            return;
        case Qt::Key_1:
            TamanhoReal();
            event->accept();
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomMais();
            event->accept();
            return;
        case Qt::Key_Minus:
            ZoomMenos();
            event->accept();
            return;
        default:
            break;
        }
    }
    QGraphicsView::keyPressEvent(event);
}

void TVisualizadorFolha::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Alt) {
        // Alt is forced off whatever the event's own modifiers say.
        FModificadores = event->modifiers() & ~Qt::AltModifier;
        AtualizarAtracao();
        AtualizarLupa();
    }
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat()) {
            FEspacoPressionado = false;
            // The mode's cursor comes back unless a pan is running, whose release restores it.
            if (FGesto != TGesto::Panorama)
                SetModoMouse(FModo);
            AtualizarLupa();
        }
        event->accept();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

void TVisualizadorFolha::focusOutEvent(QFocusEvent *event)
{
    // With the focus gone the Space release may never arrive, so the flag is dropped here.
    FEspacoPressionado = false;
    AtualizarLupa();
    QGraphicsView::focusOutEvent(event);
}

void TVisualizadorFolha::resizeEvent(QResizeEvent *event)
{
    // The base class first, so the viewport has its new size before the scene rectangle and the
    // fit are recomputed.
    QGraphicsView::resizeEvent(event);
    AtualizarRetanguloCena();
    Reajustar(false);
}

void TVisualizadorFolha::drawForeground(QPainter *painter, const QRectF &)
{
    if (!FMensagem.isEmpty()) {
        // Over the middle of the viewport, whatever the zoom.
        painter->save();
        painter->resetTransform();
        const QRect tela = viewport()->rect();
        // The message wraps within the middle three quarters of the viewport's width.
        const QRect caixa = tela.adjusted(tela.width() / 8, 0, -tela.width() / 8, 0);
        QRect texto = painter->fontMetrics().boundingRect(caixa, Qt::AlignCenter | Qt::TextWordWrap, FMensagem);
        // The backing reaches 12 pixels beyond the text at the sides and 8 above and below.
        texto.adjust(-12, -8, 12, 8);
        painter->setPen(QPen(QColor(160, 0, 0), 1));
        painter->setBrush(QColor(255, 255, 255, 235));
        painter->drawRect(texto);
        painter->setPen(Qt::black);
        painter->drawText(caixa, Qt::AlignCenter | Qt::TextWordWrap, FMensagem);
        painter->restore();
    }
    if (!TemImagem())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    // Shapes being drawn: dotted, in the drawing colour.
    // Twice the marks' width: a thin dotted line gets lost on a scanned sheet.
    QPen tracejado(FCorDesenho, 2 * kLarguraCaneta, Qt::DotLine);
    tracejado.setCosmetic(true);
    painter->setPen(tracejado);
    painter->setBrush(Qt::NoBrush);
    // Previews run from the press pixel to the current one through pixel centres, as the mark will
    // be drawn.
    if (FGesto == TGesto::Desenho && FModo == TModoMouseFolha::Reta)
        painter->drawLine(Centro(FPixelInicio), Centro(FPixelAtual));
    else if (FGesto == TGesto::Desenho && FModo == TModoMouseFolha::Retangulo)
        painter->drawRect(QRectF(Centro(FPixelInicio), Centro(FPixelAtual)).normalized());
    // The polyline's segment to the pointer shows only while the pointer is over the view.
    if (FModo == TModoMouseFolha::PoliLinha && ExisteObjeto(FPoliLinhaAtual) && FMouseSobre) {
        const QVector<QPoint> &pontos = Objeto(FPoliLinhaAtual).Pontos;
        if (!pontos.isEmpty())
            painter->drawLine(Centro(pontos.last()), Centro(FPixelMouse));
    }

    // The area selection covers whole pixels: black and white dashes.
    QRect area = FSelecao;
    // During an area drag the live rectangle, otherwise the stored selection.
    if (FGesto == TGesto::Area)
        area = RetanguloInclusivo(FPixelInicio, FPixelAtual);
    if (!area.isNull()) {
        // Edges on pixel boundaries, covering whole pixels, unlike marks, which pass through the
        // centres.
        const QRectF r(area.x(), area.y(), area.width(), area.height());
        QPen branco(Qt::white, 1, Qt::SolidLine);
        branco.setCosmetic(true);
        QPen preto(Qt::black, 1, Qt::DashLine);
        preto.setCosmetic(true);
        // Solid white under black dashes, so the gaps show white on dark ink.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(branco);
        painter->drawRect(r);
        painter->setPen(preto);
        painter->drawRect(r);
    }

    // Handles keep their size on screen whatever the zoom.
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::white);
    for (int h : FSelecionados) {
        if (!ExisteObjeto(h))
            continue;
        const TItemObjetoVetorial &objeto = Objeto(h);
        for (const QPoint &alca : Alcas(objeto.Tipo, objeto.Pontos)) {
            // PosicaoNaTela gives viewport coordinates, which the reset painter now uses directly.
            const QPointF c = PosicaoNaTela(alca);
            painter->drawRect(QRectF(c.x() - MeioLadoAlca, c.y() - MeioLadoAlca, 2 * MeioLadoAlca, 2 * MeioLadoAlca));
        }
    }
    // The snap target under the pointer: a small ring, black within white.
    if (MarcadorAtracaoVisivel()) {
        const QPointF c = PosicaoNaTela(GetPixelAtracao());
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::white, 3));
        painter->drawEllipse(c, 5.0, 5.0);
        painter->setPen(QPen(QColor(230, 90, 0), 1.5));
        painter->drawEllipse(c, 5.0, 5.0);
    }
    painter->restore();
    // The magnifier last, over everything else.
    DesenharLupa(painter);
}
