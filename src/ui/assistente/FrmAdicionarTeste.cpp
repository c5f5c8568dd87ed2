/*
 * Runs the four-page test wizard. The pages sit in a stacked widget, with the step band above them
 * and a manually placed button panel below. Every button click, page change and step-band click
 * runs inside ExecutarAcao. "Next" asks the page (ChangingToNextPage, ChangeToNextPage), saves the
 * whole examinee through TQVT2Business::SaveCandidato, and then moves the stack. The move emits
 * currentChanged, and ChangeActiveTab deactivates the old page, retitles the dialog, configures
 * the buttons from the page's captions, and activates the new page. When opened through
 * AbrirNoTamanhoDe, the wizard's size is read from the user's settings, and done writes it back.
 */
#include "ui/assistente/FrmAdicionarTeste.h"

#include "ui/aplicacao/AcaoSegura.h"
#include "ui/aplicacao/ControlesTeclado.h"
#include "ui/aplicacao/Desenhos.h"
#include "ui/assistente/FormWizard.h"
#include "ui/assistente/FrmPasso1.h"
#include "ui/assistente/FrmPasso2.h"
#include "ui/assistente/FrmPasso3.h"
#include "ui/assistente/FrmPasso4.h"

#include "core/General.h"
#include "model/Candidato.h"
#include "services/QVT2Business.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

// Shown after a successful Salvar.
const QString TfrmAdicionarTeste::MensagemSalvo = QStringLiteral("A correção foi salva com sucesso!");

namespace {

// autoDefault is off so that focusing a figure button does not take Enter away from btnProximo. An
// empty hint leaves the tooltip and accessible name to ConfigureButtons.
QPushButton *BotaoFigura(QWidget *parent, const QString &nome, TDesenho desenho, const QString &dica)
{
    auto *b = new TBotaoFigura(parent);
    b->setObjectName(nome);
    b->setIcon(Icone(desenho));
    b->setIconSize(QSize(36, 36));
    b->setFixedSize(52, 48);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    if (!dica.isEmpty()) {
        b->setToolTip(dica);
        b->setAccessibleName(dica);
    }
    return b;
}

// The click itself is handled in eventFilter, which the constructor installs on each caption.
QLabel *Legenda(QWidget *parent, const QString &nome, const QString &texto)
{
    QLabel *l = TituloDestaque(parent, texto);
    l->setObjectName(nome);
    // A click on the caption is a click on its arrow.
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// The user's own settings of the program, where the wizard keeps its size.
std::unique_ptr<QSettings> Preferencias()
{
    // A new QSettings is made on each call, in the user's native store, under the group
    // "AdicionarTeste", with the keys Tamanho and Maximizada.
    auto prefs = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dorv"), QStringLiteral("Dorv"));
    prefs->beginGroup(QStringLiteral("AdicionarTeste"));
    return prefs;
}

const QFont &FonteNumero()
{
    // Built once, on the first call, and shared by every paint after that.
    static const QFont fonte = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(18);
        f.setBold(true);
        return f;
    }();
    return fonte;
}

const QFont &FonteLegenda()
{
    static const QFont fonte = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11);
        return f;
    }();
    return fonte;
}

} // namespace

TfrmAdicionarTeste::TfrmAdicionarTeste(TCandidato &candidato, QWidget *parent)
    : QDialog(parent)
    , FCandidato(candidato)
{
    setObjectName(QStringLiteral("frmAdicionarTeste"));
    setWindowTitle(QStringLiteral("Adicionar Teste"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The smallest size is the layout's: below it the step band or a page
    // would be cut. Opened from the main window, the wizard takes its size
    // (AbrirNoTamanhoDe).
    resize(1008, 612);

    // Keeps the wait cursor for the whole construction, including every page's FormShow.
    TCursorEspera espera;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *topo = new QWidget(this);
    auto *topoLayout = new QHBoxLayout(topo);
    topoLayout->setContentsMargins(12, 6, 18, 0);
    FIndicador = new TIndicadorPassos(topo);
    FIndicador->setObjectName(QStringLiteral("imgPassos"));
    lblNomeTela = new QLabel(topo);
    lblNomeTela->setObjectName(QStringLiteral("lblNomeTela"));
    lblNomeTela->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont titulo(QStringLiteral("Arial"));
    titulo.setPixelSize(26);
    lblNomeTela->setFont(titulo);
    QPalette cinza = lblNomeTela->palette();
    cinza.setColor(QPalette::WindowText, QColor(128, 128, 128));
    lblNomeTela->setPalette(cinza);
    topoLayout->addWidget(FIndicador);
    topoLayout->addStretch(1);
    topoLayout->addWidget(lblNomeTela);
    layout->addWidget(topo);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFixedHeight(3);
    divisor->setStyleSheet(QStringLiteral("background: #c8c8c8; border: none;"));
    layout->addWidget(divisor);

    pgcPassos = new QStackedWidget(this);
    pgcPassos->setObjectName(QStringLiteral("pgcPassos"));
    layout->addWidget(pgcPassos, 1);

    pnBotoes = new QWidget(this);
    pnBotoes->setObjectName(QStringLiteral("pnBotoes"));
    pnBotoes->setFixedHeight(64);
    layout->addWidget(pnBotoes);

    btnAnterior = BotaoFigura(pnBotoes, QStringLiteral("btnAnterior"), TDesenho::Anterior, QString());
    lblAnterior = Legenda(pnBotoes, QStringLiteral("lblAnterior"), QStringLiteral("Anterior"));
    lblAnterior->setBuddy(btnAnterior);
    // Makes a click on the caption press its arrow, as the eventFilter override does.
    lblAnterior->installEventFilter(this);
    btnCancelar = BotaoFigura(pnBotoes, QStringLiteral("btnCancelar"), TDesenho::Sair, QStringLiteral("Sair"));
    btnCancelar->setToolTip(QStringLiteral("Sair (Esc)"));
    btnSalvar = BotaoFigura(pnBotoes, QStringLiteral("btnSalvar"), TDesenho::Salvar, QStringLiteral("Salvar"));
    btnSalvar->setShortcut(QKeySequence::Save);
    btnSalvar->setToolTip(QStringLiteral("Salvar (Ctrl+S)"));
    btnProximo = BotaoFigura(pnBotoes, QStringLiteral("btnProximo"), TDesenho::Proximo, QString());
    // Enter presses "next"; SetNextButtonIsVisible takes the default away on the last page.
    btnProximo->setAutoDefault(true);
    btnProximo->setDefault(true);
    lblProximo = Legenda(pnBotoes, QStringLiteral("lblProximo"), QStringLiteral("Próximo"));
    lblProximo->setBuddy(btnProximo);
    lblProximo->installEventFilter(this);
    btnImprimirLaudo = BotaoFigura(pnBotoes, QStringLiteral("btnImprimirLaudo"), TDesenho::Imprimir, QString());
    // Hidden until the last page, where SetNextButtonIsVisible shows it in the place of "next".
    btnImprimirLaudo->hide();

    // Each click runs inside ExecutarAcao, so an exception a page raises is reported and the
    // wizard stays on its page.
    connect(btnProximo, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnProximoClick(); }); });
    connect(btnAnterior, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnAnteriorClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnCancelarClick(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnSalvarClick(); }); });
    connect(btnImprimirLaudo, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnImprimirLaudoClick(); }); });

    // The order here is the step order: AddNewTab places each page at the stack's current count, 0
    // to 3.
    AddNewTab(new TfrmPasso1(this));
    AddNewTab(new TfrmPasso2(this));
    AddNewTab(new TfrmPasso3(this));
    AddNewTab(new TfrmPasso4(this));

    // Read after all four pages exist, so the band gets one column per page.
    QStringList legendas;
    for (TFormWizard *p : FPaginas)
        legendas << p->GetCaption();
    FIndicador->SetLegendas(legendas);

    // Connected after the pages were added. The first addWidget already made index 0 current, so
    // the setCurrentIndex(0) below emits nothing, and the first activation comes from showEvent.
    connect(pgcPassos, &QStackedWidget::currentChanged, this, [this] {
        ExecutarAcao(this, [this] { ChangeActiveTab(); });
    });
    connect(FIndicador, &TIndicadorPassos::PassoClicado, this, [this](int indice) {
        ExecutarAcao(this, [this, indice] { IrAtePasso(indice); });
    });

    setTabOrder(btnAnterior, btnCancelar);
    setTabOrder(btnCancelar, btnSalvar);
    setTabOrder(btnSalvar, btnProximo);
    setTabOrder(btnProximo, btnImprimirLaudo);

    pgcPassos->setCurrentIndex(0);
    // First placement. The panel may not have its final width yet, so resizeEvent places the
    // buttons again.
    alignBottonButtons();
}

TfrmAdicionarTeste::~TfrmAdicionarTeste() = default;

void TfrmAdicionarTeste::AddNewTab(TFormWizard *pagina)
{
    // The count before adding is the new page's index, for example 0 for the first page.
    const int indice = pgcPassos->count();
    FPaginas[static_cast<size_t>(indice)] = pagina;
    pagina->SetWizard(this);
    pgcPassos->addWidget(pagina);
    // FormShow runs as soon as the page is embedded, each page in its own guard, so a failing page
    // does not keep the later pages from being added.
    ExecutarAcao(this, [pagina] { pagina->FormShow(); });
}

int TfrmAdicionarTeste::PaginaAtual() const
{
    return pgcPassos->currentIndex();
}

void TfrmAdicionarTeste::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show activates the first page; later show events do not call FormActivate
    // again.
    if (!FAtivada) {
        FAtivada = true;
        ExecutarAcao(this, [this] { ChangeActiveTab(); });
    }
}

void TfrmAdicionarTeste::ChangeActiveTab()
{
    const int atual = PaginaAtual();
    // Nothing is deactivated when FPaginaAnterior is negative or equals the current index.
    if (FPaginaAnterior >= 0 && FPaginaAnterior != atual)
        Pagina(FPaginaAnterior)->FormDeactivate();
    FPaginaAnterior = atual;
    TFormWizard *pagina = Pagina(atual);
    FIndicador->SetPassoAtual(atual);

    QString titulo = pagina->GetCaption();
    // The trim only tests for a name. Example: a name of spaces leaves the title as just the
    // caption.
    const QString nome = FCandidato.GetNome().trimmed();
    if (!nome.isEmpty())
        titulo += QStringLiteral(" - ") + FCandidato.GetNome();
    setWindowTitle(titulo);
    lblNomeTela->setText(pagina->GetCaption() + QStringLiteral("  "));
    // The buttons are reset before FormActivate, so a page that disables "next" while it activates
    // keeps that setting.
    ConfigureButtons(pagina);
    pagina->FormActivate();
    alignBottonButtons();
}

void TfrmAdicionarTeste::ConfigureButtons(TFormWizard *pagina)
{
    QString anterior;
    QString proximo;
    pagina->GetButtonCaption(anterior, proximo);
    // An empty caption hides the button. The "next" caption also labels the print button, which
    // replaces "next" on the last page.
    if (!proximo.isEmpty()) {
        SetNextButtonIsVisible(true);
        SetNextButtonIsEnable(true);
        lblProximo->setText(proximo);
        btnProximo->setAccessibleName(proximo);
        btnProximo->setToolTip(proximo + QStringLiteral(" (Enter)"));
        btnImprimirLaudo->setAccessibleName(proximo);
        btnImprimirLaudo->setToolTip(proximo);
    } else {
        SetNextButtonIsVisible(false);
    }
    if (!anterior.isEmpty()) {
        SetPreviousButtonIsVisible(true);
        SetPreviousButtonIsEnable(true);
        lblAnterior->setText(anterior);
        btnAnterior->setAccessibleName(anterior);
        btnAnterior->setToolTip(anterior);
    } else {
        SetPreviousButtonIsVisible(false);
    }
}

void TfrmAdicionarTeste::SetNextButtonIsVisible(bool b)
{
    // Example: on page index 3 of 4, the print button shows and btnProximo stays hidden and stops
    // being the default. The caption label shows in both cases.
    const bool ultima = PaginaAtual() == QtdPaginas - 1;
    btnProximo->setVisible(b && !ultima);
    btnImprimirLaudo->setVisible(b && ultima);
    lblProximo->setVisible(b);
    btnProximo->setDefault(b && !ultima);
    alignBottonButtons();
}

void TfrmAdicionarTeste::SetNextButtonIsEnable(bool b)
{
    btnProximo->setEnabled(b);
    btnImprimirLaudo->setEnabled(b);
    lblProximo->setEnabled(b);
}

void TfrmAdicionarTeste::SetPreviousButtonIsVisible(bool b)
{
    btnAnterior->setVisible(b);
    lblAnterior->setVisible(b);
}

void TfrmAdicionarTeste::SetPreviousButtonIsEnable(bool b)
{
    btnAnterior->setEnabled(b);
    lblAnterior->setEnabled(b);
}

void TfrmAdicionarTeste::IrParaPagina(int indice)
{
    // An index out of range is ignored, so moving past the last page does nothing.
    if (indice < 0 || indice >= QtdPaginas)
        return;
    pgcPassos->setCurrentIndex(indice);
}

void TfrmAdicionarTeste::btnProximoClick()
{
    // Also reached from IrAtePasso. It does nothing while neither "next" nor the print button
    // shows, for example on a page that hid both.
    if (!btnProximo->isVisible() && !btnImprimirLaudo->isVisible())
        return;
    TFormWizard *pagina = GetPaginaAtual();
    bool allow = true;
    pagina->ChangingToNextPage(allow);
    if (!allow)
        return;
    // The cursor is set only once the page accepted. An exception from ChangeToNextPage skips both
    // the save and the move.
    TCursorEspera espera;
    pagina->ChangeToNextPage();
    // The save comes after the page moved its controls into the tree and before the move activates
    // the next page.
    TQVT2Business::SaveCandidato(FCandidato);
    IrParaPagina(PaginaAtual() + 1);
}

void TfrmAdicionarTeste::btnAnteriorClick()
{
    if (PaginaAtual() == 0)
        return;
    // Going back saves nothing.
    GetPaginaAtual()->ChangeToPreviousPage();
    IrParaPagina(PaginaAtual() - 1);
}

void TfrmAdicionarTeste::IrAtePasso(int indice)
{
    // The arrows must be there and usable on every page passed: a page
    // that is busy (a scan) disables them, the tutorials hide them.
    while (indice > PaginaAtual() && PaginaAtual() < QtdPaginas - 1) {
        // Each step forward goes through btnProximoClick, as a click would, so every page passed
        // is validated and saved. Example: from page 0 to page 2 there are two steps and two
        // saves. The walk stops when a page refuses (the index is unchanged). An exception ends it
        // through the caller's ExecutarAcao.
        const int antes = PaginaAtual();
        if (!btnProximo->isVisible() || !btnProximo->isEnabled())
            return;
        btnProximoClick();
        if (PaginaAtual() == antes)
            return;
    }
    while (indice < PaginaAtual()) {
        // Steps back run ChangeToPreviousPage on each page and save nothing.
        const int antes = PaginaAtual();
        if (!btnAnterior->isVisible() || !btnAnterior->isEnabled())
            return;
        btnAnteriorClick();
        if (PaginaAtual() == antes)
            return;
    }
}

bool TfrmAdicionarTeste::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == lblProximo || watched == lblAnterior) && event->type() == QEvent::MouseButtonRelease) {
        auto *clique = static_cast<QMouseEvent *>(event);
        auto *legenda = static_cast<QLabel *>(watched);
        // Only a left release inside the caption counts, so dragging off the caption cancels the
        // click, as it would on a button.
        if (clique->button() == Qt::LeftButton && legenda->rect().contains(clique->position().toPoint())) {
            // On the last page, the "next" caption stands for the print button.
            QPushButton *botao = watched == lblAnterior ? btnAnterior : btnImprimirLaudo->isVisible() ? btnImprimirLaudo : btnProximo;
            if (botao->isVisible() && botao->isEnabled())
                botao->click();
            // The release is consumed even when the button is disabled or hidden.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAdicionarTeste::AbrirNoTamanhoDe(const QWidget *principal)
{
    // Only a wizard opened this way stores its size in done.
    FLembrarTamanho = true;
    const auto prefs = Preferencias();
    QSize tamanho = prefs->value(QStringLiteral("Tamanho")).toSize();
    bool maximizada = prefs->value(QStringLiteral("Maximizada"), false).toBool();
    // Without a saved size, the main window's size and maximised state are used.
    if (!tamanho.isValid() || tamanho.isEmpty()) {
        maximizada = principal->isMaximized();
        tamanho = principal->size();
        // Un-maximised, the wizard goes back to the main window's own size.
        if (maximizada && principal->normalGeometry().isValid() && !principal->normalGeometry().isEmpty())
            tamanho = principal->normalGeometry().size();
    }
    // A size kept on a larger screen is brought within this one (or within
    // the main window, where that is the larger).
    QSize limite = principal->size();
    // The limit is the larger of the main window and the screen's free area. Example: a saved
    // 1920x1080 with a 1366x728 area and a 1366x728 main window becomes 1366x728, then no smaller
    // than the layout's minimum.
    if (const QScreen *tela = principal->screen())
        limite = limite.expandedTo(tela->availableGeometry().size());
    resize(tamanho.boundedTo(limite).expandedTo(minimumSizeHint()));
    setWindowState(maximizada ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TfrmAdicionarTeste::GuardarTamanho()
{
    const bool maximizada = windowState().testFlag(Qt::WindowMaximized);
    // When maximised, the normal size is kept, so un-maximising later restores it. An invalid or
    // empty size never overwrites a stored one.
    const QSize tamanho = maximizada ? normalGeometry().size() : size();
    auto prefs = Preferencias();
    prefs->setValue(QStringLiteral("Maximizada"), maximizada);
    if (tamanho.isValid() && !tamanho.isEmpty())
        prefs->setValue(QStringLiteral("Tamanho"), tamanho);
}

void TfrmAdicionarTeste::done(int resultado)
{
    // done runs for accept and reject alike. The size is stored only while the dialog is still
    // shown.
    if (FLembrarTamanho && isVisible())
        GuardarTamanho();
    QDialog::done(resultado);
}

void TfrmAdicionarTeste::btnCancelarClick()
{
    bool allow = true;
    GetPaginaAtual()->BeforeCancel(allow);
    // The base reject is called here. Calling this class's reject would run btnCancelarClick
    // again.
    if (allow)
        QDialog::reject();
}

void TfrmAdicionarTeste::reject()
{
    // Esc and the window's close button take the same path as "Sair", so the page can veto them.
    ExecutarAcao(this, [this] { btnCancelarClick(); });
}

void TfrmAdicionarTeste::btnSalvarClick()
{
    TCursorEspera espera;
    // On the first page, Salvar validates like "next" but calls neither ChangeToNextPage nor a
    // page move. Other pages save the tree as it stands.
    if (PaginaAtual() == 0) {
        bool allow = true;
        GetPaginaAtual()->ChangingToNextPage(allow);
        if (!allow)
            return;
    }
    TQVT2Business::SaveCandidato(FCandidato);
    MyMessageDlg(MensagemSalvo, TTipoMensagem::tmInformacao, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
}

void TfrmAdicionarTeste::SetBotoesVisiveis(bool visiveis)
{
    // Hides or shows the whole panel, arrows, captions and all.
    pnBotoes->setVisible(visiveis);
}

void TfrmAdicionarTeste::btnImprimirLaudoClick()
{
    GetPaginaAtual()->PrintReport();
}

void TfrmAdicionarTeste::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    alignBottonButtons();
}

void TfrmAdicionarTeste::alignBottonButtons()
{
    // The panel has no layout, so each button is placed by hand. Example: a width of 1008 and a
    // 52x48 button give x = 1008 - 18 - 52 = 938 and y = (64 - 48) / 2 = 8.
    const int w = pnBotoes->width();
    const int h = pnBotoes->height();
    const int y = (h - btnProximo->height()) / 2;
    btnProximo->move(w - 18 - btnProximo->width(), y);
    lblProximo->adjustSize();
    lblProximo->move(btnProximo->x() - 10 - lblProximo->width(), (h - lblProximo->height()) / 2);
    // The print button takes the next button's place on the last page.
    btnImprimirLaudo->move(btnProximo->pos());

    btnAnterior->move(18, y);
    lblAnterior->adjustSize();
    lblAnterior->move(btnAnterior->x() + btnAnterior->width() + 10, (h - lblAnterior->height()) / 2);

    // Exit and save are centred as a pair. Example: 52 + 10 + 52 = 114, so exit sits at (1008 -
    // 114) / 2 = 447.
    const int juntos = btnCancelar->width() + 10 + btnSalvar->width();
    btnCancelar->move((w - juntos) / 2, y);
    btnSalvar->move(btnCancelar->x() + btnCancelar->width() + 10, y);
}

// ---------------------------------------------------------------- step band

TIndicadorPassos::TIndicadorPassos(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Passos do teste"));
    // The band keeps exactly its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tracking sends mouseMoveEvent without a pressed button, so the hand cursor follows the
    // pointer.
    setMouseTracking(true);
}

void TIndicadorPassos::SetPassoAtual(int indice)
{
    FAtual = indice;
    // Example: index 1 of 4 gives "Passo 2 de 4: " followed by that caption. An index out of range
    // only repaints.
    if (indice >= 0 && indice < FLegendas.size())
        setAccessibleDescription(QStringLiteral("Passo %1 de %2: %3").arg(indice + 1).arg(FLegendas.size()).arg(FLegendas[indice]));
    update();
}

void TIndicadorPassos::SetLegendas(const QStringList &legendas)
{
    FLegendas = legendas;
    updateGeometry();
    update();
}

int TIndicadorPassos::LarguraColuna() const
{
    // Wide enough for the longest caption in the font this system gives.
    const QFontMetrics fm(FonteLegenda());
    // A column is at least 140 px wide, or the widest caption plus 12.
    int largura = 140;
    for (const QString &legenda : FLegendas)
        largura = std::max(largura, fm.horizontalAdvance(legenda) + 12);
    return largura;
}

int TIndicadorPassos::AlturaLegenda() const
{
    return QFontMetrics(FonteLegenda()).height();
}

QSize TIndicadorPassos::sizeHint() const
{
    // The width is at least four columns. Example: four captions at 140 px give 560.
    return QSize(std::max<int>(4, static_cast<int>(FLegendas.size())) * LarguraColuna(), TopoMarcador() + 10 + 4);
}

QSize TIndicadorPassos::minimumSizeHint() const
{
    return sizeHint();
}

int TIndicadorPassos::CentroDoPasso(int indice) const
{
    const int coluna = LarguraColuna();
    // Example: with 140 px columns, the centres lie at 70, 210, 350 and 490.
    return coluna / 2 + indice * coluna;
}

QRect TIndicadorPassos::AreaDoPasso(int indice) const
{
    const int coluna = LarguraColuna();
    // The clickable area runs from the top down to the caption's bottom, so the marker below it is
    // not part of any step.
    return QRect(CentroDoPasso(indice) - coluna / 2, 0, coluna, TopoLegenda() + AlturaLegenda());
}

int TIndicadorPassos::PassoEm(const QPoint &ponto) const
{
    // -1 outside every step.
    for (int i = 0; i < FLegendas.size(); ++i)
        if (AreaDoPasso(i).contains(ponto))
            return i;
    return -1;
}

bool TIndicadorPassos::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *ajuda = static_cast<QHelpEvent *>(event);
        const int passo = PassoEm(ajuda->pos());
        // Only a step other than the current one gets a tooltip. The event is consumed either way.
        if (passo >= 0 && passo != FAtual)
            QToolTip::showText(ajuda->globalPos(), QStringLiteral("Ir para %1").arg(FLegendas[passo]), this, AreaDoPasso(passo));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TIndicadorPassos::mouseMoveEvent(QMouseEvent *event)
{
    const int passo = PassoEm(event->position().toPoint());
    if (passo >= 0 && passo != FAtual)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void TIndicadorPassos::mouseReleaseEvent(QMouseEvent *event)
{
    const int passo = PassoEm(event->position().toPoint());
    // A click on the current step is ignored.
    if (event->button() == Qt::LeftButton && passo >= 0 && passo != FAtual)
        emit PassoClicado(passo);
    QWidget::mouseReleaseEvent(event);
}

void TIndicadorPassos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor verde(62, 108, 69);
    const QColor cinza(190, 190, 190);
    const int coluna = LarguraColuna();
    const int topoMarcador = TopoMarcador();
    for (int i = 0; i < FLegendas.size(); ++i) {
        const int cx = CentroDoPasso(i);
        if (i > 0) {
            // The connector is green up to the current step. It runs between the circles (radius
            // 18), 22 px from each centre.
            p.setPen(QPen(i <= FAtual ? verde : cinza, 3));
            p.drawLine(QPointF(CentroDoPasso(i - 1) + 22, 24), QPointF(cx - 22, 24));
        }
        const bool atual = i == FAtual;
        // Steps done and the current step get a green outline; only the current step is filled.
        p.setPen(QPen(atual || i < FAtual ? verde : cinza, 3));
        p.setBrush(atual ? verde : Qt::white);
        p.drawEllipse(QPointF(cx, 24), 18, 18);
        p.setFont(FonteNumero());
        p.setPen(atual ? Qt::white : (i < FAtual ? verde : QColor(140, 140, 140)));
        p.drawText(QRectF(cx - 18, 6, 36, 36), Qt::AlignCenter, QString::number(i + 1));
        p.setFont(FonteLegenda());
        p.setPen(atual ? verde : QColor(120, 120, 120));
        p.drawText(QRectF(cx - coluna / 2, TopoLegenda(), coluna, AlturaLegenda()), Qt::AlignCenter, FLegendas[i]);
        if (atual) {
            // The position marker under the current step.
            QPainterPath marca;
            marca.moveTo(cx - 8, topoMarcador + 10);
            marca.lineTo(cx + 8, topoMarcador + 10);
            marca.lineTo(cx, topoMarcador);
            marca.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(verde);
            p.drawPath(marca);
        }
    }
}
