/*
 * Maps a test type to its concrete test class and hands the new test to the list given. The caller
 * gets back a pointer that the list owns.
 */
#include "CreateNewTeste.h"

#include "TesteCadeias.h"
#include "TesteCirculos.h"
#include "TesteEscadas.h"
#include "TesteLineogramas.h"
#include "TesteParalelas.h"
#include "TesteUs.h"
#include "TesteZigZag.h"

#include <memory>

TTeste *CreateNewTeste(TTiposDeTeste tipo, TTestes &testes)
{
    std::unique_ptr<TTeste> teste;
    switch (tipo) {
    case TTiposDeTeste::Us:
        teste = std::make_unique<TTesteUs>();
        break;
    case TTiposDeTeste::Paralelas:
        teste = std::make_unique<TTesteParalelas>();
        break;
    case TTiposDeTeste::ZigueZague:
        teste = std::make_unique<TTesteZigZag>();
        break;
    case TTiposDeTeste::Lineogramas:
        teste = std::make_unique<TTesteLineogramas>();
        break;
    case TTiposDeTeste::Escadas:
        teste = std::make_unique<TTesteEscadas>();
        break;
    case TTiposDeTeste::Circulos:
        teste = std::make_unique<TTesteCirculos>();
        break;
    case TTiposDeTeste::Cadeias:
        teste = std::make_unique<TTesteCadeias>();
        break;
    // Any type without a case leaves the pointer empty, and the check below turns that into
    // ETesteInvalido.
    default:
        break;
    }
    if (!teste)
        throw ETesteInvalido(QStringLiteral("Erro interno. Tipo de teste indefinido para a fábrica de teste."));
    // The raw pointer is taken before the move, because after the move the unique_ptr is empty.
    TTeste *criado = teste.get();
    testes.Add(std::move(teste));
    return criado;
}
