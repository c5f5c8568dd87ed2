/*
 * Ties a list of graphic elements to its test. Every change goes to the base list first and then
 * makes the test recompute.
 */
#include "ElementosTeste.h"

#include "Teste.h"

TElementosTeste::TElementosTeste(TTeste *teste)
    : FTeste(teste)
{
    // Sets the owner field directly instead of calling SetOwner, so FTeste and the owner start out
    // the same.
    FOwner = teste;
}

void TElementosTeste::SetOwner(TAbstractObject *owner)
{
    TElementosGraficos::SetOwner(owner);
    // An owner that is not a test leaves FTeste null, and then no recompute happens.
    FTeste = dynamic_cast<TTeste *>(owner);
}

void TElementosTeste::RecalcularTeste()
{
    if (FTeste != nullptr)
        FTeste->Recalcular();
}

int TElementosTeste::Add(std::unique_ptr<TElementoGrafico> elemento)
{
    // The base runs first, so Recalcular sees the list after the change. If the base throws, no
    // recompute happens.
    const int index = TElementosGraficos::Add(std::move(elemento));
    RecalcularTeste();
    return index;
}

void TElementosTeste::Delete(int index)
{
    TElementosGraficos::Delete(index);
    RecalcularTeste();
}

int TElementosTeste::Remove(TMyObject *item)
{
    const int index = TElementosGraficos::Remove(item);
    RecalcularTeste();
    return index;
}

void TElementosTeste::Clear()
{
    TElementosGraficos::Clear();
    RecalcularTeste();
}
