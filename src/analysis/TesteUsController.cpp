/*
 * Shows the marking tip for a U test from the element count: the printed U's base first, then the
 * base of the candidate's last U, then the analyse-or-restart tip. The constructor sets the first
 * tip immediately.
 */
#include "TesteUsController.h"

#include "model/TesteUs.h"

TTesteUsController::TTesteUsController(TVetorizadorAbstract &vetorizador, TTeste &teste)
    : TTesteController(vetorizador, teste)
{
    TesteDoTipo<TTesteUs>(QStringLiteral("O Teste passado para a classe TTesteUsController não é do tipo TTesteUs"));
    SetTip();
}

void TTesteUsController::SetTip()
{
    // Any count of two or more, including extra elements, gets the default tip.
    switch (GetTeste().GetElementos().GetCount()) {
    case 0:
        SetTipTexto(QStringLiteral("Marque a base do U impressa na folha de teste.\rClique com o botão esquerdo do mouse, numa das extremidades da linha base (impressa), mantenha o botão do mouse pressionado e leve o mouse até a outra extremidade da linha e solte o botão do mouse. Note que uma linha indicará o traçado feito pelo mouse."));
        break;
    case 1:
        SetTipTexto(QStringLiteral("Marque a última base do U desenhada pelo candidato.\rClique com o botão esquerdo do mouse numa das extremidades e, mantendo o botão pressionado, arraste o mouse até a outra extremidade da linha desenhada e solte o botão."));
        break;
    default:
        SetTipTexto(TipAnalisarReiniciar());
        break;
    }
}
