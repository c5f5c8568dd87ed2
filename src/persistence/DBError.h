#pragma once

#include "core/Exceptions.h"

// Every failure of the database layer.
DORV_DECLARE_EXCEPTION(EDBError, EAppAbstractException)
