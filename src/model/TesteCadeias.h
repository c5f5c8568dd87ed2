#pragma once

#include "Teste.h"

#include <memory>

class TFranjaDeMensuracao;
class TQuadrado;
class TReta;

// One chain of links measured inside a band 50 mm wide that starts at the
// third link drawn under visual control. Elements: 0 a rectangle around that
// third link, 1 the band's starting line, 2 its far line (parallel, in the
// chain's direction), then one rectangle around each link inside the band.
// Egocífugo and Ascendentes chains grow upwards on the image, Egocípeto and
// Descendentes downwards.
//
// DS is the chain's lateral drift; DP compares the number of links this chain
// and its partner (Egocífugo with Egocípeto, Ascendentes with Descendentes,
// same hand) fit into their common band.
class TTesteCadeias : public TTeste
{
public:
    TTesteCadeias();
    ~TTesteCadeias() override;

    TTiposDeTeste GetTipoDeTeste() const override { return TTiposDeTeste::Cadeias; }
    void ValidarElementos() override;
    void CalcularMedidas() override;
    // Also forgets the adjusted band line, which depends on the elements.
    void Recalcular() override;
    // "s" for the sagittal chains, "v" for the vertical ones, "" otherwise.
    QString SufixoSubTipo() const override;
    // The partner chain stores a DP that depends on this one.
    void MarcarTestesDependentes() override;
    // DP (NaN until the partner chain exists) and DS, with the suffix.
    TVariaveisTeste ListaVariaveis() override;

    // Primary deviation against the partner chain, referred to a 50 mm band.
    double GetDP();
    // Lateral drift, referred to a 50 mm band.
    double GetDS();
    // Band width: the distance from line 1's first end to line 2, rounded to
    // whole millimetres.
    double GetFranja() const;
    // The band lines, or nullptr while not marked (or of another kind).
    TReta *GetRetaInferior() const;
    TReta *GetRetaSuperior() const;
    // The far limit of a band of width x (0 < x <= GetFranja, at most 50)
    // measured from line 1. Cached until the next Recalcular; owned by the test.
    TReta *GetRetaSuperiorAjustada(double x);
    // Number of valid links: from position 3 on, centre between the band lines.
    // Does not calculate.
    int GetQtdElosCandidado() const;
    // The k-th link in marking order (element k + 2), valid or not.
    TQuadrado *ObterElo(int k) const;
    // Number of valid links and the first and last of them (nullptr when none).
    int ObtemQtdElosPrimUltQuadrados(TQuadrado *&primeiro, TQuadrado *&ultimo) const;
    // First and last valid link; raises ETesteInvalido unless they are two
    // different links.
    void ObtemPrimUltQuadrados(TQuadrado *&primeiro, TQuadrado *&ultimo) const;
    // Links whose centre lies inside a band of width x from line 1.
    int QtdElos(double x);

private:
    // Direction of the chain on the image; neither for a sub-type that is
    // not a chain's.
    bool CresceParaCima() const;
    bool CresceParaBaixo() const;
    // Both band lines; raises when they are missing or of another kind.
    void RetasDaFranja(const TReta *&inferior, const TReta *&superior) const;
    // A band without width cannot refer anything to 50 mm.
    void VerificaLarguraDaFranja() const;

    double FDS = 0;
    // The band rules shared with the parallels, and the adjusted far line.
    std::unique_ptr<TFranjaDeMensuracao> FFranja;
};
