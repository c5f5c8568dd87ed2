#pragma once

#include "TesteController.h"

// Lineograms: the printed model line, then the last line drawn.
class TTesteLineogramasController : public TTesteController
{
public:
    TTesteLineogramasController(TVetorizadorAbstract &vetorizador, TTeste &teste);
    void SetTip() override;
};
