/*
 * Implements a sheet point whose setters store a coordinate and notify only when the value really
 * differs. It also gives the distance to another point, whether the point lies in the band between
 * two parallel lines, exact equality, copying and a text form. Assign and Clone copy coordinates
 * through the setters, so a copy reports each coordinate that changes.
 */
#include "Ponto.h"

#include "EquacaoReta.h"
#include "GeometryExceptions.h"
#include "Reta.h"
#include "core/General.h"

#include <cmath>

TPonto::TPonto(double x, double y)
    : FX(x)
    , FY(y)
{
    Dirty = true;
}

void TPonto::SetX(double value)
{
    // NaN never equals itself, so storing NaN notifies on every call, even when the field already
    // holds NaN.
    if (value != FX) {
        FX = value;
        DoChange();
    }
}

void TPonto::SetY(double value)
{
    if (value != FY) {
        FY = value;
        DoChange();
    }
}

double Distancia(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Squares of dx = dy = 1e200 overflow, so sqrt gives inf and hypot returns about 1.414e200
    // instead; when dx itself overflowed to inf, inf is the honest answer and is kept.
    if (std::isinf(d) && std::isfinite(dx) && std::isfinite(dy))
        return std::hypot(dx, dy);
    return d;
}

double TPonto::DistanciaPonto(const TPonto &outro) const
{
    return Distancia(FX, FY, outro.FX, outro.FY);
}

bool TPonto::EstaEntreRetas(const TReta &r1, const TReta &r2) const
{
    if (!r1.EParalela(r2))
        throw EPosicaoDoPontoIndeterminada(QStringLiteral("Impossível determinar se o ponto está entre as retas, pois as retas não são paralelas."));
    const TEquacaoReta &e1 = r1.GetEquacaoReta();
    double a, c, d;
    // Parallel lines share one slope, so the band is judged on one number per line: the X of a
    // vertical line, otherwise the intercept Q, with the point's Q taken from a line through it at
    // that same slope.
    if (e1.RetaVertical()) {
        a = r1.GetP1().GetX();
        c = r2.GetP1().GetX();
        d = FX;
    } else {
        a = e1.GetQ();
        c = r2.GetEquacaoReta().GetQ();
        d = TEquacaoReta(*this, e1.GetM()).GetQ();
    }
    // Testing both orders accepts r1 and r2 in either order; with Q1 = 2, Q2 = 5 and the point's Q
    // = 5, the result is true because the ends are inclusive.
    return (a <= d && d <= c) || (a >= d && d >= c);
}

bool TPonto::Equals(const TMyObject *other) const
{
    if (other == this)
        return true;
    if (!TElementoGrafico::Equals(other))
        return false;
    const auto *outro = dynamic_cast<const TPonto *>(other);
    // Coordinates are compared exactly, so 0.1 + 0.2 and 0.3 differ, while -0.0 equals 0.0.
    return outro != nullptr && FX == outro->FX && FY == outro->FY;
}

void TPonto::Assign(const TElementoGrafico &source)
{
    const auto *origem = dynamic_cast<const TPonto *>(&source);
    // The check comes before origem is dereferenced below.
    VerificaOrigem(origem != nullptr, source);
    TElementoGrafico::Assign(source);
    SetX(origem->FX);
    SetY(origem->FY);
}

std::unique_ptr<TElementoGrafico> TPonto::Clone() const
{
    auto copia = std::make_unique<TPonto>();
    copia->Assign(*this);
    return copia;
}

QString TPonto::ToString(int level) const
{
    return Indentacao(level) + QStringLiteral("{ X: \"") + FloatToStr(FX) + QStringLiteral("\", Y: \"") + FloatToStr(FY)
        + QStringLiteral("\"}");
}
