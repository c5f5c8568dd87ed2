#pragma once

#include "core/Exceptions.h"

// A sheet image file that cannot be read or written by the capture step.
DORV_DECLARE_EXCEPTION(EFolhaDeTesteFileError, EAppBusinessException)
