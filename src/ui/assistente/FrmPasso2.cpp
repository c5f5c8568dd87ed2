/*
 * Captures the images of the test sheets for the candidate's assessment, from a scanner or an
 * image file, and lists the sheets already stored so they can be shown, deleted, retyped or given
 * back a missing image. An add starts in carregarFolha, which checks the number and type and marks
 * the page busy (FOcupada). The image then comes either from TScanner's asynchronous scan
 * (AquisicaoTerminada) or from a file read on a thread (ArquivoLido). Both go through
 * GarantirResolucao and ImagemObtida, and every started add ends in Finalizar. The new sheet's
 * JPEG is written by AfterFolhaDeTesteInsert during SaveCandidato, only while its image waits in
 * FImagensPendentes.
 */
#include "ui/assistente/FrmPasso2.h"

#include "ui/aplicacao/AcaoSegura.h"
#include "ui/folha/DialogoAbrirFolha.h"
#include "ui/folha/FrmResolucaoImagem.h"
#include "ui/folha/ImagemFolha.h"
#include "ui/folha/VisualizadorFolha.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"
#include "imagem/TarefaSemEspera.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "services/QVT2Business.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString NomeTipo(TTipoFolha tipo)
{
    // Indexes the name table by the enum's underlying value, so NOMES_TIPO_FOLHA must list the
    // names in the order of the TTipoFolha values.
    return QString::fromUtf8(NOMES_TIPO_FOLHA[static_cast<size_t>(tipo)]);
}

// The same text goes to the log, to the red rows' tooltips and to the notice's tooltip, so all
// three name the same path.
QString MensagemArquivoAusente(const QString &caminho)
{
    return QStringLiteral("Erro ao ler as imagens. O arquivo [%1] não existe.").arg(caminho);
}

} // namespace

TfrmPasso2::TfrmPasso2(QWidget *parent) : TFormWizard(parent)
{
    setObjectName(QStringLiteral("frmPasso2"));
    setAccessibleName(GetCaption());
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(9);
    setFont(fonte);
    // Without auto-fill the palette's Window colour set below would not be painted behind the
    // children.
    setAutoFillBackground(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);

    // Owned by the page through its parent. Its three signals carry the device list, scan progress
    // and the end of a scan back into this page.
    FScanner = new TScanner(this);
    connect(FScanner, &TScanner::DispositivosListados, this, &TfrmPasso2::DispositivosListados);
    connect(FScanner, &TScanner::Progresso, this, &TfrmPasso2::ieFolhaProgress);
    connect(FScanner, &TScanner::AquisicaoTerminada, this, &TfrmPasso2::AquisicaoTerminada);

    auto *esquerda = new QWidget(this);
    esquerda->setObjectName(QStringLiteral("pnEsquerda"));
    // 397 is the sum of the list's three column widths set further down (20 + 250 + 127).
    esquerda->setFixedWidth(397);
    auto *col = new QVBoxLayout(esquerda);
    col->setContentsMargins(8, 6, 8, 4);
    col->setSpacing(4);

    edtNumFolha = new QLineEdit(esquerda);
    edtNumFolha->setObjectName(QStringLiteral("edtNumFolha"));
    edtNumFolha->setMaxLength(7);
    // Only digits, up to 7, and an empty field are accepted. carregarFolha later pads the value to
    // 7 digits, so "42" becomes "0000042".
    edtNumFolha->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), edtNumFolha));
    edtNumFolha->setToolTip(QStringLiteral("Digitar o número localizado no canto inferior direito da folha"));
    edtNumFolha->setAccessibleDescription(edtNumFolha->toolTip());
    lblNumFolha = CriarRotulo(QStringLiteral("Número da Folha:"), edtNumFolha);

    cmbTiposDeFolha = new QComboBox(esquerda);
    cmbTiposDeFolha->setObjectName(QStringLiteral("cmbTiposDeFolha"));
    for (TTipoFolha tipo : TODOS_TIPOS_FOLHA)
        cmbTiposDeFolha->addItem(NomeTipo(tipo));
    // Index -1 means no type chosen; carregarFolha refuses an add while it stays so.
    cmbTiposDeFolha->setCurrentIndex(-1);
    lblTipoFolha = CriarRotulo(QStringLiteral("Tipo de Folha:"), cmbTiposDeFolha);
    // Label beside field: the window's height is short for this column.
    auto *campos = new QFormLayout;
    campos->setContentsMargins(0, 0, 0, 0);
    campos->addRow(lblNumFolha, edtNumFolha);
    campos->addRow(lblTipoFolha, cmbTiposDeFolha);
    col->addLayout(campos);

    grpAcao = new QGroupBox(QStringLiteral(" Ação "), esquerda);
    grpAcao->setObjectName(QStringLiteral("grpAcao"));
    grpAcao->setAccessibleName(QStringLiteral("Ação"));
    auto *acao = new QVBoxLayout(grpAcao);
    acao->setSpacing(3);
    acao->setContentsMargins(8, 4, 8, 4);
    // The two radios have no button group; they are exclusive because Qt radios with the same
    // parent exclude each other by default.
    rdScaner = new QRadioButton(QStringLiteral("Digitalizar a Folha via Scanner"), grpAcao);
    rdScaner->setObjectName(QStringLiteral("rdScaner"));
    rdArquivo = new QRadioButton(QStringLiteral("Abrir a Folha"), grpAcao);
    rdArquivo->setObjectName(QStringLiteral("rdArquivo"));
    acao->addWidget(rdScaner);
    acao->addWidget(rdArquivo);

    cmbSources = new QComboBox(grpAcao);
    cmbSources->setObjectName(QStringLiteral("cmbSources"));
    cmbSources->setToolTip(QStringLiteral("Escolha com qual scaner será feita a captura da folha"));
    cmbSources->setAccessibleDescription(cmbSources->toolTip());
    lblSources = CriarRotulo(QStringLiteral("Escolha o Scanner:"), cmbSources);
    btnProcurar = new QPushButton(QStringLiteral("Procurar"), grpAcao);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    btnProcurar->setToolTip(QStringLiteral("Procurar os scanners novamente"));
    btnProcurar->setAccessibleName(QStringLiteral("Procurar scanners"));
    auto *linhaScanner = new QHBoxLayout;
    linhaScanner->addWidget(cmbSources, 1);
    linhaScanner->addWidget(btnProcurar);
    acao->addWidget(lblSources);
    acao->addLayout(linhaScanner);
    // Shows only a short line. The full hint goes into its tooltip, which MostrarDica copies into
    // the empty image area.
    lblDicaScanner = new QLabel(grpAcao);
    lblDicaScanner->setObjectName(QStringLiteral("lblDicaScanner"));
    lblDicaScanner->setWordWrap(true);
    lblDicaScanner->setVisible(false);
    acao->addWidget(lblDicaScanner);
    col->addWidget(grpAcao);

    btnNovaFolha = new QPushButton(QStringLiteral("&Nova Folha"), esquerda);
    btnNovaFolha->setObjectName(QStringLiteral("btnNovaFolha"));
    btnNovaFolha->setToolTip(QStringLiteral("Nova Folha de Teste (Alt+N)"));
    btnExcluir = new QPushButton(QStringLiteral("&Excluir"), esquerda);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnExcluir->setToolTip(QStringLiteral("Excluir a Folha de Teste selecionada (Alt+E)"));
    btnExcluir->setEnabled(false);
    btnAlterarTipo = new QPushButton(QStringLiteral("Alterar &Tipo"), esquerda);
    btnAlterarTipo->setObjectName(QStringLiteral("btnAlterarTipo"));
    btnAlterarTipo->setToolTip(QStringLiteral("Alterar o tipo da Folha de Teste selecionada (Alt+T)"));
    btnAlterarTipo->setEnabled(false);
    btnAdicionar = new QPushButton(QStringLiteral("&Adicionar"), esquerda);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar->setToolTip(QStringLiteral("Adiciona a Folha de Teste (Alt+A)"));
    btnCancelarAquisicao = new QPushButton(QStringLiteral("&Cancelar"), esquerda);
    btnCancelarAquisicao->setObjectName(QStringLiteral("btnCancelarAquisicao"));
    btnCancelarAquisicao->setToolTip(QStringLiteral("Cancelar a digitalização (Alt+C)"));
    btnCancelarAquisicao->setVisible(false);
    for (QPushButton *b : {btnNovaFolha, btnExcluir, btnAlterarTipo, btnAdicionar, btnCancelarAquisicao})
        b->setAccessibleDescription(b->toolTip());
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnNovaFolha);
    botoes->addWidget(btnExcluir);
    botoes->addWidget(btnAlterarTipo);
    botoes->addWidget(btnAdicionar);
    botoes->addWidget(btnCancelarAquisicao);
    col->addLayout(botoes);

    lvFolhasDeTeste = new QTreeWidget(esquerda);
    lvFolhasDeTeste->setObjectName(QStringLiteral("lvFolhasDeTeste"));
    lvFolhasDeTeste->setAccessibleName(QStringLiteral("Folhas de Teste carregadas"));
    lvFolhasDeTeste->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Tipo da Folha"), QStringLiteral("Número da Folha")});
    lvFolhasDeTeste->setRootIsDecorated(false);
    lvFolhasDeTeste->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFolhasDeTeste->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFolhasDeTeste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // 20, 250 and 127 pixels; the type column gives way so that the
    // number stays in sight without scrolling sideways.
    lvFolhasDeTeste->header()->setStretchLastSection(false);
    // Only the type column stretches, so the number column keeps its 127 pixels when the list is
    // narrower than its columns.
    lvFolhasDeTeste->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lvFolhasDeTeste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvFolhasDeTeste->setColumnWidth(0, 20);
    lvFolhasDeTeste->setColumnWidth(1, 250);
    lvFolhasDeTeste->setColumnWidth(2, 127);
    lvFolhasDeTeste->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    lvFolhasDeTeste->setMinimumHeight(80);
    col->addWidget(lvFolhasDeTeste, 1);

    lblAviso = new QLabel(esquerda);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    lblAviso->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblAviso->setFocusPolicy(Qt::NoFocus);
    QPalette vermelho = lblAviso->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    lblAviso->setPalette(vermelho);
    lblAviso->setVisible(false);
    col->addWidget(lblAviso);

    // The sheet view of the analysis, only to look: no marking here.
    ieFolha = new TVisualizadorFolha(this);
    ieFolha->setObjectName(QStringLiteral("ieFolha"));
    // With no mouse mode the view only displays and zooms; clicks place no marks.
    ieFolha->SetModoMouse(TModoMouseFolha::Nenhum);
    ieFolha->setToolTip(QStringLiteral("Ctrl+roda do mouse: zoom; Ctrl+0: ajustar à tela; Ctrl+1: tamanho real"));
    // Reports the end of the reads that ExibirImagemDaFolha starts with ieFolha->AbrirArquivo.
    connect(ieFolha, &TVisualizadorFolha::ImagemCarregada, this, &TfrmPasso2::ImagemDaFolhaCarregada);

    pbView = new QProgressBar(this);
    pbView->setObjectName(QStringLiteral("pbView"));
    // 0..100 is the normal range; ieFolhaProgress switches to 0..0, Qt's busy bar, for work of
    // unknown length.
    pbView->setRange(0, 100);
    pbView->setValue(0);
    pbView->setTextVisible(false);
    pbView->setAccessibleName(QStringLiteral("Progresso"));
    lblProgress = new QLabel(QStringLiteral("0%"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setMinimumWidth(40);
    lblProgress->setAccessibleName(QStringLiteral("Percentual"));
    // Shown only while something works; the row keeps its height meanwhile.
    for (QWidget *w : std::initializer_list<QWidget *>{pbView, lblProgress}) {
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
        w->setVisible(false);
    }

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->addWidget(esquerda);
    corpo->addWidget(ieFolha, 1);
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(8, 2, 8, 2);
    barra->addWidget(pbView, 1);
    barra->addWidget(lblProgress);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addLayout(corpo, 1);
    raiz->addLayout(barra);

    // Reading order.
    setTabOrder(edtNumFolha, cmbTiposDeFolha);
    setTabOrder(cmbTiposDeFolha, rdScaner);
    setTabOrder(rdScaner, rdArquivo);
    setTabOrder(rdArquivo, cmbSources);
    setTabOrder(cmbSources, btnProcurar);
    setTabOrder(btnProcurar, btnNovaFolha);
    setTabOrder(btnNovaFolha, btnExcluir);
    setTabOrder(btnExcluir, btnAlterarTipo);
    setTabOrder(btnAlterarTipo, btnAdicionar);
    setTabOrder(btnAdicionar, btnCancelarAquisicao);
    setTabOrder(btnCancelarAquisicao, lvFolhasDeTeste);
    setTabOrder(lvFolhasDeTeste, ieFolha);

    // Each refused add restarts this single-shot timer, so the red labels go back to normal
    // TempoValidacao milliseconds after the last refusal.
    tmrValidacao = new QTimer(this);
    tmrValidacao->setObjectName(QStringLiteral("tmrValidacao"));
    tmrValidacao->setSingleShot(true);
    tmrValidacao->setInterval(TempoValidacao);
    connect(tmrValidacao, &QTimer::timeout, this, [this] {
        MarcarVermelho(lblNumFolha, false);
        MarcarVermelho(lblTipoFolha, false);
    });
    // Hides the bar after it has shown 100% for TempoProgressoCompleto milliseconds;
    // ieFolhaProgress starts it only when the page is not busy.
    tmrProgresso = new QTimer(this);
    tmrProgresso->setObjectName(QStringLiteral("tmrProgresso"));
    tmrProgresso->setSingleShot(true);
    tmrProgresso->setInterval(TempoProgressoCompleto);
    connect(tmrProgresso, &QTimer::timeout, this, &TfrmPasso2::OcultarProgresso);

    // Any exception thrown inside, such as VerificarNumero's refusal of a number already used, is
    // left to ExecutarAcao.
    connect(edtNumFolha, &QLineEdit::editingFinished, this, [this] { ExecutarAcao(this, [this] { edtNumFolhaExit(); }); });
    // Forgets the refused number as soon as the text differs from it. For example, after 123 is
    // refused, typing "1234" gives 1234 ≠ 123, FNumeroRecusado becomes 0 and leaving the field
    // checks the number again.
    connect(edtNumFolha, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.toInt() != FNumeroRecusado)
            FNumeroRecusado = 0;
    });
    // Enter in the number field adds the sheet; keyPressEvent keeps the wizard from acting on the
    // same key.
    connect(edtNumFolha, &QLineEdit::returnPressed, btnAdicionar, &QPushButton::click);
    // Combo items and FNomesDrivers share their order, so index i names the driver of item i. The
    // "Procurando scanners…" placeholder has no driver and falls outside the bounds.
    connect(cmbSources, &QComboBox::currentIndexChanged, this, [this](int i) {
        // cmbSourcesChange: the chosen entry's device is the one used.
        if (i >= 0 && i < FNomesDrivers.size())
            TScanner::SetUltimoDispositivo(FNomesDrivers[i]);
    });
    // The device list is usable only with the scanner option chosen, at least one device found and
    // no add running.
    connect(rdScaner, &QRadioButton::toggled, this, [this](bool) { cmbSources->setEnabled(rdScaner->isChecked() && !FNomesDrivers.isEmpty() && !FOcupada); });
    connect(btnProcurar, &QPushButton::clicked, this, [this] { PopulaListaDeScanners(); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] {
        // FFins counts Finalizar calls. An unchanged count with the page still idle means
        // carregarFolha returned or threw before asking for an image. Empty number field: it
        // returns after marking the label, so false is emitted here. A cancelled file dialog:
        // Finalizar already emitted the signal and bumped the count, so nothing is emitted twice.
        const int fins = FFins;
        ExecutarAcao(this, [this] { carregarFolha(); });
        // Refused before any image was asked for: the add ends here too.
        if (!FOcupada && fins == FFins)
            emit AdicaoTerminada(false);
    });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnExcluirClick(); }); });
    connect(btnAlterarTipo, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnAlterarTipoClick(); }); });
    connect(btnNovaFolha, &QPushButton::clicked, this, [this] { ExecutarAcao(this, [this] { btnNovaFolhaClick(); }); });
    connect(btnCancelarAquisicao, &QPushButton::clicked, this, &TfrmPasso2::CancelarAquisicao);
    connect(lvFolhasDeTeste, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Rebuilding the list clears and resets its current item, which fires this signal;
        // FPopulando keeps those changes from selecting a sheet. nullptr comes with a clear.
        if (FPopulando || item == nullptr)
            return;
        // The row index is the sheet's index in the assessment's collection (see FolhaDaLinha).
        ExecutarAcao(this, [this, item] { lvFolhasDeTesteSelectItem(lvFolhasDeTeste->indexOfTopLevelItem(item)); });
    });
}

// Reads run on threads nobody waits for (TarefaSemEspera): closing the
// page drops their results.
TfrmPasso2::~TfrmPasso2() = default;

// Enter in the number field is Adicionar's (returnPressed): the wizard's
// default button must not take it as well and try the next step.
void TfrmPasso2::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && QApplication::focusWidget() == edtNumFolha) {
        event->accept();
        return;
    }
    // Every other key, and Enter outside the number field, keeps the wizard's handling.
    TFormWizard::keyPressEvent(event);
}


QString TfrmPasso2::GetCaption() const
{
    return QStringLiteral("Captura das Folhas");
}

void TfrmPasso2::GetButtonCaption(QString &previous, QString &next) const
{
    previous = QStringLiteral("Informações do Teste");
    next = QStringLiteral("Análise Quantitativa");
}

// ------------------------------------------------------------ scanner list

QString TfrmPasso2::ScannerEHomologado(const QString &nomeDriver)
{
    // Never drops a device: it only returns the name to display. With the advanced option every
    // name stays as the driver gives it.
    if (getConfiguracao().ApresentarTodosOsScanners)
        return nomeDriver;
    // A "WIA-" prefix, in any case, becomes a suffix: "WIA-Scan X" is shown as "Scan X (WIA)".
    if (nomeDriver.startsWith(QStringLiteral("WIA-"), Qt::CaseInsensitive))
        return nomeDriver.mid(4) + QStringLiteral(" (WIA)");
    const int rede = nomeDriver.indexOf(QStringLiteral(" NETWORK"), 0, Qt::CaseInsensitive);
    // Only a trailing " NETWORK" counts. "Foo NETWORK" has size 11 and rede 3, and 3 + 8 = 11, so
    // left(4) gives "Foo " and the name shown is "Foo na rede".
    if (rede >= 0 && rede + 8 == nomeDriver.size())
        return nomeDriver.left(nomeDriver.size() - 7) + QStringLiteral("na rede");
    return nomeDriver;
}

bool TfrmPasso2::ProcurandoScanners() const
{
    // A scan always runs with the page busy, so a busy scanner on an idle page is still listing
    // devices.
    return !FOcupada && FScanner->Ocupado();
}

void TfrmPasso2::PopulaListaDeScanners()
{
    // The scanner is busy during a listing and during a scan, so a second listing never starts
    // over either of them.
    if (FScanner->Ocupado())
        return;
    // Until DispositivosListados arrives the list holds only a placeholder and has no drivers.
    // AtualizarEscolhaDaFonte then forces the file option, unless an add is running.
    FNomesDrivers.clear();
    cmbSources->clear();
    cmbSources->addItem(QStringLiteral("Procurando scanners…"));
    cmbSources->setEnabled(false);
    btnProcurar->setEnabled(false);
    lblDicaScanner->setText(QStringLiteral("Procurando scanners…"));
    lblDicaScanner->setToolTip(QStringLiteral("Scanners de rede podem levar alguns segundos para responder."));
    lblDicaScanner->setVisible(true);
    AtualizarEscolhaDaFonte();
    FScanner->ListarDispositivos();
}

void TfrmPasso2::DispositivosListados(const QList<RDispositivoScanner> &dispositivos, const QString &erro)
{
    TLogger &log = TLogger::GetInstance();
    log.Info(QStringLiteral("Inicio do método TfrmPasso2.PopulaListaDeScanners. Detectado %1 scanners.").arg(dispositivos.size()));
    FNomesDrivers.clear();
    cmbSources->clear();
    if (getConfiguracao().ApresentarTodosOsScanners)
        log.Warn(QStringLiteral("Utilizando opção avançada para apresentar todos os scanners."));
    for (int i = 0; i < dispositivos.size(); ++i) {
        const RDispositivoScanner &d = dispositivos[i];
        // The raw driver name is logged; the display form from ScannerEHomologado goes to the
        // combo.
        log.Info(QStringLiteral("Nome Driver do scanner %1: [%2]").arg(i).arg(d.Nome));
        const QString nome = ScannerEHomologado(d.Nome);
        // Joining with a space and trimming gives an empty detail when neither maker nor model is
        // known, so only the name is shown.
        const QString detalhe = QStringList{d.Fabricante, d.Modelo}.join(QLatin1Char(' ')).trimmed();
        // Filled in the same order as the combo items; every selection by index relies on it.
        FNomesDrivers << d.Nome;
        cmbSources->addItem(detalhe.isEmpty() ? nome : QStringLiteral("%1 — %2").arg(nome, detalhe));
        log.Info(QStringLiteral("Scanner [%1] homologado.").arg(nome));
    }
    btnProcurar->setEnabled(true);
    if (FNomesDrivers.isEmpty()) {
        log.Warn(QStringLiteral("Nenhum scanner homologado foi detectado."));
        // The whole hint goes where there is room: the empty image area.
        const QString dica = erro.isEmpty() ? DicaNenhumScanner() : erro + QLatin1Char(' ') + DicaNenhumScanner();
        lblDicaScanner->setText(QStringLiteral("Nenhum scanner foi encontrado."));
        lblDicaScanner->setToolTip(dica);
        lblDicaScanner->setAccessibleDescription(dica);
        lblDicaScanner->setVisible(true);
        MostrarDica();
    } else {
        MarcarVermelho(lblSources, false);
        lblDicaScanner->setVisible(false);
        // The last device used is chosen again when it is still listed, otherwise the first one;
        // the choice is stored as the last device.
        const int ultimo = FNomesDrivers.indexOf(TScanner::UltimoDispositivo());
        cmbSources->setCurrentIndex(ultimo >= 0 ? ultimo : 0);
        TScanner::SetUltimoDispositivo(FNomesDrivers[cmbSources->currentIndex()]);
        log.Info(QStringLiteral("[%1] scanners homologados.").arg(FNomesDrivers.size()));
    }
    AtualizarEscolhaDaFonte();
    // Emitted after every listing, with or without devices.
    emit ScannersListados();
}

void TfrmPasso2::AtualizarEscolhaDaFonte()
{
    const bool temScanner = !FNomesDrivers.isEmpty();
    // While an add runs, the controls stay as SetOcupada left them.
    if (FOcupada)
        return;
    if (temScanner) {
        rdScaner->setEnabled(true);
        // The scanner option is chosen again only in the new-sheet state, so a listing that ends
        // while a sheet is selected does not change the choice.
        if (FEstado == EstadoNovaFolha)
            rdScaner->setChecked(true);
    } else {
        rdArquivo->setChecked(true);
        rdScaner->setEnabled(false);
    }
    rdArquivo->setEnabled(true);
    cmbSources->setEnabled(temScanner && rdScaner->isChecked());
}

// ------------------------------------------------------------ page events

void TfrmPasso2::FormShow()
{
    // The listing is asynchronous: it returns at once and DispositivosListados fills the list
    // later.
    PopulaListaDeScanners();
    TCandidato *candidato = GetCandidato();
    LimparImagem();
    if (candidato == nullptr || candidato->GetAvaliacao() == nullptr)
        return;
    TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
    // Existing sheets get this page's callbacks, so their notifications also reach
    // AfterFolhaDeTesteInsert and AfterFolhaDeTesteUpdate.
    for (int i = 0; i < folhas.GetCount(); ++i)
        ConectarNotificacoes(folhas.GetItems(i));
    // PopulaFolhasDeTeste colours rows from FArquivosAusentes, so this check must run before the
    // list is built.
    VerificarArquivos();
}

void TfrmPasso2::FormActivate()
{
    LimparImagem();
    // The list is rebuilt on every activation, so changes made on other steps show up here.
    PopulaFolhasDeTeste();
    setEstadoDaTela(EstadoNovaFolha);
    MostrarDica();
}

void TfrmPasso2::MostrarDica()
{
    // The hint takes the image area only when nothing else needs it: no listing running, no
    // scanner found, no image shown or loading, no add running.
    if (!FScanner->Ocupado() && FNomesDrivers.isEmpty() && !ieFolha->TemImagem() && !ieFolha->Carregando() && !FOcupada)
        ieFolha->SetMensagem(lblDicaScanner->toolTip());
}

void TfrmPasso2::LimparImagem()
{
    // Also drops a read still running for the view.
    ieFolha->Limpar();
    // Also removes the hint or a missing-file message left in the view.
    ieFolha->SetMensagem(QString());
}

void TfrmPasso2::ConectarNotificacoes(TFolhaDeTeste *folha)
{
    // Assignment replaces any earlier callbacks. Both call back into this page, so they must not
    // outlive it.
    folha->OnInsert = [this](TAbstractObject *sender) { AfterFolhaDeTesteInsert(sender); };
    folha->OnUpdate = [this](TAbstractObject *sender) { AfterFolhaDeTesteUpdate(sender); };
}

// A missing image does not stop the page: the sheet is listed in red, the
// notice names the file, and the sheet can be deleted or loaded again.
void TfrmPasso2::VerificarArquivos()
{
    // Holds the full path of each sheet whose image file is missing; the list rows are coloured
    // from it.
    FArquivosAusentes.clear();
    TCandidato *candidato = GetCandidato();
    if (candidato == nullptr || candidato->GetAvaliacao() == nullptr)
        return;
    TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
    // One message per missing file, all of them joined into the tooltip. The label names only the
    // first file: with three missing, it ends "e mais 2".
    QStringList mensagens;
    for (int i = 0; i < folhas.GetCount(); ++i) {
        const QString caminho = folhas.GetItems(i)->GetNomeArquivoCompleto();
        if (!QFileInfo::exists(caminho)) {
            FArquivosAusentes << caminho;
            mensagens << MensagemArquivoAusente(caminho);
            TLogger::GetInstance().Warn(MensagemArquivoAusente(caminho));
        }
    }
    // The full names go to the tooltip: the column has no room for them.
    lblAviso->setText(FArquivosAusentes.isEmpty()
                          ? QString()
                          : QStringLiteral("Imagem ausente: %1 (em vermelho na lista).")
                                .arg(QFileInfo(FArquivosAusentes.first()).fileName()
                                     + (FArquivosAusentes.size() > 1 ? QStringLiteral(" e mais %1").arg(FArquivosAusentes.size() - 1)
                                                                     : QString())));
    lblAviso->setToolTip(mensagens.join(QLatin1Char('\n')));
    lblAviso->setAccessibleDescription(lblAviso->toolTip());
    lblAviso->setVisible(!mensagens.isEmpty());
}

TFolhaDeTeste *TfrmPasso2::FolhaDaLinha(int linha) const
{
    // Returns nullptr when there is no assessment or the row is out of range, -1 included, which
    // stands for no selection.
    TCandidato *candidato = GetCandidato();
    if (candidato == nullptr || candidato->GetAvaliacao() == nullptr)
        return nullptr;
    TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
    return linha >= 0 && linha < folhas.GetCount() ? folhas.GetItems(linha) : nullptr;
}

void TfrmPasso2::PopulaFolhasDeTeste()
{
    // Keeps the currentItemChanged handler from selecting sheets while the list is cleared and
    // filled again.
    FPopulando = true;
    LimparImagem();
    lvFolhasDeTeste->clear();
    TCandidato *candidato = GetCandidato();
    if (candidato != nullptr && candidato->GetAvaliacao() != nullptr) {
        TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
        for (int i = 0; i < folhas.GetCount(); ++i) {
            TFolhaDeTeste *folha = folhas.GetItems(i);
            auto *item = new QTreeWidgetItem(lvFolhasDeTeste, {QString(), NomeTipo(folha->GetTipoFolha()),
                                                               folha->GetNumeroFolhaAsString()});
            item->setTextAlignment(2, Qt::AlignCenter);
            // Compares full paths, the same form VerificarArquivos stores.
            if (FArquivosAusentes.contains(folha->GetNomeArquivoCompleto())) {
                for (int c = 0; c < 3; ++c) {
                    item->setForeground(c, Qt::red);
                    item->setToolTip(c, MensagemArquivoAusente(folha->GetNomeArquivoCompleto()));
                }
            }
        }
    }
    NumerarLinhas();
    // Leaves no row current; the screen state is reset by the callers, not here.
    lvFolhasDeTeste->setCurrentItem(nullptr);
    lvFolhasDeTeste->clearSelection();
    FPopulando = false;
}

// Rows are the assessment's sheets in order (FolhaDaLinha relies on it):
// they read 1 to n, however the list came to be.
void TfrmPasso2::NumerarLinhas()
{
    for (int i = 0; i < lvFolhasDeTeste->topLevelItemCount(); ++i)
        lvFolhasDeTeste->topLevelItem(i)->setText(0, QString::number(i + 1));
}

void TfrmPasso2::setEstadoDaTela(int estado)
{
    // Two states. A new sheet clears the fields and the selection (FLinhaSelecionada = -1). A
    // selected sheet only switches the buttons, and its caller sets FLinhaSelecionada afterwards.
    FEstado = estado;
    if (estado == EstadoNovaFolha) {
        FLinhaSelecionada = -1;
        edtNumFolha->setEnabled(true);
        cmbTiposDeFolha->setEnabled(true);
        grpAcao->setEnabled(true);
        btnNovaFolha->setEnabled(true);
        btnAdicionar->setEnabled(true);
        btnAdicionar->setToolTip(QStringLiteral("Adiciona a Folha de Teste (Alt+A)"));
        btnExcluir->setEnabled(false);
        btnAlterarTipo->setEnabled(false);
        edtNumFolha->clear();
        edtNumFolha->setFocus();
        cmbTiposDeFolha->setCurrentIndex(-1);
        AtualizarEscolhaDaFonte();
    } else if (estado == EstadoFolhaSelecionada) {
        btnAdicionar->setEnabled(false);
        btnExcluir->setEnabled(true);
        btnAlterarTipo->setEnabled(true);
    }
}

// ------------------------------------------------------------ adding a sheet

namespace {

RImagemFolhaLida LeituraEsgotada(const QString &arquivo)
{
    RImagemFolhaLida r;
    // ArquivoLido shows Erro to the user when this result does not count as valid.
    r.Falha = TFalhaLeitura::TempoEsgotado;
    // LimiteLeituraMs / 1000 is integer division: 15000 ms reads as 15 seconds, 2500 ms as 2.
    r.Erro = QStringLiteral("A leitura do arquivo [%1] não terminou em %2 segundos. Verifique se a pasta está acessível "
                            "(unidade de rede ou disco externo) e tente novamente.")
                 .arg(arquivo)
                 .arg(TarefaSemEspera::LimiteLeituraMs / 1000);
    TLogger::GetInstance().Warn(r.Erro);
    return r;
}

// The scanner's page carries the resolution the device reported as its
// density, one dot per metre (0 dpi) when it reported none.
double DpiDaPagina(int dotsPerMeter)
{
    // 0.0254 metres per inch: a page at 5906 dots per metre gives 5906 × 0.0254 ≈ 150.01 dpi.
    return dotsPerMeter * 0.0254;
}

} // namespace

void TfrmPasso2::edtNumFolhaExit()
{
    // Only a number typed for a new sheet is checked on leaving the field.
    if (FEstado != EstadoNovaFolha || edtNumFolha->text().trimmed().isEmpty())
        return;
    // Adicionar checks the number itself: leaving the field for it, or
    // for the message Adicionar showed, says nothing more.
    if (QApplication::focusWidget() == btnAdicionar || edtNumFolha->text().toInt() == FNumeroRecusado)
        return;
    // Throws when the number is already used; the exception goes to ExecutarAcao.
    VerificarNumero();
}

void TfrmPasso2::VerificarNumero()
{
    // toInt ignores the leading zeros of the padded form ("0000042" gives 42) and yields 0 for an
    // empty field.
    const int32_t numero = edtNumFolha->text().toInt();
    try {
        TQVT2Business::VerificaSeNumeroFolhaExiste(numero);
    } catch (...) {
        // Remembering the refused number keeps edtNumFolhaExit from asking again when focus leaves
        // for the message. Rethrowing stops carregarFolha before anything is scanned.
        FNumeroRecusado = numero;
        edtNumFolha->setFocus();
        throw;
    }
}

RParametrosAquisicao TfrmPasso2::FillIn() const
{
    // No driver dialog, colour, 150 dpi both ways, the whole page, neutral
    // brightness and contrast: the helper sets the device so.
    RParametrosAquisicao p;
    const int i = cmbSources->currentIndex();
    // An empty device makes carregarFolha open a file even when the scanner option is chosen.
    p.Dispositivo = i >= 0 && i < FNomesDrivers.size() ? FNomesDrivers[i] : QString();
    p.Resolucao = 150;
    p.AreaMm.reset();
    return p;
}

void TfrmPasso2::SetOcupada(bool ocupada)
{
    FOcupada = ocupada;
    edtNumFolha->setEnabled(!ocupada);
    cmbTiposDeFolha->setEnabled(!ocupada);
    grpAcao->setEnabled(!ocupada);
    btnNovaFolha->setEnabled(!ocupada);
    // Adicionar comes back only in the new-sheet state; Excluir and Alterar Tipo only with a sheet
    // selected.
    btnAdicionar->setEnabled(!ocupada && FEstado == EstadoNovaFolha);
    btnExcluir->setEnabled(!ocupada && FEstado == EstadoFolhaSelecionada);
    btnAlterarTipo->setEnabled(!ocupada && FEstado == EstadoFolhaSelecionada);
    lvFolhasDeTeste->setEnabled(!ocupada);
    if (ocupada)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TfrmPasso2::carregarFolha()
{
    TCandidato *candidato = GetCandidato();
    // A second click during an add, or a page with no assessment, does nothing.
    if (FOcupada || candidato == nullptr || candidato->GetAvaliacao() == nullptr)
        return;
    if (FEstado == EstadoFolhaSelecionada) {
        // Only a sheet whose image is missing takes a new one.
        TFolhaDeTeste *folha = FolhaDaLinha(FLinhaSelecionada);
        // A listed sheet with its image present cannot be added again; only a missing image is
        // replaced, under the sheet's own number and type.
        if (folha == nullptr || QFileInfo::exists(folha->GetNomeArquivoCompleto()))
            return;
        // A non-null Recarregar makes ImagemObtida rewrite the existing file instead of creating a
        // sheet.
        FAdicao = {folha->GetNumeroFolha(), folha->GetTipoFolha(), folha};
    } else {
        if (!edtNumFolha->text().trimmed().isEmpty())
            VerificarNumero();
        const int32_t numero = edtNumFolha->text().toInt();
        // A number of 0, "0000000" for example, is refused like an empty field.
        if (edtNumFolha->text().trimmed().isEmpty() || numero == 0) {
            MarcarVermelho(lblNumFolha, true);
            tmrValidacao->start();
            edtNumFolha->setFocus();
            return;
        }
        // 42 is shown as "0000042": width 7, base 10, padded with '0'.
        edtNumFolha->setText(QStringLiteral("%1").arg(numero, 7, 10, QLatin1Char('0')));
        if (cmbTiposDeFolha->currentIndex() < 0) {
            MarcarVermelho(lblTipoFolha, true);
            tmrValidacao->start();
            cmbTiposDeFolha->setFocus();
            return;
        }
        const TTipoFolha tipo = TODOS_TIPOS_FOLHA[static_cast<size_t>(cmbTiposDeFolha->currentIndex())];
        // Refused before the scan rather than after it.
        candidato->GetAvaliacao()->GetFolhasDeTeste().VerificaSeTipoFolhaExiste(nullptr, tipo, numero);
        FAdicao = {numero, tipo, nullptr};
    }

    // From here every path must end in Finalizar, which re-enables the page and the wizard's
    // buttons.
    SetOcupada(true);
    SetPreviousButtonIsEnable(false);
    SetNextButtonIsEnable(false);
    const RParametrosAquisicao parametros = FillIn();
    if (rdScaner->isChecked() && !parametros.Dispositivo.isEmpty()) {
        TLogger::GetInstance().Info(QStringLiteral("Digitalizando a folha no scanner [%1].").arg(parametros.Dispositivo));
        btnCancelarAquisicao->setVisible(true);
        btnCancelarAquisicao->setEnabled(true);
        btnCancelarAquisicao->setFocus();
        LimparImagem();
        // The bar shows 0% until the scanner's first progress report.
        ieFolhaProgress(0);
        FScanner->Digitalizar(parametros);
    } else {
        AbrirArquivo();
    }
}

void TfrmPasso2::CancelarAquisicao()
{
    // Only the page's own scan is cancelled, not a listing. The scanner's result then arrives at
    // AquisicaoTerminada.
    if (FScanner->Ocupado() && FOcupada)
        FScanner->Cancelar();
    btnCancelarAquisicao->setEnabled(false);
}

void TfrmPasso2::AbrirArquivo()
{
    QString arquivo;
    // A file set beforehand skips the dialog and is recorded as the last file opened, as a chosen
    // one would be.
    if (FArquivoEscolhido) {
        arquivo = *FArquivoEscolhido;
        TDialogoAbrirFolha::LembrarArquivo(arquivo);
    } else {
        TDialogoAbrirFolha dialogo(this);
        arquivo = dialogo.Escolher();
    }
    if (arquivo.isEmpty()) {
        // An empty name means the dialog was cancelled: the add ends with nothing stored.
        Finalizar(false);
        return;
    }
    ieFolhaProgress(-1);
    // The worker and the completion callback both use the result after this method returns, so it
    // lives in shared ownership rather than on the stack.
    auto lida = std::make_shared<RImagemFolhaLida>();
    TarefaSemEspera::Iniciar(
        this, [arquivo, lida] { *lida = LeitorImagemFolha::LerArquivo(arquivo); },
        [this, arquivo, lida](bool concluida) {
            // The task did not finish within its limit: the result becomes the timeout failure,
            // whose Erro names the file.
            if (!concluida)
                *lida = LeituraEsgotada(arquivo);
            ArquivoLido(arquivo, std::move(*lida));
        });
}

void TfrmPasso2::ArquivoLido(const QString &arquivo, RImagemFolhaLida lida)
{
    if (!lida.Valida()) {
        // The page is released before the modal message opens.
        Finalizar(false);
        MyMessageDlg(lida.Erro, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return;
    }
    if (!GarantirResolucao(lida, arquivo, TfrmResolucaoImagem::ArquivoAberto)) {
        Finalizar(false);
        return;
    }
    ImagemObtida(lida);
}

bool TfrmPasso2::GarantirResolucao(RImagemFolhaLida &lida, const QString &origem, int tipoPergunta)
{
    // An image that carries its resolution passes unchanged; only one without it asks the user.
    if (lida.TemResolucao())
        return true;
    // Millimetres are never measured on a guessed resolution.
    TfrmResolucaoImagem dialogo(origem, lida.Imagem.size(), this, static_cast<TfrmResolucaoImagem::TOrigem>(tipoPergunta));
    // Cancelling the question ends the add; each caller then calls Finalizar(false).
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // The one value typed applies to both axes.
    lida.DpiX = lida.DpiY = dialogo.Resolucao();
    TLogger::GetInstance().Info(QStringLiteral("Resolução informada para [%1]: %2 dpi (a imagem informava: %3).")
                                    .arg(origem)
                                    .arg(dialogo.Resolucao())
                                    .arg(lida.Cabecalho.Origem));
    return true;
}

void TfrmPasso2::AquisicaoTerminada(TResultadoAquisicao resultado, const QImage &imagem, const QString &mensagem)
{
    // An end that arrives when no add is running is ignored.
    if (!FOcupada)
        return;
    if (resultado == TResultadoAquisicao::Sucesso) {
        // The density the device put into the QImage becomes the page's dpi, so a density of 0
        // leads to the resolution question.
        RImagemFolhaLida pagina = LeitorImagemFolha::DaImagem(imagem, DpiDaPagina(imagem.dotsPerMeterX()),
                                                              DpiDaPagina(imagem.dotsPerMeterY()),
                                                              QStringLiteral("página digitalizada"));
        if (!pagina.Valida()) {
            Finalizar(false);
            MyMessageDlg(pagina.Erro, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
            return;
        }
        if (!GarantirResolucao(pagina, QStringLiteral("página digitalizada"), TfrmResolucaoImagem::Scanner)) {
            Finalizar(false);
            return;
        }
        ImagemObtida(pagina);
        return;
    }
    // Any result other than success ends the add. Only Falha shows a message; others, such as a
    // cancelled scan, end quietly.
    Finalizar(false);
    if (resultado == TResultadoAquisicao::Falha) {
        TLogger::GetInstance().Warn(QStringLiteral("Falha na digitalização: %1").arg(mensagem));
        MyMessageDlg(mensagem, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    }
}

void TfrmPasso2::ImagemObtida(const RImagemFolhaLida &lida)
{
    const QImage &imagem = lida.Imagem;
    LimparImagem();
    // The image is shown before it is stored, so it stays in view even when storing fails.
    ieFolha->SetImagem(imagem, lida.DpiX, lida.DpiY);
    // Captured by reference: it stays false when the code inside throws, and Finalizar reports
    // that after ExecutarAcao returns.
    bool armazenada = false;
    ExecutarAcao(this, [&] {
        TCandidato &candidato = *GetCandidato();
        if (FAdicao.Recarregar != nullptr) {
            // Reloading writes the JPEG under the sheet's existing name; the model does not
            // change, so nothing is saved.
            ImagemFolha::GravarJpeg(imagem, lida.DpiX, lida.DpiY, FAdicao.Recarregar->GetNomeArquivoCompleto());
            armazenada = true;
            VerificarArquivos();
            PopulaFolhasDeTeste();
            setEstadoDaTela(EstadoNovaFolha);
            return;
        }
        // The sheet is created in the candidate's assessment before anything is stored, which is
        // why the failure path below must delete it.
        TFolhaDeTeste *folha = TQVT2Business::CreateFolhaDeTeste(candidato);
        QTreeWidgetItem *item = nullptr;
        try {
            folha->SetNumeroFolha(FAdicao.Numero);
            folha->SetTipoFolha(FAdicao.Tipo);
            ConectarNotificacoes(folha);
            TQVT2Business::DefinirNomeDoArquivo(*folha, candidato.GetID());
            // Each new sheet keeps its own image until its row is inserted.
            FImagensPendentes.insert(folha, lida);
            // Adding the row can change the current item; the guard keeps that from selecting the
            // sheet.
            FPopulando = true;
            item = new QTreeWidgetItem(lvFolhasDeTeste, {QString(), NomeTipo(folha->GetTipoFolha()), folha->GetNumeroFolhaAsString()});
            item->setTextAlignment(2, Qt::AlignCenter);
            NumerarLinhas();
            FPopulando = false;
            // The JPEG is written during this save, by AfterFolhaDeTesteInsert, when the sheet's
            // insert notification arrives.
            TQVT2Business::SaveCandidato(candidato);
            // Removed right after the save, so an image is pending only while its sheet is being
            // inserted.
            FImagensPendentes.remove(folha);
        } catch (...) {
            // Nothing of a sheet that was not stored stays: not its row on
            // screen, not the sheet in the assessment (the save rolled back
            // and removed the image it wrote).
            FPopulando = false;
            FImagensPendentes.remove(folha);
            delete item;
            folha->Delete();
            throw;
        }
        armazenada = true;
        TLogger::GetInstance().Info(QStringLiteral("Folha de teste [%1] armazenada.").arg(folha->GetNomeArquivoCompleto()));
        edtNumFolha->clear();
        edtNumFolha->setFocus();
        cmbTiposDeFolha->setCurrentIndex(-1);
    });
    Finalizar(armazenada);
}

void TfrmPasso2::Finalizar(bool armazenada)
{
    // Read by the Adicionar handler to know that this add has already ended.
    ++FFins;
    // Clears the add's number, type and reload target, so a later add starts fresh.
    FAdicao = RAdicao();
    SetOcupada(false);
    btnCancelarAquisicao->setVisible(false);
    // Undoes what carregarFolha disabled when the add began.
    SetNextButtonIsEnable(true);
    SetPreviousButtonIsEnable(true);
    // The bar ends full when the image came, and goes at once otherwise.
    if (armazenada)
        ieFolhaProgress(100);
    else
        OcultarProgresso();
    if (FEstado == EstadoNovaFolha)
        edtNumFolha->setFocus();
    // Emitted once for each add that reached Finalizar.
    emit AdicaoTerminada(armazenada);
}

void TfrmPasso2::AfterFolhaDeTesteInsert(TAbstractObject *sender)
{
    // Only TFolhaDeTeste objects get this callback, from ConectarNotificacoes, which makes the
    // static_cast hold.
    auto *folha = static_cast<TFolhaDeTeste *>(sender);
    const auto it = FImagensPendentes.constFind(folha);
    // Inserts of sheets with no pending image write nothing.
    if (it == FImagensPendentes.constEnd())
        return;
    ImagemFolha::GravarJpeg(it.value().Imagem, it.value().DpiX, it.value().DpiY, folha->GetNomeArquivoCompleto());
}

void TfrmPasso2::AfterFolhaDeTesteUpdate(TAbstractObject *)
{
}

// ------------------------------------------------------------ listed sheets

void TfrmPasso2::lvFolhasDeTesteSelectItem(int linha)
{
    TFolhaDeTeste *folha = FolhaDaLinha(linha);
    // Clicking a row during an add, or an out-of-range row, is ignored.
    if (FOcupada || folha == nullptr)
        return;
    setEstadoDaTela(EstadoFolhaSelecionada);
    FLinhaSelecionada = linha;
    edtNumFolha->setText(folha->GetNumeroFolhaAsString());
    cmbTiposDeFolha->setCurrentIndex(static_cast<int>(folha->GetTipoFolha()));
    ExibirImagemDaFolha(folha);
}

void TfrmPasso2::ExibirImagemDaFolha(TFolhaDeTeste *folha)
{
    const QString caminho = folha->GetNomeArquivoCompleto();
    // Whatever the view showed or was reading belongs to another sheet.
    LimparImagem();
    // Missing image: Adicionar is enabled for the selected sheet, and carregarFolha's reload path
    // takes it from there.
    if (!QFileInfo::exists(caminho)) {
        OcultarProgresso();
        ieFolha->SetMensagem(QStringLiteral("O arquivo [%1] não existe.\nExclua a folha ou carregue a imagem novamente "
                                            "(botão Adicionar).")
                                 .arg(caminho));
        btnAdicionar->setEnabled(true);
        btnAdicionar->setToolTip(QStringLiteral("Carregar novamente a imagem da Folha de Teste selecionada (Alt+A)"));
        // Emitted here because no read starts; otherwise ImagemDaFolhaCarregada emits it.
        emit ImagemExibida();
        return;
    }
    ieFolhaProgress(-1);
    ieFolha->AbrirArquivo(caminho);
}

void TfrmPasso2::ImagemDaFolhaCarregada(bool sucesso)
{
    if (sucesso) {
        ieFolhaProgress(100);
    } else {
        OcultarProgresso();
        // The view's own error text replaces the image.
        ieFolha->SetMensagem(ieFolha->GetErroCarregamento());
    }
    emit ImagemExibida();
}

void TfrmPasso2::btnExcluirClick()
{
    TFolhaDeTeste *folha = FolhaDaLinha(FLinhaSelecionada);
    if (FOcupada || folha == nullptr)
        return;
    // bpSegundo makes No the default, so Enter does not delete.
    if (MyMessageDlg(QStringLiteral("Você confirma a exclusão dessa folha de teste?"), TTipoMensagem::tmConfirmacao,
                     TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo)
        != mrYes)
        return;
    folha->Delete();
    try {
        // On both success and failure the list and state are rebuilt from the model; a failed save
        // is then rethrown.
        TQVT2Business::SaveCandidato(*GetCandidato());
    } catch (...) {
        VerificarArquivos();
        setEstadoDaTela(EstadoNovaFolha);
        PopulaFolhasDeTeste();
        throw;
    }
    VerificarArquivos();
    setEstadoDaTela(EstadoNovaFolha);
    PopulaFolhasDeTeste();
}

namespace {

QString MensagemTipoComTestes(const TFolhaDeTeste &folha)
{
    const int n = folha.GetTestes().GetCount();
    // The count picks the wording: one analysis reads "um subteste já foi analisado", three read
    // "3 subtestes já foram analisados".
    return QStringLiteral("O tipo da folha %1 não pode ser alterado: %2 como %3. Exclua essas análises no passo "
                          "Análise Quantitativa (botão Excluir Análise), ou exclua a folha e adicione-a novamente.")
        .arg(folha.GetNumeroFolhaAsString(),
             n == 1 ? QStringLiteral("um subteste já foi analisado") : QStringLiteral("%1 subtestes já foram analisados").arg(n),
             NomeTipo(folha.GetTipoFolha()));
}

} // namespace

void TfrmPasso2::btnAlterarTipoClick()
{
    TFolhaDeTeste *folha = FolhaDaLinha(FLinhaSelecionada);
    if (FOcupada || folha == nullptr || FEstado != EstadoFolhaSelecionada)
        return;
    // Refused before the question: the answer could change nothing.
    if (folha->GetTestes().GetCount() > 0)
        throw EAppBusinessException(MensagemTipoComTestes(*folha));
    QStringList tipos;
    // The current type is left out, so any choice is a change.
    for (TTipoFolha tipo : TODOS_TIPOS_FOLHA)
        if (tipo != folha->GetTipoFolha())
            tipos << NomeTipo(tipo);
    QInputDialog dialogo(this);
    dialogo.setObjectName(QStringLiteral("dlgAlterarTipo"));
    dialogo.setWindowTitle(QStringLiteral("Alterar Tipo"));
    dialogo.setLabelText(QStringLiteral("Novo tipo da folha %1 (atual: %2):").arg(folha->GetNumeroFolhaAsString(), NomeTipo(folha->GetTipoFolha())));
    dialogo.setComboBoxItems(tipos);
    dialogo.setComboBoxEditable(false);
    // The type already picked in the page's list, when it is another one.
    if (tipos.contains(cmbTiposDeFolha->currentText()))
        dialogo.setTextValue(cmbTiposDeFolha->currentText());
    dialogo.setOkButtonText(QStringLiteral("Alterar"));
    dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialogo.exec() != QDialog::Accepted) {
        // Puts the page's combo back on the sheet's type when the dialog is cancelled.
        cmbTiposDeFolha->setCurrentIndex(static_cast<int>(folha->GetTipoFolha()));
        return;
    }
    // The name chosen is mapped back to its type by comparing display names, so names must be
    // unique.
    for (TTipoFolha tipo : TODOS_TIPOS_FOLHA) {
        if (NomeTipo(tipo) == dialogo.textValue()) {
            AlterarTipoDaFolha(folha, tipo);
            return;
        }
    }
}

void TfrmPasso2::AlterarTipoDaFolha(TFolhaDeTeste *folha, TTipoFolha novo)
{
    const TTipoFolha antigo = folha->GetTipoFolha();
    if (novo == antigo)
        return;
    if (folha->GetTestes().GetCount() > 0)
        throw EAppBusinessException(MensagemTipoComTestes(*folha));
    TCandidato &candidato = *GetCandidato();
    // The same rule as an add: one sheet of a type and number.
    candidato.GetAvaliacao()->GetFolhasDeTeste().VerificaSeTipoFolhaExiste(folha, novo, folha->GetNumeroFolha());

    // The old name, path and Dirty flag are kept so desfazer can put the sheet back exactly as it
    // was.
    const QString nomeAntigo = folha->GetNomeArquivo();
    const QString arquivoAntigo = folha->GetNomeArquivoCompleto();
    const bool sujaAntes = folha->Dirty;
    const bool temImagem = QFileInfo::exists(arquivoAntigo);
    folha->SetTipoFolha(novo);
    // The file name depends on the type, so a new type gives a new path.
    TQVT2Business::DefinirNomeDoArquivo(*folha, candidato.GetID());
    const QString arquivoNovo = folha->GetNomeArquivoCompleto();
    auto desfazer = [&] {
        folha->SetTipoFolha(antigo);
        folha->SetNomeArquivo(nomeAntigo);
        folha->Dirty = sujaAntes;
    };

    // The file goes first: a save that fails is undone, a rename that failed
    // has changed nothing.
    const bool renomear = temImagem && arquivoNovo != arquivoAntigo;
    // No file to rename when the image was already missing, or when the name did not change.
    if (renomear) {
        // An existing file at the new path would be overwritten or block the rename, so the change
        // is refused with the sheet unchanged.
        if (QFileInfo::exists(arquivoNovo)) {
            desfazer();
            throw EAppBusinessException(QStringLiteral("O tipo da folha %1 não foi alterado: já existe um arquivo [%2], que não "
                                                       "pertence a nenhuma folha desta avaliação. Mova ou apague esse arquivo e "
                                                       "tente novamente.")
                                            .arg(folha->GetNumeroFolhaAsString(), arquivoNovo));
        }
        QFile imagem(arquivoAntigo);
        if (!imagem.rename(arquivoNovo)) {
            const QString erro = imagem.errorString();
            desfazer();
            throw EAppBusinessException(QStringLiteral("O tipo da folha %1 não foi alterado: não foi possível renomear o arquivo "
                                                       "[%2] para [%3]. %4")
                                            .arg(folha->GetNumeroFolhaAsString(), arquivoAntigo, arquivoNovo, erro));
        }
    }
    try {
        TQVT2Business::SaveCandidato(candidato);
    } catch (...) {
        // The file goes back under its old name before the sheet's state is undone.
        if (renomear && !QFile::rename(arquivoNovo, arquivoAntigo)) {
            // The row keeps the old type; the file is found again under the
            // new name only by hand: say where it is.
            TLogger::GetInstance().Error(QStringLiteral("A imagem da folha [%1] ficou com o nome [%2]: não foi possível voltar ao nome anterior.")
                                             .arg(arquivoAntigo, arquivoNovo));
        }
        desfazer();
        VerificarArquivos();
        PopulaFolhasDeTeste();
        setEstadoDaTela(EstadoNovaFolha);
        throw;
    }
    TLogger::GetInstance().Info(QStringLiteral("Tipo da folha %1 alterado de %2 para %3; imagem [%4].")
                                    .arg(folha->GetNumeroFolhaAsString(), NomeTipo(antigo), NomeTipo(novo), arquivoNovo));
    // Kept so the same row can be selected after the list is rebuilt.
    const int linha = FLinhaSelecionada;
    VerificarArquivos();
    // Rebuilding clears the selection, but FLinhaSelecionada keeps its value.
    PopulaFolhasDeTeste();
    // The sheet stays selected, with its new type.
    lvFolhasDeTeste->setCurrentItem(lvFolhasDeTeste->topLevelItem(linha));
}

void TfrmPasso2::btnNovaFolhaClick()
{
    if (FOcupada)
        return;
    // A click during an add does nothing; otherwise the fields and the list selection are cleared.
    setEstadoDaTela(EstadoNovaFolha);
    PopulaFolhasDeTeste();
}

void TfrmPasso2::ieFolhaProgress(int percentual)
{
    // A new report cancels any pending hide, so a bar in use never disappears under it.
    tmrProgresso->stop();
    pbView->setVisible(true);
    lblProgress->setVisible(true);
    if (percentual < 0) {
        pbView->setRange(0, 0); // busy: the total is not known
        lblProgress->setText(QStringLiteral("…"));
        return;
    }
    pbView->setRange(0, 100);
    pbView->setValue(percentual);
    lblProgress->setText(QStringLiteral("%1%").arg(percentual));
    // A scanner's last page report comes before the sheet is stored: the
    // bar stays until the add ends.
    if (percentual >= 100 && !FOcupada)
        tmrProgresso->start();
}

void TfrmPasso2::OcultarProgresso()
{
    tmrProgresso->stop();
    pbView->setVisible(false);
    lblProgress->setVisible(false);
    // Back to the normal range, so a later report of 0 to 100 shows as a value, not as busy.
    pbView->setRange(0, 100);
    pbView->setValue(0);
    lblProgress->clear();
}

// ------------------------------------------------------------ navigation

void TfrmPasso2::ChangingToNextPage(bool &allow)
{
    // No step change while an add runs.
    if (FOcupada) {
        allow = false;
        return;
    }
    TCandidato *candidato = GetCandidato();
    if (candidato == nullptr || candidato->GetAvaliacao() == nullptr)
        return;
    for (const RItemFolhaDisponivel &item : candidato->GetAvaliacao()->GetFolhasDeTeste().ListaFolhasDisponiveis()) {
        // The first listed type still marked available stops the move, with one warning.
        if (item.Disponivel) {
            MyMessageDlg(QStringLiteral("Notamos que a folha do Teste ") + item.Nome + QStringLiteral(" ainda não foi carregada.\r")
                             + QStringLiteral("Abra essa folha ou faça a digitalização antes de avançar para o próximo passo."),
                         TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
            allow = false;
            return;
        }
    }
    // The save comes before allow is set; if it throws, allow stays as it was and the step stays.
    TQVT2Business::SaveCandidato(*candidato);
    allow = true;
}

void TfrmPasso2::ChangeToPreviousPage()
{
    // Leaving backwards stores the sheets too, when there is a candidate.
    if (TCandidato *candidato = GetCandidato())
        TQVT2Business::SaveCandidato(*candidato);
}

void TfrmPasso2::BeforeCancel(bool &allow)
{
    // A running scan is cancelled; the wizard's cancel is always allowed.
    CancelarAquisicao();
    allow = true;
}
