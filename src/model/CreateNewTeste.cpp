#include "CreateNewTeste.h"

#include <memory>

TTeste *CreateNewTeste(TTiposDeTeste tipo, TTestes &testes)
{
    std::unique_ptr<TTeste> teste;
    switch (tipo) {
    default:
        break;
    }
    if (!teste)
        throw ETesteInvalido(QStringLiteral("Erro interno. Tipo de teste indefinido para a fábrica de teste."));
    TTeste *criado = teste.get();
    testes.Add(std::move(teste));
    return criado;
}
