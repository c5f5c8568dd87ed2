#pragma once

#include "TesteController.h"

// Chains: a box around the third link, from which the controller builds the
// two band lines 50 mm apart; then a box around each link inside the band.
// From the second link on, the previous link's box gives way in the view to
// a small marker on its centre, so the links stay readable.
class TTesteCadeiasController : public TTesteController
{
public:
    TTesteCadeiasController(TVetorizadorAbstract &vetorizador, TTeste &teste);
    void SetTip() override;
    void Adicionar(std::unique_ptr<TElementoGrafico> elemento) override;

    bool GetFranjaDesenhada() const { return FFranjaDesenhada; }

private:
    void DesenharFranja(TConstrucao &construcao);
    void TrocarEloAnteriorPorMarcador();

    bool FFranjaDesenhada = false;
};
