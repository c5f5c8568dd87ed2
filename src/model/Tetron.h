#pragma once

#include "Vocabulario.h"
#include "core/AbstractObject.h"

#include <QString>

#include <cstdint>

// One lookup in a tetron table: the business service fills the request,
// the finder sets ValorTetron from the matching range.
class TTetron : public TMyObject
{
public:
    static constexpr int TAMANHO_TABELA = 3;
    // ValorTetron until a lookup finds a range.
    static constexpr int32_t TETRON_NAO_ENCONTRADO = -999999;

    const QString &GetTabela() const { return FTabela; }
    TMao GetMao() const { return FMao; }
    TVariavelTetron GetVariavel() const { return FVariavel; }
    TTiposDeTeste GetTipoTeste() const { return FTipoTeste; }
    TSubTiposDeTeste GetSubTipoTeste() const { return FSubTipoTeste; }
    int32_t GetMedida() const { return FMedida; }
    // The tetron found; logs an error and raises ETetronNaoEncontrado when
    // the lookup found none.
    int32_t GetValorTetron() const;

    void SetTabela(const QString &value);
    void SetMao(TMao value);
    void SetVariavel(TVariavelTetron value);
    void SetTipoTeste(TTiposDeTeste value);
    void SetSubTipoTeste(TSubTiposDeTeste value);
    void SetValorTetron(int32_t value);
    // The measure already rounded to an integer.
    void SetMedida(int32_t value);

private:
    QString FTabela;
    TMao FMao = TMao::Esquerda;
    TVariavelTetron FVariavel = TVariavelTetron::DifCL;
    TTiposDeTeste FTipoTeste = TTiposDeTeste::Us;
    TSubTiposDeTeste FSubTipoTeste = TSubTiposDeTeste::Indefinido;
    int32_t FValorTetron = TETRON_NAO_ENCONTRADO;
    int32_t FMedida = 0;
};
