/*
 * Guides the marking of the stairs test. The user draws a vertical line, then two clicks build
 * horizontal lines from it, and each further click places a small square on a stair vertex. Each
 * click becomes elements through a TConstrucao. FMarcandoVertices switches click handling from
 * building lines to placing squares.
 */
#include "TesteEscadasController.h"

#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/TesteEscadas.h"

TTesteEscadasController::TTesteEscadasController(TVetorizadorAbstract &vetorizador, TTeste &teste)
    : TTesteController(vetorizador, teste)
{
    TesteDoTipo<TTesteEscadas>(QStringLiteral("O Teste passado para a classe TTesteEscadasController não é do tipo TTesteEscadas"));
    // The view starts in line mode, set by the base constructor, for the vertical line the user
    // draws.
    FMarcandoVertices = false;
    SetTip();
}

void TTesteEscadasController::SetTip()
{
    switch (GetTeste().GetElementos().GetCount()) {
    case 0:
        SetTipTexto(QStringLiteral("Desenhe uma linha vertical entre o último degrau subindo e o primeiro descendo.\rClique com o botão esquerdo do mouse na parte superior, mantenha-o pressionado e leve-o até a outra extremidade da linha e solte-o. Note que uma linha indicará o traçado feito pelo mouse."));
        break;
    case 1:
        SetTipTexto(QStringLiteral("A partir da escada ascendente, clique com o botão esquerdo do mouse no 3º degrau feito com controle visual.\rNote que uma linha horizontal será desenhada no ponto que você clicou até atingir a escada descendente."));
        break;
    case 2:
        SetTipTexto(QStringLiteral("Clique com o botão esquerdo do mouse no vértice mais alto da escada.\rNote que uma linha horizontal será desenhada no ponto que você clicou , delimitando a franja mensuração."));
        break;
    case 3:
        SetTipTexto(QStringLiteral("Clique com o botão esquerdo no vértice de cada degrau. Note que um quadrado será desenhado no ponto clicado. Repita esse procedimento em todos os vértices da escada ascendente e descendente.\rAo finalizar, clique no botão Analisar para obter os resultados ou clique no botão Reiniciar para refazer a análise do teste."));
        break;
    default:
        break;
    }
}

void TTesteEscadasController::MouseUp(int x, int y)
{
    // After an analysis, clicks add nothing.
    if (GetCalculado())
        return;
    TTeste &teste = GetTeste();
    TVetorizadorAbstract &vetorizador = GetVetorizador();
    const int n = teste.GetElementos().GetCount();
    const double xm = XEmMilimetros(x);
    const double ym = YEmMilimetros(y);
    // The click that places the top line must not place a square as well.
    const bool marcandoVertices = FMarcandoVertices;
    TConstrucao construcao(*this);
    if (!marcandoVertices && n == 1) {
        vetorizador.SetComando(TComandoDesenho::cdReta);
        const auto *vertical = dynamic_cast<const TReta *>(teste.GetElementos().GetItems(0));
        // The line starts at the left edge, x 0, at the click's height. It ends at the point the
        // vertical gives for it, moved right in x by the click point's distance from the vertical.
        const TPonto r(0, ym);
        TPonto f;
        vertical->PontoInterseccao(r, f);
        const double d = vertical->DistanciaPonto(r);
        construcao.Adicionar(std::make_unique<TReta>(r.GetX(), r.GetY(), f.GetX() + d, f.GetY()), CorRetaConstruida);
    } else if (!marcandoVertices && n == 2) {
        vetorizador.SetComando(TComandoDesenho::cdReta);
        const auto *terceiroDegrau = dynamic_cast<const TReta *>(teste.GetElementos().GetItems(1));
        auto topo = std::make_unique<TReta>();
        terceiroDegrau->RetaParalela(TPonto(0, ym), *topo);
        construcao.Adicionar(std::move(topo), CorRetaConstruida);
        // Vertex mode begins only once the top line is kept; a refused line throws before this
        // point, and the rollback leaves the count at 2.
        if (teste.GetElementos().GetCount() == 3) {
            // With no drawing mode, vertex clicks place squares only through this method.
            vetorizador.SetComando(TComandoDesenho::cdNenhum);
            FMarcandoVertices = true;
        }
    } else if (marcandoVertices) {
        // Example: a click at (40, 25) mm gives the square (39, 24)-(41, 26).
        construcao.Adicionar(std::make_unique<TQuadrado>(xm - 1, ym - 1, xm + 1, ym + 1), CorQuadradoConstruido);
    }
    construcao.Concluir();
    TTesteController::MouseUp(x, y);
}
