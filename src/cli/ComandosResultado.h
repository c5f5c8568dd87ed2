#pragma once

#include "Comandos.h"

// dorv-cli diagnostico: the result rows of an examinee's assessment and the
// variables the tetron table lacks, for one analysis type or all six, as
// text or JSON.
int ExecutarDiagnostico(const QStringList &argumentos, const ROpcoesComuns &opcoes);

// dorv-cli folha-registro: the record sheet of an examinee as a PDF file.
int ExecutarFolhaRegistro(const QStringList &argumentos, const ROpcoesComuns &opcoes);
