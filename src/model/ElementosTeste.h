#pragma once

#include "geometry/ElementosGraficos.h"

class TTeste;

// The graphic elements of one sub-test, in marking order. Every change of the
// list makes its test recompute its measures before they are read again.
class TElementosTeste : public TElementosGraficos
{
public:
    explicit TElementosTeste(TTeste *teste = nullptr);

    using TElementosGraficos::Add;
    int Add(std::unique_ptr<TElementoGrafico> elemento) override;
    void Delete(int index) override;
    int Remove(TMyObject *item) override;
    void Clear() override;

    // The test that owns the list; nullptr for a list of auxiliary lines.
    TTeste *GetTeste() const { return FTeste; }
    void SetOwner(TAbstractObject *owner) override;

private:
    void RecalcularTeste();

    TTeste *FTeste = nullptr;
};
