#pragma once

#include "core/Exceptions.h"
#include "geometry/ElementoGrafico.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/Interpretacao.h"
#include "model/Vocabulario.h"

#include <QString>

// A stored code that matches no member of its enumeration. Kept apart from
// EDBError so that callers can tell bad data from a failing database.
DORV_DECLARE_EXCEPTION(EConversaoInvalida, EAppAbstractException)

// The text codes every enumeration is stored as. They are part of the file
// format. Reading compares without regard to letter case and raises
// EConversaoInvalida "Valor inválido para o campo <field>: [<text>]" when
// nothing matches; writing goes by ordinal.

TSexo StrToSexo(const QString &codigo);
QString SexoToStr(TSexo valor);

TMao StrToMao(const QString &codigo);
QString MaoToStr(TMao valor);

TTipoAplicacao StrToTipoAplicacao(const QString &codigo);
QString TipoAplicacaoToStr(TTipoAplicacao valor);

TTipoSimNao StrToTipoSimNao(const QString &codigo);
QString TipoSimNaoToStr(TTipoSimNao valor);

TStatusAvaliacao StrToStatusAvaliacao(const QString &codigo);
QString StatusAvaliacaoToStr(TStatusAvaliacao valor);

TTipoFolha StrToTipoFolha(const QString &codigo);
QString TipoFolhaToStr(TTipoFolha valor);

TTiposDeTeste StrToTiposDeTeste(const QString &codigo);
QString TiposDeTesteToStr(TTiposDeTeste valor);

TSubTiposDeTeste StrToSubTiposDeTeste(const QString &codigo);
QString SubTiposDeTesteToStr(TSubTiposDeTeste valor);

TPenStyle StrToPenStyle(const QString &codigo);
QString PenStyleToStr(TPenStyle valor);

TTipoDeElementoGrafico StrToTipoDeElementoGrafico(const QString &codigo);
QString TipoDeElementoGraficoToStr(TTipoDeElementoGrafico valor);

// Only ever written, as a parameter of the tetron lookup.
QString VariavelTetronToStr(TVariavelTetron valor);

TTipoDeInterpretacao StrToTipoDeInterpretacao(const QString &codigo);
QString TipoDeInterpretacaoToStr(TTipoDeInterpretacao valor);
