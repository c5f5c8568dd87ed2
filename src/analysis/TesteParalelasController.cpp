/*
 * Guides the marking of a parallels test and builds its measuring band. SetTip picks the prompt
 * from the element count. While only the base line is held, MouseUp turns the release point into
 * two lines parallel to the base: one through the click and one 100 mm beyond it, upward or
 * downward by subtype. Both are added in one construction before the base class handles the
 * release.
 */
#include "TesteParalelasController.h"

#include "geometry/Ponto.h"
#include "geometry/Reta.h"
#include "model/TesteParalelas.h"

TTesteParalelasController::TTesteParalelasController(TVetorizadorAbstract &vetorizador, TTeste &teste)
    : TTesteController(vetorizador, teste)
{
    TesteDoTipo<TTesteParalelas>(QStringLiteral("O Teste passado para a classe TTesteParalelasController não é do tipo TTesteParalelas"));
    SetTip();
}

void TTesteParalelasController::SetTip()
{
    const int n = GetTeste().GetElementos().GetCount();
    if (n == 0) {
        SetTipTexto(QStringLiteral("Marque a linha base das Paralelas impressa na folha de testes.\rClique com o botão esquerdo do mouse numa das extremidades da linha linha inferior impressa na folha de teste, mantenha o botão do mouse pressionado e leve o mouse até a outra extremidade da linha e solte o botão do mouse. Note que uma linha indicará o traçado feito pelo mouse."));
    } else if (n == 1) {
        // After the base line, a single click is asked for, not a drag.
        SetTipTexto(QStringLiteral("Identifique a 6ª linha desenhada pelo candidato.\rClique e solte com o botão esquerdo do mouse, logo após a 6ª linha feita pelo candidato. O sistema irá desenhar uma linha paralela a linha base demarcando a linha inferior da franja de mensuração. Também desenhará uma linha a 100mm indicando ao sistema a linha superior da franja de mensuração."));
    } else if (n == 3) {
        SetTipTexto(QStringLiteral("Marque as retas desenhadas pelo candidato dentro da franja\rClique com o botão esquerdo do mouse numa das extremidades da primeira reta desenha dentro da franja. Mantendo o botão pressionado, arraste o mouse até a outra extremidade da linha e solte botão. "));
    } else if (n >= 4) {
        SetTipTexto(QStringLiteral("Continue com esse procedimento até que todas as retas desenhadas pelo candidato estejam marcadas. Ao finalizar: Clique no botão Analisar para obter os resultados ou clique no botão Reiniciar para refazer a análise do teste."));
    }
    // Two elements: the band's start was just built; its far line follows.
}

void TTesteParalelasController::MouseUp(int x, int y)
{
    TTeste &teste = GetTeste();
    if (teste.GetElementos().GetCount() == 1) {
        // Line drawing is set back before the base is checked, so the lines drawn inside the band
        // are marked as lines even if nothing is built.
        GetVetorizador().SetComando(TComandoDesenho::cdReta);
        const auto *base = dynamic_cast<const TReta *>(teste.GetElementos().GetItems(0));
        // This return leaves the whole method, so the base class MouseUp is skipped as well when
        // the first element is not a line.
        if (base == nullptr)
            return;
        // The click is in image pixels; the base line and the band are in millimetres, so the
        // point is converted first.
        const double xm = XEmMilimetros(x);
        const double ym = YEmMilimetros(y);
        // Egocipeto puts the far line at +100 mm and any other subtype at -100 mm: a click at y =
        // 40 mm gives a far line through y = 140 mm or y = -60 mm.
        const double sentido = teste.GetSubTipo() == TSubTiposDeTeste::Egocipeto ? 1 : -1;

        // Both band lines go into one construction, closed by Concluir, as in the zigzag
        // controller.
        TConstrucao construcao(*this);
        auto inicio = std::make_unique<TReta>();
        base->RetaParalela(TPonto(xm, ym), *inicio);
        construcao.Adicionar(std::move(inicio), CorRetaConstruida);
        auto distante = std::make_unique<TReta>();
        base->RetaParalela(TPonto(xm, ym + 100 * sentido), *distante);
        construcao.Adicionar(std::move(distante), CorRetaConstruida);
        construcao.Concluir();
    }
    // The base handling runs on every release, after the band is built when there was one.
    TTesteController::MouseUp(x, y);
}
