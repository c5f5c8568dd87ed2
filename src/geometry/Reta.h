#pragma once

#include "ElementoGrafico.h"
#include "EquacaoReta.h"
#include "Ponto.h"

#include <optional>

// A segment from P1 to P2. Moving either end is a change of the segment.
// Its line equation is cached and rebuilt only after an end has moved.
class TReta : public TElementoGrafico
{
public:
    // Both ends at (0, 0).
    TReta();
    TReta(double x1, double y1, double x2, double y2);

    TPonto &GetP1() { return FP1; }
    TPonto &GetP2() { return FP2; }
    const TPonto &GetP1() const { return FP1; }
    const TPonto &GetP2() const { return FP2; }

    void Clear();
    void SetCoordenadas(double x1, double y1, double x2, double y2);

    // Marks the equation stale, then sets Dirty and notifies.
    void DoChange() override;
    void OnPontoChange(TAbstractObject *sender);

    // The equation of the line through P1 and P2. The reference stays valid
    // until an end moves.
    const TEquacaoReta &GetEquacaoReta() const;
    bool GetEquacaoDesatualizada() const { return FEquacaoDesatualizada; }

    double Comprimento() const;
    // Distance from p to the infinite line.
    double DistanciaPonto(const TPonto &p) const;
    // Sets pe (through its setters) to the foot of the perpendicular from p.
    void PontoInterseccao(const TPonto &p, TPonto &pe) const;
    void PontoMedio(TPonto &pm) const;
    bool EParalela(const TReta &r) const;
    // Tolerant tests: within 10 degrees of the axis.
    bool RetaHorizontal() const;
    bool RetaVertical() const;
    // On the line counts as above; raises on an exactly vertical line.
    bool PontoEstaAcima(const TPonto &p) const;
    bool PontoEstaAbaixo(const TPonto &p) const;
    // On the line counts as right; raises on an exactly horizontal line.
    bool PontoEstaADireita(const TPonto &p) const;
    bool PontoEstaAEsquerda(const TPonto &p) const;
    bool EstaParcialmenteEntreRetas(const TReta &r1, const TReta &r2) const;
    // Sets r to this segment projected onto the parallel through p.
    void RetaParalela(const TPonto &p, TReta &r) const;

    // Ends compared in order: swapped ends are a different segment.
    bool Equals(const TMyObject *other) const override;
    TTipoDeElementoGrafico GetTipoDeElementoGrafico() const override { return TTipoDeElementoGrafico::Reta; }
    void Assign(const TElementoGrafico &source) override;
    std::unique_ptr<TElementoGrafico> Clone() const override;
    QString ToString(int level = 0) const override;

private:
    void CalcularPontoInterseccao(const TPonto &p, double &x, double &y) const;

    TPonto FP1;
    TPonto FP2;
    mutable std::optional<TEquacaoReta> FEquacaoReta;
    mutable bool FEquacaoDesatualizada = true;
};
