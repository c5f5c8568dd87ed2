#pragma once

#include "Teste.h"
#include "Vocabulario.h"

// Creates the test of the type's class and adds it to the list, which owns
// it; the list's checks apply. Raises ETesteInvalido for a type without a class.
TTeste *CreateNewTeste(TTiposDeTeste tipo, TTestes &testes);
