#pragma once

#include <QString>

// Removes a file or a whole folder: to the desktop's trash where there is
// one, deleted outright otherwise. True when nothing is left at the path.
bool MoverParaLixeira(const QString &caminho);

// Whether anything (a file, a folder, a link, even a dangling one) is at the path.
bool CaminhoExiste(const QString &caminho);
