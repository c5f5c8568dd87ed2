/*
 * Finds straight strokes on a scanned area, using the printed-ink mask, the any-ink mask and the
 * darkness image of TArea. TracosImpressosHorizontais labels printed components, keeps thin,
 * nearly horizontal ones and fits a darkness-weighted centre line to each. MascaraLapis takes
 * printed strokes, widened slightly, out of the any-ink mask so that only pencil is left.
 * TracosRetos opens a mask along one axis, fits each surviving piece with Ajustar, joins pieces
 * that line up end to end, and returns those long enough. Horizontal strokes are found in
 * transposed images, so their A and B give y as a function of x.
 */
#include "assist/ElosComuns.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <climits>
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
        // A cheap check on the bounding box before any pixel work. Width must be within 10% of the
        // limits, with an extra millimetre allowed above the maximum. Height may be at most 0.4 of
        // the width plus 1.2 mm, so a box 40 px wide may be up to 16 px plus 1.2 mm tall.
        if (largura < minimo * 0.9 || largura > maximo * 1.1 + area.Px(1.0) || altura > largura * 0.4 + area.Px(1.2))
            continue;
        // The centre of each column of the stroke, darkness-weighted; columns
        // much thicker than the stroke (where a pencil line touches it) are
        // left out. Nearly horizontal strokes only.
        const int x0 = stats.at<int>(r, cv::CC_STAT_LEFT), y0 = stats.at<int>(r, cv::CC_STAT_TOP);
        // A centre of -1 marks a column with no pixel of this label, and the fit below skips it.
        std::vector<double> centro(largura, -1), espessuras;
        std::vector<int> alturaColuna(largura, 0);
        std::vector<double> pesoColuna(largura, 0);
        for (int x = x0; x < x0 + largura; ++x) {
            double sw = 0, sy = 0;
            int ymin = INT_MAX, ymax = INT_MIN;
            for (int y = y0; y < y0 + altura; ++y)
                if (rotulos.at<int>(y, x) == r) {
                    const double w = area.Escuridao.at<uint8_t>(y, x);
                    sw += w;
                    sy += w * y;
                    ymin = std::min(ymin, y);
                    ymax = std::max(ymax, y);
                }
            if (sw <= 0)
                continue;
            centro[x - x0] = sy / sw;
            pesoColuna[x - x0] = sw;
            alturaColuna[x - x0] = ymax - ymin + 1;
            espessuras.push_back(ymax - ymin + 1);
        }
        // The median thickness needs at least three inked columns.
        if (espessuras.size() < 3)
            continue;
        // nth_element gives the upper middle value without a full sort: thicknesses {2, 2, 3, 8}
        // give index 2, which is 3.
        std::nth_element(espessuras.begin(), espessuras.begin() + static_cast<std::ptrdiff_t>(espessuras.size() / 2),
                         espessuras.end());
        const double espessura = espessuras[espessuras.size() / 2];
        // The median column thickness stands for the stroke's width, so a few thick columns where
        // pencil touches the stroke do not change it.
        if (espessura > area.Px(1.2))
            continue;
        double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        int primeira = INT_MAX, ultima = INT_MIN;
        for (int i = 0; i < largura; ++i) {
            // Columns taller than 1.5 × thickness + 1 are left out: with a thickness of 3, any
            // column of 6 or more pixels is skipped.
            if (centro[i] < 0 || alturaColuna[i] > 1.5 * espessura + 1)
                continue;
            const double w = pesoColuna[i], x = x0 + i;
            sw += w;
            sx += w * x;
            sy += w * centro[i];
            sxx += w * x * x;
            sxy += w * x * centro[i];
            primeira = std::min(primeira, x0 + i);
            ultima = std::max(ultima, x0 + i);
        }
        // The kept columns must lie at least two pixels apart, or the slope has nothing to go on.
        if (sw <= 0 || ultima - primeira < 2)
            continue;
        const double mx = sx / sw, my = sy / sw, vx = sxx / sw - mx * mx;
        // This is a weighted least-squares slope of the centre y against x, where vx is the
        // weighted variance of x. If every kept column shares one x, the slope is taken as flat.
        const double b = vx > 1e-9 ? (sxy / sw - mx * my) / vx : 0;
        // tan 20° is about 0.364, so any stroke with a slope beyond ±0.364 is dropped.
        if (std::fabs(b) > std::tan(20 * CV_PI / 180))
            continue;
        // Pixel extremes are pixel centres; the ink reaches half a pixel
        // further, and the centre line ends half a stroke before the ink.
        const double recuo = espessura / 2 - 0.5;
        // The ends come from the bounding box, not from the kept columns. For example, with x0 =
        // 100, a width of 50 and a thickness of 3, recuo is 1, which gives xa = 101 and xb = 148.
        const double xa = x0 + recuo, xb = x0 + largura - 1 - recuo;
        TTracoImpresso t;
        t.A = {xa, my + b * (xa - mx)};
        t.B = {xb, my + b * (xb - mx)};
        t.Espessura = espessura;
        const double comprimento = t.Comprimento();
        // The length is checked again on the fitted centre line, this time without the 10% slack.
        if (comprimento < minimo || comprimento > maximo)
            continue;
        tracos.push_back(t);
    }
    std::sort(tracos.begin(), tracos.end(),
              [](const TTracoImpresso &a, const TTracoImpresso &b) { return a.Comprimento() > b.Comprimento(); });
    return tracos;
}

// Returns an 8-bit pencil mask. If no component qualifies as print, the result is a copy of the
// whole ink mask.
cv::Mat MascaraLapis(const TArea &area)
{
    // Printed strokes only: dark ink longer than a millimetre and a half and
    // about as thick as print, not the pencil's darkest specks along a line.
    cv::Mat rotulos, stats, centros;
    const int n = cv::connectedComponentsWithStats(area.Impresso, rotulos, stats, centros, 8, CV_32S);
    std::vector<uint8_t> manter(static_cast<size_t>(n), 0);
    bool algum = false;
    for (int r = 1; r < n; ++r) {
        const double extensao = std::max(stats.at<int>(r, cv::CC_STAT_WIDTH), stats.at<int>(r, cv::CC_STAT_HEIGHT));
        // The area divided by the longer side approximates the mean thickness: a 30×3 box holding
        // 80 pixels gives about 2.7 px.
        const double espessura = stats.at<int>(r, cv::CC_STAT_AREA) / extensao;
        manter[static_cast<size_t>(r)] = extensao >= area.Px(1.5) && espessura >= area.Px(0.3);
        algum = algum || manter[static_cast<size_t>(r)];
    }
    // A clone, so the caller never shares the buffer of area.Tinta.
    if (!algum)
        return area.Tinta.clone();
    cv::Mat impresso = cv::Mat::zeros(area.Impresso.size(), CV_8U);
    for (int y = 0; y < rotulos.rows; ++y) {
        const int *lr = rotulos.ptr<int>(y);
        uint8_t *m = impresso.ptr<uint8_t>(y);
        for (int x = 0; x < rotulos.cols; ++x)
            if (lr[x] && manter[static_cast<size_t>(lr[x])])
                m[x] = 255;
    }
    // Widened over the stroke's soft edge.
    const int r = std::max(1, cvRound(area.Px(0.25)));
    cv::dilate(impresso, impresso, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1)));
    cv::Mat lapis;
    cv::bitwise_and(area.Tinta, ~impresso, lapis);
    return lapis;
}

namespace {

struct TPedaco
{
    std::vector<cv::Point> Pixels;  // in the vertical frame
    // A and B give x = A + B·y. Inicio and Fim are the pixel edges half a pixel beyond the outer
    // rows. Massa is the summed darkness of the rows used in the fit.
    double A = 0, B = 0, Inicio = 0, Fim = 0, Massa = 0;
};

// Fits x = A + B·y through the darkness-weighted centre of each row of
// `pixels`, leaving out `margem` rows at each end when the stroke is long
// enough, and rows far from the first fit.
void Ajustar(TPedaco &p, const cv::Mat &escuridao, double margem)
{
    // Callers pass only pieces with at least `janela` pixels, so the row span is never empty.
    int ymin = INT_MAX, ymax = INT_MIN;
    for (const cv::Point &q : p.Pixels) {
        ymin = std::min(ymin, q.y);
        ymax = std::max(ymax, q.y);
    }
    const int linhas = ymax - ymin + 1;
    // These hold the leftmost and rightmost pixel of each row. Rows without a pixel keep INT_MAX
    // and are skipped below.
    std::vector<int> xa(linhas, INT_MAX), xb(linhas, INT_MIN);
    for (const cv::Point &q : p.Pixels) {
        xa[q.y - ymin] = std::min(xa[q.y - ymin], q.x);
        xb[q.y - ymin] = std::max(xb[q.y - ymin], q.x);
    }
    struct TLinha { double y, x, w; };
    std::vector<TLinha> centros;
    // Trimming happens only on pieces longer than four margins. With margem = 6 px, a piece of 25
    // or more rows loses 6 rows at each end.
    const bool cortar = linhas > 4 * margem;
    for (int i = 0; i < linhas; ++i) {
        if (xa[i] == INT_MAX || (cortar && (i < margem || i > linhas - 1 - margem)))
            continue;
        const int y = ymin + i;
        const uint8_t *e = escuridao.ptr<uint8_t>(y);
        double sw = 0, sx = 0;
        // The row's extent is widened by one pixel on each side and clamped to the image, so the
        // soft edges of the ink count too.
        for (int x = std::max(0, xa[i] - 1); x <= std::min(escuridao.cols - 1, xb[i] + 1); ++x) {
            sw += e[x];
            sx += e[x] * static_cast<double>(x);
        }
        if (sw > 0)
            centros.push_back({static_cast<double>(y), sx / sw, sw});
    }
    // The extent covers every row, including the trimmed ones.
    p.Inicio = ymin - 0.5;
    p.Fim = ymax + 0.5;
    p.Massa = 0;
    for (const TLinha &l : centros)
        p.Massa += l.w;
    double a = 0, b = 0;
    // The first pass fits every row. The second pass keeps only rows within max(1, 0.6·margem) of
    // the first line, which is 3.6 px when margem is 6. If the second pass drops every row, the
    // first pass's line is kept.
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
        // The slope is clamped to ±0.2, about 11.3°.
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
    // Vertical strokes are handled directly. For horizontal ones both images are transposed, so
    // Inicio and Fim run along the original x.
    if (vertical) {
        m = mascara;
        escuridao = area.Escuridao;
    } else {
        cv::transpose(mascara, m);
        cv::transpose(area.Escuridao, escuridao);
    }
    // In the transposed image the main axis is the original x, so the x scale applies.
    const double pxMm = vertical ? area.PxPorMmY : area.PxPorMmX;
    const int janela = std::max(5, cvRound(1.2 * pxMm));
    cv::Mat aberta;
    // Opening with a 1×janela bar keeps only vertical runs at least janela pixels tall. janela is
    // at least 5 px, or 12 px at 10 px/mm.
    cv::morphologyEx(m, aberta, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, janela)));

    cv::Mat rotulos, stats, centros;
    const int n = cv::connectedComponentsWithStats(aberta, rotulos, stats, centros, 8, CV_32S);
    // Label r goes to pedacos[r-1]; label 0, the background, has no entry.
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
    // The scan starts over after every join, because erasing shifts the indices and the grown
    // piece may now match others. It ends when a full pass joins nothing.
    while (juntou) {
        juntou = false;
        for (size_t i = 0; i < validos.size() && !juntou; ++i)
            for (size_t j = i + 1; j < validos.size() && !juntou; ++j) {
                TPedaco &a = validos[i], &b = validos[j];
                // A positive vao is the gap between the pieces and a negative one their overlap:
                // for pieces 10..30 and 33..50 it is 3.
                const double vao = std::max(a.Inicio, b.Inicio) - std::min(a.Fim, b.Fim);
                if (vao > folgaVertical)
                    continue;
                // Both lines are evaluated near the middle of the gap. The point is clamped into
                // each piece's own extent, so neither line is extrapolated past its ink.
                const double yA = std::clamp((a.Fim + b.Inicio) / 2, a.Inicio, a.Fim);
                const double yB = std::clamp((a.Fim + b.Inicio) / 2, b.Inicio, b.Fim);
                const double ya = (yA + yB) / 2;
                if (std::fabs((a.A + a.B * ya) - (b.A + b.B * ya)) > folgaLateral)
                    continue;
                // Overlapping pieces side by side are two strokes, not one.
                if (vao < -folgaVertical)
                    continue;
                // Piece b is merged into a and a is refitted; a sits at i < j, so erasing j leaves
                // it in place.
                a.Pixels.insert(a.Pixels.end(), b.Pixels.begin(), b.Pixels.end());
                Ajustar(a, escuridao, margem);
                validos.erase(validos.begin() + static_cast<std::ptrdiff_t>(j));
                juntou = true;
            }
    }

    std::vector<TTracoLapis> tracos;
    for (const TPedaco &p : validos) {
        // The length is measured in pixels along the main axis: 2.5 mm at 10 px/mm needs 25 px.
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
