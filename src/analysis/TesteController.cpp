/*
 * Holds the base behaviour of the marking controllers. Each element, whether the user draws it or
 * a subclass builds it, passes through Adicionar, which adds it to the test, validates the whole
 * test and undoes the addition when validation fails. Calcular erases the auxiliary lines from the
 * view, reruns the analysis and draws the new ones. Alterar reads an edited view object back into
 * its mark and reruns validation or analysis. TConstrucao groups the elements of one gesture, so a
 * refusal partway through removes the whole gesture from the test and the view.
 */
#include "TesteController.h"

#include "AnalysisExceptions.h"

#include "geometry/ElementoGrafico.h"
#include "model/ElementosTeste.h"
#include "model/Teste.h"

namespace {
const QChar CR = QLatin1Char('\r');
}

QString TipAnalisarReiniciar()
{
    return QStringLiteral("Clique no botão Analisar para obter os resultados.") + CR
        + QStringLiteral("Clique no botão Reiniciar para refazer a análise do teste.");
}

QString TipAnalisarOuReiniciar()
{
    return QStringLiteral(
        "Clique no botão Analisar para obter os resultados ou clique no botão Reiniciar para refazer a análise do teste.");
}

TTesteController::TTesteController(TVetorizadorAbstract &vetorizador, TTeste &teste)
    : FVetorizador(&vetorizador)
    , FTeste(&teste)
{
    // Line mode is the default; subclasses that need squares or no drawing switch it in their own
    // constructors, which run after this one.
    FVetorizador->SetComando(TComandoDesenho::cdReta);
    FCalculado = false;
}

void TTesteController::Adicionar(std::unique_ptr<TElementoGrafico> elemento)
{
    TElementosTeste &elementos = FTeste->GetElementos();
    // Kept so that a refused element leaves the test's changed flag as it found it.
    const bool dirty = FTeste->Dirty;
    // The raw pointer lets the element be found for removal after ownership has moved into the
    // list.
    TElementoGrafico *novo = elemento.get();
    elementos.Add(std::move(elemento));
    try {
        FTeste->Validar();
    } catch (...) {
        elementos.Remove(novo);
        FTeste->Dirty = dirty;
        throw;
    }
    FTeste->Dirty = true;
    // Virtual: it sets the subclass's instruction for the next step, read from the new element
    // count.
    SetTip();
}

void TTesteController::Calcular()
{
    // Erases the old lines from the view and empties the list before the analysis fills it again.
    LimparObjetosTemporarios();
    // The test computes only after a change; asking again must still bring
    // back the auxiliary lines just erased.
    FTeste->Recalcular();
    FTeste->Calcular();
    DesenhaObjetosTemporarios();
    FTip = QStringLiteral("Clique no botão Confirmar Análise para registrar os resultados.") + CR
        + QStringLiteral("Clique no botão Reiniciar para refazer a análise do teste.");
    FCalculado = true;
}

void TTesteController::MouseUp(int, int)
{
}

void TTesteController::DblClick()
{
}

void TTesteController::Alterar(int32_t idObjeto)
{
    TElementoGrafico *elemento = PesquisaElementoGrafico(idObjeto);
    if (elemento == nullptr)
        throw EFalhaAoAlterarElementoGrafico(QStringLiteral("Elemento gráfico não pode ser alterado."));
    // The copy is taken before the view's geometry is read in, so a refused change can be
    // restored.
    const std::unique_ptr<TElementoGrafico> copia = elemento->Clone();
    const std::unique_ptr<TElementoGrafico> lido = FVetorizador->CriaElemento(idObjeto);
    elemento->Assign(*lido);
    try {
        // After an analysis the auxiliary lines depend on the marks, so they are rebuilt; before
        // one, validation alone decides.
        if (FCalculado)
            Calcular();
        else
            FTeste->Validar();
    } catch (...) {
        elemento->Assign(*copia);
        // The user moved the view object, so it is redrawn at the restored geometry.
        FVetorizador->Desenhar(*elemento);
        // A failure of this second analysis is the one the caller sees.
        if (FCalculado)
            Calcular();
        throw;
    }
}

void TTesteController::DesenhaObjetosTemporarios()
{
    TElementosTeste &temporarios = FTeste->GetElementosTemporarios();
    for (int i = 0; i < temporarios.GetCount(); ++i)
        FVetorizador->Desenhar(*temporarios.GetItems(i));
}

void TTesteController::LimparObjetosTemporarios()
{
    TElementosTeste &temporarios = FTeste->GetElementosTemporarios();
    for (int i = 0; i < temporarios.GetCount(); ++i)
        FVetorizador->Apagar(temporarios.GetItems(i)->GetIDObjeto());
    temporarios.Clear();
}

void TTesteController::LimparOsIDsDosObjetos()
{
    // Both lists are covered, because auxiliary lines also keep view handles and are erased by
    // handle in LimparObjetosTemporarios.
    for (TElementosTeste *lista : {&FTeste->GetElementos(), &FTeste->GetElementosTemporarios()}) {
        for (int i = 0; i < lista->GetCount(); ++i)
            lista->GetItems(i)->SetIDObjeto(TElementoGrafico::IDObjetoNaoExibido);
    }
}

TElementoGrafico *TTesteController::PesquisaElementoGrafico(int32_t idObjeto) const
{
    // Marks without a view object (a chain link shown as a marker, or after
    // the view was cleared) all carry -99: none of them is that object.
    if (idObjeto == TElementoGrafico::IDObjetoNaoExibido)
        return nullptr;
    return FTeste->GetElementos().FindByIDObjeto(idObjeto);
}

void TTesteController::SelectObjeto(int32_t idObjeto)
{
    if (PesquisaElementoGrafico(idObjeto) == nullptr)
        throw EFalhaAoAlterarElementoGrafico(QStringLiteral("Elemento gráfico não pode ser selecionado."));
}

double TTesteController::XEmMilimetros(int x) const
{
    return FVetorizador->DpiX_to_mm(x);
}

double TTesteController::YEmMilimetros(int y) const
{
    return FVetorizador->DpiY_to_mm(y);
}

TTesteController::TConstrucao::TConstrucao(TTesteController &controller)
    : FController(controller)
    , FQtdInicial(controller.FTeste->GetElementos().GetCount())
    , FDirtyInicial(controller.FTeste->Dirty)
{
}

TTesteController::TConstrucao::~TConstrucao()
{
    // Subclasses call Concluir only after every element of the gesture was added, so arriving here
    // without it means an exception is unwinding.
    if (FConcluida)
        return;
    try {
        for (int32_t id : FObjetosDesenhados)
            FController.FVetorizador->Apagar(id);
        TElementosTeste &elementos = FController.FTeste->GetElementos();
        // Deletes from the end down to the starting count; for example, a start of 1 and a count
        // of 3 removes indices 2 and then 1.
        while (elementos.GetCount() > FQtdInicial)
            elementos.Delete(elementos.GetCount() - 1);
        FController.FTeste->Dirty = FDirtyInicial;
    } catch (...) {
        // Unwinding already: the first failure is the one the user sees.
    }
}

TElementoGrafico *TTesteController::TConstrucao::Adicionar(std::unique_ptr<TElementoGrafico> elemento, int32_t cor)
{
    TElementoGrafico *e = elemento.get();
    e->SetCor(cor);
    e->SetEstilo(TPenStyle::psDot);
    // Goes through the controller's Adicionar, which a subclass may override; if it throws, the
    // element is neither drawn nor recorded.
    FController.Adicionar(std::move(elemento));
    FController.FVetorizador->Desenhar(*e);
    // The handle is read after Desenhar, so only objects this gesture drew are listed for erasure.
    FObjetosDesenhados.push_back(e->GetIDObjeto());
    return e;
}
