/*
 * Keeps an ordered list of graphic elements on top of TMyList. Every insertion (both Add overloads
 * and SetItems) passes through Adota, which checks the element, then makes this list its owner and
 * routes the element's OnChange to OnElementoChange. Each mutator updates the base list first and
 * then calls DoChange, so the owner is told once per operation. TListaDePontos and TListaDeRetas
 * narrow the accepted kind through AceitaElemento and return typed items.
 */
#include "ElementosGraficos.h"

#include "core/Exceptions.h"

TElementoGrafico *TElementosGraficos::Adota(std::unique_ptr<TMyObject> &item)
{
    DORV_ASSERT(item != nullptr, QStringLiteral("O elemento gráfico não está definido."));
    if (item->GetOwner() != nullptr) {
        // An element with an owner belongs to another list: failing here must
        // not destroy it under that list.
        item.release();
        DORV_ASSERT(false, QStringLiteral("A propriedade Owner não está nula"));
    }
    auto *elemento = dynamic_cast<TElementoGrafico *>(item.get());
    // AceitaElemento is virtual, so a TListaDePontos rejects a TReta here, and the message names
    // "TPonto".
    DORV_ASSERT(elemento != nullptr && AceitaElemento(*elemento),
                QStringLiteral("A lista aceita somente elementos do tipo %1.").arg(NomeDoTipoAceito()));
    elemento->SetOwner(this);
    // Any handler the element already had is replaced, so its changes reach only this list.
    elemento->OnChange = [this](TAbstractObject *sender) { OnElementoChange(sender); };
    return elemento;
}

int TElementosGraficos::Add(std::unique_ptr<TMyObject> item)
{
    // A null item passes this check on purpose; it is caught by Adota's first assertion instead.
    DORV_ASSERT(item == nullptr || dynamic_cast<TElementoGrafico *>(item.get()) != nullptr,
                QStringLiteral("A lista aceita somente elementos do tipo %1.").arg(NomeDoTipoAceito()));
    // The static_cast relies on the dynamic_cast check just above.
    return Add(std::unique_ptr<TElementoGrafico>(static_cast<TElementoGrafico *>(item.release())));
}

int TElementosGraficos::Add(std::unique_ptr<TElementoGrafico> elemento)
{
    std::unique_ptr<TMyObject> item(std::move(elemento));
    // The checks run before the element enters FItems, and DoChange runs after it, so the owner is
    // notified with the element already in place.
    Adota(item);
    const int index = TMyList::Add(std::move(item));
    DoChange();
    return index;
}

void TElementosGraficos::Delete(int index)
{
    TMyList::Delete(index);
    DoChange();
}

int TElementosGraficos::Remove(TMyObject *item)
{
    const int index = TMyList::Remove(item);
    DoChange();
    return index;
}

void TElementosGraficos::Clear()
{
    TMyList::Clear();
    DoChange();
}

void TElementosGraficos::SetItems(int index, std::unique_ptr<TMyObject> item)
{
    // The index is checked before Adota, so a bad index fails before the new element gets this
    // list as its owner and listener.
    CheckIndex(index);
    Adota(item);
    TMyList::SetItems(index, std::move(item));
    DoChange();
}

TElementoGrafico *TElementosGraficos::GetItems(int index) const
{
    // Add and SetItems admit elements only.
    return static_cast<TElementoGrafico *>(TMyList::GetItems(index));
}

TElementoGrafico *TElementosGraficos::FindByIDObjeto(int32_t id) const
{
    // The scan runs in list order, so when ids repeat the first element wins. Elements not shown
    // on the image all carry -99, so FindByIDObjeto(-99) returns the earliest of them.
    for (const auto &item : FItems) {
        // Add and SetItems admit only graphic elements, which makes the cast sound.
        auto *elemento = static_cast<TElementoGrafico *>(item.get());
        if (elemento->GetIDObjeto() == id)
            return elemento;
    }
    return nullptr;
}

void TElementosGraficos::OnElementoChange(TAbstractObject *)
{
    DoChange();
}

bool TElementosGraficos::AceitaElemento(const TElementoGrafico &) const
{
    return true;
}

QString TElementosGraficos::NomeDoTipoAceito() const
{
    return QStringLiteral("TElementoGrafico");
}

void TListaDePontos::Delete(int index)
{
    TElementosGraficos::Delete(index);
    // All points are touched, not only those after index.
    for (const auto &item : FItems)
        item->DoDirty();
}

TPonto *TListaDePontos::GetItems(int index) const
{
    return static_cast<TPonto *>(TMyList::GetItems(index));
}

bool TListaDePontos::AceitaElemento(const TElementoGrafico &elemento) const
{
    // Subclasses of TPonto are accepted as well.
    return dynamic_cast<const TPonto *>(&elemento) != nullptr;
}

QString TListaDePontos::NomeDoTipoAceito() const
{
    return QStringLiteral("TPonto");
}

TReta *TListaDeRetas::GetItems(int index) const
{
    return static_cast<TReta *>(TMyList::GetItems(index));
}

bool TListaDeRetas::AceitaElemento(const TElementoGrafico &elemento) const
{
    return dynamic_cast<const TReta *>(&elemento) != nullptr;
}

QString TListaDeRetas::NomeDoTipoAceito() const
{
    return QStringLiteral("TReta");
}
