/*
 * Tests TEquacaoReta, a line kept both as A*x + B*y + C = 0 and as slope M with intercept Q. One
 * table checks each constructor (two points, A/B/C, M/Q, point and slope) against both forms.
 * Vertical lines have B = 0 and an infinite M, and reading Q on them throws. Values on the line,
 * error messages for invalid coefficients or missing values, and intersections, including nearly
 * parallel slopes, follow.
 */
#include "TestSupport.h"

#include "geometry/EquacaoReta.h"
#include "geometry/GeometryExceptions.h"
#include "geometry/Ponto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The expected slope of vertical lines. EXPECT_EQ compares it exactly because infinity equals
// itself.
const double INF = std::numeric_limits<double>::infinity();

struct CasoConstrucao
{
    const char *nome;
    std::function<TEquacaoReta()> criar;
    // Expected coefficients, slope and intercept; q is not checked when b is 0.
    double a, b, c, m, q;
};

} // namespace

TEST(TEquacaoReta, ConstructorsKeepBothForms)
{
    // In every non-vertical row A = M, B = -1 and C = Q; the MQ row gives 0.5, -1, -1. Vertical
    // rows built from points become 1, 0, -x, while the ABC row keeps the coefficients it was
    // given.
    const CasoConstrucao casos[] = {
        // (1,2)-(3,6): M = 4/2 = 2, Q = 2 - 2*1 = 0; A = M, B = -1, C = Q
        {"two points", [] { return TEquacaoReta(TPonto(1, 2), TPonto(3, 6)); }, 2, -1, 0, 2, 0},
        // same x: x = 4, i.e. 1*x + 0*y - 4 = 0
        {"two points vertical", [] { return TEquacaoReta(TPonto(4, 1), TPonto(4, 9)); }, 1, 0, -4, INF, INF},
        {"two points horizontal", [] { return TEquacaoReta(TPonto(0, 5), TPonto(10, 5)); }, 0, -1, 5, 0, 5},
        // 2x + 4y - 8 = 0: M = -2/4 = -0.5, Q = 8/4 = 2
        {"ABC", [] { return TEquacaoReta(2.0, 4.0, -8.0); }, 2, 4, -8, -0.5, 2},
        {"ABC vertical", [] { return TEquacaoReta(3.0, 0.0, 6.0); }, 3, 0, 6, INF, INF},
        {"MQ", [] { return TEquacaoReta(0.5, -1.0); }, 0.5, -1, -1, 0.5, -1},
        // through (2,3) with M = -2: Q = 3 - (-2)*2 = 7
        {"point and M", [] { return TEquacaoReta(TPonto(2, 3), -2.0); }, -2, -1, 7, -2, 7},
        // an infinite slope through (3,1) is the vertical x = 3
        {"point and infinite M", [] { return TEquacaoReta(TPonto(3, 1), INF); }, 1, 0, -3, INF, INF},
        {"point and -infinite M", [] { return TEquacaoReta(TPonto(3, 1), -INF); }, 1, 0, -3, INF, INF},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TEquacaoReta e = caso.criar();
        EXPECT_EQ(e.GetA(), caso.a);
        EXPECT_EQ(e.GetB(), caso.b);
        EXPECT_EQ(e.GetC(), caso.c);
        EXPECT_EQ(e.GetM(), caso.m);
        // A line counts as vertical exactly when B is 0. Q is read only otherwise, because reading
        // it on a vertical line throws.
        EXPECT_EQ(e.RetaVertical(), caso.b == 0);
        if (caso.b != 0) {
            EXPECT_EQ(e.GetQ(), caso.q);
        }
    }
}

TEST(TEquacaoReta, ValuesOnTheLine)
{
    const TEquacaoReta e(TPonto(1, 2), TPonto(3, 6)); // y = 2x
    EXPECT_EQ(e.GetY(1.5), 3);
    EXPECT_EQ(e.GetX(3), 1.5); // -(-1*3 + 0) / 2
    const TEquacaoReta v(TPonto(4, 1), TPonto(4, 9));
    // A vertical line returns its fixed x for any y.
    EXPECT_EQ(v.GetX(123), 4);
    // The slope from (0,0) to (4,-2) is -2/4 = -0.5.
    EXPECT_EQ(TEquacaoReta::CalcM(0, 0, 4, -2), -0.5);
}

TEST(TEquacaoReta, ErrorMessages)
{
    TEquacaoReta e(1.0, 2.0);
    EXPECT_EQ(MensagemDe<EEquacaoRetaInvalida>([&] { e.SetABC(0, 0, 5); }),
              QStringLiteral("As variáveis A e B não podem ser simultaneamente iguais a zero"));
    EXPECT_EQ(e.GetM(), 1); // unchanged by the refused values
    EXPECT_EQ(MensagemDe<EEquacaoRetaInvalida>([] { TEquacaoReta(0.0, 0.0, 1.0); }),
              QStringLiteral("As variáveis A e B não podem ser simultaneamente iguais a zero"));

    const TEquacaoReta v(TPonto(4, 1), TPonto(4, 9));
    const QString semQ = QStringLiteral("O valor de Q não existe pois a reta é vertical");
    EXPECT_EQ(MensagemDe<EValorInexistenteParaAReta>([&] { v.GetQ(); }), semQ);
    // GetY on a vertical line fails with the same message as GetQ, since y = M*x + Q has no Q to
    // use.
    EXPECT_EQ(MensagemDe<EValorInexistenteParaAReta>([&] { v.GetY(0); }), semQ);
}

TEST(TEquacaoReta, Interseccao)
{
    struct Caso
    {
        const char *nome;
        TEquacaoReta r, s;
        double x, y;
    };
    const TEquacaoReta vertical4(1.0, 0.0, -4.0); // x = 4
    const Caso casos[] = {
        // 2x = -x + 3 -> x = 1, y = 2
        {"oblique", TEquacaoReta(2.0, 0.0), TEquacaoReta(-1.0, 3.0), 1, 2},
        // x = 4 on y = 2x -> y = 8, from either side
        {"this vertical", vertical4, TEquacaoReta(2.0, 0.0), 4, 8},
        {"other vertical", TEquacaoReta(2.0, 0.0), vertical4, 4, 8},
        {"horizontal and vertical", TEquacaoReta(0.0, 5.0), TEquacaoReta(1.0, 0.0, 1.0), -1, 5},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // NaN starting values make the check fail if Interseccao leaves an output unset.
        double x = NAN, y = NAN;
        caso.r.Interseccao(caso.s, x, y);
        // EXPECT_DOUBLE_EQ allows a few units of rounding because the crossing point is computed.
        EXPECT_DOUBLE_EQ(x, caso.x);
        EXPECT_DOUBLE_EQ(y, caso.y);
    }

    const QString paralelas = QStringLiteral("Retas paralelas. Não existe ponto de intersecção");
    double x, y;
    // slopes 0.5 and 0.504 differ by less than 0.006: parallel
    EXPECT_EQ(MensagemDe<EPontoDeInterseccaoInexistente>(
                  [&] { TEquacaoReta(0.5, 0.0).Interseccao(TEquacaoReta(0.504, 3.0), x, y); }),
              paralelas);
    // Two vertical lines count as parallel too: x = 4 and 1*x + 0*y + 9 = 0, i.e. x = -9, never
    // meet.
    EXPECT_EQ(MensagemDe<EPontoDeInterseccaoInexistente>([&] { vertical4.Interseccao(TEquacaoReta(1.0, 0.0, 9.0), x, y); }),
              paralelas);
}
