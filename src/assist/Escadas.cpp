// Stairs: one pencil polyline of vertical risers and horizontal treads that
// climbs from the end of a short printed line and then goes down again. The
// vertex of a step is the top of its riser, where the tread meets it.

#include "assist/Detectores.h"
#include "assist/ElosComuns.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace assist {

namespace {

struct TDegrau
{
    const TTracoLapis *Espelho = nullptr;  // the riser
    cv::Point2d Vertice;                   // top of the riser, on the tread's centre line
    cv::Point2d Base;                      // bottom of the riser
    bool ComPiso = false;                  // the tread on top was found
};

std::string Ordinal(size_t n) { return std::to_string(n) + "º"; }

} // namespace

TProposta SugerirEscadas(const TArea &area, const TPedido &pedido)
{
    TProposta proposta;
    const cv::Mat lapis = MascaraLapis(area);
    const std::vector<TTracoLapis> espelhos = TracosRetos(area, lapis, true, 2.5);
    const std::vector<TTracoLapis> pisos = TracosRetos(area, lapis, false, 2.5);
    const double mm = area.Px(1.0);

    auto NaoAchou = [&](const std::string &texto) {
        proposta.NaoEncontrada = texto;
        return proposta;
    };
    if (espelhos.size() < 4 || pisos.size() < 3)
        return NaoAchou("a linha vertical entre a subida e a descida: a escada não foi encontrada");

    // The top of each riser: where the tread meeting it there crosses its line.
    std::vector<TDegrau> degraus;
    for (const TTracoLapis &e : espelhos) {
        TDegrau d;
        d.Espelho = &e;
        const double xTopo = e.Em(e.Inicio);
        const TTracoLapis *melhor = nullptr;
        double melhorDist = 1e18;
        for (const TTracoLapis &p : pisos) {
            const double dy = std::fabs(p.Em(xTopo) - e.Inicio);
            const double fora = std::max({0.0, p.Inicio - xTopo, xTopo - p.Fim});
            if (dy > 1.0 * mm || fora > 1.0 * mm)
                continue;
            // Only a tread that ends at the riser: not one passing by it.
            const double ponta = std::min(std::fabs(p.Inicio - xTopo), std::fabs(p.Fim - xTopo));
            if (ponta > 1.0 * mm)
                continue;
            const double dist = dy + ponta;
            if (dist < melhorDist) {
                melhorDist = dist;
                melhor = &p;
            }
        }
        if (melhor) {
            const double x = (e.A + e.B * melhor->A) / (1 - e.B * melhor->B);
            d.Vertice = {x, melhor->Em(x)};
            d.ComPiso = true;
        } else {
            const double y = e.Inicio + 0.2 * mm;
            d.Vertice = {e.Em(y), y};
        }
        const double yBase = e.Fim - 0.2 * mm;
        d.Base = {e.Em(yBase), yBase};
        degraus.push_back(d);
    }

    // Which way the stairs climb: away from the printed line they start at;
    // without it, the way the view shows the hand's stairs.
    std::optional<TTracoImpresso> inicio;
    double sinal = pedido.Mao == TMao::Esquerda ? -1 : 1;
    // The line's end meets the foot of the first riser, which a skip of the
    // pencil may have left a little above it.
    auto JuntoAoPe = [&](const cv::Point2d &ponta, const TDegrau &d) {
        const double dx = std::fabs(d.Espelho->Em(ponta.y) - ponta.x);
        const double acima = ponta.y - d.Base.y;
        return dx < 1.0 * mm && acima > -1.0 * mm && acima < 4.0 * mm && ponta.y > d.Vertice.y;
    };
    {
        double melhor = 1e18;
        for (const TTracoImpresso &t : TracosImpressosHorizontais(area, 2.5, 15)) {
            for (const TDegrau &d : degraus) {
                for (const bool direitaDaLinha : {false, true}) {
                    const cv::Point2d ponta = direitaDaLinha ? t.B : t.A;
                    if (!JuntoAoPe(ponta, d))
                        continue;
                    const double dist = cv::norm(ponta - d.Base);
                    if (dist < melhor) {
                        melhor = dist;
                        inicio = t;
                        sinal = direitaDaLinha ? 1 : -1;
                    }
                }
            }
        }
    }
    auto U = [&](const cv::Point2d &p) { return sinal * p.x; };

    // The top tread joins the last riser going up and the first going down.
    const TDegrau *ultimoSobe = nullptr, *primeiroDesce = nullptr;
    {
        std::vector<const TDegrau *> porAltura;
        for (const TDegrau &d : degraus)
            porAltura.push_back(&d);
        std::sort(porAltura.begin(), porAltura.end(),
                  [](const TDegrau *a, const TDegrau *b) { return a->Vertice.y < b->Vertice.y; });
        for (size_t i = 0; i < porAltura.size() && !ultimoSobe; ++i)
            for (size_t j = i + 1; j < porAltura.size(); ++j) {
                const TDegrau *a = porAltura[i], *b = porAltura[j];
                if (std::fabs(a->Vertice.y - b->Vertice.y) > 1.0 * mm)
                    break;
                const double dx = std::fabs(a->Vertice.x - b->Vertice.x);
                if (dx < 3.0 * mm || dx > 12.0 * mm)
                    continue;
                ultimoSobe = U(a->Vertice) < U(b->Vertice) ? a : b;
                primeiroDesce = ultimoSobe == a ? b : a;
                break;
            }
    }
    if (!ultimoSobe)
        return NaoAchou("a linha vertical entre a subida e a descida: o topo da escada não foi encontrado");
    const double largura = std::fabs(primeiroDesce->Vertice.x - ultimoSobe->Vertice.x);

    // Steps are followed down from the top on either side: the next riser's
    // top is at the foot of this one, about a tread further out.
    auto Seguinte = [&](const TDegrau *atual, double sentido, bool subindo) -> const TDegrau * {
        const TDegrau *melhor = nullptr;
        double melhorDist = 1e18;
        for (const TDegrau &d : degraus) {
            if (&d == atual)
                continue;
            const double passo = sentido * (U(d.Vertice) - U(atual->Vertice));
            if (passo < 0.4 * largura || passo > 1.8 * largura)
                continue;
            // Going up, the riser before this one ends where this one starts;
            // going down, the next one starts where this one ends.
            const double dy = subindo ? std::fabs(d.Vertice.y - atual->Base.y) : std::fabs(d.Vertice.y - atual->Base.y);
            if (dy > 1.2 * mm)
                continue;
            const double dist = dy + std::fabs(passo - largura) * 0.5;
            if (dist < melhorDist) {
                melhorDist = dist;
                melhor = &d;
            }
        }
        return melhor;
    };
    std::vector<const TDegrau *> sobe{ultimoSobe}, desce{primeiroDesce};
    while (const TDegrau *d = Seguinte(sobe.back(), -1, true)) {
        if (std::find(sobe.begin(), sobe.end(), d) != sobe.end() || sobe.size() > 60)
            break;
        sobe.push_back(d);
    }
    std::reverse(sobe.begin(), sobe.end());
    while (const TDegrau *d = Seguinte(desce.back(), 1, false)) {
        if (std::find(desce.begin(), desce.end(), d) != desce.end() || desce.size() > 60)
            break;
        desce.push_back(d);
    }
    if (sobe.size() < 3)
        return NaoAchou("a linha vertical entre a subida e a descida: a escada subindo tem menos de três degraus");

    // How sure: the climb starts at the printed line, every riser found has a
    // place in the stairs, every step has its tread, steps are even.
    double confianca = 0.95;
    const cv::Point2d pe = sobe.front()->Base;
    if (inicio) {
        const cv::Point2d ponta = sinal > 0 ? inicio->B : inicio->A;
        if (!JuntoAoPe(ponta, *sobe.front()))
            confianca = std::min(confianca, 0.45);  // steps missing at the start: the count is in doubt
    } else {
        confianca = std::min(confianca, 0.5);
    }
    size_t usados = sobe.size() + desce.size(), longos = 0;
    for (const TDegrau &d : degraus)
        if (d.Espelho->Comprimento() > 3.5 * mm)
            ++longos;
    if (longos > usados)
        confianca = std::min(confianca, 0.5);  // risers that belong to no step
    auto Regular = [&](const std::vector<const TDegrau *> &lado) {
        double c = 1;
        for (size_t i = 0; i + 1 < lado.size(); ++i) {
            const double passo = std::fabs(lado[i + 1]->Vertice.x - lado[i]->Vertice.x);
            if (std::fabs(passo - largura) > 0.35 * largura)
                c = std::min(c, 0.5);
        }
        for (const TDegrau *d : lado)
            if (!d->ComPiso)
                c = std::min(c, 0.55);
        return c;
    };
    const double confSobe = std::min(confianca, Regular(sobe));
    const double confDesce = std::min(confianca, Regular(desce));

    auto Marca = [](TTipoMarca tipo, std::vector<TPixel> pontos, double conf, std::string texto) {
        TMarcaProposta m;
        m.Tipo = tipo;
        m.Pontos = std::move(pontos);
        m.Confianca = conf;
        m.Descricao = std::move(texto);
        return m;
    };
    // The vertical line is upright on the stairs' own axes: on a page scanned
    // a little turned it leans with the risers. It starts 4 mm over the top
    // tread's middle and ends 2 mm under the base line.
    double somaInclinacao = 0, somaPeso = 0;
    for (const TTracoLapis &e : espelhos) {
        somaInclinacao -= e.B * e.Comprimento();
        somaPeso += e.Comprimento();
    }
    for (const TTracoLapis &p : pisos) {
        somaInclinacao += p.B * p.Comprimento();
        somaPeso += p.Comprimento();
    }
    const double angulo = std::atan(somaPeso > 0 ? somaInclinacao / somaPeso : 0);
    const cv::Point2d eixo(-std::sin(angulo), std::cos(angulo));  // down the risers
    const cv::Point2d meio = (ultimoSobe->Vertice + primeiroDesce->Vertice) * 0.5;
    const cv::Point2d baseNaLinha = inicio ? (inicio->A + inicio->B) * 0.5 : pe;
    const double ateBase = (baseNaLinha - meio).dot(eixo);
    const cv::Point2d topoLinha = meio - eixo * area.Px(4), fimLinha = meio + eixo * (ateBase + area.Px(2));
    proposta.Marcas.push_back(Marca(TTipoMarca::Reta, {Pixel(topoLinha), Pixel(fimLinha)}, std::min(confSobe, confDesce),
                                    "a linha vertical entre a subida e a descida"));
    proposta.Marcas.push_back(Marca(TTipoMarca::Clique, {Pixel(sobe[2]->Vertice)}, confSobe, "o 3º degrau subindo"));
    proposta.Marcas.push_back(Marca(TTipoMarca::Clique, {Pixel(ultimoSobe->Vertice)}, confSobe, "o vértice mais alto"));
    for (size_t i = 0; i < sobe.size(); ++i)
        proposta.Marcas.push_back(
            Marca(TTipoMarca::Clique, {Pixel(sobe[i]->Vertice)}, confSobe, "o " + Ordinal(i + 1) + " degrau subindo"));
    for (size_t i = 0; i < desce.size(); ++i)
        proposta.Marcas.push_back(
            Marca(TTipoMarca::Clique, {Pixel(desce[i]->Vertice)}, confDesce, "o " + Ordinal(i + 1) + " degrau descendo"));
    return proposta;
}

} // namespace assist
