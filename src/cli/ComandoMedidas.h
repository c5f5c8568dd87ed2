#pragma once

#include "Comandos.h"

#include <QString>
#include <QStringList>

// dorv-cli medidas [--candidato ID] [--formato json|csv]: the variables of
// every sub-test of every sheet of every examinee (or of one), as the model
// computes them from the stored marks. Reads only.
int ExecutarMedidas(const QStringList &argumentos, const ROpcoesComuns &opcoes);
