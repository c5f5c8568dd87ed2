/*
 * Implements an axis-parallel rectangle held as two corner points whose change handlers forward to
 * the rectangle's DoChange. Editing a corner through GetP1 or GetP2 therefore also marks the
 * rectangle changed. The centre, the upper and lower sides and their midpoints are computed on
 * demand into objects the caller supplies. Since the corners may come in any order, each side is
 * chosen by comparing the corners' Y values.
 */
#include "Quadrado.h"

#include "Reta.h"
#include "core/General.h"

TQuadrado::TQuadrado()
{
    // The handlers must be installed before any coordinate is set, which is why the other
    // constructor delegates here first.
    FP1.OnChange = [this](TAbstractObject *sender) { OnPontoChange(sender); };
    FP2.OnChange = [this](TAbstractObject *sender) { OnPontoChange(sender); };
}

TQuadrado::TQuadrado(double x1, double y1, double x2, double y2)
    : TQuadrado()
{
    // Each coordinate that differs from the default 0 goes through a setter and is reported
    // through OnPontoChange; TQuadrado(0, 0, 5, 5) reports only the two fives.
    FP1.SetX(x1);
    FP1.SetY(y1);
    FP2.SetX(x2);
    FP2.SetY(y2);
}

void TQuadrado::OnPontoChange(TAbstractObject *)
{
    DoChange();
}

void TQuadrado::Centro(TPonto &p) const
{
    p.SetX(Meio(FP1.GetX(), FP2.GetX()));
    p.SetY(Meio(FP1.GetY(), FP2.GetY()));
}

double TQuadrado::YSuperior() const
{
    // Y grows downwards, so the upper side has the smaller Y: with P1.Y = 10 and P2.Y = 4 this
    // gives 4; equal Y values give P1's, which is the same number.
    return FP1.EstaAcima(FP2) ? FP1.GetY() : FP2.GetY();
}

double TQuadrado::YInferior() const
{
    // With P1.Y = 10 and P2.Y = 4 this gives 10.
    return FP1.EstaAbaixo(FP2) ? FP1.GetY() : FP2.GetY();
}

void TQuadrado::LadoSuperior(TReta &r) const
{
    const double y = YSuperior();
    // The side runs from P1.X to P2.X, so its direction follows the order of the corners: with
    // P1.X = 8 and P2.X = 2 it goes from 8 to 2.
    r.SetCoordenadas(FP1.GetX(), y, FP2.GetX(), y);
}

void TQuadrado::LadoInferior(TReta &r) const
{
    const double y = YInferior();
    r.SetCoordenadas(FP1.GetX(), y, FP2.GetX(), y);
}

// The middle of a side, as PontoMedio of that side computes it.
void TQuadrado::PontoMedioSuperior(TPonto &p) const
{
    p.SetX(Meio(FP1.GetX(), FP2.GetX()));
    p.SetY(YSuperior());
}

void TQuadrado::PontoMedioInferior(TPonto &p) const
{
    p.SetX(Meio(FP1.GetX(), FP2.GetX()));
    p.SetY(YInferior());
}

bool TQuadrado::Equals(const TMyObject *other) const
{
    if (other == this)
        return true;
    if (!TElementoGrafico::Equals(other))
        return false;
    const auto *outro = dynamic_cast<const TQuadrado *>(other);
    // Corners are compared in order, so the same rectangle with its corners swapped is not equal.
    return outro != nullptr && FP1.Equals(&outro->FP1) && FP2.Equals(&outro->FP2);
}

void TQuadrado::Assign(const TElementoGrafico &source)
{
    const auto *origem = dynamic_cast<const TQuadrado *>(&source);
    VerificaOrigem(origem != nullptr, source);
    TElementoGrafico::Assign(source);
    // Copying through each corner's Assign fires OnPontoChange for every coordinate that changes.
    FP1.Assign(origem->FP1);
    FP2.Assign(origem->FP2);
}

std::unique_ptr<TElementoGrafico> TQuadrado::Clone() const
{
    auto copia = std::make_unique<TQuadrado>();
    copia->Assign(*this);
    return copia;
}

QString TQuadrado::ToString(int level) const
{
    return Indentacao(level) + QStringLiteral("{ P1: { X: \"") + FloatToStr(FP1.GetX()) + QStringLiteral("\", Y: \"")
        + FloatToStr(FP1.GetY()) + QStringLiteral("\"}, P2: { X: \"") + FloatToStr(FP2.GetX()) + QStringLiteral("\", Y: \"")
        + FloatToStr(FP2.GetY()) + QStringLiteral("\"} }");
}
