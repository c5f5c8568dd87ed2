#pragma once

#include "TesteConjuntoRetas.h"

class TPoliLinha;
class TPonto;
class TReta;

// A zigzag drawn away from the body (Egocífugo) or towards it (Egocípeto)
// across a band 100 mm wide. Elements: 0 the printed line where the zigzag
// starts, 1 the line 100 mm away on the side it moves to, 2 the polyline of
// the clicked vertices. The accessor names follow the Egocífugo layout.
class TTesteZigZag : public TTesteConjuntoRetas
{
public:
    TTiposDeTeste GetTipoDeTeste() const override { return TTiposDeTeste::ZigueZague; }
    void ValidarElementos() override;
    void CalcularMedidas() override;
    // Valid strokes: at least 2 mm long, midpoint inside the band.
    TReta *ObtemProximaReta(int &posicao, bool primeira) override;

    // Lateral drift of the last valid stroke from the first one.
    double GetDSS() override;
    // Primary deviation, shared with the partner of the hand; raises
    // EPropriedadeDoTesteInexistente while the partner is missing.
    double GetDPS() override;

    TReta *GetRetaInferior() const;
    TReta *GetRetaSuperior() const;
    TPoliLinha *GetPoliLinha() const;

    // Number of zigzag angles inside the band.
    int GetQtdAngulos();
    // Sets vertice to the k-th angle's vertex; raises ETesteInvalido when the
    // drawing has fewer angles.
    void GetVertice(int k, TPonto &vertice);
    // Walks the strokes that count as angle strokes. For target 2k - 1 it
    // returns true with vertice at the end point of the target-th counted
    // stroke; otherwise false, with qtdAngulos the counted strokes halved.
    bool ProcessaAngulos(int k, TPonto &vertice, int &qtdAngulos);
    // The first and the last valid stroke; raises ETesteInvalido when there
    // is none or only one.
    void ObtemPrimeiraUltimaRetas(TReta *&primeira, TReta *&ultima);

private:
    // The three elements are there with their kinds (the polyline with the
    // vertices the rules ask for).
    bool MarcacaoCompleta() const;
    static double CalcularDPS(TTesteZigZag &teste, int k);

    double FDSS = 0;
};
