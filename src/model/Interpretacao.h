#pragma once

#include "ListaTipada.h"
#include "core/AbstractObject.h"

#include <QString>

#include <array>
#include <cstdint>

class TAvaliacao;
class TInterpretacoes;

// Members 1 to 6 are the six analysis types of the result, same numbers.
enum class TTipoDeInterpretacao : uint8_t {
    Indefinido, // an interpretation just created
    TonusVital,
    Agressividade,
    ReacaoVivencial,
    Emotividade,
    DimensaoTensional,
    PredominioTensional,
};

constexpr int QTD_TIPOS_DE_INTERPRETACAO = 7;

constexpr std::array<const char *, QTD_TIPOS_DE_INTERPRETACAO> NOMES_TIPO_DE_INTERPRETACAO = {
    "?", "Tônus Vital", "Agressividade", "Reação Vivencial", "Emotividade", "Dimensão Tensional", "Predomínio Tensional",
};
// The analysis each type goes with.
constexpr std::array<const char *, QTD_TIPOS_DE_INTERPRETACAO> NOMES_ANALISE_TIPO_DE_INTERPRETACAO = {
    "Nenhum",
    "Elação-Depressão",
    "Hetero-Agressividade",
    "Extra-Intratensão",
    "Emotividade",
    "Excitação-Inibição",
    "Impulsividade-Rigidez",
};

QString NomeTipoDeInterpretacao(TTipoDeInterpretacao tipo);
QString NomeAnaliseTipoDeInterpretacao(TTipoDeInterpretacao tipo);

// The psychologist's text for one analysis type of an assessment.
class TInterpretacao : public TMyObject
{
public:
    // A free-standing interpretation of type Indefinido.
    TInterpretacao() = default;
    // Creates an interpretation of type Indefinido inside the list, which
    // owns it. Fails, creating nothing, while the list holds an Indefinido one.
    static TInterpretacao *Create(TInterpretacoes &lista);

    TTipoDeInterpretacao GetTipoDeInterpretacao() const { return FTipoDeInterpretacao; }
    const QString &GetDescricao() const { return FDescricao; }

    // Does not look for another interpretation of the same type.
    void SetTipoDeInterpretacao(TTipoDeInterpretacao value);
    void SetDescricao(const QString &value);

    bool Equals(const TMyObject *other) const override;

private:
    TTipoDeInterpretacao FTipoDeInterpretacao = TTipoDeInterpretacao::Indefinido;
    QString FDescricao;
};

// The interpretations of one assessment, at most one per type.
class TInterpretacoes : public TListaTipada<TInterpretacao>
{
public:
    explicit TInterpretacoes(TAvaliacao *avaliacao = nullptr);

    TAvaliacao *GetAvaliacao() const;

    // Refuses a second interpretation of a type; the list becomes the owner.
    int Add(std::unique_ptr<TMyObject> item) override;
    TInterpretacao *FindInterpretacaoPeloTipo(TTipoDeInterpretacao tipo) const;
    // Raises ETesteInvalido when the list already holds that type.
    void VerificaSeInterpretacaoExiste(TTipoDeInterpretacao tipo) const;
    // The interpretation of the type, added empty when there is none yet.
    TInterpretacao *ObterInterpretacaoPeloTipo(TTipoDeInterpretacao tipo);
};
