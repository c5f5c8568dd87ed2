// Zigzags: the printed starting line, then the polyline of the drawn
// zigzag's vertices from the start of the first stroke that enters the band
// to the first vertex past the line 100 mm away (that click ends it).
//
// The zigzag advances away from the printed line, so every row of the image
// crosses it once: the trace is a function from the row to the column, and
// its vertices are where that function turns. Each stroke is fitted on its
// rows away from the turns and the vertices are where neighbouring strokes
// meet; the trace's start is where its ink ends.

#include "assist/Detectores.h"
#include "assist/FaixaComum.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace assist {

namespace {

using faixa::TAjuste;

// Where the trace crosses one row.
struct TAmostra
{
    double R;     // the row, growing into the band
    double U;     // the column of the ink's centre
    double Peso;
};

// `ambiguas`: rows crossed by another substantial run of ink far from the
// trace, which a zigzag that only advances never shows.
std::vector<TAmostra> AmostrasDoTraco(const TArea &area, const cv::Mat &lapis, bool paraCima, int &ambiguas)
{
    ambiguas = 0;
    std::vector<TAmostra> amostras;
    const cv::Mat &esc = area.Escuridao;
    double anterior = -1;
    int linhaAnterior = -1000000;
    for (int k = 0; k < lapis.rows; ++k) {
        const int y = paraCima ? lapis.rows - 1 - k : k;
        const uint8_t *m = lapis.ptr<uint8_t>(y);
        const uint8_t *e = esc.ptr<uint8_t>(y);
        // Runs of ink; the one nearest the trace's last crossing, else the heaviest.
        double melhorU = 0, melhorPeso = 0, melhorCusto = 1e18;
        double outroU = 0, outroPeso = 0;
        for (int x = 0; x < lapis.cols;) {
            if (!m[x]) {
                ++x;
                continue;
            }
            double s = 0, sx = 0;
            while (x < lapis.cols && m[x]) {
                s += e[x];
                sx += e[x] * static_cast<double>(x);
                ++x;
            }
            if (s <= 0)
                continue;
            const double u = sx / s;
            const bool seguindo = anterior >= 0 && k - linhaAnterior <= area.PxY(3);
            const double custo = seguindo ? std::fabs(u - anterior) : -s;
            if (custo < melhorCusto) {
                if (melhorPeso > outroPeso) {
                    outroU = melhorU;
                    outroPeso = melhorPeso;
                }
                melhorCusto = custo;
                melhorU = u;
                melhorPeso = s;
            } else if (s > outroPeso) {
                outroU = u;
                outroPeso = s;
            }
        }
        if (melhorPeso <= 0)
            continue;
        if (outroPeso > 0.3 * melhorPeso && std::fabs(outroU - melhorU) > area.PxX(1.5))
            ++ambiguas;
        amostras.push_back({static_cast<double>(k), melhorU, melhorPeso});
        anterior = melhorU;
        linhaAnterior = k;
    }
    return amostras;
}

// The samples where the column turns by more than `limiar`, alternately
// the rightmost and the leftmost.
std::vector<size_t> Viradas(const std::vector<TAmostra> &a, double limiar)
{
    std::vector<size_t> viradas;
    if (a.empty())
        return viradas;
    size_t iMax = 0, iMin = 0;
    int tendencia = 0;
    for (size_t i = 1; i < a.size(); ++i) {
        if (tendencia == 0) {
            if (a[i].U > a[iMax].U)
                iMax = i;
            if (a[i].U < a[iMin].U)
                iMin = i;
            if (a[i].U - a[iMin].U > limiar) {
                tendencia = 1;
                iMax = i;
            } else if (a[iMax].U - a[i].U > limiar) {
                tendencia = -1;
                iMin = i;
            }
        } else if (tendencia > 0) {
            if (a[i].U >= a[iMax].U) {
                iMax = i;
            } else if (a[iMax].U - a[i].U > limiar) {
                viradas.push_back(iMax);
                tendencia = -1;
                iMin = i;
            }
        } else {
            if (a[i].U <= a[iMin].U) {
                iMin = i;
            } else if (a[i].U - a[iMin].U > limiar) {
                viradas.push_back(iMin);
                tendencia = 1;
                iMax = i;
            }
        }
    }
    return viradas;
}

struct TTraco
{
    TAjuste Ajuste;       // U = A R + B
    double R1 = 0, R2 = 0;  // rows fitted
};

} // namespace

TProposta SugerirZigueZague(const TArea &area, const TPedido &pedido)
{
    TProposta r;
    const bool paraCima = faixa::FaixaParaCima(pedido.SubTipo);
    const auto base = faixa::AcharRetaImpressa(area, paraCima);
    if (!base) {
        r.NaoEncontrada = "a linha de início impressa";
        return r;
    }
    TMarcaProposta mb;
    mb.Tipo = TTipoMarca::Reta;
    mb.Pontos = {Pixel(base->A), Pixel(base->B)};
    mb.Confianca = base->Confianca;
    mb.Descricao = "a linha de início impressa";
    r.Marcas.push_back(mb);

    const std::string descricao = "os vértices do zigue-zague até o 1º além da linha dos 100 mm";
    const cv::Mat lapis = faixa::MascaraDoLapis(area, *base);
    int ambiguas = 0;
    const std::vector<TAmostra> amostras = AmostrasDoTraco(area, lapis, paraCima, ambiguas);
    const std::vector<size_t> viradas = Viradas(amostras, area.PxX(3));
    if (viradas.size() < 2) {
        r.NaoEncontrada = "o zigue-zague desenhado";
        return r;
    }

    // The image position of a (row, column) pair.
    const double sinal = paraCima ? -1.0 : 1.0;
    const double topo = paraCima ? lapis.rows - 1 : 0;
    auto Imagem = [&](double R, double U) { return cv::Point2d(U, topo + sinal * R); };

    // Each stroke on its rows away from the turns (and from the trace's ends).
    std::vector<size_t> limites{0};
    limites.insert(limites.end(), viradas.begin(), viradas.end());
    limites.push_back(amostras.size() - 1);
    const double margem = area.PxY(1.0);
    std::vector<TTraco> tracos;
    double pior = 0;
    for (size_t j = 0; j + 1 < limites.size(); ++j) {
        const double r1 = amostras[limites[j]].R + margem, r2 = amostras[limites[j + 1]].R - margem;
        std::vector<cv::Point2d> pontos;
        std::vector<double> pesos;
        for (size_t i = limites[j]; i <= limites[j + 1]; ++i)
            if (amostras[i].R >= r1 && amostras[i].R <= r2) {
                pontos.emplace_back(amostras[i].R, amostras[i].U);
                pesos.push_back(amostras[i].Peso);
            }
        TTraco t;
        t.R1 = r1;
        t.R2 = r2;
        if (r2 - r1 < area.PxY(1.5) || !faixa::AjustarReta(pontos, pesos, area.PxX(0.3), t.Ajuste)) {
            r.NaoEncontrada = "o " + faixa::Ordinal(static_cast<int>(j) + 1, false) + " traço do zigue-zague";
            return r;
        }
        pior = std::max(pior, t.Ajuste.Residuo);
        tracos.push_back(t);
    }

    // Vertices: the trace's start, where the strokes meet, the trace's end.
    auto Ponta = [&](const TTraco &t, bool inicio) -> std::optional<cv::Point2d> {
        const double a = t.Ajuste.A, b = t.Ajuste.B;
        const double norma = std::hypot(a, 1.0);
        // Direction of growing rows, in the image.
        const cv::Point2d d = cv::Point2d(a / norma, sinal / norma) * (inicio ? -1.0 : 1.0);
        const cv::Point2d p1 = Imagem(t.R1, a * t.R1 + b), p2 = Imagem(t.R2, a * t.R2 + b);
        const cv::Point2d n(-d.y, d.x);
        const double meia = area.PxY(0.55);
        const double nivel = faixa::NivelDoTraco(area.Escuridao, p1, p2, n, meia);
        // Width from the summed darkness over the darkest pixel of the body.
        double pico = 0;
        const cv::Point2d c = (p1 + p2) * 0.5;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = cvRound(c.x) + dx, y = cvRound(c.y) + dy;
                if (x >= 0 && y >= 0 && x < lapis.cols && y < lapis.rows)
                    pico = std::max(pico, static_cast<double>(area.Escuridao.at<uint8_t>(y, x)));
            }
        const double largura = std::clamp(nivel / std::max(1.0, pico), area.PxY(0.15), area.PxY(1.0));
        const cv::Point2d dentro = inicio ? p1 : p2;
        const double t0 = faixa::FimDaTinta(area.Escuridao, dentro, d, meia, nivel * faixa::FracaoNoFimDoLapis,
                                            area.PxX(1.0), area.PxX(8));
        if (t0 < 0)
            return std::nullopt;
        return dentro + d * (t0 - faixa::RecuoDaPontaRedonda(largura));
    };
    std::vector<cv::Point2d> vertices;
    const auto inicio = Ponta(tracos.front(), true);
    if (!inicio) {
        r.NaoEncontrada = "o início do zigue-zague";
        return r;
    }
    vertices.push_back(*inicio);
    double piorAngulo = 1;
    for (size_t j = 1; j < tracos.size(); ++j) {
        const TAjuste &a1 = tracos[j - 1].Ajuste, &a2 = tracos[j].Ajuste;
        const double den = a1.A - a2.A;
        piorAngulo = std::min(piorAngulo, std::fabs(den));
        const double R = std::fabs(den) > 1e-6 ? (a2.B - a1.B) / den : amostras[viradas[j - 1]].R;
        vertices.push_back(Imagem(R, a1.A * R + a1.B));
    }
    const auto fimDoTraco = Ponta(tracos.back(), false);
    if (fimDoTraco)
        vertices.push_back(*fimDoTraco);

    // From the start of the first stroke reaching into the band to the first
    // vertex past the line 100 mm away.
    const double limite = area.PxY(100) * std::fabs(base->Normal.y);
    size_t primeiro = vertices.size();
    for (size_t i = 0; i + 1 < vertices.size(); ++i)
        if (std::max(base->Avanco(vertices[i]), base->Avanco(vertices[i + 1])) > 0) {
            primeiro = i;
            break;
        }
    size_t ultimo = vertices.size();
    for (size_t i = primeiro + 1; i < vertices.size(); ++i)
        if (base->Avanco(vertices[i]) > limite) {
            ultimo = i;
            break;
        }
    if (primeiro >= vertices.size() || ultimo >= vertices.size()) {
        r.NaoEncontrada = primeiro >= vertices.size() ? "o zigue-zague desenhado" : "o vértice além da linha dos 100 mm";
        return r;
    }

    TMarcaProposta mv;
    mv.Tipo = TTipoMarca::Vertices;
    for (size_t i = primeiro; i <= ultimo; ++i)
        mv.Pontos.push_back(Pixel(vertices[i]));
    double c = 0.9;
    if (pior > area.PxY(0.2))
        c -= 0.4;
    else if (pior > area.PxY(0.12))
        c -= 0.2;
    if (piorAngulo < 0.3)
        c -= 0.3;  // strokes nearly parallel: a vertex poorly placed
    // The vertices either side of the 100 mm line, or the first stroke's
    // start, too close to a line to tell on which side they lie.
    const double folga = area.PxY(0.5);
    if (base->Avanco(vertices[ultimo]) - limite < folga || limite - base->Avanco(vertices[ultimo - 1]) < folga)
        c = std::min(c, 0.5);
    if (fimDoTraco && ultimo == vertices.size() - 1)
        c = std::min(c, 0.5);  // the trace's own end, not a turn, past the line
    if (primeiro == 0 && base->Avanco(vertices[0]) > 0)
        c = std::min(c, 0.55);  // the trace starts inside the band
    if (ultimo - primeiro < 3)
        c = std::min(c, 0.4);
    // Ink beside the trace over more than a millimetre of rows: a stroke
    // gone over again or something else drawn.
    if (ambiguas > area.PxY(1.0))
        c = std::min(c, 0.45);
    // A stroke far shorter than the others: a wobble taken for a turn, or
    // a turn missed.
    std::vector<double> alturas;
    for (size_t j = 1; j + 1 < limites.size(); ++j)
        alturas.push_back(amostras[limites[j + 1]].R - amostras[limites[j]].R);
    if (!alturas.empty()) {
        std::vector<double> ordenadas = alturas;
        std::nth_element(ordenadas.begin(), ordenadas.begin() + static_cast<std::ptrdiff_t>(ordenadas.size() / 2),
                         ordenadas.end());
        const double mediana = ordenadas[ordenadas.size() / 2];
        for (double a : alturas)
            if (a < 0.4 * mediana || a > 1.8 * mediana)
                c = std::min(c, 0.45);
    }
    mv.Confianca = c;
    mv.Descricao = descricao;
    r.Marcas.push_back(mv);
    return r;
}

} // namespace assist
