/*
 * A one-line plain-text label that paints its text elided at the right to fit its contents
 * rectangle, while SetTexto keeps the whole text as the tooltip and Inteiro reports whether the
 * text fits without an ellipsis.
 */
#include "ui/aplicacao/RotuloElidido.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TRotuloElidido::TRotuloElidido(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TRotuloElidido::SetTexto(const QString &texto)
{
    setText(texto);
    setToolTip(texto);
}

bool TRotuloElidido::Inteiro() const
{
    // Measures against the same contents width paintEvent elides to, so this is false when the
    // painted text ends in "…".
    return fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
}

QSize TRotuloElidido::minimumSizeHint() const
{
    // As narrow as an ellipsis: the layout may give the room to others.
    const QSize normal = QLabel::minimumSizeHint();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4, normal.height());
}

void TRotuloElidido::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = contentsRect();
    // elidedText returns the text unchanged when it fits, so a short text is drawn as it is.
    const QString visivel = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&p, area, alignment() | Qt::AlignVCenter, palette(), isEnabled(), visivel, foregroundRole());
}
