#pragma once

// What the finders of the band sub-tests (parallels, zigzags) share: the
// printed line the drawing starts from, the examinee's pencil apart from it,
// and where a stroke really ends. Internal to src/assist.

#include "assist/Detectores.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>

namespace assist::faixa {

// A straight printed line: its centre line from the left end to the right
// end, the stroke's width, and the unit normal pointing into the band.
struct TRetaImpressa
{
    cv::Point2d A, B;        // pixels, A the left end
    double LarguraPx = 0;    // width of the stroke
    cv::Point2d Normal;      // unit, towards the band
    double Confianca = 0;

    cv::Point2d Direcao() const
    {
        const cv::Point2d d = B - A;
        return d / std::max(1e-9, std::hypot(d.x, d.y));
    }
    cv::Point2d Meio() const { return (A + B) * 0.5; }
    // Signed distance from the line in pixels, positive inside the band.
    double Avanco(const cv::Point2d &p) const { return (p - A).dot(Normal); }
};

// The longest straight printed stroke lying roughly level. `paraCima`: the
// band lies above it on the image (towards smaller y).
std::optional<TRetaImpressa> AcharRetaImpressa(const TArea &area, bool paraCima);

// Whether the band goes up the image: from the sub-type, or where the
// pencil lies when the sub-type says nothing.
bool FaixaParaCima(TSubTipo subtipo);

// Ink that is not the printed line: any-ink mask with the printed line's
// corridor cleared and specks smaller than a short dash removed.
cv::Mat MascaraDoLapis(const TArea &area, const TRetaImpressa &base);

// Darkness summed across a stroke (over +-meiaLargura pixels of the normal)
// at a point on its centre line.
double PerfilTransversal(const cv::Mat &escuridao, const cv::Point2d &p, const cv::Point2d &normal, double meiaLargura);

// Where a stroke's ink ends when followed from `dentro` along the unit
// direction `d`: the last point where the summed darkness is still half
// the stroke's own, gaps up to `lacunaMaxPx` being bridged. Returns the
// distance from `dentro` to that point in pixels (negative when even
// `dentro` is not inked).
double FimDaTinta(const cv::Mat &escuridao, const cv::Point2d &dentro, const cv::Point2d &d, double meiaLargura,
                  double nivel, double lacunaMaxPx, double alcanceMaxPx);

// A pencil stroke's end is taken where its summed darkness falls to this
// fraction of the body's: low enough that a tip drawn lighter (the pencil
// lifting) still counts, high enough to stay clear of the paper's noise.
constexpr double FracaoNoFimDoLapis = 0.35;
// How far before that point the centre line of a round-capped stroke of
// width `largura` ends: where a chord of the cap's circle is that fraction
// of its diameter.
double RecuoDaPontaRedonda(double largura);

// The summed darkness of a stroke's body: the median over a stretch of its
// centre line, from `a` to `b`.
double NivelDoTraco(const cv::Mat &escuridao, const cv::Point2d &a, const cv::Point2d &b, const cv::Point2d &normal,
                    double meiaLargura);

// Least squares line y = a x + b (or x = a y + b) with outliers beyond
// `corte` dropped and the fit repeated. Returns false with fewer than 3 points.
struct TAjuste
{
    double A = 0, B = 0;
    double Residuo = 0;  // root mean square of the points kept
    int Usados = 0;
};
bool AjustarReta(const std::vector<cv::Point2d> &pontos, const std::vector<double> &pesos, double corte, TAjuste &ajuste);

// "1ª", "7ª", "3º"...
std::string Ordinal(int n, bool feminino);

} // namespace assist::faixa
