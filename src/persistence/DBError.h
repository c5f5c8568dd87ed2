#pragma once

#include "core/Exceptions.h"

// Every failure of the database layer.
DORV_DECLARE_EXCEPTION(EDBError, EAppAbstractException)

// A save that could not get the database because another process held it
// longer than a connection waits (a backup of a very large installation):
// shown to the user, who can save again; nothing of the tree is lost.
DORV_DECLARE_EXCEPTION(EBancoDeDadosOcupado, EAppBusinessException)
