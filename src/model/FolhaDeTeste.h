#pragma once

#include "Teste.h"
#include "Vocabulario.h"
#include "core/AbstractObject.h"
#include "core/MyList.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TAvaliacao;
class TFolhasDeTeste;

// One sub-test a sheet holds for a hand, and whether it is still missing.
struct RItemTesteDisponivel
{
    QString Nome;
    TTiposDeTeste TipoTeste;
    TSubTiposDeTeste SubTipo;
    bool Disponivel;        // the sub-test does not exist yet
    TTeste *Teste;          // the existing sub-test, or nullptr
};

using TListaTestesDisponiveis = std::vector<RItemTesteDisponivel>;

// One sheet type of an assessment, and the captured sheet of that type.
struct RItemFolhaDisponivel
{
    QString Nome;
    TTipoFolha TipoFolha;
    bool Disponivel;        // no sheet of the type exists yet
    QString NumeroFolha;    // seven digits, or empty
    QString NomeArquivoCompleto;
};

using TListaFolhasDisponiveis = std::array<RItemFolhaDisponivel, QTD_TIPOS_FOLHA>;

// One captured test sheet: its type, printed number, image file and the
// sub-tests marked on it.
class TFolhaDeTeste : public TMyObject
{
public:
    // A free-standing sheet (no list).
    TFolhaDeTeste();
    ~TFolhaDeTeste() override;

    // Creates a sheet (Lineogramas, number 0) and adds it to the list, which
    // owns it from then on. Raises ETipoDeFolhaInvalido, creating nothing,
    // when the list already holds a sheet of that type and number.
    static TFolhaDeTeste *Create(TFolhasDeTeste &folhas);

    const QString &GetNomeArquivo() const { return FNomeArquivo; }
    TTipoFolha GetTipoFolha() const { return FTipoFolha; }
    int32_t GetNumeroFolha() const { return FNumeroFolha; }
    TTestes &GetTestes() const { return *FTestes; }
    TFolhasDeTeste *GetFolhas() const;

    void SetNomeArquivo(const QString &value);
    // No duplicate check here: it happens when the type is set and on Add.
    void SetNumeroFolha(int32_t value);
    // Raises ETipoDeFolhaInvalido, keeping the former type, when another
    // sheet has the type and number or a sub-test would not fit the type.
    void SetTipoFolha(TTipoFolha value);
    void ValidaTipoFolha(TTipoFolha tipo) const;

    // At least seven digits, zero-padded.
    QString GetNumeroFolhaAsString() const;
    // The configured image folder joined with NomeArquivo.
    QString GetNomeArquivoCompleto() const;
    TListaTestesDisponiveis ListaTestesDisponiveis(TMao mao) const;
    // No sub-test of the sheet type is missing for either hand.
    bool EstaCompleta() const;

    bool Equals(const TMyObject *other) const override;
    QString ToString(int level = 0) const override;

private:
    QString FNomeArquivo;
    TTipoFolha FTipoFolha = TTipoFolha::Lineogramas;
    int32_t FNumeroFolha = 0;
    std::unique_ptr<TTestes> FTestes;
};

// The sheets of one assessment, owned by it. No two sheets share type and number.
class TFolhasDeTeste : public TMyList
{
public:
    explicit TFolhasDeTeste(TAvaliacao *avaliacao = nullptr);

    // The sheet is checked, then joins the list, which becomes its owner. On
    // a refusal the sheet is destroyed.
    int Add(std::unique_ptr<TMyObject> item) override;
    void SetItems(int index, std::unique_ptr<TMyObject> item) override;

    // Raises ETipoDeFolhaInvalido when another sheet has the type and number.
    void VerificaSeTipoFolhaExiste(const TFolhaDeTeste *folha, TTipoFolha tipo, int32_t numero) const;
    // First sub-test of the type, sub-type and hand over all sheets, or nullptr.
    TTeste *FindTesteByTipoESubTipoEMao(TTiposDeTeste tipo, TSubTiposDeTeste subTipo, TMao mao) const;
    // First test of the same type and hand with another sub-type; a chain
    // only with its partner direction.
    TTeste *FindOutroTesteDaMao(const TTeste *teste) const;
    // One entry per sheet type, in ordinal order.
    TListaFolhasDisponiveis ListaFolhasDisponiveis() const;

    TFolhaDeTeste *GetItems(int index) const override;
    TFolhaDeTeste *GetFirst() const override;
    TFolhaDeTeste *GetLast() const override;
    TFolhaDeTeste *FindByID(int32_t id) const override;
    TAvaliacao *GetAvaliacao() const;

private:
    TFolhaDeTeste *Adota(std::unique_ptr<TMyObject> &item, const TFolhaDeTeste *substituida) const;
    void VerificaSeTipoFolhaExiste(const TFolhaDeTeste *folha, TTipoFolha tipo, int32_t numero, const TFolhaDeTeste *ignorada) const;
};
