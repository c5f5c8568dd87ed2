/*
 * The main window. It has a top bar with add and exit, a command bar with status filters, sort
 * order and search, and a side panel that slides open with either the configuration entries or the
 * group tree. Below these sit the test grid and a four-panel status bar. Every user handler is
 * wrapped in Acao, which passes it to ExecutarAcao. PopulaGridView is the single place that fills
 * the grid. It reads the check boxes, the sort radios, the search mode and FGrupoSelecionado, asks
 * TQVT2Business for a fresh list and hands it to the model. The group tree keeps its state in
 * FGrupoSelecionado, FModoEdicao and FMontandoArvore. The last one is raised whenever the code
 * itself changes the current item, so currentItemChanged doesn't re-enter tvGroupsClick. Start-up
 * runs FormShow on the first show only; it queues AfterFormShow, which loads the groups and the
 * list.
 */
#include "ui/principal/FrmPrincipal.h"

#include "ui/aplicacao/AcaoSegura.h"
#include "ui/ajuda/FrmAjuda.h"
#include "ui/aplicacao/ControlesTeclado.h"
#include "ui/aplicacao/Desenhos.h"
#include "ui/aplicacao/RotuloElidido.h"
#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/principal/FrmBackupRestore.h"
#include "ui/principal/FrmMensagemCPF.h"
#include "ui/assistente/FrmPasso4.h"
#include "ui/ajuda/FrmVideos.h"
#include "ui/principal/GridCandidatos.h"
#include "ui/aplicacao/VerInfo.h"
#include "ui/atualizacao/WebUpdate.h"

#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/Grupo.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"
#include "services/QVT2Business.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

// Shown in status panel 1 from the constructor on.
const QString TfrmPrincipal::NomeFabricante = QStringLiteral("Dorv Psicodiagnóstico");
// Cycled through status panel 3 by a shift-click on the status bar. Entry 0 is shown at FormShow.
const QStringList TfrmPrincipal::Creditos = {
    QStringLiteral("Dorv: correção informatizada do teste psicomotor de traçados"),
    QStringLiteral("Projeto e desenvolvimento: equipe Dorv"),
    QStringLiteral("Normas e validação: psicólogos colaboradores do projeto"),
    QStringLiteral("Feito com Qt, SQLite, QuaZip e log4cxx, programas livres"),
    QStringLiteral("Obrigado por usar o Dorv!"),
};

namespace {

// A file-wide switch set through SetAnimacoes. When it is off, the side panel and the group
// command row jump straight to their final size.
bool gAnimacoes = true;
// The width of the open side panel in pixels. A width of 0 means closed.
constexpr int kLarguraPainel = 240;
// The height of the group command row once it has been revealed. A height of 0 hides it.
constexpr int kAlturaComandos = 40;

// Builds a flat, fixed-size icon button. For example, icon 32 gives a 44 x 42 button. Because
// autoDefault is off, Enter in a nearby input never presses it.
QPushButton *BotaoFigura(QWidget *parent, const QString &nome, TDesenho desenho, const QString &dica, int icone = 32)
{
    // A picture button shows where the keyboard is, like the wizard's.
    auto *b = new TBotaoFigura(parent);
    b->setObjectName(nome);
    b->setIcon(Icone(desenho));
    b->setIconSize(QSize(icone, icone));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    b->setFixedSize(icone + 12, icone + 10);
    return b;
}

// Builds a 3-pixel grey rule between bars. Auto-fill is needed, or the Window colour in the
// palette would not be painted.
QFrame *Divisor(QWidget *parent)
{
    auto *d = new QFrame(parent);
    d->setFixedHeight(3);
    d->setAutoFillBackground(true);
    QPalette pal = d->palette();
    pal.setColor(QPalette::Window, QColor(200, 200, 200));
    d->setPalette(pal);
    return d;
}

// Paints the widget's background white through its palette; auto-fill makes the Window colour
// show.
void Branco(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
}

} // namespace

// ---------------------------------------------------------------- group tree

TArvoreGrupos::TArvoreGrupos(QWidget *parent)
    : QTreeWidget(parent)
{
    // Item views receive drops on their viewport, so the viewport must accept them as well as the
    // tree.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The tree never starts a drag. It only receives candidates dragged from the grid.
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(true);
}

void TArvoreGrupos::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the candidate MIME format is accepted. Anything else is ignored, so the cursor shows
    // that no drop is possible.
    if (event->mimeData()->hasFormat(TCandidatosModel::MimeCandidato))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TArvoreGrupos::dragMoveEvent(QDragMoveEvent *event)
{
    // A move is accepted only over an item; the empty area below the last group refuses the drop.
    if (event->mimeData()->hasFormat(TCandidatosModel::MimeCandidato) && itemAt(event->position().toPoint())) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void TArvoreGrupos::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (!item || !event->mimeData()->hasFormat(TCandidatosModel::MimeCandidato)) {
        event->ignore();
        return;
    }
    bool ok = false;
    // The payload is the candidate id as number text. A payload that doesn't parse is refused.
    const int id = event->mimeData()->data(TCandidatosModel::MimeCandidato).toInt(&ok);
    if (!ok) {
        event->ignore();
        return;
    }
    // The tree only reports the drop. The candidate is moved and saved in tvGroupsDragDrop.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit candidatoSolto(item, id);
}

// ---------------------------------------------------------------- window

void TfrmPrincipal::SetAnimacoes(bool ligadas)
{
    // The switch is global, so it applies to every main window and takes effect at the next panel
    // change.
    gAnimacoes = ligadas;
}

TfrmPrincipal::TfrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    // FormCreate
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(GetApplicationFullVersionName());
    setWindowIcon(Icone(TDesenho::Finalizado));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(13);
    setFont(fonte);
    // The default size. At this width, every status panel shows its whole text.
    resize(1100, 720);

    auto *centro = new QWidget(this);
    Branco(centro);
    auto *layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CriarBarraSuperior());
    layout->addWidget(Divisor(centro));
    layout->addWidget(CriarBarraComandos());
    layout->addWidget(Divisor(centro));

    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    meio->addWidget(CriarPainelLateral());
    // The model is parented to the window and the grid to the central widget, so Qt deletes both
    // with them.
    FModelo = new TCandidatosModel(this);
    viewGrid = new TGridCandidatos(centro);
    viewGrid->setObjectName(QStringLiteral("viewGrid"));
    viewGrid->setAccessibleName(QStringLiteral("Testes"));
    viewGrid->setModel(FModelo);
    // With a custom menu policy, the grid's menu can be prepared by PopupMenu1Popup before it
    // opens.
    viewGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    meio->addWidget(viewGrid, 1);
    layout->addLayout(meio, 1);
    setCentralWidget(centro);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuRelatorio = PopupMenu1->addAction(QStringLiteral("Im&primir Relatório..."));
    mnuRelatorio->setObjectName(QStringLiteral("mnuRelatorio"));
    PopupMenu1->addSeparator();
    ExcluirTeste1 = PopupMenu1->addAction(QStringLiteral("E&xcluir Teste..."));
    ExcluirTeste1->setObjectName(QStringLiteral("ExcluirTeste1"));
    ExcluirTeste1->setShortcut(QKeySequence::Delete);
    ExcluirTeste1->setShortcutContext(Qt::WidgetShortcut);
    // Every user-triggered handler goes through Acao, that is through ExecutarAcao, rather than
    // being called directly.
    connect(mnuRelatorio, &QAction::triggered, this, [this] { Acao([this] { mnuRelatorioClick(); }); });
    connect(ExcluirTeste1, &QAction::triggered, this, [this] { Acao([this] { ExcluirTeste1Click(); }); });
    connect(viewGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // When ExecutarAcao returns false for the preparation, the menu stays closed.
        if (!ExecutarAcao(this, [this] { PopupMenu1Popup(); }))
            return;
        // For a scroll area, the position comes in viewport coordinates, so it is mapped from the
        // viewport.
        PopupMenu1->popup(viewGrid->viewport()->mapToGlobal(pos));
    });
    connect(viewGrid, &TGridCandidatos::abrirSolicitado, this, [this] { Acao([this] { viewGridDblClick(); }); });
    connect(viewGrid, &TGridCandidatos::excluirSolicitado, this, [this] { Acao([this] { ExcluirTeste1Click(); }); });

    // Status bar: group path, maker, product and version, credits.
    auto *barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("sbQVT2"));
    barra->setSizeGripEnabled(true);
    // The credits are the longest text: at the default size every panel
    // shows its text whole; narrower, each ends in "…" with its tooltip.
    const int pesos[4] = {25, 20, 15, 40};
    for (int i = 0; i < 4; ++i) {
        FStatus[i] = new TRotuloElidido(barra);
        FStatus[i]->setObjectName(QStringLiteral("sbPainel%1").arg(i));
        barra->addWidget(FStatus[i], pesos[i]);
    }
    // A press on a panel reaches the bar too: the panels take no mouse events.
    barra->installEventFilter(this);
    setStatusBar(barra);
    MostrarNoStatus(1, NomeFabricante);
    // The version read from the executable file. If it comes back empty, the application's version
    // name is used.
    MostrarNoStatus(2, GetProductFullVersionName(QCoreApplication::applicationFilePath()));
    if (FStatus[2]->text().isEmpty())
        MostrarNoStatus(2, GetApplicationFullVersionName());
    FStatus[0]->setAccessibleName(QStringLiteral("Grupo selecionado"));

    // Reading order for the keyboard.
    QWidget *ordem[] = {btnAdicionar, btnBackupGroup, btnList, chkPendentes, chkFinalizados, radAlfabetica, radCronologica,
                        radNome,      radNumero,      radData, edtBuscaNome, edtBuscaNumero, edtBuscaData,  btnBuscar,
                        btnLimparFiltro, btnBackup,   btnRestore, btnVideos, btnManual, tvGroups, btnAddNode, btnDeleteNode,
                        btnEditNode, edtNodeName,     btnOk,   btnCancel, viewGrid, btnSair};
    // Starts at 1 so that each widget is chained after the one before it. The 28 entries give 27
    // links, ending at btnSair. All of them must already exist, which the Criar... calls above
    // ensure.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

TfrmPrincipal::~TfrmPrincipal() = default;

void TfrmPrincipal::Acao(const std::function<void()> &acao)
{
    // ExecutarAcao's result is discarded here; only the context menu uses it.
    ExecutarAcao(this, acao);
}

QWidget *TfrmPrincipal::CriarBarraSuperior()
{
    auto *barra = new QWidget;
    Branco(barra);
    barra->setFixedHeight(71);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(12, 4, 12, 4);
    btnAdicionar = new QPushButton(Icone(TDesenho::Adicionar), QStringLiteral("Adicionar Novo Teste"), barra);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar->setIconSize(QSize(44, 44));
    btnAdicionar->setFlat(true);
    btnAdicionar->setAutoDefault(false);
    btnAdicionar->setCursor(Qt::PointingHandCursor);
    // The platform's "New" key, Ctrl+N as the tooltip says.
    btnAdicionar->setShortcut(QKeySequence::New);
    btnAdicionar->setToolTip(QStringLiteral("Adicionar Novo Teste (Ctrl+N)"));
    QFont grande(QStringLiteral("Arial"));
    grande.setPixelSize(27);
    btnAdicionar->setFont(grande);
    QPalette verde = btnAdicionar->palette();
    verde.setColor(QPalette::ButtonText, QColor(62, 108, 69));
    btnAdicionar->setPalette(verde);
    btnSair = BotaoFigura(barra, QStringLiteral("btnSair"), TDesenho::Sair, QStringLiteral("Sair"), 40);
    h->addWidget(btnAdicionar);
    h->addStretch(1);
    h->addWidget(btnSair);
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { Acao([this] { btnAdicionarClick(); }); });
    // Closing is not wrapped in Acao; it calls close() directly.
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    return barra;
}

QWidget *TfrmPrincipal::CriarBarraComandos()
{
    auto *barra = new QWidget;
    Branco(barra);
    barra->setFixedHeight(56);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(8, 2, 8, 2);
    h->setSpacing(6);
    btnBackupGroup = BotaoFigura(barra, QStringLiteral("btnBackupGroup"), TDesenho::Configuracao,
                                 QStringLiteral("Exibe o painel de configuração"));
    btnList = BotaoFigura(barra, QStringLiteral("btnList"), TDesenho::Grupos, QStringLiteral("Exibe o painel com a lista de grupos"));
    h->addWidget(btnBackupGroup);
    h->addWidget(btnList);
    h->addSpacing(12);

    auto *caixa = new QFrame(barra);
    caixa->setFrameShape(QFrame::StyledPanel);
    auto *hc = new QHBoxLayout(caixa);
    hc->setContentsMargins(8, 2, 8, 2);
    chkPendentes = new QCheckBox(QStringLiteral("Pendentes"), caixa);
    chkPendentes->setObjectName(QStringLiteral("chkPendentes"));
    chkFinalizados = new QCheckBox(QStringLiteral("Finalizados"), caixa);
    chkFinalizados->setObjectName(QStringLiteral("chkFinalizados"));
    // With both boxes checked, PopulaGridView uses filter 0 and lists every test.
    chkPendentes->setChecked(true);
    chkFinalizados->setChecked(true);
    radAlfabetica = new QRadioButton(QStringLiteral("Alfabética"), caixa);
    radAlfabetica->setObjectName(QStringLiteral("radAlfabetica"));
    radCronologica = new QRadioButton(QStringLiteral("Cronológica"), caixa);
    radCronologica->setObjectName(QStringLiteral("radCronologica"));
    // The group makes the two sort radios exclusive.
    auto *ordem = new QButtonGroup(caixa);
    ordem->addButton(radAlfabetica);
    ordem->addButton(radCronologica);
    radAlfabetica->setChecked(true);
    hc->addWidget(chkPendentes);
    hc->addWidget(chkFinalizados);
    hc->addSpacing(14);
    hc->addWidget(radAlfabetica);
    hc->addWidget(radCronologica);
    h->addWidget(caixa);
    h->addSpacing(12);

    auto *busca = new QFrame(barra);
    busca->setFrameShape(QFrame::StyledPanel);
    auto *hb = new QHBoxLayout(busca);
    hb->setContentsMargins(8, 2, 8, 2);
    radNome = new QRadioButton(QStringLiteral("Nome"), busca);
    radNome->setObjectName(QStringLiteral("radNome"));
    radNumero = new QRadioButton(QStringLiteral("Número"), busca);
    radNumero->setObjectName(QStringLiteral("radNumero"));
    radData = new QRadioButton(QStringLiteral("Data"), busca);
    radData->setObjectName(QStringLiteral("radData"));
    // Ids 1 to 3 are the tags passed to OpcaoBusca, which uses them to show the matching input.
    FGrupoBusca = new QButtonGroup(busca);
    FGrupoBusca->addButton(radNome, 1);
    FGrupoBusca->addButton(radNumero, 2);
    FGrupoBusca->addButton(radData, 3);
    edtBuscaNome = new QLineEdit(busca);
    edtBuscaNome->setObjectName(QStringLiteral("edtBuscaNome"));
    edtBuscaNome->setAccessibleName(QStringLiteral("Nome"));
    edtBuscaNome->setPlaceholderText(QStringLiteral("Nome do avaliado"));
    edtBuscaNumero = new QLineEdit(busca);
    edtBuscaNumero->setObjectName(QStringLiteral("edtBuscaNumero"));
    edtBuscaNumero->setAccessibleName(QStringLiteral("Número"));
    edtBuscaNumero->setPlaceholderText(QStringLiteral("Número da folha"));
    // Digits only. In PopulaGridView, an empty text or one too long for an int makes toInt fail,
    // and the number search is then skipped.
    edtBuscaNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtBuscaNumero));
    edtBuscaData = new QDateEdit(QDate::currentDate(), busca);
    edtBuscaData->setObjectName(QStringLiteral("edtBuscaData"));
    edtBuscaData->setAccessibleName(QStringLiteral("Data"));
    edtBuscaData->setCalendarPopup(true);
    edtBuscaData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    for (QWidget *w : {static_cast<QWidget *>(edtBuscaNome), static_cast<QWidget *>(edtBuscaNumero),
                       static_cast<QWidget *>(edtBuscaData)})
        w->setFixedWidth(170);
    // Only the name input shows at first. No search radio is checked, so searching stays disabled
    // until one is chosen.
    edtBuscaNumero->hide();
    edtBuscaData->hide();
    btnBuscar = BotaoFigura(busca, QStringLiteral("btnBuscar"), TDesenho::Buscar,
                            QStringLiteral("Realizar a busta dos testes de acordo com os parâmetros."), 24);
    btnLimparFiltro = BotaoFigura(busca, QStringLiteral("btnLimparFiltro"), TDesenho::LimparFiltro,
                                  QStringLiteral("Limpa os parâmetros de pesquisa."), 24);
    // OpcaoBusca enables search; btnBuscarClick enables clearing.
    btnBuscar->setEnabled(false);
    btnLimparFiltro->setEnabled(false);
    hb->addWidget(radNome);
    hb->addWidget(radNumero);
    hb->addWidget(radData);
    hb->addWidget(edtBuscaNome);
    hb->addWidget(edtBuscaNumero);
    hb->addWidget(edtBuscaData);
    hb->addWidget(btnBuscar);
    hb->addWidget(btnLimparFiltro);
    h->addWidget(busca);
    h->addStretch(1);

    connect(btnBackupGroup, &QPushButton::clicked, this, [this] { Acao([this] { btnBackupGroupClick(); }); });
    connect(btnList, &QPushButton::clicked, this, [this] { Acao([this] { btnListClick(); }); });
    for (QCheckBox *c : {chkPendentes, chkFinalizados}) {
        connect(c, &QCheckBox::toggled, this, [this, c](bool marcado) {
            // The last checked box stays checked, however it was changed.
            if (!marcado && !chkPendentes->isChecked() && !chkFinalizados->isChecked()) {
                // The box is checked again with its signals blocked, so no second toggled fires
                // and the list is not reloaded for a change that did not happen.
                QSignalBlocker bloqueio(c);
                c->setChecked(true);
                return;
            }
            // Every other change of a box reloads the list.
            Acao([this] { PopulaGridView(); });
        });
    }
    // Both radios are connected, but only the one becoming checked reloads. The other one's
    // toggled(false) is ignored, so a switch of order lists once, not twice.
    connect(radAlfabetica, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            Acao([this] { PopulaGridView(); });
    });
    connect(radCronologica, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            Acao([this] { PopulaGridView(); });
    });
    // idToggled fires for the button being unchecked too; only the newly checked mode is acted on.
    connect(FGrupoBusca, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        if (marcado)
            Acao([this, id] { OpcaoBusca(id); });
    });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { Acao([this] { btnBuscarClick(); }); });
    connect(btnLimparFiltro, &QPushButton::clicked, this, [this] { Acao([this] { btnLimparFiltroClick(); }); });
    // Enter in a search input searches.
    for (QLineEdit *e : {edtBuscaNome, edtBuscaNumero})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            // Enter searches only once a search mode has been chosen, which is when btnBuscar is
            // enabled.
            if (btnBuscar->isEnabled())
                btnBuscar->click();
        });
    // QDateEdit has no returnPressed signal, so its Enter key is caught in eventFilter.
    edtBuscaData->installEventFilter(this);
    return barra;
}

// Builds one side-panel entry: an icon button with a bold caption and an optional second line. The
// int desenho is cast to TDesenho. An empty dica falls back to the title for the tooltip.
QWidget *TfrmPrincipal::BotaoConfiguracao(QPushButton *&botao, const QString &nome, int desenho, const QString &titulo,
                                          const QString &dica, const QString &linha2)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(6, 4, 6, 4);
    botao = BotaoFigura(w, nome, static_cast<TDesenho>(desenho), dica.isEmpty() ? titulo : dica, 36);
    botao->setAccessibleName(titulo);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto *l1 = new QLabel(titulo, w);
    l1->setBuddy(botao);
    l1->setWordWrap(true);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    f.setBold(true);
    l1->setFont(f);
    QPalette pal = l1->palette();
    // White captions, to read on the panel's coloured background.
    pal.setColor(QPalette::WindowText, Qt::white);
    l1->setPalette(pal);
    textos->addWidget(l1);
    if (!linha2.isEmpty()) {
        auto *l2 = new QLabel(linha2, w);
        l2->setWordWrap(true);
        QFont f2(QStringLiteral("Arial"));
        f2.setPixelSize(11);
        l2->setFont(f2);
        l2->setPalette(pal);
        textos->addWidget(l2);
        botao->setAccessibleDescription(linha2);
    }
    h->addWidget(botao, 0, Qt::AlignTop);
    h->addLayout(textos, 1);
    // The caption is part of the entry: a click on it is a click on the button.
    w->setProperty("botaoDaEntrada", QVariant::fromValue<QObject *>(botao));
    w->setCursor(Qt::PointingHandCursor);
    w->installEventFilter(this);
    for (QLabel *l : w->findChildren<QLabel *>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

QWidget *TfrmPrincipal::CriarPainelLateral()
{
    pnGroups = new QWidget;
    pnGroups->setObjectName(QStringLiteral("pnGroups"));
    pnGroups->setAutoFillBackground(true);
    QPalette pal = pnGroups->palette();
    // The same colour for Window and Base, so the tree and the stack blend into the panel.
    pal.setColor(QPalette::Window, CorPainel());
    pal.setColor(QPalette::Base, CorPainel());
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::white);
    pnGroups->setPalette(pal);
    // The panel starts closed, at width 0 and hidden. AnimarPainel opens it.
    pnGroups->setFixedWidth(0);
    pnGroups->hide();
    auto *v = new QVBoxLayout(pnGroups);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Page 0 holds the configuration entries and page 1 the group tree. ShowBkpPanel and
    // ShowGroupPanel pick the page.
    FPilhaLateral = new QStackedWidget(pnGroups);
    v->addWidget(FPilhaLateral);

    auto *config = new QWidget;
    auto *vc = new QVBoxLayout(config);
    vc->setContentsMargins(4, 10, 4, 10);
    vc->addWidget(BotaoConfiguracao(btnBackup, QStringLiteral("btnBackup"), static_cast<int>(TDesenho::Backup),
                                    QStringLiteral("Cópia de Segurança"), QStringLiteral("Executa a cópia de segurança"),
                                    QStringLiteral("Faça o backup das suas informações")));
    vc->addWidget(BotaoConfiguracao(btnRestore, QStringLiteral("btnRestore"), static_cast<int>(TDesenho::Restore),
                                    QStringLiteral("Restauração"), QStringLiteral("Executa a restauração da cópia de segurança"),
                                    QStringLiteral("Recupere suas informações mais antigas")));
    vc->addWidget(BotaoConfiguracao(btnVideos, QStringLiteral("btnVideos"), static_cast<int>(TDesenho::Videos),
                                    QStringLiteral("Vídeos Tutoriais"), QString(), QString()));
    vc->addWidget(BotaoConfiguracao(btnManual, QStringLiteral("btnManual"), static_cast<int>(TDesenho::Manual),
                                    QStringLiteral("Manual do Usuário"), QStringLiteral("Acesso ao Manual do Usuário"), QString()));
    vc->addStretch(1);
    FPilhaLateral->addWidget(config);

    auto *grupos = new QWidget;
    auto *vg = new QVBoxLayout(grupos);
    vg->setContentsMargins(0, 0, 0, 0);
    vg->setSpacing(0);
    tvGroups = new TArvoreGrupos(grupos);
    tvGroups->setObjectName(QStringLiteral("tvGroups"));
    tvGroups->setAccessibleName(QStringLiteral("Grupos"));
    tvGroups->setHeaderHidden(true);
    tvGroups->setColumnCount(1);
    // Names are edited in edtNodeName, never in place in the tree.
    tvGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvGroups->setFrameShape(QFrame::NoFrame);
    // Sorting keeps siblings alphabetical. Items added or renamed by the code are re-sorted with
    // sortItems.
    tvGroups->setSortingEnabled(true);
    tvGroups->sortByColumn(0, Qt::AscendingOrder);
    QFont ft(QStringLiteral("Arial"));
    ft.setPixelSize(16);
    tvGroups->setFont(ft);
    tvGroups->setPalette(pal);
    tvGroups->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(62,108,69); color: white; }"
                                           "QTreeWidget::item:selected { background: rgb(38,74,44); color: white; }"));
    vg->addWidget(tvGroups, 1);

    pnGroupCommands = new QWidget(grupos);
    pnGroupCommands->setObjectName(QStringLiteral("pnGroupCommands"));
    // The command row starts at height 0 and is revealed the first time a group is clicked, in
    // tvGroupsClick.
    pnGroupCommands->setFixedHeight(0);
    pnGroupCommands->setAutoFillBackground(true);
    QPalette claro = pnGroupCommands->palette();
    claro.setColor(QPalette::Window, QColor(235, 240, 235));
    pnGroupCommands->setPalette(claro);
    auto *hg = new QHBoxLayout(pnGroupCommands);
    hg->setContentsMargins(4, 2, 4, 2);
    hg->setSpacing(2);
    btnAddNode = BotaoFigura(pnGroupCommands, QStringLiteral("btnAddNode"), TDesenho::AdicionarGrupo,
                             QStringLiteral("Adiciona um novo grupo"), 22);
    btnDeleteNode = BotaoFigura(pnGroupCommands, QStringLiteral("btnDeleteNode"), TDesenho::ExcluirGrupo,
                                QStringLiteral("Exclui um grupo"), 22);
    btnEditNode = BotaoFigura(pnGroupCommands, QStringLiteral("btnEditNode"), TDesenho::EditarGrupo,
                              QStringLiteral("Altera o nome de um grupo"), 22);
    edtNodeName = new QLineEdit(pnGroupCommands);
    edtNodeName->setObjectName(QStringLiteral("edtNodeName"));
    edtNodeName->setAccessibleName(QStringLiteral("Nome do grupo"));
    // Group names are capped at 100 characters.
    edtNodeName->setMaxLength(100);
    // Black on white, not the panel's colours.
    QPalette entrada = edtNodeName->palette();
    entrada.setColor(QPalette::Base, Qt::white);
    entrada.setColor(QPalette::Text, Qt::black);
    edtNodeName->setPalette(entrada);
    btnOk = BotaoFigura(pnGroupCommands, QStringLiteral("btnOk"), TDesenho::Ok,
                        QStringLiteral("Confirma a inclusão ou alteração de um grupo"), 20);
    btnCancel = BotaoFigura(pnGroupCommands, QStringLiteral("btnCancel"), TDesenho::Cancelar,
                            QStringLiteral("Cancela a inclusão ou edição de um grupo"), 20);
    btnOk->setToolTip(btnOk->toolTip() + QStringLiteral(" (Enter)"));
    btnCancel->setToolTip(btnCancel->toolTip() + QStringLiteral(" (Esc)"));
    // The buttons sit centred; the name input, while editing, takes the row.
    FEspacoEsquerdo = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    FEspacoDireito = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hg->addItem(FEspacoEsquerdo);
    for (QWidget *w : {static_cast<QWidget *>(btnAddNode), static_cast<QWidget *>(btnDeleteNode),
                       static_cast<QWidget *>(btnEditNode)})
        hg->addWidget(w);
    hg->addWidget(edtNodeName, 1);
    hg->addWidget(btnOk);
    hg->addWidget(btnCancel);
    hg->addItem(FEspacoDireito);
    // The input, Ok and Cancel show only while adding or renaming.
    edtNodeName->hide();
    btnOk->hide();
    btnCancel->hide();
    vg->addWidget(pnGroupCommands);
    FPilhaLateral->addWidget(grupos);

    connect(btnBackup, &QPushButton::clicked, this, [this] { Acao([this] { btnBackupClick(); }); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { Acao([this] { btnRestoreClick(); }); });
    connect(btnVideos, &QPushButton::clicked, this, [this] { Acao([this] { btnVideosClick(); }); });
    connect(btnManual, &QPushButton::clicked, this, [this] { Acao([this] { btnManualClick(); }); });
    // Skipped while the code itself changes the current item, or when the tree is cleared and no
    // item is current.
    connect(tvGroups, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *atual) {
        if (FMontandoArvore || !atual)
            return;
        Acao([this, atual] { tvGroupsClick(atual); });
    });
    // currentItemChanged does not fire for a click on the item already current, so this catches
    // that click when an edit is open. tvGroupsClick then ends the edit.
    connect(tvGroups, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click on the group already selected still leaves an edit.
        if (item == FGrupoSelecionado && FModoEdicao != ModoNenhum)
            Acao([this, item] { tvGroupsClick(item); });
    });
    connect(tvGroups, &TArvoreGrupos::candidatoSolto, this, [this](QTreeWidgetItem *item, int32_t id) {
        Acao([this, item, id] { tvGroupsDragDrop(item, id); });
    });
    connect(btnAddNode, &QPushButton::clicked, this, [this] { Acao([this] { btnAddNodeClick(); }); });
    connect(btnDeleteNode, &QPushButton::clicked, this, [this] { Acao([this] { btnDeleteNodeClick(); }); });
    connect(btnEditNode, &QPushButton::clicked, this, [this] { Acao([this] { btnEditNodeClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { Acao([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Acao([this] { btnCancelClick(); }); });
    connect(edtNodeName, &QLineEdit::returnPressed, this, [this] { Acao([this] { btnOKClick(); }); });
    // The Esc shortcut acts only while the name input has focus.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), edtNodeName, nullptr, nullptr, Qt::WidgetShortcut);
    connect(esc, &QShortcut::activated, this, [this] { Acao([this] { btnCancelClick(); }); });
    return pnGroups;
}

// ---------------------------------------------------------------- start-up

void TfrmPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs FormShow only on the first show, not each time the window is shown again.
    if (FMostrado)
        return;
    FMostrado = true;
    FormShow();
}

void TfrmPrincipal::FormShow()
{
    // Resets the selection and the panel flags before anything is listed.
    FGrupoSelecionado = nullptr;
    FPainelGrupos = false;
    FPainelConfiguracao = false;
    MostrarNoStatus(3, Creditos[0]);
    // The index matches Creditos[0], just shown, so the first shift-click shows entry 1.
    FCreditos = 0;
    // The listing waits until the window is on screen.
    QMetaObject::invokeMethod(this, [this] { Acao([this] { AfterFormShow(); }); }, Qt::QueuedConnection);
}

void TfrmPrincipal::AfterFormShow()
{
    // The update check runs beside the window, which stays usable: its
    // question comes when the server has answered, once no dialog is open.
    IniciarVerificacaoAtualizacao(this, GetApplicationFileVersion());
    // At this point FGrupoSelecionado is null, so the grid lists every test; PopulaGrupos then
    // builds the tree with no selection.
    PopulaGridView();
    PopulaGrupos();
    // Panel 0 shows the root path until a group is chosen and ShowPath replaces it.
    MostrarNoStatus(0, QStringLiteral("\\QVT"));
}

// ---------------------------------------------------------------- listing

void TfrmPrincipal::PopulaGridView()
{
    // 1 means chronological order and 0 alphabetical, as passed to every TQVT2Business listing.
    const int ordem = radCronologica->isChecked() ? 1 : 0;
    int filtro = 0;
    // Filter 0 means both statuses, 2 finalised only and 1 pending only. The box left checked
    // alone is disabled so it can't be unchecked by a click. The else branch is the pending-only
    // case, since the toggled guard never lets both boxes be unchecked.
    if (chkPendentes->isChecked() && chkFinalizados->isChecked()) {
        filtro = 0;
        chkPendentes->setEnabled(true);
        chkFinalizados->setEnabled(true);
    } else if (chkFinalizados->isChecked()) {
        filtro = 2;
        chkFinalizados->setEnabled(false);
        chkPendentes->setEnabled(true);
    } else {
        filtro = 1;
        chkPendentes->setEnabled(false);
        chkFinalizados->setEnabled(true);
    }

    // A fresh list, shown only once the listing succeeded: a failure leaves
    // the grid as it was.
    auto lista = std::make_unique<TCandidatos>();
    bool numeroOk = false;
    // The number is parsed whether or not the number mode is on; numeroOk gates its use below.
    const int numero = edtBuscaNumero->text().toInt(&numeroOk);
    // Precedence: a name search with text, then a number search with a valid number, then a date
    // search (from midnight of the chosen day), then the selected group, then everything. A search
    // mode with an empty input falls through. For example, Nome checked, an empty name and a group
    // selected give that group's listing.
    if (radNome->isChecked() && !edtBuscaNome->text().isEmpty())
        TQVT2Business::GetCandidatosByNome(*lista, edtBuscaNome->text(), ordem, filtro);
    else if (radNumero->isChecked() && numeroOk)
        TQVT2Business::GetCandidatosByNumeroFolha(*lista, numero, ordem, filtro);
    else if (radData->isChecked())
        TQVT2Business::GetCandidatosByDataAplicacao(*lista, QDateTime(edtBuscaData->date(), QTime(0, 0)), ordem, filtro);
    else if (!FGrupoSelecionado)
        TQVT2Business::GetAllCandidatos(*lista, ordem, filtro);
    else
        TQVT2Business::GetCandidatosByGroup(*lista, FGrupoSelecionado->data(0, TArvoreGrupos::IdRole).toInt(), ordem, filtro);

    // The model takes the new list over; the previous one is only replaced at this point.
    FModelo->SetCandidatos(std::move(lista));
    viewGrid->SelecionarLinha(0);
}

void TfrmPrincipal::OpcaoBusca(int tag)
{
    // Choosing any mode enables search. The clear button waits until a search has actually run.
    btnBuscar->setEnabled(true);
    edtBuscaNome->setVisible(tag == 1);
    edtBuscaNumero->setVisible(tag == 2);
    edtBuscaData->setVisible(tag == 3);
    // Any tag other than 1 or 2 gives the date input.
    QWidget *campo = tag == 1 ? static_cast<QWidget *>(edtBuscaNome)
                              : tag == 2 ? static_cast<QWidget *>(edtBuscaNumero) : static_cast<QWidget *>(edtBuscaData);
    campo->setFocus();
}

void TfrmPrincipal::btnBuscarClick()
{
    btnLimparFiltro->setEnabled(true);
    PopulaGridView();
}

void TfrmPrincipal::btnLimparFiltroClick()
{
    // Nothing of the cleared filter stays on screen.
    edtBuscaNome->clear();
    edtBuscaNumero->clear();
    edtBuscaData->setDate(QDate::currentDate());
    // An exclusive group refuses to uncheck its checked button. Turning exclusivity off lets all
    // three be cleared, and it is turned back on right after.
    FGrupoBusca->setExclusive(false);
    for (QRadioButton *r : {radNome, radNumero, radData})
        r->setChecked(false);
    FGrupoBusca->setExclusive(true);
    btnBuscar->setEnabled(false);
    btnLimparFiltro->setEnabled(false);
    // With no search mode checked, the list goes back to the selected group or to all tests.
    PopulaGridView();
}

// ---------------------------------------------------------------- groups

QTreeWidgetItem *TfrmPrincipal::AdicionaGrupo(QTreeWidgetItem *pai, const QString &nome, int32_t id)
{
    // A null parent makes a top-level item.
    auto *item = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(tvGroups);
    item->setText(0, nome);
    // The group id is kept under IdRole and read back with toInt wherever a group is saved,
    // deleted or listed.
    item->setData(0, TArvoreGrupos::IdRole, id);
    item->setIcon(0, Icone(TDesenho::Grupos));
    return item;
}

// Adds, under node, every group whose parent is idPai, then recurses into each one. For example,
// groups id 1 (parent -1) and id 2 (parent 1), called with 0: group 1 counts as parent 0 and goes
// at the root, and the recursion with idPai 1 puts 2 under it.
void TfrmPrincipal::MontaGrupos(QTreeWidgetItem *node, int32_t idPai, const TGrupos &grupos)
{
    for (int i = 0; i < grupos.GetCount(); ++i) {
        const TGrupo *g = grupos.GetItems(i);
        // A group without parent is read as parent 0: the roots.
        const int32_t pai = g->GetGrupoPai() < 0 ? 0 : g->GetGrupoPai();
        // The id check keeps a group recorded as its own parent from recursing into itself.
        if (pai == idPai && g->GetID() != idPai)
            MontaGrupos(AdicionaGrupo(node, g->GetNomeGrupo(), g->GetID()), g->GetID(), grupos);
    }
}

void TfrmPrincipal::PopulaGrupos()
{
    TGrupos grupos;
    TQVT2Business::GetAllGrupos(grupos);
    // Raised for the whole rebuild, since clearing and inserting items change the current item.
    FMontandoArvore = true;
    tvGroups->clear();
    FGrupoSelecionado = nullptr;
    MontaGrupos(nullptr, 0, grupos);
    // Only the first top-level item is expanded, with all its descendants.
    if (QTreeWidgetItem *raiz = tvGroups->topLevelItem(0))
        tvGroups->expandRecursively(tvGroups->indexFromItem(raiz));
    // No item is current after a rebuild, matching the null FGrupoSelecionado.
    tvGroups->setCurrentItem(nullptr);
    FMontandoArvore = false;
}

QTreeWidgetItem *TfrmPrincipal::ItemDoGrupo(int32_t id) const
{
    // A depth-first walk over every item. It returns the first item with the id, or null if none
    // has it.
    QTreeWidgetItemIterator it(tvGroups);
    while (*it) {
        if ((*it)->data(0, TArvoreGrupos::IdRole).toInt() == id)
            return *it;
        ++it;
    }
    return nullptr;
}

void TfrmPrincipal::tvGroupsClick(QTreeWidgetItem *node)
{
    // Any group click ends an add or rename in progress.
    FModoEdicao = ModoNenhum;
    // The command row is revealed, animated, on the first group click only.
    if (!FComandosGrupoMostrados) {
        FComandosGrupoMostrados = true;
        AnimarComandosGrupo();
    }
    SelecionarGrupo(node);
}

void TfrmPrincipal::SelecionarGrupo(QTreeWidgetItem *node)
{
    FGrupoSelecionado = node;
    // Guarded so that setting the current item does not re-enter tvGroupsClick through
    // currentItemChanged.
    FMontandoArvore = true;
    tvGroups->setCurrentItem(node);
    FMontandoArvore = false;
    // The buttons are refreshed first, then the status path, then the grid for the new group.
    ShowCommandButtons();
    ShowPath(node);
    PopulaGridView();
}

void TfrmPrincipal::ShowPath(QTreeWidgetItem *node)
{
    QString caminho;
    // Walks up to the root, prepending each name. A root "A" with a child "B" gives "\A\B".
    for (QTreeWidgetItem *n = node; n; n = n->parent())
        caminho = QStringLiteral("\\") + n->text(0) + caminho;
    MostrarNoStatus(0, caminho);
}

void TfrmPrincipal::ShowCommandButtons()
{
    // Only groups below a top-level item may be renamed or deleted; a top-level group can only
    // take subgroups.
    const bool abaixoDaRaiz = FGrupoSelecionado && FGrupoSelecionado->parent();
    const QSizePolicy::Policy espaco = FModoEdicao == ModoNenhum ? QSizePolicy::Expanding : QSizePolicy::Fixed;
    FEspacoEsquerdo->changeSize(0, 0, espaco, QSizePolicy::Minimum);
    FEspacoDireito->changeSize(0, 0, espaco, QSizePolicy::Minimum);
    // Without the invalidate, the spacers' new size policy would not be applied to the row.
    pnGroupCommands->layout()->invalidate();
    if (FModoEdicao == ModoNenhum) {
        edtNodeName->hide();
        btnOk->hide();
        btnCancel->hide();
        btnAddNode->show();
        btnDeleteNode->setVisible(abaixoDaRaiz);
        btnEditNode->setVisible(abaixoDaRaiz);
    } else {
        btnAddNode->hide();
        btnDeleteNode->hide();
        btnEditNode->hide();
        // Adding starts from an empty input. Renaming keeps the text, which btnEditNodeClick fills
        // in after this call.
        if (FModoEdicao == ModoAdicionar)
            edtNodeName->clear();
        edtNodeName->show();
        btnOk->show();
        btnCancel->show();
        edtNodeName->setFocus();
    }
}

void TfrmPrincipal::btnAddNodeClick()
{
    // A new group always needs a parent, which is the selected group.
    if (!FGrupoSelecionado)
        return;
    FModoEdicao = ModoAdicionar;
    ShowCommandButtons();
}

void TfrmPrincipal::btnEditNodeClick()
{
    // The same rule as the hidden buttons: no rename without a selection or at the top level.
    if (!FGrupoSelecionado || !FGrupoSelecionado->parent())
        return;
    FModoEdicao = ModoRenomear;
    ShowCommandButtons();
    edtNodeName->setText(FGrupoSelecionado->text(0));
    edtNodeName->selectAll();
}

void TfrmPrincipal::btnOKClick()
{
    const QString nome = edtNodeName->text().trimmed();
    // An empty or blank name does nothing, and the edit stays open.
    if (nome.isEmpty() || !FGrupoSelecionado || FModoEdicao == ModoNenhum)
        return;
    if (FModoEdicao == ModoAdicionar) {
        TGrupo grupo;
        grupo.SetNomeGrupo(nome);
        grupo.SetGrupoPai(FGrupoSelecionado->data(0, TArvoreGrupos::IdRole).toInt());
        TQVT2Business::SaveGrupo(grupo);
        // The new item gets the id read from grupo after SaveGrupo has run.
        AdicionaGrupo(FGrupoSelecionado, nome, grupo.GetID());
        // Re-sorted, because an item added by code is not placed by the sorting view on its own.
        tvGroups->sortItems(0, Qt::AscendingOrder);
        FGrupoSelecionado->setExpanded(true);
        tvGroups->setFocus();
    } else {
        TGrupo grupo;
        grupo.SetID(FGrupoSelecionado->data(0, TArvoreGrupos::IdRole).toInt());
        grupo.SetNomeGrupo(nome);
        QTreeWidgetItem *pai = FGrupoSelecionado->parent();
        // The parent is resent unchanged; a top-level group would give 0.
        grupo.SetGrupoPai(pai ? pai->data(0, TArvoreGrupos::IdRole).toInt() : 0);
        TQVT2Business::EditGrupo(grupo);
        FGrupoSelecionado->setText(0, nome);
        tvGroups->sortItems(0, Qt::AscendingOrder);
        tvGroups->setFocus();
        // The status path is refreshed to show the new name.
        ShowPath(FGrupoSelecionado);
    }
    FModoEdicao = ModoNenhum;
    ShowCommandButtons();
}

void TfrmPrincipal::btnCancelClick()
{
    FModoEdicao = ModoNenhum;
    tvGroups->setFocus();
    ShowCommandButtons();
}

void TfrmPrincipal::btnDeleteNodeClick()
{
    QTreeWidgetItem *node = FGrupoSelecionado;
    if (!node || !node->parent())
        return;
    const int32_t id = node->data(0, TArvoreGrupos::IdRole).toInt();
    TCandidatos avaliacoes;
    // Lists the group's tests of every status (filter 0), only to count them.
    TQVT2Business::GetCandidatosByGroup(avaliacoes, id, 0, 0);
    const int quantidade = avaliacoes.GetCount();
    const int filhos = node->childCount();
    if (quantidade > 0 || filhos > 0) {
        // Singular for one test; plural otherwise. When the count is 0, this text is unused.
        const QString a = quantidade < 2 ? QStringLiteral("a avaliação") : QStringLiteral("as avaliações");
        const QString b = filhos == 1 ? QStringLiteral("o subgrupo") : QStringLiteral("os subgrupos");
        QString texto;
        // Three cases. For example, 3 tests and no subgroups give "Primeiro mova as avaliações
        // antes de excluir esse grupo!". Tests and subgroups together ask for both steps.
        if (quantidade == 0)
            texto = QStringLiteral("Primeiro exclua ") + b + QStringLiteral(" antes de excluir esse grupo!");
        else if (filhos > 0)
            texto = QStringLiteral("Primeiro mova ") + a + QStringLiteral(", depois exclua ") + b +
                    QStringLiteral(" antes de excluir esse grupo!");
        else
            texto = QStringLiteral("Primeiro mova ") + a + QStringLiteral(" antes de excluir esse grupo!");
        MyMessageDlg(texto, TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return;
    }
    // The second button is the default, so Enter does not confirm the deletion.
    if (MyMessageDlg(QStringLiteral("Você confirma a exclusão desse grupo?"), TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao,
                     TBotaoPadrao::bpSegundo) != mrYes)
        return;
    TGrupo grupo;
    grupo.SetID(id);
    TQVT2Business::DeleteGrupo(grupo);
    FModoEdicao = ModoNenhum;
    QTreeWidgetItem *pai = node->parent();
    // Deleting the current item changes the current item, so tvGroupsClick is kept out.
    FMontandoArvore = true;
    delete node;
    FMontandoArvore = false;
    // The parent becomes the selection, and the grid lists its tests.
    SelecionarGrupo(pai);
    tvGroups->setFocus();
}

void TfrmPrincipal::tvGroupsDragDrop(QTreeWidgetItem *node, int32_t candidatoID)
{
    // A drop acts only while the group panel is open.
    if (!FPainelGrupos || !node)
        return;
    std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(candidatoID);
    // A candidate without an assessment is left where it was.
    if (!candidato->GetAvaliacao())
        return;
    candidato->GetAvaliacao()->SetGrupo_ID(node->data(0, TArvoreGrupos::IdRole).toInt());
    TQVT2Business::SaveCandidato(*candidato);
    // Selects the target group, so the moved test is visible in its listing.
    SelecionarGrupo(node);
}

// ---------------------------------------------------------------- tests

int32_t TfrmPrincipal::IdCandidatoSelecionado() const
{
    const TCandidato *c = FModelo->Candidato(viewGrid->LinhaSelecionada());
    // -1 stands for no selected row or no candidate at it.
    return c ? c->GetID() : -1;
}

void TfrmPrincipal::viewGridDblClick()
{
    // An open group panel is closed before the test opens.
    if (FPainelGrupos)
        ShowGroupPanel(false);
    // The row position is remembered, because MostraFormularioTeste reloads the grid.
    const int linha = viewGrid->LinhaSelecionada();
    const int32_t id = IdCandidatoSelecionado();
    if (id < 0)
        return;
    std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
    MostraFormularioTeste(*candidato);
    viewGrid->SelecionarLinha(linha);
}

void TfrmPrincipal::btnAdicionarClick()
{
    // A new test is filed in the selected group, if there is one.
    std::unique_ptr<TCandidato> candidato = TQVT2Business::CreateCandidato();
    if (FGrupoSelecionado)
        candidato->GetAvaliacao()->SetGrupo_ID(FGrupoSelecionado->data(0, TArvoreGrupos::IdRole).toInt());
    MostraFormularioTeste(*candidato);
}

void TfrmPrincipal::MostraFormularioTeste(TCandidato &candidato)
{
    // The notice comes first and may be switched off. The test dialog lives in its own scope, so
    // it is destroyed before the grid is reloaded.
    TfrmMensagemCPF::Apresentar(this);
    {
        TfrmAdicionarTeste frm(candidato, this);
        frm.AbrirNoTamanhoDe(this);
        frm.exec();
    }
    PopulaGridView();
}

void TfrmPrincipal::ExcluirTeste1Click()
{
    const int32_t id = IdCandidatoSelecionado();
    if (id < 0)
        return;
    std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
    // Asks with the candidate's name; the default button is No.
    if (MyMessageDlg(QStringLiteral("Você confirma a exclusão do teste de ") + candidato->GetNome() + QStringLiteral("?"),
                     TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo) != mrYes)
        return;
    TQVT2Business::DeleteCandidato(*candidato);
    PopulaGridView();
}

void TfrmPrincipal::PopupMenu1Popup()
{
    const int32_t id = IdCandidatoSelecionado();
    if (id < 0)
        return;
    std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
    // The report is offered only for an assessment with a non-empty TabelaTetronID.
    mnuRelatorio->setEnabled(candidato->GetAvaliacao() && !candidato->GetAvaliacao()->GetTabelaTetronID().isEmpty());
}

void TfrmPrincipal::mnuRelatorioClick()
{
    const int32_t id = IdCandidatoSelecionado();
    if (id < 0)
        return;
    // The step-4 form is used only to print; it is never shown.
    TfrmPasso4 passo4;
    std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(id);
    passo4.PrintReportCandidato(*candidato);
}

// ---------------------------------------------------------------- panels and others

void TfrmPrincipal::btnBackupClick()
{
    // The process drives the progress window, which is destroyed when this method returns.
    TfrmBackupRestore frm(this);
    TProcessoBackup processo(frm);
    processo.Executar();
}

void TfrmPrincipal::btnRestoreClick()
{
    // An empty name makes the restore ask for the file with a dialog.
    RestaurarArquivo(QString());
}

// The progress window lives in its own scope, so it is closed before the data is reloaded.
void TfrmPrincipal::RestaurarArquivo(const QString &arquivo)
{
    {
        TfrmBackupRestore frm(this);
        frm.SetArquivoParaAbrir(arquivo);
        TProcessoRestore processo(frm);
        processo.Executar();
    }
    // The restored database has its own groups and assessments.
    PopulaGrupos();
    // PopulaGrupos clears the selection, so the path goes back to the root and the grid lists
    // every test.
    MostrarNoStatus(0, QStringLiteral("\\QVT"));
    PopulaGridView();
}

void TfrmPrincipal::btnVideosClick()
{
    TfrmVideos frm(this);
    frm.exec();
}

void TfrmPrincipal::btnManualClick()
{
    AbrirManual(this);
}

void TfrmPrincipal::btnListClick()
{
    // The two panels share one side area, so opening one closes the other first. AnimarPainel then
    // stops the closing animation and opens from the width it had reached.
    if (FPainelConfiguracao)
        ShowBkpPanel(false);
    ShowGroupPanel(!FPainelGrupos);
}

void TfrmPrincipal::btnBackupGroupClick()
{
    if (FPainelGrupos)
        ShowGroupPanel(false);
    ShowBkpPanel(!FPainelConfiguracao);
}

void TfrmPrincipal::ShowGroupPanel(bool mostrar)
{
    // Nothing happens if the panel is already in the requested state.
    if (mostrar == FPainelGrupos)
        return;
    FPainelGrupos = mostrar;
    btnList->setToolTip(mostrar ? QStringLiteral("Oculta o painel com a lista de grupos")
                                : QStringLiteral("Exibe o painel com a lista de grupos"));
    if (mostrar) {
        FPilhaLateral->setCurrentIndex(1);
        // The command row comes back only if a group click has revealed it before.
        if (FComandosGrupoMostrados)
            pnGroupCommands->setFixedHeight(kAlturaComandos);
        AnimarPainel(true);
        tvGroups->setFocus();
    } else {
        // The command row collapses with the panel.
        pnGroupCommands->setFixedHeight(0);
        AnimarPainel(false);
    }
}

void TfrmPrincipal::ShowBkpPanel(bool mostrar)
{
    if (mostrar == FPainelConfiguracao)
        return;
    FPainelConfiguracao = mostrar;
    btnBackupGroup->setToolTip(mostrar ? QStringLiteral("Oculta o painel de configuração")
                                       : QStringLiteral("Exibe o painel de configuração"));
    if (mostrar)
        FPilhaLateral->setCurrentIndex(0);
    AnimarPainel(mostrar);
    if (mostrar)
        btnBackup->setFocus();
}

void TfrmPrincipal::AnimarPainel(bool abrir)
{
    // An animation still running is stopped and deleted, so two animations never set the width at
    // once.
    if (FAnimacaoPainel) {
        FAnimacaoPainel->stop();
        delete FAnimacaoPainel;
        FAnimacaoPainel = nullptr;
    }
    // A stopped animation may have left the grid's updates off.
    viewGrid->setUpdatesEnabled(true);
    // A hidden panel counts as width 0, whatever width it was last given.
    const int inicio = pnGroups->isVisible() ? pnGroups->width() : 0;
    const int fim = abrir ? kLarguraPainel : 0;
    pnGroups->show();
    // With animations off, or the panel already at its target, the final width and visibility are
    // set at once.
    if (!gAnimacoes || inicio == fim) {
        pnGroups->setFixedWidth(fim);
        pnGroups->setVisible(abrir);
        return;
    }
    FAnimacaoPainel = new QVariantAnimation(this);
    FAnimacaoPainel->setStartValue(inicio);
    FAnimacaoPainel->setEndValue(fim);
    FAnimacaoPainel->setDuration(160);
    // The grid lays itself out once, at the end.
    viewGrid->setUpdatesEnabled(false);
    connect(FAnimacaoPainel, &QVariantAnimation::valueChanged, pnGroups, [this](const QVariant &v) { pnGroups->setFixedWidth(v.toInt()); });
    connect(FAnimacaoPainel, &QVariantAnimation::finished, this, [this, abrir] {
        // Sets the exact final width and visibility, whatever the last animated value was.
        pnGroups->setFixedWidth(abrir ? kLarguraPainel : 0);
        pnGroups->setVisible(abrir);
        viewGrid->setUpdatesEnabled(true);
    });
    FAnimacaoPainel->start();
}

void TfrmPrincipal::AnimarComandosGrupo()
{
    if (!gAnimacoes) {
        pnGroupCommands->setFixedHeight(kAlturaComandos);
        return;
    }
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(0);
    anim->setEndValue(kAlturaComandos);
    anim->setDuration(120);
    connect(anim, &QVariantAnimation::valueChanged, pnGroupCommands, [this](const QVariant &v) {
        // The row grows only while the group panel is open. ShowGroupPanel sets its full height
        // when the panel opens again.
        if (FPainelGrupos)
            pnGroupCommands->setFixedHeight(v.toInt());
    });
    // The animation deletes itself when it stops, so nothing keeps it.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void TfrmPrincipal::sbQVT2MouseDown()
{
    // Wraps around: with five credits, index 4 goes back to 0.
    FCreditos = (FCreditos + 1) % Creditos.size();
    MostrarNoStatus(3, Creditos[FCreditos]);
}

void TfrmPrincipal::btnSairClick()
{
    close();
}

void TfrmPrincipal::MostrarNoStatus(int painel, const QString &texto)
{
    // Panel 0 holds the group path, 1 the maker, 2 the product version and 3 the credits.
    FStatus[static_cast<size_t>(painel)]->SetTexto(texto);
}

bool TfrmPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only entries built by BotaoConfiguracao carry the property. For any other object the
        // value is null, and so is the cast.
        auto *botao = qobject_cast<QPushButton *>(watched->property("botaoDaEntrada").value<QObject *>());
        auto *me = static_cast<QMouseEvent *>(event);
        // As with a real button, the release must be inside the entry. Pressing and then dragging
        // out does nothing.
        if (botao != nullptr && me->button() == Qt::LeftButton && botao->isEnabled()
            && static_cast<QWidget *>(watched)->rect().contains(me->position().toPoint())) {
            botao->click();
            // Consumed, so the entry's own handling doesn't see the release.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && watched == statusBar()) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A shift-left-press cycles the credits. The press is not consumed, so the bar still
        // handles it.
        if (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ShiftModifier))
            sbQVT2MouseDown();
    }
    if (watched == edtBuscaData && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Enter or the keypad Enter in the date input searches, once a search mode is on.
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && btnBuscar->isEnabled()) {
            btnBuscar->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
