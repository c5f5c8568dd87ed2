#pragma once

#include <QString>
#include <QUrl>

// The user manual and the short help pages shipped inside the program. They
// are copied out to a folder of their own so that the desktop's browser can
// open them.

// The folder holding the shipped manual and help pages (written on each
// call, so an updated program never shows an old copy).
QString PastaManualLocal();

// The manual: the update server's "docs/ManualDORV.pdf" when an update server
// is configured, otherwise the shipped user guide.
QUrl EnderecoManual();
// One of the shipped help pages ("ajuda-grupos.html", ...), optionally with
// a fragment ("index.html#marcacao").
QUrl EnderecoPaginaAjuda(const QString &pagina);

// Opens the manual with the desktop's handler.
void AbrirManual();
