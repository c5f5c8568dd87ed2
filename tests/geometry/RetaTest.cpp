/*
 * Checks TReta, a segment between two end points, and the line equation it derives from them.
 * Tables cover the tolerant horizontal and vertical tests, parallelism within a slope tolerance,
 * the foot of the perpendicular and distance, and the parallel through a point. Further tables
 * cover where a point lies relative to the line, and whether points or segments lie between two
 * parallel lines. Later tests cover the cached equation, end moves counting as changes of the
 * segment, equality, Assign, cloning and ToString. Zero-length segments appear in most tables and
 * behave as vertical lines.
 */
#include "TestSupport.h"

#include "geometry/GeometryExceptions.h"
#include "geometry/Ponto.h"
#include "geometry/Reta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Raised by the above/below questions on a vertical line; the next message is the left/right
// counterpart for a horizontal line, and the third comes from the between-lines check.
const QString VERTICAL = QStringLiteral("Impossível determinar se a posição do ponto está acima ou abaixo, pois a reta é vertical");
const QString HORIZONTAL =
    QStringLiteral("Impossível determinar se a posição do ponto está a direita ou a esquerda, pois a reta é horizontal");
const QString NAO_PARALELAS =
    QStringLiteral("Impossível determinar se o ponto está entre as retas, pois as retas não são paralelas.");

// End coordinates of a segment, so table rows can list test segments inline.
struct Seg
{
    double x1, y1, x2, y2;
};

// A segment of length 100 from the origin at the given angle to the x axis.
Seg NoAngulo(double graus)
{
    // Degrees to radians; the end at (100 cos, 100 sin) gives a slope equal to the tangent of the
    // angle, e.g. 0.1745 for 9.9 degrees.
    const double rad = graus * std::numbers::pi / 180.0;
    return {0, 0, 100 * std::cos(rad), 100 * std::sin(rad)};
}

Seg Invertido(Seg s)
{
    // Swaps the ends: the same slope, drawn in the opposite direction.
    return {s.x2, s.y2, s.x1, s.y1};
}

} // namespace

TEST(TReta, TolerantHorizontalAndVertical)
{
    struct Caso
    {
        const char *nome;
        Seg s;
        bool horizontal, vertical;
    };
    // Limits: |slope| < tan 10 deg (0.1763) is horizontal, > tan 80 deg (5.671) vertical.
    const Caso casos[] = {
        {"0 deg", {0, 3, 50, 3}, true, false},
        {"9.9 deg", NoAngulo(9.9), true, false},     // slope 0.1745
        {"10.1 deg", NoAngulo(10.1), false, false},  // slope 0.1781
        {"45 deg", NoAngulo(45), false, false},
        {"79.9 deg", NoAngulo(79.9), false, false},  // slope 5.614
        {"80.1 deg", NoAngulo(80.1), false, true},   // slope 5.730
        {"exactly vertical", {5, 0, 5, 30}, false, true},
        {"170.1 deg", NoAngulo(170.1), true, false}, // slope -0.1745
        {"99.9 deg", NoAngulo(99.9), false, true},   // slope -5.730
        {"9.9 deg drawn right to left", Invertido(NoAngulo(9.9)), true, false},
        {"80.1 deg drawn downwards", Invertido(NoAngulo(80.1)), false, true},
        {"zero length", {2, 3, 2, 3}, false, true},
    };
    // The limits apply to the absolute slope, so 170.1 and 99.9 degrees behave like 9.9 and 80.1;
    // swapped ends give the same answers, and a zero-length segment counts as vertical, not
    // horizontal.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TReta r(caso.s.x1, caso.s.y1, caso.s.x2, caso.s.y2);
        EXPECT_EQ(r.RetaHorizontal(), caso.horizontal);
        EXPECT_EQ(r.RetaVertical(), caso.vertical);
    }
}

TEST(TReta, ParallelWithinSlopeTolerance)
{
    struct Caso
    {
        const char *nome;
        Seg a, b;
        bool paralelas;
    };
    const Caso casos[] = {
        {"0.5 and 0.505", {0, 0, 100, 50}, {0, 10, 200, 111}, true},   // 101/200 = 0.505, |diff| 0.005
        {"0.5 and 0.507", {0, 0, 100, 50}, {0, 10, 1000, 517}, false}, // 507/1000, |diff| 0.007
        {"0 and 0.006 (limit)", {0, 0, 100, 0}, {0, 5, 1000, 11}, true},
        {"both vertical", {1, 0, 1, 9}, {7, 3, 7, -2}, true},
        {"vertical and steep", {1, 0, 1, 9}, {0, 0, 1, 1000}, false},
        {"steep and vertical", {0, 0, 1, 1000}, {1, 0, 1, 9}, false},
        {"zero length and vertical", {4, 4, 4, 4}, {1, 0, 1, 9}, true},
    };
    // Each pair is checked both ways. A slope difference of 0.006 still counts as parallel, 0.007
    // does not; a vertical line matches only another vertical one, a zero-length segment among
    // them, while a slope of 1000 does not.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TReta a(caso.a.x1, caso.a.y1, caso.a.x2, caso.a.y2);
        const TReta b(caso.b.x1, caso.b.y1, caso.b.x2, caso.b.y2);
        EXPECT_EQ(a.EParalela(b), caso.paralelas);
        EXPECT_EQ(b.EParalela(a), caso.paralelas);
    }
}

TEST(TReta, FootOfPerpendicularAndDistance)
{
    struct Caso
    {
        const char *nome;
        Seg s;
        double px, py;
        double ex, ey, distancia;
    };
    const Caso casos[] = {
        {"vertical", {4, 0, 4, 10}, 1, 7, 4, 7, 3},
        {"horizontal", {0, 5, 10, 5}, 3, 1, 3, 5, 4},
        // onto y = x: ((0+4)/2, (0+4)/2), distance sqrt(2^2 + 2^2)
        {"oblique y = x", {0, 0, 10, 10}, 0, 4, 2, 2, std::sqrt(8.0)},
        // onto y = 2x + 1: (5,1) - (0,1) = (5,0); t = (5,0).(1,2)/5 = 1 -> (1,3); distance sqrt(16 + 4)
        {"oblique y = 2x + 1", {0, 1, 2, 5}, 5, 1, 1, 3, std::sqrt(20.0)},
        {"point on the line", {0, 0, 10, 10}, 3, 3, 3, 3, 0},
        {"beyond the ends", {0, 0, 10, 10}, 20, 20, 20, 20, 0},
        {"zero length", {2, 3, 2, 3}, 7, 9, 2, 9, 5},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TReta r(caso.s.x1, caso.s.y1, caso.s.x2, caso.s.y2);
        const TPonto p(caso.px, caso.py);
        TPonto pe;
        // The foot is taken on the infinite line, not limited to the ends: (20,20) lies beyond
        // (10,10) yet is its own foot. The zero-length segment acts as the vertical x = 2, so
        // (7,9) drops to (2,9) at distance 5.
        r.PontoInterseccao(p, pe);
        EXPECT_NEAR(pe.GetX(), caso.ex, 1e-12);
        EXPECT_NEAR(pe.GetY(), caso.ey, 1e-12);
        EXPECT_NEAR(r.DistanciaPonto(p), caso.distancia, 1e-12);
    }
}

TEST(TReta, FootIsWrittenThroughTheSetters)
{
    const TReta r(0, 5, 10, 5);
    TPonto pe;
    int avisos = 0;
    pe.OnChange = [&](TAbstractObject *) { ++avisos; };
    r.PontoInterseccao(TPonto(0, 1), pe); // foot (0, 5): only Y moves
    // The unchanged X raises nothing, so pe gets a single notice, for Y, and becomes dirty.
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(pe.Dirty);
}

TEST(TReta, ParallelThroughAPoint)
{
    struct Caso
    {
        const char *nome;
        Seg s;
        double px, py;
        Seg esperada;
    };
    const Caso casos[] = {
        {"vertical", {4, 0, 4, 10}, 1, 7, {1, 0, 1, 10}},
        {"horizontal", {0, 5, 10, 5}, 3, 1, {0, 1, 10, 1}},
        // y = x through (0,4) is y = x + 4; from (0,0) the perpendicular y = -x meets it at (-2,2),
        // from (10,10) the perpendicular y = -x + 20 meets it at (8,12)
        {"oblique", {0, 0, 10, 10}, 0, 4, {-2, 2, 8, 12}},
        {"oblique, ends swapped", {10, 10, 0, 0}, 0, 4, {8, 12, -2, 2}},
        {"through a point of the line", {0, 0, 10, 10}, 5, 5, {0, 0, 10, 10}},
        {"zero length", {2, 3, 2, 3}, 5, 1, {5, 3, 5, 3}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TReta r(caso.s.x1, caso.s.y1, caso.s.x2, caso.s.y2);
        TReta paralela;
        // Each end of r is moved perpendicularly onto the parallel through the point, keeping r's
        // end order: a vertical line keeps its y values and takes the point's x, a horizontal one
        // keeps its x values and takes the point's y, and the zero-length segment becomes
        // (5,3)-(5,3).
        r.RetaParalela(TPonto(caso.px, caso.py), paralela);
        EXPECT_NEAR(paralela.GetP1().GetX(), caso.esperada.x1, 1e-12);
        EXPECT_NEAR(paralela.GetP1().GetY(), caso.esperada.y1, 1e-12);
        EXPECT_NEAR(paralela.GetP2().GetX(), caso.esperada.x2, 1e-12);
        EXPECT_NEAR(paralela.GetP2().GetY(), caso.esperada.y2, 1e-12);
    }
}

TEST(TReta, PositionOfAPoint)
{
    // Nao and Sim are the expected answers; Erro means the call must raise
    // EPosicaoDoPontoIndeterminada.
    enum R { Nao, Sim, Erro };
    struct Caso
    {
        const char *nome;
        Seg s;
        double px, py;
        R acima, direita;
    };
    const Caso casos[] = {
        // y = x: on the line counts as above and as right
        {"on y = x", {0, 0, 10, 10}, 4, 4, Sim, Sim},
        {"smaller y", {0, 0, 10, 10}, 4, 2, Sim, Sim},    // 2 <= 4; x at y=2 is 2 <= 4
        {"greater y", {0, 0, 10, 10}, 2, 4, Nao, Nao},    // 4 > 2; x at y=4 is 4 > 2
        {"descending line", {0, 10, 10, 0}, 3, 3, Sim, Nao}, // y = 10 - x: 3 <= 7; x at y=3 is 7 > 3
        {"on a horizontal line", {0, 5, 10, 5}, 3, 5, Sim, Erro},
        {"below a horizontal line", {0, 5, 10, 5}, 3, 6, Nao, Erro},
        {"nearly horizontal", {0, 5, 10, 5.001}, 3, 5, Sim, Sim}, // x at y=5 is 0 <= 3
        {"on a vertical line", {4, 0, 4, 10}, 4, 7, Erro, Sim},
        {"left of a vertical line", {4, 0, 4, 10}, 3, 7, Erro, Nao},
        {"zero length", {2, 3, 2, 3}, 2, 3, Erro, Sim},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TReta r(caso.s.x1, caso.s.y1, caso.s.x2, caso.s.y2);
        const TPonto p(caso.px, caso.py);
        // On the line counts as above and as right. Above/below is refused only for vertical
        // lines, zero-length included, and left/right only for horizontal ones; the nearly
        // horizontal row, slope 0.0001, is inside RetaHorizontal's tolerance yet still gets an
        // answer.
        if (caso.acima == Erro) {
            EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>([&] { r.PontoEstaAcima(p); }), VERTICAL);
            EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>([&] { r.PontoEstaAbaixo(p); }), VERTICAL);
        } else {
            // Below is the strict complement of above, and left of right, so exactly one of each
            // pair holds.
            EXPECT_EQ(r.PontoEstaAcima(p), caso.acima == Sim);
            EXPECT_EQ(r.PontoEstaAbaixo(p), caso.acima == Nao);
        }
        if (caso.direita == Erro) {
            EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>([&] { r.PontoEstaADireita(p); }), HORIZONTAL);
            EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>([&] { r.PontoEstaAEsquerda(p); }), HORIZONTAL);
        } else {
            EXPECT_EQ(r.PontoEstaADireita(p), caso.direita == Sim);
            EXPECT_EQ(r.PontoEstaAEsquerda(p), caso.direita == Nao);
        }
    }
}

TEST(TReta, PointBetweenParallelLines)
{
    struct Caso
    {
        const char *nome;
        Seg r1, r2;
        double px, py;
        bool entre;
    };
    // y0 and y10 are horizontal, x0 and x10 vertical with different lengths, diag and diag10 the
    // lines y = x and y = x + 10.
    const Seg y0{0, 0, 10, 0}, y10{0, 10, 10, 10};
    const Seg x0{0, 0, 0, 10}, x10{10, -5, 10, 5};
    const Seg diag{0, 0, 10, 10}, diag10{0, 10, 10, 20}; // y = x and y = x + 10
    const Caso casos[] = {
        {"on the second line", y0, y10, 5, 10, true},
        {"on the first line", y0, y10, 5, 0, true},
        {"inside", y0, y10, 5, 5, true},
        {"outside below", y0, y10, 5, 11, false},
        {"outside above", y0, y10, 5, -1, false},
        {"outside the ends but inside the band", y0, y10, 50, 5, true},
        {"vertical, on the second", x0, x10, 10, 3, true},
        {"vertical, outside", x0, x10, 11, 3, false},
        // through (0,10) with slope 1: Q = 10, between Q = 0 and Q = 10
        {"oblique, on the second", diag, diag10, 0, 10, true},
        {"oblique, outside", diag, diag10, 5, 20, false}, // Q = 15
        // slopes 0.5 and 0.505 are parallel; through (0,10) with slope 0.5: Q = 10, the second line's Q
        {"nearly parallel", {0, 0, 100, 50}, {0, 10, 200, 111}, 0, 10, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TReta r1(caso.r1.x1, caso.r1.y1, caso.r1.x2, caso.r1.y2);
        const TReta r2(caso.r2.x1, caso.r2.y1, caso.r2.x2, caso.r2.y2);
        const TPonto p(caso.px, caso.py);
        // A point on either line counts as between, and swapping the lines must not change the
        // answer; only the band between the infinite lines matters, so x = 50, beyond the segment
        // ends, is still inside.
        EXPECT_EQ(p.EstaEntreRetas(r1, r2), caso.entre);
        EXPECT_EQ(p.EstaEntreRetas(r2, r1), caso.entre);
    }

    // Lines that fail the parallel test raise the error in either order, vertical against
    // horizontal included.
    const TPonto p(1, 1);
    const TReta horizontal(0, 0, 10, 0), oblique(0, 0, 10, 10), vertical(3, 0, 3, 9);
    EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>([&] { p.EstaEntreRetas(horizontal, oblique); }), NAO_PARALELAS);
    EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>([&] { p.EstaEntreRetas(vertical, horizontal); }), NAO_PARALELAS);
    EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>([&] { p.EstaEntreRetas(horizontal, vertical); }), NAO_PARALELAS);
}

TEST(TReta, PartlyBetweenLines)
{
    // A segment is partly between when at least one end lies in the band; one crossing the whole
    // band with both ends outside is not, and non-parallel lines raise the same error as for
    // points.
    const TReta r1(0, 0, 10, 0), r2(0, 10, 10, 10);
    EXPECT_TRUE(TReta(0, -5, 0, 5).EstaParcialmenteEntreRetas(r1, r2));  // P2 inside
    EXPECT_TRUE(TReta(0, 5, 0, 50).EstaParcialmenteEntreRetas(r1, r2));  // P1 inside
    EXPECT_FALSE(TReta(0, -5, 0, -1).EstaParcialmenteEntreRetas(r1, r2));
    EXPECT_FALSE(TReta(0, -5, 0, 15).EstaParcialmenteEntreRetas(r1, r2)); // crosses, but no end inside
    EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>(
                  [&] { TReta(0, 5, 0, 6).EstaParcialmenteEntreRetas(r1, TReta(0, 0, 10, 10)); }),
              NAO_PARALELAS);
}

TEST(TReta, LengthAndMidpoint)
{
    const TReta r(1, 2, 4, 6); // 3-4-5 triangle
    // Ends (1,2) and (4,6) differ by 3 and 4, so the length is 5 and the midpoint (2.5, 4); a
    // zero-length segment measures 0.
    EXPECT_EQ(r.Comprimento(), 5);
    TPonto m;
    r.PontoMedio(m);
    EXPECT_EQ(m.GetX(), 2.5);
    EXPECT_EQ(m.GetY(), 4);
    EXPECT_EQ(TReta(3, 3, 3, 3).Comprimento(), 0);
}

TEST(TReta, ZeroLengthSegmentIsAVerticalLine)
{
    const TReta r(2, 3, 2, 3);
    const TEquacaoReta &e = r.GetEquacaoReta();
    EXPECT_TRUE(e.RetaVertical());
    // The equation of a zero-length segment is the vertical line through P1, so GetX gives 2 for
    // any y.
    EXPECT_EQ(e.GetX(100), 2); // x = P1.X
}

TEST(TReta, EquationIsCachedUntilAnEndMoves)
{
    TReta r(0, 0, 10, 20);
    EXPECT_TRUE(r.GetEquacaoDesatualizada());
    // The equation is built on first read: rise 20 over run 10 gives slope 2, the flag clears, and
    // another read returns the same object.
    const TEquacaoReta *primeira = &r.GetEquacaoReta();
    EXPECT_EQ(primeira->GetM(), 2);
    EXPECT_FALSE(r.GetEquacaoDesatualizada());
    EXPECT_EQ(&r.GetEquacaoReta(), primeira);
    EXPECT_FALSE(r.GetEquacaoDesatualizada()); // read again without rebuilding

    r.GetP2().SetX(10); // same value: nothing changes
    EXPECT_FALSE(r.GetEquacaoDesatualizada());

    // A real move of an end marks the equation stale, and the next read rebuilds it and clears the
    // flag.
    r.GetP2().SetY(30);
    EXPECT_TRUE(r.GetEquacaoDesatualizada());
    EXPECT_EQ(r.GetEquacaoReta().GetM(), 3); // 30/10
    EXPECT_FALSE(r.GetEquacaoDesatualizada());

    // SetCoordenadas makes the segment vertical; moving P1 to x = 0 then gives slope 9/5 from
    // (0,0) to (5,9).
    r.SetCoordenadas(5, 0, 5, 9);
    EXPECT_TRUE(r.GetEquacaoReta().RetaVertical());
    r.GetP1().SetX(0); // moving an end directly marks it stale as well
    EXPECT_EQ(r.GetEquacaoReta().GetM(), 9.0 / 5.0);
}

TEST(TReta, ChangesOfTheEndsAreChangesOfTheSegment)
{
    // Default and all-zero construction leave a segment clean, and any end away from zero marks it
    // dirty, unlike TPonto(0, 0), which is dirty even at the origin.
    EXPECT_FALSE(TReta().Dirty);
    EXPECT_FALSE(TReta(0, 0, 0, 0).Dirty);
    EXPECT_TRUE(TReta(1, 0, 0, 0).Dirty);

    TReta r(1, 2, 3, 4);
    r.Dirty = false;
    TAbstractObject *avisado = nullptr;
    int avisos = 0;
    r.OnChange = [&](TAbstractObject *sender) {
        avisado = sender;
        ++avisos;
    };
    // Setting the current coordinates changes nothing: no notice and still clean. Moving one end
    // through GetP1 then notifies with the segment as sender.
    r.SetCoordenadas(1, 2, 3, 4);
    EXPECT_FALSE(r.Dirty);
    EXPECT_EQ(avisos, 0);

    r.GetP1().SetY(7);
    EXPECT_TRUE(r.Dirty);
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(avisado, &r);
}

TEST(TReta, EqualsComparesTheEndsInOrder)
{
    const TReta a(0, 0, 10, 0);
    const TReta trocada(10, 0, 0, 0), igual(0, 0, 10, 0);
    TReta outraCor(0, 0, 10, 0);
    outraCor.SetCor(255);
    const TPonto ponto(0, 0);
    // Ends are compared in order, so swapped ends differ; attributes count too, so another colour
    // differs, and a point, even one at P1, or null is never equal.
    EXPECT_FALSE(a.Equals(&trocada));
    EXPECT_TRUE(a.Equals(&igual));
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_FALSE(a.Equals(&outraCor));
    EXPECT_FALSE(a.Equals(&ponto));
    EXPECT_FALSE(a.Equals(nullptr));
}

TEST(TReta, AssignAndClone)
{
    TReta origem(1.5, 2, 3, -4);
    origem.SetCor(255);
    origem.SetEstilo(TPenStyle::psDot);
    origem.SetNome(QStringLiteral("Reta base"));
    origem.SetEspessura(2);
    origem.SetID(5);
    origem.SetIDObjeto(8);

    // The clone copies colour, style, name, width and ends but takes the default ID -1 and
    // IDObjeto -99 and has no owner.
    const std::unique_ptr<TReta> copia = CloneElemento(origem);
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(copia->GetID(), -1);
    EXPECT_EQ(copia->GetIDObjeto(), -99);
    EXPECT_EQ(copia->GetOwner(), nullptr);
    EXPECT_EQ(copia->GetCor(), 255);
    EXPECT_EQ(copia->GetEstilo(), TPenStyle::psDot);
    EXPECT_EQ(copia->GetNome(), QStringLiteral("Reta base"));
    EXPECT_EQ(copia->GetEspessura(), 2);
    EXPECT_EQ(copia->ToString(), origem.ToString());
    EXPECT_NE(&copia->GetP1(), &origem.GetP1());
    // the copy has its own ends: moving them leaves the source alone
    copia->GetP1().SetX(100);
    EXPECT_EQ(origem.GetP1().GetX(), 1.5);

    TReta alvo(9, 9, 9, 9);
    alvo.SetID(3);
    alvo.SetIDObjeto(4);
    int avisos = 0;
    alvo.OnChange = [&](TAbstractObject *) { ++avisos; };
    // Assign copies the ends and drawing attributes into alvo, notifies through its OnChange, and
    // the equation is then derived from the new ends.
    alvo.Assign(origem);
    EXPECT_EQ(alvo.GetID(), 3); // ID and IDObjeto are not copied
    EXPECT_EQ(alvo.GetIDObjeto(), 4);
    EXPECT_EQ(alvo.ToString(), origem.ToString());
    EXPECT_GT(avisos, 0); // moved ends notify the container
    EXPECT_EQ(alvo.GetEquacaoReta().GetM(), -4.0); // (-4 - 2) / (3 - 1.5)

    // Assigning a point fails an assertion naming both classes and leaves the ends as they were.
    EXPECT_EQ(MensagemDeAssercao([&] { alvo.Assign(TPonto(1, 1)); }), QStringLiteral("Não é possível atribuir um TPonto a um TReta."));
    EXPECT_EQ(alvo.GetP1().GetX(), 1.5); // unchanged
}

TEST(TReta, ToStringFormat)
{
    // 1e20 prints in exponent form as 1E20 while 0.1 and -3.5 print plainly; indent 1 adds two
    // leading spaces.
    const TReta r(0.1, 2, 1e20, -3.5);
    EXPECT_EQ(r.ToString(), QStringLiteral("{ P1: { X: \"0.1\", Y: \"2\"}, P2: { X: \"1E20\", Y: \"-3.5\"} }"));
    EXPECT_EQ(r.ToString(1), QStringLiteral("  { P1: { X: \"0.1\", Y: \"2\"}, P2: { X: \"1E20\", Y: \"-3.5\"} }"));
}
