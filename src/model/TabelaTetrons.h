#pragma once

#include "ListaTipada.h"
#include "core/AbstractObject.h"

#include <QString>

// One normative table of the tetron database.
class TTabelaTetrons : public TMyObject
{
public:
    static constexpr int TAMANHO_TABELA = 3;

    const QString &GetTabela() const { return FTabela; }
    const QString &GetDescricao() const { return FDescricao; }

    // Keeps the first three characters: the table code.
    void SetTabela(const QString &value);
    void SetDescricao(const QString &value);

private:
    QString FTabela;
    QString FDescricao;
};

// All tables, in the order the tetron database gives them.
class TTabelasTetrons : public TListaTipada<TTabelaTetrons>
{
};
