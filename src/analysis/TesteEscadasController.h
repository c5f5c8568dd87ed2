#pragma once

#include "TesteController.h"

// Stairs: the vertical line between the two stairs; a click on the third
// step and one on the highest vertex, from which the controller builds the
// two horizontal lines; then a click on each step vertex, where it places a
// small square.
class TTesteEscadasController : public TTesteController
{
public:
    TTesteEscadasController(TVetorizadorAbstract &vetorizador, TTeste &teste);
    void SetTip() override;
    void MouseUp(int x, int y) override;

    bool GetMarcandoVertices() const { return FMarcandoVertices; }

private:
    bool FMarcandoVertices = false;
};
