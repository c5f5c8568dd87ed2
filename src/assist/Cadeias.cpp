// Chains: pencil loops (links) stacked up or down from a short printed line,
// each overlapping its neighbours. An ellipse of the links' size slid along
// the chain lies on the most ink where it sits on a link, and little between
// two; each link found so is then fitted on its own ink, and its box encloses
// the ellipse with half a millimetre to spare.

#include "assist/Detectores.h"
#include "assist/ElosComuns.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace assist {

namespace {

constexpr double kFolgaMm = 0.5;
constexpr double kFranjaMm = 50;

struct TElipse
{
    double Cx = 0, Cy = 0, Rx = 0, Ry = 0;
    double Cobertura = 0;  // mean blurred ink darkness along it, 0..1
};

// How much ink lies along the ellipse: the mean of the blurred ink darkness
// sampled on it.
double Cobertura(const cv::Mat &mapa, const TElipse &e, bool grosseira = false)
{
    // The unit circle's points, worked out once.
    struct TCirculo
    {
        std::vector<cv::Point2d> Pontos;
        explicit TCirculo(int n)
        {
            for (int k = 0; k < n; ++k)
                Pontos.emplace_back(std::cos(2 * CV_PI * k / n), std::sin(2 * CV_PI * k / n));
        }
    };
    static const TCirculo fino(160), grosso(96);
    const std::vector<cv::Point2d> &circulo = grosseira ? grosso.Pontos : fino.Pontos;
    double soma = 0;
    for (const cv::Point2d &u : circulo) {
        const double x = e.Cx + e.Rx * u.x, y = e.Cy + e.Ry * u.y;
        const int x0 = cvFloor(x), y0 = cvFloor(y);
        if (x0 < 0 || y0 < 0 || x0 + 1 >= mapa.cols || y0 + 1 >= mapa.rows)
            continue;
        const double fx = x - x0, fy = y - y0;
        const float *l0 = mapa.ptr<float>(y0), *l1 = mapa.ptr<float>(y0 + 1);
        soma += (1 - fy) * ((1 - fx) * l0[x0] + fx * l0[x0 + 1]) + fy * ((1 - fx) * l1[x0] + fx * l1[x0 + 1]);
    }
    return soma / static_cast<double>(circulo.size());
}

// The ends of a link are where its neighbours' ink crowds it: they are
// searched for along the column, the sides staying put, for the ellipse that
// lies on the most ink; then every parameter is nudged the same way.
TElipse AjustarPorCobertura(TElipse e, const cv::Mat &mapa, double pxMm, double alcanceMm)
{
    auto Topo = [](const TElipse &el) { return el.Cy - el.Ry; };
    auto Base = [](const TElipse &el) { return el.Cy + el.Ry; };
    double melhor = Cobertura(mapa, e);
    for (const double passo : {0.15 * pxMm, 0.04 * pxMm}) {
        const double alcance = passo == 0.15 * pxMm ? alcanceMm * pxMm : 0.2 * pxMm;
        const double t0 = Topo(e), b0 = Base(e);
        TElipse melhorE = e;
        for (double t = t0 - alcance; t <= t0 + alcance + 1e-9; t += passo)
            for (double b = b0 - alcance; b <= b0 + alcance + 1e-9; b += passo) {
                if (b - t < e.Rx)
                    continue;
                TElipse c = e;
                c.Cy = (t + b) / 2;
                c.Ry = (b - t) / 2;
                const double v = Cobertura(mapa, c);
                if (v > melhor) {
                    melhor = v;
                    melhorE = c;
                }
            }
        e = melhorE;
    }
    const double passo = 0.03 * pxMm;
    for (int volta = 0; volta < 30; ++volta) {
        bool melhorou = false;
        for (int p = 0; p < 4; ++p)
            for (int s : {-1, 1}) {
                TElipse c = e;
                double *v = p == 0 ? &c.Cx : p == 1 ? &c.Cy : p == 2 ? &c.Rx : &c.Ry;
                *v += s * passo;
                const double cob = Cobertura(mapa, c);
                if (cob > melhor) {
                    melhor = cob;
                    e = c;
                    melhorou = true;
                }
            }
        if (!melhorou)
            break;
    }
    e.Cobertura = melhor;
    return e;
}

std::string Ordinal(size_t n) { return std::to_string(n) + "º"; }

} // namespace

TProposta SugerirCadeias(const TArea &area, const TPedido &pedido)
{
    TProposta proposta;
    auto NaoAchou = [&](const std::string &texto) {
        proposta.NaoEncontrada = texto;
        return proposta;
    };
    const bool sobe = pedido.SubTipo == TSubTipo::Egocifugo || pedido.SubTipo == TSubTipo::Ascendentes;
    const int dir = sobe ? -1 : 1;  // the way the chain grows, in image rows
    const double mm = area.Px(1.0);
    const cv::Mat lapis = MascaraLapis(area);

    cv::Mat rotulos, stats, centros;
    const int n = cv::connectedComponentsWithStats(lapis, rotulos, stats, centros, 8, CV_32S);
    auto Caixa = [&](int r) {
        return cv::Rect(stats.at<int>(r, cv::CC_STAT_LEFT), stats.at<int>(r, cv::CC_STAT_TOP),
                        stats.at<int>(r, cv::CC_STAT_WIDTH), stats.at<int>(r, cv::CC_STAT_HEIGHT));
    };
    std::vector<int> grandes;
    for (int r = 1; r < n; ++r)
        if (std::max(Caixa(r).width, Caixa(r).height) >= 1.0 * mm)
            grandes.push_back(r);

    // The printed line the chain starts at: the one with pencil just beyond it.
    std::optional<TTracoImpresso> linha;
    std::vector<int> cadeia;
    for (const TTracoImpresso &t : TracosImpressosHorizontais(area, 4, 40)) {
        const double y = t.Meio().y;
        const double ya = dir < 0 ? y - 8 * mm : y + 0.3 * mm, yb = dir < 0 ? y - 0.3 * mm : y + 8 * mm;
        const cv::Rect janela(cvFloor(t.A.x - 3 * mm), cvFloor(ya), cvCeil(t.B.x - t.A.x + 6 * mm), cvCeil(yb - ya));
        std::vector<int> semente;
        for (int r : grandes)
            if ((Caixa(r) & janela).area() > 0)
                semente.push_back(r);
        if (!semente.empty()) {
            linha = t;
            cadeia = semente;
            break;
        }
    }
    if (cadeia.empty()) {
        // No printed line: the largest pencil trace, counted from its start side.
        int maior = -1;
        for (int r : grandes)
            if (maior < 0 || Caixa(r).height > Caixa(maior).height)
                maior = r;
        if (maior < 0)
            return NaoAchou("o 3º elo: a cadeia não foi encontrada");
        cadeia.push_back(maior);
    }
    // The rest of the chain: traces above or below it, in its column.
    cv::Rect extensao = Caixa(cadeia.front());
    for (int r : cadeia)
        extensao |= Caixa(r);
    for (bool cresceu = true; cresceu;) {
        cresceu = false;
        for (int r : grandes) {
            if (std::find(cadeia.begin(), cadeia.end(), r) != cadeia.end())
                continue;
            const cv::Rect c = Caixa(r);
            const int vao = std::max(c.y - (extensao.y + extensao.height), extensao.y - (c.y + c.height));
            const bool coluna = c.x < extensao.x + extensao.width + 2 * mm && c.x + c.width > extensao.x - 2 * mm;
            if (coluna && vao <= 3 * mm) {
                cadeia.push_back(r);
                extensao |= c;
                cresceu = true;
            }
        }
    }
    cv::Mat mascara = cv::Mat::zeros(lapis.size(), CV_8U);
    for (int y = extensao.y; y < extensao.y + extensao.height; ++y) {
        const int *lr = rotulos.ptr<int>(y);
        uint8_t *m = mascara.ptr<uint8_t>(y);
        for (int x = extensao.x; x < extensao.x + extensao.width; ++x)
            if (lr[x] > 0 && std::find(cadeia.begin(), cadeia.end(), lr[x]) != cadeia.end())
                m[x] = 255;
    }

    // The chain's width row by row gives the links' width; the middle of the
    // wide rows, followed along the chain, where its links are centred.
    const int y0 = extensao.y, linhas = extensao.height;
    std::vector<int> esq(linhas, -1), dirx(linhas, -1);
    std::vector<double> largura(linhas, 0);
    for (int i = 0; i < linhas; ++i) {
        const uint8_t *m = mascara.ptr<uint8_t>(y0 + i);
        for (int x = extensao.x; x < extensao.x + extensao.width; ++x)
            if (m[x]) {
                if (esq[i] < 0)
                    esq[i] = x;
                dirx[i] = x;
            }
        if (esq[i] >= 0)
            largura[i] = dirx[i] - esq[i] + 1;
    }
    std::vector<double> ordenadas(largura);
    std::sort(ordenadas.begin(), ordenadas.end());
    const double larguraTipica = ordenadas[static_cast<size_t>(0.9 * (ordenadas.size() - 1))];
    if (larguraTipica < 2 * mm)
        return NaoAchou("o 3º elo: a cadeia não foi encontrada");
    const double rx0 = std::max(1.0, larguraTipica / 2 - 0.2 * mm - 0.5);
    std::vector<double> meio(linhas, -1);
    {
        const int janela = cvRound(4 * mm);
        std::vector<double> valores;
        for (int i = 0; i < linhas; ++i) {
            valores.clear();
            for (int j = std::max(0, i - janela); j <= std::min(linhas - 1, i + janela); ++j)
                if (largura[j] >= 0.8 * larguraTipica)
                    valores.push_back((esq[j] + dirx[j]) / 2.0);
            if (valores.empty())
                continue;
            std::nth_element(valores.begin(), valores.begin() + static_cast<std::ptrdiff_t>(valores.size() / 2), valores.end());
            meio[i] = valores[valores.size() / 2];
        }
    }

    cv::Mat mapa;
    area.Escuridao.copyTo(mapa, mascara);
    mapa.convertTo(mapa, CV_32F, 1.0 / 255);
    cv::GaussianBlur(mapa, mapa, cv::Size(), std::max(0.5, 0.12 * mm));

    // How much ink an ellipse of the links' width centred on each row meets,
    // with the best of a few heights.
    const int passo = std::max(1, cvRound(0.15 * mm));
    std::vector<double> perfil(linhas, 0), alturas(linhas, 0);
    for (int i = 0; i < linhas; i += passo) {
        if (meio[i] < 0)
            continue;
        for (double fator : {0.85, 0.95, 1.05, 1.15, 1.25, 1.35}) {
            const TElipse e{meio[i], static_cast<double>(y0 + i), rx0, rx0 * fator, 0};
            const double c = Cobertura(mapa, e, true);
            if (c > perfil[i]) {
                perfil[i] = c;
                alturas[i] = rx0 * fator;
            }
        }
    }
    // Links: the rows where that ink peaks, clear of a higher peak nearby.
    const int vizinhanca = std::max(2, cvRound(0.7 * rx0));
    double maiorPico = 0;
    for (double c : perfil)
        maiorPico = std::max(maiorPico, c);
    std::vector<TElipse> elos;
    for (int i = 0; i < linhas; i += passo) {
        if (perfil[i] < 0.45 * maiorPico)
            continue;
        bool pico = true;
        for (int j = std::max(0, i - vizinhanca); j <= std::min(linhas - 1, i + vizinhanca) && pico; ++j)
            if (perfil[j] > perfil[i] || (perfil[j] == perfil[i] && j < i))
                pico = false;
        if (!pico)
            continue;
        const TElipse inicial{meio[i], static_cast<double>(y0 + i), rx0, alturas[i], perfil[i]};
        const TElipse e = AjustarPorCobertura(inicial, mapa, mm, 0.8);
        if (!elos.empty() && std::fabs(e.Cy - elos.back().Cy) < 0.6 * rx0) {
            if (e.Cobertura > elos.back().Cobertura)
                elos.back() = e;
            continue;
        }
        elos.push_back(e);
    }
    if (elos.size() < 4)
        return NaoAchou("o 3º elo: a cadeia tem menos de quatro elos");
    // From the start of the chain outwards.
    if (dir < 0)
        std::reverse(elos.begin(), elos.end());

    // How sure: the chain starts at its printed line, the links are alike and
    // evenly spaced, and each one's ink follows its ellipse.
    double confianca = linha ? 0.95 : 0.5;
    if (linha) {
        const TElipse &primeiro = elos.front();
        const double borda = primeiro.Cy - dir * primeiro.Ry;
        const double distancia = dir * (borda - linha->Meio().y);
        if (distancia > 5 * mm || distancia < -0.5 * mm)
            confianca = 0.45;
    }
    std::vector<double> rxs, rys, passos, coberturas;
    for (const TElipse &e : elos) {
        rxs.push_back(e.Rx);
        rys.push_back(e.Ry);
        coberturas.push_back(e.Cobertura);
    }
    for (size_t i = 0; i + 1 < elos.size(); ++i)
        passos.push_back(std::fabs(elos[i + 1].Cy - elos[i].Cy));
    auto Mediana = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double rxm = Mediana(rxs), rym = Mediana(rys), passom = Mediana(passos), coberturam = Mediana(coberturas);
    auto ConfiancaDoElo = [&](size_t i) {
        double c = confianca;
        const TElipse &e = elos[i];
        if (e.Cobertura < 0.7 * coberturam || std::fabs(e.Rx - rxm) > 0.25 * rxm || std::fabs(e.Ry - rym) > 0.25 * rym)
            c = std::min(c, 0.4);
        for (size_t j : {i - 1, i}) {
            if (j >= passos.size())
                continue;
            if (std::fabs(passos[j] - passom) > 0.4 * passom)
                c = std::min(c, 0.5);
        }
        return c;
    };

    auto CaixaDoElo = [&](const TElipse &e) {
        const double fx = area.PxX(kFolgaMm), fy = area.PxY(kFolgaMm);
        return std::make_pair(Pixel(e.Cx - e.Rx - fx, e.Cy - e.Ry - fy), Pixel(e.Cx + e.Rx + fx, e.Cy + e.Ry + fy));
    };
    auto Marca = [&](size_t i, std::string texto) {
        const auto c = CaixaDoElo(elos[i]);
        TMarcaProposta m;
        m.Tipo = TTipoMarca::Retangulo;
        m.Pontos = {c.first, c.second};
        m.Confianca = ConfiancaDoElo(i);
        m.Descricao = std::move(texto);
        return m;
    };
    proposta.Marcas.push_back(Marca(2, "o 3º elo"));

    // The band: 50 mm from the third link's box, on the side the chain grows.
    const auto terceiro = CaixaDoElo(elos[2]);
    const double e = dir < 0 ? terceiro.first.Y : terceiro.second.Y;
    const double f = e + dir * area.PxY(kFranjaMm);
    const double ymin = std::min(e, f), ymax = std::max(e, f);
    size_t dentro = 0;
    for (size_t i = 3; i < elos.size(); ++i) {
        const auto c = CaixaDoElo(elos[i]);
        const double yc = (c.first.Y + c.second.Y) / 2.0;
        if (yc < ymin || yc > ymax)
            continue;
        ++dentro;
        TMarcaProposta m = Marca(i, "o " + Ordinal(i + 1) + " elo dentro da franja");
        if (std::fabs(yc - f) < 0.4 * mm)
            m.Confianca = std::min(m.Confianca, 0.5);  // on the band's edge
        proposta.Marcas.push_back(m);
    }
    if (dentro == 0)
        return NaoAchou("os elos dentro da franja: nenhum elo foi encontrado nela");
    // A chain that stops short of the band's far line may have lost links.
    const TElipse &ultimo = elos.back();
    if (dir * (ultimo.Cy - f) < 0 && std::fabs(ultimo.Cy - f) > passom * 1.5)
        for (TMarcaProposta &m : proposta.Marcas)
            m.Confianca = std::min(m.Confianca, 0.55);
    return proposta;
}

} // namespace assist
