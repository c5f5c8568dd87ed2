#pragma once

#include "ElementoGrafico.h"
#include "ElementosGraficos.h"

#include <memory>
#include <vector>

// An open polyline. Its segments are derived from the vertices and rebuilt
// only when a vertex was added, removed or moved since the last request.
class TPoliLinha : public TElementoGrafico
{
public:
    // No vertices; segments stale.
    TPoliLinha();
    // At least two points, else EElementoGraficoInvalido; the polyline takes
    // them over in order (none may belong to a list).
    explicit TPoliLinha(std::vector<std::unique_ptr<TPonto>> pontos);

    TListaDePontos &GetPontos() { return FPontos; }
    const TListaDePontos &GetPontos() const { return FPontos; }
    bool GetRetasDesatualizadas() const { return FRetasDesatualizadas; }

    // Marks the segments stale and tells the polyline's own container.
    void OnListaDePontosChange(TAbstractObject *sender);
    // Segment i joins vertex i to vertex i + 1. Raises EElementoGraficoInvalido
    // with fewer than two vertices.
    TListaDeRetas &GetListaDeRetas();
    void AtualizaListaDeRetas();

    // Same vertices in the same order.
    bool Equals(const TMyObject *other) const override;
    TTipoDeElementoGrafico GetTipoDeElementoGrafico() const override { return TTipoDeElementoGrafico::PoliLinha; }
    // The vertices are replaced by clones of the source's.
    void Assign(const TElementoGrafico &source) override;
    std::unique_ptr<TElementoGrafico> Clone() const override;
    QString ToString(int level = 0) const override;

private:
    TListaDePontos FPontos;
    TListaDeRetas FRetas;
    bool FRetasDesatualizadas = true;
};
