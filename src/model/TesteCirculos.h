#pragma once

#include "Teste.h"

// The circles: the last circle drawn against the printed model circle.
// Elements: 0 a square around the model circle, 1 a square around the drawn one.
class TTesteCirculos : public TTeste
{
public:
    TTiposDeTeste GetTipoDeTeste() const override { return TTiposDeTeste::Circulos; }
    void ValidarElementos() override;
    void CalcularMedidas() override;
    TVariaveisTeste ListaVariaveis() override;

    // Vertical distance between the centres, negative when the drawn circle is lower.
    double GetDPv();
    // Horizontal distance between the centres.
    double GetDSv();

private:
    double FDPv = 0;
    double FDSv = 0;
};
