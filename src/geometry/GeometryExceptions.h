#pragma once

#include "core/Exceptions.h"

// Geometry that cannot be computed: technical failures, never shown as rule violations.
DORV_DECLARE_EXCEPTION(EEquacaoRetaInvalida, EAppAbstractException)
DORV_DECLARE_EXCEPTION(EPontoDeInterseccaoInexistente, EAppAbstractException)
DORV_DECLARE_EXCEPTION(EValorInexistenteParaAReta, EAppAbstractException)
DORV_DECLARE_EXCEPTION(EPosicaoDoPontoIndeterminada, EAppAbstractException)
DORV_DECLARE_EXCEPTION(EElementoGraficoInvalido, EAppAbstractException)
