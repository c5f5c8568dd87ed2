#include "assist/Linhas.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace assist::linhas {

namespace {

double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    const auto meio = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), meio, v.end());
    return *meio;
}

TReta Orientada(TReta r)
{
    if (r.D.x < 0 || (r.D.x == 0 && r.D.y < 0))
        r.D = -r.D;
    return r;
}

} // namespace

std::optional<TReta> RetaPorMinimosQuadrados(const std::vector<cv::Point2d> &pontos)
{
    if (pontos.size() < 2)
        return std::nullopt;
    cv::Point2d media(0, 0);
    for (const auto &p : pontos)
        media += p;
    media *= 1.0 / static_cast<double>(pontos.size());
    double sxx = 0, sxy = 0, syy = 0;
    for (const auto &p : pontos) {
        const cv::Point2d d = p - media;
        sxx += d.x * d.x;
        sxy += d.x * d.y;
        syy += d.y * d.y;
    }
    if (sxx + syy <= 0)
        return std::nullopt;
    // Direction of largest spread.
    const double angulo = 0.5 * std::atan2(2 * sxy, sxx - syy);
    return Orientada(TReta{media, {std::cos(angulo), std::sin(angulo)}});
}

std::optional<TReta> RetaRobusta(const std::vector<cv::Point2d> &pontos, double tolerancia, double inclinacaoMaxima,
                                 std::vector<int> *usados)
{
    if (pontos.size() < 2)
        return std::nullopt;
    std::mt19937 gerador(12345);
    std::uniform_int_distribution<size_t> sorteio(0, pontos.size() - 1);
    double minimaSeparacao = 0;
    {
        double xmin = pontos[0].x, xmax = pontos[0].x;
        for (const auto &p : pontos) {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
        }
        minimaSeparacao = (xmax - xmin) / 8;
    }
    int melhor = -1;
    TReta melhorReta;
    const int tentativas = 300;
    for (int t = 0; t < tentativas; ++t) {
        const cv::Point2d a = pontos[sorteio(gerador)], b = pontos[sorteio(gerador)];
        const double dx = b.x - a.x;
        if (std::fabs(dx) < std::max(1.0, minimaSeparacao))
            continue;
        if (std::fabs((b.y - a.y) / dx) > inclinacaoMaxima)
            continue;
        const cv::Point2d d = (b - a) * (1.0 / std::hypot(b.x - a.x, b.y - a.y));
        const TReta r = Orientada({a, d});
        int n = 0;
        for (const auto &p : pontos)
            if (std::fabs(r.Atraves(p)) <= tolerancia)
                ++n;
        if (n > melhor) {
            melhor = n;
            melhorReta = r;
        }
    }
    if (melhor < 2)
        return std::nullopt;
    TReta r = melhorReta;
    std::vector<int> indices;
    for (int volta = 0; volta < 3; ++volta) {
        indices.clear();
        std::vector<cv::Point2d> perto;
        for (size_t i = 0; i < pontos.size(); ++i)
            if (std::fabs(r.Atraves(pontos[i])) <= tolerancia) {
                perto.push_back(pontos[i]);
                indices.push_back(static_cast<int>(i));
            }
        const auto refinada = RetaPorMinimosQuadrados(perto);
        if (!refinada)
            break;
        r = *refinada;
    }
    if (usados)
        *usados = indices;
    return r;
}

std::optional<cv::Point2d> Cruzamento(const TReta &a, const TReta &b)
{
    const double det = a.D.x * (-b.D.y) - a.D.y * (-b.D.x);
    if (std::fabs(det) < 1e-9)
        return std::nullopt;
    const cv::Point2d w = b.P - a.P;
    const double t = (w.x * (-b.D.y) - w.y * (-b.D.x)) / det;
    return a.Em(t);
}

double Escuridao(const cv::Mat &escuridao, const cv::Point2d &p)
{
    const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= escuridao.cols || y0 + 1 >= escuridao.rows)
        return 0;
    const double fx = p.x - x0, fy = p.y - y0;
    const uint8_t *l0 = escuridao.ptr<uint8_t>(y0), *l1 = escuridao.ptr<uint8_t>(y0 + 1);
    return (1 - fy) * ((1 - fx) * l0[x0] + fx * l0[x0 + 1]) + fy * ((1 - fx) * l1[x0] + fx * l1[x0 + 1]);
}

double PicoAtraves(const cv::Mat &escuridao, const TReta &reta, double ao, double meiaLargura)
{
    const cv::Point2d c = reta.Em(ao), n = reta.Normal();
    double pico = 0;
    for (double s = -meiaLargura; s <= meiaLargura + 1e-9; s += 0.5)
        pico = std::max(pico, Escuridao(escuridao, c + n * s));
    return pico;
}

double LarguraDoTraco(const cv::Mat &escuridao, const TReta &reta, double aoInicio, double aoFim, double *pico)
{
    std::vector<double> larguras, picos;
    const cv::Point2d n = reta.Normal();
    const int amostras = 15;
    for (int k = 1; k <= amostras; ++k) {
        const double ao = aoInicio + (aoFim - aoInicio) * k / (amostras + 1);
        const cv::Point2d c = reta.Em(ao);
        // The profile across, a few pixels either side of the line.
        double maior = 0, soma = 0;
        size_t topo = 0;
        std::vector<double> perfil;
        for (double s = -6; s <= 6 + 1e-9; s += 0.25) {
            perfil.push_back(Escuridao(escuridao, c + n * s));
            if (perfil.back() > maior) {
                maior = perfil.back();
                topo = perfil.size() - 1;
            }
        }
        if (maior <= 0)
            continue;
        // Only the stroke's own slopes: a stroke alongside, past the dip
        // between them, is not part of it.
        soma = maior * 0.25;
        for (int lado : {-1, +1}) {
            double anterior = maior;
            for (auto i = static_cast<std::ptrdiff_t>(topo) + lado;
                 i >= 0 && i < static_cast<std::ptrdiff_t>(perfil.size()); i += lado) {
                const double v = perfil[static_cast<size_t>(i)];
                if (v > anterior + 2 || v < 0.03 * maior)
                    break;
                soma += v * 0.25;
                anterior = std::min(anterior, v);
            }
        }
        larguras.push_back(soma / maior);
        picos.push_back(maior);
    }
    // The darker samples: pencil laid over a printed stroke lightens parts of it.
    if (pico) {
        std::sort(picos.begin(), picos.end());
        *pico = picos.empty() ? 0 : picos[picos.size() * 4 / 5];
    }
    return Mediana(larguras);
}

double FimDoTraco(const cv::Mat &escuridao, const TReta &reta, double ao, int sentido, double limiar, double lacuna,
                  double limite, double meiaLargura)
{
    const double passo = 0.25;
    double ultimo = ao;        // last position at or above the threshold
    double anterior = PicoAtraves(escuridao, reta, ao, meiaLargura);
    double valorUltimo = anterior;
    for (double d = passo; d <= limite; d += passo) {
        const double a = ao + sentido * d;
        const double v = PicoAtraves(escuridao, reta, a, meiaLargura);
        if (v >= limiar) {
            ultimo = a;
            valorUltimo = v;
        } else if (std::fabs(a - ultimo) > lacuna) {
            break;
        }
        anterior = v;
    }
    (void)anterior;
    // Sub-pixel: where the darkness crosses the threshold past the last sample above it.
    const double seguinte = PicoAtraves(escuridao, reta, ultimo + sentido * passo, meiaLargura);
    double frac = 0;
    if (valorUltimo > seguinte)
        frac = std::clamp((valorUltimo - limiar) / (valorUltimo - seguinte), 0.0, 1.0);
    return ultimo + sentido * passo * frac;
}

double BordaDoFim(const cv::Mat &escuridao, const TReta &reta, double ao, int sentido, double largura, double meiaLargura)
{
    // The level inside the stroke and past it, away from the blurred edge.
    const double w = std::max(largura, 2.0);
    std::vector<double> dentro, fora;
    for (double d = 1.0 * w; d <= 2.5 * w + 1e-9; d += 0.5)
        dentro.push_back(PicoAtraves(escuridao, reta, ao - sentido * d, meiaLargura));
    for (double d = 1.5 * w; d <= 3.0 * w + 1e-9; d += 0.5)
        fora.push_back(PicoAtraves(escuridao, reta, ao + sentido * d, meiaLargura));
    const double nivelDentro = Mediana(dentro), nivelFora = Mediana(fora);
    // Only a clean end, on paper: where other ink goes on, the edge seen
    // may be another stroke's.
    if (nivelDentro < 25 || nivelFora > 0.3 * nivelDentro)
        return ao;
    // Blur spreads an edge evenly either side: the ink ends where the
    // darkness is halfway between both levels.
    const double meio = (nivelDentro + nivelFora) / 2;
    const double passo = 0.25;
    double anterior = PicoAtraves(escuridao, reta, ao - sentido * w, meiaLargura);
    if (anterior < meio)
        return ao;
    for (double d = -w + passo; d <= w + 1e-9; d += passo) {
        const double v = PicoAtraves(escuridao, reta, ao + sentido * d, meiaLargura);
        if (v < meio) {
            const double frac = anterior > v ? (anterior - meio) / (anterior - v) : 0;
            return ao + sentido * (d - passo + passo * frac);
        }
        anterior = v;
    }
    return ao;
}

double FimImpresso(const cv::Mat &escuridao, const TReta &reta, double ao, int sentido, double limiar, double limiarCoberto,
                   double lacuna, double lacunaCoberta, double limite, double meiaLargura)
{
    const double passo = 0.5;
    double ultimo = ao, valorUltimo = PicoAtraves(escuridao, reta, ao, meiaLargura);
    for (double d = passo; d <= limite; d += passo) {
        const double a = ao + sentido * d;
        const double v = PicoAtraves(escuridao, reta, a, meiaLargura);
        if (v >= limiar) {
            ultimo = a;
            valorUltimo = v;
            continue;
        }
        const double vazio = std::fabs(a - ultimo);
        if (vazio > lacunaCoberta || (vazio > lacuna && v < limiarCoberto))
            break;
    }
    const double seguinte = PicoAtraves(escuridao, reta, ultimo + sentido * passo, meiaLargura);
    double frac = 0;
    if (valorUltimo > seguinte)
        frac = std::clamp((valorUltimo - limiar) / (valorUltimo - seguinte), 0.0, 1.0);
    return ultimo + sentido * passo * frac;
}

cv::Mat MascaraDaTintaMaisEscura(const TArea &area, double fracao)
{
    std::vector<uint8_t> niveis;
    for (int y = 0; y < area.Tinta.rows; ++y) {
        const uint8_t *t = area.Tinta.ptr<uint8_t>(y), *e = area.Escuridao.ptr<uint8_t>(y);
        for (int x = 0; x < area.Tinta.cols; ++x)
            if (t[x])
                niveis.push_back(e[x]);
    }
    cv::Mat mascara;
    if (niveis.size() < 50)
        return cv::Mat::zeros(area.Escuridao.size(), CV_8U);
    auto alto = niveis.begin() + static_cast<std::ptrdiff_t>(niveis.size() * 95 / 100);
    std::nth_element(niveis.begin(), alto, niveis.end());
    cv::threshold(area.Escuridao, mascara, fracao * *alto, 255, cv::THRESH_BINARY);
    return mascara;
}

TQuadroH TQuadroH::De(const TArea &area, bool transpor)
{
    TQuadroH q;
    q.Transposto = transpor;
    q.PxPorMm = (area.PxPorMmX + area.PxPorMmY) / 2;
    if (transpor) {
        cv::transpose(area.Escuridao, q.Escuridao);
        cv::transpose(area.Impresso, q.Impresso);
        cv::transpose(area.Tinta, q.Tinta);
    } else {
        q.Escuridao = area.Escuridao;
        q.Impresso = area.Impresso;
        q.Tinta = area.Tinta;
    }
    std::vector<uint8_t> niveis;
    for (int y = 0; y < area.Impresso.rows; y += 2) {
        const uint8_t *m = area.Impresso.ptr<uint8_t>(y), *e = area.Escuridao.ptr<uint8_t>(y);
        for (int x = 0; x < area.Impresso.cols; ++x)
            if (m[x])
                niveis.push_back(e[x]);
    }
    if (!niveis.empty()) {
        auto meio = niveis.begin() + static_cast<std::ptrdiff_t>(niveis.size() / 2);
        std::nth_element(niveis.begin(), meio, niveis.end());
        q.NivelImpresso = *meio;
    }
    return q;
}

std::vector<TCorrida> CorridasNaColuna(const cv::Mat &mascara, const cv::Mat &escuridao, int x, int y0, int y1)
{
    std::vector<TCorrida> corridas;
    if (x < 0 || x >= mascara.cols)
        return corridas;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, mascara.rows - 1);
    int inicio = -1;
    double soma = 0, somaY = 0;
    for (int y = y0; y <= y1 + 1; ++y) {
        const bool tinta = y <= y1 && mascara.at<uint8_t>(y, x) != 0;
        if (tinta) {
            if (inicio < 0) {
                inicio = y;
                soma = somaY = 0;
            }
            const double w = escuridao.at<uint8_t>(y, x);
            soma += w;
            somaY += w * y;
        } else if (inicio >= 0) {
            corridas.push_back({soma > 0 ? somaY / soma : (inicio + y - 1) / 2.0, static_cast<double>(y - inicio)});
            inicio = -1;
        }
    }
    return corridas;
}

namespace {

// The ink across the line at `ao`, summed over `meiaJanela` either side of
// it: a printed stroke under pencil still brings its full width, pencil
// alone only its own narrower one.
double TintaAtraves(const cv::Mat &escuridao, const TReta &reta, double ao, double meiaJanela)
{
    const cv::Point2d c = reta.Em(ao), n = reta.Normal();
    double soma = 0;
    for (double s = -meiaJanela; s <= meiaJanela + 1e-9; s += 0.25)
        soma += Escuridao(escuridao, c + n * s) * 0.25;
    return soma;
}

// Where the stroke as wide as the print ends, going from `ao` in direction
// `sentido`: the ink across the centre line stays at `limiar` or above
// (gaps of `lacuna` jumped), its darkest at `limiarPico` near the end, and
// the end is where it falls halfway from its level inside to the level past
// it (paper, or pencil going on alone).
double FimDaTintaLarga(const cv::Mat &escuridao, const TReta &reta, double ao, int sentido, double limiar, double lacuna,
                       double limite, double largura, double meiaJanela, double limiarPico)
{
    const double passo = 0.5;
    double ultimo = ao;
    for (double d = passo; d <= limite; d += passo) {
        const double a = ao + sentido * d;
        if (TintaAtraves(escuridao, reta, a, meiaJanela) >= limiar)
            ultimo = a;
        else if (std::fabs(a - ultimo) > lacuna)
            break;
    }
    // Pencil over the print's end can be as wide as it: back, over a few
    // widths at most, to where ink as dark as the print still shows beside it.
    for (double d = 0; d <= 3 * largura; d += 0.5) {
        if (PicoAtraves(escuridao, reta, ultimo - sentido * d, meiaJanela) >= limiarPico) {
            ultimo -= sentido * d;
            break;
        }
    }
    const double w = std::max(largura, 2.0);
    std::vector<double> dentro, fora;
    for (double d = 1.0 * w; d <= 3.0 * w + 1e-9; d += 0.5)
        dentro.push_back(TintaAtraves(escuridao, reta, ultimo - sentido * d, meiaJanela));
    for (double d = 1.0 * w; d <= 2.5 * w + 1e-9; d += 0.5)
        fora.push_back(TintaAtraves(escuridao, reta, ultimo + sentido * d, meiaJanela));
    const double meio = (Mediana(dentro) + Mediana(fora)) / 2;
    double anterior = TintaAtraves(escuridao, reta, ultimo - sentido * w, meiaJanela);
    if (anterior < meio)
        return ultimo;
    for (double d = -w + 0.25; d <= w + 1e-9; d += 0.25) {
        const double v = TintaAtraves(escuridao, reta, ultimo + sentido * d, meiaJanela);
        if (v < meio) {
            const double frac = anterior > v ? (anterior - meio) / (anterior - v) : 0;
            return ultimo + sentido * (d - 0.25 + 0.25 * frac);
        }
        anterior = v;
    }
    return ultimo;
}

// The printed line through the pixels of one component, refitted on every
// printed pixel near it and followed to the ends of its ink.
std::optional<TSegmento> Refinar(const TQuadroH &q, std::vector<cv::Point2d> pontos, double comprimentoMinimo, bool pelaCrista)
{
    auto reta = RetaPorMinimosQuadrados(pontos);
    if (!reta || std::fabs(reta->D.y) > 0.5)
        return std::nullopt;
    // Every printed pixel close to the line, even where pencil broke the component.
    const double faixa = q.Px(0.5);
    size_t cheios = 0;
    for (int volta = 0; volta < 2; ++volta) {
        pontos.clear();
        const int ya = std::max(0, static_cast<int>(std::min(reta->YEm(0), reta->YEm(q.Impresso.cols - 1)) - faixa - 1));
        const int yb = std::min(q.Impresso.rows - 1,
                                static_cast<int>(std::max(reta->YEm(0), reta->YEm(q.Impresso.cols - 1)) + faixa + 1));
        for (int y = ya; y <= yb; ++y) {
            const uint8_t *l = q.Impresso.ptr<uint8_t>(y);
            for (int x = 0; x < q.Impresso.cols; ++x)
                if (l[x] && std::fabs(reta->Atraves({double(x), double(y)})) <= faixa)
                    pontos.emplace_back(x, y);
        }
        auto r = RetaPorMinimosQuadrados(pontos);
        if (!r)
            return std::nullopt;
        // Where pencil covers part of the stroke's width, what shows is off
        // centre: the centre line goes through the stretches printed full width.
        std::map<long, std::pair<int, double>> secoes;
        for (const auto &p : pontos) {
            auto &sec = secoes[std::lround(r->Ao(p))];
            ++sec.first;
            sec.second += r->Atraves(p);
        }
        std::vector<int> contagens;
        for (const auto &[ao, sec] : secoes)
            contagens.push_back(sec.first);
        std::sort(contagens.begin(), contagens.end());
        const int cheia = contagens.empty() ? 0 : contagens[contagens.size() * 3 / 4];
        std::vector<cv::Point2d> centros;
        for (const auto &[ao, sec] : secoes)
            if (sec.first >= cheia)
                centros.push_back(r->Em(static_cast<double>(ao)) + r->Normal() * (sec.second / sec.first));
        cheios = centros.size();
        if (centros.size() >= 10)
            if (const auto rc = RetaPorMinimosQuadrados(centros))
                r = rc;
        reta = *r;
    }
    // The longest run of printed pixels along the line, gaps of a few
    // millimetres jumped; only stretches of some length count (a few stray
    // dark pixels of the compression do not).
    std::map<long, int> porPosicao;
    for (const auto &p : pontos)
        ++porPosicao[std::lround(reta->Ao(p))];
    const long minimo = std::max(3L, std::lround(q.Px(0.3)));
    std::vector<double> aos;
    std::vector<long> trecho;
    auto Fechar = [&] {
        if (!trecho.empty() && trecho.back() - trecho.front() + 1 >= minimo)
            for (long a : trecho)
                aos.push_back(static_cast<double>(a));
        trecho.clear();
    };
    for (const auto &[ao, n] : porPosicao) {
        if (!trecho.empty() && ao - trecho.back() > 2)
            Fechar();
        trecho.push_back(ao);
    }
    Fechar();
    if (aos.empty())
        return std::nullopt;
    // A longer gap is jumped too when ink fills it all along: pencil laid
    // over the printed stroke.
    const double lacuna = q.Px(4);
    auto Coberta = [&](double de, double ate) {
        for (double a = de; a <= ate; a += 1)
            if (PicoAtraves(q.Escuridao, *reta, a, q.Px(0.35)) < 0.35 * q.NivelImpresso)
                return false;
        return true;
    };
    size_t ini = 0, melhorIni = 0, melhorFim = 0;
    for (size_t i = 1; i <= aos.size(); ++i) {
        if (i == aos.size() || (aos[i] - aos[i - 1] > lacuna && !Coberta(aos[i - 1], aos[i]))) {
            if (aos[i - 1] - aos[ini] > aos[melhorFim] - aos[melhorIni]) {
                melhorIni = ini;
                melhorFim = i - 1;
            }
            ini = i;
        }
    }
    TSegmento s;
    s.Reta = *reta;
    s.Cheios = static_cast<double>(cheios);
    double inicio = aos[melhorIni], fim = aos[melhorFim];
    if (fim - inicio < comprimentoMinimo)
        return std::nullopt;
    // The centre line again, through the darkest ridge across the line all
    // along it, fitted robustly: most of the stroke shows uncovered, and
    // there its ridge is the print's own, where a pencil stroke beside or
    // over part of it pulls a fit of every pixel aside.
    if (pelaCrista) {
        std::vector<cv::Point2d> cristas;
        const cv::Point2d n = s.Reta.Normal();
        const double alcanceCrista = q.Px(0.4);
        for (double a = inicio; a <= fim; a += 2) {
            const cv::Point2d c = s.Reta.Em(a);
            std::vector<std::pair<double, double>> perfil;
            double maior = 0;
            for (double d = -alcanceCrista; d <= alcanceCrista + 1e-9; d += 0.25) {
                perfil.emplace_back(d, Escuridao(q.Escuridao, c + n * d));
                maior = std::max(maior, perfil.back().second);
            }
            double soma = 0, somaD = 0;
            for (const auto &[d, v] : perfil)
                if (v >= 0.9 * maior) {
                    soma += v;
                    somaD += v * d;
                }
            if (maior > 0 && soma > 0)
                cristas.push_back(c + n * (somaD / soma));
        }
        std::vector<int> usados;
        const auto r = RetaRobusta(cristas, q.Px(0.1), 0.2, &usados);
        if (r && usados.size() * 2 >= cristas.size())
            s.Reta = *r;
    }
    s.Largura = LarguraDoTraco(q.Escuridao, s.Reta, inicio, fim, &s.Pico);
    // Where the printed ink ends. Its own level is the typical darkness along
    // it (a scan's blur leaves thin print lighter than the printed mask's
    // threshold); pencil over it is lighter still on a clean sheet. Followed
    // from the middle, across pencil that covers it for a few millimetres.
    // A lone model line: only ink on its centre line counts, pencil laid
    // alongside past its end does not.
    const double meia = pelaCrista ? std::max(0.75, q.Px(0.1)) : std::max(1.0, s.Largura * 0.6);
    std::vector<double> perfil;
    for (int k = 0; k <= 60; ++k)
        perfil.push_back(PicoAtraves(q.Escuridao, s.Reta, inicio + (fim - inicio) * k / 60, meia));
    const double nivel = Mediana(perfil);
    const double limiar = 0.8 * (pelaCrista ? nivel : std::max(nivel, s.Pico));
    const double meio = (inicio + fim) / 2;
    const double limite = std::max(q.Escuridao.cols, q.Escuridao.rows);
    inicio = FimImpresso(q.Escuridao, s.Reta, meio, -1, limiar, 0.35 * nivel, q.Px(0.3), limite, limite, meia);
    fim = FimImpresso(q.Escuridao, s.Reta, meio, +1, limiar, 0.35 * nivel, q.Px(0.3), limite, limite, meia);
    inicio = BordaDoFim(q.Escuridao, s.Reta, inicio, -1, s.Largura, meia);
    fim = BordaDoFim(q.Escuridao, s.Reta, fim, +1, s.Largura, meia);
    // A lone model line: pencil traced over it darkens or replaces the
    // print, so its end is where a stroke as wide as the print stops (pencil
    // going on past it is narrower), at least a little over half the typical
    // ink across it.
    if (pelaCrista) {
        const double janela = s.Largura / 2;
        std::vector<double> tintas;
        for (int k = 0; k <= 60; ++k)
            tintas.push_back(TintaAtraves(q.Escuridao, s.Reta, inicio + (fim - inicio) * k / 60, janela));
        std::sort(tintas.begin(), tintas.end());
        const double t = 0.6 * tintas[tintas.size() / 2];
        std::vector<double> picos;
        for (int k = 0; k <= 60; ++k)
            picos.push_back(PicoAtraves(q.Escuridao, s.Reta, inicio + (fim - inicio) * k / 60, janela));
        std::sort(picos.begin(), picos.end());
        const double tp = 0.8 * picos[picos.size() * 9 / 10];
        inicio = FimDaTintaLarga(q.Escuridao, s.Reta, meio, -1, t, q.Px(0.3), limite, s.Largura, janela, tp);
        fim = FimDaTintaLarga(q.Escuridao, s.Reta, meio, +1, t, q.Px(0.3), limite, s.Largura, janela, tp);
    }
    s.AoInicio = inicio + s.Largura / 2;
    s.AoFim = fim - s.Largura / 2;
    return s;
}

} // namespace

std::vector<TSegmento> LinhasImpressas(const TQuadroH &q, double comprimentoMinimo, size_t quantas, bool pelaCrista)
{
    // Every printed pixel, thinned out to keep the search quick.
    std::vector<cv::Point2d> pontos;
    const int total = cv::countNonZero(q.Impresso);
    const int passo = std::max(1, static_cast<int>(std::sqrt(total / 20000.0)) + (total > 20000 ? 1 : 0));
    for (int y = 0; y < q.Impresso.rows; y += passo) {
        const uint8_t *l = q.Impresso.ptr<uint8_t>(y);
        for (int x = 0; x < q.Impresso.cols; x += passo)
            if (l[x])
                pontos.emplace_back(x, y);
    }
    // The best supported line, then the next among what is left.
    std::vector<TSegmento> linhas;
    while (linhas.size() < quantas && pontos.size() >= 10) {
        std::vector<int> usados;
        const auto reta = RetaRobusta(pontos, q.Px(0.3), 0.2, &usados);
        if (!reta || usados.size() < 10)
            break;
        std::vector<cv::Point2d> apoio;
        for (int i : usados)
            apoio.push_back(pontos[static_cast<size_t>(i)]);
        const auto s = Refinar(q, apoio, comprimentoMinimo, pelaCrista);
        const TReta &r = s ? s->Reta : *reta;
        std::vector<cv::Point2d> resto;
        for (const auto &p : pontos)
            if (std::fabs(r.Atraves(p)) > q.Px(0.6))
                resto.push_back(p);
        if (resto.size() == pontos.size())
            break;
        pontos.swap(resto);
        if (s)
            linhas.push_back(*s);
    }
    return linhas;
}

std::optional<TSegmento> LinhaImpressa(const TQuadroH &q, double comprimentoMinimo, bool pelaCrista)
{
    const auto linhas = LinhasImpressas(q, comprimentoMinimo, 1, pelaCrista);
    if (linhas.empty())
        return std::nullopt;
    return linhas.front();
}

std::optional<TTracoAfastado> TracoMaisAfastado(const TQuadroH &q, const TReta &modelo, double meiaLarguraModelo,
                                                double xInicio, double xFim, double alcance, double corridaMaxima,
                                                bool seguirFins)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(xInicio)));
    const int x1 = std::min(q.Tinta.cols - 1, static_cast<int>(std::ceil(xFim)));
    const double livre = meiaLarguraModelo + q.Px(0.25);
    // Per column: the farthest run on either side, and the one before it.
    struct TColuna
    {
        int X;
        double Acima = 0, AcimaSegundo = 0, Abaixo = 0, AbaixoSegundo = 0;  // offsets (positive distances)
        bool TemAcima = false, TemAbaixo = false;
    };
    std::vector<TColuna> colunas;
    for (int x = x0; x <= x1; ++x) {
        const double ym = modelo.YEm(x);
        const auto corridas = CorridasNaColuna(q.Tinta, q.Escuridao, x, static_cast<int>(ym - alcance),
                                               static_cast<int>(ym + alcance));
        TColuna c;
        c.X = x;
        for (const TCorrida &r : corridas) {
            if (r.Comprimento > corridaMaxima)
                continue;
            const double d = r.Y - ym;
            if (std::fabs(d) < livre)
                continue;
            if (d < 0) {
                if (-d > c.Acima) {
                    c.AcimaSegundo = c.Acima;
                    c.Acima = -d;
                } else
                    c.AcimaSegundo = std::max(c.AcimaSegundo, -d);
                c.TemAcima = true;
            } else {
                if (d > c.Abaixo) {
                    c.AbaixoSegundo = c.Abaixo;
                    c.Abaixo = d;
                } else
                    c.AbaixoSegundo = std::max(c.AbaixoSegundo, d);
                c.TemAbaixo = true;
            }
        }
        colunas.push_back(c);
    }
    // The side where the traces reach farther.
    std::vector<double> acima, abaixo;
    for (const auto &c : colunas) {
        if (c.TemAcima)
            acima.push_back(c.Acima);
        if (c.TemAbaixo)
            abaixo.push_back(c.Abaixo);
    }
    // A side counts when ink lies there along a good part of the span: a
    // few stray columns (another figure's stroke crossing) do not.
    const size_t minimoColunas = std::max<size_t>(5, colunas.size() / 6);
    auto Alto = [&](std::vector<double> v) {
        if (v.size() < minimoColunas)
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() * 3 / 4];
    };
    const bool lado = Alto(acima) >= Alto(abaixo);  // true: above (negative y)
    std::vector<cv::Point2d> pontos;
    std::vector<double> segundos;
    for (const auto &c : colunas) {
        if (lado ? c.TemAcima : c.TemAbaixo) {
            const double d = lado ? -c.Acima : c.Abaixo;
            pontos.emplace_back(c.X, modelo.YEm(c.X) + d);
            segundos.push_back(lado ? c.AcimaSegundo : c.AbaixoSegundo);
        }
    }
    if (pontos.size() < 10)
        return std::nullopt;
    std::vector<int> usados;
    const auto reta = RetaRobusta(pontos, q.Px(0.25), 0.15, &usados);
    if (!reta || usados.size() < 10)
        return std::nullopt;
    TTracoAfastado t;
    t.Segmento.Reta = *reta;
    double inicio = 1e18, fim = -1e18, soma = 0;
    std::vector<double> rivais;
    for (int i : usados) {
        const double ao = reta->Ao(pontos[static_cast<size_t>(i)]);
        inicio = std::min(inicio, ao);
        fim = std::max(fim, ao);
        soma += modelo.Atraves(pontos[static_cast<size_t>(i)]) * (modelo.D.x >= 0 ? 1 : -1);
        if (segundos[static_cast<size_t>(i)] > 0)
            rivais.push_back(segundos[static_cast<size_t>(i)]);
    }
    t.Afastamento = soma / static_cast<double>(usados.size());
    t.Proximo = rivais.size() * 3 > usados.size() ? Mediana(rivais) : 0;
    t.Cobertura = fim > inicio ? std::min(1.0, static_cast<double>(usados.size()) / (fim - inicio + 1)) : 0;
    t.Segmento.Largura = LarguraDoTraco(q.Escuridao, *reta, inicio, fim, &t.Segmento.Pico);
    if (seguirFins) {
        const double limiar = 0.5 * t.Segmento.Pico;
        const double meia = std::max(1.0, t.Segmento.Largura * 0.6);
        inicio = FimDoTraco(q.Escuridao, *reta, inicio, -1, limiar, q.Px(1.0), q.Px(10), meia);
        fim = FimDoTraco(q.Escuridao, *reta, fim, +1, limiar, q.Px(1.0), q.Px(10), meia);
        inicio = BordaDoFim(q.Escuridao, *reta, inicio, -1, t.Segmento.Largura, meia) + t.Segmento.Largura / 2;
        fim = BordaDoFim(q.Escuridao, *reta, fim, +1, t.Segmento.Largura, meia) - t.Segmento.Largura / 2;
    } else {
        // The supporting columns stop at the inner edge of what meets the trace.
        inicio -= t.Segmento.Largura / 2;
        fim += t.Segmento.Largura / 2;
    }
    t.Segmento.AoInicio = inicio;
    t.Segmento.AoFim = fim;
    return t;
}

} // namespace assist::linhas
