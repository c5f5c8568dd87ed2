#include "TabelaTetrons.h"

#include "Atribuicoes.h"

void TTabelaTetrons::SetTabela(const QString &value)
{
    // The value is cut before the comparison, so a longer value with the same first three
    // characters changes nothing.
    AtribuiSeDiferente(*this, FTabela, value.left(TAMANHO_TABELA));
}

void TTabelaTetrons::SetDescricao(const QString &value)
{
    AtribuiSeDiferente(*this, FDescricao, value);
}
