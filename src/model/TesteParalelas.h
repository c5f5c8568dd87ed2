#pragma once

#include "TesteConjuntoRetas.h"

#include <memory>

class TFranjaDeMensuracao;
class TReta;

// Parallel lines drawn away from the body (Egocífugo) or towards it
// (Egocípeto). Elements: 0 the printed base line, 1 the band's start just
// after the sixth drawn line, 2 the band's far line 100 mm beyond it, then
// the drawn lines inside the band. "Lower" and "upper" follow the Egocífugo
// layout; an Egocípeto band extends downwards from line 1.
class TTesteParalelas : public TTesteConjuntoRetas
{
public:
    TTesteParalelas();
    ~TTesteParalelas() override;

    TTiposDeTeste GetTipoDeTeste() const override { return TTiposDeTeste::Paralelas; }
    void ValidarElementos() override;
    void CalcularMedidas() override;
    // Also forgets the adjusted band line.
    void Recalcular() override;
    // Valid lines: drawn lines at least 2 mm long whose midpoint lies in the band.
    TReta *ObtemProximaReta(int &posicao, bool primeira) override;

    // Band width in whole millimetres, from line 1's first end to line 2.
    double GetFranja() const;
    // The far line of a band of width x from line 1; cached per width.
    TReta *GetRetaSuperiorAjustada(double x);
    // Valid lines whose midpoint lies in a band of width x from line 1.
    int QtdRetas(double x);
    // The last valid line, or nullptr.
    TReta *GetUltimaReta();

    // Lateral drift of the last valid line, referred to a band of 100 mm.
    double GetDSS() override;
    // Primary deviation over the band both tests share, referred to 100 mm;
    // raises EPropriedadeDoTesteInexistente while the partner is missing.
    double GetDPS() override;

    TReta *GetRetaBase() const;
    TReta *GetRetaInferior() const;
    TReta *GetRetaSuperior() const;

private:
    // Signed distance from the midpoint of the n-th valid line to the far
    // line of a band of width x of the test.
    static double CalculaDPS(TTesteParalelas &teste, int n, double x);

    double FDSS = 0;
    // The band rules shared with the chains, and the adjusted far line.
    std::unique_ptr<TFranjaDeMensuracao> FFranja;
};
