#pragma once

#include <QString>

// Removes a file or a whole folder: to the desktop's trash where there is
// one, deleted outright otherwise. True when nothing is left at the path.
// naLixeira receives where it went in the trash, empty when it was deleted
// (or there was nothing).
bool MoverParaLixeira(const QString &caminho, QString *naLixeira = nullptr);

// Whether anything (a file, a folder, a link, even a dangling one) is at the path.
bool CaminhoExiste(const QString &caminho);
