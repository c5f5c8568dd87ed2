/*
 * Gives readable names for the interpretation types and keeps an assessment's interpretations at
 * one per type. New entries come in through Create, which puts them into the list as Indefinido.
 * Add refuses a type that is already present, so ObterInterpretacaoPeloTipo looks for an existing
 * entry before it creates a new one and retypes it.
 */
#include "Interpretacao.h"

#include "Avaliacao.h"
#include "ModelExceptions.h"

QString NomeTipoDeInterpretacao(TTipoDeInterpretacao tipo)
{
    // The enum value is the array index, so Emotividade (4) maps to entry 4.
    const auto i = static_cast<std::size_t>(tipo);
    DORV_ASSERT(i < NOMES_TIPO_DE_INTERPRETACAO.size(), QStringLiteral("Valor de enumeração fora dos limites (%1)").arg(i));
    return QString::fromUtf8(NOMES_TIPO_DE_INTERPRETACAO[i]);
}

QString NomeAnaliseTipoDeInterpretacao(TTipoDeInterpretacao tipo)
{
    const auto i = static_cast<std::size_t>(tipo);
    DORV_ASSERT(i < NOMES_ANALISE_TIPO_DE_INTERPRETACAO.size(), QStringLiteral("Valor de enumeração fora dos limites (%1)").arg(i));
    return QString::fromUtf8(NOMES_ANALISE_TIPO_DE_INTERPRETACAO[i]);
}

TInterpretacao *TInterpretacao::Create(TInterpretacoes &lista)
{
    auto interpretacao = std::make_unique<TInterpretacao>();
    TInterpretacao *raw = interpretacao.get();
    raw->SetOwner(&lista);
    lista.Add(std::move(interpretacao)); // on failure the new object is destroyed here
    return raw;
}

void TInterpretacao::SetTipoDeInterpretacao(TTipoDeInterpretacao value)
{
    FTipoDeInterpretacao = value;
    DoDirty();
}

void TInterpretacao::SetDescricao(const QString &value)
{
    // The text is stored trimmed, so Equals ignores leading and trailing spaces.
    FDescricao = value.trimmed();
    DoDirty();
}

bool TInterpretacao::Equals(const TMyObject *other) const
{
    if (!TMyObject::Equals(other))
        return false;
    const auto *o = dynamic_cast<const TInterpretacao *>(other);
    return o != nullptr && o->FTipoDeInterpretacao == FTipoDeInterpretacao && o->FDescricao == FDescricao;
}

TInterpretacoes::TInterpretacoes(TAvaliacao *avaliacao)
{
    SetOwner(avaliacao);
}

TAvaliacao *TInterpretacoes::GetAvaliacao() const
{
    return dynamic_cast<TAvaliacao *>(GetOwner());
}

int TInterpretacoes::Add(std::unique_ptr<TMyObject> item)
{
    VerificaTipo(item.get());
    // The class is checked before the cast, and duplicates are checked before ownership is set, so
    // a refused item never gets this list as its owner.
    VerificaSeInterpretacaoExiste(static_cast<TInterpretacao *>(item.get())->GetTipoDeInterpretacao());
    item->SetOwner(this);
    return TListaTipada::Add(std::move(item));
}

TInterpretacao *TInterpretacoes::FindInterpretacaoPeloTipo(TTipoDeInterpretacao tipo) const
{
    // A linear scan that returns the first match.
    for (int i = 0; i < GetCount(); ++i) {
        if (GetItems(i)->GetTipoDeInterpretacao() == tipo)
            return GetItems(i);
    }
    return nullptr;
}

void TInterpretacoes::VerificaSeInterpretacaoExiste(TTipoDeInterpretacao tipo) const
{
    if (FindInterpretacaoPeloTipo(tipo) != nullptr)
        throw ETesteInvalido(QStringLiteral("Já existe uma Interpretação do tipo %1 na avaliação.").arg(NomeTipoDeInterpretacao(tipo)));
}

TInterpretacao *TInterpretacoes::ObterInterpretacaoPeloTipo(TTipoDeInterpretacao tipo)
{
    if (TInterpretacao *existente = FindInterpretacaoPeloTipo(tipo))
        return existente;
    // The entry is created as Indefinido and retyped afterwards, so Create fails if an Indefinido
    // entry already sits in the list.
    TInterpretacao *nova = TInterpretacao::Create(*this);
    nova->SetTipoDeInterpretacao(tipo);
    return nova;
}
