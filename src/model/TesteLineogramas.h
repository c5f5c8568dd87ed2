#pragma once

#include "Teste.h"

// A lineogram: the last line drawn over a printed model line, vertical,
// horizontal or sagittal. Elements: 0 the model line, 1 the drawn line.
class TTesteLineogramas : public TTeste
{
public:
    TTiposDeTeste GetTipoDeTeste() const override { return TTiposDeTeste::Lineogramas; }
    void ValidarElementos() override;
    void CalcularMedidas() override;
    // The three lineograms of the hand store the shared MCL.
    void MarcarTestesDependentes() override;
    // DP, DS, CL with the sub-type's suffix, then MCL (NaN until the hand's
    // three lineograms exist).
    TVariaveisTeste ListaVariaveis() override;

    // Shift of the drawn midpoint along the model line.
    double GetDP();
    // Distance of the drawn midpoint from the model line.
    double GetDS();
    // Length of the drawn line.
    double GetCL();
    // Mean CL of the three lineograms of the hand; raises
    // EPropriedadeDoTesteInexistente unless there are exactly three.
    double GetMCL();

private:
    double FDP = 0;
    double FDS = 0;
    double FCL = 0;
};
