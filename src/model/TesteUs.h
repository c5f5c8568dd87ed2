#pragma once

#include "Teste.h"

// The U's, drawn vertically or sagittally: the base of the last U drawn
// against the base of the printed U. Elements: 0 the printed base, 1 the
// drawn base.
class TTesteUs : public TTeste
{
public:
    TTiposDeTeste GetTipoDeTeste() const override { return TTiposDeTeste::Us; }
    void ValidarElementos() override;
    void CalcularMedidas() override;
    // DP and DS with the sub-type's suffix.
    TVariaveisTeste ListaVariaveis() override;

    // Distance of the drawn base from the printed one; negative below it.
    double GetDP();
    // Shift of the drawn base along the printed one; signed for Sagitais only.
    double GetDS();

private:
    double FDP = 0;
    double FDS = 0;
};
