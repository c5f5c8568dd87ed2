/*
 * Drives the marking of a zigzag test through three states. While lines are being marked,
 * Adicionar takes the printed starting line and builds from it a parallel 100 mm away, then, once
 * two elements are held, switches the view to polyline mode and the state to drawing. While
 * drawing, each release is tested against the built line; a release beyond it makes ConcluirZigZag
 * read the polyline back from the view, add it and mark the zigzag concluded. A double click only
 * shows a warning.
 */
#include "TesteZigZagController.h"

#include "core/General.h"
#include "geometry/ElementoGrafico.h"
#include "geometry/Ponto.h"
#include "geometry/Reta.h"
#include "model/TesteZigZag.h"

TTesteZigZagController::TTesteZigZagController(TVetorizadorAbstract &vetorizador, TTeste &teste)
    : TTesteController(vetorizador, teste)
{
    TesteDoTipo<TTesteZigZag>(QStringLiteral("O Teste passado para a classe TTesteZigZagController não é do tipo TTesteZigZag"));
    // The state is set before SetTip, which reads it.
    FEstadoZigZag = ezMarcandoRetas;
    SetTip();
}

void TTesteZigZagController::SetTip()
{
    const TTeste &teste = GetTeste();
    const int n = teste.GetElementos().GetCount();
    const QString segundaLinha = QStringLiteral(
        "Clique com o botão esquerdo do mouse, numa das extremidades da linha (impressa na folha), mantenha o botão do mouse pressionado e leve o mouse até a outra extremidade da linha.");
    // At zero elements only these two subtypes get a tip; any other subtype leaves the tip as it
    // was.
    if (n == 0 && teste.GetSubTipo() == TSubTiposDeTeste::Egocifugo) {
        SetTipTexto(QStringLiteral("Marque a linha inferior da franja de mensuração\r") + segundaLinha);
    } else if (n == 0 && teste.GetSubTipo() == TSubTiposDeTeste::Egocipeto) {
        SetTipTexto(QStringLiteral("Marque a linha superior da franja de mensuração\r") + segundaLinha);
    } else if (n == 2 && FEstadoZigZag == ezMarcandoRetas) {
        SetTipTexto(QStringLiteral("Inicie o desenho dos vértices.\rDê um clique com o mouse no início do primeiro vértice em que parte dele esteja dentro da franja de mensuração. Leve o mouse até a outra extremidade do vértice e dê outro clique. Faça isso até o vértice que saia da franja."));
    } else if (FEstadoZigZag == ezZigZagConcluido) {
        SetTipTexto(TipAnalisarReiniciar());
    }
}

void TTesteZigZagController::Adicionar(std::unique_ptr<TElementoGrafico> elemento)
{
    // Once the two lines are held, elements such as the polyline go straight to the base class,
    // with no construction.
    if (FEstadoZigZag != ezMarcandoRetas) {
        TTesteController::Adicionar(std::move(elemento));
        return;
    }
    TTeste &teste = GetTeste();
    // The starting line and the line built from it stand or fall together.
    TConstrucao construcao(*this);
    // The element is added first so the count below includes it.
    TTesteController::Adicionar(std::move(elemento));
    const int n = teste.GetElementos().GetCount();
    if (n == 1) {
        const auto *inicio = dynamic_cast<const TReta *>(teste.GetElementos().GetItems(0));
        const TPonto &p = inicio->GetP2();
        // Egocipeto builds at +100 mm, any other subtype at -100 mm: with the starting line's P2
        // at y = 50 mm the parallel passes through y = 150 mm or y = -50 mm.
        const double sentido = teste.GetSubTipo() == TSubTiposDeTeste::Egocipeto ? 1 : -1;
        auto reta100 = std::make_unique<TReta>();
        inicio->RetaParalela(TPonto(p.GetX(), p.GetY() + 100 * sentido), *reta100);
        construcao.Adicionar(std::move(reta100), CorRetaConstruida);
    }
    // The count reaches two right after the built line, so the switch to polyline mode happens in
    // the same call that took the starting line.
    if (teste.GetElementos().GetCount() == 2 && FEstadoZigZag == ezMarcandoRetas) {
        GetVetorizador().SetComando(TComandoDesenho::cdPoliLinha);
        FEstadoZigZag = ezDesenhandoZigZag;
    }
    construcao.Concluir();
}

// By the view's event order the clicked vertex is already in the polyline before this release
// arrives, so the click that ends the zigzag is its last vertex.
void TTesteZigZagController::MouseUp(int x, int y)
{
    if (FEstadoZigZag == ezDesenhandoZigZag) {
        const TTeste &teste = GetTeste();
        // Element 1 is the line built 100 mm from the starting line.
        const auto *reta100 = dynamic_cast<const TReta *>(teste.GetElementos().GetItems(1));
        const TPonto clique(XEmMilimetros(x), YEmMilimetros(y));
        // Egocipeto ends when the click lies below the built line, any other subtype when it lies
        // above.
        const bool alemDaReta = teste.GetSubTipo() == TSubTiposDeTeste::Egocipeto ? reta100->PontoEstaAbaixo(clique)
                                                                                  : reta100->PontoEstaAcima(clique);
        if (alemDaReta)
            ConcluirZigZag();
    }
    // The base handling runs after ConcluirZigZag, so on the ending click the polyline has already
    // been taken.
    TTesteController::MouseUp(x, y);
}

void TTesteZigZagController::ConcluirZigZag()
{
    TVetorizadorAbstract &vetorizador = GetVetorizador();
    // Switching the mode off ends the polyline with the vertices it has, which lets it be read
    // back below.
    vetorizador.SetComando(TComandoDesenho::cdNenhum);
    // The polyline is the object inserted last, unless the view made none
    // (then the last object is a mark of the test and must stay).
    int32_t poliLinhaNaTela = TElementoGrafico::IDObjetoNaoExibido;
    // The handle is found before reading back, so the object can still be removed if reading
    // fails.
    if (vetorizador.ObjectsCount() > 0) {
        const int32_t ultimo = vetorizador.GetObjFromIndex(vetorizador.ObjectsCount() - 1);
        if (PesquisaElementoGrafico(ultimo) == nullptr)
            poliLinhaNaTela = ultimo;
    }
    try {
        std::unique_ptr<TElementoGrafico> poliLinha = vetorizador.UltimoElementoDesenhado();
        // An element that comes back with the last-object handle instead of a real one gets the
        // handle found above.
        if (poliLinha->GetIDObjeto() == TVetorizadorAbstract::HandleUltimoObjeto)
            poliLinha->SetIDObjeto(poliLinhaNaTela);
        // This calls the override, which in the drawing state passes the polyline straight to the
        // base class.
        Adicionar(std::move(poliLinha));
    } catch (...) {
        // A zigzag of too few vertices: its object goes and the vertices are
        // clicked again, instead of leaving a marking that cannot go on.
        vetorizador.Apagar(poliLinhaNaTela);
        vetorizador.SetComando(TComandoDesenho::cdPoliLinha);
        // The state stays ezDesenhandoZigZag, so the next release beyond the line tries again; the
        // error still reaches the caller.
        throw;
    }
    // Only a successful take reaches this, so the analyse-or-restart tip follows.
    FEstadoZigZag = ezZigZagConcluido;
    SetTip();
}

void TTesteZigZagController::DblClick()
{
    MyMessageDlg(QStringLiteral("O sistema detectou um duplo clique enquanto você desenhava o Zigue-Zague. Esse procedimento interfere no resultado da análise do movimento. Por favor, reinicie o teste e clique somente uma vez em cada vértice."),
                 TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
}
