/*
 * Represents an infinite line, which can be built from two points, from A, B and C, from M and Q,
 * or from a point and a slope. SetABC and SetMQ each store one form and derive the other, keeping
 * both forms in agreement. A vertical line has B = 0 and M = Q = +infinity, and RetaVertical tests
 * M. Interseccao picks its formula according to which of the two lines is vertical.
 */
#include "EquacaoReta.h"

#include "GeometryExceptions.h"
#include "Ponto.h"

#include <cmath>
#include <limits>

TEquacaoReta::TEquacaoReta(const TPonto &p1, const TPonto &p2)
{
    // Only exactly equal x values count as vertical. For (2,1) and (2,5) the result is 1·x + 0·y −
    // 2 = 0.
    if (p2.GetX() == p1.GetX())
        SetABC(1, 0, -p1.GetX());
    else
        SetMPonto(p1.GetX(), p1.GetY(), CalcM(p1.GetX(), p1.GetY(), p2.GetX(), p2.GetY()));
}

TEquacaoReta::TEquacaoReta(double a, double b, double c)
{
    SetABC(a, b, c);
}

TEquacaoReta::TEquacaoReta(double m, double q)
{
    SetMQ(m, q);
}

TEquacaoReta::TEquacaoReta(const TPonto &p, double m)
{
    SetMPonto(p.GetX(), p.GetY(), m);
}

double TEquacaoReta::CalcM(double x1, double y1, double x2, double y2)
{
    // Equal x values give ±infinity, or NaN when y is also equal. For example, CalcM(0,0,1,2) = 2.
    return (y2 - y1) / (x2 - x1);
}

void TEquacaoReta::SetABC(double a, double b, double c)
{
    // The check comes before storing anything, so a rejected call leaves the old line unchanged.
    if (a == 0 && b == 0)
        throw EEquacaoRetaInvalida(QStringLiteral("As variáveis A e B não podem ser simultaneamente iguais a zero"));
    FA = a;
    FB = b;
    FC = c;
    CalcularMQ();
}

void TEquacaoReta::SetMQ(double m, double q)
{
    FM = m;
    FQ = q;
    CalcularABC();
}

void TEquacaoReta::SetMPonto(const TPonto &p, double m)
{
    SetMPonto(p.GetX(), p.GetY(), m);
}

void TEquacaoReta::SetMPonto(double px, double py, double m)
{
    // A slope that overflowed (a tiny run under a huge rise, or -1/M of a
    // denormal M) means the vertical through the point; as y = M·x + Q it
    // would leave B = -1 on a "vertical" line and Q undefined.
    if (std::isinf(m))
        SetABC(1, 0, -px);
    else
        SetMQ(m, py - m * px);
}

void TEquacaoReta::CalcularMQ()
{
    if (FB != 0) {
        // For 2x − y + 3 = 0: M = −2/−1 = 2 and Q = −3/−1 = 3.
        FM = -FA / FB;
        FQ = -FC / FB;
    } else {
        // Both values are +infinity whatever the sign of A, so RetaVertical only needs std::isinf.
        FM = std::numeric_limits<double>::infinity();
        FQ = std::numeric_limits<double>::infinity();
    }
}

void TEquacaoReta::CalcularABC()
{
    // y = M·x + Q rewritten as M·x − y + Q = 0; with M = 2 and Q = 3 this gives A = 2, B = −1, C =
    // 3.
    FA = FM;
    FB = -1;
    FC = FQ;
}

double TEquacaoReta::GetQ() const
{
    if (RetaVertical())
        throw EValorInexistenteParaAReta(QStringLiteral("O valor de Q não existe pois a reta é vertical"));
    return FQ;
}

double TEquacaoReta::GetY(double x) const
{
    // Going through GetQ makes a vertical line raise rather than return NaN.
    return FM * x + GetQ();
}

double TEquacaoReta::GetX(double y) const
{
    // For 2x − y + 3 = 0 and y = 7: x = −(−7 + 3)/2 = 2.
    return -(FB * y + FC) / FA;
}

bool TEquacaoReta::RetaVertical() const
{
    return std::isinf(FM);
}

bool TEquacaoReta::EParalela(const TEquacaoReta &outra) const
{
    // The vertical cases are settled first, because infinity minus infinity is NaN and would fail
    // the tolerance test.
    if (outra.RetaVertical())
        return RetaVertical();
    if (RetaVertical())
        return false;
    // Slopes of 1.000 and 1.005 count as parallel; slopes of 1.000 and 1.010 do not.
    return std::fabs(FM - outra.FM) <= ToleranciaParalelas;
}

void TEquacaoReta::Interseccao(const TEquacaoReta &outra, double &x, double &y) const
{
    if (EParalela(outra))
        throw EPontoDeInterseccaoInexistente(QStringLiteral("Retas paralelas. Não existe ponto de intersecção"));
    if (RetaVertical()) {
        // For x − 2 = 0 this gives x = 2. The other line cannot also be vertical here, because
        // EParalela has already ruled that out, so its GetY is defined.
        x = -FC / FA;
        y = outra.GetY(x);
    } else if (outra.RetaVertical()) {
        x = -outra.FC / outra.FA;
        y = GetY(x);
    } else {
        // Solving M1·x + Q1 = M2·x + Q2: for y = 2x + 3 and y = −x + 6, x = (6 − 3)/(2 + 1) = 1
        // and y = 5.
        x = (outra.FQ - FQ) / (FM - outra.FM);
        y = GetY(x);
    }
}
