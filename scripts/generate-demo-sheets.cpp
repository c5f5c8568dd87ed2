// Draws the fourteen sheet images of the demonstration installation (the two
// demonstration examinees, seven sheets each) and, beside each image, its
// truth file: the areas a psychologist selects, the marks a careful one makes
// in marking order, and the values the measurement must give.
//
// The layouts are fictitious and plausible, nothing more. Every figure is
// designed in the frame of the analysis view of its sub-test (the selected
// area, turned by 180 degrees for the left hand's stairs and circles) on the
// pixel grid of a 150 dpi scan, so the marks are exact pixels and the values
// below are computed from the very pixels a replay clicks. A finer resolution
// (--dpi, a multiple of 150) scales that grid by a whole factor: the marks
// then fall on the same millimetres and give the same values, while the
// drawing itself is made at the finer resolution.
//
// Usage: dorv-demo-sheets OUTPUT_FOLDER [--seed N] [--dpi N]   (run by scripts/generate-demo-sheets)

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// The resolution of the design grid and the largest one offered: an A4 page
// at 600 dpi already takes 140 MB as an image being drawn.
constexpr int kDpiGrade = 150;
constexpr int kDpiMaximo = 600;
constexpr int kQualidade = 70;
constexpr uint32_t kSementePadrao = 1;

// The resolution of the sheets being written (--dpi) and its factor over the grid.
int gDpi = kDpiGrade;
int gFator = 1;

// A4, 210 x 297 mm, in pixels of the sheets being written.
int Largura() { return static_cast<int>(std::lround(210.0 * gDpi / 25.4)); }
int Altura() { return static_cast<int>(std::lround(297.0 * gDpi / 25.4)); }

// Drawing positions and sizes, at the sheets' resolution.
double Px(double mm) { return mm * gDpi / 25.4; }
int PxI(double mm) { return static_cast<int>(std::lround(Px(mm))); }
// A pixel of the design grid: where marks and areas are placed.
int PxGrade(double mm) { return static_cast<int>(std::lround(mm * kDpiGrade / 25.4)) * gFator; }
double Mm(double px) { return px * 25.4 / gDpi; }

// A design that breaks its own guarantees is a bug of this program.
[[noreturn]] void Falha(const char *texto)
{
    std::fprintf(stderr, "dorv-demo-sheets: %s\n", texto);
    std::exit(1);
}

// Random numbers from the seed alone: mt19937 is fully specified, and the
// scaling below is ours, so a seed gives the same sheets on every machine.
class TSorteio
{
public:
    explicit TSorteio(uint32_t semente)
        : FGerador(semente)
    {
    }
    double Uniforme(double a, double b) { return a + (b - a) * (static_cast<double>(FGerador()) / 4294967296.0); }
    int Inteiro(int a, int b) { return a + static_cast<int>(FGerador() % static_cast<uint32_t>(b - a + 1)); }
    int Sinal() { return (FGerador() & 0x10000u) ? 1 : -1; }

private:
    std::mt19937 FGerador;
};

// The signs of the deviations: one table for both examinees, the second one
// taking the opposite of every entry, so each measure shows both signs.
class TSinais
{
public:
    TSinais(uint32_t semente, int fator)
        : FFator(fator)
    {
        TSorteio s(semente ^ 0x9e3779b9u);
        for (int &v : FBase)
            v = s.Sinal();
    }
    void Iniciar(int bloco) { FPosicao = bloco * 24; }
    int Proximo() { return FBase[static_cast<size_t>(FPosicao++) % FBase.size()] * FFator; }

private:
    std::vector<int> FBase = std::vector<int>(256);
    int FFator;
    int FPosicao = 0;
};

// A sub-test's area on the sheet. Designs use frame pixels: the pixels of the
// view after the crop (and after the 180 degree turn when `girado`).
struct TQuadro
{
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // last column and row included
    bool girado = false;

    QPoint Folha(QPoint f) const { return girado ? QPoint(X2 - f.x(), Y2 - f.y()) : QPoint(X1 + f.x(), Y1 + f.y()); }
    // Drawing position: the centre of the frame pixel.
    QPointF FolhaF(QPointF f) const
    {
        return girado ? QPointF(X2 - f.x() + 0.5, Y2 - f.y() + 0.5) : QPointF(X1 + f.x() + 0.5, Y1 + f.y() + 0.5);
    }
};

TQuadro Quadro(double x1, double y1, double x2, double y2, bool girado = false)
{
    TQuadro q;
    q.X1 = PxGrade(x1);
    q.Y1 = PxGrade(y1);
    q.X2 = PxGrade(x2) - 1;
    q.Y2 = PxGrade(y2) - 1;
    q.girado = girado;
    return q;
}

// A design point in millimetres of the frame, put on the design grid.
QPoint P(double x, double y) { return {PxGrade(x), PxGrade(y)}; }
QPointF M(QPoint p) { return {Mm(p.x()), Mm(p.y())}; }
QPointF Meio(QPoint a, QPoint b) { return (M(a) + M(b)) / 2.0; }
double Comprimento(QPoint a, QPoint b)
{
    const QPointF d = M(b) - M(a);
    return std::hypot(d.x(), d.y());
}

struct TSubTeste
{
    QString tipo, subtipo, mao;
    TQuadro quadro;
    QJsonArray marcas;
    QJsonObject valores;

    bool Direita() const { return mao == QLatin1String("D"); }
    QJsonArray Par(QPoint f) const
    {
        const QPoint s = quadro.Folha(f);
        return {s.x(), s.y()};
    }
    void Reta(QPoint a, QPoint b)
    {
        const QPoint sa = quadro.Folha(a), sb = quadro.Folha(b);
        marcas.append(QJsonObject{{QStringLiteral("reta"), QJsonArray{sa.x(), sa.y(), sb.x(), sb.y()}}});
    }
    void Clique(QPoint a) { marcas.append(QJsonObject{{QStringLiteral("clique"), Par(a)}}); }
    // Dragged from the upper left to the lower right corner of the view.
    void Retangulo(QPoint a, QPoint b)
    {
        const QPoint sa = quadro.Folha(a), sb = quadro.Folha(b);
        marcas.append(QJsonObject{{QStringLiteral("retangulo"), QJsonArray{sa.x(), sa.y(), sb.x(), sb.y()}}});
    }
    void Vertices(const std::vector<QPoint> &pontos)
    {
        QJsonArray lista;
        for (const QPoint &p : pontos)
            lista.append(Par(p));
        marcas.append(QJsonObject{{QStringLiteral("vertices"), lista}});
    }
    void Valor(const QString &nome, double v) { valores.insert(nome, v); }

    QJsonObject Json() const
    {
        return {{QStringLiteral("tipo"), tipo},
                {QStringLiteral("subtipo"), subtipo},
                {QStringLiteral("mao"), mao},
                {QStringLiteral("area"), QJsonArray{quadro.X1, quadro.Y1, quadro.X2, quadro.Y2}},
                {QStringLiteral("marcas"), marcas},
                {QStringLiteral("valores"), valores}};
    }
};

// Printed figures in near-black ink, the examinee's traces in graphite with a
// small wobble that vanishes at the ends of each stroke (where marks go).
class TDesenho
{
public:
    TDesenho(QImage &imagem, TSorteio &sorteio)
        : FPintor(&imagem)
        , FSorteio(sorteio)
    {
        FPintor.setRenderHint(QPainter::Antialiasing);
        FPintor.setRenderHint(QPainter::TextAntialiasing);
    }

    void Impresso(const TQuadro &q, const std::vector<QPointF> &pontos)
    {
        FPintor.setPen(QPen(QColor(8, 8, 12), Px(0.5), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        FPintor.setBrush(Qt::NoBrush);
        QPainterPath caminho(q.FolhaF(pontos.front()));
        for (size_t i = 1; i < pontos.size(); ++i)
            caminho.lineTo(q.FolhaF(pontos[i]));
        FPintor.drawPath(caminho);
    }
    void Impresso(const TQuadro &q, QPoint a, QPoint b) { Impresso(q, {QPointF(a), QPointF(b)}); }

    void ImpressoCirculo(const TQuadro &q, QPointF centroPx, double raioPx)
    {
        FPintor.setPen(QPen(QColor(8, 8, 12), Px(0.5)));
        FPintor.setBrush(Qt::NoBrush);
        FPintor.drawEllipse(q.FolhaF(centroPx), raioPx, raioPx);
    }

    // A pencil polyline through frame pixel positions.
    void Lapis(const TQuadro &q, const std::vector<QPointF> &pontos)
    {
        QPainterPath caminho(q.FolhaF(pontos.front()));
        for (size_t i = 1; i < pontos.size(); ++i) {
            const QPointF a = pontos[i - 1], b = pontos[i];
            const QPointF d = b - a;
            const double comp = std::hypot(d.x(), d.y());
            const int partes = std::max(2, static_cast<int>(comp / 3.0));
            const QPointF normal = comp > 0 ? QPointF(-d.y() / comp, d.x() / comp) : QPointF();
            const double amplitude = Px(0.1) * FSorteio.Uniforme(0.4, 1.0);
            const double ciclos = FSorteio.Uniforme(0.8, 2.5);
            const double fase = FSorteio.Uniforme(0, 6.283);
            for (int k = 1; k <= partes; ++k) {
                const double t = static_cast<double>(k) / partes;
                const double desvio = amplitude * std::sin(M_PI * t) * std::sin(6.283 * ciclos * t + fase);
                caminho.lineTo(q.FolhaF(a + d * t + normal * desvio));
            }
        }
        PincelLapis();
        FPintor.drawPath(caminho);
    }

    // A pencil ellipse (circles, chain links) whose outline stays within
    // a tenth of a millimetre of the ideal one.
    void LapisElipse(const TQuadro &q, QPointF centroPx, double rxPx, double ryPx)
    {
        const double amplitude = Px(0.08);
        const double fase = FSorteio.Uniforme(0, 6.283);
        const double inicio = FSorteio.Uniforme(0, 6.283);
        QPainterPath caminho;
        const int partes = 72;
        for (int k = 0; k <= partes + 3; ++k) {
            const double a = inicio + 6.283185307 * k / partes;
            const double f = 1.0 + amplitude / std::max(rxPx, ryPx) * std::sin(3 * a + fase);
            const QPointF p = q.FolhaF(centroPx + QPointF(rxPx * f * std::cos(a), ryPx * f * std::sin(a)));
            if (k == 0)
                caminho.moveTo(p);
            else
                caminho.lineTo(p);
        }
        PincelLapis();
        FPintor.drawPath(caminho);
    }

    // Text placed in millimetres of the sheet; `girado` prints it upside down.
    void Texto(double x, double y, double largura, double altura, const QString &texto, double corpo,
               Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter, bool girado = false)
    {
        QFont fonte(QStringLiteral("Liberation Sans"));
        fonte.setPixelSize(PxI(corpo));
        FPintor.setFont(fonte);
        FPintor.setPen(QColor(22, 22, 26));
        const QRectF caixa(Px(x), Px(y), Px(largura), Px(altura));
        FPintor.save();
        if (girado) {
            FPintor.translate(caixa.center());
            FPintor.rotate(180);
            FPintor.translate(-caixa.center());
        }
        FPintor.drawText(caixa, static_cast<int>(alinhamento), texto);
        FPintor.restore();
    }

private:
    void PincelLapis()
    {
        FPintor.setPen(QPen(QColor(84, 84, 96), Px(0.4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        FPintor.setBrush(Qt::NoBrush);
    }

    QPainter FPintor;
    TSorteio &FSorteio;
};

QPointF F(QPoint p) { return QPointF(p); }
QPointF Fmm(double x, double y) { return {Px(x), Px(y)}; }

// ---------------------------------------------------------------- sheets --

struct TFolha
{
    QString tipo;      // sheet type code
    int numero = 0;
    QString arquivo;   // image file name
    std::unique_ptr<QImage> imagem;
    std::vector<TSubTeste> subtestes;
};

struct TContexto
{
    TSorteio &r;
    TSinais &s;
    TDesenho &d;
    TFolha &folha;
};

// Lineograms: a printed model line, traced over a few times; the last trace
// is a few millimetres off the model along it and across it.
double Lineograma(TContexto &c, const TQuadro &q, const QString &subtipo, bool direita)
{
    TSubTeste t{QStringLiteral("LG"), subtipo, direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const bool horizontal = subtipo == QLatin1String("HO");
    const double cx = horizontal ? 45 : 20, cy = horizontal ? 20 : 45;
    const double L = horizontal ? c.r.Uniforme(50, 58) : c.r.Uniforme(55, 65);
    const double ao = c.s.Proximo() * c.r.Uniforme(2, 6);     // along the model: the intended DP
    const double atraves = c.s.Proximo() * c.r.Uniforme(2, 5);  // across it: the intended DS
    const double Lp = L + c.r.Uniforme(-8, 8);
    const double inclinacao = c.r.Uniforme(-1.2, 1.2);

    QPoint b1, b2, p1, p2;
    if (horizontal) {
        b1 = P(cx - L / 2, cy);
        b2 = P(cx + L / 2, cy);
        const double mx = direita ? cx + ao : cx - ao, my = cy - atraves;
        p1 = P(mx - Lp / 2, my - inclinacao / 2);
        p2 = P(mx + Lp / 2, my + inclinacao / 2);
    } else {
        b1 = P(cx, cy - L / 2);
        b2 = P(cx, cy + L / 2);
        const double mx = (subtipo == QLatin1String("SA") && !direita) ? cx - atraves : cx + atraves;
        const double my = cy - ao;
        p1 = P(mx - inclinacao / 2, my - Lp / 2);
        p2 = P(mx + inclinacao / 2, my + Lp / 2);
    }

    c.d.Impresso(q, b1, b2);
    for (int k = 0; k < 2; ++k) {
        const double da = c.r.Uniforme(-1.5, 1.5), dt = c.r.Uniforme(-1.0, 1.0), dl = c.r.Uniforme(-4, 4);
        if (horizontal)
            c.d.Lapis(q, {Fmm(cx - (L + dl) / 2 + da, cy + dt), Fmm(cx + (L + dl) / 2 + da, cy + dt + 0.3)});
        else
            c.d.Lapis(q, {Fmm(cx + dt, cy - (L + dl) / 2 + da), Fmm(cx + dt - 0.3, cy + (L + dl) / 2 + da)});
    }
    c.d.Lapis(q, {F(p1), F(p2)});

    t.Reta(b1, b2);
    t.Reta(p1, p2);

    const QPointF mb = Meio(b1, b2), mp = Meio(p1, p2);
    double dp, ds;
    QString sufixo;
    if (horizontal) {
        sufixo = QStringLiteral("h");
        ds = mb.y() - mp.y();
        dp = direita ? mp.x() - mb.x() : mb.x() - mp.x();
    } else {
        sufixo = subtipo == QLatin1String("VE") ? QStringLiteral("v") : QStringLiteral("s");
        dp = mb.y() - mp.y();
        if (subtipo == QLatin1String("VE"))
            ds = std::fabs(mp.x() - mb.x());
        else
            ds = direita ? mp.x() - mb.x() : mb.x() - mp.x();
    }
    const double cl = Comprimento(p1, p2);
    t.Valor(QStringLiteral("DP") + sufixo, dp);
    t.Valor(QStringLiteral("DS") + sufixo, ds);
    t.Valor(QStringLiteral("CL") + sufixo, cl);
    c.folha.subtestes.push_back(t);
    return cl;
}

void FolhaLineogramas(TContexto &c)
{
    c.d.Texto(10, 8, 190, 10, QStringLiteral("Lineogramas"), 6, Qt::AlignHCenter | Qt::AlignVCenter);
    for (int mao = 0; mao < 2; ++mao) {
        const bool direita = mao == 1;
        const double x0 = direita ? 110 : 10;
        c.d.Texto(x0 + 4, 22, 90, 7, direita ? QStringLiteral("Mão direita") : QStringLiteral("Mão esquerda"), 4.5);
        c.d.Texto(x0 + 4, 32, 40, 6, QStringLiteral("Verticais"), 3.5);
        c.d.Texto(x0 + 50, 32, 40, 6, QStringLiteral("Sagitais"), 3.5);
        c.d.Texto(x0 + 2, 157, 90, 6, QStringLiteral("Horizontais"), 3.5);
        const size_t primeiro = c.folha.subtestes.size();
        const double v = Lineograma(c, Quadro(x0 + 4, 40, x0 + 44, 130), QStringLiteral("VE"), direita);
        const double h = Lineograma(c, Quadro(x0 + 2, 165, x0 + 92, 205), QStringLiteral("HO"), direita);
        const double s = Lineograma(c, Quadro(x0 + 50, 40, x0 + 90, 130), QStringLiteral("SA"), direita);
        for (size_t i = primeiro; i < c.folha.subtestes.size(); ++i)
            c.folha.subtestes[i].Valor(QStringLiteral("MCL"), (v + h + s) / 3.0);
    }
}

// Zigzags: a printed starting line; the zigzag climbs (Egocífugo) or goes
// down (Egocípeto) across the 100 mm band and a little past it, drifting
// sideways. The vertices alternate between the two sides, the first stroke
// going the hand's way.
struct TZigue
{
    size_t indice;       // in the sheet's list
    bool egocifugo;
    int angulos;
    std::vector<QPoint> vertices;
    double linha100;     // y of the line 100 mm away, in mm of the frame
};

TZigue ZigueZague(TContexto &c, const TQuadro &q, bool egocifugo, bool direita, int angulos)
{
    TSubTeste t{QStringLiteral("ZZ"), egocifugo ? QStringLiteral("EF") : QStringLiteral("EP"),
                direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const double dir = egocifugo ? -1 : 1;
    auto X = [direita](double x) { return direita ? x : 50 - x; };
    const double y0 = egocifugo ? 120 : 10;
    // The printed line is marked from its left end to its right end.
    const QPoint inicio = P(10, y0), fim = P(40, y0);
    const double y0mm = M(inicio).y();
    const double linha100 = y0mm + dir * 100;

    const int n = 2 * angulos;
    const double antes = c.r.Uniforme(0.8, 1.4), alem = c.r.Uniforme(2, 3);
    const double passo = (100 + antes + alem) / n;
    const double largura = c.r.Uniforme(16, 22);
    const double deriva = c.s.Proximo() * c.r.Uniforme(3.5, 7);
    std::vector<QPoint> v;
    std::vector<QPointF> tracado;
    for (int i = 0; i <= n + 1; ++i) {
        const bool interno = i > 0 && i < n;
        const double y = y0 - dir * antes + dir * passo * i + (interno ? c.r.Uniforme(-0.6, 0.6) : 0.0);
        const double x = 12 + (i % 2 ? largura : 0) + deriva * i / n + (i > 0 ? c.r.Uniforme(-0.9, 0.9) : 0.0);
        const QPoint p = P(X(x), y);
        if (i <= n)
            v.push_back(p);
        tracado.push_back(F(p));
    }
    c.d.Impresso(q, inicio, fim);
    c.d.Lapis(q, tracado);

    t.Reta(inicio, fim);
    t.Vertices(v);

    // Valid strokes: at least 2 mm long, midpoint inside the band.
    const double ymin = std::min(y0mm, linha100), ymax = std::max(y0mm, linha100);
    std::vector<int> validos;
    for (int i = 0; i + 1 < static_cast<int>(v.size()); ++i) {
        const double ym = Meio(v[i], v[i + 1]).y();
        if (Comprimento(v[i], v[i + 1]) >= 2 && ym >= ymin && ym <= ymax)
            validos.push_back(i);
    }
    if (validos.size() < 2)
        Falha("a zigzag holds fewer than two strokes in the band");
    const QPointF mf = Meio(v[validos.front()], v[validos.front() + 1]);
    const QPointF ml = Meio(v[validos.back()], v[validos.back() + 1]);
    double clmax = 0, clmin = 1e9;
    for (int i : validos) {
        clmax = std::max(clmax, Comprimento(v[i], v[i + 1]));
        clmin = std::min(clmin, Comprimento(v[i], v[i + 1]));
    }
    t.Valor(QStringLiteral("DSs"), direita ? ml.x() - mf.x() : mf.x() - ml.x());
    t.Valor(QStringLiteral("CL max"), clmax);
    t.Valor(QStringLiteral("CL min"), clmin);
    t.Valor(QStringLiteral("Dif CL"), clmax - clmin);
    c.folha.subtestes.push_back(t);
    return {c.folha.subtestes.size() - 1, egocifugo, angulos, v, linha100};
}

void FolhaZigueZague(TContexto &c)
{
    c.d.Texto(75, 4, 60, 8, QStringLiteral("Zigue-Zague"), 5, Qt::AlignHCenter | Qt::AlignVCenter);
    c.d.Texto(75, 75, 50, 8, QStringLiteral("Egocípeto"), 4, Qt::AlignHCenter | Qt::AlignVCenter);
    c.d.Texto(75, 215, 50, 8, QStringLiteral("Egocífugo"), 4, Qt::AlignHCenter | Qt::AlignVCenter);
    for (int mao = 0; mao < 2; ++mao) {
        const bool direita = mao == 1;
        const double x0 = direita ? 130 : 20;
        c.d.Texto(x0, 4, 50, 8, direita ? QStringLiteral("Mão direita") : QStringLiteral("Mão esquerda"), 4);
        // The drawing with more angles decides the sign of the shared DPS.
        const bool maisEgocipeto = c.s.Proximo() > 0;
        const TZigue ep = ZigueZague(c, Quadro(x0, 14, x0 + 50, 144), false, direita, maisEgocipeto ? 6 : 5);
        const TZigue ef = ZigueZague(c, Quadro(x0, 152, x0 + 50, 282), true, direita, maisEgocipeto ? 5 : 6);
        const TZigue &maior = ep.angulos > ef.angulos ? ep : ef;
        const int k = std::min(ep.angulos, ef.angulos);
        // Vertex k: the end of the (2k-1)-th stroke counted from the first one.
        const double distancia = std::fabs(M(maior.vertices[2 * k - 1]).y() - maior.linha100);
        const double dps = maior.egocifugo ? -distancia : distancia;
        c.folha.subtestes[ep.indice].Valor(QStringLiteral("DPs"), dps);
        c.folha.subtestes[ef.indice].Valor(QStringLiteral("DPs"), dps);
    }
}

// Stairs, designed as the right hand draws them (ascending on the left of
// the peak); the left hand's mirror image is what its turned view shows.
void Escadas(TContexto &c, const TQuadro &q, bool direita)
{
    TSubTeste t{QStringLiteral("ES"), QStringLiteral("NE"), direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    auto X = [direita](double x) { return direita ? x : 120 - x; };
    const int A = c.r.Inteiro(7, 8);
    const int D = c.s.Proximo() > 0 ? A + 1 : A - 1;
    const double w = c.r.Uniforme(5.8, 6.4);
    const double xs = 8, yb = 72;
    std::vector<double> sobe(A), desce(D);
    for (double &s : sobe)
        s = c.r.Uniforme(6.5, 7.8);
    for (double &s : desce)
        s = c.r.Uniforme(5.2, 6.4);

    std::vector<QPoint> asc, desc;
    std::vector<QPointF> tracado{F(P(X(xs), yb))};
    double y = yb;
    for (int i = 0; i < A; ++i) {
        y -= sobe[i];
        const QPoint v = P(X(xs + i * w), y);
        asc.push_back(v);
        tracado.push_back(F(v));
        if (i + 1 < A)
            tracado.push_back(F(P(X(xs + (i + 1) * w), y)));
    }
    const double topo = y, xa = xs + (A - 1) * w;
    for (int j = 1; j <= D; ++j) {
        const QPoint v = P(X(xa + j * w), y);
        desc.push_back(v);
        tracado.push_back(F(v));
        y += desce[j - 1];
        tracado.push_back(F(P(X(xa + j * w), y)));
        if (j < D)
            tracado.push_back(F(P(X(xa + (j + 1) * w), y)));
    }
    c.d.Impresso(q, P(X(xs - 6), yb), P(X(xs), yb));
    c.d.Lapis(q, tracado);

    const double vx = X(xa + w / 2);
    t.Reta(P(vx, topo - 4), P(vx, yb + 2));
    t.Clique(asc[2]);
    t.Clique(asc.back());
    for (const QPoint &v : asc)
        t.Clique(v);
    for (const QPoint &v : desc)
        t.Clique(v);

    const double y3 = M(asc[2]).y(), ytopo = M(asc.back()).y();
    const double H = y3 - ytopo;
    double dpv;
    if (D < A)
        dpv = -std::fabs(M(asc[D - 1]).y() - ytopo);
    else
        dpv = std::fabs(M(desc[A - 1]).y() - y3);
    t.Valor(QStringLiteral("DPv"), dpv * 100 / H);
    c.folha.subtestes.push_back(t);
}

// Circles: a printed model circle traced over; the last circle drawn is a few
// millimetres off. Boxes enclose a circle with half a millimetre to spare.
void Circulos(TContexto &c, const TQuadro &q, bool direita)
{
    TSubTeste t{QStringLiteral("CI"), QStringLiteral("NE"), direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const double cx = 27.5, cy = 27.5, r = c.r.Uniforme(8, 10);
    const double dy = c.s.Proximo() * c.r.Uniforme(1.5, 4);   // upwards: the intended DPv
    const double dx = c.r.Sinal() * c.r.Uniforme(1.5, 4);
    const double rp = r + c.r.Uniforme(-1.5, 1.5);
    const double folga = 0.6;

    c.d.ImpressoCirculo(q, Fmm(cx, cy), Px(r));
    for (int k = 0; k < 2; ++k)
        c.d.LapisElipse(q, Fmm(cx + c.r.Uniforme(-0.8, 0.8), cy + c.r.Uniforme(-0.8, 0.8)), Px(r + 0.3), Px(r + 0.3));
    const double px = cx + dx, py = cy - dy;
    c.d.LapisElipse(q, Fmm(px, py), Px(rp), Px(rp));

    const QPoint b1 = P(cx - r - folga, cy - r - folga), b2 = P(cx + r + folga, cy + r + folga);
    const QPoint p1 = P(px - rp - folga, py - rp - folga), p2 = P(px + rp + folga, py + rp + folga);
    t.Retangulo(b1, b2);
    t.Retangulo(p1, p2);
    const QPointF cb = Meio(b1, b2), cp = Meio(p1, p2);
    t.Valor(QStringLiteral("DPv"), cb.y() - cp.y());
    t.Valor(QStringLiteral("DSv"), std::fabs(cp.x() - cb.x()));
    c.folha.subtestes.push_back(t);
}

void FolhaEscadasECirculos(TContexto &c)
{
    c.d.Texto(10, 283, 120, 8, QStringLiteral("Escadas e Círculos"), 5);
    c.d.Texto(10, 158, 100, 8, QStringLiteral("Mão direita"), 4.5);
    c.d.Texto(10, 104, 100, 8, QStringLiteral("Mão esquerda"), 4.5, Qt::AlignRight | Qt::AlignVCenter, true);
    Escadas(c, Quadro(10, 20, 130, 100, true), false);
    Circulos(c, Quadro(145, 30, 200, 85, true), false);
    Escadas(c, Quadro(10, 170, 130, 250), true);
    Circulos(c, Quadro(145, 180, 200, 235), true);
}

// Chains: loops linked upwards (Egocífugo, Ascendentes) or downwards
// (Egocípeto, Descendentes), drifting sideways; the band runs 50 mm from the
// box of the third link.
struct TCadeia
{
    size_t indice;
    int dir;                       // -1 upwards, +1 downwards
    std::vector<std::pair<QPoint, QPoint>> validos;  // boxes of the links inside the band
    double linha50;                // y of the band's far line, mm of the frame
};

TCadeia Cadeia(TContexto &c, const TQuadro &q, const QString &subtipo, bool direita, double passo)
{
    TSubTeste t{QStringLiteral("CA"), subtipo, direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const bool sagital = subtipo == QLatin1String("EF") || subtipo == QLatin1String("EP");
    const int dir = (subtipo == QLatin1String("EF") || subtipo == QLatin1String("AC")) ? -1 : 1;
    const double rx = c.r.Uniforme(2.8, 3.4), ry = c.r.Uniforme(3.2, 3.7), folga = 0.5;
    const double desvio = (sagital ? c.s.Proximo() : c.r.Sinal()) * c.r.Uniforme(2.5, 4.0);
    const int N = 14;
    const double deriva = direita ? desvio : -desvio;
    const double ystart = dir < 0 ? 102 : 8;

    std::vector<QPointF> centros;
    for (int i = 0; i < N; ++i)
        centros.emplace_back(20 + deriva * i / (N - 1) + c.r.Uniforme(-0.2, 0.2),
                             ystart + dir * passo * i + c.r.Uniforme(-0.25, 0.25));
    auto Caixa = [&](const QPointF &ct) {
        return std::make_pair(P(ct.x() - rx - folga, ct.y() - ry - folga), P(ct.x() + rx + folga, ct.y() + ry + folga));
    };
    auto Centro = [](const std::pair<QPoint, QPoint> &b) { return Meio(b.first, b.second); };

    const auto terceiro = Caixa(centros[2]);
    const double e = dir < 0 ? M(terceiro.first).y() : M(terceiro.second).y();
    const double f = e + dir * 50;
    // Keep every centre clear of the far line, so the band holds no doubtful link.
    for (int i = 3; i < N; ++i) {
        const double d = Centro(Caixa(centros[i])).y() - f;
        if (std::fabs(d) < 0.7)
            centros[i].ry() += (d >= 0 ? 1 : -1) * 1.0;
    }
    const double ymin = std::min(e, f), ymax = std::max(e, f);
    std::vector<std::pair<QPoint, QPoint>> validos;
    for (int i = 3; i < N; ++i) {
        const auto b = Caixa(centros[i]);
        const double yc = Centro(b).y();
        if (yc >= ymin && yc <= ymax)
            validos.push_back(b);
    }

    c.d.Impresso(q, P(20 - 6, ystart - dir * (ry + 2)), P(20 + 6, ystart - dir * (ry + 2)));
    for (const QPointF &ct : centros)
        c.d.LapisElipse(q, Fmm(ct.x(), ct.y()), Px(rx), Px(ry));

    t.Retangulo(terceiro.first, terceiro.second);
    for (const auto &b : validos)
        t.Retangulo(b.first, b.second);

    const QPointF cf = Centro(validos.front()), cl = Centro(validos.back());
    double ds = 2 * (cl.x() - cf.x());
    if (!sagital)
        ds = std::fabs(ds);
    else if (!direita)
        ds = -ds;
    const QString sufixo = sagital ? QStringLiteral("s") : QStringLiteral("v");
    t.Valor(QStringLiteral("DS") + sufixo, ds * 50 / std::round(std::fabs(f - e)));
    c.folha.subtestes.push_back(t);
    return {c.folha.subtestes.size() - 1, dir, validos, f};
}

// A chains sheet holds the four chains of one hand: an assessment takes two,
// the first for the left hand and the second for the right hand. Each pair
// (Egocífugo and Egocípeto, Ascendente and Descendente) lies on the same
// sheet, so each chain finds its partner there.
void FolhaCadeias(TContexto &c, bool direita)
{
    static const char *const kSubtipos[] = {"EF", "EP", "AC", "DC"};
    static const char *const kNomes[] = {"Egocífugo", "Egocípeto", "Ascendente", "Descendente"};
    c.d.Texto(10, 3, 190, 8, QStringLiteral("Cadeias"), 5, Qt::AlignHCenter | Qt::AlignVCenter);
    {
        const double y0 = 30;
        c.d.Texto(10, y0 - 14, 100, 7, direita ? QStringLiteral("Mão direita") : QStringLiteral("Mão esquerda"), 4.5);
        for (int par = 0; par < 2; ++par) {
            // The chain that fits more links into the band decides the sign of the shared DP.
            const bool maisParaBaixo = c.s.Proximo() > 0;
            const double passoMais = c.r.Uniforme(5.3, 5.6), passoMenos = c.r.Uniforme(6.4, 6.8);
            TCadeia cadeias[2];
            for (int k = 0; k < 2; ++k) {
                const int i = 2 * par + k;
                const double x0 = 10 + 50 * i;
                c.d.Texto(x0, y0 - 7, 40, 6, QString::fromUtf8(kNomes[i]), 3.5);
                const bool paraBaixo = k == 1;
                cadeias[k] = Cadeia(c, Quadro(x0, y0, x0 + 40, y0 + 110), QString::fromLatin1(kSubtipos[i]), direita,
                                    paraBaixo == maisParaBaixo ? passoMais : passoMenos);
            }
            if (cadeias[0].validos.size() == cadeias[1].validos.size() || cadeias[0].validos.size() < 2
                || cadeias[1].validos.size() < 2)
                Falha("two chains of a pair hold the same number of links in the band");
            const TCadeia &maior = cadeias[0].validos.size() > cadeias[1].validos.size() ? cadeias[0] : cadeias[1];
            const size_t k = std::min(cadeias[0].validos.size(), cadeias[1].validos.size());
            const auto &elo = maior.validos[k - 1];
            // Upper side for chains that climb, lower side for those that go down.
            const double lado = maior.dir < 0 ? M(elo.first).y() : M(elo.second).y();
            const double dp = 2 * std::fabs(lado - maior.linha50) * (maior.dir < 0 ? -1 : 1);
            const QString nome = par == 0 ? QStringLiteral("DPs") : QStringLiteral("DPv");
            for (const TCadeia &cad : cadeias)
                c.folha.subtestes[cad.indice].Valor(nome, dp);
        }
    }
}

// Parallels: a printed base line, six lines drawn under visual control, then
// lines going on across the 100 mm band and a little past it.
struct TParalelas
{
    size_t indice;
    bool egocifugo;
    std::vector<std::pair<QPoint, QPoint>> validas;
    double linha100;
};

TParalelas Paralelas(TContexto &c, const TQuadro &q, bool egocifugo, bool direita, double espaco)
{
    TSubTeste t{QStringLiteral("PP"), egocifugo ? QStringLiteral("EF") : QStringLiteral("EP"),
                direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const double dir = egocifugo ? -1 : 1;
    const double y0 = egocifugo ? 168 : 7;
    const double Lb = c.r.Uniforme(48, 56), x0 = 12;
    const double cx = x0 + Lb / 2;
    const QPoint b1 = P(x0, y0), b2 = P(x0 + Lb, y0);
    c.d.Impresso(q, b1, b2);

    const double g1 = c.r.Uniforme(5, 6);
    double y = y0;
    for (int i = 1; i <= 6; ++i) {
        y = y0 + dir * g1 * i + c.r.Uniforme(-0.3, 0.3);
        const double L = c.r.Uniforme(42, 52), x = cx + c.r.Uniforme(-1, 1);
        c.d.Lapis(q, {Fmm(x - L / 2, y), Fmm(x + L / 2, y + c.r.Uniforme(-0.5, 0.5))});
    }
    const QPoint clique = P(cx, y + dir * espaco / 2);
    const double linha1 = M(clique).y(), linha100 = linha1 + dir * 100;
    const double desvio = c.s.Proximo() * c.r.Uniforme(3.5, 7);
    const double deriva = direita ? desvio : -desvio;
    const double ymin = std::min(linha1, linha100), ymax = std::max(linha1, linha100);

    std::vector<std::pair<QPoint, QPoint>> validas;
    const int K = static_cast<int>(100 / espaco) + 2;
    for (int k = 1; k <= K; ++k) {
        double yk = y + dir * espaco * k + c.r.Uniforme(-0.4, 0.4);
        if (std::fabs(yk - linha100) < 0.8)
            yk += (yk >= linha100 ? 1 : -1) * 1.2;
        const double L = c.r.Uniforme(36, 52), inc = c.r.Uniforme(-0.8, 0.8);
        const double x = cx + deriva * (k - 1) / (K - 1) + c.r.Uniforme(-0.5, 0.5);
        const QPoint p1 = P(x - L / 2, yk - inc / 2), p2 = P(x + L / 2, yk + inc / 2);
        c.d.Lapis(q, {F(p1), F(p2)});
        const double ym = Meio(p1, p2).y();
        if (ym >= ymin && ym <= ymax)
            validas.emplace_back(p1, p2);
    }

    t.Reta(b1, b2);
    t.Clique(clique);
    for (const auto &l : validas)
        t.Reta(l.first, l.second);

    const QPointF m3 = Meio(validas.front().first, validas.front().second);
    const QPointF mu = Meio(validas.back().first, validas.back().second);
    double clmax = 0, clmin = 1e9;
    for (const auto &l : validas) {
        clmax = std::max(clmax, Comprimento(l.first, l.second));
        clmin = std::min(clmin, Comprimento(l.first, l.second));
    }
    t.Valor(QStringLiteral("DSs"), (direita ? mu.x() - m3.x() : m3.x() - mu.x()) * 100 / 100.0);
    t.Valor(QStringLiteral("CL max"), clmax);
    t.Valor(QStringLiteral("CL min"), clmin);
    t.Valor(QStringLiteral("Dif CL"), clmax - clmin);
    c.folha.subtestes.push_back(t);
    return {c.folha.subtestes.size() - 1, egocifugo, validas, linha100};
}

// U's: a printed U traced over; the base of the last U drawn is a few
// millimetres off the printed base.
void Us(TContexto &c, const TQuadro &q, bool sagitais, bool direita)
{
    TSubTeste t{QStringLiteral("UU"), sagitais ? QStringLiteral("SA") : QStringLiteral("VE"),
                direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const double Wb = c.r.Uniforme(18, 22), xb = 30 - Wb / 2, yb = 50, braco = 26;
    const QPoint b1 = P(xb, yb), b2 = P(xb + Wb, yb);
    c.d.Impresso(q, {Fmm(xb, yb - braco), F(b1), F(b2), Fmm(xb + Wb, yb - braco)});
    for (int k = 0; k < 2; ++k) {
        const double ox = c.r.Uniforme(-1, 1), oy = c.r.Uniforme(-1, 1), bw = Wb + c.r.Uniforme(-1.5, 1.5);
        c.d.Lapis(q, {Fmm(xb + ox, yb - braco + 2), Fmm(xb + ox, yb + oy), Fmm(xb + ox + bw, yb + oy + 0.2),
                      Fmm(xb + ox + bw, yb - braco + 1)});
    }
    const double dp = c.s.Proximo() * c.r.Uniforme(1.5, 4);
    const double ds = (sagitais ? c.s.Proximo() : c.r.Sinal()) * c.r.Uniforme(1.5, 4);
    const double mx = 30 + ((sagitais && !direita) ? -ds : ds), my = yb - dp;
    const double Wp = Wb + c.r.Uniforme(-3, 3), inc = c.r.Uniforme(-0.6, 0.6);
    const QPoint p1 = P(mx - Wp / 2, my - inc / 2), p2 = P(mx + Wp / 2, my + inc / 2);
    c.d.Lapis(q, {Fmm(mx - Wp / 2 + 0.4, my - braco + c.r.Uniforme(-2, 2)), F(p1), F(p2),
                  Fmm(mx + Wp / 2 - 0.3, my - braco + c.r.Uniforme(-2, 2))});
    t.Reta(b1, b2);
    t.Reta(p1, p2);
    const QPointF mb = Meio(b1, b2), mp = Meio(p1, p2);
    const QString sufixo = sagitais ? QStringLiteral("s") : QStringLiteral("v");
    double s = mp.x() - mb.x();
    if (!sagitais)
        s = std::fabs(s);
    else if (!direita)
        s = -s;
    t.Valor(QStringLiteral("DP") + sufixo, mb.y() - mp.y());
    t.Valor(QStringLiteral("DS") + sufixo, s);
    c.folha.subtestes.push_back(t);
}

// One of the two parallels-and-U's sheets; the parallels of each hand are
// returned for the primary deviation, which pairs the two sheets.
std::vector<TParalelas> FolhaParalelasEUs(TContexto &c, bool egocifugo, const bool maisEgocipeto[2])
{
    std::vector<TParalelas> paralelas;
    for (int mao = 0; mao < 2; ++mao) {
        const bool direita = mao == 1;
        const double x0 = direita ? 110 : 10;
        c.d.Texto(x0, 186, 80, 7, direita ? QStringLiteral("Mão direita") : QStringLiteral("Mão esquerda"), 4.5);
        // The parallels with more lines in the band decide the sign of the shared DPS.
        const bool mais = egocifugo != maisEgocipeto[mao];
        const double espaco = mais ? c.r.Uniforme(8, 8.5) : c.r.Uniforme(9.5, 10);
        paralelas.push_back(Paralelas(c, Quadro(x0, 8, x0 + 80, 183), egocifugo, direita, espaco));
        Us(c, Quadro(x0 + 10, 205, x0 + 70, 275), !egocifugo, direita);
    }
    return paralelas;
}

void NumeroDaFolha(TDesenho &d, int numero)
{
    d.Texto(140, 284, 62, 8, QString::number(numero), 4.5, Qt::AlignRight | Qt::AlignVCenter);
}

// The image is written as soon as it is drawn, so that one sheet at a time
// is held in memory; the truth file waits for the values that pair sheets.
bool GravarImagem(TFolha &folha, const QString &pasta)
{
    const QString caminho = pasta + QLatin1Char('/') + folha.arquivo;
    QImageWriter escritor(caminho, "jpeg");
    escritor.setQuality(kQualidade);
    const bool gravada = escritor.write(*folha.imagem);
    folha.imagem.reset();
    if (!gravada) {
        std::fprintf(stderr, "dorv-demo-sheets: cannot write %s: %s\n", qPrintable(caminho),
                     qPrintable(escritor.errorString()));
        return false;
    }
    return true;
}

bool GravarVerdade(const TFolha &folha, const QString &pasta)
{
    QJsonArray subtestes;
    for (const TSubTeste &t : folha.subtestes)
        subtestes.append(t.Json());
    const QJsonObject verdade{
        {QStringLiteral("folha"), QJsonObject{{QStringLiteral("tipo"), folha.tipo},
                                              {QStringLiteral("numero"), folha.numero},
                                              {QStringLiteral("dpi"), QJsonArray{gDpi, gDpi}},
                                              {QStringLiteral("largura"), Largura()},
                                              {QStringLiteral("altura"), Altura()}}},
        {QStringLiteral("subtestes"), subtestes}};
    QString json = pasta + QLatin1Char('/') + folha.arquivo;
    json.replace(json.size() - 4, 4, QStringLiteral(".json"));
    QFile arquivo(json);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || arquivo.write(QJsonDocument(verdade).toJson(QJsonDocument::Indented)) < 0 || !arquivo.flush()) {
        std::fprintf(stderr, "dorv-demo-sheets: cannot write %s\n", qPrintable(json));
        return false;
    }
    return true;
}

struct TLinhaDemo
{
    const char *tipo;
    int numero;
};

// The sheets of the demonstration examinees, as the database names them.
const TLinhaDemo kExaminando1[] = {{"LG", 837509}, {"ZZ", 76635}, {"EC", 122864}, {"CA", 97742},
                                   {"CA", 97421},  {"UV", 167063}, {"US", 852965}};
const TLinhaDemo kExaminando2[] = {{"LG", 837505}, {"ZZ", 76355}, {"EC", 122866}, {"CA", 97413},
                                   {"CA", 97419},  {"UV", 167059}, {"US", 852959}};

// Sheets of one type take the same signs for both examinees (negated for the
// second one); the two chains sheets take two blocks.
int Bloco(const QString &tipo, int &cadeias)
{
    static const QStringList kOrdem = {QStringLiteral("LG"), QStringLiteral("ZZ"), QStringLiteral("EC"),
                                       QStringLiteral("UV"), QStringLiteral("US")};
    if (tipo == QLatin1String("CA"))
        return 5 + cadeias++;
    return static_cast<int>(kOrdem.indexOf(tipo));
}

bool GerarExaminando(int id, const TLinhaDemo (&linhas)[7], uint32_t semente, const QString &pasta)
{
    TSorteio r(semente * 2654435761u + static_cast<uint32_t>(id));
    TSinais sinais(semente, id == 1 ? 1 : -1);
    sinais.Iniciar(8);
    const bool maisEgocipeto[2] = {sinais.Proximo() > 0, sinais.Proximo() > 0};
    std::vector<TFolha> folhas;
    std::map<QString, std::vector<TParalelas>> paralelas;
    int bloco = 0;
    int cadeias = 0;
    for (const TLinhaDemo &linha : linhas) {
        TFolha folha;
        folha.tipo = QString::fromLatin1(linha.tipo);
        folha.numero = linha.numero;
        folha.arquivo = QStringLiteral("%1%2[%3].jpg").arg(id).arg(folha.tipo).arg(linha.numero);
        folha.imagem = std::make_unique<QImage>(Largura(), Altura(), QImage::Format_RGB32);
        if (folha.imagem->isNull())
            Falha("no memory for the sheet image");
        folha.imagem->fill(Qt::white);
        // The JPEG states the resolution (JFIF density in dots per inch).
        folha.imagem->setDotsPerMeterX(qRound(gDpi / 0.0254));
        folha.imagem->setDotsPerMeterY(qRound(gDpi / 0.0254));
        {
            TDesenho d(*folha.imagem, r);
            TContexto c{r, sinais, d, folha};
            // Sheets of one type take the same signs for both examinees (negated for the second).
            sinais.Iniciar(Bloco(folha.tipo, bloco));
            if (folha.tipo == QLatin1String("LG"))
                FolhaLineogramas(c);
            else if (folha.tipo == QLatin1String("ZZ"))
                FolhaZigueZague(c);
            else if (folha.tipo == QLatin1String("EC"))
                FolhaEscadasECirculos(c);
            else if (folha.tipo == QLatin1String("CA"))
                FolhaCadeias(c, cadeias++ > 0);
            else
                paralelas[folha.tipo] = FolhaParalelasEUs(c, folha.tipo == QLatin1String("UV"), maisEgocipeto);
            NumeroDaFolha(d, linha.numero);
        }
        if (!GravarImagem(folha, pasta))
            return false;
        folhas.push_back(std::move(folha));
    }

    // The parallels of one hand pair the two sheets: their DPS comes from the
    // drawing with more lines in the band, measured at the other one's count.
    auto Folha = [&](const char *tipo) -> TFolha & {
        return *std::find_if(folhas.begin(), folhas.end(), [&](const TFolha &f) { return f.tipo == QLatin1String(tipo); });
    };
    for (int mao = 0; mao < 2; ++mao) {
        const TParalelas &ef = paralelas[QStringLiteral("UV")][mao];
        const TParalelas &ep = paralelas[QStringLiteral("US")][mao];
        if (ef.validas.size() == ep.validas.size() || ef.validas.size() < 2 || ep.validas.size() < 2)
            Falha("two parallels of a hand hold the same number of lines in the band");
        const TParalelas &maior = ef.validas.size() > ep.validas.size() ? ef : ep;
        const size_t k = std::min(ef.validas.size(), ep.validas.size());
        const QPointF m = Meio(maior.validas[k - 1].first, maior.validas[k - 1].second);
        const double v = std::fabs(m.y() - maior.linha100) * (maior.egocifugo ? -1 : 1) * 100 / 100.0;
        Folha("UV").subtestes[ef.indice].Valor(QStringLiteral("DPs"), v);
        Folha("US").subtestes[ep.indice].Valor(QStringLiteral("DPs"), v);
    }

    for (const TFolha &folha : folhas)
        if (!GravarVerdade(folha, pasta))
            return false;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString pasta;
    uint32_t semente = kSementePadrao;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--seed") && i + 1 < argc) {
            bool ok = false;
            semente = QString::fromLocal8Bit(argv[++i]).toUInt(&ok);
            if (!ok) {
                std::fprintf(stderr, "dorv-demo-sheets: --seed takes a whole number from 0 to 4294967295\n");
                return 2;
            }
        } else if (arg == QLatin1String("--dpi") && i + 1 < argc) {
            bool ok = false;
            gDpi = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || gDpi < kDpiGrade || gDpi > kDpiMaximo || gDpi % kDpiGrade != 0) {
                std::fprintf(stderr, "dorv-demo-sheets: --dpi takes a multiple of %d from %d to %d\n", kDpiGrade, kDpiGrade,
                             kDpiMaximo);
                return 2;
            }
            gFator = gDpi / kDpiGrade;
        } else if (pasta.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            pasta = arg;
        } else {
            pasta.clear();
            break;
        }
    }
    if (pasta.isEmpty()) {
        std::fprintf(stderr, "usage: dorv-demo-sheets OUTPUT_FOLDER [--seed N] [--dpi N]\n");
        return 2;
    }
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "dorv-demo-sheets: cannot create %s\n", qPrintable(pasta));
        return 1;
    }
    const bool ok = GerarExaminando(1, kExaminando1, semente, pasta) && GerarExaminando(2, kExaminando2, semente, pasta);
    return ok ? 0 : 1;
}
