/*
 * Implements a segment whose line equation is cached and rebuilt lazily in a const getter through
 * mutable members. Every change routed through DoChange marks the cache stale, including moves of
 * either end, which OnPontoChange forwards. The perpendicular foot, distance, parallel copy and
 * position tests all read that equation. Exactly vertical and exactly horizontal cases are settled
 * before any slope is divided. Position tests raise EPosicaoDoPontoIndeterminada when the line's
 * direction leaves the answer undefined.
 */
#include "Reta.h"

#include "GeometryExceptions.h"
#include "core/General.h"

#include <cmath>
#include <numbers>

namespace {

// Slope limits of the tolerant tests: 10 degrees from either axis.
const double TAN_10_GRAUS = std::tan(10.0 * std::numbers::pi / 180.0);
// These limits are about 0.176 and 5.671: a slope of 0.15 counts as horizontal, 6 as vertical, and
// 1 as neither.
const double TAN_80_GRAUS = std::tan(80.0 * std::numbers::pi / 180.0);

} // namespace

TReta::TReta()
{
    FP1.OnChange = [this](TAbstractObject *sender) { OnPontoChange(sender); };
    FP2.OnChange = [this](TAbstractObject *sender) { OnPontoChange(sender); };
    // Clear runs after the handlers are wired; with both ends already at 0 no setter fires, but
    // the cache is still marked stale.
    Clear();
}

TReta::TReta(double x1, double y1, double x2, double y2)
    : TReta()
{
    SetCoordenadas(x1, y1, x2, y2);
}

void TReta::Clear()
{
    SetCoordenadas(0, 0, 0, 0);
}

void TReta::SetCoordenadas(double x1, double y1, double x2, double y2)
{
    FP1.SetX(x1);
    FP1.SetY(y1);
    FP2.SetX(x2);
    FP2.SetY(y2);
    // The flag is set even when no coordinate changed, so re-setting the same coordinates still
    // forces a rebuild.
    FEquacaoDesatualizada = true;
}

void TReta::DoChange()
{
    // The flag is raised before the base notification, so any handler that reads the equation
    // while reacting gets a rebuilt one.
    FEquacaoDesatualizada = true;
    TElementoGrafico::DoChange();
}

void TReta::OnPontoChange(TAbstractObject *)
{
    DoChange();
}

const TEquacaoReta &TReta::GetEquacaoReta() const
{
    if (!FEquacaoReta || FEquacaoDesatualizada) {
        FEquacaoReta.emplace(FP1, FP2);
        FEquacaoDesatualizada = false;
    }
    return *FEquacaoReta;
}

double TReta::Comprimento() const
{
    return FP1.DistanciaPonto(FP2);
}

void TReta::CalcularPontoInterseccao(const TPonto &p, double &x, double &y) const
{
    // Equal X values mean a vertical line, whose foot needs no slope: for the line x = 3 and p =
    // (7, 2) it is (3, 2).
    if (FP1.GetX() == FP2.GetX()) {
        x = FP1.GetX();
        y = p.GetY();
        return;
    }
    const TEquacaoReta &equacao = GetEquacaoReta();
    // A slope that underflowed to zero (huge run, tiny rise) is horizontal
    // too: -1/M below must not divide by zero.
    if (FP1.GetY() == FP2.GetY() || equacao.GetM() == 0) {
        x = p.GetX();
        y = FP1.GetY();
        return;
    }
    // For y = 2x and p = (5, 0), the perpendicular is y = -0.5x + 2.5, which meets the line at (1,
    // 2); the distance is then sqrt(20), about 4.47.
    const TEquacaoReta perpendicular(p, -1 / equacao.GetM());
    equacao.Interseccao(perpendicular, x, y);
}

double TReta::DistanciaPonto(const TPonto &p) const
{
    double x, y;
    CalcularPontoInterseccao(p, x, y);
    // The distance is to the infinite line, so the foot may lie beyond either end of the segment.
    return Distancia(p.GetX(), p.GetY(), x, y);
}

void TReta::PontoInterseccao(const TPonto &p, TPonto &pe) const
{
    double x, y;
    CalcularPontoInterseccao(p, x, y);
    pe.SetX(x);
    pe.SetY(y);
}

void TReta::PontoMedio(TPonto &pm) const
{
    pm.SetX(Meio(FP1.GetX(), FP2.GetX()));
    pm.SetY(Meio(FP1.GetY(), FP2.GetY()));
}

bool TReta::EParalela(const TReta &r) const
{
    return GetEquacaoReta().EParalela(r.GetEquacaoReta());
}

bool TReta::RetaHorizontal() const
{
    return std::fabs(GetEquacaoReta().GetM()) < TAN_10_GRAUS;
}

bool TReta::RetaVertical() const
{
    return std::fabs(GetEquacaoReta().GetM()) > TAN_80_GRAUS;
}

bool TReta::PontoEstaAcima(const TPonto &p) const
{
    const TEquacaoReta &equacao = GetEquacaoReta();
    // This uses the equation's own vertical test, not the 10-degree tolerance of RetaVertical in
    // this class.
    if (equacao.RetaVertical())
        throw EPosicaoDoPontoIndeterminada(
            QStringLiteral("Impossível determinar se a posição do ponto está acima ou abaixo, pois a reta é vertical"));
    // Y grows downwards: for the line y = 5, a point with y = 3 is above, and y = 5 also counts as
    // above.
    return p.GetY() <= equacao.GetY(p.GetX());
}

bool TReta::PontoEstaAbaixo(const TPonto &p) const
{
    // A point on the line is above, so it is never below; the exception from PontoEstaAcima passes
    // through.
    return !PontoEstaAcima(p);
}

bool TReta::PontoEstaADireita(const TPonto &p) const
{
    const TEquacaoReta &equacao = GetEquacaoReta();
    // Only a slope of exactly 0 raises; a nearly horizontal line still gives an answer.
    if (!equacao.RetaVertical() && equacao.GetM() == 0)
        throw EPosicaoDoPontoIndeterminada(
            QStringLiteral("Impossível determinar se a posição do ponto está a direita ou a esquerda, pois a reta é horizontal"));
    // This compares the line's X at the point's height: for x = 3 and p = (5, 1), 3 <= 5, so the
    // point is to the right.
    return equacao.GetX(p.GetY()) <= p.GetX();
}

bool TReta::PontoEstaAEsquerda(const TPonto &p) const
{
    return !PontoEstaADireita(p);
}

bool TReta::EstaParcialmenteEntreRetas(const TReta &r1, const TReta &r2) const
{
    // A segment whose two ends lie on opposite sides outside the band crosses it, yet this returns
    // false; non-parallel lines raise from EstaEntreRetas.
    return FP1.EstaEntreRetas(r1, r2) || FP2.EstaEntreRetas(r1, r2);
}

void TReta::RetaParalela(const TPonto &p, TReta &r) const
{
    const TEquacaoReta &equacao = GetEquacaoReta();
    // The result stays the same length along the axis for the vertical and horizontal cases;
    // otherwise each end is projected onto the parallel along a perpendicular.
    if (equacao.RetaVertical()) {
        r.SetCoordenadas(p.GetX(), FP1.GetY(), p.GetX(), FP2.GetY());
    } else if (equacao.GetM() != 0) {
        const double m = equacao.GetM();
        const TEquacaoReta paralela(p, m);
        double x1, y1, x2, y2;
        // For (0, 0)-(2, 2) and p = (2, 0), the parallel is y = x - 2, and the ends project to (1,
        // -1) and (3, 1).
        TEquacaoReta(FP1, -1 / m).Interseccao(paralela, x1, y1);
        TEquacaoReta(FP2, -1 / m).Interseccao(paralela, x2, y2);
        r.SetCoordenadas(x1, y1, x2, y2);
    } else {
        r.SetCoordenadas(FP1.GetX(), p.GetY(), FP2.GetX(), p.GetY());
    }
}

bool TReta::Equals(const TMyObject *other) const
{
    if (other == this)
        return true;
    if (!TElementoGrafico::Equals(other))
        return false;
    const auto *outra = dynamic_cast<const TReta *>(other);
    return outra != nullptr && FP1.Equals(&outra->FP1) && FP2.Equals(&outra->FP2);
}

void TReta::Assign(const TElementoGrafico &source)
{
    const auto *origem = dynamic_cast<const TReta *>(&source);
    VerificaOrigem(origem != nullptr, source);
    TElementoGrafico::Assign(source);
    // Assigning the ends notifies through OnPontoChange, which marks the equation stale.
    FP1.Assign(origem->FP1);
    FP2.Assign(origem->FP2);
}

std::unique_ptr<TElementoGrafico> TReta::Clone() const
{
    auto copia = std::make_unique<TReta>();
    copia->Assign(*this);
    return copia;
}

QString TReta::ToString(int level) const
{
    return Indentacao(level) + QStringLiteral("{ P1: { X: \"") + FloatToStr(FP1.GetX()) + QStringLiteral("\", Y: \"")
        + FloatToStr(FP1.GetY()) + QStringLiteral("\"}, P2: { X: \"") + FloatToStr(FP2.GetX()) + QStringLiteral("\", Y: \"")
        + FloatToStr(FP2.GetY()) + QStringLiteral("\"} }");
}
