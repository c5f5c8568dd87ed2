#pragma once

#include "TesteController.h"

// Parallels: the printed base line; one click just after the sixth drawn
// line, from which the controller builds the band (its start through the
// click and its far line 100 mm beyond); then each drawn line in the band.
class TTesteParalelasController : public TTesteController
{
public:
    TTesteParalelasController(TVetorizadorAbstract &vetorizador, TTeste &teste);
    void SetTip() override;
    void MouseUp(int x, int y) override;
};
