#pragma once

#include "Teste.h"

class TReta;

// The staircase: the ascending and the descending stair compared inside the
// band between the third-step line and the top line. Elements: 0 the vertical
// line between the stairs, 1 the third-step line, 2 the top line, then one
// square on the vertex of each step, ascending stair first.
class TTesteEscadas : public TTeste
{
public:
    TTiposDeTeste GetTipoDeTeste() const override { return TTiposDeTeste::Escadas; }
    void ValidarElementos() override;
    void CalcularMedidas() override;
    TVariaveisTeste ListaVariaveis() override;

    // Vertical primary deviation, referred to a band 100 mm high.
    double GetDPv();
    // The three reference lines, or nullptr while not marked (or of another kind).
    TReta *GetRetaVertical() const;
    TReta *GetRetaInferior() const;
    TReta *GetRetaSuperior() const;
    // Steps counted on each side by the last calculation.
    int32_t GetQtdDegrausAscendentes() const { return FQtdDegrausAscendentes; }
    int32_t GetQtdDegrausDescendentes() const { return FQtdDegrausDescendentes; }

private:
    double FDPv = 0;
    int32_t FQtdDegrausAscendentes = 0;
    int32_t FQtdDegrausDescendentes = 0;
};
