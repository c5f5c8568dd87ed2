#pragma once

#include <deque>
#include <functional>
#include <memory>

class TPonto;
class TReta;

// The measurement band of the chains and the parallels: it starts at line 1
// and ends at line 2, on the side the drawing moves to. Both measure in it
// the same way, so the rules live here once: band widths are whole
// millimetres and compared with a tolerance; a band narrower than the
// test's own ends at line 1 moved straight up or down; and the primary
// deviation of two partner tests is taken over the band they share.
class TFranjaDeMensuracao
{
public:
    // Widths closer than this are the same band.
    static constexpr double Tolerancia = 0.1;

    // larguraMaxima: the printed band (50 mm for chains, 100 mm for parallels).
    explicit TFranjaDeMensuracao(double larguraMaxima);
    ~TFranjaDeMensuracao();

    // -1, 0 or 1 as a is less than, within the tolerance of, or greater than b.
    static int Comparar(double a, double b);
    // The band's width in whole millimetres: from line 1's first end to line 2.
    static double Largura(const TReta &inferior, const TReta &superior);

    // The far line of a band of width x from line 1: a copy of line 2 when x
    // is the band's own width, otherwise line 1 moved along y by x in the
    // direction sentido gives (-1 up, +1 down; asked only then, so it may
    // raise for a sub-type without one). Kept until the width asked changes
    // or Esquecer. Raises ETesteInvalido for a width not above 0, above the
    // maximum or above the band's own.
    TReta *RetaSuperiorAjustada(const TReta &inferior, const TReta &superior, double x, const std::function<double()> &sentido);
    // The marking changed: the next far line is made again.
    void Esquecer();

    // How many of the points lie between line 1 and the line (inclusive).
    static int Contar(const TReta &inferior, const TReta &ajustada, const std::deque<TPonto> &pontos);

    // One of two partner tests, as the shared band sees it.
    struct RParticipante
    {
        double Largura;
        // Valid items in its own band, and within a band of width q.
        std::function<int()> QtdNaFranja;
        std::function<int(double q)> QtdAte;
    };
    // The band two partners share (the narrower one) and how many valid items
    // each has in it.
    struct RFranjaComum
    {
        double Largura;
        int QtdEste;
        int QtdOutro;
    };
    static RFranjaComum FranjaComum(const RParticipante &este, const RParticipante &outro);

    // The primary deviation over the shared band, referred to a band of
    // larguraPadrao: the test with more items is measured at the other's
    // count (medirEste(QtdOutro) or medirOutro(QtdEste)); equal counts give 0.
    static double DesvioPrimario(const RFranjaComum &comum, double larguraPadrao, const std::function<double(int)> &medirEste,
                                 const std::function<double(int)> &medirOutro);

private:
    double FLarguraMaxima;
    std::unique_ptr<TReta> FRetaAjustada;
    // The width FRetaAjustada was made for; -1 when none.
    double FLarguraAjustada = -1;
};
