/*
 * Measures the printed base line of a band and separates pencil from it, working from the darkness
 * image sampled bilinearly. AcharRetaImpressa picks the widest straight printed component and
 * refines its centre line from column darkness using AjustarReta. It then estimates the stroke
 * width and walks outward with FimDaTinta to where the darkness falls below half the line's median
 * level. MascaraDoLapis then blanks a strip around that line in the ink mask and removes small
 * specks. PerfilTransversal and NivelDoTraco turn darkness into a per-position and a per-line
 * measure.
 */
#include "assist/FaixaComum.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace assist::faixa {

namespace {

// Bilinear darkness at a position in pixel units; paper outside the image.
double Amostra(const cv::Mat &img, double x, double y)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    // The whole 2×2 neighbourhood must lie inside the image, so positions in the last row or
    // column also read as 0.
    if (x0 < 0 || y0 < 0 || x0 + 1 >= img.cols || y0 + 1 >= img.rows)
        return 0;
    const double fx = x - x0, fy = y - y0;
    const uint8_t *l0 = img.ptr<uint8_t>(y0) + x0;
    const uint8_t *l1 = img.ptr<uint8_t>(y0 + 1) + x0;
    // For example, at x = 10.25 the left pixel gets weight 0.75 and the right one 0.25, and the
    // same applies between the two rows.
    return (l0[0] * (1 - fx) + l0[1] * fx) * (1 - fy) + (l1[0] * (1 - fx) + l1[1] * fx) * fy;
}

// Takes the vector by value, so the caller's order is kept. An even size gives the upper middle
// value, and an empty vector gives 0.
double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    const auto meio = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), meio, v.end());
    return *meio;
}

struct TCandidato
{
    TAjuste Ajuste;
    // The widest candidate so far: its coarse fit and its first and last column.
    double X1 = 0, X2 = 0;
};

} // namespace

bool FaixaParaCima(TSubTipo subtipo)
{
    // Egocípeto moves towards the examinee: down the sheet from a line at
    // the top. Everything else climbs.
    return subtipo != TSubTipo::Egocipeto && subtipo != TSubTipo::Descendentes;
}

// Fits y = A·x + B, with A as the slope, by weighted least squares, using unit weights when pesos
// is empty. Up to four rounds each keep the points within corte of the last line, stopping early
// once the selection stops changing. Fails with fewer than three points or when every x is equal.
// On a failure in a later round, ajuste keeps that round's earlier values.
bool AjustarReta(const std::vector<cv::Point2d> &pontos, const std::vector<double> &pesos, double corte, TAjuste &ajuste)
{
    std::vector<char> usar(pontos.size(), 1);
    for (int volta = 0; volta < 4; ++volta) {
        double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        int n = 0;
        for (size_t i = 0; i < pontos.size(); ++i) {
            if (!usar[i])
                continue;
            const double w = pesos.empty() ? 1.0 : pesos[i];
            sw += w;
            sx += w * pontos[i].x;
            sy += w * pontos[i].y;
            sxx += w * pontos[i].x * pontos[i].x;
            sxy += w * pontos[i].x * pontos[i].y;
            ++n;
        }
        if (n < 3 || sw <= 0)
            return false;
        const double mx = sx / sw, my = sy / sw;
        const double vxx = sxx / sw - mx * mx;
        if (vxx <= 1e-9)
            return false;
        ajuste.A = (sxy / sw - mx * my) / vxx;
        ajuste.B = my - ajuste.A * mx;
        ajuste.Usados = n;
        double s2 = 0;
        bool mudou = false;
        for (size_t i = 0; i < pontos.size(); ++i) {
            // Residuals are computed for every point, so a point dropped in one round can return
            // in the next.
            const double r = std::fabs(pontos[i].y - (ajuste.A * pontos[i].x + ajuste.B));
            if (usar[i])
                s2 += r * r;
            const char novo = r <= corte ? 1 : 0;
            if (novo != usar[i]) {
                usar[i] = novo;
                mudou = true;
            }
        }
        // Residuo is the unweighted RMS residual of the points used in this round's fit.
        ajuste.Residuo = std::sqrt(s2 / n);
        if (!mudou)
            break;
    }
    return true;
}

double PerfilTransversal(const cv::Mat &escuridao, const cv::Point2d &p, const cv::Point2d &normal, double meiaLargura)
{
    double soma = 0;
    // Samples every half pixel across ±meiaLargura and multiplies by the step, approximating the
    // darkness integrated across the stroke: a meiaLargura of 2 gives 9 samples.
    for (double s = -meiaLargura; s <= meiaLargura + 1e-9; s += 0.5)
        soma += Amostra(escuridao, p.x + s * normal.x, p.y + s * normal.y);
    return soma * 0.5;
}

double NivelDoTraco(const cv::Mat &escuridao, const cv::Point2d &a, const cv::Point2d &b, const cv::Point2d &normal,
                    double meiaLargura)
{
    const cv::Point2d d = b - a;
    const double comp = std::hypot(d.x, d.y);
    std::vector<double> v;
    // Takes one profile per pixel of length, with at least two samples. The median keeps pencil
    // crossing the line from raising the level.
    const int n = std::max(1, static_cast<int>(comp));
    for (int i = 0; i <= n; ++i)
        v.push_back(PerfilTransversal(escuridao, a + d * (static_cast<double>(i) / n), normal, meiaLargura));
    return Mediana(v);
}

// Walks from `dentro` along d in half-pixel steps, so t is in pixels only when d has unit length.
// It remembers the last step whose profile reaches nivel.
double FimDaTinta(const cv::Mat &escuridao, const cv::Point2d &dentro, const cv::Point2d &d, double meiaLargura,
                  double nivel, double lacunaMaxPx, double alcanceMaxPx)
{
    const cv::Point2d normal(-d.y, d.x);
    constexpr double passo = 0.5;
    double ultimo = -1, valorUltimo = 0;
    for (double t = 0; t <= alcanceMaxPx; t += passo) {
        const double v = PerfilTransversal(escuridao, dentro + d * t, normal, meiaLargura);
        if (v >= nivel) {
            ultimo = t;
            valorUltimo = v;
        } else if (ultimo >= 0 && t - ultimo > lacunaMaxPx) {
            break;
        } else if (ultimo < 0 && t > lacunaMaxPx) {
            return -1;
        }
    }
    if (ultimo < 0)
        return -1;
    const double seguinte = PerfilTransversal(escuridao, dentro + d * (ultimo + passo), normal, meiaLargura);
    const double queda = valorUltimo - seguinte;
    // Interpolates within the last step: with valorUltimo = 80, nivel = 50 and a following value
    // of 20, the fraction is 30/60, so the end lies 0.25 px past ultimo.
    return queda > 1e-9 ? ultimo + passo * std::clamp((valorUltimo - nivel) / queda, 0.0, 1.0) : ultimo;
}

std::optional<TRetaImpressa> AcharRetaImpressa(const TArea &area, bool paraCima)
{
    cv::Mat rotulos, estat, centros;
    const int n = cv::connectedComponentsWithStats(area.Impresso, rotulos, estat, centros, 8, CV_32S);
    const double minimo = area.PxX(10);
    bool achou = false;
    TCandidato melhor;
    for (int i = 1; i < n; ++i) {
        const int w = estat.at<int>(i, cv::CC_STAT_WIDTH), h = estat.at<int>(i, cv::CC_STAT_HEIGHT);
        // The component must be at least 10 mm wide, with a height of at most 0.35 of its width.
        if (w < minimo || h > 0.35 * w)
            continue;
        const int x0 = estat.at<int>(i, cv::CC_STAT_LEFT), y0 = estat.at<int>(i, cv::CC_STAT_TOP);
        std::vector<cv::Point2d> pontos;
        for (int y = y0; y < y0 + h; ++y) {
            const int *l = rotulos.ptr<int>(y);
            for (int x = x0; x < x0 + w; ++x)
                if (l[x] == i)
                    pontos.emplace_back(x, y);
        }
        TAjuste aj;
        // The coarse fit runs on the component's pixel coordinates with a 1 mm cut and must come
        // within 0.4 mm RMS.
        if (!AjustarReta(pontos, {}, area.PxY(1.0), aj) || aj.Residuo > area.PxY(0.4))
            continue;
        if (!achou || w > melhor.X2 - melhor.X1) {
            melhor.Ajuste = aj;
            melhor.X1 = x0;
            melhor.X2 = x0 + w - 1;
            achou = true;
        }
    }
    if (!achou)
        return std::nullopt;

    // The centre line from the darkness of each column across the stroke.
    const cv::Mat &esc = area.Escuridao;
    // A half-window of at least 2 px, about 0.6 mm either side of the coarse line.
    const int janela = std::max(2, cvRound(area.PxY(0.6)));
    std::vector<cv::Point2d> centrosCol;
    std::vector<double> pesos, picos, somas;
    // Columns start 0.5 mm in from each end, away from the stroke's caps.
    for (int x = cvRound(melhor.X1 + area.PxX(0.5)); x <= cvRound(melhor.X2 - area.PxX(0.5)); ++x) {
        const int yc = cvRound(melhor.Ajuste.A * x + melhor.Ajuste.B);
        double s = 0, sy = 0, pico = 0;
        for (int y = std::max(0, yc - janela); y <= std::min(esc.rows - 1, yc + janela); ++y) {
            const double v = esc.at<uint8_t>(y, x);
            s += v;
            sy += v * y;
            pico = std::max(pico, v);
        }
        if (s <= 0)
            continue;
        centrosCol.emplace_back(x, sy / s);
        pesos.push_back(s);
        picos.push_back(pico);
        somas.push_back(s);
    }
    TAjuste fino;
    // The refit uses a much tighter cut of 0.12 mm, weighted by column darkness.
    if (!AjustarReta(centrosCol, pesos, area.PxY(0.12), fino))
        return std::nullopt;

    TRetaImpressa r;
    const double pico = std::max(1.0, Mediana(picos));
    // The width is the median column sum divided by the median peak: a sum of 510 with a peak of
    // 255 gives 2 px. It is kept between 0.15 and 1.2 mm.
    r.LarguraPx = std::clamp(Mediana(somas) / pico, area.PxY(0.15), area.PxY(1.2));
    const double norma = std::hypot(1.0, fino.A);
    const cv::Point2d d(1 / norma, fino.A / norma);
    // d is the unit direction to the right. Normal is perpendicular to it, pointing towards
    // smaller y when paraCima is true.
    r.Normal = paraCima ? cv::Point2d(fino.A / norma, -1 / norma) : cv::Point2d(-fino.A / norma, 1 / norma);
    const double xm = (melhor.X1 + melhor.X2) / 2;
    const cv::Point2d meio(xm, fino.A * xm + fino.B);
    const cv::Point2d normalD(-d.y, d.x);
    const double meiaLargura = r.LarguraPx / 2 + area.PxY(0.3);
    // The level is measured over the middle 60% of each half of the component.
    const double nivel = NivelDoTraco(esc, meio - d * ((xm - melhor.X1) * 0.6), meio + d * ((melhor.X2 - xm) * 0.6), normalD,
                                      meiaLargura);
    // Followed past the component's ends: a pencil stroke crossing the
    // line covers it with lighter ink and splits it into two components.
    const double alcance = static_cast<double>(esc.cols) * norma;
    // The ends lie where the darkness falls below half the median level; gaps of up to 0.4 mm are
    // bridged.
    const double tD = FimDaTinta(esc, meio, d, meiaLargura, nivel / 2, area.PxX(0.4), alcance);
    const double tE = FimDaTinta(esc, meio, -d, meiaLargura, nivel / 2, area.PxX(0.4), alcance);
    // Fails if either end is missing or lies at the start point itself.
    if (tD <= 0 || tE <= 0)
        return std::nullopt;
    // A square cap: the ink goes half the width past the centre line's ends.
    r.A = meio - d * (tE - r.LarguraPx / 2);
    r.B = meio + d * (tD - r.LarguraPx / 2);
    const double comprimentoMm = area.MmX(std::hypot(r.B.x - r.A.x, r.B.y - r.A.y));
    // Each doubt lowers the confidence from 0.95: 0.2 for a rough fit, 0.3 for a line under 15 mm,
    // and 0.3 for a slope over 0.1. The lowest possible value is 0.15.
    r.Confianca = 0.95;
    if (fino.Residuo > area.PxY(0.08))
        r.Confianca -= 0.2;
    if (comprimentoMm < 15)
        r.Confianca -= 0.3;
    if (std::fabs(fino.A) > 0.1)
        r.Confianca -= 0.3;
    return r;
}

cv::Mat MascaraDoLapis(const TArea &area, const TRetaImpressa &base)
{
    // Works on a copy, so area.Tinta is untouched.
    cv::Mat m = area.Tinta.clone();
    const cv::Point2d d = base.Direcao();
    const double comp = std::hypot(base.B.x - base.A.x, base.B.y - base.A.y);
    const double meia = base.LarguraPx / 2 + area.PxY(0.35);
    const double folga = area.PxX(1.0);
    // The bounding box of the strip is clipped to the image, which keeps the loop inside it.
    const cv::Rect caixa = cv::Rect(cv::Point(cvFloor(std::min(base.A.x, base.B.x) - folga - meia),
                                              cvFloor(std::min(base.A.y, base.B.y) - folga - meia)),
                                    cv::Point(cvCeil(std::max(base.A.x, base.B.x) + folga + meia) + 1,
                                              cvCeil(std::max(base.A.y, base.B.y) + folga + meia) + 1))
                           & cv::Rect(0, 0, m.cols, m.rows);
    for (int y = caixa.y; y < caixa.y + caixa.height; ++y) {
        uint8_t *l = m.ptr<uint8_t>(y);
        for (int x = caixa.x; x < caixa.x + caixa.width; ++x) {
            const cv::Point2d p(x - base.A.x, y - base.A.y);
            const double t = p.dot(d);
            // Clears pixels from 1 mm before A to 1 mm past B along the line, and within half the
            // width plus 0.35 mm across it.
            if (t >= -folga && t <= comp + folga && std::fabs(p.dot(base.Normal)) <= meia)
                l[x] = 0;
        }
    }
    // Specks: noise and dust, far smaller than any stroke.
    cv::Mat rotulos, estat, centros;
    const int n = cv::connectedComponentsWithStats(m, rotulos, estat, centros, 8, CV_32S);
    // A component needs at least the area of a 1 mm by 0.3 mm rectangle to survive.
    const double areaMinima = area.PxX(1.0) * area.PxY(0.3);
    std::vector<uint8_t> manter(static_cast<size_t>(n), 0);
    for (int i = 1; i < n; ++i)
        manter[static_cast<size_t>(i)] = estat.at<int>(i, cv::CC_STAT_AREA) >= areaMinima ? 255 : 0;
    // Every pixel is rewritten from the label table, so the mask holds only 0 and 255.
    for (int y = 0; y < m.rows; ++y) {
        uint8_t *l = m.ptr<uint8_t>(y);
        const int *r = rotulos.ptr<int>(y);
        for (int x = 0; x < m.cols; ++x)
            l[x] = manter[static_cast<size_t>(r[x])];
    }
    return m;
}

double RecuoDaPontaRedonda(double largura)
{
    // On a round end of radius largura/2, the chord whose half-length is FracaoNoFimDoLapis of the
    // radius lies r·√(1 − f²) from the centre. With f = 0.5 and a width of 4 px, that is about
    // 1.73 px.
    return std::sqrt(1 - FracaoNoFimDoLapis * FracaoNoFimDoLapis) * largura / 2;
}

std::string Ordinal(int n, bool feminino)
{
    // Appends the feminine or masculine ordinal sign to the number.
    return std::to_string(n) + (feminino ? "ª" : "º");
}

} // namespace assist::faixa
