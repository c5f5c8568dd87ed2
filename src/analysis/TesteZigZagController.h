#pragma once

#include "TesteController.h"

// Zigzags: the printed starting line, from which the controller builds the
// line 100 mm away; then the vertices, clicked as a polyline, until a click
// on or beyond the 100 mm line ends it.
class TTesteZigZagController : public TTesteController
{
public:
    // 0 marking the two lines, 1 drawing the zigzag, 2 zigzag taken.
    enum TEstadoZigZag { ezMarcandoRetas = 0, ezDesenhandoZigZag = 1, ezZigZagConcluido = 2 };

    TTesteZigZagController(TVetorizadorAbstract &vetorizador, TTeste &teste);
    void SetTip() override;
    void Adicionar(std::unique_ptr<TElementoGrafico> elemento) override;
    void MouseUp(int x, int y) override;
    // Warns that a double click spoils the zigzag; nothing else changes.
    void DblClick() override;

    TEstadoZigZag GetEstadoZigZag() const { return FEstadoZigZag; }

private:
    // Takes the polyline of the clicked vertices.
    void ConcluirZigZag();

    TEstadoZigZag FEstadoZigZag = ezMarcandoRetas;
};
