/*
 * Shows the shipped help pages inside a single non-modal dialog. The left side holds a contents
 * tree, built from the page list plus the h2/h3 headings of index.html, and a search box that
 * counts case-insensitive matches in each page. The right side is a browser reading from the
 * qrc:/manual/ resource. Navigation from the tree, from the results and from links all goes
 * through AbrirPagina, which only scrolls when just the anchor changes and otherwise loads the
 * page. Mostrar keeps the one window in a guarded pointer, and addresses outside the resource go
 * to the external opener.
 */
#include "ui/ajuda/FrmAjuda.h"

#include "ui/ajuda/Ajuda.h"

#include "core/General.h"
#include "core/Logger.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Page names are appended to this base, so AbrirPagina and LinkClicado both assume every page sits
// directly under it.
const QString kRaiz = QStringLiteral("qrc:/manual/");

// The guarded pointer turns null when the closed dialog deletes itself, so the next Mostrar builds
// a fresh window.
QPointer<TfrmAjuda> gJanela;

struct RTitulo
{
    // 2 or 3, from the heading tag.
    int Nivel;
    QString Ancora; // empty: found by its text
    QString Texto;
};

// Scans index.html for h2/h3 headings. The pattern captures the level, an id only when it is the
// first attribute, and the inner text up to the matching closing tag (backreference \1). It is
// non-greedy and lets dot cross line breaks, so a heading spanning lines still ends at its own
// closing tag. Example: "<h3>Passo &amp; <b>fim</b></h3>" gives level 3, an empty anchor and the
// text "Passo & fim".
QList<RTitulo> TitulosDoManual()
{
    static const QRegularExpression titulo(QStringLiteral(R"re(<h([23])(?:\s+id="([^"]+)")?[^>]*>(.*?)</h\1>)re"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression marcas(QStringLiteral("<[^>]*>"));
    QList<RTitulo> titulos;
    const QString html = TextoDaPaginaDeAjuda(QStringLiteral("index.html"));
    for (auto it = titulo.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QTextDocument texto;
        // Inner tags are stripped first; QTextDocument then decodes entities such as &amp; before
        // whitespace is collapsed.
        texto.setHtml(m.captured(3).remove(marcas));
        titulos.append({m.captured(1).toInt(), m.captured(2), texto.toPlainText().simplified()});
    }
    return titulos;
}

// Item data roles start at Qt::UserRole so they never collide with Qt's own display roles.
enum { PapelPagina = Qt::UserRole, PapelAncora, PapelTexto };

} // namespace

const QList<RPaginaAjuda> &PaginasDeAjuda()
{
    // This order is the order of the contents tree and of the search results.
    static const QList<RPaginaAjuda> paginas = {
        {QStringLiteral("index.html"), QStringLiteral("Manual do Usuário")},
        {QStringLiteral("ajuda-novo-teste.html"), QStringLiteral("Adicionar Novo Teste")},
        {QStringLiteral("ajuda-grupos.html"), QStringLiteral("Gerenciar Grupos")},
        {QStringLiteral("ajuda-backup.html"), QStringLiteral("Cópia de Segurança")},
        {QStringLiteral("ajuda-franja.html"), QStringLiteral("Ajuste da Franja em Movimentos Incompletos")},
    };
    return paginas;
}

QString TextoDaPaginaDeAjuda(const QString &arquivo)
{
    // Called before every read, since this function is also used without the dialog. A page that
    // cannot be opened yields an empty text, so a search finds nothing in it and the contents show
    // no headings.
    CarregarRecursosDoManual();
    QFile f(QStringLiteral(":/manual/") + arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void TfrmAjuda::SetAbrirExterno(std::function<bool(const QUrl &)> abrir)
{
    SetAbrirEnderecoExterno(std::move(abrir));
}

void AbrirManual(QWidget *parent)
{
    const QUrl manual = EnderecoManual();
    // A local manual opens in the help window, and any other address goes to the external opener.
    if (manual.isLocalFile())
        TfrmAjuda::Mostrar(QStringLiteral("index.html"), parent);
    else
        AbrirEnderecoExterno(manual, parent);
}

TfrmAjuda::TfrmAjuda(QWidget *parent)
    : QDialog(parent)
{
    CarregarRecursosDoManual();
    setObjectName(QStringLiteral("frmAjuda"));
    setWindowTitle(QStringLiteral("Ajuda do Dorv"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    auto *rotuloBusca = new QLabel(QStringLiteral("&Buscar:"), this);
    edtBusca = new QLineEdit(this);
    edtBusca->setObjectName(QStringLiteral("edtBusca"));
    edtBusca->setClearButtonEnabled(true);
    edtBusca->setPlaceholderText(QStringLiteral("Palavra ou expressão"));
    rotuloBusca->setBuddy(edtBusca);
    edtBusca->setAccessibleName(QStringLiteral("Buscar"));
    auto *btnBuscar = new QPushButton(QStringLiteral("Bus&car"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnBuscar->setAutoDefault(false);
    btnBuscar->setToolTip(QStringLiteral("Busca o texto em todas as páginas da ajuda (Enter)"));

    tvSumario = new QTreeWidget(this);
    tvSumario->setObjectName(QStringLiteral("tvSumario"));
    tvSumario->setHeaderHidden(true);
    tvSumario->setAccessibleName(QStringLiteral("Sumário"));
    lstResultados = new QListWidget(this);
    lstResultados->setObjectName(QStringLiteral("lstResultados"));
    lstResultados->setAccessibleName(QStringLiteral("Páginas encontradas"));
    // Hidden until a search is made; clearing the search box hides it again.
    lstResultados->hide();

    txtPagina = new QTextBrowser(this);
    txtPagina->setObjectName(QStringLiteral("txtPagina"));
    txtPagina->setAccessibleName(QStringLiteral("Página da ajuda"));
    // Without this the browser would follow links itself; with it, every click reaches
    // LinkClicado. The search path lets relative images resolve inside the resource.
    txtPagina->setOpenLinks(false);
    txtPagina->setSearchPaths({QStringLiteral(":/manual")});

    auto *esquerda = new QWidget(this);
    auto *ve = new QVBoxLayout(esquerda);
    ve->setContentsMargins(0, 0, 0, 0);
    auto *linhaBusca = new QHBoxLayout;
    linhaBusca->addWidget(rotuloBusca);
    linhaBusca->addWidget(edtBusca, 1);
    linhaBusca->addWidget(btnBuscar);
    ve->addLayout(linhaBusca);
    ve->addWidget(lstResultados, 1);
    ve->addWidget(tvSumario, 3);

    auto *divisor = new QSplitter(this);
    divisor->addWidget(esquerda);
    divisor->addWidget(txtPagina);
    divisor->setStretchFactor(1, 3);
    auto *btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);
    auto *v = new QVBoxLayout(this);
    v->addWidget(divisor, 1);
    v->addLayout(rodape);

    setTabOrder(edtBusca, btnBuscar);
    setTabOrder(btnBuscar, lstResultados);
    setTabOrder(lstResultados, tvSumario);
    setTabOrder(tvSumario, txtPagina);
    setTabOrder(txtPagina, btnFechar);

    MontarSumario();

    // The button and Enter run the same search, but typing alone does not search.
    const auto buscar = [this] { Buscar(edtBusca->text()); };
    connect(btnBuscar, &QPushButton::clicked, this, buscar);
    connect(edtBusca, &QLineEdit::returnPressed, this, buscar);
    connect(edtBusca, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.trimmed().isEmpty())
            lstResultados->hide();
    });
    // Buscar blocks this signal while selecting row 0 and then calls MostrarResultado itself, so
    // the first result is not opened twice.
    connect(lstResultados, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) { MostrarResultado(item); });
    // A heading with an id jumps to its anchor, and one without an id is found by searching its
    // text from the top of the page. Top-level page items carry neither, so they just open the
    // page.
    connect(tvSumario, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item == nullptr)
            return;
        const QString pagina = item->data(0, PapelPagina).toString();
        const QString ancora = item->data(0, PapelAncora).toString();
        AbrirPagina(ancora.isEmpty() ? pagina : pagina + QLatin1Char('#') + ancora);
        const QString texto = item->data(0, PapelTexto).toString();
        if (ancora.isEmpty() && !texto.isEmpty()) {
            txtPagina->moveCursor(QTextCursor::Start);
            txtPagina->find(texto);
        }
    });
    connect(txtPagina, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { LinkClicado(url); });

    // Falls back to 1024x768 when there is no screen. Example: a free area of 1366x768 gives
    // min(1100, 1229) = 1100 by min(800, 691) = 691.
    const QRect livre = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(1100, livre.width() * 9 / 10), std::min(800, livre.height() * 9 / 10));
}

// parent is used only when the window is first created; later calls reuse the existing window
// whatever parent they pass.
TfrmAjuda *TfrmAjuda::Mostrar(const QString &pagina, QWidget *parent)
{
    if (gJanela.isNull()) {
        gJanela = new TfrmAjuda(parent);
        gJanela->setAttribute(Qt::WA_DeleteOnClose);
    }
    gJanela->AbrirPagina(pagina);
    gJanela->show();
    gJanela->raise();
    gJanela->activateWindow();
    return gJanela.data();
}

// Each page becomes a top-level item, and only index.html receives headings. An h3 goes under the
// latest h2, and an h3 that comes before any h2 goes directly under the page item.
void TfrmAjuda::MontarSumario()
{
    tvSumario->clear();
    for (const RPaginaAjuda &p : PaginasDeAjuda()) {
        auto *item = new QTreeWidgetItem(tvSumario, {p.Titulo});
        item->setData(0, PapelPagina, p.Arquivo);
        if (p.Arquivo != QLatin1String("index.html"))
            continue;
        QTreeWidgetItem *capitulo = nullptr;
        for (const RTitulo &t : TitulosDoManual()) {
            QTreeWidgetItem *pai = t.Nivel == 3 && capitulo != nullptr ? capitulo : item;
            auto *secao = new QTreeWidgetItem(pai, {t.Texto});
            secao->setData(0, PapelPagina, p.Arquivo);
            secao->setData(0, PapelAncora, t.Ancora);
            secao->setData(0, PapelTexto, t.Texto);
            if (t.Nivel == 2)
                capitulo = secao;
        }
        item->setExpanded(true);
    }
}

void TfrmAjuda::AbrirPagina(const QString &pagina)
{
    const QUrl url(kRaiz + pagina);
    // Fragments are compared apart, so an anchor on the page already shown only scrolls and the
    // page is not reloaded.
    if (txtPagina->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment) && url.hasFragment())
        txtPagina->scrollToAnchor(url.fragment());
    else
        txtPagina->setSource(url);
    // The title comes from a page whose file name starts pagina, so "index.html#marcacao" gets the
    // manual's title.
    for (const RPaginaAjuda &p : PaginasDeAjuda())
        if (pagina.startsWith(p.Arquivo))
            setWindowTitle(QStringLiteral("Ajuda do Dorv - %1").arg(p.Titulo));
}

int TfrmAjuda::Buscar(const QString &texto)
{
    const QString procurado = texto.trimmed();
    // The box is synchronised because MostrarResultado searches the page for the box's text, not
    // for this argument.
    if (edtBusca->text().trimmed() != procurado)
        edtBusca->setText(procurado);
    lstResultados->clear();
    if (procurado.isEmpty()) {
        lstResultados->hide();
        return 0;
    }
    for (const RPaginaAjuda &p : PaginasDeAjuda()) {
        QTextDocument documento;
        documento.setHtml(TextoDaPaginaDeAjuda(p.Arquivo));
        // Counting on plain text keeps tag names and attributes from matching. Example: "grupo"
        // counts once in "Grupos".
        const int vezes = documento.toPlainText().count(procurado, Qt::CaseInsensitive);
        if (vezes == 0)
            continue;
        auto *item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(p.Titulo).arg(vezes), lstResultados);
        item->setData(PapelPagina, p.Arquivo);
    }
    const int achadas = lstResultados->count();
    // This item carries no page data, so MostrarResultado ignores it; achadas was taken before it
    // was added.
    if (achadas == 0)
        new QListWidgetItem(QStringLiteral("Nenhuma página contém \"%1\".").arg(procurado), lstResultados);
    lstResultados->show();
    if (achadas > 0) {
        {
            const QSignalBlocker bloqueio(lstResultados);
            lstResultados->setCurrentRow(0);
        }
        MostrarResultado(lstResultados->item(0));
    }
    return achadas;
}

void TfrmAjuda::MostrarResultado(QListWidgetItem *item)
{
    const QString pagina = item != nullptr ? item->data(PapelPagina).toString() : QString();
    // Rejects both a null item and the "nothing found" item.
    if (pagina.isEmpty())
        return;
    AbrirPagina(pagina);
    // The first occurrence, selected and scrolled to.
    txtPagina->moveCursor(QTextCursor::Start);
    // find searches forward from the cursor, so moving to the start first selects the first
    // occurrence.
    txtPagina->find(edtBusca->text().trimmed());
}

void TfrmAjuda::LinkClicado(const QUrl &url)
{
    // Relative links resolve against the current page. Example: "ajuda-grupos.html#x" seen from
    // qrc:/manual/index.html becomes qrc:/manual/ajuda-grupos.html#x, which is reopened as
    // "ajuda-grupos.html#x". A bare "#sec" resolves to the current page, so it only scrolls.
    const QUrl destino = txtPagina->source().resolved(url);
    if (destino.scheme() == QLatin1String("qrc")) {
        AbrirPagina(destino.path().section(QLatin1Char('/'), -1)
                    + (destino.hasFragment() ? QLatin1Char('#') + destino.fragment() : QString()));
        return;
    }
    // Any other scheme is logged and then handed to the external opener.
    TLogger::GetInstance().Info(QStringLiteral("Endereço externo aberto pela ajuda: %1").arg(destino.toString()));
    AbrirEnderecoExterno(destino, this);
}
