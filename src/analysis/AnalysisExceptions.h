#pragma once

#include "core/Exceptions.h"

// Failures of the marking controllers and of the vector bridge.
DORV_DECLARE_EXCEPTION(EElementoGraficoNaoPermitido, EAppAbstractException)
DORV_DECLARE_EXCEPTION(ETesteAtivoNaoSelecionado, EAppAbstractException)
DORV_DECLARE_EXCEPTION(EFalhaAoAlterarElementoGrafico, EAppAbstractException)
