#pragma once

#include "ElementoGrafico.h"

class TReta;

// A point in millimetres of the sheet (x to the right, y downwards).
class TPonto : public TElementoGrafico
{
public:
    // (0, 0), not dirty.
    TPonto() = default;
    // Marked dirty, without notification.
    TPonto(double x, double y);

    double GetX() const { return FX; }
    double GetY() const { return FY; }
    // Store a different value and notify the container (DoChange).
    void SetX(double value);
    void SetY(double value);

    double DistanciaPonto(const TPonto &outro) const;
    // Above is a smaller or equal y; to the right a greater or equal x.
    bool EstaAcima(const TPonto &outro) const { return FY <= outro.FY; }
    bool EstaAbaixo(const TPonto &outro) const { return FY > outro.FY; }
    bool EstaADireita(const TPonto &outro) const { return FX >= outro.FX; }
    bool EstaAEsquerda(const TPonto &outro) const { return FX < outro.FX; }
    // Inclusive at both lines, in either order; raises
    // EPosicaoDoPontoIndeterminada when the lines are not parallel.
    bool EstaEntreRetas(const TReta &r1, const TReta &r2) const;

    bool Equals(const TMyObject *other) const override;
    TTipoDeElementoGrafico GetTipoDeElementoGrafico() const override { return TTipoDeElementoGrafico::Ponto; }
    void Assign(const TElementoGrafico &source) override;
    std::unique_ptr<TElementoGrafico> Clone() const override;
    QString ToString(int level = 0) const override;

private:
    double FX = 0;
    double FY = 0;
};

// Euclidean distance between two positions; stays finite for huge
// coordinates whose squares would overflow.
double Distancia(double x1, double y1, double x2, double y2);

// (a + b) / 2 without overflowing for huge values; halving is exact, so the
// result is the same as the plain sum's elsewhere.
inline double Meio(double a, double b)
{
    return a / 2 + b / 2;
}
