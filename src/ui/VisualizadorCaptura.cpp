/*
 * A graphics view that shows either a captured image or a wrapped text message on a grey
 * background. The two never appear together, because setting one first clears the scene. Images
 * open fitted to the view. Ctrl+wheel zooms around the cursor, Ctrl+0 fits again and Ctrl+1 shows
 * actual size. While fitted, a resize refits the image, and a message rewraps on every resize.
 */
#include "VisualizadorCaptura.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

TVisualizadorCaptura::TVisualizadorCaptura(QWidget *parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setBackgroundBrush(QColor(0x80, 0x80, 0x80));
    setAlignment(Qt::AlignCenter);
    // NoAnchor leaves the zoom's placement to wheelEvent, which corrects the scroll bars itself.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Imagem da folha de teste"));
    setToolTip(QStringLiteral("Ctrl+roda do mouse: zoom; Ctrl+0: ajustar à tela; Ctrl+1: tamanho real"));
}

void TVisualizadorCaptura::Limpar()
{
    // clear() deletes the scene's items, so the item pointers must be reset with it.
    scene()->clear();
    FItem = nullptr;
    FTexto = nullptr;
    FImagem = QImage();
    scene()->setSceneRect(QRectF());
    resetTransform();
}

void TVisualizadorCaptura::SetImagem(const QImage &imagem)
{
    Limpar();
    FImagem = imagem;
    FItem = scene()->addPixmap(QPixmap::fromImage(imagem));
    FItem->setTransformationMode(Qt::SmoothTransformation);
    scene()->setSceneRect(FItem->boundingRect());
    AjustarNaTela();
}

void TVisualizadorCaptura::SetMensagem(const QString &mensagem)
{
    Limpar();
    FTexto = scene()->addText(mensagem);
    FTexto->setDefaultTextColor(Qt::white);
    QFont fonte = font();
    fonte.setPointSize(11);
    FTexto->setFont(fonte);
    AjustarMensagem();
    setAccessibleDescription(mensagem);
}

void TVisualizadorCaptura::AjustarMensagem()
{
    if (!FTexto)
        return;
    // Long paths wrap within the view.
    FTexto->setTextWidth(std::max(100, viewport()->width() - 40));
    scene()->setSceneRect(FTexto->boundingRect().adjusted(-10, -10, 10, 10));
}

QString TVisualizadorCaptura::Mensagem() const
{
    return FTexto ? FTexto->toPlainText() : QString();
}

void TVisualizadorCaptura::AjustarNaTela()
{
    FAjustado = true;
    resetTransform();
    if (!FItem)
        return;
    const QRectF r = FItem->boundingRect();
    // Uses the smaller of the width and height ratios. For example, an 800×600 viewport and a
    // 2400×1000 image give min(0.33, 0.6) = 0.33.
    const double escala = std::min(viewport()->width() / r.width(), viewport()->height() / r.height());
    // Large images shrink to fit; small ones keep their size.
    if (escala < 1)
        scale(escala, escala);
}

void TVisualizadorCaptura::ZoomReal()
{
    FAjustado = false;
    resetTransform();
}

void TVisualizadorCaptura::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !FItem) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // angleDelta is in eighths of a degree, 120 per usual notch. Each notch multiplies the scale
    // by 1.1, clamped to 2% to 800%, so two notches from 1.0 give 1.21.
    const double passos = event->angleDelta().y() / 120.0;
    if (passos == 0)
        return;
    // m11 is the horizontal scale, equal to the vertical one since every scaling here is uniform.
    const double atual = transform().m11();
    const double nova = std::clamp(atual * std::pow(1.1, passos), 0.02, 8.0);
    // Keeps the image point under the cursor where it is.
    const QPointF antes = mapToScene(event->position().toPoint());
    FAjustado = false;
    scale(nova / atual, nova / atual);
    const QPointF depois = mapToScene(event->position().toPoint());
    // The scene point under the cursor moved by depois - antes in scene units. Multiplied by the
    // new scale, that is the viewport shift, which is undone on the scroll bars.
    const QPointF delta = (depois - antes) * nova;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - static_cast<int>(delta.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(delta.y()));
    event->accept();
}

void TVisualizadorCaptura::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_0) {
            AjustarNaTela();
            return;
        }
        if (event->key() == Qt::Key_1) {
            ZoomReal();
            return;
        }
    }
    QGraphicsView::keyPressEvent(event);
}

void TVisualizadorCaptura::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // Only a fitted image follows the resize; a manual zoom is kept as it is.
    if (FAjustado)
        AjustarNaTela();
    AjustarMensagem();
}
