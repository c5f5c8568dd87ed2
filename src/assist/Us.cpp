// U's: the base of the printed U, then the base of the last U drawn, the one
// that strays farthest from the printed one. A base runs from corner to
// corner: where the arms' centre lines meet it.

#include "assist/Detectores.h"
#include "assist/Linhas.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace assist {

using namespace linhas;

namespace {

struct TUImpresso
{
    TReta Base;
    cv::Point2d Esquerdo, Direito;  // corners
    double Largura = 0;             // of the stroke
    int Bracos = -1;                // -1: the arms rise from the base (up the image), +1: they go down
};

// Mean darkness along a segment, the darkest within `largura` across it.
double TintaEntre(const cv::Mat &escuridao, const cv::Point2d &a, const cv::Point2d &b, double largura)
{
    const double comp = cv::norm(b - a);
    const int n = std::max(2, static_cast<int>(comp));
    const TReta r{a, (b - a) * (1.0 / std::max(comp, 1e-9))};
    double soma = 0;
    for (int k = 0; k <= n; ++k)
        soma += PicoAtraves(escuridao, r, comp * k / n, largura);
    return soma / (n + 1);
}

// The printed U by its arms, the two longest printed uprights: pencil often
// covers the printed base, never all of the arms. A corner is where an arm's
// centre line ends on the side of the base (its ink goes half a width
// further, as the base's centre line lies there); the base is the side
// where ink joins the two arms.
std::optional<TUImpresso> UImpresso(const TArea &area, const TQuadroH &q)
{
    TQuadroH qv = TQuadroH::De(area, true);
    auto bracos = LinhasImpressas(qv, qv.Px(8), 2);
    auto Separados = [&] {
        return bracos.size() >= 2
               && std::fabs(bracos[0].Reta.Atraves(bracos[1].Reta.Em((bracos[1].AoInicio + bracos[1].AoFim) / 2))) >= q.Px(5);
    };
    // Only where some print shows: a lone pencil U is no printed one.
    if (!bracos.empty() && !Separados()) {
        // A scan's blur can leave thin print lighter than the printed
        // mask's threshold in places: then the darkest ink of this area
        // stands for it.
        cv::transpose(MascaraDaTintaMaisEscura(area), qv.Impresso);
        bracos = LinhasImpressas(qv, qv.Px(8), 2);
    }
    if (bracos.size() < 2)
        return std::nullopt;
    const TSegmento &a = bracos[0], &b = bracos[1];
    const double separacao = std::fabs(a.Reta.Atraves(b.Reta.Em((b.AoInicio + b.AoFim) / 2)));
    if (separacao < q.Px(5))
        return std::nullopt;
    const cv::Point2d aTopo = qv.Original(a.Inicio()), aPe = qv.Original(a.Fim());
    const cv::Point2d bTopo = qv.Original(b.Inicio()), bPe = qv.Original(b.Fim());
    const bool embaixo = TintaEntre(q.Escuridao, aPe, bPe, q.Px(1.5)) >= TintaEntre(q.Escuridao, aTopo, bTopo, q.Px(1.5));
    cv::Point2d ca = embaixo ? aPe : aTopo, cb = embaixo ? bPe : bTopo;
    // Both arms take the direction of the one that shows more of its whole width.
    const cv::Point2d dir = a.Cheios >= b.Cheios ? cv::Point2d(a.Reta.D.y, a.Reta.D.x) : cv::Point2d(b.Reta.D.y, b.Reta.D.x);
    TReta ra{qv.Original(a.Reta.P), dir}, rb{qv.Original(b.Reta.P), dir};
    if (ca.x > cb.x) {
        std::swap(ca, cb);
        std::swap(ra, rb);
    }
    TUImpresso u;
    u.Bracos = embaixo ? -1 : +1;
    u.Largura = (a.Largura + b.Largura) / 2;
    // The base is square to the arms, which are long and well fitted. Pencil
    // over a corner hides the end of an arm, and pencil over the base hides
    // parts of it; pencil only ever hides printed ink, so the base lies at
    // the outermost evidence: either arm's end, or the printed base's own
    // outer edge wherever it shows.
    cv::Point2d acima = ra.D + rb.D;  // along the arms, towards the base's outer side
    acima *= 1.0 / cv::norm(acima);
    if (acima.y * u.Bracos > 0)
        acima = -acima;
    auto Fora = [&](const cv::Point2d &p) { return p.dot(acima); };
    std::vector<double> indicios{Fora(ca), Fora(cb)};
    const TReta provisoria{ca, (cb - ca) * (1.0 / cv::norm(cb - ca))};
    std::vector<double> bordas;
    for (int x = static_cast<int>(ca.x + q.Px(1)); x <= static_cast<int>(cb.x - q.Px(1)); ++x) {
        const double yb = provisoria.YEm(x);
        double borda = -1e9;
        for (int y = static_cast<int>(std::lround(yb - q.Px(1))); y <= static_cast<int>(std::lround(yb + q.Px(1))); ++y)
            if (y >= 0 && y < q.Impresso.rows && q.Impresso.at<uint8_t>(y, x))
                borda = std::max(borda, Fora({double(x), double(y)}));
        if (borda > -1e8)
            bordas.push_back(borda);
    }
    if (bordas.size() >= 10) {
        std::sort(bordas.begin(), bordas.end());
        indicios.push_back(bordas[bordas.size() * 9 / 10] + 0.5 - u.Largura / 2);
    }
    // The middle of the three: pencil laid on or beside a corner or the
    // base can carry any one of them outwards (a scan's dark pencil reads
    // as print), a stray dark pixel too; the other two hold the base.
    std::sort(indicios.begin(), indicios.end());
    double base = indicios.back();
    if (indicios.size() == 3)
        base = indicios[1];
    const TReta linhaBase{acima * base, {-acima.y, acima.x}};
    const auto ce = Cruzamento(linhaBase, ra), cd = Cruzamento(linhaBase, rb);
    if (!ce || !cd)
        return std::nullopt;
    u.Esquerdo = *ce;
    u.Direito = *cd;
    u.Base = TReta{u.Esquerdo, (u.Direito - u.Esquerdo) * (1.0 / cv::norm(u.Direito - u.Esquerdo))};
    return u;
}

// Whether column x holds ink over most of the rows from yDe to yAte.
bool TintaNaColuna(const cv::Mat &tinta, int x, double yDe, double yAte)
{
    if (x < 0 || x >= tinta.cols)
        return false;
    int a = static_cast<int>(std::lround(std::min(yDe, yAte))), b = static_cast<int>(std::lround(std::max(yDe, yAte)));
    a = std::max(a, 0);
    b = std::min(b, tinta.rows - 1);
    if (b < a)
        return false;
    int n = 0;
    for (int y = a; y <= b; ++y)
        n += tinta.at<uint8_t>(y, x) != 0;
    return n >= 0.8 * (b - a + 1);
}

// The corner of a drawn base at one end: the outermost arm that rises from
// the base (`bracos`: -1 up, +1 down) and stops at it, between the inner
// end `xDentro` of the base and the end of its ink. Arms of other U's cross
// the base and go on past it; they are skipped.
std::optional<double> CantoDoTraco(const TQuadroH &q, const TReta &base, double xDentro, int sentido, int bracos,
                                   double largura, double pico)
{
    const double meia = largura / 2;
    const double aoDentro = base.Ao({xDentro, base.YEm(xDentro)});
    const double aoFora = FimDoTraco(q.Escuridao, base, aoDentro, sentido, 0.5 * pico, q.Px(0.3), q.Px(12),
                                     std::max(1.0, meia));
    const double xFora = base.Em(aoFora).x;
    const int passo = sentido;
    int fimGrupo = -1, inicioGrupo = -1;
    for (int x = static_cast<int>(std::lround(xFora)); (x - xDentro) * sentido >= -q.Px(0.5); x -= passo) {
        const double yb = base.YEm(x);
        const bool sobe = TintaNaColuna(q.Tinta, x, yb + bracos * (meia + q.Px(0.3)), yb + bracos * q.Px(1.5));
        const bool desce = TintaNaColuna(q.Tinta, x, yb - bracos * (meia + q.Px(0.3)), yb - bracos * q.Px(1.0));
        const bool braco = sobe && !desce;
        if (braco) {
            if (fimGrupo < 0)
                fimGrupo = x;
            inicioGrupo = x;
        } else if (fimGrupo >= 0) {
            break;
        }
    }
    if (fimGrupo < 0)
        return std::nullopt;
    return (fimGrupo + inicioGrupo) / 2.0;
}

} // namespace

TProposta SugerirUs(const TArea &area, const TPedido &)
{
    TProposta p;
    const TQuadroH q = TQuadroH::De(area, false);
    const auto u = UImpresso(area, q);
    if (!u || u->Direito.x - u->Esquerdo.x < q.Px(5)) {
        p.NaoEncontrada = "a base do U impressa";
        return p;
    }
    TMarcaProposta m;
    m.Tipo = TTipoMarca::Reta;
    m.Pontos = {Pixel(u->Esquerdo), Pixel(u->Direito)};
    m.Descricao = "a base do U impressa";
    m.Confianca = 0.95;
    p.Marcas.push_back(m);

    const double largura = u->Direito.x - u->Esquerdo.x;
    const auto traco = TracoMaisAfastado(q, u->Base, u->Largura / 2, u->Esquerdo.x - largura * 0.4,
                                         u->Direito.x + largura * 0.4, q.Px(10), q.Px(1.0), false);
    if (!traco || traco->Segmento.Comprimento() < largura * 0.4) {
        p.NaoEncontrada = "a base do último U traçado";
        return p;
    }
    // The corners: where the last U's own arms meet its base.
    const TReta &reta = traco->Segmento.Reta;
    const double larguraTraco = traco->Segmento.Largura;
    const double xe = traco->Segmento.Inicio().x + larguraTraco, xd = traco->Segmento.Fim().x - larguraTraco;
    const auto ce = CantoDoTraco(q, reta, xe, -1, u->Bracos, larguraTraco, traco->Segmento.Pico);
    const auto cd = CantoDoTraco(q, reta, xd, +1, u->Bracos, larguraTraco, traco->Segmento.Pico);
    const double x1 = ce.value_or(traco->Segmento.Inicio().x), x2 = cd.value_or(traco->Segmento.Fim().x);
    TMarcaProposta b;
    b.Tipo = TTipoMarca::Reta;
    b.Pontos = {Pixel(x1, reta.YEm(x1)), Pixel(x2, reta.YEm(x2))};
    b.Descricao = "a base do último U traçado";
    const double afastamento = std::fabs(traco->Afastamento);
    const double proporcao = traco->Segmento.Comprimento() / largura;
    double c = 0.9;
    if (afastamento < q.Px(1.0) || afastamento - traco->Proximo < q.Px(0.5))
        c = 0.45;
    if (proporcao < 0.6 || proporcao > 1.5 || traco->Cobertura < 0.6)
        c = std::min(c, 0.5);
    b.Confianca = c;
    p.Marcas.push_back(b);
    return p;
}

} // namespace assist
