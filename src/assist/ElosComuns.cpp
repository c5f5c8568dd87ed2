#include "assist/ElosComuns.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assist {

std::vector<TTracoImpresso> TracosImpressosHorizontais(const TArea &area, double minimoMm, double maximoMm)
{
    std::vector<TTracoImpresso> tracos;
    cv::Mat rotulos, stats, centros;
    const int n = cv::connectedComponentsWithStats(area.Impresso, rotulos, stats, centros, 8, CV_32S);
    const double minimo = area.PxX(minimoMm), maximo = area.PxX(maximoMm);
    for (int r = 1; r < n; ++r) {
        const int largura = stats.at<int>(r, cv::CC_STAT_WIDTH), altura = stats.at<int>(r, cv::CC_STAT_HEIGHT);
        if (largura < minimo * 0.9 || largura > maximo * 1.1 + area.Px(1.0) || altura > largura * 0.4 + area.Px(1.2))
            continue;
        // Principal axis of the component's pixels, weighted by darkness.
        const int x0 = stats.at<int>(r, cv::CC_STAT_LEFT), y0 = stats.at<int>(r, cv::CC_STAT_TOP);
        double sw = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        int pixels = 0;
        for (int y = y0; y < y0 + altura; ++y) {
            const int *lr = rotulos.ptr<int>(y);
            const uint8_t *e = area.Escuridao.ptr<uint8_t>(y);
            for (int x = x0; x < x0 + largura; ++x) {
                if (lr[x] != r)
                    continue;
                const double w = e[x];
                sw += w;
                sx += w * x;
                sy += w * y;
                sxx += w * x * x;
                syy += w * y * y;
                sxy += w * x * y;
                ++pixels;
            }
        }
        if (sw <= 0)
            continue;
        const double mx = sx / sw, my = sy / sw;
        const double cxx = sxx / sw - mx * mx, cyy = syy / sw - my * my, cxy = sxy / sw - mx * my;
        const double angulo = 0.5 * std::atan2(2 * cxy, cxx - cyy);
        if (std::fabs(angulo) > 20 * CV_PI / 180)
            continue;
        const cv::Point2d d(std::cos(angulo), std::sin(angulo));
        double tmin = 1e18, tmax = -1e18;
        for (int y = y0; y < y0 + altura; ++y) {
            const int *lr = rotulos.ptr<int>(y);
            for (int x = x0; x < x0 + largura; ++x)
                if (lr[x] == r) {
                    const double t = (x - mx) * d.x + (y - my) * d.y;
                    tmin = std::min(tmin, t);
                    tmax = std::max(tmax, t);
                }
        }
        const double extensao = tmax - tmin + 1;
        const double espessura = pixels / extensao;
        if (espessura > area.Px(1.2))
            continue;
        // Pixel extremes are pixel centres; the ink reaches half a pixel
        // further, and the centre line ends half a stroke before the ink.
        const double recuo = espessura / 2 - 0.5;
        TTracoImpresso t;
        t.A = cv::Point2d(mx, my) + d * (tmin + recuo);
        t.B = cv::Point2d(mx, my) + d * (tmax - recuo);
        t.Espessura = espessura;
        const double comprimento = t.Comprimento();
        if (comprimento < minimo || comprimento > maximo)
            continue;
        tracos.push_back(t);
    }
    std::sort(tracos.begin(), tracos.end(),
              [](const TTracoImpresso &a, const TTracoImpresso &b) { return a.Comprimento() > b.Comprimento(); });
    return tracos;
}

cv::Mat MascaraLapis(const TArea &area)
{
    // Printed strokes only: dark ink thicker than the pencil's darkest specks
    // and longer than a millimetre and a half.
    cv::Mat grosso;
    const int lado = std::max(2, cvRound(area.Px(0.3)));
    cv::morphologyEx(area.Impresso, grosso, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(lado, lado)));
    cv::Mat rotulos, stats, centros;
    const int n = cv::connectedComponentsWithStats(grosso, rotulos, stats, centros, 8, CV_32S);
    std::vector<uint8_t> manter(static_cast<size_t>(n), 0);
    for (int r = 1; r < n; ++r)
        manter[static_cast<size_t>(r)] =
            std::max(stats.at<int>(r, cv::CC_STAT_WIDTH), stats.at<int>(r, cv::CC_STAT_HEIGHT)) >= area.Px(1.5);
    cv::Mat impresso = cv::Mat::zeros(area.Impresso.size(), CV_8U);
    for (int y = 0; y < rotulos.rows; ++y) {
        const int *lr = rotulos.ptr<int>(y);
        uint8_t *m = impresso.ptr<uint8_t>(y);
        for (int x = 0; x < rotulos.cols; ++x)
            if (manter[static_cast<size_t>(lr[x])])
                m[x] = 255;
    }
    // Widened a little over the opening's loss and the stroke's soft edge.
    const int r = std::max(1, cvRound(area.Px(0.3)));
    cv::dilate(impresso, impresso, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1)));
    cv::Mat lapis;
    cv::bitwise_and(area.Tinta, ~impresso, lapis);
    return lapis;
}

namespace {

struct TPedaco
{
    std::vector<cv::Point> Pixels;  // in the vertical frame
    double A = 0, B = 0, Inicio = 0, Fim = 0, Massa = 0;
};

// Fits x = A + B·y through the darkness-weighted centre of each row of
// `pixels`, leaving out `margem` rows at each end when the stroke is long
// enough, and rows far from the first fit.
void Ajustar(TPedaco &p, const cv::Mat &escuridao, double margem)
{
    int ymin = INT_MAX, ymax = INT_MIN;
    for (const cv::Point &q : p.Pixels) {
        ymin = std::min(ymin, q.y);
        ymax = std::max(ymax, q.y);
    }
    const int linhas = ymax - ymin + 1;
    std::vector<int> xa(linhas, INT_MAX), xb(linhas, INT_MIN);
    for (const cv::Point &q : p.Pixels) {
        xa[q.y - ymin] = std::min(xa[q.y - ymin], q.x);
        xb[q.y - ymin] = std::max(xb[q.y - ymin], q.x);
    }
    struct TLinha { double y, x, w; };
    std::vector<TLinha> centros;
    const bool cortar = linhas > 4 * margem;
    for (int i = 0; i < linhas; ++i) {
        if (xa[i] == INT_MAX || (cortar && (i < margem || i > linhas - 1 - margem)))
            continue;
        const int y = ymin + i;
        const uint8_t *e = escuridao.ptr<uint8_t>(y);
        double sw = 0, sx = 0;
        for (int x = std::max(0, xa[i] - 1); x <= std::min(escuridao.cols - 1, xb[i] + 1); ++x) {
            sw += e[x];
            sx += e[x] * static_cast<double>(x);
        }
        if (sw > 0)
            centros.push_back({static_cast<double>(y), sx / sw, sw});
    }
    p.Inicio = ymin - 0.5;
    p.Fim = ymax + 0.5;
    p.Massa = 0;
    for (const TLinha &l : centros)
        p.Massa += l.w;
    double a = 0, b = 0;
    for (int passada = 0; passada < 2; ++passada) {
        double sw = 0, sy = 0, sx = 0, syy = 0, sxy = 0;
        for (const TLinha &l : centros) {
            if (passada > 0 && std::fabs(l.x - (a + b * l.y)) > std::max(1.0, margem * 0.6))
                continue;
            sw += l.w;
            sy += l.w * l.y;
            sx += l.w * l.x;
            syy += l.w * l.y * l.y;
            sxy += l.w * l.x * l.y;
        }
        if (sw <= 0)
            break;
        const double my = sy / sw, mx = sx / sw;
        const double vy = syy / sw - my * my;
        b = vy > 1e-9 ? (sxy / sw - mx * my) / vy : 0;
        b = std::clamp(b, -0.2, 0.2);
        a = mx - b * my;
    }
    p.A = a;
    p.B = b;
}

} // namespace

std::vector<TTracoLapis> TracosRetos(const TArea &area, const cv::Mat &mascara, bool vertical, double minimoMm)
{
    // Everything is done on vertical strokes; horizontal ones are found in
    // the transposed image.
    cv::Mat m, escuridao;
    if (vertical) {
        m = mascara;
        escuridao = area.Escuridao;
    } else {
        cv::transpose(mascara, m);
        cv::transpose(area.Escuridao, escuridao);
    }
    const double pxMm = vertical ? area.PxPorMmY : area.PxPorMmX;
    const int janela = std::max(5, cvRound(1.2 * pxMm));
    cv::Mat aberta;
    cv::morphologyEx(m, aberta, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, janela)));

    cv::Mat rotulos, stats, centros;
    const int n = cv::connectedComponentsWithStats(aberta, rotulos, stats, centros, 8, CV_32S);
    std::vector<TPedaco> pedacos(static_cast<size_t>(std::max(0, n - 1)));
    for (int y = 0; y < rotulos.rows; ++y) {
        const int *lr = rotulos.ptr<int>(y);
        for (int x = 0; x < rotulos.cols; ++x)
            if (lr[x] > 0)
                pedacos[static_cast<size_t>(lr[x] - 1)].Pixels.emplace_back(x, y);
    }
    const double margem = 0.5 * pxMm;
    std::vector<TPedaco> validos;
    for (TPedaco &p : pedacos) {
        if (p.Pixels.size() < static_cast<size_t>(janela))
            continue;
        Ajustar(p, escuridao, margem);
        validos.push_back(std::move(p));
    }

    // Join pieces of one stroke broken by a gap or a wobble: one above the
    // other, on the same line.
    std::sort(validos.begin(), validos.end(), [](const TPedaco &a, const TPedaco &b) { return a.Inicio < b.Inicio; });
    const double folgaLateral = 0.35 * pxMm, folgaVertical = 2.0 * pxMm;
    bool juntou = true;
    while (juntou) {
        juntou = false;
        for (size_t i = 0; i < validos.size() && !juntou; ++i)
            for (size_t j = i + 1; j < validos.size() && !juntou; ++j) {
                TPedaco &a = validos[i], &b = validos[j];
                const double vao = std::max(a.Inicio, b.Inicio) - std::min(a.Fim, b.Fim);
                if (vao > folgaVertical)
                    continue;
                const double yA = std::clamp((a.Fim + b.Inicio) / 2, a.Inicio, a.Fim);
                const double yB = std::clamp((a.Fim + b.Inicio) / 2, b.Inicio, b.Fim);
                const double ya = (yA + yB) / 2;
                if (std::fabs((a.A + a.B * ya) - (b.A + b.B * ya)) > folgaLateral)
                    continue;
                // Overlapping pieces side by side are two strokes, not one.
                if (vao < -folgaVertical)
                    continue;
                a.Pixels.insert(a.Pixels.end(), b.Pixels.begin(), b.Pixels.end());
                Ajustar(a, escuridao, margem);
                validos.erase(validos.begin() + static_cast<std::ptrdiff_t>(j));
                juntou = true;
            }
    }

    std::vector<TTracoLapis> tracos;
    for (const TPedaco &p : validos) {
        if (p.Fim - p.Inicio < minimoMm * pxMm)
            continue;
        TTracoLapis t;
        t.A = p.A;
        t.B = p.B;
        t.Inicio = p.Inicio;
        t.Fim = p.Fim;
        t.Massa = p.Massa;
        tracos.push_back(t);
    }
    return tracos;
}

} // namespace assist
