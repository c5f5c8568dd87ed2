/*
 * Feeds the geometry operations on lines, squares and polylines with NaN, infinite and
 * near-overflow coordinates, and requires each one either to return or to throw one of three
 * geometry exceptions. The first test sweeps every segment against every point and every other
 * segment through Executa, which reports any other EAppException as a test failure. The other
 * tests pin down exact results where a slope underflows to zero, where it overflows, where a
 * perpendicular overflows, and where a plain sum of coordinates would overflow a double.
 */
#include "TestSupport.h"

#include "geometry/GeometryExceptions.h"
#include "geometry/PoliLinha.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Infinity and quiet NaN, taken from std::numeric_limits so they are exact IEEE values.
const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Runs one operation; only the documented geometry failures may come out.
void Executa(const char *operacao, const std::function<void()> &f)
{
    // Labels any failure raised inside with the operation name, nested under the segment trace the
    // caller set.
    SCOPED_TRACE(operacao);
    // Handlers are tried in order, and the three expected geometry failures end silently. Any
    // other EAppException is recorded by ADD_FAILURE, which does not stop the test, so the sweep
    // goes on. An exception of a type not listed here is not caught.
    try {
        f();
    } catch (const EPosicaoDoPontoIndeterminada &) {
    } catch (const EPontoDeInterseccaoInexistente &) {
    } catch (const EValorInexistenteParaAReta &) {
    } catch (const EAppException &e) {
        ADD_FAILURE() << ExceptionClassName(e).toStdString() << ": " << e.Message().toStdString();
    }
}

} // namespace

TEST(Robustez, ExtremeCoordinatesNeverBreakTheOperations)
{
    // Twelve segments: NaN ends, infinite ends, ends near the double limit, slopes at the edge of
    // the range, and one of zero length. With five points, the inner loops run 12 × 5 × 12 = 720
    // segment pairs.
    const std::vector<std::vector<double>> segmentos = {
        {NaN, 0, 1, 1},       {0, 0, NaN, NaN},     {INF, 0, INF, 5},      {-INF, 0, INF, 0},
        {0, -INF, 0, INF},    {0, 0, INF, INF},     {-1e308, 0, 1e308, 1}, {0, -1e308, 1, 1e308},
        {0, 0, 1e10, 1e-300}, {0, 0, 1e-300, 1e10}, {1e300, 1e300, -1e300, -1e300}, {3, 3, 3, 3},
    };
    const std::vector<std::pair<double, double>> pontos = {{5, 7}, {NaN, 1}, {INF, -INF}, {1e308, -1e308}, {0, 0}};

    for (const auto &s : segmentos) {
        const TReta r(s[0], s[1], s[2], s[3]);
        SCOPED_TRACE(r.ToString().toStdString());
        Executa("Comprimento", [&] { r.Comprimento(); });
        Executa("RetaHorizontal", [&] { r.RetaHorizontal(); });
        Executa("RetaVertical", [&] { r.RetaVertical(); });
        for (const auto &[x, y] : pontos) {
            const TPonto p(x, y);
            // Out-parameters shared by the calls below; PontoMedio also writes into pe.
            TPonto pe;
            TReta paralela;
            Executa("PontoInterseccao", [&] { r.PontoInterseccao(p, pe); });
            Executa("DistanciaPonto", [&] { r.DistanciaPonto(p); });
            Executa("RetaParalela", [&] { r.RetaParalela(p, paralela); });
            Executa("PontoEstaAcima", [&] { r.PontoEstaAcima(p); });
            Executa("PontoEstaADireita", [&] { r.PontoEstaADireita(p); });
            Executa("PontoMedio", [&] { r.PontoMedio(pe); });
            for (const auto &t : segmentos) {
                const TReta outra(t[0], t[1], t[2], t[3]);
                Executa("EstaEntreRetas", [&] { p.EstaEntreRetas(r, outra); });
                Executa("Interseccao", [&] {
                    double ix, iy;
                    r.GetEquacaoReta().Interseccao(outra.GetEquacaoReta(), ix, iy);
                });
            }
        }
        // The square is built from the same four numbers, so its sides inherit the extreme values.
        TQuadrado q(s[0], s[1], s[2], s[3]);
        TReta lado;
        TPonto centro;
        Executa("TQuadrado", [&] {
            q.LadoSuperior(lado);
            q.LadoInferior(lado);
            q.Centro(centro);
        });
        // A three-point polyline whose third vertex is fixed at (1, 1), so each extreme segment is
        // joined to an ordinary one.
        Executa("TPoliLinha", [&] { PoliLinha({{s[0], s[1]}, {s[2], s[3]}, {1, 1}})->GetListaDeRetas(); });
    }
}

TEST(Robustez, SlopeThatUnderflowsToZeroIsHorizontal)
{
    // The run overflows to infinity, so M = 1 / inf = 0 although the ends differ in y.
    const TReta r(-1e308, 0, 1e308, 1);
    // Asserted rather than expected, since the checks below only hold on a horizontal line.
    ASSERT_EQ(r.GetEquacaoReta().GetM(), 0);
    TPonto pe;
    r.PontoInterseccao(TPonto(5, 7), pe);
    // The foot of the perpendicular from (5, 7) onto y = 0 is (5, 0), at distance 7.
    EXPECT_EQ(pe.GetX(), 5);
    EXPECT_EQ(pe.GetY(), 0); // P1.Y
    EXPECT_EQ(r.DistanciaPonto(TPonto(5, 7)), 7);
    EXPECT_TRUE(r.RetaHorizontal());
}

TEST(Robustez, SlopeThatOverflowsIsTheVerticalThroughP1)
{
    // The rise overflows to infinity over a run of 1.
    const TReta r(0, -1e308, 1, 1e308);
    const TEquacaoReta &e = r.GetEquacaoReta();
    // With M infinite, the equation is expected to be the vertical x = 0 through P1, with B 0 and
    // GetX(0) giving 0.
    EXPECT_TRUE(e.RetaVertical());
    EXPECT_EQ(e.GetB(), 0);
    EXPECT_EQ(e.GetX(0), 0);
    EXPECT_TRUE(r.RetaVertical());
    TPonto pe;
    r.PontoInterseccao(TPonto(5, 7), pe);
    // The foot from (5, 7) on the vertical x = 0 keeps the point's y, giving (0, 7).
    EXPECT_EQ(pe.GetX(), 0);
    EXPECT_EQ(pe.GetY(), 7);
}

TEST(Robustez, PerpendicularOfATinySlope)
{
    // M = 1e-300 / 1e10 = 1e-310 (subnormal), so -1/M overflows: the perpendiculars are verticals.
    const TReta r(0, 0, 1e10, 1e-300);
    ASSERT_NE(r.GetEquacaoReta().GetM(), 0);
    TReta paralela;
    // Moving 1e10 along a slope of 1e-310 adds only 1e-300 to y. So the copy through (0, 5) keeps
    // y about 5 at both ends, and P2 is at the original run's x of 1e10.
    r.RetaParalela(TPonto(0, 5), paralela);
    EXPECT_EQ(paralela.GetP1().GetX(), 0);
    EXPECT_NEAR(paralela.GetP1().GetY(), 5, 1e-12);
    EXPECT_EQ(paralela.GetP2().GetX(), 1e10);
    EXPECT_NEAR(paralela.GetP2().GetY(), 5, 1e-12);

    TPonto pe;
    // The foot keeps x = 5 and lands at y about 0, as it would on a horizontal line.
    r.PontoInterseccao(TPonto(5, 7), pe);
    EXPECT_EQ(pe.GetX(), 5);
    EXPECT_NEAR(pe.GetY(), 0, 1e-12);
}

TEST(Robustez, HugeMidpointsDoNotOverflow)
{
    TPonto m;
    // A plain sum of 1e308 and 1e308 would be infinite in double. The expected x of 1e308 and y of
    // 0 require a midpoint reached without that sum.
    TReta(1e308, 1e308, 1e308, -1e308).PontoMedio(m);
    EXPECT_EQ(m.GetX(), 1e308);
    EXPECT_EQ(m.GetY(), 0);
    // The same holds for the square's top midpoint: 1e308 + 1.5e308 overflows, yet 1.25e308 is
    // expected.
    TQuadrado(1e308, 1e308, 1.5e308, 1e308).PontoMedioSuperior(m);
    EXPECT_EQ(m.GetX(), 1.25e308);
    EXPECT_EQ(m.GetY(), 1e308);
}
