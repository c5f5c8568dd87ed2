#pragma once

#include <QString>

class QWidget;

// The body of a wizard page whose screen is not available yet: its title and
// a short notice, centred.
void MontarPaginaEmConstrucao(QWidget *pagina, const QString &titulo);
