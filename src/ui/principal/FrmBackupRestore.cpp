/*
 * Shows a small, non-modal progress window for a backup or restore that runs on the GUI thread.
 * The window holds a message label, a progress bar and a white strip. It also gives the running
 * job its user interface: choosing files, the closing message and warnings, a wait cursor, and the
 * main window through TJanelaPrincipal, which can disable it during the work. SetProgresso and
 * ProcessarMensagens run the event loop so the window repaints between blocks of work. Message
 * boxes hide the window first, and wait cursors are counted so the destructor can undo any still
 * pushed.
 */
#include "ui/principal/FrmBackupRestore.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

// Wraps the owner's top-level window; because of the QPointer, once that window is destroyed
// SetHabilitada does nothing and GetHabilitada returns false.
class TfrmBackupRestore::TJanelaPrincipal : public IJanelaPrincipal
{
public:
    explicit TJanelaPrincipal(QWidget *janela) : FJanela(janela) {}

    void SetHabilitada(bool habilitada) override
    {
        if (FJanela)
            FJanela->setEnabled(habilitada);
    }
    bool GetHabilitada() const override { return FJanela && FJanela->isEnabled(); }

private:
    QPointer<QWidget> FJanela;
};

namespace {

// The white bottom margin under the bar, painted like the label so the window reads as one white
// panel around the bar.
QWidget *faixaBranca(QWidget *parent, int altura)
{
    auto *faixa = new QWidget(parent);
    faixa->setFixedHeight(altura);
    faixa->setAutoFillBackground(true);
    QPalette paleta = faixa->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    faixa->setPalette(paleta);
    return faixa;
}

} // namespace

TfrmBackupRestore::TfrmBackupRestore(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmBackupRestore"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setFont(QFont(QStringLiteral("Arial")));
    // The label (57), bar (32) and strip (14) add up to the 103 pixels of height, since the layout
    // has no margins or spacing.
    setFixedSize(433, 103);
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FMensagem = new QLabel(QStringLiteral("Aguarde até que o backup/restore seja concluído..."), this);
    FMensagem->setObjectName(QStringLiteral("lblMensagem"));
    FMensagem->setFixedHeight(57);
    FMensagem->setAlignment(Qt::AlignCenter);
    FMensagem->setWordWrap(true);
    FMensagem->setAutoFillBackground(true);
    QPalette paleta = FMensagem->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    FMensagem->setPalette(paleta);

    FProgresso = new QProgressBar(this);
    FProgresso->setObjectName(QStringLiteral("pbProgresso"));
    FProgresso->setFixedHeight(32);
    FProgresso->setRange(0, 100);
    FProgresso->setValue(0);
    FProgresso->setTextVisible(false);

    layout->addWidget(FMensagem);
    layout->addWidget(FProgresso);
    layout->addWidget(faixaBranca(this, 14));

    // Without an owner no wrapper is made, and GetJanelaPrincipal returns null.
    if (owner)
        FJanelaPrincipal = std::make_unique<TJanelaPrincipal>(owner->window());
}

TfrmBackupRestore::~TfrmBackupRestore()
{
    // Pops every wait cursor this window pushed and did not restore, so a job that stopped early
    // leaves no wait cursor behind.
    while (FCursoresPendentes > 0)
        RestaurarCursor();
}

IJanelaPrincipal *TfrmBackupRestore::GetJanelaPrincipal()
{
    return FJanelaPrincipal.get();
}

QString TfrmBackupRestore::GetMensagem() const
{
    return FMensagem->text();
}

void TfrmBackupRestore::SetMensagem(const QString &mensagem)
{
    FMensagem->setText(mensagem);
}

int TfrmBackupRestore::GetProgresso() const
{
    return FProgresso->value();
}

void TfrmBackupRestore::SetProgresso(int percentual)
{
    FProgresso->setValue(percentual);
    // The work runs on this thread: let the bar be drawn between blocks.
    QCoreApplication::processEvents();
}

void TfrmBackupRestore::Mostrar()
{
    // Centres the whole frame, title bar included, on the usable area of the window's screen.
    if (QScreen *tela = screen()) {
        QRect area = frameGeometry();
        area.moveCenter(tela->availableGeometry().center());
        move(area.topLeft());
    }
    show();
    // The disabled main window disables its child windows too; this one must
    // keep its normal look.
    setEnabled(true);
    raise();
}

void TfrmBackupRestore::Fechar()
{
    hide();
}

QString TfrmBackupRestore::FiltroQt(const QString &filtro)
{
    // "Description|pattern|Description|pattern..." pairs.
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
        filtros << QStringLiteral("%1 (%2)").arg(partes.at(i), QString(partes.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return filtros.join(QStringLiteral(";;"));
}

bool TfrmBackupRestore::EscolherArquivo(const RDialogoArquivo &dialogo, bool salvar, QString *arquivo)
{
    // The dialog and the message boxes below are owned by the main window rather than by this
    // small progress window.
    QWidget *dono = parentWidget() ? parentWidget()->window() : nullptr;
    QFileDialog dlg(dono, dialogo.Titulo, dialogo.DiretorioInicial);
    dlg.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setNameFilter(FiltroQt(dialogo.Filtro));
    dlg.setDefaultSuffix(dialogo.ExtensaoPadrao);
    // The process asks its own overwrite question.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!dialogo.NomePadrao.isEmpty())
        dlg.selectFile(dialogo.NomePadrao);
    // On cancel, or with nothing selected, *arquivo is left as it was and false is returned.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    *arquivo = dlg.selectedFiles().constFirst();
    return true;
}

bool TfrmBackupRestore::EscolherArquivoParaSalvar(const RDialogoArquivo &dialogo, QString *arquivo)
{
    return EscolherArquivo(dialogo, true, arquivo);
}

bool TfrmBackupRestore::EscolherArquivoParaAbrir(const RDialogoArquivo &dialogo, QString *arquivo)
{
    // A file set beforehand is handed out once without a dialog and cleared, so the next call
    // opens the dialog again.
    if (!FArquivoParaAbrir.isEmpty()) {
        *arquivo = std::exchange(FArquivoParaAbrir, QString());
        return true;
    }
    return EscolherArquivo(dialogo, false, arquivo);
}

void TfrmBackupRestore::ShowMessage(const QString &texto)
{
    // The closing box would cover the progress it reports on: the work is
    // over, the progress window goes first.
    hide();
    QWidget *dono = parentWidget() ? parentWidget()->window() : nullptr;
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), texto, QMessageBox::Ok, dono);
    box.exec();
}

void TfrmBackupRestore::MostrarAviso(const QString &texto, const QStringList &itens)
{
    hide();
    QWidget *dono = parentWidget() ? parentWidget()->window() : nullptr;
    // A long list would push the button off the screen: the box shows the
    // first items and keeps all of them in its details.
    QString corpo = texto + QStringLiteral("\n\n") + itens.mid(0, ItensNoTexto).join(QLatin1Char('\n'));
    // With more items than ItensNoTexto, the text names how many were left out (size minus
    // ItensNoTexto), and the full list goes into the details.
    if (itens.size() > ItensNoTexto)
        corpo += QStringLiteral("\n… e mais %1 (a lista completa está nos detalhes e no log).").arg(itens.size() - ItensNoTexto);
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), corpo, QMessageBox::Ok, dono);
    if (itens.size() > ItensNoTexto)
        box.setDetailedText(itens.join(QLatin1Char('\n')));
    box.exec();
}

void TfrmBackupRestore::MostrarCursorEspera()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++FCursoresPendentes;
}

void TfrmBackupRestore::RestaurarCursor()
{
    // An extra call is ignored, so this window never pops override cursors it did not push.
    if (FCursoresPendentes == 0)
        return;
    QGuiApplication::restoreOverrideCursor();
    --FCursoresPendentes;
}

// Lets the job keep the window responsive between steps that do not report progress.
void TfrmBackupRestore::ProcessarMensagens()
{
    QCoreApplication::processEvents();
}
