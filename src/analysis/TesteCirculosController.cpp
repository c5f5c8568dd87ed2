/*
 * Guides the marking of the circles test. The view is set to square mode, and the instruction
 * follows the number of boxes drawn: first the printed figure, then the candidate's last one, then
 * the closing instruction.
 */
#include "TesteCirculosController.h"

#include "model/TesteCirculos.h"

TTesteCirculosController::TTesteCirculosController(TVetorizadorAbstract &vetorizador, TTeste &teste)
    : TTesteController(vetorizador, teste)
{
    TesteDoTipo<TTesteCirculos>(QStringLiteral("O Teste passado para a classe TTesteCirculosController não é do tipo TTesteCirculos"));
    vetorizador.SetComando(TComandoDesenho::cdQuadrado);
    SetTip();
}

void TTesteCirculosController::SetTip()
{
    // Every count of 2 or more gives the closing instruction; no further box is asked for.
    switch (GetTeste().GetElementos().GetCount()) {
    case 0:
        SetTipTexto(QStringLiteral("Delimitar com o mouse o elo impresso na folha de teste. Clique com o botão esquerdo do mouse no canto superior esquerdo \re leve o mouse até o canto inferior direito e solte o botão. Note que um quadrado irá delimitar o elo desenhado. Todo o elo deverá estar contido no quadrado"));
        break;
    case 1:
        SetTipTexto(QStringLiteral("Delimitar com o mouse o último elo desenhado pelo candidato.\rClique com o botão esquerdo do mouse no canto superior esquerdo e leve o mouse até o canto inferior direito e solte o botão. Note que um quadrado irá delimitar o elo desenhado. Todo o elo deverá estar contido no quadrado"));
        break;
    default:
        SetTipTexto(TipAnalisarOuReiniciar());
        break;
    }
}
