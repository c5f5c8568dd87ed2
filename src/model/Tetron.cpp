/*
 * Getters and setters for a tetron lookup request. Each setter stores its value and then calls
 * DoDirty. Reading the result raises an error while ValorTetron still holds the not-found
 * sentinel.
 */
#include "Tetron.h"

#include "ModelExceptions.h"
#include "core/Logger.h"

int32_t TTetron::GetValorTetron() const
{
    if (FValorTetron != TETRON_NAO_ENCONTRADO)
        return FValorTetron;
    // The error is logged first, so every failed read leaves a trace even if the caller catches
    // it.
    const QString mensagem = QStringLiteral("Tetron não encontrado na tabela de tetrons.");
    TLogger::GetInstance().Error(mensagem);
    throw ETetronNaoEncontrado(mensagem);
}

void TTetron::SetTabela(const QString &value)
{
    // Only the first TAMANHO_TABELA (3) characters are kept, so "ABCD" becomes "ABC" and shorter
    // text is kept whole.
    FTabela = value.left(TAMANHO_TABELA);
    DoDirty();
}

void TTetron::SetMao(TMao value)
{
    FMao = value;
    DoDirty();
}

void TTetron::SetVariavel(TVariavelTetron value)
{
    FVariavel = value;
    DoDirty();
}

void TTetron::SetTipoTeste(TTiposDeTeste value)
{
    FTipoTeste = value;
    DoDirty();
}

void TTetron::SetSubTipoTeste(TSubTiposDeTeste value)
{
    FSubTipoTeste = value;
    DoDirty();
}

void TTetron::SetValorTetron(int32_t value)
{
    FValorTetron = value;
    DoDirty();
}

void TTetron::SetMedida(int32_t value)
{
    FMedida = value;
    DoDirty();
}
