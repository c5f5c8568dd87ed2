/*
 * Drives the chain test's marking. The first box the user draws, around the third link, is
 * followed in the same call by two band lines built from it. Each box drawn later, around a link
 * inside the band, replaces the box before it in the view with a small dotted marker. Additions go
 * through a TConstrucao, so a refused band line also removes the box that produced it.
 */
#include "TesteCadeiasController.h"

#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/TesteCadeias.h"

#include <algorithm>

TTesteCadeiasController::TTesteCadeiasController(TVetorizadorAbstract &vetorizador, TTeste &teste)
    : TTesteController(vetorizador, teste)
{
    TesteDoTipo<TTesteCadeias>(QStringLiteral("O Teste passado para a classe TTesteCadeiasController não é do tipo TTesteCadeias"));
    // Cleared here so that a restart, which builds a new controller, draws the band again from the
    // next first box.
    FFranjaDesenhada = false;
    vetorizador.SetComando(TComandoDesenho::cdQuadrado);
    SetTip();
}

void TTesteCadeiasController::SetTip()
{
    const QString delimitar = QStringLiteral(
        "Clique com o botão esquerdo do mouse no canto superior esquerdo e leve o mouse até o canto inferior direito e solte o botão. Note que um quadrado irá delimitar o elo desenhado. Todo o elo deverá estar contido no quadrado");
    const QString franja = QStringLiteral("A franja de mensuração será traçada por duas retas paralelas a 50mm de distância.");
    const QChar cr = QLatin1Char('\r');
    // Counts 1 and 2 exist only inside the same Adicionar call that builds the band, so after the
    // first gesture the count is 3. Any other count keeps the last instruction.
    switch (GetTeste().GetElementos().GetCount()) {
    case 0:
        SetTipTexto(QStringLiteral("Delimitar com o mouse o 3º elo sob controle visual.") + cr + delimitar + cr + franja);
        break;
    case 3:
        SetTipTexto(QStringLiteral("Delimitar com o mouse todos os elos que estão dentro da franja de mensuração.") + cr
                    + delimitar + cr + franja + cr
                    + QStringLiteral("Ao finalizar, clique no botão Analisar para obter os resultados ou clique no botão Reiniciar para refazer a análise do teste."));
        break;
    default:
        break;
    }
}

void TTesteCadeiasController::Adicionar(std::unique_ptr<TElementoGrafico> elemento)
{
    // The third link's box and the band built from it stand or fall together.
    TConstrucao construcao(*this);
    TTesteController::Adicionar(std::move(elemento));
    const int n = GetTeste().GetElementos().GetCount();
    // The band lines come back into this override through TConstrucao::Adicionar with counts 2 and
    // 3. The flag is still false then, so those nested calls do nothing more.
    if (!FFranjaDesenhada && n == 1) {
        DesenharFranja(construcao);
        FFranjaDesenhada = true;
    } else if (FFranjaDesenhada && n >= 5) {
        TrocarEloAnteriorPorMarcador();
    }
    construcao.Concluir();
}

void TTesteCadeiasController::DesenharFranja(TConstrucao &construcao)
{
    const TTeste &teste = GetTeste();
    const auto *elo = dynamic_cast<const TQuadrado *>(teste.GetElementos().GetItems(0));
    const TPonto &p1 = elo->GetP1();
    const TPonto &p2 = elo->GetP2();
    // The band starts at the box's edge on the side the chain grows from,
    // whichever corner the box was drawn from.
    const TSubTiposDeTeste subTipo = teste.GetSubTipo();
    const bool sobe = subTipo == TSubTiposDeTeste::Egocifugo || subTipo == TSubTiposDeTeste::Ascendentes;
    // Example: with corners at y 120 and 140, an ascending sub-type gives a band from 120 to 70;
    // otherwise the band runs from 140 to 190.
    const double e = sobe ? std::min(p1.GetY(), p2.GetY()) : std::max(p1.GetY(), p2.GetY());
    const double f = sobe ? e - 50 : e + 50;
    // Both lines run from x 0 to the sum of the box's two x coordinates.
    const double g = p1.GetX() + p2.GetX();
    construcao.Adicionar(std::make_unique<TReta>(0, e, g, e), CorRetaConstruida);
    construcao.Adicionar(std::make_unique<TReta>(0, f, g, f), CorRetaConstruida);
}

void TTesteCadeiasController::TrocarEloAnteriorPorMarcador()
{
    TVetorizadorAbstract &vetorizador = GetVetorizador();
    const TElementosTeste &elementos = GetTeste().GetElementos();
    // Index count - 2 is the link box before the one just added.
    auto *anterior = dynamic_cast<TQuadrado *>(elementos.GetItems(elementos.GetCount() - 2));
    if (anterior == nullptr)
        return;
    // The box is found by its own handle rather than by its place in the
    // view's list: after an analysis the auxiliary lines sit there too.
    vetorizador.Apagar(anterior->GetIDObjeto());
    // With no handle, PesquisaElementoGrafico no longer finds this box, so it cannot be edited or
    // selected.
    anterior->SetIDObjeto(TElementoGrafico::IDObjetoNaoExibido);
    TPonto centro;
    anterior->Centro(centro);
    // A 2 by 2 square around the centre; for example, centre (30, 80) gives (29, 79)-(31, 81). It
    // is only drawn and is not added to the test.
    TQuadrado marcador(centro.GetX() - 1, centro.GetY() - 1, centro.GetX() + 1, centro.GetY() + 1);
    marcador.SetCor(CorQuadradoConstruido);
    marcador.SetEstilo(TPenStyle::psDot);
    vetorizador.Desenhar(marcador);
    vetorizador.LimparSelecaoDeObjetos();
}
