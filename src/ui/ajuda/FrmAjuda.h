#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QTreeWidget;

// The user manual and the help pages shown inside the program, so no web
// browser is needed: the contents on the left (the manual's chapters and
// sections, then the help pages), a search over every page, the page on the
// right. A link to an outside address goes to the desktop's browser, with a
// message when none opens.
class TfrmAjuda : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAjuda(QWidget *parent = nullptr);

    // The one help window, created on first use and brought to the front,
    // showing the page ("index.html", "ajuda-grupos.html",
    // "index.html#marcacao").
    static TfrmAjuda *Mostrar(const QString &pagina, QWidget *parent = nullptr);

    void AbrirPagina(const QString &pagina);
    // Finds the text in every page: the pages that hold it are listed, the
    // first one opened with the first occurrence selected. Returns how many
    // pages hold it.
    int Buscar(const QString &texto);

    QTextBrowser *Pagina() const { return txtPagina; }
    QTreeWidget *Sumario() const { return tvSumario; }
    QListWidget *Resultados() const { return lstResultados; }
    QLineEdit *CampoBusca() const { return edtBusca; }

    // Opens an outside address; true when something opened it. Replaced by
    // the tests.
    static void SetAbrirExterno(std::function<bool(const QUrl &)> abrir);

private:
    void MontarSumario();
    void MostrarResultado(QListWidgetItem *item);
    void LinkClicado(const QUrl &url);

    QTreeWidget *tvSumario;
    QLineEdit *edtBusca;
    QListWidget *lstResultados;
    QTextBrowser *txtPagina;
};

// Opens the manual: the shipped one in the help window, the update server's
// in the desktop's browser (with a message when none opens).
void AbrirManual(QWidget *parent = nullptr);

// The shipped pages: their file names in the order of the contents, each
// with its title.
struct RPaginaAjuda
{
    QString Arquivo;
    QString Titulo;
};
const QList<RPaginaAjuda> &PaginasDeAjuda();
// The text of a shipped page (HTML).
QString TextoDaPaginaDeAjuda(const QString &arquivo);
