#pragma once

#include "TesteController.h"

// U's: the base of the printed U, then the base of the last U drawn.
class TTesteUsController : public TTesteController
{
public:
    TTesteUsController(TVetorizadorAbstract &vetorizador, TTeste &teste);
    void SetTip() override;
};
