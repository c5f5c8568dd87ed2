#pragma once

// Straight strokes, printed or drawn: fitting them, following them to their
// ends and telling apart the trace farthest from a model. Internal to
// src/assist; every finder of straight lines may use it.
//
// Most functions work on lines that run roughly along x ("horizontal"); a
// finder of vertical lines hands them a TQuadroH built transposed and maps
// the answer back with Original().

#include "assist/Detectores.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

namespace assist::linhas {

// A straight line through P with unit direction D (D.x >= 0 for lines along x).
struct TReta
{
    cv::Point2d P;
    cv::Point2d D{1, 0};

    cv::Point2d Normal() const { return {-D.y, D.x}; }
    double Ao(const cv::Point2d &q) const { return (q - P).dot(D); }
    double Atraves(const cv::Point2d &q) const { return (q - P).dot(Normal()); }
    cv::Point2d Em(double ao) const { return P + D * ao; }
    // y of the line at x (for lines along x).
    double YEm(double x) const { return P.y + (x - P.x) * D.y / D.x; }
};

// Least squares line through the points (none when fewer than two).
std::optional<TReta> RetaPorMinimosQuadrados(const std::vector<cv::Point2d> &pontos);

// The line supported by most points within `tolerancia`, refined by least
// squares on them; `inclinacaoMaxima` bounds |dy/dx|. `usados` gets the
// indices of the supporting points.
std::optional<TReta> RetaRobusta(const std::vector<cv::Point2d> &pontos, double tolerancia, double inclinacaoMaxima,
                                 std::vector<int> *usados = nullptr);

// The point where two lines cross (none when parallel).
std::optional<cv::Point2d> Cruzamento(const TReta &a, const TReta &b);

// Darkness at a point, bilinear.
double Escuridao(const cv::Mat &escuridao, const cv::Point2d &p);

// The darkest sample across the line at `ao`, within `meiaLargura` of it.
double PicoAtraves(const cv::Mat &escuridao, const TReta &reta, double ao, double meiaLargura);

// The width of the stroke along `reta` (full width at half its darkness),
// the median of profiles taken between `aoInicio` and `aoFim`; `pico` gets
// the stroke's typical darkness.
double LarguraDoTraco(const cv::Mat &escuridao, const TReta &reta, double aoInicio, double aoFim, double *pico = nullptr);

// Follows the stroke along `reta` from `ao` in direction `sentido` (+1 or -1)
// while its darkness stays at `limiar` or above, jumping gaps no longer than
// `lacuna`, and returns where its ink ends (sub-pixel, at the crossing of
// the threshold), never beyond `limite` pixels from `ao`.
double FimDoTraco(const cv::Mat &escuridao, const TReta &reta, double ao, int sentido, double limiar, double lacuna,
                  double limite, double meiaLargura);

// Like FimDoTraco for a printed stroke: gaps up to `lacuna` are jumped, and
// longer ones up to `lacunaCoberta` while ink of at least `limiarCoberto`
// fills them (pencil laid over the print).
double FimImpresso(const cv::Mat &escuridao, const TReta &reta, double ao, int sentido, double limiar, double limiarCoberto,
                   double lacuna, double lacunaCoberta, double limite, double meiaLargura);

// Refines a stroke's end found near `ao` (going in direction `sentido`) to
// where the darkness along it falls halfway from the stroke's level to the
// level past it: blur moves a threshold's crossing, not that one.
double BordaDoFim(const cv::Mat &escuridao, const TReta &reta, double ao, int sentido, double largura, double meiaLargura);

// Ink at least `fracao` of the darkness that the darkest twentieth of the
// area's ink reaches: the printed figures where a scan's blur leaves them
// lighter than the printed mask's threshold.
cv::Mat MascaraDaTintaMaisEscura(const TArea &area, double fracao = 0.8);

// The area's masks, straight or transposed so that the lines looked for run along x.
struct TQuadroH
{
    cv::Mat Escuridao, Impresso, Tinta;
    bool Transposto = false;
    double PxPorMm = 1;
    double NivelImpresso = 0;  // typical darkness of printed ink (median over the printed mask)

    static TQuadroH De(const TArea &area, bool transpor);
    // A point of this frame in the area's pixels.
    cv::Point2d Original(const cv::Point2d &p) const { return Transposto ? cv::Point2d(p.y, p.x) : p; }
    double Px(double mm) const { return mm * PxPorMm; }
};

// A run of ink met going down one column.
struct TCorrida
{
    double Y;        // darkness-weighted centre
    double Comprimento;
};

// The runs of ink in column x between rows y0 and y1 (clamped to the image).
std::vector<TCorrida> CorridasNaColuna(const cv::Mat &mascara, const cv::Mat &escuridao, int x, int y0, int y1);

// The printed straight line along x: the longest printed component that is
// long and thin, refitted on every printed pixel near it. Its ends are the
// ends of the stroke's centre line (the ink reaches half a width further).
struct TSegmento
{
    TReta Reta;
    double AoInicio = 0, AoFim = 0;  // along Reta, AoInicio < AoFim
    double Largura = 0;              // of the stroke
    double Pico = 0;                 // typical darkness of the stroke
    double Cheios = 0;               // pixels of length where the whole width shows (printed lines)
    cv::Point2d Inicio() const { return Reta.Em(AoInicio); }
    cv::Point2d Fim() const { return Reta.Em(AoFim); }
    double Comprimento() const { return AoFim - AoInicio; }
};
// `pelaCrista`: the centre line refitted through the darkest ridge along
// the stroke (a lone line often overtraced off its centre; not for strokes
// that pencil covers on one side all along, where the ridge leans away).
std::optional<TSegmento> LinhaImpressa(const TQuadroH &q, double comprimentoMinimo, bool pelaCrista = false);
// Up to `quantas` printed lines along x, the longest first.
std::vector<TSegmento> LinhasImpressas(const TQuadroH &q, double comprimentoMinimo, size_t quantas, bool pelaCrista = false);

// The drawn trace that lies farthest from `modelo` across it, on the side
// where the traces reach farthest: in every column between xInicio and
// xFim the ink run farthest from the model (runs shorter than
// `corridaMaxima`, within `alcance` of it and clear of the model's own
// stroke), and the straight line that most of them follow. Its ends are the
// inner ends of the run of supporting columns, or, with `seguirFins`, where
// the stroke's ink ends along the line (less half its width).
struct TTracoAfastado
{
    TSegmento Segmento;
    double Afastamento = 0;      // mean distance from the model, pixels (signed)
    double Proximo = 0;          // the same for the nearest rival trace on that side (0 when none)
    double Cobertura = 0;        // fraction of its length the supporting columns cover
};
std::optional<TTracoAfastado> TracoMaisAfastado(const TQuadroH &q, const TReta &modelo, double meiaLarguraModelo,
                                                double xInicio, double xFim, double alcance, double corridaMaxima,
                                                bool seguirFins);

} // namespace assist::linhas
