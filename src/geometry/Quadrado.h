#pragma once

#include "ElementoGrafico.h"
#include "Ponto.h"

class TReta;

// An axis-parallel rectangle given by two opposite corners, in any order.
class TQuadrado : public TElementoGrafico
{
public:
    // Both corners at (0, 0).
    TQuadrado();
    TQuadrado(double x1, double y1, double x2, double y2);

    TPonto &GetP1() { return FP1; }
    TPonto &GetP2() { return FP2; }
    const TPonto &GetP1() const { return FP1; }
    const TPonto &GetP2() const { return FP2; }

    void OnPontoChange(TAbstractObject *sender);

    // Middle of the diagonal.
    void Centro(TPonto &p) const;
    // The side at the smaller y, from P1.X to P2.X.
    void LadoSuperior(TReta &r) const;
    // The side at the greater y, from P1.X to P2.X.
    void LadoInferior(TReta &r) const;
    void PontoMedioSuperior(TPonto &p) const;
    void PontoMedioInferior(TPonto &p) const;

    bool Equals(const TMyObject *other) const override;
    TTipoDeElementoGrafico GetTipoDeElementoGrafico() const override { return TTipoDeElementoGrafico::Quadrado; }
    void Assign(const TElementoGrafico &source) override;
    std::unique_ptr<TElementoGrafico> Clone() const override;
    QString ToString(int level = 0) const override;

private:
    double YSuperior() const;
    double YInferior() const;

    TPonto FP1;
    TPonto FP2;
};
