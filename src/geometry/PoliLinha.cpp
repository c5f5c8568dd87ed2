#include "PoliLinha.h"

#include "GeometryExceptions.h"

TPoliLinha::TPoliLinha()
{
    FPontos.SetOwner(this);
    FPontos.OnChange = [this](TAbstractObject *sender) { OnListaDePontosChange(sender); };
}

TPoliLinha::TPoliLinha(std::vector<std::unique_ptr<TPonto>> pontos)
    : TPoliLinha()
{
    if (pontos.size() < 2)
        throw EElementoGraficoInvalido(
            QStringLiteral("Não é possível criar a PoliLinha. Uma PoliLinha para ser criada deve ter pelo menos 2 pontos."));
    FPontos.SetCapacity(static_cast<int>(pontos.size()));
    for (auto &ponto : pontos)
        FPontos.Add(std::move(ponto));
}

void TPoliLinha::OnListaDePontosChange(TAbstractObject *)
{
    FRetasDesatualizadas = true;
    // The list holding the polyline must learn that a vertex changed, or its
    // owner would keep measures computed from the old vertices.
    DoChange();
}

TListaDeRetas &TPoliLinha::GetListaDeRetas()
{
    AtualizaListaDeRetas();
    return FRetas;
}

void TPoliLinha::AtualizaListaDeRetas()
{
    if (!FRetasDesatualizadas)
        return;
    // Stay stale while the vertices cannot form a segment, so that every
    // request fails rather than later ones returning the old segments.
    if (FPontos.GetCount() < 2)
        throw EElementoGraficoInvalido(
            QStringLiteral("Não é possível obter as retas da PoliLinha. Uma PoliLinha deve ter pelo menos 2 pontos."));
    FRetasDesatualizadas = false;
    FRetas.Clear();
    FRetas.SetCapacity(FPontos.GetCount() - 1);
    for (int i = 1; i < FPontos.GetCount(); ++i) {
        const TPonto *a = FPontos.GetItems(i - 1);
        const TPonto *b = FPontos.GetItems(i);
        FRetas.Add(std::make_unique<TReta>(a->GetX(), a->GetY(), b->GetX(), b->GetY()));
    }
}

bool TPoliLinha::Equals(const TMyObject *other) const
{
    if (other == this)
        return true;
    if (!TElementoGrafico::Equals(other))
        return false;
    const auto *outra = dynamic_cast<const TPoliLinha *>(other);
    if (outra == nullptr || outra->FPontos.GetCount() != FPontos.GetCount())
        return false;
    for (int i = 0; i < FPontos.GetCount(); ++i) {
        if (!FPontos.GetItems(i)->Equals(outra->FPontos.GetItems(i)))
            return false;
    }
    return true;
}

void TPoliLinha::Assign(const TElementoGrafico &source)
{
    const auto *origem = dynamic_cast<const TPoliLinha *>(&source);
    VerificaOrigem(origem != nullptr, source);
    // Clearing first would lose the very vertices to be copied.
    if (origem == this)
        return;
    TElementoGrafico::Assign(source);
    FPontos.Clear();
    for (int i = 0; i < origem->FPontos.GetCount(); ++i)
        FPontos.Add(CloneElemento(*origem->FPontos.GetItems(i)));
}

std::unique_ptr<TElementoGrafico> TPoliLinha::Clone() const
{
    auto copia = std::make_unique<TPoliLinha>();
    copia->Assign(*this);
    return copia;
}

QString TPoliLinha::ToString(int level) const
{
    return Indentacao(level) + QStringLiteral("{ Pontos: { ") + FPontos.ToString(level + 2) + QStringLiteral(" }}");
}
