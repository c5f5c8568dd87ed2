/*
 * Shows the marking tip for a lineogram test, chosen only by how many elements the test already
 * holds: the printed base line when there are none, the candidate's last base line after one, and
 * the analyse-or-restart tip from two on. The constructor sets the first tip at once.
 */
#include "TesteLineogramasController.h"

#include "model/TesteLineogramas.h"

TTesteLineogramasController::TTesteLineogramasController(TVetorizadorAbstract &vetorizador, TTeste &teste)
    : TTesteController(vetorizador, teste)
{
    TesteDoTipo<TTesteLineogramas>(QStringLiteral("O Teste passado para a classe TTesteLineogramasController não é do tipo TTesteLineogramas"));
    SetTip();
}

void TTesteLineogramasController::SetTip()
{
    // The element count is the only state read here; any count from two upward falls to the
    // default tip.
    switch (GetTeste().GetElementos().GetCount()) {
    case 0:
        SetTipTexto(QStringLiteral("Desenhe a linha base do lineograma impressa na folha de teste.\rClique com o botão esquerdo do mouse, numa das extremidades da linha impressa, mantenha o botão do mouse pressionado e leve o mouse até a outra extremidade da linha e solte o botão do mouse. Note que uma linha indicará o traçado feito pelo mouse."));
        break;
    case 1:
        SetTipTexto(QStringLiteral("Desenhe a última linha base feita pelo candidato.\rClique com o botão esquerdo do mouse numa das extremidades e, mantendo o botão pressionado, arraste o mouse até a outra extremidade da linha desenhada. Solte o botão."));
        break;
    default:
        SetTipTexto(TipAnalisarReiniciar());
        break;
    }
}
