// Parallels: the printed base line, then the examinee's lines stacked away
// from it. The first six are drawn under visual control; the band starts
// half a spacing past the sixth and runs 100 mm on; every line whose middle
// lies in it is marked from its left end to its right end.

#include "assist/Detectores.h"
#include "assist/FaixaComum.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace assist {

namespace {

using faixa::TAjuste;

struct TLinhaDesenhada
{
    cv::Point2d Esquerda, Direita;  // centre line ends
    double Avanco = 0;              // of its middle, from the base, in pixels
    double A = 0, B = 0;            // y = A x + B
    double Confianca = 0;
};

// Pencil weight per distance from the base, in whole pixels.
std::vector<double> PerfilDeAvanco(const TArea &area, const cv::Mat &lapis, const faixa::TRetaImpressa &base)
{
    const int tamanho = static_cast<int>(std::hypot(lapis.cols, lapis.rows)) + 2;
    std::vector<double> h(static_cast<size_t>(tamanho), 0.0);
    for (int y = 0; y < lapis.rows; ++y) {
        const uint8_t *m = lapis.ptr<uint8_t>(y);
        const uint8_t *e = area.Escuridao.ptr<uint8_t>(y);
        for (int x = 0; x < lapis.cols; ++x) {
            if (!m[x])
                continue;
            const double v = base.Avanco(cv::Point2d(x, y));
            if (v > 0 && v < tamanho - 1)
                h[static_cast<size_t>(v)] += e[x];
        }
    }
    cv::Mat hm(1, tamanho, CV_64F, h.data());
    cv::GaussianBlur(hm, hm, cv::Size(0, 0), std::max(0.8, area.PxY(0.3)), 0);
    return h;
}

// One drawn line around a distance from the base: its centre line from the
// darkness of each column, its ends where its ink ends.
bool MedirLinha(const TArea &area, const cv::Mat &lapis, const faixa::TRetaImpressa &base, double vMin, double vMax,
                TLinhaDesenhada &linha)
{
    const cv::Mat &esc = area.Escuridao;
    std::vector<cv::Point2d> centros;
    std::vector<double> pesos;
    for (int x = 0; x < lapis.cols; ++x) {
        double s = 0, sy = 0;
        // The rows whose distance from the base lies in [vMin, vMax].
        const double ny = base.Normal.y, b0 = base.A.y - (x - base.A.x) * base.Normal.x / ny;
        const double ya = b0 + vMin / ny, yb = b0 + vMax / ny;
        const int yIni = std::max(0, cvFloor(std::min(ya, yb)) - 1);
        const int yFim = std::min(lapis.rows - 1, cvCeil(std::max(ya, yb)) + 1);
        for (int y = yIni; y <= yFim; ++y) {
            if (!lapis.at<uint8_t>(y, x))
                continue;
            const double v = base.Avanco(cv::Point2d(x, y));
            if (v < vMin || v > vMax)
                continue;
            const double e = esc.at<uint8_t>(y, x);
            s += e;
            sy += e * y;
        }
        if (s > 0) {
            centros.emplace_back(x, sy / s);
            pesos.push_back(s);
        }
    }
    if (centros.size() < 5)
        return false;
    // The line is the longest chain of columns with small gaps between them.
    const double lacuna = area.PxX(4);
    size_t melhorI = 0, melhorF = 0, i0 = 0;
    double melhorPeso = -1, peso = 0;
    for (size_t i = 0; i < centros.size(); ++i) {
        if (i > 0 && centros[i].x - centros[i - 1].x > lacuna) {
            i0 = i;
            peso = 0;
        }
        peso += pesos[i];
        if (peso > melhorPeso) {
            melhorPeso = peso;
            melhorI = i0;
            melhorF = i;
        }
    }
    double pesoTotal = 0;
    for (double w : pesos)
        pesoTotal += w;
    const double x1 = centros[melhorI].x, x2 = centros[melhorF].x;
    if (area.MmX(x2 - x1) < 5)
        return false;
    std::vector<cv::Point2d> usados(centros.begin() + static_cast<std::ptrdiff_t>(melhorI),
                                    centros.begin() + static_cast<std::ptrdiff_t>(melhorF) + 1);
    std::vector<double> pesosUsados(pesos.begin() + static_cast<std::ptrdiff_t>(melhorI),
                                    pesos.begin() + static_cast<std::ptrdiff_t>(melhorF) + 1);
    TAjuste aj;
    if (!faixa::AjustarReta(usados, pesosUsados, area.PxY(0.25), aj))
        return false;
    linha.A = aj.A;
    linha.B = aj.B;

    const double norma = std::hypot(1.0, aj.A);
    const cv::Point2d d(1 / norma, aj.A / norma), n(-d.y, d.x);
    auto Em = [&](double x) { return cv::Point2d(x, aj.A * x + aj.B); };
    const double dentro = std::min(area.PxX(2), (x2 - x1) / 4);
    const cv::Point2d pE = Em(x1 + dentro), pD = Em(x2 - dentro);
    const double meia = area.PxY(0.55);
    const double nivel = faixa::NivelDoTraco(esc, pE, pD, n, meia);
    // The stroke's width from its summed darkness over its darkest pixels.
    std::vector<double> picos;
    for (const cv::Point2d &c : usados) {
        const int x = cvRound(c.x), yc = cvRound(c.y);
        double pico = 0;
        for (int y = std::max(0, yc - 3); y <= std::min(esc.rows - 1, yc + 3); ++y)
            pico = std::max(pico, static_cast<double>(esc.at<uint8_t>(y, x)));
        picos.push_back(pico);
    }
    std::nth_element(picos.begin(), picos.begin() + static_cast<std::ptrdiff_t>(picos.size() / 2), picos.end());
    const double pico = std::max(1.0, picos[picos.size() / 2]);
    const double largura = std::clamp(nivel / pico, area.PxY(0.15), area.PxY(1.0));
    const double recuo = faixa::RecuoDaPontaRedonda(largura);
    const double fracao = nivel * faixa::FracaoNoFimDoLapis;
    const double tD = faixa::FimDaTinta(esc, pD, d, meia, fracao, area.PxX(1.0), dentro + area.PxX(6));
    const double tE = faixa::FimDaTinta(esc, pE, -d, meia, fracao, area.PxX(1.0), dentro + area.PxX(6));
    if (tD < 0 || tE < 0)
        return false;
    linha.Esquerda = pE - d * (tE - recuo);
    linha.Direita = pD + d * (tD - recuo);
    linha.Avanco = base.Avanco((linha.Esquerda + linha.Direita) * 0.5);
    linha.Confianca = 0.9;
    if (aj.Residuo > area.PxY(0.2))
        linha.Confianca -= 0.4;
    else if (aj.Residuo > area.PxY(0.12))
        linha.Confianca -= 0.2;
    if (area.MmX(linha.Direita.x - linha.Esquerda.x) < 15)
        linha.Confianca -= 0.35;
    // Much pencil at the same height apart from the line: a line in pieces,
    // or something else drawn beside it.
    if (melhorPeso < 0.85 * pesoTotal)
        linha.Confianca = std::min(linha.Confianca, 0.45);
    // Ends more than a couple of millimetres past the columns seen: ink
    // bridged from something else.
    if (std::fabs(tD - dentro) > area.PxX(2) || std::fabs(tE - dentro) > area.PxX(2))
        linha.Confianca -= 0.3;
    return true;
}

std::vector<TLinhaDesenhada> LinhasDesenhadas(const TArea &area, const cv::Mat &lapis, const faixa::TRetaImpressa &base)
{
    const std::vector<double> h = PerfilDeAvanco(area, lapis, base);
    const int raio = std::max(2, cvRound(area.PxY(1.5)));
    struct TPico
    {
        int V;
        double Massa;
    };
    std::vector<TPico> picos;
    const int n = static_cast<int>(h.size());
    for (int v = 1; v + 1 < n; ++v) {
        if (h[static_cast<size_t>(v)] <= 0)
            continue;
        bool maximo = true;
        for (int k = std::max(0, v - raio); k <= std::min(n - 1, v + raio) && maximo; ++k)
            if (h[static_cast<size_t>(k)] > h[static_cast<size_t>(v)] || (h[static_cast<size_t>(k)] == h[static_cast<size_t>(v)] && k < v))
                maximo = false;
        if (!maximo)
            continue;
        double massa = 0;
        for (int k = std::max(0, v - raio); k <= std::min(n - 1, v + raio); ++k)
            massa += h[static_cast<size_t>(k)];
        picos.push_back({v, massa});
    }
    // A line of at least 5 mm of pencil.
    const double massaMinima = area.PxX(5) * area.PxY(0.3) * 100;
    picos.erase(std::remove_if(picos.begin(), picos.end(), [&](const TPico &p) { return p.Massa < massaMinima; }),
                picos.end());

    std::vector<TLinhaDesenhada> linhas;
    for (size_t i = 0; i < picos.size(); ++i) {
        const double antes = i > 0 ? (picos[i].V - picos[i - 1].V) / 2.0 : area.PxY(2);
        const double depois = i + 1 < picos.size() ? (picos[i + 1].V - picos[i].V) / 2.0 : area.PxY(2);
        TLinhaDesenhada l;
        if (MedirLinha(area, lapis, base, picos[i].V - std::min(antes, area.PxY(2.5)),
                       picos[i].V + std::min(depois, area.PxY(2.5)), l))
            linhas.push_back(l);
    }
    std::sort(linhas.begin(), linhas.end(), [](const auto &a, const auto &b) { return a.Avanco < b.Avanco; });
    return linhas;
}

// Distance from the base along its normal through the base's middle to
// where a drawn line crosses it.
double AvancoNoMeio(const faixa::TRetaImpressa &base, const TLinhaDesenhada &l)
{
    const cv::Point2d m = base.Meio(), n = base.Normal;
    const double den = n.y - l.A * n.x;
    if (std::fabs(den) < 1e-9)
        return l.Avanco;
    return (l.A * m.x + l.B - m.y) / den;
}

TMarcaProposta Reta(const cv::Point2d &a, const cv::Point2d &b, double confianca, std::string descricao)
{
    TMarcaProposta m;
    m.Tipo = TTipoMarca::Reta;
    m.Pontos = {Pixel(a), Pixel(b)};
    m.Confianca = std::clamp(confianca, 0.0, 1.0);
    m.Descricao = std::move(descricao);
    return m;
}

} // namespace

TProposta SugerirParalelas(const TArea &area, const TPedido &pedido)
{
    TProposta r;
    const bool paraCima = faixa::FaixaParaCima(pedido.SubTipo);
    const auto base = faixa::AcharRetaImpressa(area, paraCima);
    if (!base) {
        r.NaoEncontrada = "a linha de base impressa";
        return r;
    }
    r.Marcas.push_back(Reta(base->A, base->B, base->Confianca, "a linha de base impressa"));

    const cv::Mat lapis = faixa::MascaraDoLapis(area, *base);
    const std::vector<TLinhaDesenhada> linhas = LinhasDesenhadas(area, lapis, *base);
    if (linhas.size() < 7) {
        r.NaoEncontrada = "o clique logo após a 6ª linha desenhada (só " + std::to_string(linhas.size())
                          + (linhas.size() == 1 ? " linha desenhada encontrada)" : " linhas desenhadas encontradas)");
        return r;
    }

    // The click: half the examinee's own spacing past the sixth line, on the
    // base's middle. The sixth line is taken at its start (its left end),
    // the height the examinee set it at; the spacing from the lines that
    // follow it.
    std::vector<double> avancos;
    for (const auto &l : linhas)
        avancos.push_back(AvancoNoMeio(*base, l));
    const double sexta = base->Avanco(linhas[5].Esquerda);
    const double lacuna67 = avancos[6] - sexta;
    double espaco = lacuna67;
    if (linhas.size() >= 9) {
        std::vector<cv::Point2d> pontos;
        for (size_t k = 6; k < avancos.size(); ++k)
            pontos.emplace_back(static_cast<double>(k), avancos[k]);
        TAjuste aj;
        if (faixa::AjustarReta(pontos, {}, area.PxY(0.8), aj) && aj.A > 0)
            espaco = aj.A;
    }
    double confiancaClique = 0.9;
    if (espaco < 0.5 * lacuna67 || espaco > 1.5 * lacuna67) {
        // Spacing far from the gap after the sixth line: the gap itself.
        espaco = lacuna67;
        confiancaClique = 0.5;
    }
    if (area.MmY(lacuna67) < 1.5)
        confiancaClique = 0.4;
    double avancoClique = sexta + espaco / 2;
    // The click must fall in the gap between the sixth and seventh lines on
    // the base's middle, well clear of both.
    const double lacunaNoMeio = avancos[6] - avancos[5];
    if (avancoClique < avancos[5] + 0.25 * lacunaNoMeio || avancoClique > avancos[6] - 0.25 * lacunaNoMeio) {
        avancoClique = (avancos[5] + avancos[6]) / 2;
        confiancaClique = std::min(confiancaClique, 0.5);
    }
    const cv::Point2d clique = base->Meio() + base->Normal * avancoClique;
    TMarcaProposta mc;
    mc.Tipo = TTipoMarca::Clique;
    mc.Pontos = {Pixel(clique)};
    mc.Confianca = std::min(confiancaClique, std::min(linhas[5].Confianca, linhas[6].Confianca) + 0.1);
    mc.Descricao = "o clique logo após a 6ª linha desenhada";
    r.Marcas.push_back(mc);

    // The band: from the click's line to the one 100 mm further down or up
    // the sheet, both parallel to the base.
    const double fim = avancoClique + area.PxY(100) * std::fabs(base->Normal.y);
    const double folga = area.PxY(0.6);
    int dentro = 0;
    for (const TLinhaDesenhada &l : linhas) {
        if (l.Avanco < avancoClique || l.Avanco > fim)
            continue;
        ++dentro;
        double c = l.Confianca;
        if (l.Avanco - avancoClique < folga || fim - l.Avanco < folga)
            c = std::min(c, 0.5);
        r.Marcas.push_back(Reta(l.Esquerda, l.Direita, c, "a " + faixa::Ordinal(dentro, true) + " linha dentro da franja"));
    }
    if (dentro == 0)
        r.NaoEncontrada = "a 1ª linha dentro da franja";
    return r;
}

} // namespace assist
