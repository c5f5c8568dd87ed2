#pragma once

#include "Teste.h"

// Base of the sub-tests measured on a set of lines the examinee drew
// (zigzags, parallels): longest and shortest valid line, and the sagittal
// deviations, the primary one shared with the partner test of the hand.
class TTesteConjuntoRetas : public TTeste
{
public:
    // The partner of the hand shares the DPS.
    void MarcarTestesDependentes() override;
    // DPs (NaN until the partner exists), DSs, CL max, CL min, Dif CL.
    TVariaveisTeste ListaVariaveis() override;
    // Primary deviation, shared with the partner of the hand; raises
    // EPropriedadeDoTesteInexistente while the partner is missing.
    virtual double GetDPS() = 0;
    // Lateral drift.
    virtual double GetDSS() = 0;

    // Fills CL max and CL min over the valid lines; subclasses call it after
    // their own computation.
    void CalcularMedidas() override;
    // Iterator over the valid lines: with primeira it starts at the first
    // candidate, otherwise after posicao. Returns the next valid line and
    // leaves posicao on it, or nullptr when none is left.
    virtual TReta *ObtemProximaReta(int &posicao, bool primeira) = 0;

    double GetCLMax();
    double GetCLMin();
    double GetDifCL();
    // Only where a successful calculation guarantees a valid line.
    int GetQtdRetasCandidato();
    // The n-th valid line (from 1) in iterator order; nullptr when there are fewer.
    TReta *ObterReta(int n);
    // Positions (as the iterator gives them) of the longest and the shortest
    // valid line of the last calculation; -1 when none.
    int GetPosicaoRetaMaior() const { return FPosicaoRetaMaior; }
    int GetPosicaoRetaMenor() const { return FPosicaoRetaMenor; }

protected:
    // CL min starts at the largest 32-bit integer, so any line is shorter.
    static constexpr double CL_MIN_INICIAL = 2147483647.0;

    double FCLMax = 0;
    double FCLMin = CL_MIN_INICIAL;
    int32_t FQtdRetasCandidato = 0;
    int32_t FPosicaoRetaMaior = -1;
    int32_t FPosicaoRetaMenor = -1;
};
