#pragma once

#include <QString>

// Where an installation keeps its files. A portable installation keeps
// Dorv.ini beside the executable and everything where that file says. An
// installed package (programs in <prefix>/bin) reads its shared data from
// <prefix>/share/dorv and keeps each user's files in the XDG folders:
//   $XDG_CONFIG_HOME/Dorv/Dorv.ini        (~/.config/Dorv/Dorv.ini)
//   $XDG_DATA_HOME/Dorv/Dorv.dat, Avaliacoes/   (~/.local/share/Dorv)
//   $XDG_STATE_HOME/Dorv/Dorv.log         (~/.local/state/Dorv)
// The shared folders are found relative to the executable, so an unpacked
// package works wherever it lies.
namespace Instalacao {

// The package's read-only data: the demonstration tetron database
// (Tetrons.dat) and the demonstration sheets (demonstracao/).
QString PastaDadosDoSistema();
// The system-wide template of a new user's Dorv.ini (/etc/dorv/Dorv.ini).
QString ModeloIniDoSistema();
// A helper program: beside the executable (a build or a portable
// installation), otherwise in the package's libexec folder.
QString CaminhoAuxiliar(const QString &nome);

// An XDG base folder: the variable's value when it is an absolute path,
// otherwise the home folder's default (".config", ".local/share", ...).
QString PastaXdg(const char *variavel, const QString &padraoNaHome);
QString IniDoUsuario();          // $XDG_CONFIG_HOME/Dorv/Dorv.ini
QString PastaDadosDoUsuario();   // $XDG_DATA_HOME/Dorv
QString PastaEstadoDoUsuario();  // $XDG_STATE_HOME/Dorv

// True when a per-user Dorv.ini can be made: the package's tetron database
// lies in its shared folder (a build tree without one keeps asking for the
// Dorv.ini beside the program).
bool PacoteInstalado();

// Writes the user's Dorv.ini when the one in use is IniDoUsuario() and it
// does not exist yet: from ModeloIniDoSistema() when that exists (its
// values kept; empty paths and a missing Logging section filled in), else
// from the defaults. Creates the data and log folders and copies the
// demonstration sheets into the image folder, each only when missing.
// Returns false, with the reason in *erro, when something could not be
// written; a file that exists already is left alone.
bool PrepararIniDoUsuario(const QString &ini, QString *erro);

} // namespace Instalacao
