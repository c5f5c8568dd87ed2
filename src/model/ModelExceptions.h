#pragma once

#include "core/Exceptions.h"

// Rule violations of the assessment model, shown to the user.
DORV_DECLARE_EXCEPTION(ECandidatoJaPossuiAvaliacao, EAppBusinessException)
DORV_DECLARE_EXCEPTION(ETipoDeFolhaInvalido, EAppBusinessException)
DORV_DECLARE_EXCEPTION(ETesteInvalido, EAppBusinessException)
DORV_DECLARE_EXCEPTION(ESubTipoDeTesteInvalido, EAppBusinessException)
DORV_DECLARE_EXCEPTION(ETesteDuplicado, EAppBusinessException)
// The test misses a value but may still be stored; the value is kept empty.
DORV_DECLARE_EXCEPTION(ETesteIncompletoMasPodeSalvar, EAppBusinessException)
DORV_DECLARE_EXCEPTION(EPropriedadeDoTesteInexistente, ETesteIncompletoMasPodeSalvar)
DORV_DECLARE_EXCEPTION(ETesteIncompleto, ETesteIncompletoMasPodeSalvar)
DORV_DECLARE_EXCEPTION(ETetronNaoEncontrado, EAppBusinessException)
