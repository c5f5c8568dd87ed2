#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The user manual and the short help pages shipped inside the program, shown
// in the program's own help window (FrmAjuda.h). They can also be copied out
// to a folder of their own for a browser.

// Registers the compiled-in pages (":/manual/...").
void CarregarRecursosDoManual();

// The folder holding the shipped manual and help pages (written on each
// call, so an updated program never shows an old copy).
QString PastaManualLocal();

// The manual: the update server's "docs/ManualDORV.pdf" when an update server
// is configured, otherwise the shipped user guide.
QUrl EnderecoManual();
// One of the shipped help pages ("ajuda-grupos.html", ...), optionally with
// a fragment ("index.html#marcacao").
QUrl EnderecoPaginaAjuda(const QString &pagina);

// Opens an outside address in the desktop's browser; a message says so when
// none opens it.
void AbrirEnderecoExterno(const QUrl &url, QWidget *parent = nullptr);
// Replaces the desktop's handler (tests): true when something opened it.
void SetAbrirEnderecoExterno(std::function<bool(const QUrl &)> abrir);
