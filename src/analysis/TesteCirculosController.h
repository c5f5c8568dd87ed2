#pragma once

#include "TesteController.h"

// Circles: a box around the printed circle, then around the last one drawn.
class TTesteCirculosController : public TTesteController
{
public:
    TTesteCirculosController(TVetorizadorAbstract &vetorizador, TTeste &teste);
    void SetTip() override;
};
