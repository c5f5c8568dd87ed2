/*
 * Drives the quantitative-analysis step of the wizard: the user opens a stored sheet from the left
 * tree, drags an area of its image, picks a hand and a test from a popup, marks the test on the
 * cropped area, then analyses and confirms it. TVetorizador turns the view's mouse events into
 * calls on the ImageEnVect1 handlers, which pass each mark to the TFolhaDeTesteController held in
 * FController. FEstadoDoTeste, changed through setEstadoDoTeste, decides which buttons and keys
 * work. Suggested marks are drawn as dotted objects, edited, then replayed as gestures by
 * AceitarMarcacoes, and Tratar's error count FRecusas tells that replay when a mark was refused.
 */
#include "ui/assistente/FrmPasso3.h"

#include "ui/aplicacao/AcaoSegura.h"
#include "ui/aplicacao/Desenhos.h"
#include "ui/folha/FrmResolucaoImagem.h"
#include "ui/folha/Vetorizador.h"
#include "ui/folha/VisualizadorFolha.h"

#include "analysis/FolhaDeTesteController.h"
#include "analysis/TesteController.h"
#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"
#include "imagem/LeitorImagemFolha.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"
#include "services/QVT2Business.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char *const PropriedadeFolha = "dorvFolha";
const char *const PropriedadeTeste = "dorvTeste";

// CRLF is replaced before a lone CR, so "a\r\nb" becomes "a\nb"; the other order would turn it
// into "a\n\nb", an empty line between the two.
QString Instrucao(const QString &tip)
{
    // Instruction lines are separated by a carriage return.
    QString texto = tip;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

// The user's own settings of the program, where the marking keeps its choices.
std::unique_ptr<QSettings> PreferenciasMarcacao()
{
    // Organisation and application are both named Dorv, and the group keeps the marking's keys
    // apart. Callers use the returned object for a single read or write; it is destroyed at the
    // end of that statement, and QSettings writes its changes when destroyed.
    auto prefs = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dorv"), QStringLiteral("Dorv"));
    prefs->beginGroup(QStringLiteral("Marcacao"));
    return prefs;
}

// Key of the automatic-suggestion switch: the constructor reads it with true as the default, and
// SetSugestoesAutomaticas writes it.
const QString ChaveSugerir = QStringLiteral("SugerirMarcacoes");

} // namespace

QString TfrmPasso3::NomeDaMao(TMao mao)
{
    // Any value other than Esquerda names the right hand. The text is also a lookup key: NodeDaMao
    // and EscolherTeste find hand nodes and hand submenus by comparing against it, so they keep
    // working only while every name comes from this function.
    return mao == TMao::Esquerda ? QStringLiteral("Mão Esquerda") : QStringLiteral("Mão Direita");
}

namespace {

// Items hold their object as a void* in UserRole with no record of its type, so use TesteDoNode
// only on tvFolhaAnalise items and FolhaDoNode only on tvFolhasDeTeste items. Items without data
// (type, hand and variable nodes, and the node of a test not yet confirmed) hold an empty
// QVariant, which reads as nullptr.
TTeste *TesteDoNode(const QTreeWidgetItem *node)
{
    return node == nullptr ? nullptr : static_cast<TTeste *>(node->data(0, Qt::UserRole).value<void *>());
}

TFolhaDeTeste *FolhaDoNode(const QTreeWidgetItem *node)
{
    return node == nullptr ? nullptr : static_cast<TFolhaDeTeste *>(node->data(0, Qt::UserRole).value<void *>());
}

} // namespace

// Looks the state up in a fixed table of twelve flags in the column order above, which must match
// the bUndo…bSelecionar indexes setEstadoDoTeste reads. States 6 and 7, and any other value not
// listed, return false and leave botoes untouched, so the buttons keep what the previous state
// gave them. The Excl column is false in every row: each listed state disables btExcluirTeste, and
// only tvFolhaAnaliseClick turns it on.
bool TfrmPasso3::BotoesDoEstado(uint8_t estado, TBotoesEstado &botoes)
{
    static const std::array<std::pair<uint8_t, TBotoesEstado>, 7> tabela{{
        //        Undo   Conf   Anal   Rein   Excl   GirE   GirD   Z+     Z-     Ajus   Real   Sel
        {0, {false, false, false, false, false, true, true, true, true, true, true, false}},
        {1, {true, false, false, false, false, false, false, true, true, true, true, false}},
        {2, {true, false, true, false, false, true, true, true, true, true, true, true}},
        {3, {true, false, true, true, false, false, false, true, true, true, true, true}},
        {4, {true, true, false, true, false, false, false, true, true, true, true, true}},
        {5, {false, false, false, false, false, true, true, true, true, true, true, true}},
        {8, {false, false, false, false, false, false, false, false, false, false, false, false}},
    }};
    for (const auto &[e, b] : tabela) {
        if (e == estado) {
            botoes = b;
            return true;
        }
    }
    return false;
}

// Rounds to one decimal and prints in the current locale without group separators. For example,
// 3.14 becomes 31.4, then 31, then "3,1" in a locale with a decimal comma. 1234.56 prints as
// "1234.6". -0.04 becomes -0.4, which rounds to -0.0 and then, after adding 0.0, to 0.0, so it
// prints "0.0" and not "-0.0".
QString TfrmPasso3::FormatarValor(double valor)
{
    // nearbyint rounds in the current mode, to nearest with ties to even.
    // + 0.0 turns a rounded -0.0 into 0.0.
    const double arredondado = std::nearbyint(valor / 0.1) * 0.1 + 0.0;
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(arredondado, 'f', 1);
}

// MontarTela must run first: the vectorizer is built on FView, and the event lambdas and the
// checkbox refer to widgets it creates. Each vectorizer event goes to its ImageEnVect1 handler,
// and the status text goes straight to lblStatus.
TfrmPasso3::TfrmPasso3(QWidget *parent)
    : TFormWizard(parent)
{
    setObjectName(QStringLiteral("frmPasso3"));
    setWindowTitle(GetCaption());
    MontarTela();
    FVetorizador = std::make_unique<TVetorizador>(*FView);
    TEventosVetorizador &ev = FVetorizador->Eventos;
    ev.OnNovoObjeto = [this](int32_t h) { ImageEnVect1NewObject(h); };
    ev.OnMouseUp = [this](Qt::MouseButton b, int x, int y) { ImageEnVect1MouseUp(b, x, y); };
    ev.OnDblClick = [this] { ImageEnVect1DblClick(); };
    ev.OnObjetoMovidoRedimensionado = [this](int32_t h) { ImageEnVect1ObjectMoveResize(h); };
    ev.OnObjetoSelecionado = [this](int32_t h) { ImageEnVect1SelectObject(h); };
    ev.OnAreaSelecionadaAlterada = [this] { ImageEnVect1SelectionChange(); };
    ev.OnTextoDeStatus = [this](const QString &texto) { lblStatus->setText(texto); };
    // The suggester and the feature extractor are held as callables; SugerirMarcacoes and
    // AtualizarAtracao do nothing while they are empty.
    FSugestor = [](const assist::TPedido &pedido) { return assist::SugerirMarcas(pedido); };
    FExtratorFeicoes = [](const assist::TImagemCinza &imagem, double dpiX, double dpiY) {
        return assist::ExtrairFeicoes(imagem, dpiX, dpiY);
    };
    // The saved switch defaults to on. The checkbox is set with its signals blocked, so toggled
    // does not reach SetSugestoesAutomaticas and write back the value just read.
    FSugestoesAutomaticas = PreferenciasMarcacao()->value(ChaveSugerir, true).toBool();
    {
        const QSignalBlocker bloqueio(chkSugerirMarcacoes);
        chkSugerirMarcacoes->setChecked(FSugestoesAutomaticas);
    }
    // The page starts in the no-sheet state: buttons from the table and the instruction to pick a
    // sheet.
    setEstadoDoTeste(EstadoSemFolha);
}

TfrmPasso3::~TfrmPasso3()
{
    // The controller discards an unconfirmed test through the bridge.
    FController.reset();
    // Reset only after the controller, which was handed this vectorizer in CriarTeste.
    FVetorizador.reset();
}

// Builds the three columns, the test popup, the tab order, the signal wiring and the keyboard
// shortcuts. Every widget is created here once; later code only enables, fills, relabels or hides
// them.
void TfrmPasso3::MontarTela()
{
    auto *principal = new QHBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);

    // Left: the sheets, and the tests of the sheet on screen.
    auto *esquerda = new QSplitter(Qt::Vertical, this);
    // Filled by PopulaFolhasDeTeste: one top-level item per sheet type, one child item per sheet.
    tvFolhasDeTeste = new QTreeWidget(esquerda);
    tvFolhasDeTeste->setObjectName(QStringLiteral("tvFolhasDeTeste"));
    tvFolhasDeTeste->setHeaderLabel(QStringLiteral("Folhas de Teste"));
    tvFolhasDeTeste->setAccessibleName(QStringLiteral("Folhas de Teste"));
    tvFolhasDeTeste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Filled by montarListaDeTestesRealizados: the open sheet's type as root, its hands, their
    // tests and each test's variables.
    tvFolhaAnalise = new QTreeWidget(esquerda);
    tvFolhaAnalise->setObjectName(QStringLiteral("tvFolhaAnalise"));
    tvFolhaAnalise->setHeaderLabel(QStringLiteral("Testes Analisados"));
    tvFolhaAnalise->setAccessibleName(QStringLiteral("Testes Analisados"));
    tvFolhaAnalise->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The test tree gets twice the height of the sheet list.
    esquerda->setStretchFactor(0, 1);
    esquerda->setStretchFactor(1, 2);
    esquerda->setMinimumWidth(220);
    esquerda->setMaximumWidth(300);
    principal->addWidget(esquerda);

    // Middle: the sheet image, the instruction and the status line.
    auto *meio = new QVBoxLayout;
    // Disabled until a sheet is opened; a right click asks for a custom menu, which MenuDeContexto
    // answers with the test popup.
    FView = new TVisualizadorFolha(this);
    FView->setObjectName(QStringLiteral("ImageEnVect1"));
    FView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FView->viewport()->setCursor(Qt::CrossCursor);
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    FView->setEnabled(false);
    meio->addWidget(FView, 1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAccessibleName(QStringLiteral("Medidas do traçado"));
    // Keeps one line of room even while the status is empty, so the layout does not move when
    // measures appear.
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().height() + 4);
    meio->addWidget(lblStatus);
    pnlInstrucao = new QFrame(this);
    pnlInstrucao->setObjectName(QStringLiteral("pnlInstrucao"));
    pnlInstrucao->setFrameShape(QFrame::StyledPanel);
    auto *instrucao = new QVBoxLayout(pnlInstrucao);
    instrucao->setContentsMargins(8, 6, 8, 6);
    // Hidden until AtualizarNotaDasPropostas has lines to show.
    lblSugestoes = new QLabel(pnlInstrucao);
    lblSugestoes->setObjectName(QStringLiteral("lblSugestoes"));
    lblSugestoes->setWordWrap(true);
    lblSugestoes->setAccessibleName(QStringLiteral("Marcações sugeridas"));
    lblSugestoes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSugestoes->hide();
    instrucao->addWidget(lblSugestoes);
    AnaliseTIP = new QLabel(pnlInstrucao);
    AnaliseTIP->setObjectName(QStringLiteral("AnaliseTIP"));
    AnaliseTIP->setWordWrap(true);
    AnaliseTIP->setAccessibleName(QStringLiteral("Instrução"));
    AnaliseTIP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Four lines of room keep the image from resizing as instructions of different lengths come
    // and go.
    AnaliseTIP->setMinimumHeight(AnaliseTIP->fontMetrics().lineSpacing() * 4 + 4);
    instrucao->addWidget(AnaliseTIP);
    meio->addWidget(pnlInstrucao);
    principal->addLayout(meio, 1);

    // Right: the buttons that drive the analysis.
    auto *direita = new QVBoxLayout;
    // Takes the member pointer by reference, so each call creates the button directly into that
    // member and adds it to the right column; object name, text and accessible name come from the
    // arguments.
    auto botao = [this, direita](QPushButton *&b, const QString &nome, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAccessibleName(texto);
        direita->addWidget(b);
    };
    botao(btExecutarAnalise, QStringLiteral("btExecutarAnalise"), QStringLiteral("Analisar"));
    botao(btConfirmarAnalise, QStringLiteral("btConfirmarAnalise"), QStringLiteral("Confirmar Análise"));
    botao(btReiniciarAnalise, QStringLiteral("btReiniciarAnalise"), QStringLiteral("Reiniciar Análise"));
    botao(btUndo, QStringLiteral("btUndo"), QStringLiteral("Desfazer Marcações"));
    botao(btExcluirTeste, QStringLiteral("btExcluirTeste"), QStringLiteral("Excluir Análise"));
    // Stays off until tvFolhaAnaliseClick finds a confirmed test selected.
    btExcluirTeste->setEnabled(false);
    direita->addSpacing(12);
    botao(btSugerirMarcacoes, QStringLiteral("btSugerirMarcacoes"), QStringLiteral("Sugerir marcações"));
    btSugerirMarcacoes->setToolTip(QStringLiteral("Sugerir as marcações do teste escolhido (%1)")
                                       .arg(TeclaSugerir().toString(QKeySequence::NativeText)));
    botao(btAceitarMarcacoes, QStringLiteral("btAceitarMarcacoes"), QStringLiteral("Aceitar marcações"));
    btAceitarMarcacoes->setToolTip(QStringLiteral("Marcar as sugestões como estão e analisar (Enter)"));
    chkSugerirMarcacoes = new QCheckBox(QStringLiteral("Sugerir marcações automaticamente"), this);
    chkSugerirMarcacoes->setObjectName(QStringLiteral("chkSugerirMarcacoes"));
    chkSugerirMarcacoes->setAccessibleName(chkSugerirMarcacoes->text());
    chkSugerirMarcacoes->setToolTip(QStringLiteral("Ao escolher o teste, as marcações são sugeridas sem pedir"));
    direita->addWidget(chkSugerirMarcacoes);
    direita->addSpacing(12);

    auto *grade = new QGridLayout;
    // BotaoImagem adds the shortcut to the tooltip only when one is given, and the two turn
    // buttons have none.
    btGirarEsquerda = BotaoImagem(QStringLiteral("btGirarEsquerda"), QStringLiteral("Girar a imagem para esquerda"), QString(), static_cast<int>(TDesenho::GirarEsquerda));
    btGirarDireita = BotaoImagem(QStringLiteral("btGirarDireita"), QStringLiteral("Girar a imagem para direita"), QString(), static_cast<int>(TDesenho::GirarDireita));
    btZoomMais = BotaoImagem(QStringLiteral("btZoomMais"), QStringLiteral("Mais Zoom"), QStringLiteral("Ctrl++"), static_cast<int>(TDesenho::ZoomMais));
    btZoomMenos = BotaoImagem(QStringLiteral("btZoomMenos"), QStringLiteral("Menos Zoom"), QStringLiteral("Ctrl+-"), static_cast<int>(TDesenho::ZoomMenos));
    btAjustarNaTela = BotaoImagem(QStringLiteral("btAjustarNaTela"), QStringLiteral("Ajustar a imagem na tela"), QStringLiteral("Ctrl+0"), static_cast<int>(TDesenho::AjustarNaTela));
    btTamanhoReal = BotaoImagem(QStringLiteral("btTamanhoReal"), QStringLiteral("Imagem no tamanho real"), QStringLiteral("Ctrl+1"), static_cast<int>(TDesenho::TamanhoReal));
    grade->addWidget(btGirarEsquerda, 0, 0);
    grade->addWidget(btGirarDireita, 0, 1);
    grade->addWidget(btZoomMais, 1, 0);
    grade->addWidget(btZoomMenos, 1, 1);
    grade->addWidget(btAjustarNaTela, 2, 0);
    grade->addWidget(btTamanhoReal, 2, 1);
    direita->addLayout(grade);
    direita->addSpacing(12);

    // A raised panel around the selection button. imgSelectClick and DesligarModoSelecao sink or
    // raise it to show the mode, and the state table enables it together with imgSelect.
    btAjustarElemento2 = new QFrame(this);
    btAjustarElemento2->setObjectName(QStringLiteral("btAjustarElemento2"));
    btAjustarElemento2->setFrameShape(QFrame::Panel);
    btAjustarElemento2->setFrameShadow(QFrame::Raised);
    btAjustarElemento2->setLineWidth(2);
    auto *painelSelecao = new QHBoxLayout(btAjustarElemento2);
    painelSelecao->setContentsMargins(2, 2, 2, 2);
    imgSelect = new QToolButton(btAjustarElemento2);
    imgSelect->setObjectName(QStringLiteral("imgSelect"));
    imgSelect->setText(QStringLiteral("Selecionar Marcações"));
    imgSelect->setToolTip(QStringLiteral("Selecionar Marcações"));
    imgSelect->setAccessibleName(QStringLiteral("Selecionar Marcações"));
    imgSelect->setIcon(Icone(TDesenho::Selecionar));
    imgSelect->setIconSize(QSize(24, 24));
    imgSelect->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgSelect->setCheckable(true);
    imgSelect->setAutoRaise(true);
    painelSelecao->addWidget(imgSelect);
    direita->addWidget(btAjustarElemento2);
    direita->addStretch(1);

    auto *rotuloInfo = new QLabel(QStringLiteral("Instruções"), this);
    // A two-position slider used as a switch: btnInfoChange shows pnlInstrucao at 1 and hides it
    // at 0.
    btnInfo = new QSlider(Qt::Horizontal, this);
    btnInfo->setObjectName(QStringLiteral("btnInfo"));
    btnInfo->setRange(0, 1);
    btnInfo->setPageStep(1);
    btnInfo->setFixedWidth(48);
    // A switch: the knob to the right reads as on, and on shows the
    // instructions, which is how the screen starts.
    btnInfo->setValue(1);
    rotuloInfo->setBuddy(btnInfo);
    btnInfo->setAccessibleName(QStringLiteral("Instruções"));
    btnInfo->setAccessibleDescription(QStringLiteral("Ligado: as instruções aparecem abaixo da imagem"));
    btnInfo->setToolTip(QStringLiteral("Mostrar ou ocultar as instruções"));
    auto *linhaInfo = new QHBoxLayout;
    linhaInfo->addWidget(rotuloInfo);
    linhaInfo->addWidget(btnInfo);
    linhaInfo->addStretch(1);
    direita->addLayout(linhaInfo);
    principal->addLayout(direita);

    // Emptied and refilled by ImageEnVect1SelectionChange each time the selected area changes.
    pupTestes = new QMenu(this);
    pupTestes->setObjectName(QStringLiteral("pupTestes"));

    // Reading order: sheets, tests, image, buttons.
    setTabOrder(tvFolhasDeTeste, tvFolhaAnalise);
    setTabOrder(tvFolhaAnalise, FView);
    setTabOrder(FView, btExecutarAnalise);
    setTabOrder(btExecutarAnalise, btConfirmarAnalise);
    setTabOrder(btConfirmarAnalise, btReiniciarAnalise);
    setTabOrder(btReiniciarAnalise, btUndo);
    setTabOrder(btUndo, btExcluirTeste);
    setTabOrder(btExcluirTeste, btSugerirMarcacoes);
    setTabOrder(btSugerirMarcacoes, btAceitarMarcacoes);
    setTabOrder(btAceitarMarcacoes, chkSugerirMarcacoes);
    setTabOrder(chkSugerirMarcacoes, btGirarEsquerda);
    setTabOrder(btGirarEsquerda, btGirarDireita);
    setTabOrder(btGirarDireita, btZoomMais);
    setTabOrder(btZoomMais, btZoomMenos);
    setTabOrder(btZoomMenos, btAjustarNaTela);
    setTabOrder(btAjustarNaTela, btTamanhoReal);
    setTabOrder(btTamanhoReal, imgSelect);
    setTabOrder(imgSelect, btnInfo);

    // A click always goes through tvFolhasDeTesteClick. Activation (Enter or double click) does so
    // only for another sheet, so activating the open one neither asks to drop its test nor reloads
    // it.
    connect(tvFolhasDeTeste, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tvFolhasDeTesteClick(node); });
    connect(tvFolhasDeTeste, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *node) {
        if (node != FNodeFolhaAtual)
            tvFolhasDeTesteClick(node);
    });
    connect(tvFolhaAnalise, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *atual, QTreeWidgetItem *anterior) {
                // In state 2 the selection of the test tree cannot change.
                if (FEstadoDoTeste == EstadoTesteEscolhido && anterior != nullptr && atual != anterior) {
                    // Blocked so the revert does not emit currentItemChanged and come back here.
                    const QSignalBlocker bloqueio(tvFolhaAnalise);
                    tvFolhaAnalise->setCurrentItem(anterior);
                    return;
                }
                // Any other change refreshes whether the selected test may be deleted.
                tvFolhaAnaliseClick();
            });
    connect(btExecutarAnalise, &QPushButton::clicked, this, [this] { btExecutarAnaliseClick(); });
    connect(btConfirmarAnalise, &QPushButton::clicked, this, [this] { btConfirmarAnaliseClick(); });
    connect(btReiniciarAnalise, &QPushButton::clicked, this, [this] { btReiniciarAnaliseClick(); });
    connect(btUndo, &QPushButton::clicked, this, [this] { btUndoClick(); });
    connect(btExcluirTeste, &QPushButton::clicked, this, [this] { btExcluirTesteClick(); });
    connect(btSugerirMarcacoes, &QPushButton::clicked, this, [this] { SugerirMarcacoes(); });
    connect(btAceitarMarcacoes, &QPushButton::clicked, this, [this] { AceitarMarcacoes(); });
    connect(chkSugerirMarcacoes, &QCheckBox::toggled, this, [this](bool ligado) { SetSugestoesAutomaticas(ligado); });
    // A turn moves the ink: the snap targets are found again.
    connect(btGirarEsquerda, &QToolButton::clicked, this, [this] {
        FView->Girar(-90);
        AtualizarAtracao();
        // The proposals' stored points are read back after the turn, so they match where the
        // turned objects now stand.
        SincronizarPropostas();
    });
    connect(btGirarDireita, &QToolButton::clicked, this, [this] {
        FView->Girar(90);
        AtualizarAtracao();
        SincronizarPropostas();
    });
    connect(btZoomMais, &QToolButton::clicked, this, [this] { FView->ZoomMais(); });
    connect(btZoomMenos, &QToolButton::clicked, this, [this] { FView->ZoomMenos(); });
    connect(btAjustarNaTela, &QToolButton::clicked, this, [this] { FView->AjustarNaTela(); });
    connect(btTamanhoReal, &QToolButton::clicked, this, [this] { FView->TamanhoReal(); });
    // Toggled, not clicked: an assistive tool may switch it directly.
    connect(imgSelect, &QToolButton::toggled, this, [this](bool ligado) {
        // imgSelectClick flips FModoSelecao, so it runs only when the button's new state differs
        // from the mode. The page's own changes to the button are made with signals blocked.
        if (ligado != FModoSelecao)
            imgSelectClick();
    });
    connect(btnInfo, &QSlider::valueChanged, this, [this](int posicao) { btnInfoChange(posicao); });
    connect(FView, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { MenuDeContexto(p); });
    // The outcome of FView->AbrirArquivo arrives through this signal.
    connect(FView, &TVisualizadorFolha::ImagemCarregada, this, [this](bool sucesso) { ImagemDaFolhaCarregada(sucesso); });

    // The zoom shortcuts work wherever the focus is on the page.
    const std::pair<QToolButton *, QKeySequence> atalhos[] = {
        {btZoomMais, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {btZoomMais, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {btZoomMenos, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {btAjustarNaTela, QKeySequence(Qt::CTRL | Qt::Key_0)},
        {btTamanhoReal, QKeySequence(Qt::CTRL | Qt::Key_1)},
    };
    // Each shortcut clicks its button only while the state has it enabled, so the keys obey the
    // same table as the mouse. Ctrl+= also zooms in, for keyboards where + needs Shift.
    for (const auto &[b, tecla] : atalhos) {
        auto *atalho = new QShortcut(tecla, this);
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, b, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
    // F6 follows the same rule: it works only while btSugerirMarcacoes is enabled.
    auto *sugerir = new QShortcut(TeclaSugerir(), this);
    sugerir->setContext(Qt::WidgetWithChildrenShortcut);
    connect(sugerir, &QShortcut::activated, this, [this] {
        if (btSugerirMarcacoes->isEnabled())
            btSugerirMarcacoes->click();
    });
    // Enter accepts the proposals shown, then confirms the analysis; only
    // while there is one of those to do, so that it reaches the trees and
    // the wizard otherwise.
    FAtalhoEnter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    // Key_Enter is the numeric keypad's Enter. Both Enter shortcuts start disabled, and
    // AtualizarControlesDaSugestao enables them together.
    FAtalhoEnterNumerico = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut *enter : {FAtalhoEnter, FAtalhoEnterNumerico}) {
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        enter->setEnabled(false);
        connect(enter, &QShortcut::activated, this, [this] { TeclaEnter(); });
    }
    // Delete removes the selected proposal so it can be drawn again; AtualizarControlesDaSugestao
    // enables it only while proposals are shown.
    FAtalhoExcluir = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    FAtalhoExcluir->setContext(Qt::WidgetWithChildrenShortcut);
    FAtalhoExcluir->setEnabled(false);
    connect(FAtalhoExcluir, &QShortcut::activated, this, [this] { ExcluirPropostaSelecionada(); });
}

// desenho is a TDesenho passed as an int. The icon is 24 px, and the tooltip reads "dica (atalho)"
// when a shortcut is given, e.g. "Mais Zoom (Ctrl++)".
QToolButton *TfrmPasso3::BotaoImagem(const QString &nome, const QString &dica, const QString &atalho, int desenho)
{
    auto *b = new QToolButton(this);
    b->setObjectName(nome);
    b->setIcon(Icone(static_cast<TDesenho>(desenho)));
    b->setIconSize(QSize(24, 24));
    b->setAccessibleName(dica);
    b->setToolTip(atalho.isEmpty() ? dica : dica + QStringLiteral(" (") + atalho + QLatin1Char(')'));
    return b;
}

QString TfrmPasso3::GetCaption() const
{
    return QStringLiteral("Análise Quantitativa");
}

void TfrmPasso3::GetButtonCaption(QString &previous, QString &next) const
{
    previous = QStringLiteral("Captura das Folhas");
    next = QStringLiteral("Resultado da Mensuração");
}

TCandidato *TfrmPasso3::GetCandidatoDaTela() const
{
    // A candidate set on the page itself takes precedence over the wizard's.
    return FCandidato != nullptr ? FCandidato : GetCandidato();
}

void TfrmPasso3::ChangingToNextPage(bool &allow)
{
    // Moving on saves the examinee: a half-marked test must not go with it,
    // so the user is asked as when leaving.
    BeforeCancel(allow);
}

void TfrmPasso3::ChangeToPreviousPage()
{
    // Nothing is saved going back, and the test in progress cannot be
    // finished from another step: it is dropped.
    if (FController && FController->PossuiTesteAtivo())
        tratarUndo();
}

// With no sheet, or with a sheet open and no test begun, leaving never asks. Otherwise the user is
// asked, with the second button as default. An answer of 6 drops the test through tratarUndo and
// allows leaving; any other answer refuses. ChangingToNextPage and tvFolhasDeTesteClick rely on
// this same check.
void TfrmPasso3::BeforeCancel(bool &allow)
{
    if (FEstadoDoTeste == EstadoFolhaAberta || FEstadoDoTeste == EstadoSemFolha) {
        allow = true;
        return;
    }
    if (MyMessageDlg(QStringLiteral("Você está no meio da análise de um teste, deseja sair assim mesmo?"),
                     TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo)
        == 6) {
        tratarUndo();
        allow = true;
    } else {
        allow = false;
    }
}

void TfrmPasso3::FormActivate()
{
    // A test left half-marked on an earlier visit was dropped when the step
    // was left; the view and both trees start afresh.
    LimparPropostas();
    FController.reset();
    FFolhaAtual = nullptr;
    // Every node pointer is cleared, since both trees are emptied or rebuilt just below.
    FNodeFolhaAtual = FNodeRaiz = FNodeTesteAtual = FNodeSelecionado = nullptr;
    DesligarModoSelecao();
    FVetorizador->SetSelecaoDeArea(false);
    FVetorizador->SetComando(TComandoDesenho::cdNenhum);
    FView->Limpar();
    FView->setEnabled(false);
    tvFolhaAnalise->clear();
    PopulaFolhasDeTeste();
    setEstadoDoTeste(EstadoSemFolha);
}

// Application exceptions supply their own message; any other std::exception shows its what() text,
// decoded as local 8-bit.
void TfrmPasso3::MostrarErro(const std::exception &e)
{
    const auto *app = dynamic_cast<const EAppException *>(&e);
    const QString mensagem = app != nullptr ? app->Message() : QString::fromLocal8Bit(e.what());
    MyMessageDlg(mensagem, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
}

// Runs one step and turns a std::exception into an error dialog instead of letting it leave the
// event handler. Each failure adds one to FRecusas. AlimentarMarca and AceitarMarcacoes compare
// that counter before and after a replayed gesture to learn that the controller refused it, since
// the exception itself never reaches them. Exceptions not derived from std::exception are not
// caught here.
bool TfrmPasso3::Tratar(const std::function<void()> &passo)
{
    try {
        passo();
        return true;
    } catch (const std::exception &e) {
        ++FRecusas;
        MostrarErro(e);
        return false;
    }
}

// --- Trees ------------------------------------------------------------------

void TfrmPasso3::PopulaFolhasDeTeste()
{
    // clear() deletes the items, so the open-sheet pointer is dropped with them. With no candidate
    // or no evaluation the tree stays empty.
    tvFolhasDeTeste->clear();
    FNodeFolhaAtual = nullptr;
    TCandidato *candidato = GetCandidatoDaTela();
    if (candidato == nullptr || candidato->GetAvaliacao() == nullptr)
        return;
    TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
    // Sheets are grouped by type name. The type node is found by its text, or created expanded on
    // first use, so types appear in the order of their first sheet. Each sheet node carries its
    // sheet in UserRole.
    for (int i = 0; i < folhas.GetCount(); ++i) {
        TFolhaDeTeste *folha = folhas.GetItems(i);
        const QString nomeTipo = NomeTipoFolha(folha->GetTipoFolha());
        QTreeWidgetItem *tipo = nullptr;
        for (int t = 0; t < tvFolhasDeTeste->topLevelItemCount(); ++t) {
            if (tvFolhasDeTeste->topLevelItem(t)->text(0) == nomeTipo) {
                tipo = tvFolhasDeTeste->topLevelItem(t);
                break;
            }
        }
        if (tipo == nullptr) {
            tipo = new QTreeWidgetItem(tvFolhasDeTeste, QStringList(nomeTipo));
            tipo->setExpanded(true);
        }
        auto *node = new QTreeWidgetItem(tipo, QStringList(folha->GetNumeroFolhaAsString()));
        node->setData(0, Qt::UserRole, QVariant::fromValue<void *>(folha));
    }
    AjustaIconesLista();
}

void TfrmPasso3::AjustaIconesLista()
{
    // For each sheet node, refreshes the icon, the accessible description and the UserRole+1 index
    // from EstaCompleta. Called after a sheet's tests change, on confirm and on delete.
    for (int t = 0; t < tvFolhasDeTeste->topLevelItemCount(); ++t) {
        QTreeWidgetItem *tipo = tvFolhasDeTeste->topLevelItem(t);
        for (int i = 0; i < tipo->childCount(); ++i) {
            QTreeWidgetItem *node = tipo->child(i);
            const TFolhaDeTeste *folha = FolhaDoNode(node);
            if (folha == nullptr)
                continue;
            const bool completa = folha->EstaCompleta();
            // 0 complete, 1 missing a test: the icon's index, as tests read it.
            node->setData(0, Qt::UserRole + 1, completa ? 0 : 1);
            node->setIcon(0, Icone(completa ? TDesenho::FolhaCompleta : TDesenho::FolhaIncompleta));
            node->setData(0, Qt::AccessibleDescriptionRole,
                          completa ? QStringLiteral("Completa") : QStringLiteral("Incompleta"));
        }
    }
}

QTreeWidgetItem *TfrmPasso3::NodeDaFolha(const TFolhaDeTeste *folha) const
{
    // Searches both levels of the sheet tree by pointer and returns nullptr when the sheet is not
    // listed.
    for (int t = 0; t < tvFolhasDeTeste->topLevelItemCount(); ++t) {
        QTreeWidgetItem *tipo = tvFolhasDeTeste->topLevelItem(t);
        for (int i = 0; i < tipo->childCount(); ++i) {
            if (FolhaDoNode(tipo->child(i)) == folha)
                return tipo->child(i);
        }
    }
    return nullptr;
}

void TfrmPasso3::BoldTreeNode(QTreeWidgetItem *node, bool negrito)
{
    // Null-safe, so the first sheet opened, with no previous node to unbold, can call it.
    if (node == nullptr)
        return;
    QFont fonte = node->font(0);
    fonte.setBold(negrito);
    node->setFont(0, fonte);
}

void TfrmPasso3::expandirNodesArvore()
{
    tvFolhaAnalise->expandAll();
}

QTreeWidgetItem *TfrmPasso3::NodeDaMao(TMao mao, bool criar)
{
    // Returns nullptr until a sheet's test list has been built. Hand nodes are found by their text
    // under the root; with criar, a missing one is appended, otherwise nullptr is returned.
    if (FNodeRaiz == nullptr)
        return nullptr;
    const QString texto = NomeDaMao(mao);
    for (int i = 0; i < FNodeRaiz->childCount(); ++i) {
        if (FNodeRaiz->child(i)->text(0) == texto)
            return FNodeRaiz->child(i);
    }
    return criar ? new QTreeWidgetItem(FNodeRaiz, QStringList(texto)) : nullptr;
}

void TfrmPasso3::montarListaDeTestesRealizados()
{
    // Rebuilds the test tree from FFolhaAtual, which must be set. clear() deletes every item,
    // FNodeTesteAtual's included, so this must only run while that pointer is nullptr;
    // FNodeSelecionado is reset for the same reason.
    tvFolhaAnalise->clear();
    FNodeSelecionado = nullptr;
    FNodeRaiz = new QTreeWidgetItem(tvFolhaAnalise, QStringList(NomeTipoFolha(FFolhaAtual->GetTipoFolha())));
    TTestes &testes = FFolhaAtual->GetTestes();
    for (int i = 0; i < testes.GetCount(); ++i) {
        TTeste *teste = testes.GetItems(i);
        // The test being marked is listed by the marking itself.
        if (FController && FController->PossuiTesteAtivo() && &FController->ObterTesteAtivo() == teste)
            continue;
        // Hand nodes are created only as tests need them, in the order of the sheet's tests.
        QTreeWidgetItem *mao = NodeDaMao(teste->GetMao(), true);
        auto *node = new QTreeWidgetItem(mao, QStringList(teste->GetNome()));
        node->setData(0, Qt::UserRole, QVariant::fromValue<void *>(teste));
        ApresentarListaDeVariaveis(*teste, node);
    }
    expandirNodesArvore();
}

void TfrmPasso3::ApresentarListaDeVariaveis(TTeste &teste, QTreeWidgetItem *node)
{
    // Lists each variable as "Nome = value". A NaN marks a value not computed and is left out:
    // with A=3.14 and B=NaN, only "A = 3,1" appears in a decimal-comma locale.
    for (const RVariavelTeste &v : teste.ListaVariaveis()) {
        if (std::isnan(v.Valor))
            continue;
        new QTreeWidgetItem(node, QStringList(v.Nome + QStringLiteral(" = ") + FormatarValor(v.Valor)));
    }
    node->setExpanded(true);
}

void TfrmPasso3::excluirVariaveisDoTeste(QTreeWidgetItem *node)
{
    if (node == nullptr)
        return;
    // takeChildren detaches the variable items and qDeleteAll frees them; the test node itself
    // stays.
    qDeleteAll(node->takeChildren());
}

// --- Screen state -------------------------------------------------------------

void TfrmPasso3::setEstadoDoTeste(uint8_t estado)
{
    // Every state change goes through here. A state missing from the table leaves the buttons as
    // they were.
    FEstadoDoTeste = estado;
    TBotoesEstado b{};
    if (BotoesDoEstado(estado, b)) {
        btUndo->setEnabled(b[bUndo]);
        btConfirmarAnalise->setEnabled(b[bConfirmar]);
        btExecutarAnalise->setEnabled(b[bAnalisar]);
        btReiniciarAnalise->setEnabled(b[bReiniciar]);
        btExcluirTeste->setEnabled(b[bExcluir]);
        btGirarEsquerda->setEnabled(b[bGirarEsquerda]);
        btGirarDireita->setEnabled(b[bGirarDireita]);
        btZoomMais->setEnabled(b[bZoomMais]);
        btZoomMenos->setEnabled(b[bZoomMenos]);
        btAjustarNaTela->setEnabled(b[bAjustar]);
        btTamanhoReal->setEnabled(b[bReal]);
        imgSelect->setEnabled(b[bSelecionar]);
        btAjustarElemento2->setEnabled(b[bSelecionar]);
    }
    // The instruction of the states that have one of their own; the others
    // show the marking's own instruction.
    static const std::pair<uint8_t, QString> instrucoes[] = {
        {EstadoFolhaAberta,
         QStringLiteral("Selecione a área correspondente ao teste que será analisado.\rClique com o botão esquerdo do mouse no canto superior esquerdo e leve o mouse até o canto inferior direito e solte o botão. Note que um retângulo pontilhado irá delimitar a área selecionada.")},
        {EstadoAreaSelecionada,
         QStringLiteral("Defina qual o teste será analisado.\rClique com o botão direito do mouse sobre a área selecionada e indique qual a mão e, em seguida, qual o teste. Quando a opção estiver desabilitada, o teste já foi analisado.")},
        {EstadoSemFolha, QStringLiteral("Selecione no painel à esquerda a folha que você irá analisar.")},
    };
    // A state without an entry here keeps the instruction already on screen until MostrarTip
    // replaces it.
    for (const auto &[e, texto] : instrucoes)
        if (e == estado)
            AnaliseTIP->setText(Instrucao(texto));
    // Must come last: while proposals are shown it overrides the table (Reiniciar on, selection
    // off), and it also sets the Enter and Delete keys and the default button.
    AtualizarControlesDaSugestao();
}

void TfrmPasso3::ajustarBotoesEMenu()
{
    // Reapplies the current state, refreshing buttons, instruction and suggestion controls.
    setEstadoDoTeste(FEstadoDoTeste);
}

void TfrmPasso3::MostrarTip()
{
    // Without an active test the instruction is left alone. Otherwise it is chosen by priority: a
    // proposal awaiting redraw, then proposals on screen, then the active test controller's own
    // tip.
    if (!FController || !FController->PossuiTesteAtivo())
        return;
    if (FRedesenhando >= 0) {
        const QString oque = QString::fromStdString(FRedesenho.Descricao);
        QString como;
        switch (FRedesenho.Tipo) {
        case assist::TTipoMarca::Reta:
            como = QStringLiteral("Arraste de uma extremidade à outra.");
            break;
        case assist::TTipoMarca::Retangulo:
            como = QStringLiteral("Arraste de um canto ao canto oposto.");
            break;
        case assist::TTipoMarca::Clique:
            como = QStringLiteral("Clique no ponto.");
            break;
        case assist::TTipoMarca::Vertices:
            como = QStringLiteral("Clique em cada vértice e dê um duplo clique no último.");
            break;
        }
        // FRedesenhando is zero-based and the labels are one-based, so index 2 is announced as
        // marcação 3, the number its label will carry.
        AnaliseTIP->setText(Instrucao(QStringLiteral("Desenhe a marcação %1 (%2) no lugar da sugestão excluída.\r%3\r"
                                                     "Tecle Enter ou clique em Aceitar marcações para seguir sem ela.")
                                          .arg(FRedesenhando + 1)
                                          .arg(oque, como)));
        return;
    }
    if (!FPropostas.empty()) {
        AnaliseTIP->setText(Instrucao(
            QStringLiteral("Confira as marcações sugeridas, pontilhadas e numeradas na ordem em que são feitas.\r"
                           "Para corrigir uma, arraste-a ou arraste suas alças; para refazê-la, clique nela, tecle Delete e "
                           "desenhe-a de novo.\rTecle Enter ou clique em Aceitar marcações para marcá-las e analisar.")));
        return;
    }
    AnaliseTIP->setText(Instrucao(FController->ObterTesteControllerAtivo().GetTip()));
}

// --- Opening a sheet ---------------------------------------------------------

void TfrmPasso3::AbrirFolha(TFolhaDeTeste *folha)
{
    // Opens by way of the tree, so the same checks and steps run as for a click. For a sheet that
    // is not listed the node is nullptr, and tvFolhasDeTesteClick stops right after BeforeCancel.
    tvFolhasDeTesteClick(NodeDaFolha(folha));
}

void TfrmPasso3::tvFolhasDeTesteClick(QTreeWidgetItem *node)
{
    // BeforeCancel runs first because dropping a half-marked test needs the user's consent; on
    // refusal the tree's selection goes back to the open sheet.
    bool allow = true;
    BeforeCancel(allow);
    if (!allow) {
        // The sheet on screen stays the current one.
        if (FNodeFolhaAtual != nullptr)
            tvFolhasDeTeste->setCurrentItem(FNodeFolhaAtual);
        return;
    }
    TFolhaDeTeste *folha = FolhaDoNode(node);
    if (folha == nullptr)
        return;
    // The open sheet's node is shown in bold.
    BoldTreeNode(FNodeFolhaAtual, false);
    FNodeFolhaAtual = node;
    BoldTreeNode(node, true);
    tvFolhasDeTeste->setCurrentItem(node);
    // Proposals are cleared while the old controller still exists. The old controller is then
    // destroyed before a new one is built for this sheet.
    LimparPropostas();
    FController.reset();
    FFolhaAtual = folha;
    // Cleared before montarListaDeTestesRealizados clears the tree it points into.
    FNodeTesteAtual = nullptr;
    FController = std::make_unique<TFolhaDeTesteController>(*folha);
    DesligarModoSelecao();
    // The image is opened before the test tree is filled. The state is set last, after area
    // selection has been turned back on.
    abrirArquivo();
    montarListaDeTestesRealizados();
    VoltarASelecaoDeArea();
    FView->setEnabled(true);
    setEstadoDoTeste(EstadoFolhaAberta);
}

void TfrmPasso3::ImagemDaFolhaCarregada(bool sucesso)
{
    // Handles the outcome of a sheet image read. A failure with no error text is ignored; a
    // failure with text makes the sheet unmeasurable and tells the user. A success fits the image
    // to the view and, when the file states its resolution, draws the confirmed tests.
    if (FFolhaAtual == nullptr)
        return;
    if (!sucesso) {
        // A damaged or unreadable sheet is not measured: its reason stays on
        // the view, where the image would be.
        const QString erro = FView->GetErroCarregamento();
        if (erro.isEmpty())
            return;
        NaoMedir(erro);
        MyMessageDlg(erro, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return;
    }
    FView->AjustarNaTela();
    if (FView->TemResolucao()) {
        MostrarTestesConfirmados();
        return;
    }
    // An older backup or a file replaced by hand: the resolution is asked
    // and written into the sheet's file, never guessed.
    const QString arquivo = FFolhaAtual->GetNomeArquivoCompleto();
    // The dialog receives the image size and the mode for a sheet that is already stored.
    TfrmResolucaoImagem dialogo(arquivo, FView->GetImagem().size(), this, TfrmResolucaoImagem::FolhaArmazenada);
    if (dialogo.exec() == QDialog::Accepted) {
        const int dpi = dialogo.Resolucao();
        // The answer applies to both axes.
        FView->SetResolucao(dpi, dpi);
        MostrarTestesConfirmados();
        TLogger::GetInstance().Info(QStringLiteral("Resolução informada para a folha [%1]: %2 dpi.").arg(arquivo).arg(dpi));
        // The user's answer measures the sheet even when it cannot be kept.
        const QString erro = LeitorImagemFolha::GravarResolucao(arquivo, dpi, dpi);
        if (!erro.isEmpty())
            MyMessageDlg(erro + QStringLiteral(" A resolução informada vale enquanto a folha estiver aberta."), TTipoMensagem::tmAlerta,
                         TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return;
    }
    // Without an answer the sheet stays on screen, but NaoMedir turns area selection off, so no
    // test can be chosen on it.
    NaoMedir(QStringLiteral("A folha [%1] não informa a resolução com que foi digitalizada e não será medida sem ela. "
                            "Abra a folha novamente para informar a resolução.")
                 .arg(QFileInfo(arquivo).fileName()));
}

void TfrmPasso3::MostrarTestesConfirmados()
{
    // Only over the whole sheet, the frame their areas are given in.
    if (FFolhaAtual == nullptr || !FolhaMensuravel() || FEstadoDoTeste != EstadoFolhaAberta)
        return;
    const TTeste *ativo = FController && FController->PossuiTesteAtivo() ? &FController->ObterTesteAtivo() : nullptr;
    FVetorizador->MostrarTestesConfirmados(FFolhaAtual->GetTestes(), ativo);
}

void TfrmPasso3::NaoMedir(const QString &motivo)
{
    // The reason shows both on the view and in the instruction panel, and area selection is turned
    // off until the sheet is opened again.
    FView->SetMensagem(motivo);
    FVetorizador->SetSelecaoDeArea(false);
    AnaliseTIP->setText(motivo);
}

bool TfrmPasso3::FolhaMensuravel() const
{
    // Both an image and its resolution are needed; area selection, suggestions and snapping all
    // check this.
    return FView->TemImagem() && FView->TemResolucao();
}

void TfrmPasso3::abrirArquivo()
{
    // Nothing can be selected on the image being replaced while the sheet
    // is read again.
    FView->Limpar();
    FView->AbrirArquivo(FFolhaAtual->GetNomeArquivoCompleto());
}

bool TfrmPasso3::EsperarImagem()
{
    return FView->EsperarCarregamento();
}

void TfrmPasso3::deselecionarElementos()
{
    FVetorizador->LimparSelecaoDeObjetos();
}

void TfrmPasso3::VoltarASelecaoDeArea()
{
    // FRecortando is raised around the clear so that ImageEnVect1SelectionChange ignores the
    // change this causes instead of resetting the state. The popup is then emptied and area
    // dragging is enabled again.
    FRecortando = true;
    FVetorizador->LimparAreaSelecionada();
    FRecortando = false;
    pupTestes->clear();
    FVetorizador->SetSelecaoDeArea(true);
}

void TfrmPasso3::DesligarModoSelecao()
{
    // The button is unchecked with its signals blocked, so toggled does not call imgSelectClick;
    // the saved command and state are not restored here.
    FModoSelecao = false;
    const QSignalBlocker bloqueio(imgSelect);
    imgSelect->setChecked(false);
    btAjustarElemento2->setFrameShadow(QFrame::Raised);
}

// --- Area selection and the test popup ----------------------------------------

void TfrmPasso3::ImageEnVect1SelectionChange()
{
    // Changes made by the page itself (FRecortando) and changes outside the two area states are
    // ignored.
    if (FRecortando || FFolhaAtual == nullptr)
        return;
    if (FEstadoDoTeste != EstadoFolhaAberta && FEstadoDoTeste != EstadoAreaSelecionada)
        return;
    pupTestes->clear();
    // An emptied selection returns the page to the open-sheet state.
    if (!FVetorizador->PossuiAreaSelecionada()) {
        setEstadoDoTeste(EstadoFolhaAberta);
        return;
    }
    if (!FolhaMensuravel()) {
        // Nothing is measured without the sheet's own resolution.
        FRecortando = true;
        FVetorizador->LimparAreaSelecionada();
        FRecortando = false;
        return;
    }
    // One submenu per hand, each listing the tests the sheet offers for it; tests that are not
    // available stay listed but disabled. Each lambda captures copies of the item's fields, not
    // the item.
    for (TMao mao : {TMao::Esquerda, TMao::Direita}) {
        QMenu *menuMao = pupTestes->addMenu(NomeDaMao(mao));
        for (const RItemTesteDisponivel &item : FFolhaAtual->ListaTestesDisponiveis(mao)) {
            QAction *acao = menuMao->addAction(item.Nome);
            acao->setEnabled(item.Disponivel);
            const TTiposDeTeste tipo = item.TipoTeste;
            const TSubTiposDeTeste subTipo = item.SubTipo;
            const QString caption = item.Nome;
            connect(acao, &QAction::triggered, this,
                    [this, mao, tipo, subTipo, caption] { copiarAreaSelecionada(mao, tipo, subTipo, caption); });
        }
    }
    setEstadoDoTeste(EstadoAreaSelecionada);
}

void TfrmPasso3::MenuDeContexto(const QPoint &posicao)
{
    // Opens only while an area is selected and the menu has entries, at the click point converted
    // from viewport to screen coordinates.
    if (FEstadoDoTeste != EstadoAreaSelecionada || pupTestes->isEmpty())
        return;
    pupTestes->popup(FView->viewport()->mapToGlobal(posicao));
}

bool TfrmPasso3::EscolherTeste(TMao mao, TTiposDeTeste tipo, TSubTiposDeTeste subTipo)
{
    // Chooses a test as if from the popup: finds the hand submenu by its title and the action by
    // NomeTeste's text, and triggers it only when enabled. Returns false when no such enabled
    // action exists, including when no area is selected and the popup is empty.
    const QString nomeMao = NomeDaMao(mao);
    const QString nomeTeste = NomeTeste(tipo, subTipo);
    for (QAction *a : pupTestes->actions()) {
        if (a->menu() == nullptr || a->text() != nomeMao)
            continue;
        for (QAction *t : a->menu()->actions()) {
            if (t->text() == nomeTeste && t->isEnabled()) {
                t->trigger();
                return true;
            }
        }
    }
    return false;
}

void TfrmPasso3::copiarAreaSelecionada(TMao mao, TTiposDeTeste tipo, TSubTiposDeTeste subTipo, const QString &caption)
{
    // Ignored unless an area is still selected, so a stale menu action does nothing.
    if (FEstadoDoTeste != EstadoAreaSelecionada)
        return;
    // Read before the crop, which clears the selection; these coordinates on the whole sheet go to
    // CriarTeste. QRect's right() and bottom() are inclusive: an area at x=100 that is 50 wide
    // gives left 100 and right 149.
    const QRect area = FVetorizador->AreaSelecionada();
    // The selected area becomes the image that is marked, at the sheet's
    // resolution; the user's clipboard is left alone.
    FRecortando = true;
    FView->RecortarSelecao();
    FVetorizador->LimparAreaSelecionada();
    FVetorizador->ApagarTodosObjetos();
    FRecortando = false;
    // Fitted small, an area of the sheet shows some of its pixels under no
    // screen pixel of their own, which the mouse then cannot take.
    FView->AjustarParaMarcar();
    setEstadoDoTeste(EstadoTesteEscolhido);

    // The test's node is added under its hand before the test is created, so tratarUndo can find
    // and remove it if the controller refuses.
    FNodeTesteAtual = new QTreeWidgetItem(NodeDaMao(mao, true), QStringList(caption));
    expandirNodesArvore();

    Tratar([&] {
        FController->CriarTeste(*FVetorizador, tipo, area.left(), area.top(), area.right(), area.bottom(), mao, subTipo);
        MostrarTip();
    });
    // Turned after the test is created and before AtualizarAtracao computes the snap targets
    // below.
    if (AreaGiradaParaMarcar(mao, tipo))
        FView->Girar(180);
    // Chosen without a click on the menu (an assistive tool), the menu
    // would stay open over the marking.
    if (pupTestes->isVisible())
        pupTestes->close();
    if (!FController->PossuiTesteAtivo()) {
        // The sheet refused the test: nothing to mark.
        tratarUndo();
        return;
    }
    AtualizarAtracao();
    AtualizarControlesDaSugestao();
    // The marking's keys (Enter, Delete) work from here on.
    FView->setFocus();
    if (FSugestoesAutomaticas)
        SugerirMarcacoes();
}

// --- Marks ----------------------------------------------------------------------

void TfrmPasso3::ImageEnVect1NewObject(int32_t idObjeto)
{
    // An object drawn with no test being marked is removed at once.
    if (!FController || !FController->PossuiTesteAtivo()) {
        FVetorizador->Apagar(idObjeto);
        return;
    }
    if (PropostasVisiveis()) {
        // Drawn in place of a proposal deleted: it becomes that proposal.
        const QVector<QPoint> pontos = FView->ExisteObjeto(idObjeto) ? FView->GetPontos(idObjeto) : QVector<QPoint>();
        FVetorizador->Apagar(idObjeto);
        if (FRedesenhando < 0 || pontos.size() != 2)
            return;
        assist::TMarcaProposta marca = FRedesenho;
        marca.Pontos = {{pontos[0].x(), pontos[0].y()}, {pontos[1].x(), pontos[1].y()}};
        ConcluirRedesenho(std::move(marca));
        return;
    }
    // The object becomes a mark of the active test, and each accepted mark sets the marking state.
    // A refused mark is deleted from the view, so the view shows only marks the controller holds.
    const bool aceito = Tratar([&] {
        TTesteController &c = FController->ObterTesteControllerAtivo();
        c.Adicionar(FVetorizador->CriaElemento(idObjeto));
        MostrarTip();
        setEstadoDoTeste(EstadoMarcando);
    });
    if (!aceito)
        FVetorizador->Apagar(idObjeto);
}

void TfrmPasso3::ImageEnVect1MouseUp(Qt::MouseButton botao, int x, int y)
{
    // The area drag ended: with proposals on, the tests are offered at once.
    if (botao == Qt::LeftButton && FEstadoDoTeste == EstadoAreaSelecionada && FSugestoesAutomaticas && !pupTestes->isEmpty()
        && !pupTestes->isVisible()) {
        // x and y are image coordinates; PosicaoNaTela converts them to the viewport so the menu
        // opens where the drag ended.
        pupTestes->popup(FView->viewport()->mapToGlobal(FView->PosicaoNaTela(QPoint(x, y)).toPoint()));
        return;
    }
    if (!FController || !FController->PossuiTesteAtivo())
        return;
    if (PropostasVisiveis()) {
        // Proposals are only moved or drawn again; a click is a mark only
        // when the one drawn again is a click.
        if (botao == Qt::LeftButton && FRedesenhando >= 0 && FRedesenho.Tipo == assist::TTipoMarca::Clique) {
            // A click outside the image is pulled onto its edge: in an image 800 pixels wide,
            // x=805 becomes 799 and x=-3 becomes 0.
            const QImage &imagem = FView->GetImagem();
            assist::TMarcaProposta marca = FRedesenho;
            marca.Pontos = {{std::clamp(x, 0, imagem.width() - 1), std::clamp(y, 0, imagem.height() - 1)}};
            ConcluirRedesenho(std::move(marca));
        }
        return;
    }
    switch (FEstadoDoTeste) {
    case EstadoTesteEscolhido:
    case EstadoMarcando:
        // Only the left button marks; the right one is for menus.
        if (botao != Qt::LeftButton)
            return;
        Tratar([&] {
            FController->ObterTesteControllerAtivo().MouseUp(x, y);
            MostrarTip();
        });
        break;
    case EstadoAnalisado:
    case EstadoSelecao:
        break;
    case EstadoMovendo: {
        // Back to the selection mode whatever was selected, so the screen
        // never waits for a release that already came.
        setEstadoDoTeste(EstadoSelecao);
        const int32_t h = obterObjetoSelecionado();
        if (h == TElementoGrafico::IDObjetoNaoExibido)
            break;
        // The moved mark is passed to Alterar. When the test was already calculated, its variables
        // are listed again from the new values.
        Tratar([&] {
            TTesteController &c = FController->ObterTesteControllerAtivo();
            c.Alterar(h);
            if (c.GetCalculado()) {
                excluirVariaveisDoTeste(FNodeTesteAtual);
                if (FNodeTesteAtual != nullptr)
                    ApresentarListaDeVariaveis(FController->ObterTesteAtivo(), FNodeTesteAtual);
            }
        });
        break;
    }
    // Reaching here with an active test in any other state is an error.
    default:
        DORV_ASSERT(false, QStringLiteral("EstadoDoTeste inválido"));
    }
}

int32_t TfrmPasso3::obterObjetoSelecionado()
{
    // Returns the one selected object's id, or IDObjetoNaoExibido when none is selected. With two
    // or more, it clears the selection, warns, and also returns IDObjetoNaoExibido.
    const int qtd = FVetorizador->QtdObjetosSelecionados();
    if (qtd == 0)
        return TElementoGrafico::IDObjetoNaoExibido;
    if (qtd == 1)
        return FVetorizador->IDObjetoSelecionado(0);
    deselecionarElementos();
    MyMessageDlg(QStringLiteral("Só é permitido selecionar um elemento gráfico de cada vez."), TTipoMensagem::tmAlerta,
                 TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    return TElementoGrafico::IDObjetoNaoExibido;
}

void TfrmPasso3::ImageEnVect1ObjectMoveResize(int32_t idObjeto)
{
    // While proposals are shown, moving one only copies its new points into FPropostas; moving any
    // other object is ignored.
    if (PropostasVisiveis()) {
        if (IndiceDaProposta(idObjeto) >= 0)
            SincronizarPropostas();
        return;
    }
    // Ignored in the marking state. Otherwise the single selected mark is handed to the
    // controller, and the page waits in the moving state for the release that ImageEnVect1MouseUp
    // handles.
    if (!FController || !FController->PossuiTesteAtivo() || FEstadoDoTeste == EstadoMarcando)
        return;
    const int32_t h = obterObjetoSelecionado();
    if (h == TElementoGrafico::IDObjetoNaoExibido)
        return;
    setEstadoDoTeste(EstadoMovendo);
    Tratar([&] { FController->ObterTesteControllerAtivo().SelectObjeto(h); });
}

void TfrmPasso3::ImageEnVect1SelectObject(int32_t idObjeto)
{
    if (PropostasVisiveis()) {
        // Among the proposals, the marks already taken stay where they are.
        if (IndiceDaProposta(idObjeto) < 0)
            deselecionarElementos();
        return;
    }
    // Acts only in the selection mode with a test active.
    if (!FController || !FController->PossuiTesteAtivo() || FEstadoDoTeste != EstadoSelecao)
        return;
    const int32_t h = obterObjetoSelecionado();
    if (h == TElementoGrafico::IDObjetoNaoExibido)
        return;
    // Not run through Tratar, so a refused selection does not count in FRecusas; the selection is
    // cleared before the message.
    try {
        FController->ObterTesteControllerAtivo().SelectObjeto(h);
    } catch (const std::exception &e) {
        // Only the test's marks may be moved, not the lines the program drew.
        deselecionarElementos();
        MostrarErro(e);
    }
}

void TfrmPasso3::ImageEnVect1DblClick()
{
    if (!FController || !FController->PossuiTesteAtivo())
        return;
    if (PropostasVisiveis()) {
        // The polyline drawn again ends at its last vertex.
        if (FRedesenhando >= 0 && FRedesenho.Tipo == assist::TTipoMarca::Vertices && FView->QtdObjetos() > 0) {
            // The polyline must be the topmost object by position, must not be a proposal and must
            // be a polyline, or nothing happens. Its vertices become the redrawn proposal, and the
            // drawn object is removed.
            const int ultimo = FView->ObjetoNaPosicao(FView->QtdObjetos() - 1);
            if (IndiceDaProposta(ultimo) < 0 && FView->GetTipo(ultimo) == TTipoObjetoVetorial::PoliLinha) {
                const QVector<QPoint> pontos = FView->GetPontos(ultimo);
                FView->SetModoMouse(TModoMouseFolha::Nenhum);
                FView->RemoverObjeto(ultimo);
                assist::TMarcaProposta marca = FRedesenho;
                for (const QPoint &p : pontos)
                    marca.Pontos.push_back({p.x(), p.y()});
                ConcluirRedesenho(std::move(marca));
            }
        }
        return;
    }
    // Otherwise a double click goes to the active test while it is chosen or being marked.
    if (FEstadoDoTeste == EstadoTesteEscolhido || FEstadoDoTeste == EstadoMarcando)
        Tratar([&] { FController->ObterTesteControllerAtivo().DblClick(); });
}

void TfrmPasso3::imgSelectClick()
{
    // Toggles the selection mode, clearing the selection either way. Turning it on saves the
    // vectorizer's command and the page state, and turning it off restores both. The button is set
    // with signals blocked, so its toggled handler is not re-entered.
    deselecionarElementos();
    if (!FModoSelecao) {
        FComandoAnterior = static_cast<int>(FVetorizador->GetComando());
        FEstadoAnterior = FEstadoDoTeste;
        FVetorizador->SetComando(TComandoDesenho::cdSelecionar);
        FModoSelecao = true;
        setEstadoDoTeste(EstadoSelecao);
        btAjustarElemento2->setFrameShadow(QFrame::Sunken);
    } else {
        FVetorizador->SetComando(static_cast<TComandoDesenho>(FComandoAnterior));
        FModoSelecao = false;
        setEstadoDoTeste(FEstadoAnterior);
        btAjustarElemento2->setFrameShadow(QFrame::Raised);
        MostrarTip();
    }
    const QSignalBlocker bloqueio(imgSelect);
    imgSelect->setChecked(FModoSelecao);
}

// --- Buttons --------------------------------------------------------------------

void TfrmPasso3::btExecutarAnaliseClick()
{
    // Calculates the test, replaces its variable nodes with the new values and moves to the
    // analysed state. If Calcular throws, nothing after it runs and the state stays as it was.
    Tratar([&] {
        FController->ObterTesteControllerAtivo().Calcular();
        excluirVariaveisDoTeste(FNodeTesteAtual);
        if (FNodeTesteAtual != nullptr)
            ApresentarListaDeVariaveis(FController->ObterTesteAtivo(), FNodeTesteAtual);
        setEstadoDoTeste(EstadoAnalisado);
        MostrarTip();
    });
}

void TfrmPasso3::btReiniciarAnaliseClick()
{
    // Proposals are dropped before the test restarts. The variables go too, and the page returns
    // to the test-chosen state, where suggesting is offered again.
    LimparPropostas();
    Tratar([&] {
        FController->ReiniciarTesteAtivo();
        excluirVariaveisDoTeste(FNodeTesteAtual);
        setEstadoDoTeste(EstadoTesteEscolhido);
        MostrarTip();
    });
}

void TfrmPasso3::btConfirmarAnaliseClick()
{
    // Proposals still on screen are not part of the confirmed test.
    LimparPropostas();
    Tratar([&] {
        // The reference is taken before SalvarTeste and stored in the node, which makes the test
        // deletable from the tree because TesteDoNode is no longer null. FNodeTesteAtual is then
        // cleared so no later undo deletes that node, and the whole sheet is read again in place
        // of the cropped area.
        TTeste &teste = FController->ObterTesteAtivo();
        FController->SalvarTeste();
        if (FNodeTesteAtual != nullptr)
            FNodeTesteAtual->setData(0, Qt::UserRole, QVariant::fromValue<void *>(&teste));
        FNodeTesteAtual = nullptr;
        DesligarModoSelecao();
        abrirArquivo();
        VoltarASelecaoDeArea();
        setEstadoDoTeste(EstadoFolhaAberta);
        AjustaIconesLista();
    });
}

void TfrmPasso3::btUndoClick()
{
    tratarUndo();
}

void TfrmPasso3::tratarUndo()
{
    // Drops the active test; a failed discard is reported and the rest still runs. The test's node
    // holds no test in UserRole, so deletarNode only removes it and rebuilds the list. The whole
    // sheet is then reloaded and area selection restarts.
    LimparPropostas();
    if (!FController)
        return;
    Tratar([&] { FController->DescartarTeste(); });
    // The node of a test never confirmed goes with it, whatever the state
    // the screen was left in.
    if (FNodeTesteAtual != nullptr) {
        QTreeWidgetItem *node = FNodeTesteAtual;
        FNodeTesteAtual = nullptr;
        deletarNode(node);
    }
    DesligarModoSelecao();
    abrirArquivo();
    VoltarASelecaoDeArea();
    setEstadoDoTeste(EstadoFolhaAberta);
}

void TfrmPasso3::deletarNode(QTreeWidgetItem *node)
{
    // For a confirmed test, the test is deleted from the sheet, the examinee saved at once and the
    // node's data cleared. The node then goes, with its hand node too when it was that hand's last
    // test, and the tree is rebuilt from the sheet.
    if (node == nullptr)
        return;
    if (TTeste *teste = TesteDoNode(node)) {
        // The row goes at once: the examinee is saved without the test.
        teste->Delete();
        TQVT2Business::SaveCandidato(*GetCandidatoDaTela());
        node->setData(0, Qt::UserRole, QVariant());
    }
    QTreeWidgetItem *pai = node->parent();
    delete node;
    if (pai != nullptr && pai->childCount() == 0)
        delete pai;
    FNodeSelecionado = nullptr;
    montarListaDeTestesRealizados();
}

void TfrmPasso3::tvFolhaAnaliseClick()
{
    // Deletion is enabled only in the open-sheet state, for a node at depth 2 that holds a test.
    // Depths run: sheet-type root 0, hand 1, test 2, variable 3, so a click on a variable leaves
    // the button off.
    btExcluirTeste->setEnabled(false);
    FNodeSelecionado = tvFolhaAnalise->currentItem();
    if (FNodeSelecionado == nullptr || FEstadoDoTeste != EstadoFolhaAberta)
        return;
    int nivel = 0;
    for (QTreeWidgetItem *p = FNodeSelecionado->parent(); p != nullptr; p = p->parent())
        ++nivel;
    btExcluirTeste->setEnabled(nivel == 2 && TesteDoNode(FNodeSelecionado) != nullptr);
}

void TfrmPasso3::btExcluirTesteClick()
{
    // Works on the node last stored by tvFolhaAnaliseClick and ignores a root node, which has no
    // parent. The question names the test and the text of its hand node.
    QTreeWidgetItem *node = FNodeSelecionado;
    if (node == nullptr || node->parent() == nullptr)
        return;
    if (MyMessageDlg(QStringLiteral("Confirma a exclusão do teste: ") + node->text(0) + QStringLiteral(" da ")
                         + node->parent()->text(0) + QStringLiteral("?"),
                     TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo)
        != 6)
        return;
    btExcluirTeste->setEnabled(false);
    // Run through Tratar, so a failed save is shown instead of thrown; the outlines of the
    // remaining confirmed tests are redrawn afterwards.
    Tratar([&] {
        deletarNode(node);
        AjustaIconesLista();
    });
    MostrarTestesConfirmados();
}

void TfrmPasso3::btnInfoChange(int posicao)
{
    // Position 1, the maximum, shows the instructions and 0 hides them.
    pnlInstrucao->setVisible(posicao == btnInfo->maximum());
    tvFolhaAnalise->setFocus();
}

// --- Assisted marking -----------------------------------------------------------

namespace {

assist::TTipo TipoAssist(TTiposDeTeste tipo)
{
    // Maps each test type to the assisted-marking type; the return after the switch covers values
    // outside the enumerators.
    switch (tipo) {
    case TTiposDeTeste::Us: return assist::TTipo::Us;
    case TTiposDeTeste::Paralelas: return assist::TTipo::Paralelas;
    case TTiposDeTeste::ZigueZague: return assist::TTipo::ZigueZague;
    case TTiposDeTeste::Lineogramas: return assist::TTipo::Lineogramas;
    case TTiposDeTeste::Escadas: return assist::TTipo::Escadas;
    case TTiposDeTeste::Circulos: return assist::TTipo::Circulos;
    case TTiposDeTeste::Cadeias: return assist::TTipo::Cadeias;
    }
    return assist::TTipo::Lineogramas;
}

assist::TSubTipo SubTipoAssist(TSubTiposDeTeste subTipo)
{
    // Indefinido and Nenhum both map to Nenhum.
    switch (subTipo) {
    case TSubTiposDeTeste::Indefinido:
    case TSubTiposDeTeste::Nenhum: return assist::TSubTipo::Nenhum;
    case TSubTiposDeTeste::Verticais: return assist::TSubTipo::Verticais;
    case TSubTiposDeTeste::Horizontais: return assist::TSubTipo::Horizontais;
    case TSubTiposDeTeste::Sagitais: return assist::TSubTipo::Sagitais;
    case TSubTiposDeTeste::Egocifugo: return assist::TSubTipo::Egocifugo;
    case TSubTiposDeTeste::Egocipeto: return assist::TSubTipo::Egocipeto;
    case TSubTiposDeTeste::Ascendentes: return assist::TSubTipo::Ascendentes;
    case TSubTiposDeTeste::Descendentes: return assist::TSubTipo::Descendentes;
    }
    return assist::TSubTipo::Nenhum;
}

QPoint Ponto(const assist::TPixel &p)
{
    return QPoint(p.X, p.Y);
}

// How many points each kind of mark takes (0: one or more).
size_t PontosDaMarca(assist::TTipoMarca tipo)
{
    switch (tipo) {
    case assist::TTipoMarca::Reta:
    case assist::TTipoMarca::Retangulo: return 2;
    case assist::TTipoMarca::Clique: return 1;
    case assist::TTipoMarca::Vertices: return 0;
    }
    return 0;
}

} // namespace

QKeySequence TfrmPasso3::TeclaSugerir()
{
    // Also shown in the suggest button's tooltip, in the platform's native key text.
    return QKeySequence(Qt::Key_F6);
}

const QColor &TfrmPasso3::CorProposta()
{
    // Purple for proposals, and orange for those whose confidence is below ConfiancaBaixa, both in
    // MostrarPropostas and in the note.
    static const QColor cor(150, 0, 200);
    return cor;
}

const QColor &TfrmPasso3::CorPropostaDuvidosa()
{
    static const QColor cor(255, 140, 0);
    return cor;
}

void TfrmPasso3::SetSugestoesAutomaticas(bool ligado)
{
    // Stores the switch and writes it to the settings at once. The checkbox follows with signals
    // blocked, so a call from its own toggled signal does not recurse.
    FSugestoesAutomaticas = ligado;
    PreferenciasMarcacao()->setValue(ChaveSugerir, ligado);
    if (chkSugerirMarcacoes->isChecked() != ligado) {
        const QSignalBlocker bloqueio(chkSugerirMarcacoes);
        chkSugerirMarcacoes->setChecked(ligado);
    }
}

assist::TImagemCinza TfrmPasso3::ImagemCinza(QImage &guarda) const
{
    // The returned struct points into guarda's pixels without owning them, so guarda must outlive
    // every use of the result. Grayscale8 has one byte per pixel, and BytesPorLinha is the row
    // stride, which can exceed the width.
    guarda = FView->GetImagem().convertToFormat(QImage::Format_Grayscale8);
    assist::TImagemCinza imagem;
    imagem.Largura = guarda.width();
    imagem.Altura = guarda.height();
    imagem.BytesPorLinha = guarda.bytesPerLine();
    imagem.Pixels = guarda.constBits();
    return imagem;
}

void TfrmPasso3::AtualizarAtracao()
{
    // Gives the view the points and boxes its marks may snap to, computed on the current cropped
    // and possibly turned image at the sheet's resolution. Without a test, a measurable image or
    // an extractor, the targets are cleared; a failing extractor leaves them empty.
    if (!FController || !FController->PossuiTesteAtivo() || !FolhaMensuravel() || !FExtratorFeicoes) {
        FView->LimparAtracao();
        return;
    }
    QImage guarda;
    const assist::TImagemCinza imagem = ImagemCinza(guarda);
    std::vector<QPoint> pontos;
    std::vector<QRect> caixas;
    try {
        const assist::TFeicoes feicoes = FExtratorFeicoes(imagem, FView->GetDpiX(), FView->GetDpiY());
        for (const assist::TPixel &p : feicoes.Pontos)
            pontos.push_back(Ponto(p));
        // Normalized, so a box given by any two opposite corners becomes a rectangle of positive
        // size.
        for (const auto &[a, b] : feicoes.Caixas)
            caixas.push_back(QRect(Ponto(a), Ponto(b)).normalized());
    } catch (const std::exception &e) {
        // Marking goes on without snapping.
        TLogger::GetInstance().Info(QStringLiteral("Feições da área não encontradas: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    FView->SetAtracao(std::move(pontos), std::move(caixas));
}

void TfrmPasso3::SugerirMarcacoes()
{
    // Suggests only before the first mark, in the test-chosen state, on a measurable image.
    if (!FController || !FController->PossuiTesteAtivo() || FEstadoDoTeste != EstadoTesteEscolhido || !FolhaMensuravel()
        || !FSugestor)
        return;
    LimparPropostas();
    QImage guarda;
    assist::TPedido pedido;
    pedido.Imagem = ImagemCinza(guarda);
    // The resolution the marking measures with.
    pedido.DpiX = FView->GetDpiX();
    pedido.DpiY = FView->GetDpiY();
    const TTeste &teste = FController->ObterTesteAtivo();
    pedido.Tipo = TipoAssist(teste.GetTipoDeTeste());
    pedido.SubTipo = SubTipoAssist(teste.GetSubTipo());
    pedido.Mao = teste.GetMao() == TMao::Esquerda ? assist::TMao::Esquerda : assist::TMao::Direita;
    assist::TProposta proposta;
    try {
        TCursorEspera espera;
        proposta = FSugestor(pedido);
    } catch (const std::exception &e) {
        TLogger::GetInstance().Info(QStringLiteral("Marcações não sugeridas: %1").arg(QString::fromLocal8Bit(e.what())));
        proposta = {};
        proposta.NaoEncontrada = "as marcações deste teste";
    }
    // A mark without its points ends the proposal there, as one not found.
    const QRect imagem = FView->GetImagem().rect();
    // Checks the marks in order, and the first with the wrong number of points ends the proposal.
    // With [Reta 2 points, Clique 0 points, Reta 2 points], only the first is kept, and unless a
    // note is already set the Clique's description becomes the note. Points are clamped into the
    // image: in an 800×600 image, (-5, 610) becomes (0, 599).
    for (size_t i = 0; i < proposta.Marcas.size(); ++i) {
        assist::TMarcaProposta &marca = proposta.Marcas[i];
        const size_t esperados = PontosDaMarca(marca.Tipo);
        if (esperados == 0 ? marca.Pontos.empty() : marca.Pontos.size() != esperados) {
            if (proposta.NaoEncontrada.empty())
                proposta.NaoEncontrada = marca.Descricao;
            proposta.Marcas.resize(i);
            break;
        }
        for (assist::TPixel &p : marca.Pontos) {
            p.X = std::clamp(p.X, imagem.left(), imagem.right());
            p.Y = std::clamp(p.Y, imagem.top(), imagem.bottom());
        }
    }
    FPropostas = std::move(proposta.Marcas);
    FNaoEncontrada = QString::fromStdString(proposta.NaoEncontrada);
    // Complete means no note and at least one proposal. An empty proposal without a note still
    // gets the general note.
    FPropostaCompleta = FNaoEncontrada.isEmpty() && !FPropostas.empty();
    if (FPropostas.empty() && FNaoEncontrada.isEmpty())
        FNaoEncontrada = QStringLiteral("as marcações deste teste");
    MostrarPropostas();
}

void TfrmPasso3::RemoverObjetosDasPropostas()
{
    // Removes from the view only the objects still present; the list of ids is emptied in every
    // case.
    for (int h : FObjetosPropostas) {
        if (FView->ExisteObjeto(h))
            FView->RemoverObjeto(h);
    }
    FObjetosPropostas.clear();
}

void TfrmPasso3::MostrarPropostas()
{
    // Rebuilds every proposal object from FPropostas, so the i-th id in FObjetosPropostas always
    // belongs to the i-th proposal, which IndiceDaProposta and SincronizarPropostas rely on. Each
    // object is dotted, purple or orange by confidence, and labelled with its one-based position.
    RemoverObjetosDasPropostas();
    FView->DesselecionarObjetos();
    for (size_t i = 0; i < FPropostas.size(); ++i) {
        const assist::TMarcaProposta &marca = FPropostas[i];
        TTipoObjetoVetorial tipo = TTipoObjetoVetorial::Reta;
        if (marca.Tipo == assist::TTipoMarca::Retangulo)
            tipo = TTipoObjetoVetorial::Retangulo;
        else if (marca.Tipo == assist::TTipoMarca::Vertices)
            tipo = TTipoObjetoVetorial::PoliLinha;
        const int h = FView->AdicionarObjeto(tipo);
        QVector<QPoint> pontos;
        for (const assist::TPixel &p : marca.Pontos)
            pontos << Ponto(p);
        FView->SetPontos(h, pontos);
        FView->SetEstiloCaneta(h, Qt::DotLine);
        FView->SetCorCaneta(h, marca.Confianca < assist::ConfiancaBaixa ? CorPropostaDuvidosa() : CorProposta());
        FView->SetRotulo(h, QString::number(i + 1));
        FObjetosPropostas.push_back(h);
    }
    // With proposals shown, the view's mouse mode draws the mark awaited, or selects objects when
    // none is awaited. Without them, reapplying the vectorizer's command restores its own mouse
    // mode.
    if (PropostasVisiveis()) {
        // The view's own mode: the marking's command is kept for later.
        switch (FRedesenhando >= 0 ? FRedesenho.Tipo : assist::TTipoMarca::Reta) {
        case assist::TTipoMarca::Reta:
            FView->SetModoMouse(FRedesenhando >= 0 ? TModoMouseFolha::Reta : TModoMouseFolha::SelecionarObjetos);
            break;
        case assist::TTipoMarca::Retangulo: FView->SetModoMouse(TModoMouseFolha::Retangulo); break;
        case assist::TTipoMarca::Clique: FView->SetModoMouse(TModoMouseFolha::Nenhum); break;
        case assist::TTipoMarca::Vertices: FView->SetModoMouse(TModoMouseFolha::PoliLinha); break;
        }
    } else if (FController && FController->PossuiTesteAtivo()) {
        FVetorizador->SetComando(FVetorizador->GetComando());
    }
    AtualizarNotaDasPropostas();
    MostrarTip();
    AtualizarControlesDaSugestao();
}

void TfrmPasso3::LimparPropostas(bool manterNota)
{
    // manterNota keeps the note and the completeness flag, which AceitarMarcacoes needs while
    // replaying. Visibility is read before the objects go. Only when proposals had been shown with
    // a test active is a half-drawn gesture cancelled, the vectorizer's command reapplied and the
    // tip refreshed.
    const bool visiveis = PropostasVisiveis();
    RemoverObjetosDasPropostas();
    FPropostas.clear();
    FRedesenhando = -1;
    if (!manterNota) {
        FNaoEncontrada.clear();
        FPropostaCompleta = false;
    }
    if (visiveis && FController && FController->PossuiTesteAtivo()) {
        FView->CancelarGesto();
        FVetorizador->SetComando(FVetorizador->GetComando());
        MostrarTip();
    }
    AtualizarNotaDasPropostas();
    AtualizarControlesDaSugestao();
}

int TfrmPasso3::IndiceDaProposta(int32_t idObjeto) const
{
    // Position of an object id among the proposal objects, or -1 when it is not one of them.
    const auto it = std::find(FObjetosPropostas.begin(), FObjetosPropostas.end(), idObjeto);
    return it == FObjetosPropostas.end() ? -1 : static_cast<int>(it - FObjetosPropostas.begin());
}

void TfrmPasso3::SincronizarPropostas()
{
    // Moved by the user or turned with the image: the view holds them as they stand.
    for (size_t i = 0; i < FObjetosPropostas.size() && i < FPropostas.size(); ++i) {
        const int h = FObjetosPropostas[i];
        if (!FView->ExisteObjeto(h))
            continue;
        std::vector<assist::TPixel> pontos;
        for (const QPoint &p : FView->GetPontos(h))
            pontos.push_back({p.x(), p.y()});
        FPropostas[i].Pontos = std::move(pontos);
    }
}

void TfrmPasso3::ExcluirPropostaSelecionada()
{
    // Needs no redraw already pending and exactly one selected object, which must be a proposal.
    if (FRedesenhando >= 0 || FView->QtdSelecionados() != 1)
        return;
    const int i = IndiceDaProposta(FView->SelecionadoNaPosicao(0));
    if (i < 0)
        return;
    // Synced first so the other proposals keep their dragged positions when the objects are
    // rebuilt.
    SincronizarPropostas();
    // Its place waits for the mark drawn again.
    FRedesenho = FPropostas[static_cast<size_t>(i)];
    FRedesenho.Pontos.clear();
    FRedesenho.Confianca = 1;
    FRedesenhando = i;
    FPropostas.erase(FPropostas.begin() + i);
    MostrarPropostas();
}

void TfrmPasso3::ConcluirRedesenho(assist::TMarcaProposta marca)
{
    SincronizarPropostas();
    // Puts the new mark where the deleted one was: index 1 in the example above returns it to
    // second place. The min clamps the index to the list's end.
    const size_t lugar = std::min(static_cast<size_t>(FRedesenhando), FPropostas.size());
    FRedesenhando = -1;
    FPropostas.insert(FPropostas.begin() + static_cast<std::ptrdiff_t>(lugar), std::move(marca));
    MostrarPropostas();
}

void TfrmPasso3::AtualizarNotaDasPropostas()
{
    // Builds up to two lines. The first gives the one-based numbers and descriptions of
    // low-confidence proposals, e.g. "2 (…); 4 (…)"; the second names the mark not found. The
    // second line is worded for after acceptance while proposals remain or a redraw is pending,
    // and the label is hidden when there is nothing to say.
    QStringList linhas;
    if (!FPropostas.empty()) {
        QStringList conferir;
        for (size_t i = 0; i < FPropostas.size(); ++i) {
            if (FPropostas[i].Confianca < assist::ConfiancaBaixa)
                conferir << QStringLiteral("%1 (%2)").arg(i + 1).arg(QString::fromStdString(FPropostas[i].Descricao));
        }
        if (!conferir.isEmpty())
            linhas << QStringLiteral("Confira com atenção as marcações em laranja: %1.").arg(conferir.join(QStringLiteral("; ")));
    }
    if (!FNaoEncontrada.isEmpty()) {
        linhas << (FPropostas.empty() && FRedesenhando < 0
                       ? QStringLiteral("Não foi encontrada %1: marque-a à mão, e as seguintes também.").arg(FNaoEncontrada)
                       : QStringLiteral("Não foi encontrada %1: depois de aceitar as sugeridas, marque-a à mão, e as "
                                        "seguintes também.")
                             .arg(FNaoEncontrada));
    }
    lblSugestoes->setText(linhas.join(QLatin1Char('\n')));
    lblSugestoes->setStyleSheet(linhas.isEmpty() ? QString() : QStringLiteral("color: #a04800;"));
    lblSugestoes->setVisible(!linhas.isEmpty());
}

void TfrmPasso3::AtualizarControlesDaSugestao()
{
    // Sets what depends on the proposals on top of the state table; the early return covers calls
    // made before the buttons exist.
    if (btSugerirMarcacoes == nullptr)
        return;
    const bool ativo = FController && FController->PossuiTesteAtivo();
    const bool propostas = ativo && PropostasVisiveis();
    btSugerirMarcacoes->setEnabled(ativo && FEstadoDoTeste == EstadoTesteEscolhido && FolhaMensuravel());
    btAceitarMarcacoes->setEnabled(propostas && (FEstadoDoTeste == EstadoTesteEscolhido || FEstadoDoTeste == EstadoMarcando));
    if (propostas) {
        // The proposals are dropped with "Reiniciar"; marks are selected
        // among them only.
        btReiniciarAnalise->setEnabled(true);
        imgSelect->setEnabled(false);
        btAjustarElemento2->setEnabled(false);
    }
    FAtalhoExcluir->setEnabled(propostas);
    const bool confirmar = FEstadoDoTeste == EstadoAnalisado && btConfirmarAnalise->isEnabled();
    FAtalhoEnter->setEnabled(btAceitarMarcacoes->isEnabled() || confirmar);
    FAtalhoEnterNumerico->setEnabled(FAtalhoEnter->isEnabled());
    // The default button of the window: Enter's, and so framed.
    QPushButton *padrao = btAceitarMarcacoes->isEnabled() ? btAceitarMarcacoes : confirmar ? btConfirmarAnalise : nullptr;
    for (QPushButton *b : {btAceitarMarcacoes, btConfirmarAnalise}) {
        if (b != padrao && b->isDefault())
            b->setDefault(false);
    }
    if (padrao != nullptr && !padrao->isDefault()) {
        // The window's own default button is remembered the first time one of these two takes
        // over, and given back when neither applies. Only a default that is neither of the two is
        // remembered, and only while nothing is remembered yet.
        if (FPadraoAnterior.isNull()) {
            for (QPushButton *b : window()->findChildren<QPushButton *>()) {
                if (b->isDefault() && b != btAceitarMarcacoes && b != btConfirmarAnalise)
                    FPadraoAnterior = b;
            }
        }
        padrao->setDefault(true);
    } else if (padrao == nullptr && !FPadraoAnterior.isNull()) {
        QPushButton *anterior = FPadraoAnterior;
        FPadraoAnterior = nullptr;
        anterior->setDefault(true);
    }
}

void TfrmPasso3::TeclaEnter()
{
    // Accepting proposals takes precedence over confirming.
    if (btAceitarMarcacoes->isEnabled())
        btAceitarMarcacoes->click();
    else if (FEstadoDoTeste == EstadoAnalisado && btConfirmarAnalise->isEnabled())
        btConfirmarAnalise->click();
}

// Replays the mark through the view as mouse gestures, so it reaches the controller through the
// same handlers, and Tratar, as a hand-drawn mark. Lines and rectangles are a drag between two
// points, and a click is a press and release on one point. The point counts are those
// SugerirMarcacoes checked with PontosDaMarca.
void TfrmPasso3::AlimentarMarca(const assist::TMarcaProposta &marca)
{
    // The gestures a hand makes for that mark, in the view's current mode.
    switch (marca.Tipo) {
    case assist::TTipoMarca::Reta:
    case assist::TTipoMarca::Retangulo:
        FView->ReproduzirGesto(Ponto(marca.Pontos[0]), Ponto(marca.Pontos[1]));
        break;
    case assist::TTipoMarca::Clique:
        FView->ReproduzirGesto(Ponto(marca.Pontos[0]), Ponto(marca.Pontos[0]));
        break;
    case assist::TTipoMarca::Vertices: {
        // One click per vertex; the marking ends the polyline at its last one.
        const int recusas = FRecusas;
        for (const assist::TPixel &p : marca.Pontos) {
            FView->ReproduzirGesto(Ponto(p), Ponto(p));
            if (FRecusas != recusas || !FController->PossuiTesteAtivo())
                return;
        }
        break;
    }
    }
}

void TfrmPasso3::AceitarMarcacoes()
{
    // Acts only with a test active, proposals shown and no analysis run yet.
    if (!FController || !FController->PossuiTesteAtivo() || !PropostasVisiveis()
        || (FEstadoDoTeste != EstadoTesteEscolhido && FEstadoDoTeste != EstadoMarcando))
        return;
    // A polyline being drawn again is taken as it stands; any other mark
    // not drawn again is left out.
    if (FRedesenhando >= 0 && FRedesenho.Tipo == assist::TTipoMarca::Vertices)
        ImageEnVect1DblClick();
    SincronizarPropostas();
    // A copy, because LimparPropostas empties FPropostas before the replay below.
    const std::vector<assist::TMarcaProposta> marcas = FPropostas;
    // A proposal with a redraw still pending is not complete, even when the suggester found
    // everything. The flag is set again after LimparPropostas(true) has kept the old value.
    const bool completa = FPropostaCompleta && FRedesenhando < 0;
    LimparPropostas(true);
    FPropostaCompleta = completa;

    size_t i = 0;
    // Feeds the marks in order until one is refused (FRecusas grew) or the test is gone; i then
    // holds the index where the feed stopped.
    for (; i < marcas.size(); ++i) {
        const int recusas = FRecusas;
        AlimentarMarca(marcas[i]);
        if (FRecusas != recusas || !FController->PossuiTesteAtivo())
            break;
    }
    if (!FController->PossuiTesteAtivo())
        return;
    // Example: with five marks and the third refused, i=2, and marks 3 to 5 come back as proposals
    // 1 to 3. A half-drawn polyline is cancelled first.
    if (i < marcas.size()) {
        // The refused mark and those after it stay proposals, to be fixed.
        if (FView->GetModoMouse() == TModoMouseFolha::PoliLinha)
            FView->CancelarGesto();
        FPropostas.assign(marcas.begin() + static_cast<std::ptrdiff_t>(i), marcas.end());
        MostrarPropostas();
        return;
    }
    AtualizarNotaDasPropostas();
    // A complete set that left the page in the marking state runs the analysis at once; anything
    // else waits for the user, with the marking's tip on screen.
    if (completa && FEstadoDoTeste == EstadoMarcando)
        btExecutarAnaliseClick();
    else
        MostrarTip();
    AtualizarControlesDaSugestao();
}
