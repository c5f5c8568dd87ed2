// Circles: a box around the printed circle, then around the last circle
// drawn, the one whose centre lies farthest from the printed one (the other
// circles go over the model). Boxes enclose a circle with a little to spare.

#include "assist/LinhasFechadas.h"

#include "assist/Detectores.h"
#include "assist/Linhas.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace assist {

namespace {

constexpr double kFolgaMm = 0.6;

// Least squares circle (algebraic) through the points.
std::optional<TCirculo> CirculoPorMinimosQuadrados(const std::vector<cv::Point2d> &pontos)
{
    if (pontos.size() < 3)
        return std::nullopt;
    cv::Mat A(static_cast<int>(pontos.size()), 3, CV_64F), b(static_cast<int>(pontos.size()), 1, CV_64F);
    for (int i = 0; i < A.rows; ++i) {
        const cv::Point2d &p = pontos[static_cast<size_t>(i)];
        A.at<double>(i, 0) = p.x;
        A.at<double>(i, 1) = p.y;
        A.at<double>(i, 2) = 1;
        b.at<double>(i) = -(p.x * p.x + p.y * p.y);
    }
    cv::Mat x;
    if (!cv::solve(A, b, x, cv::DECOMP_SVD))
        return std::nullopt;
    const double cx = -x.at<double>(0) / 2, cy = -x.at<double>(1) / 2;
    const double r2 = cx * cx + cy * cy - x.at<double>(2);
    if (!(r2 > 0))
        return std::nullopt;
    return TCirculo{{cx, cy}, std::sqrt(r2), 0};
}

std::optional<TCirculo> CirculoPor3(const cv::Point2d &a, const cv::Point2d &b, const cv::Point2d &c)
{
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (std::fabs(d) < 1e-9)
        return std::nullopt;
    const double a2 = a.dot(a), b2 = b.dot(b), c2 = c.dot(c);
    const cv::Point2d centro((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                             (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d);
    return TCirculo{centro, cv::norm(a - centro), 0};
}

// The share of the turn that the points near the circle cover (72 sectors).
double Cobertura(const TCirculo &c, const std::vector<cv::Point2d> &pontos, double tolerancia, std::vector<int> *perto)
{
    std::vector<bool> setores(72, false);
    for (size_t i = 0; i < pontos.size(); ++i) {
        const cv::Point2d d = pontos[i] - c.Centro;
        if (std::fabs(std::hypot(d.x, d.y) - c.Raio) <= tolerancia) {
            const double ang = std::atan2(d.y, d.x) + M_PI;
            setores[static_cast<size_t>(std::min(71.0, ang / (2 * M_PI) * 72))] = true;
            if (perto)
                perto->push_back(static_cast<int>(i));
        }
    }
    return static_cast<double>(std::count(setores.begin(), setores.end(), true)) / 72.0;
}

// The circle through the ridge of its own stroke: going out along each
// radius, the darkest point near the circle (the nearest of the ridges when
// other strokes run close by), fitted by least squares without the odd
// point off it. A fit on every inked pixel within a band leans towards
// whatever ink lies on one side of the stroke, and blur widens the band.
TCirculo CirculoPelaCrista(const cv::Mat &escuridao, const TCirculo &c, double alcance, double tolerancia)
{
    std::vector<cv::Point2d> cristas;
    const int angulos = 180;
    for (int k = 0; k < angulos; ++k) {
        const double a = 2 * M_PI * k / angulos;
        const cv::Point2d d(std::cos(a), std::sin(a));
        std::vector<double> perfil;
        std::vector<double> posicoes;
        for (double s = -alcance; s <= alcance + 1e-9; s += 0.5) {
            const cv::Point2d p = c.Centro + d * (c.Raio + s);
            const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
            if (x < 0 || y < 0 || x + 1 >= escuridao.cols || y + 1 >= escuridao.rows) {
                perfil.push_back(0);
            } else {
                const double fx = p.x - x, fy = p.y - y;
                const uint8_t *l0 = escuridao.ptr<uint8_t>(y), *l1 = escuridao.ptr<uint8_t>(y + 1);
                perfil.push_back((1 - fy) * ((1 - fx) * l0[x] + fx * l0[x + 1]) + fy * ((1 - fx) * l1[x] + fx * l1[x + 1]));
            }
            posicoes.push_back(s);
        }
        const double maior = *std::max_element(perfil.begin(), perfil.end());
        if (maior < 40)
            continue;
        // The ridge nearest the circle among those nearly as dark as the darkest.
        int escolhido = -1;
        for (size_t i = 1; i + 1 < perfil.size(); ++i)
            if (perfil[i] >= perfil[i - 1] && perfil[i] >= perfil[i + 1] && perfil[i] >= 0.6 * maior)
                if (escolhido < 0 || std::fabs(posicoes[i]) < std::fabs(posicoes[static_cast<size_t>(escolhido)]))
                    escolhido = static_cast<int>(i);
        if (escolhido < 0)
            continue;
        const size_t i = static_cast<size_t>(escolhido);
        const double denominador = perfil[i - 1] - 2 * perfil[i] + perfil[i + 1];
        const double ajuste = denominador < 0 ? std::clamp(0.5 * (perfil[i - 1] - perfil[i + 1]) / denominador, -0.5, 0.5) : 0;
        cristas.push_back(c.Centro + d * (c.Raio + posicoes[i] + 0.5 * ajuste));
    }
    if (cristas.size() < angulos / 3)
        return c;
    TCirculo r = c;
    std::vector<cv::Point2d> usados = cristas;
    for (int volta = 0; volta < 3; ++volta) {
        const auto ajustado = CirculoPorMinimosQuadrados(usados);
        if (!ajustado)
            return c;
        r.Centro = ajustado->Centro;
        r.Raio = ajustado->Raio;
        usados.clear();
        for (const auto &p : cristas)
            if (std::fabs(cv::norm(p - r.Centro) - r.Raio) <= tolerancia)
                usados.push_back(p);
        if (usados.size() < angulos / 3)
            return c;
    }
    return r;
}

} // namespace

std::vector<TCirculo> CirculosDaTinta(const std::vector<cv::Point2d> &pontosTodos, double raioMinimo, double raioMaximo,
                                      double tolerancia, double coberturaMinima, size_t quantos)
{
    std::vector<cv::Point2d> pontos = pontosTodos;
    std::vector<TCirculo> achados;
    std::mt19937 gerador(4242);
    while (achados.size() < quantos && pontos.size() >= 20) {
        std::uniform_int_distribution<size_t> sorteio(0, pontos.size() - 1);
        int melhor = 0;
        TCirculo melhorCirculo;
        // Counting on a sample keeps every try cheap.
        std::vector<cv::Point2d> amostra;
        const size_t passo = std::max<size_t>(1, pontos.size() / 1500);
        for (size_t i = 0; i < pontos.size(); i += passo)
            amostra.push_back(pontos[i]);
        for (int t = 0; t < 600; ++t) {
            const auto c = CirculoPor3(pontos[sorteio(gerador)], pontos[sorteio(gerador)], pontos[sorteio(gerador)]);
            if (!c || c->Raio < raioMinimo || c->Raio > raioMaximo)
                continue;
            int n = 0;
            for (const auto &p : amostra)
                if (std::fabs(cv::norm(p - c->Centro) - c->Raio) <= tolerancia)
                    ++n;
            // Larger circles naturally gather more points: weigh by the circumference.
            const int nota = static_cast<int>(n * 1000 / c->Raio);
            if (nota > melhor) {
                melhor = nota;
                melhorCirculo = *c;
            }
        }
        if (melhor == 0)
            break;
        TCirculo c = melhorCirculo;
        std::vector<int> perto;
        for (int volta = 0; volta < 3; ++volta) {
            perto.clear();
            Cobertura(c, pontos, tolerancia, &perto);
            std::vector<cv::Point2d> p;
            for (int i : perto)
                p.push_back(pontos[static_cast<size_t>(i)]);
            const auto r = CirculoPorMinimosQuadrados(p);
            if (!r)
                break;
            c = *r;
        }
        perto.clear();
        c.Cobertura = Cobertura(c, pontos, tolerancia, &perto);
        if (c.Cobertura < coberturaMinima)
            break;
        achados.push_back(c);
        std::vector<cv::Point2d> resto;
        std::vector<bool> tirar(pontos.size(), false);
        for (int i : perto)
            tirar[static_cast<size_t>(i)] = true;
        for (size_t i = 0; i < pontos.size(); ++i)
            if (!tirar[i])
                resto.push_back(pontos[i]);
        pontos.swap(resto);
    }
    return achados;
}

std::pair<TPixel, TPixel> CaixaDoCirculo(const TCirculo &c, double pxPorMmX, double pxPorMmY)
{
    const double rx = c.Raio + kFolgaMm * pxPorMmX, ry = c.Raio + kFolgaMm * pxPorMmY;
    return {Pixel(c.Centro.x - rx, c.Centro.y - ry), Pixel(c.Centro.x + rx, c.Centro.y + ry)};
}

TProposta SugerirCirculos(const TArea &area, const TPedido &)
{
    TProposta p;
    const double mm = area.Px(1);
    // The printed circle: the best circle through printed ink.
    // A scan's blur can leave thin print lighter than the printed mask's
    // threshold: then the darkest ink of this area stands for it.
    cv::Mat impresso = area.Impresso;
    std::vector<TCirculo> modelos;
    for (int tentativa = 0; tentativa < 2 && modelos.empty(); ++tentativa) {
        if (tentativa == 1) {
            // Only where some print shows: a lone pencil circle is no printed one.
            if (cv::countNonZero(area.Impresso) < mm * mm)
                break;
            impresso = linhas::MascaraDaTintaMaisEscura(area);
        }
        std::vector<cv::Point2d> impressos;
        cv::Mat pontosImpressos;
        cv::findNonZero(impresso, pontosImpressos);
        for (int i = 0; i < static_cast<int>(pontosImpressos.total()); ++i) {
            const cv::Point pt = pontosImpressos.at<cv::Point>(i);
            impressos.emplace_back(pt.x, pt.y);
        }
        modelos = CirculosDaTinta(impressos, 2 * mm, 40 * mm, 0.3 * mm, 0.4, 1);
    }
    if (modelos.empty()) {
        p.NaoEncontrada = "o círculo impresso";
        return p;
    }
    const TCirculo &modelo = modelos.front();
    TMarcaProposta m;
    m.Tipo = TTipoMarca::Retangulo;
    const auto cm = CaixaDoCirculo(modelo, area.PxPorMmX, area.PxPorMmY);
    m.Pontos = {cm.first, cm.second};
    m.Descricao = "o círculo impresso";
    m.Confianca = modelo.Cobertura > 0.6 ? 0.95 : 0.5;
    p.Marcas.push_back(m);

    // The drawn circles: pencil ink clear of the printed stroke.
    cv::Mat perto;
    cv::dilate(impresso, perto, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    cv::Mat lapis = area.Tinta & ~perto;
    std::vector<cv::Point2d> tracos;
    cv::Mat pontosLapis;
    cv::findNonZero(lapis, pontosLapis);
    for (int i = 0; i < static_cast<int>(pontosLapis.total()); ++i) {
        const cv::Point pt = pontosLapis.at<cv::Point>(i);
        tracos.emplace_back(pt.x, pt.y);
    }
    const auto desenhados = CirculosDaTinta(tracos, modelo.Raio * 0.4, modelo.Raio * 2.0, 0.3 * mm, 0.45, 5);
    std::vector<TCirculo> refinados;
    for (const TCirculo &c : desenhados)
        refinados.push_back(CirculoPelaCrista(area.Escuridao, c, 0.5 * mm, 0.15 * mm));
    const TCirculo *ultimo = nullptr;
    double maior = -1, segundo = -1;
    for (const TCirculo &c : refinados) {
        const double d = cv::norm(c.Centro - modelo.Centro);
        if (d > maior) {
            segundo = maior;
            maior = d;
            ultimo = &c;
        } else if (d > segundo) {
            segundo = d;
        }
    }
    if (!ultimo) {
        p.NaoEncontrada = "o último círculo traçado pelo examinando";
        return p;
    }
    TMarcaProposta u;
    u.Tipo = TTipoMarca::Retangulo;
    const auto cu = CaixaDoCirculo(*ultimo, area.PxPorMmX, area.PxPorMmY);
    u.Pontos = {cu.first, cu.second};
    u.Descricao = "o último círculo traçado pelo examinando";
    // Sure when it stands clear of the model and of the other circles.
    double c = 0.9;
    if (maior < 1.2 * mm || (segundo >= 0 && maior - segundo < 0.8 * mm))
        c = 0.45;
    if (ultimo->Cobertura < 0.7)
        c = std::min(c, 0.5);
    u.Confianca = c;
    p.Marcas.push_back(u);
    return p;
}

} // namespace assist
