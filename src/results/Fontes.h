#pragma once

#include <QFont>

// The results' font: Arial, or the closest installed face (Liberation Sans
// has Arial's metrics) where Arial is missing. Needs a QGuiApplication.
QFont FonteArial(int pontos, bool negrito = false);

// Raises an assertion when no QGuiApplication exists: fonts cannot be
// measured or drawn without one.
void VerificarAplicacaoGrafica();
