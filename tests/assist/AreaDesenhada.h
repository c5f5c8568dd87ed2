#pragma once

// Small areas drawn for the finders' tests, at 300 dpi: printed strokes near
// black and 0.5 mm wide, pencil grey and 0.4 mm wide, and the request of a
// proposal for one of them.

#include "assist/SugestaoMarcas.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>

#include <functional>

namespace area_desenhada {

constexpr double kDpi = 300;
inline double Px(double mm) { return mm * kDpi / 25.4; }

// A white area of the given size in millimetres with figures drawn on it.
inline QImage Folha(double larguraMm, double alturaMm, const std::function<void(QPainter &, const QPen &, const QPen &)> &desenho)
{
    QImage img(static_cast<int>(Px(larguraMm)), static_cast<int>(Px(alturaMm)), QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen impresso(QColor(8, 8, 12), Px(0.5), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const QPen lapis(QColor(84, 84, 96), Px(0.4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    desenho(p, impresso, lapis);
    return img;
}

// Drawing position of a point in millimetres: pixel centres lie at whole
// pixel numbers in the proposals, at half pixels for the painter.
inline QPointF Mm(double x, double y) { return {Px(x) + 0.5, Px(y) + 0.5}; }
inline QPointF Mm(QPointF p) { return Mm(p.x(), p.y()); }

inline assist::TProposta Sugerir(const QImage &img, assist::TTipo tipo, assist::TSubTipo subtipo,
                                 assist::TMao mao = assist::TMao::Direita)
{
    assist::TPedido p;
    p.Imagem = {img.width(), img.height(), img.bytesPerLine(), img.constBits()};
    p.DpiX = p.DpiY = kDpi;
    p.Tipo = tipo;
    p.SubTipo = subtipo;
    p.Mao = mao;
    return assist::SugerirMarcas(p);
}

} // namespace area_desenhada
