#pragma once

// What the stairs and chains finders share: the printed starting line they
// begin at, the examinee's pencil apart from the print, and straight pencil
// strokes (risers, treads) with their fitted centre lines. Internal to
// src/assist.

#include "assist/Detectores.h"

#include <opencv2/core.hpp>

#include <vector>

namespace assist {

// A straight printed stroke: the ends of its centre line (the ink reaches
// half a stroke width beyond them) and its width.
struct TTracoImpresso
{
    cv::Point2d A, B;  // A left of B
    double Espessura = 0;

    cv::Point2d Meio() const { return (A + B) * 0.5; }
    double Comprimento() const { return cv::norm(B - A); }
};

// Printed strokes lying within 20 degrees of the horizontal, between
// `minimoMm` and `maximoMm` long, longest first.
std::vector<TTracoImpresso> TracosImpressosHorizontais(const TArea &area, double minimoMm, double maximoMm);

// Ink that is not printed: the printed mask widened by a little, taken out of
// the any-ink mask.
cv::Mat MascaraLapis(const TArea &area);

// A straight pencil stroke along one axis: its centre line as a function of
// the main coordinate (x = A + B·y for a vertical stroke, y = A + B·x for a
// horizontal one) and the extent of its ink along that axis.
struct TTracoLapis
{
    double A = 0, B = 0;
    double Inicio = 0, Fim = 0;  // along the main axis, Inicio < Fim
    double Massa = 0;            // ink weight

    double Em(double t) const { return A + B * t; }
    double Meio() const { return Em((Inicio + Fim) / 2); }
    double Comprimento() const { return Fim - Inicio; }
};

// The straight strokes of `mascara` within 10 degrees of the vertical
// (`vertical`) or of the horizontal, at least `minimoMm` long. Broken strokes
// whose pieces line up are joined; the centre line is fitted on the ink's
// darkness, away from the ends where other strokes meet.
std::vector<TTracoLapis> TracosRetos(const TArea &area, const cv::Mat &mascara, bool vertical, double minimoMm);

} // namespace assist
