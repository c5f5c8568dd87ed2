#pragma once

#include "ElementoGrafico.h"
#include "Ponto.h"
#include "Reta.h"
#include "core/MyList.h"

#include <concepts>
#include <memory>

// Owning list of graphic elements, in order. The list becomes the owner of
// each element it receives and hears every change of it (and of its points),
// passing it on to its own owner through OnChange.
//
// A derived list that reacts to list changes overrides the TElementoGrafico
// overload of Add and Delete, Remove and Clear; it should bring the other
// Add overloads in with `using TElementosGraficos::Add;`.
class TElementosGraficos : public TMyList
{
public:
    TElementosGraficos() = default;

    // Routes a member given as a plain object through the element Add below.
    int Add(std::unique_ptr<TMyObject> item) override;
    // The element must not have an owner yet. Returns its index.
    virtual int Add(std::unique_ptr<TElementoGrafico> elemento);
    template <typename T>
        requires(std::derived_from<T, TElementoGrafico> && !std::same_as<T, TElementoGrafico>)
    int Add(std::unique_ptr<T> elemento)
    {
        return Add(std::unique_ptr<TElementoGrafico>(std::move(elemento)));
    }

    void Delete(int index) override;
    int Remove(TMyObject *item) override;
    void Clear() override;
    // Same owner rule as Add; the replaced element is destroyed.
    void SetItems(int index, std::unique_ptr<TMyObject> item) override;

    TElementoGrafico *GetItems(int index) const override;
    // First element whose IDObjeto is id, or nullptr.
    TElementoGrafico *FindByIDObjeto(int32_t id) const;

    void OnElementoChange(TAbstractObject *sender);

protected:
    // Kinds of element this list holds: all of them here.
    virtual bool AceitaElemento(const TElementoGrafico &elemento) const;
    // Name of the kind accepted, for the assertion message.
    virtual QString NomeDoTipoAceito() const;

private:
    // Checks the element and makes this list its owner and listener.
    TElementoGrafico *Adota(std::unique_ptr<TMyObject> &item);
};

// The vertices of a polyline.
class TListaDePontos : public TElementosGraficos
{
public:
    // Every remaining point is marked dirty: its stored order changed.
    void Delete(int index) override;

    TPonto *GetItems(int index) const override;

protected:
    bool AceitaElemento(const TElementoGrafico &elemento) const override;
    QString NomeDoTipoAceito() const override;
};

class TListaDeRetas : public TElementosGraficos
{
public:
    TReta *GetItems(int index) const override;

protected:
    bool AceitaElemento(const TElementoGrafico &elemento) const override;
    QString NomeDoTipoAceito() const override;
};
