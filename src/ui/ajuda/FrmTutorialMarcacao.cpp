/*
 * Runs a modal, watch-only marking tutorial for one sheet type. It picks the first examinee with
 * playable sheets of that type, embeds the add-test wizard in the dialog, and replays each sheet's
 * truth file through step 3. Throughout the replay the step-3 analysis text is mirrored as the
 * current instruction. The replay starts from a zero-delay timer after the first show, and for its
 * whole length an application-wide event filter swallows the user's input to the wizard. Closing,
 * Esc or Parar during the replay only ask it to stop; the dialog then closes and frees the wizard,
 * the examinee and the demonstration environment after the replay returns.
 */
#include "ui/ajuda/FrmTutorialMarcacao.h"

#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso3.h"
#include "ui/ajuda/ReproducaoMarcacao.h"
#include "ui/folha/VisualizadorFolha.h"

#include "core/Exceptions.h"
#include "core/Logger.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "services/AmbienteDemonstracao.h"
#include "services/QVT2Business.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The button reads kParar during the replay and kFechar once it ends.
const QString kParar = QStringLiteral("Parar");
const QString kFechar = QStringLiteral("Fechar");

// The demonstration sheets of a type that can be played: the first
// examinee holding such a sheet with its image and truth file in the copy.
struct RFolhasDoTutorial
{
    int32_t Candidato = -1;
    QList<int> Indices;
};

// Loads each examinee in turn and frees it at the end of its iteration. The first examinee with at
// least one sheet of the type whose image and truth file both exist wins, and every such sheet of
// that examinee is listed in sheet order. When none qualifies, the default Candidato of -1 is
// returned, which Reproduzir checks.
RFolhasDoTutorial EscolherFolhas(TTipoFolha tipo)
{
    TCandidatos candidatos;
    TQVT2Business::GetAllCandidatos(candidatos, 0, 0);
    for (int i = 0; i < candidatos.GetCount(); ++i) {
        const std::unique_ptr<TCandidato> candidato = TQVT2Business::LoadCandidato(candidatos.GetItems(i)->GetID());
        if (candidato->GetAvaliacao() == nullptr)
            continue;
        TFolhasDeTeste &folhas = candidato->GetAvaliacao()->GetFolhasDeTeste();
        RFolhasDoTutorial escolha;
        for (int j = 0; j < folhas.GetCount(); ++j) {
            const TFolhaDeTeste &folha = *folhas.GetItems(j);
            if (folha.GetTipoFolha() == tipo && QFileInfo::exists(folha.GetNomeArquivoCompleto())
                && QFileInfo::exists(RFolhaVerdade::ArquivoDaImagem(folha.GetNomeArquivoCompleto())))
                escolha.Indices << j;
        }
        if (!escolha.Indices.isEmpty()) {
            escolha.Candidato = candidato->GetID();
            return escolha;
        }
    }
    return {};
}

} // namespace

TfrmTutorialMarcacao::TfrmTutorialMarcacao(TTipoFolha tipoFolha, const QString &titulo, QWidget *parent)
    : QDialog(parent)
    , FTipoFolha(tipoFolha)
{
    setObjectName(QStringLiteral("frmTutorialMarcacao"));
    setWindowTitle(QStringLiteral("Tutorial: %1").arg(titulo));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setModal(true);

    lblEtapa = new QLabel(QStringLiteral("Preparando a demonstração de %1…").arg(titulo), this);
    lblEtapa->setObjectName(QStringLiteral("lblEtapa"));
    lblEtapa->setAccessibleName(QStringLiteral("Etapa da demonstração"));
    QFont fe = lblEtapa->font();
    fe.setPixelSize(18);
    fe.setBold(true);
    lblEtapa->setFont(fe);

    lblInstrucao = new QLabel(this);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));
    lblInstrucao->setAccessibleName(QStringLiteral("Instrução"));
    lblInstrucao->setWordWrap(true);
    lblInstrucao->setTextFormat(Qt::PlainText);
    QFont fi = lblInstrucao->font();
    fi.setPixelSize(16);
    fi.setBold(true);
    lblInstrucao->setFont(fi);
    // Reserves two lines plus padding so the layout does not jump as instructions change length.
    lblInstrucao->setMinimumHeight(QFontMetrics(fi).lineSpacing() * 2 + 10);
    lblInstrucao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInstrucao->setStyleSheet(QStringLiteral("QLabel { background: #fffbe6; border: 1px solid #e0d090; padding: 4px; }"));

    FQuadro = new QVBoxLayout;
    FQuadro->setContentsMargins(0, 0, 0, 0);

    lblSituacao = new QLabel(QStringLiteral("Acompanhe a marcação: as instruções aparecem acima e no quadro da análise. "
                                            "Esc ou \"Parar\" interrompe a demonstração."),
                             this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    lblSituacao->setAccessibleName(QStringLiteral("Situação da demonstração"));
    lblSituacao->setWordWrap(true);
    btnParar = new QPushButton(kParar, this);
    btnParar->setObjectName(QStringLiteral("btnParar"));
    btnParar->setAccessibleName(kParar);
    btnParar->setToolTip(QStringLiteral("Interrompe a demonstração e fecha a janela (Esc)"));
    // Being the default button, Enter also stops the tutorial.
    btnParar->setDefault(true);
    connect(btnParar, &QPushButton::clicked, this, &QDialog::reject);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lblSituacao, 1);
    rodape->addWidget(btnParar);

    auto *v = new QVBoxLayout(this);
    v->addWidget(lblEtapa);
    v->addWidget(lblInstrucao);
    v->addLayout(FQuadro, 1);
    v->addLayout(rodape);

    // Uses the parent's screen, then the primary screen, then an assumed 1280x800.
    const QScreen *tela = parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect livre = tela != nullptr ? tela->availableGeometry() : QRect(0, 0, 1280, 800);
    // Large enough for the wizard where the screen allows, never past the
    // screen's free area (its bottom would be cut off on a small screen).
    resize(std::min(livre.width(), std::max(1024, livre.width() * 9 / 10)),
           std::min(livre.height(), std::max(768, livre.height() * 9 / 10)));
}

TfrmTutorialMarcacao::~TfrmTutorialMarcacao()
{
    Liberar();
}

QString TfrmTutorialMarcacao::PastaDemonstracao() const
{
    // Empty until Reproduzir creates the environment, and again after Liberar.
    return FAmbiente ? FAmbiente->Pasta() : QString();
}

void TfrmTutorialMarcacao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    btnParar->setFocus();
    // Starts only once, so a later hide and show does not replay again. The zero-delay timer lets
    // the show finish and the window paint before the long replay begins.
    if (!FIniciado) {
        FIniciado = true;
        QTimer::singleShot(0, this, &TfrmTutorialMarcacao::Executar);
    }
}

void TfrmTutorialMarcacao::Executar()
{
    // Covers re-entry and the case of the dialog being hidden before the timer fired.
    if (FExecutando || FTerminado || !isVisible())
        return;
    FExecutando = true;
    // The filter is in place only while the replay runs, so the dialog's own button and keys work
    // normally afterwards.
    qApp->installEventFilter(this);
    FFalha = Reproduzir();
    qApp->removeEventFilter(this);
    // Picks up the final instruction, which may have changed after the last pause.
    AcompanharInstrucao();
    FExecutando = false;
    // Set before terminado is emitted, so a done() from then on really closes the dialog.
    FTerminado = true;
    // A stop by the user comes back as the stop message; it is not reported as an error, and the
    // labels keep their last text.
    const bool parada = FFalha == TReproducaoMarcacao::MensagemParada;
    if (FFalha.isEmpty()) {
        // The whole last sheet, its marks listed as analysed.
        if (auto *passo3 = FWizard != nullptr ? dynamic_cast<TfrmPasso3 *>(FWizard->Pagina(2)) : nullptr)
            passo3->Visualizador()->AjustarNaTela();
        lblInstrucao->setText(QStringLiteral("Os subtestes marcados aparecem como analisados na lista de folhas."));
        lblEtapa->setText(QStringLiteral("Demonstração concluída: %1 subtestes marcados.").arg(FQtdSubtestes));
        lblSituacao->setText(QStringLiteral("Feche a janela para voltar à lista de vídeos."));
        TLogger::GetInstance().Info(QStringLiteral("Tutorial de %1 concluído: %2 subtestes.").arg(NomeTipoFolha(FTipoFolha)).arg(FQtdSubtestes));
    } else if (!parada) {
        lblSituacao->setText(QStringLiteral("A demonstração não pôde continuar: %1").arg(FFalha));
        TLogger::GetInstance().Error(QStringLiteral("Tutorial de %1: %2").arg(NomeTipoFolha(FTipoFolha), FFalha));
    }
    btnParar->setText(kFechar);
    btnParar->setAccessibleName(kFechar);
    btnParar->setToolTip(QStringLiteral("Fecha a janela (Esc)"));
    btnParar->setFocus();
    emit terminado();
    // A stop requested during the replay was held back by done; the dialog closes only now.
    if (FFecharAoParar)
        done(QDialog::Rejected);
}

QString TfrmTutorialMarcacao::Reproduzir()
{
    try {
        // Created before the sheets are chosen; its original image folder is named in the error
        // when no sheet qualifies.
        FAmbiente = std::make_unique<TAmbienteDemonstracao>();
        const RFolhasDoTutorial escolha = EscolherFolhas(FTipoFolha);
        if (escolha.Candidato < 0) {
            return QStringLiteral("As folhas de demonstração de %1 não estão na pasta de imagens [%2]. "
                                  "Elas são gravadas lá na instalação do programa.")
                .arg(NomeTipoFolha(FTipoFolha), FAmbiente->PastaImagensOriginal());
        }
        FCandidato = TQVT2Business::LoadCandidato(escolha.Candidato);
        FWizard = new TfrmAdicionarTeste(*FCandidato, this);
        // Turned into a plain child widget so it sits inside this dialog's layout rather than in a
        // window of its own.
        FWizard->setWindowFlags(Qt::Widget);
        FWizard->SetBotoesVisiveis(false);
        FQuadro->addWidget(FWizard);
        TReproducaoMarcacao reproducao(TReproducaoMarcacao::AbrirNoPasso3(*FWizard));
        reproducao.SetIntervalo(FIntervalo);
        // The instruction is taken up at every pause of the play; what the
        // replay answered for the user goes to the log, not on top.
        reproducao.SetAoPausar([this] { AcompanharInstrucao(); });
        reproducao.SetAoInformar([this](const QString &linha) {
            TLogger::GetInstance().Info(QStringLiteral("Tutorial de %1: %2").arg(NomeTipoFolha(FTipoFolha), linha));
        });
        // reproducao is local, so FReproducao points to it only while it exists and is cleared on
        // every exit path, including the exception path.
        FReproducao = &reproducao;
        // A stop requested before this point is applied at once.
        if (FFecharAoParar)
            reproducao.Parar();
        TFolhasDeTeste &folhas = FCandidato->GetAvaliacao()->GetFolhasDeTeste();
        int numero = 0;
        for (int indice : escolha.Indices) {
            TFolhaDeTeste &folha = *folhas.GetItems(indice);
            ++numero;
            int ordem = 0;
            // Example: with three sheets the header reads "Folha 2 de 3"; with one it shows that
            // sheet's own number.
            const QString cabecalho = escolha.Indices.size() > 1
                ? QStringLiteral("Folha %1 de %2").arg(numero).arg(escolha.Indices.size())
                : QStringLiteral("Folha %1").arg(folha.GetNumeroFolhaAsString());
            // Set anew for each sheet, so the sub-test count restarts at 1 on every sheet.
            reproducao.SetAoIniciarSubteste([&](const RSubtesteVerdade &s) {
                ++ordem;
                lblEtapa->setText(QStringLiteral("%1 · Subteste %2: %3 da Mão %4")
                                      .arg(cabecalho)
                                      .arg(ordem)
                                      .arg(NomeTeste(s.Tipo, s.SubTipo), NomeMao(s.Mao)));
            });
            // The first failing sheet ends the tutorial.
            const QString falha = reproducao.ReproduzirFolhaComSuaVerdade(folha);
            if (!falha.isEmpty()) {
                FReproducao = nullptr;
                return falha;
            }
            FQtdSubtestes += reproducao.GetQtdReproduzidos();
        }
        FReproducao = nullptr;
        return QString();
    } catch (const EAppException &e) {
        FReproducao = nullptr;
        return e.Message();
    }
}

void TfrmTutorialMarcacao::AcompanharInstrucao()
{
    if (FWizard == nullptr)
        return;
    // Reads the analysis text that step 3 shows to the user.
    const auto *passo3 = dynamic_cast<const TfrmPasso3 *>(FWizard->Pagina(2));
    if (passo3 == nullptr)
        return;
    const QString texto = passo3->AnaliseTIP->text();
    // An unchanged instruction is neither shown again nor recorded twice.
    if (!FInstrucoes.isEmpty() && FInstrucoes.last() == texto)
        return;
    // The first line says what to do; the analysis panel below holds the
    // whole text.
    lblInstrucao->setText(texto.section(QLatin1Char('\n'), 0, 0));
    lblInstrucao->setAccessibleDescription(texto);
    // Empty text clears the label but is not recorded, so FInstrucoes holds only distinct,
    // non-empty instructions in order.
    if (!texto.isEmpty())
        FInstrucoes << texto;
}

void TfrmTutorialMarcacao::Parar()
{
    // Makes Executar close the dialog when the replay returns. If the replay has not started yet,
    // the check in Reproduzir applies the stop.
    FFecharAoParar = true;
    lblSituacao->setText(QStringLiteral("Interrompendo a demonstração…"));
    if (FReproducao != nullptr)
        FReproducao->Parar();
}

void TfrmTutorialMarcacao::done(int resultado)
{
    // While the replay runs, any finish (Esc, the button, reject) becomes a stop request, and
    // Executar closes the dialog afterwards.
    if (FExecutando) {
        Parar();
        return;
    }
    QDialog::done(resultado);
    // Freed right after closing so the wizard and the copied data do not outlive the dialog's use.
    Liberar();
}

void TfrmTutorialMarcacao::closeEvent(QCloseEvent *event)
{
    if (FExecutando) {
        // The window's close button is refused during the replay and treated as a stop.
        event->ignore();
        Parar();
        return;
    }
    QDialog::closeEvent(event);
}

bool TfrmTutorialMarcacao::NoWizard(const QObject *objeto) const
{
    // Popup menus are windows of their own: the parent chain is followed
    // across windows.
    for (const QObject *o = objeto; o != nullptr; o = o->parent()) {
        if (o == FWizard)
            return true;
    }
    return false;
}

// Handles pointer events delivered to the window handle. The dialog is that window's top-level
// widget, so the position maps directly onto childAt, which finds the deepest widget under the
// point.
bool TfrmTutorialMarcacao::PonteiroNoWizard(QEvent *evento) const
{
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
        const QPoint posicao = static_cast<QSinglePointEvent *>(evento)->position().toPoint();
        const QWidget *alvo = childAt(posicao);
        return alvo != nullptr && NoWizard(alvo);
    }
    default:
        return false;
    }
}

// Checks run in this order: shortcuts owned by the wizard, then raw pointer events at the window,
// then spontaneous input to widgets inside the wizard. Events that are not input, such as paint
// and resize, always pass through.
bool TfrmTutorialMarcacao::eventFilter(QObject *objeto, QEvent *evento)
{
    if (FWizard == nullptr)
        return QDialog::eventFilter(objeto, evento);
    // A key shortcut (Ctrl+0, Ctrl++) fires before any widget sees the key,
    // and the replay presses none: a shortcut of the wizard is the user's.
    if (evento->type() == QEvent::Shortcut && NoWizard(objeto))
        return true;
    // A click gives focus before the widget's own filters see it: the
    // user's mouse is stopped where it enters this window.
    if (evento->spontaneous() && objeto == static_cast<QObject *>(windowHandle()) && PonteiroNoWizard(evento))
        return true;
    // Only what the user does: the replay's own events are not spontaneous.
    if (!evento->spontaneous() || !objeto->isWidgetType() || !NoWizard(objeto))
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Escape)
            reject();
        else if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab)
            btnParar->setFocus(Qt::TabFocusReason);
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
        return true;
    default:
        return QDialog::eventFilter(objeto, evento);
    }
}

void TfrmTutorialMarcacao::Liberar()
{
    // Nothing is freed while the replay still uses the wizard. The order is wizard, then examinee,
    // then environment. Repeated calls from done and the destructor do nothing more, because
    // deleting a null pointer is a no-op.
    if (FExecutando)
        return;
    // The wizard's pages hold the examinee; the examinee came from the copy.
    delete FWizard;
    FWizard = nullptr;
    FCandidato.reset();
    FAmbiente.reset();
}
