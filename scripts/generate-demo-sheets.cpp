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
// --aspecto-digitalizado gives the sheets the look of a scanned page filled in
// with a pencil: the page turned by a degree or so and shifted by a few
// millimetres, pencil lines of uneven pressure with short skips, a slight
// blur, grain, an off-white paper and a stronger JPEG compression. The design
// points are carried by that turn and shift before they are put on the grid,
// and the areas follow their centres, so the marks are still exact pixels and
// the values are computed from them the way the analysis measures: the lines
// it builds itself (the far line of a band, the stairs' lines) are built here
// the same way from the marks of the turned page.
//
// Usage: dorv-demo-sheets OUTPUT_FOLDER [--seed N] [--dpi N] [--aspecto-digitalizado]
//        (run by scripts/generate-demo-sheets)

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
constexpr int kQualidadeDigitalizada = 45;
constexpr uint32_t kSementePadrao = 1;

// The resolution of the sheets being written (--dpi) and its factor over the grid.
int gDpi = kDpiGrade;
int gFator = 1;
// --aspecto-digitalizado: sheets with the look of a scanned page.
bool gDigitalizado = false;

// A4, 210 x 297 mm, in pixels of the sheets being written.
int Largura() { return static_cast<int>(std::lround(210.0 * gDpi / 25.4)); }
int Altura() { return static_cast<int>(std::lround(297.0 * gDpi / 25.4)); }

// Drawing positions and sizes, at the sheets' resolution.
double Px(double mm) { return mm * gDpi / 25.4; }
int PxI(double mm) { return static_cast<int>(std::lround(Px(mm))); }
// A pixel of the design grid: where marks and areas are placed.
int PxGrade(double mm) { return static_cast<int>(std::lround(mm * kDpiGrade / 25.4)) * gFator; }
double Mm(double px) { return px * 25.4 / gDpi; }
// The pixel of the design grid nearest to a position in pixels of the sheets.
int Grade(double px) { return static_cast<int>(std::lround(px / gFator)) * gFator; }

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

// The turn and shift of the scanned look, on positions of the sheet in pixels
// (a pixel spanning one unit): turned by the angle about the page's centre,
// then shifted. Not active on clean sheets.
struct TPagina
{
    bool ativa = false;
    double cos = 1, sin = 0;
    QPointF centro, deslocamento;

    QPointF Girar(QPointF v) const { return {v.x() * cos - v.y() * sin, v.x() * sin + v.y() * cos}; }
    QPointF Aplicar(QPointF s) const { return centro + Girar(s - centro) + deslocamento; }
};
TPagina gPagina;

// A sub-test's area on the sheet. Designs use frame pixels: the pixels of the
// view after the crop (and after the 180 degree turn when `girado`).
//
// On a turned page a frame position u (pixels, a pixel spanning one unit)
// lies at R u + k of the area, which has moved with its centre by whole cells
// of the design grid; the design points are carried there by P(), Fmm() and
// Caixa() below, before anything is drawn, marked or measured.
struct TQuadro
{
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // last column and row included
    bool girado = false;
    bool transformado = false;
    double cosA = 1, sinA = 0;
    QPointF k;

    QPointF Girar(QPointF v) const { return {v.x() * cosA - v.y() * sinA, v.x() * sinA + v.y() * cosA}; }
    // A design point in millimetres of the frame, on the design grid.
    QPoint P(double x, double y) const;
    // A drawing position in millimetres of the frame.
    QPointF Fmm(double x, double y) const;
    // A box dragged around a figure whose own box is (x1, y1)-(x2, y2): on a
    // turned page it keeps its size around the figure's turned centre.
    std::pair<QPoint, QPoint> Caixa(double x1, double y1, double x2, double y2) const;
    // Whether a frame pixel lies inside the area.
    bool Contem(QPoint f) const { return f.x() >= 0 && f.y() >= 0 && f.x() <= X2 - X1 && f.y() <= Y2 - Y1; }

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
    if (gPagina.ativa) {
        const QPointF centro((q.X1 + q.X2 + 1) / 2.0, (q.Y1 + q.Y2 + 1) / 2.0);
        const QPointF movido = gPagina.Aplicar(centro) - centro;
        const QPoint d(Grade(movido.x()), Grade(movido.y()));
        q.transformado = true;
        q.cosA = gPagina.cos;
        q.sinA = gPagina.sin;
        // A frame position u lies at X1 + u on the sheet, or at X2 + 1 - u in a
        // turned view; on the turned page, within the moved area, at R u + k.
        const QPointF c = gPagina.centro, t = gPagina.deslocamento;
        if (girado) {
            const QPointF canto(q.X2 + 1, q.Y2 + 1);
            q.k = canto + QPointF(d) - c - q.Girar(canto - c) - t;
        } else {
            const QPointF canto(q.X1, q.Y1);
            q.k = c + q.Girar(canto - c) + t - canto - QPointF(d);
        }
        q.X1 += d.x();
        q.X2 += d.x();
        q.Y1 += d.y();
        q.Y2 += d.y();
    }
    return q;
}

// A design point in millimetres of the frame, put on the design grid.
QPoint P(double x, double y) { return {PxGrade(x), PxGrade(y)}; }
QPointF Fmm(double x, double y) { return {Px(x), Px(y)}; }

QPoint TQuadro::P(double x, double y) const
{
    const QPoint p = ::P(x, y);
    if (!transformado)
        return p;
    const QPointF u = Girar(QPointF(p) + QPointF(0.5, 0.5)) + k - QPointF(0.5, 0.5);
    return {Grade(u.x()), Grade(u.y())};
}

QPointF TQuadro::Fmm(double x, double y) const
{
    const QPointF p = ::Fmm(x, y);
    if (!transformado)
        return p;
    return Girar(p + QPointF(0.5, 0.5)) + k - QPointF(0.5, 0.5);
}

std::pair<QPoint, QPoint> TQuadro::Caixa(double x1, double y1, double x2, double y2) const
{
    if (!transformado)
        return {::P(x1, y1), ::P(x2, y2)};
    const QPointF centro = Fmm((x1 + x2) / 2, (y1 + y2) / 2);
    const QPointF meio(Px((x2 - x1) / 2), Px((y2 - y1) / 2));
    return {QPoint(Grade(centro.x() - meio.x()), Grade(centro.y() - meio.y())),
            QPoint(Grade(centro.x() + meio.x()), Grade(centro.y() + meio.y()))};
}

QPointF M(QPoint p) { return {Mm(p.x()), Mm(p.y())}; }
QPointF Meio(QPoint a, QPoint b) { return (M(a) + M(b)) / 2.0; }
double Comprimento(QPoint a, QPoint b)
{
    const QPointF d = M(b) - M(a);
    return std::hypot(d.x(), d.y());
}

// ------------------------------------------------- measuring as the analysis --
//
// Millimetres of the frame. On a clean sheet every line here is horizontal or
// vertical and each formula gives exactly the difference of coordinates it
// stands for, to the last bit; on a turned page they follow the lines.

// The direction from a to b, of unit length.
QPointF Direcao(QPoint a, QPoint b)
{
    const QPointF d = M(b) - M(a);
    return d / std::hypot(d.x(), d.y());
}
// Along the direction u.
double Ao(QPointF d, QPointF u) { return d.x() * u.x() + d.y() * u.y(); }
// Across the direction u: upwards of a line going right, rightwards of a line going down.
double Atraves(QPointF d, QPointF u) { return d.x() * u.y() - d.y() * u.x(); }

// A line through two points, and the foot of the perpendicular from a point,
// vertical and horizontal lines taken apart as the analysis does.
struct TLinha
{
    QPointF a, b;
};
QPointF Pe(const TLinha &l, QPointF p)
{
    if (l.a.x() == l.b.x())
        return {l.a.x(), p.y()};
    if (l.a.y() == l.b.y())
        return {p.x(), l.a.y()};
    const QPointF d = l.b - l.a;
    const double t = ((p.x() - l.a.x()) * d.x() + (p.y() - l.a.y()) * d.y()) / (d.x() * d.x() + d.y() * d.y());
    return l.a + d * t;
}
double Distancia(QPointF a, QPointF b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}
// The parallel to l through p, its ends across from l's ends.
TLinha Paralela(const TLinha &l, QPointF p)
{
    const TLinha guia{p, p + (l.b - l.a)};
    return {Pe(guia, l.a), Pe(guia, l.b)};
}

struct TSubTeste
{
    QString tipo, subtipo, mao;
    TQuadro quadro;
    QJsonArray marcas;
    QJsonObject valores;

    bool Direita() const { return mao == QLatin1String("D"); }
    // The sheet pixel of a mark, which the view of the area must show.
    QPoint Folha(QPoint f) const
    {
        if (!quadro.Contem(f))
            Falha("a mark falls outside its area");
        return quadro.Folha(f);
    }
    QJsonArray Par(QPoint f) const
    {
        const QPoint s = Folha(f);
        return {s.x(), s.y()};
    }
    void Reta(QPoint a, QPoint b)
    {
        const QPoint sa = Folha(a), sb = Folha(b);
        marcas.append(QJsonObject{{QStringLiteral("reta"), QJsonArray{sa.x(), sa.y(), sb.x(), sb.y()}}});
    }
    void Clique(QPoint a) { marcas.append(QJsonObject{{QStringLiteral("clique"), Par(a)}}); }
    // Dragged from the upper left to the lower right corner of the view.
    void Retangulo(QPoint a, QPoint b)
    {
        const QPoint sa = Folha(a), sb = Folha(b);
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
// small wobble that vanishes at the ends of each stroke (where marks go); a
// trace over the print darkens it, as graphite over toner does.
// With `aspecto` (the scanned look) the graphite varies in pressure along each
// stroke and skips here and there, drawn from that sequence of numbers so
// that the designs stay those of the clean sheets.
class TDesenho
{
public:
    TDesenho(QImage &imagem, TSorteio &sorteio, TSorteio *aspecto = nullptr)
        : FPintor(&imagem)
        , FSorteio(sorteio)
        , FAspecto(aspecto)
    {
        FPintor.setRenderHint(QPainter::Antialiasing);
        FPintor.setRenderHint(QPainter::TextAntialiasing);
        // Graphite laid over printed ink leaves the ink as dark as it was:
        // each stroke darkens the page, never lightens it.
        FPintor.setCompositionMode(QPainter::CompositionMode_Darken);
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
        // The same line as a list, its corners and ends kept from skips.
        std::vector<QPointF> linha{q.FolhaF(pontos.front())};
        std::vector<char> fixos{1};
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
                linha.push_back(q.FolhaF(a + d * t + normal * desvio));
                fixos.push_back(k == partes ? 1 : 0);
            }
        }
        if (FAspecto != nullptr) {
            TracoIrregular(linha, fixos);
            return;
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
        std::vector<QPointF> linha;
        std::vector<char> fixos;
        const int partes = 72;
        for (int k = 0; k <= partes + 3; ++k) {
            const double a = inicio + 6.283185307 * k / partes;
            const double f = 1.0 + amplitude / std::max(rxPx, ryPx) * std::sin(3 * a + fase);
            QPointF raio(rxPx * f * std::cos(a), ryPx * f * std::sin(a));
            if (q.transformado)
                raio = q.Girar(raio);
            const QPointF p = q.FolhaF(centroPx + raio);
            if (k == 0)
                caminho.moveTo(p);
            else
                caminho.lineTo(p);
            // The outermost points on each side, which a box around the figure touches.
            const double quarto = std::fmod(std::fabs(a), M_PI / 2);
            linha.push_back(p);
            fixos.push_back(std::min(quarto, M_PI / 2 - quarto) < 0.45 ? 1 : 0);
        }
        if (FAspecto != nullptr) {
            TracoIrregular(linha, fixos);
            return;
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
        QRectF caixa(Px(x), Px(y), Px(largura), Px(altura));
        // On a turned page the text moves with the page, not turned itself.
        if (gPagina.ativa)
            caixa.translate(gPagina.Aplicar(caixa.center()) - caixa.center());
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

    // A pencil line through sheet positions as a hand makes it: the pressure,
    // and with it the darkness and the width, changes slowly along the line,
    // and the lead skips for a third of a millimetre to a millimetre now and
    // then, about once in 20 mm, never within a millimetre of a fixed point
    // (the ends and corners of a stroke, where marks go, the sides of a loop).
    void TracoIrregular(const std::vector<QPointF> &pontos, const std::vector<char> &fixos)
    {
        TSorteio &s = *FAspecto;
        std::vector<double> arco(pontos.size(), 0.0);
        for (size_t i = 1; i < pontos.size(); ++i) {
            const QPointF d = pontos[i] - pontos[i - 1];
            arco[i] = arco[i - 1] + std::hypot(d.x(), d.y());
        }
        const double total = arco.back();
        const double largura = Px(0.4);
        const double onda1 = Px(s.Uniforme(5, 14)), onda2 = Px(s.Uniforme(1.5, 4));
        const double fase1 = s.Uniforme(0, 6.283), fase2 = s.Uniforme(0, 6.283);
        const double media = s.Uniforme(0.4, 0.7);
        auto Pressao = [&](double x) {
            return std::clamp(media + 0.28 * std::sin(6.283 * x / onda1 + fase1) + 0.1 * std::sin(6.283 * x / onda2 + fase2), 0.0,
                              1.0);
        };

        std::vector<std::pair<double, double>> falhas;
        const int tentativas = static_cast<int>(Mm(total) / 20.0 + s.Uniforme(0, 1));
        for (int t = 0; t < tentativas; ++t) {
            // The round ends of the lead close half a width on each side.
            const double comprimento = Px(s.Uniforme(0.3, 1.0)) + largura;
            const double inicio = s.Uniforme(0, std::max(0.0, total - comprimento)), fim = inicio + comprimento;
            bool livre = fim < total;
            for (size_t i = 0; i < pontos.size() && livre; ++i)
                livre = !fixos[i] || fim < arco[i] - Px(1.0) || inicio > arco[i] + Px(1.0);
            for (const auto &f : falhas)
                livre = livre && (fim < f.first - Px(3.0) || inicio > f.second + Px(3.0));
            if (livre)
                falhas.emplace_back(inicio, fim);
        }

        const double passo = Px(0.15);
        for (size_t i = 1; i < pontos.size(); ++i) {
            const QPointF a = pontos[i - 1], b = pontos[i];
            const double comprimento = arco[i] - arco[i - 1];
            const int partes = std::max(1, static_cast<int>(std::ceil(comprimento / passo)));
            for (int j = 0; j < partes; ++j) {
                const double t0 = static_cast<double>(j) / partes, t1 = static_cast<double>(j + 1) / partes;
                const double meio = arco[i - 1] + comprimento * (t0 + t1) / 2;
                bool falha = false;
                for (const auto &f : falhas)
                    falha = falha || (meio > f.first && meio < f.second);
                if (falha)
                    continue;
                const double p = Pressao(meio);
                const int cinza = static_cast<int>(std::lround(140 - 85 * p));
                FPintor.setPen(QPen(QColor(cinza, cinza, cinza + 12), largura * (0.75 + 0.5 * p), Qt::SolidLine, Qt::RoundCap));
                FPintor.drawLine(a + (b - a) * t0, a + (b - a) * t1);
            }
        }
    }

    QPainter FPintor;
    TSorteio &FSorteio;
    TSorteio *FAspecto;
};

QPointF F(QPoint p) { return QPointF(p); }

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
        b1 = q.P(cx - L / 2, cy);
        b2 = q.P(cx + L / 2, cy);
        const double mx = direita ? cx + ao : cx - ao, my = cy - atraves;
        p1 = q.P(mx - Lp / 2, my - inclinacao / 2);
        p2 = q.P(mx + Lp / 2, my + inclinacao / 2);
    } else {
        b1 = q.P(cx, cy - L / 2);
        b2 = q.P(cx, cy + L / 2);
        const double mx = (subtipo == QLatin1String("SA") && !direita) ? cx - atraves : cx + atraves;
        const double my = cy - ao;
        p1 = q.P(mx - inclinacao / 2, my - Lp / 2);
        p2 = q.P(mx + inclinacao / 2, my + Lp / 2);
    }

    c.d.Impresso(q, b1, b2);
    for (int k = 0; k < 2; ++k) {
        const double da = c.r.Uniforme(-1.5, 1.5), dt = c.r.Uniforme(-1.0, 1.0), dl = c.r.Uniforme(-4, 4);
        if (horizontal)
            c.d.Lapis(q, {q.Fmm(cx - (L + dl) / 2 + da, cy + dt), q.Fmm(cx + (L + dl) / 2 + da, cy + dt + 0.3)});
        else
            c.d.Lapis(q, {q.Fmm(cx + dt, cy - (L + dl) / 2 + da), q.Fmm(cx + dt - 0.3, cy + (L + dl) / 2 + da)});
    }
    c.d.Lapis(q, {F(p1), F(p2)});

    t.Reta(b1, b2);
    t.Reta(p1, p2);

    // Along the model line (rightwards, or downwards) and across it (upwards, or rightwards).
    const QPointF mb = Meio(b1, b2), mp = Meio(p1, p2);
    const QPointF u = Direcao(b1, b2);
    const double aoLongo = Ao(mp - mb, u), transversal = Atraves(mp - mb, u);
    double dp, ds;
    QString sufixo;
    if (horizontal) {
        sufixo = QStringLiteral("h");
        ds = transversal;
        dp = direita ? aoLongo : -aoLongo;
    } else {
        sufixo = subtipo == QLatin1String("VE") ? QStringLiteral("v") : QStringLiteral("s");
        dp = -aoLongo;
        if (subtipo == QLatin1String("VE"))
            ds = std::fabs(transversal);
        else
            ds = direita ? transversal : -transversal;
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
    std::vector<int> contados;  // the strokes the analysis counts for the angles
    QPointF direcao;     // of the printed line, as marked
    QPointF ancora;      // the line 100 mm away passes here, parallel to the printed one (mm of the frame)
};

TZigue ZigueZague(TContexto &c, const TQuadro &q, bool egocifugo, bool direita, int angulos)
{
    TSubTeste t{QStringLiteral("ZZ"), egocifugo ? QStringLiteral("EF") : QStringLiteral("EP"),
                direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const double dir = egocifugo ? -1 : 1;
    auto X = [direita](double x) { return direita ? x : 50 - x; };
    const double y0 = egocifugo ? 120 : 10;
    // The printed line is marked from its left end to its right end; the
    // analysis draws the line 100 mm away parallel to it, through the point
    // 100 mm straight above (below) its right end.
    const QPoint inicio = q.P(10, y0), fim = q.P(40, y0);
    const QPointF u = Direcao(inicio, fim);
    const QPointF ancora = M(fim) + QPointF(0, dir * 100);
    // Distances upwards from the printed line.
    auto Altura = [&](QPointF p) { return Atraves(p - M(inicio), u); };
    const double altura100 = Altura(ancora);
    const double hmin = std::min(0.0, altura100), hmax = std::max(0.0, altura100);
    auto NaFaixa = [&](QPointF p) { return Altura(p) >= hmin && Altura(p) <= hmax; };

    const int n = 2 * angulos;
    // On a turned page the last stroke's middle keeps a millimetre from the
    // line 100 mm away all the same.
    const double antes = c.r.Uniforme(0.8, 1.4), alem = c.r.Uniforme(2, gPagina.ativa ? 2.6 : 3);
    const double passo = (100 + antes + alem) / n;
    const double largura = c.r.Uniforme(16, 22);
    const double deriva = c.s.Proximo() * c.r.Uniforme(3.5, 7);
    std::vector<QPoint> v;
    std::vector<QPointF> tracado;
    for (int i = 0; i <= n + 1; ++i) {
        const bool interno = i > 0 && i < n;
        const double y = y0 - dir * antes + dir * passo * i + (interno ? c.r.Uniforme(-0.6, 0.6) : 0.0);
        const double x = 12 + (i % 2 ? largura : 0) + deriva * i / n + (i > 0 ? c.r.Uniforme(-0.9, 0.9) : 0.0);
        const QPoint p = q.P(X(x), y);
        if (i <= n)
            v.push_back(p);
        tracado.push_back(F(p));
    }
    c.d.Impresso(q, inicio, fim);
    c.d.Lapis(q, tracado);

    t.Reta(inicio, fim);
    t.Vertices(v);

    // Valid strokes: at least 2 mm long, midpoint inside the band. Counted
    // for the angles: at least 2 mm long with an end inside the band, from
    // the first one that goes the hand's way. The clicks before the last one
    // stay short of the line 100 mm away, the last one lies past it.
    std::vector<int> validos, contados;
    for (int i = 0; i + 1 < static_cast<int>(v.size()); ++i) {
        const bool longo = Comprimento(v[i], v[i + 1]) >= 2;
        if (longo && NaFaixa(Meio(v[i], v[i + 1])))
            validos.push_back(i);
        const bool sentido = direita ? M(v[i + 1]).x() >= M(v[i]).x() : M(v[i + 1]).x() < M(v[i]).x();
        if (longo && (NaFaixa(M(v[i])) || NaFaixa(M(v[i + 1]))) && (!contados.empty() || sentido))
            contados.push_back(i);
    }
    if (validos.size() < 2)
        Falha("a zigzag holds fewer than two strokes in the band");
    if (static_cast<int>(contados.size()) != 2 * angulos)
        Falha("a zigzag's angles are not the ones it was drawn with");
    for (size_t i = 0; i < v.size(); ++i) {
        const double alem = (Altura(M(v[i])) - altura100) * (egocifugo ? 1 : -1);
        if ((alem >= 0) != (i + 1 == v.size()))
            Falha("a zigzag's clicks do not end at the line 100 mm away");
    }
    // No stroke's middle within 0.7 mm of the band's lines, and no click of
    // the line 100 mm away, where a tenth of a millimetre would count.
    for (size_t i = 0; i < v.size(); ++i) {
        if (std::fabs(Altura(M(v[i])) - altura100) < 0.7)
            Falha("a zigzag's click comes too near the line 100 mm away");
        if (i + 1 < v.size()) {
            const double h = Altura(Meio(v[i], v[i + 1]));
            if (std::fabs(h) < 0.7 || std::fabs(h - altura100) < 0.7)
                Falha("a zigzag's stroke comes too near a line of its band");
        }
    }
    const QPointF mf = Meio(v[validos.front()], v[validos.front() + 1]);
    const QPointF ml = Meio(v[validos.back()], v[validos.back() + 1]);
    double clmax = 0, clmin = 1e9;
    for (int i : validos) {
        clmax = std::max(clmax, Comprimento(v[i], v[i + 1]));
        clmin = std::min(clmin, Comprimento(v[i], v[i + 1]));
    }
    const double deriva100 = Ao(ml - mf, u);
    t.Valor(QStringLiteral("DSs"), direita ? deriva100 : -deriva100);
    t.Valor(QStringLiteral("CL max"), clmax);
    t.Valor(QStringLiteral("CL min"), clmin);
    t.Valor(QStringLiteral("Dif CL"), clmax - clmin);
    c.folha.subtestes.push_back(t);
    return {c.folha.subtestes.size() - 1, egocifugo, angulos, v, contados, u, ancora};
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
        // Vertex k: the end of the (2k-1)-th stroke counted from the first one,
        // measured to the line 100 mm away.
        const QPoint vertice = maior.vertices[static_cast<size_t>(maior.contados[static_cast<size_t>(2 * k - 2)]) + 1];
        const double distancia = std::fabs(Atraves(M(vertice) - maior.ancora, maior.direcao));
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
    std::vector<QPointF> tracado{F(q.P(X(xs), yb))};
    double y = yb;
    for (int i = 0; i < A; ++i) {
        y -= sobe[i];
        const QPoint v = q.P(X(xs + i * w), y);
        asc.push_back(v);
        tracado.push_back(F(v));
        if (i + 1 < A)
            tracado.push_back(F(q.P(X(xs + (i + 1) * w), y)));
    }
    const double topo = y, xa = xs + (A - 1) * w;
    for (int j = 1; j <= D; ++j) {
        const QPoint v = q.P(X(xa + j * w), y);
        desc.push_back(v);
        tracado.push_back(F(v));
        y += desce[j - 1];
        tracado.push_back(F(q.P(X(xa + j * w), y)));
        if (j < D)
            tracado.push_back(F(q.P(X(xa + (j + 1) * w), y)));
    }
    c.d.Impresso(q, q.P(X(xs - 6), yb), q.P(X(xs), yb));
    c.d.Lapis(q, tracado);

    const double vx = X(xa + w / 2);
    const QPoint v1 = q.P(vx, topo - 4), v2 = q.P(vx, yb + 2);
    t.Reta(v1, v2);
    t.Clique(asc[2]);
    t.Clique(asc.back());
    for (const QPoint &v : asc)
        t.Clique(v);
    for (const QPoint &v : desc)
        t.Clique(v);

    // The analysis's lines: the third step's line starts at the view's left
    // edge at the height of its click and reaches as far past the vertical
    // line; the top line is its parallel through the left edge at the height
    // of the top's click. The band's height is taken from the top line's
    // middle to its foot on the third step's line, both moved right by a
    // tenth of their distance from the edge.
    const TLinha vertical{M(v1), M(v2)};
    const QPointF r(0, M(asc[2]).y());
    const QPointF pe = Pe(vertical, r);
    const TLinha terceiro{r, QPointF(pe.x() + Distancia(r, pe), pe.y())};
    const TLinha linhaTopo = Paralela(terceiro, QPointF(0, M(asc.back()).y()));
    QPointF m((linhaTopo.a.x() + linhaTopo.b.x()) / 2, (linhaTopo.a.y() + linhaTopo.b.y()) / 2);
    QPointF f = Pe(terceiro, m);
    m.setX(m.x() + 0.1 * m.x());
    f.setX(f.x() + 0.1 * f.x());
    const double H = Distancia(m, f);
    // Every click on its side of the vertical line (the ascending stairs
    // on the left in the view of the right hand, on the right in the turned one).
    auto Ascendente = [&](QPoint p) {
        const double lado = Atraves(M(p) - vertical.a, Direcao(v1, v2));
        return direita ? lado < -1 : lado > 1;
    };
    for (const QPoint &v : asc)
        if (!Ascendente(v))
            Falha("an ascending step falls on the wrong side of the vertical line");
    for (const QPoint &v : desc)
        if (Ascendente(v))
            Falha("a descending step falls on the wrong side of the vertical line");
    double dpv;
    if (D < A)
        dpv = -Distancia(M(asc[D - 1]), Pe(linhaTopo, M(asc[D - 1])));
    else
        dpv = Distancia(M(desc[A - 1]), Pe(terceiro, M(desc[A - 1])));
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

    c.d.ImpressoCirculo(q, q.Fmm(cx, cy), Px(r));
    for (int k = 0; k < 2; ++k)
        c.d.LapisElipse(q, q.Fmm(cx + c.r.Uniforme(-0.8, 0.8), cy + c.r.Uniforme(-0.8, 0.8)), Px(r + 0.3), Px(r + 0.3));
    const double px = cx + dx, py = cy - dy;
    c.d.LapisElipse(q, q.Fmm(px, py), Px(rp), Px(rp));

    const auto [b1, b2] = q.Caixa(cx - r - folga, cy - r - folga, cx + r + folga, cy + r + folga);
    const auto [p1, p2] = q.Caixa(px - rp - folga, py - rp - folga, px + rp + folga, py + rp + folga);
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
        return q.Caixa(ct.x() - rx - folga, ct.y() - ry - folga, ct.x() + rx + folga, ct.y() + ry + folga);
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

    c.d.Impresso(q, q.P(20 - 6, ystart - dir * (ry + 2)), q.P(20 + 6, ystart - dir * (ry + 2)));
    for (const QPointF &ct : centros)
        c.d.LapisElipse(q, q.Fmm(ct.x(), ct.y()), Px(rx), Px(ry));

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
    QPointF direcao;  // of the printed base line, as marked
    QPointF ancora;   // the far line passes here, parallel to the base line (mm of the frame)
    double franja;    // the band's width as the analysis rounds it
};

TParalelas Paralelas(TContexto &c, const TQuadro &q, bool egocifugo, bool direita, double espaco)
{
    TSubTeste t{QStringLiteral("PP"), egocifugo ? QStringLiteral("EF") : QStringLiteral("EP"),
                direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const double dir = egocifugo ? -1 : 1;
    const double y0 = egocifugo ? 168 : 7;
    const double Lb = c.r.Uniforme(48, 56), x0 = 12;
    const double cx = x0 + Lb / 2;
    const QPoint b1 = q.P(x0, y0), b2 = q.P(x0 + Lb, y0);
    c.d.Impresso(q, b1, b2);

    const double g1 = c.r.Uniforme(5, 6);
    double y = y0;
    for (int i = 1; i <= 6; ++i) {
        y = y0 + dir * g1 * i + c.r.Uniforme(-0.3, 0.3);
        const double L = c.r.Uniforme(42, 52), x = cx + c.r.Uniforme(-1, 1);
        c.d.Lapis(q, {q.Fmm(x - L / 2, y), q.Fmm(x + L / 2, y + c.r.Uniforme(-0.5, 0.5))});
    }
    // The click, and where it falls in the design before any turn of the page.
    const QPoint clique = q.P(cx, y + dir * espaco / 2);
    const double linha1 = M(P(cx, y + dir * espaco / 2)).y(), linha100 = linha1 + dir * 100;
    const double desvio = c.s.Proximo() * c.r.Uniforme(3.5, 7);
    const double deriva = direita ? desvio : -desvio;
    // The band the analysis draws: parallels to the base line through the
    // click and through the point 100 mm straight above (below) it. Distances
    // upwards from the click's line.
    const QPointF u = Direcao(b1, b2);
    const QPointF ancora = M(clique) + QPointF(0, dir * 100);
    auto Altura = [&](QPointF p) { return Atraves(p - M(clique), u); };
    const double altura100 = Altura(ancora);
    const double hmin = std::min(0.0, altura100), hmax = std::max(0.0, altura100);

    std::vector<std::pair<QPoint, QPoint>> validas;
    const int K = static_cast<int>(100 / espaco) + 2;
    for (int k = 1; k <= K; ++k) {
        double yk = y + dir * espaco * k + c.r.Uniforme(-0.4, 0.4);
        if (std::fabs(yk - linha100) < 0.8)
            yk += (yk >= linha100 ? 1 : -1) * 1.2;
        const double L = c.r.Uniforme(36, 52), inc = c.r.Uniforme(-0.8, 0.8);
        const double x = cx + deriva * (k - 1) / (K - 1) + c.r.Uniforme(-0.5, 0.5);
        QPoint p1 = q.P(x - L / 2, yk - inc / 2), p2 = q.P(x + L / 2, yk + inc / 2);
        // The turned page moves a line against the far line by a few tenths:
        // it keeps its distance there as well.
        const double afastamento = Altura(Meio(p1, p2)) - altura100;
        if (q.transformado && std::fabs(afastamento) < 0.8) {
            yk += (afastamento >= 0 ? -1 : 1) * 1.2;
            p1 = q.P(x - L / 2, yk - inc / 2);
            p2 = q.P(x + L / 2, yk + inc / 2);
        }
        c.d.Lapis(q, {F(p1), F(p2)});
        const double h = Altura(Meio(p1, p2));
        if (h >= hmin && h <= hmax)
            validas.emplace_back(p1, p2);
    }
    const double franja = std::round(std::fabs(altura100));
    if (franja != 100)
        Falha("a parallels' band is not 100 mm wide");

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
    const double deriva100 = Ao(mu - m3, u);
    t.Valor(QStringLiteral("DSs"), (direita ? deriva100 : -deriva100) * 100 / franja);
    t.Valor(QStringLiteral("CL max"), clmax);
    t.Valor(QStringLiteral("CL min"), clmin);
    t.Valor(QStringLiteral("Dif CL"), clmax - clmin);
    c.folha.subtestes.push_back(t);
    return {c.folha.subtestes.size() - 1, egocifugo, validas, u, ancora, franja};
}

// U's: a printed U traced over; the base of the last U drawn is a few
// millimetres off the printed base.
void Us(TContexto &c, const TQuadro &q, bool sagitais, bool direita)
{
    TSubTeste t{QStringLiteral("UU"), sagitais ? QStringLiteral("SA") : QStringLiteral("VE"),
                direita ? QStringLiteral("D") : QStringLiteral("E"), q, {}, {}};
    const double Wb = c.r.Uniforme(18, 22), xb = 30 - Wb / 2, yb = 50, braco = 26;
    const QPoint b1 = q.P(xb, yb), b2 = q.P(xb + Wb, yb);
    c.d.Impresso(q, {q.Fmm(xb, yb - braco), F(b1), F(b2), q.Fmm(xb + Wb, yb - braco)});
    for (int k = 0; k < 2; ++k) {
        const double ox = c.r.Uniforme(-1, 1), oy = c.r.Uniforme(-1, 1), bw = Wb + c.r.Uniforme(-1.5, 1.5);
        c.d.Lapis(q, {q.Fmm(xb + ox, yb - braco + 2), q.Fmm(xb + ox, yb + oy), q.Fmm(xb + ox + bw, yb + oy + 0.2),
                      q.Fmm(xb + ox + bw, yb - braco + 1)});
    }
    const double dp = c.s.Proximo() * c.r.Uniforme(1.5, 4);
    const double ds = (sagitais ? c.s.Proximo() : c.r.Sinal()) * c.r.Uniforme(1.5, 4);
    const double mx = 30 + ((sagitais && !direita) ? -ds : ds), my = yb - dp;
    const double Wp = Wb + c.r.Uniforme(-3, 3), inc = c.r.Uniforme(-0.6, 0.6);
    const QPoint p1 = q.P(mx - Wp / 2, my - inc / 2), p2 = q.P(mx + Wp / 2, my + inc / 2);
    c.d.Lapis(q, {q.Fmm(mx - Wp / 2 + 0.4, my - braco + c.r.Uniforme(-2, 2)), F(p1), F(p2),
                  q.Fmm(mx + Wp / 2 - 0.3, my - braco + c.r.Uniforme(-2, 2))});
    t.Reta(b1, b2);
    t.Reta(p1, p2);
    // Along the printed base (rightwards) and across it (upwards).
    const QPointF mb = Meio(b1, b2), mp = Meio(p1, p2);
    const QPointF u = Direcao(b1, b2);
    const QString sufixo = sagitais ? QStringLiteral("s") : QStringLiteral("v");
    double s = Ao(mp - mb, u);
    if (!sagitais)
        s = std::fabs(s);
    else if (!direita)
        s = -s;
    t.Valor(QStringLiteral("DP") + sufixo, Atraves(mp - mb, u));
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

// ---------------------------------------------------------- scanned look --

// The paper as a scanner sees it: off-white, warm, and a few levels lighter
// or darker in broad waves across the page. The drawing, made on white, is
// laid on it as graphite and ink darken paper (the product of both).
class TPapel
{
public:
    explicit TPapel(TSorteio &s)
        : FBase(s.Uniforme(222, 232))
        , FOndaX(Px(s.Uniforme(80, 180)))
        , FOndaY(Px(s.Uniforme(100, 220)))
        , FOndaD(Px(s.Uniforme(120, 250)))
        , FFaseX(s.Uniforme(0, 6.283))
        , FFaseY(s.Uniforme(0, 6.283))
        , FFaseD(s.Uniforme(0, 6.283))
        , FSombra(s.Uniforme(-4, 4))
    {
    }

    void Aplicar(QImage &imagem) const
    {
        const int w = imagem.width(), h = imagem.height();
        std::vector<double> coluna(static_cast<size_t>(w)), linha(static_cast<size_t>(h)), diagonal(static_cast<size_t>(w + h));
        for (int x = 0; x < w; ++x)
            coluna[static_cast<size_t>(x)] = 2.5 * std::sin(6.283 * x / FOndaX + FFaseX);
        for (int y = 0; y < h; ++y)
            linha[static_cast<size_t>(y)] = FBase + 2.5 * std::sin(6.283 * y / FOndaY + FFaseY) + FSombra * y / h;
        for (int d = 0; d < w + h; ++d)
            diagonal[static_cast<size_t>(d)] = 1.5 * std::sin(6.283 * d / FOndaD + FFaseD);
        for (int y = 0; y < h; ++y) {
            auto *pixel = reinterpret_cast<QRgb *>(imagem.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int v = static_cast<int>(linha[static_cast<size_t>(y)] + coluna[static_cast<size_t>(x)]
                                               + diagonal[static_cast<size_t>(x + y)]);
                const QRgb p = pixel[x];
                pixel[x] = qRgb(std::clamp(v + 5, 0, 255) * qRed(p) / 255, std::clamp(v + 2, 0, 255) * qGreen(p) / 255,
                                std::clamp(v - 6, 0, 255) * qBlue(p) / 255);
            }
        }
    }

private:
    double FBase, FOndaX, FOndaY, FOndaD, FFaseX, FFaseY, FFaseD, FSombra;
};

// A Gaussian blur of the given deviation in pixels of a drawing on white,
// one direction after the other; the vertical pass keeps only the rows it
// needs, and white stays white without any sum where no drawing is near.
void Desfocar(QImage &imagem, double desvio)
{
    constexpr QRgb kBranco = 0xffffffffu;
    const int raio = std::max(1, static_cast<int>(std::ceil(3 * desvio)));
    const int janela = 2 * raio + 1;
    std::vector<int> peso(static_cast<size_t>(janela));
    double soma = 0;
    for (int k = -raio; k <= raio; ++k)
        soma += std::exp(-k * k / (2 * desvio * desvio));
    int total = 0;
    for (int k = -raio; k <= raio; ++k) {
        peso[static_cast<size_t>(k + raio)] = static_cast<int>(std::lround(65536 * std::exp(-k * k / (2 * desvio * desvio)) / soma));
        total += peso[static_cast<size_t>(k + raio)];
    }
    peso[static_cast<size_t>(raio)] += 65536 - total;

    const int w = imagem.width(), h = imagem.height();
    std::vector<QRgb> estendida(static_cast<size_t>(w + 2 * raio));
    std::vector<QRgb> anel(static_cast<size_t>(janela) * static_cast<size_t>(w), kBranco);
    // Rows of the window drawn on at each column.
    std::vector<int> desenhadas(static_cast<size_t>(w), 0);
    auto LinhaDoAnel = [&](int y) { return &anel[static_cast<size_t>((y + raio) % janela) * static_cast<size_t>(w)]; };
    auto Horizontal = [&](int y) {
        const auto *origem = reinterpret_cast<const QRgb *>(imagem.constScanLine(std::clamp(y, 0, h - 1)));
        for (int i = 0; i < w + 2 * raio; ++i)
            estendida[static_cast<size_t>(i)] = origem[std::clamp(i - raio, 0, w - 1)] | 0xff000000u;
        QRgb *destino = LinhaDoAnel(y);
        for (int x = 0; x < w; ++x)
            desenhadas[static_cast<size_t>(x)] -= destino[x] != kBranco ? 1 : 0;
        int perto = 0;
        for (int k = 0; k < janela - 1; ++k)
            perto += estendida[static_cast<size_t>(k)] != kBranco ? 1 : 0;
        for (int x = 0; x < w; ++x) {
            perto += estendida[static_cast<size_t>(x + janela - 1)] != kBranco ? 1 : 0;
            if (perto == 0) {
                destino[x] = kBranco;
            } else {
                int r = 32768, g = 32768, b = 32768;
                for (int k = 0; k < janela; ++k) {
                    const QRgb p = estendida[static_cast<size_t>(x + k)];
                    const int c = peso[static_cast<size_t>(k)];
                    r += c * qRed(p);
                    g += c * qGreen(p);
                    b += c * qBlue(p);
                }
                destino[x] = qRgb(r >> 16, g >> 16, b >> 16);
                desenhadas[static_cast<size_t>(x)] += destino[x] != kBranco ? 1 : 0;
            }
            perto -= estendida[static_cast<size_t>(x)] != kBranco ? 1 : 0;
        }
    };
    for (int y = -raio; y < raio; ++y)
        Horizontal(y);
    for (int y = 0; y < h; ++y) {
        // Row y + raio is read before row y is written, and no later row is written yet.
        Horizontal(y + raio);
        auto *destino = reinterpret_cast<QRgb *>(imagem.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (desenhadas[static_cast<size_t>(x)] == 0) {
                destino[x] = kBranco;
                continue;
            }
            int r = 32768, g = 32768, b = 32768;
            for (int k = 0; k < janela; ++k) {
                const QRgb p = LinhaDoAnel(y - raio + k)[x];
                const int c = peso[static_cast<size_t>(k)];
                r += c * qRed(p);
                g += c * qGreen(p);
                b += c * qBlue(p);
            }
            destino[x] = qRgb(r >> 16, g >> 16, b >> 16);
        }
    }
}

// The sensor's grain: every pixel a few levels lighter or darker, nearly
// normal (the sum of four bytes of a xorshift sequence).
void Granular(QImage &imagem, uint32_t semente, double desvio)
{
    uint32_t x = semente | 1u;
    // Four bytes sum to a deviation of about 147.8 around 510.
    const int escala = static_cast<int>(std::lround(desvio / 147.8 * 65536));
    for (int y = 0; y < imagem.height(); ++y) {
        auto *pixel = reinterpret_cast<QRgb *>(imagem.scanLine(y));
        for (int i = 0; i < imagem.width(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const int n = static_cast<int>((x & 0xff) + ((x >> 8) & 0xff) + ((x >> 16) & 0xff) + (x >> 24)) - 510;
            const int d = (n * escala) >> 16;
            const QRgb p = pixel[i];
            pixel[i] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255), std::clamp(qBlue(p) + d, 0, 255));
        }
    }
}

// The page of one sheet: turned by up to a degree and a half about its
// centre (never less than 0.3 degree, so the turn shows) and shifted by up
// to 3 mm each way.
TPagina Pagina(TSorteio &s)
{
    TPagina p;
    p.ativa = true;
    const double graus = s.Sinal() * s.Uniforme(0.3, 1.5);
    p.cos = std::cos(graus * M_PI / 180);
    p.sin = std::sin(graus * M_PI / 180);
    p.centro = QPointF(Largura() / 2.0, Altura() / 2.0);
    p.deslocamento = QPointF(Px(s.Uniforme(-3, 3)), Px(s.Uniforme(-3, 3)));
    return p;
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
    escritor.setQuality(gDigitalizado ? kQualidadeDigitalizada : kQualidade);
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
    int indice = 0;
    for (const TLinhaDemo &linha : linhas) {
        // The scanned look draws from numbers of its own, one sequence a sheet.
        TSorteio aspecto(semente * 2246822519u + static_cast<uint32_t>(id) * 3266489917u + static_cast<uint32_t>(indice++) * 668265263u);
        gPagina = gDigitalizado ? Pagina(aspecto) : TPagina();
        const TPapel papel(aspecto);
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
            TDesenho d(*folha.imagem, r, gDigitalizado ? &aspecto : nullptr);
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
        if (gDigitalizado) {
            Desfocar(*folha.imagem, Px(0.12));
            papel.Aplicar(*folha.imagem);
            Granular(*folha.imagem, static_cast<uint32_t>(aspecto.Inteiro(1, 0x7fffffff)), 3.5);
        }
        gPagina = TPagina();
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
        // Both bands 100 mm wide: the far line itself is the common band's.
        const QPointF m = Meio(maior.validas[k - 1].first, maior.validas[k - 1].second);
        const double v = std::fabs(Atraves(m - maior.ancora, maior.direcao)) * (maior.egocifugo ? -1 : 1) * 100 / maior.franja;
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
        } else if (arg == QLatin1String("--aspecto-digitalizado")) {
            gDigitalizado = true;
        } else if (pasta.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            pasta = arg;
        } else {
            pasta.clear();
            break;
        }
    }
    if (pasta.isEmpty()) {
        std::fprintf(stderr, "usage: dorv-demo-sheets OUTPUT_FOLDER [--seed N] [--dpi N] [--aspecto-digitalizado]\n");
        return 2;
    }
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "dorv-demo-sheets: cannot create %s\n", qPrintable(pasta));
        return 1;
    }
    const bool ok = GerarExaminando(1, kExaminando1, semente, pasta) && GerarExaminando(2, kExaminando2, semente, pasta);
    return ok ? 0 : 1;
}
