#pragma once

// What the finders of every kind share: the area's pixels as OpenCV sees
// them, cleaned of the paper's tone, and the conversions between pixels and
// millimetres. Internal to src/assist.

#include "assist/SugestaoMarcas.h"

#include <opencv2/core.hpp>

namespace assist {

struct TArea
{
    cv::Mat Cinza;       // CV_8U, the pixels as given
    cv::Mat Escuridao;   // CV_8U, 0 paper .. 255 black, the paper's own tone taken out
    cv::Mat Impresso;    // CV_8U mask (255): ink dark enough to be printed
    cv::Mat Tinta;       // CV_8U mask (255): any ink, printed or pencil
    double PxPorMmX = 0;
    double PxPorMmY = 0;

    static TArea De(const TPedido &pedido);

    double MmX(double px) const { return px / PxPorMmX; }
    double MmY(double px) const { return px / PxPorMmY; }
    double PxX(double mm) const { return mm * PxPorMmX; }
    double PxY(double mm) const { return mm * PxPorMmY; }
    // A length in pixels for a length in millimetres, on the mean of both axes.
    double Px(double mm) const { return mm * (PxPorMmX + PxPorMmY) / 2; }
};

// A pixel from a position in pixel units (pixel centres at whole numbers).
inline TPixel Pixel(double x, double y) { return {cvRound(x), cvRound(y)}; }
inline TPixel Pixel(const cv::Point2d &p) { return Pixel(p.x, p.y); }

TProposta SugerirLineogramas(const TArea &area, const TPedido &pedido);
TProposta SugerirUs(const TArea &area, const TPedido &pedido);
TProposta SugerirCirculos(const TArea &area, const TPedido &pedido);
TProposta SugerirParalelas(const TArea &area, const TPedido &pedido);
TProposta SugerirZigueZague(const TArea &area, const TPedido &pedido);
TProposta SugerirEscadas(const TArea &area, const TPedido &pedido);
TProposta SugerirCadeias(const TArea &area, const TPedido &pedido);

} // namespace assist
