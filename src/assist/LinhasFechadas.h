#pragma once

// Closed strokes (circles) found in ink: shared by the circles' finder and the features a
// hand mark snaps to. Internal to src/assist.

#include "assist/SugestaoMarcas.h"

#include <opencv2/core.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace assist {

struct TCirculo
{
    cv::Point2d Centro;
    double Raio = 0;
    double Cobertura = 0;  // share of the turn that ink covers, 0 to 1
};

// Up to `quantos` circles through the points, the best supported first:
// each with a radius between the bounds, its ink within `tolerancia` of it
// over at least `coberturaMinima` of the turn, its points taken out before
// the next is looked for.
std::vector<TCirculo> CirculosDaTinta(const std::vector<cv::Point2d> &pontos, double raioMinimo, double raioMaximo,
                                      double tolerancia, double coberturaMinima, size_t quantos);

// The box around a circle with the margin every box of a loop gets.
std::pair<TPixel, TPixel> CaixaDoCirculo(const TCirculo &c, double pxPorMmX, double pxPorMmY);

} // namespace assist
