/*
 * Checks the window that shows backup and restore progress: its fixed size and look, disabling and
 * re-enabling its owner, and the translation of pipe-separated dialog filters into Qt's form. Two
 * whole backups are also run through TProcessoBackup, with a QTimer standing in for the user.
 * Every 10 ms the timer answers whichever file dialog or message box is the active modal widget,
 * which works because its slot still runs inside each dialog's own event loop. Each run then
 * checks the result, the texts the user saw, the bar and the file written.
 */
#include "../services/InstalacaoTeste.h"

#include "services/ProcessoBackup.h"
#include "ui/principal/FrmBackupRestore.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

TEST(TfrmBackupRestore, HasTheFixedLookOfTheProgressWindow)
{
    QWidget principal;
    TfrmBackupRestore frm(&principal);
    // Activating the layout computes the geometry without showing the window, and the height
    // checks below depend on that.
    frm.layout()->activate();

    EXPECT_EQ(frm.size(), QSize(433, 103));
    // Equal minimum and maximum sizes make the window impossible to resize.
    EXPECT_EQ(frm.minimumSize(), frm.maximumSize());
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(frm.font().family(), QStringLiteral("Arial"));
    EXPECT_FALSE(frm.isModal());
    EXPECT_EQ(frm.GetMensagem(), QStringLiteral("Aguarde até que o backup/restore seja concluído..."));
    EXPECT_EQ(frm.MensagemLabel()->height(), 57);
    EXPECT_EQ(frm.MensagemLabel()->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(frm.ProgressBar()->height(), 32);
    EXPECT_EQ(frm.ProgressBar()->minimum(), 0);
    EXPECT_EQ(frm.ProgressBar()->maximum(), 100);
    EXPECT_FALSE(frm.ProgressBar()->isTextVisible());
    // 57 + 32 + 14 = 103: the white band below the bar fills the rest.
    EXPECT_EQ(frm.ProgressBar()->geometry().bottom() + 1 + 14, 103);

    frm.SetMensagem(QStringLiteral("outra"));
    frm.SetProgresso(42);
    EXPECT_EQ(frm.MensagemLabel()->text(), QStringLiteral("outra"));
    EXPECT_EQ(frm.GetProgresso(), 42);
}

TEST(TfrmBackupRestore, DisablesItsOwnerButKeepsItselfEnabled)
{
    QWidget principal;
    principal.show();
    TfrmBackupRestore frm(&principal);
    ASSERT_NE(frm.GetJanelaPrincipal(), nullptr);

    // The owner is disabled through the window's own handle before Mostrar, and the checks that
    // follow require the window and its bar to stay enabled anyway.
    frm.GetJanelaPrincipal()->SetHabilitada(false);
    frm.Mostrar();
    EXPECT_FALSE(principal.isEnabled());
    EXPECT_TRUE(frm.isVisible());
    EXPECT_TRUE(frm.isEnabled());
    EXPECT_TRUE(frm.ProgressBar()->isEnabled());

    // Fechar hides the window, and re-enabling through the same handle gives the owner back its
    // input.
    frm.Fechar();
    frm.GetJanelaPrincipal()->SetHabilitada(true);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_TRUE(principal.isEnabled());

    // A window built with no parent reports no owner.
    TfrmBackupRestore semDono;
    EXPECT_EQ(semDono.GetJanelaPrincipal(), nullptr);
}

TEST(TfrmBackupRestore, FiltroQtTranslatesTheDialogFilter)
{
    EXPECT_EQ(TfrmBackupRestore::FiltroQt(QStringLiteral("Backup QVT|*.bqvt")), QStringLiteral("Backup QVT (*.bqvt)"));
    EXPECT_EQ(TfrmBackupRestore::FiltroQt(QStringLiteral("Imagens|*.jpg;*.jpeg|Todos|*.*")),
              QStringLiteral("Imagens (*.jpg *.jpeg);;Todos (*.*)"));
}

// A whole backup through the real windows: the file dialog and the final
// message box are answered as a user would.
TEST(TfrmBackupRestore, RunsABackupWithItsDialogsAndBar)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    const QString arquivo = instalacao.Arquivos + QStringLiteral("/janela.bqvt");
    QWidget principal;
    principal.show();
    TfrmBackupRestore frm(&principal);

    QStringList vistos;
    int maiorProgresso = -1;
    bool principalDesabilitada = false;
    bool progressoSobACaixa = false;
    // The timer plays the user. Executar blocks in the dialogs' nested event loops, and the timer
    // keeps firing inside them.
    QTimer usuario;
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        if (frm.isVisible()) {
            // While the window is shown, the largest progress value seen is kept, together with
            // whether the owner was ever disabled.
            maiorProgresso = std::max(maiorProgresso, frm.GetProgresso());
            principalDesabilitada = principalDesabilitada || !principal.isEnabled();
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialogo = qobject_cast<QFileDialog *>(modal)) {
            // The title, the filters joined by ';' and the default suffix are recorded in that
            // order, before the file is chosen.
            vistos << dialogo->windowTitle() << dialogo->nameFilters().join(QLatin1Char(';')) << dialogo->defaultSuffix();
            dialogo->selectFile(arquivo);
            // accept is called by name through the meta-object, so the dialog runs its own accept
            // just as a click on the button would.
            QMetaObject::invokeMethod(dialogo, "accept");
        } else if (auto *caixa = qobject_cast<QMessageBox *>(modal)) {
            maiorProgresso = std::max(maiorProgresso, frm.GetProgresso());
            // The closing box never covers the progress window.
            progressoSobACaixa = progressoSobACaixa || frm.isVisible();
            vistos << caixa->text();
            caixa->accept();
        }
    });
    usuario.start(10);

    TProcessoBackup processo(frm, instalacao.Base);
    // Executar returns only after the whole backup, including every modal dialog, so the timer is
    // stopped only afterwards.
    processo.Executar();
    usuario.stop();

    EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpConcluido);
    // The expected list follows the order of events: the dialog title, its filter, its default
    // suffix, then the final box's text.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Escolha o local onde deseja salvar o arquivo de backup"),
                                   QStringLiteral("Backup QVT (*.bqvt)"), QStringLiteral("bqvt"),
                                   QStringLiteral("Processo de cópia de segurança finalizado!")}));
    EXPECT_EQ(maiorProgresso, 100);
    EXPECT_FALSE(progressoSobACaixa);
    EXPECT_TRUE(principalDesabilitada);
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_FALSE(frm.isVisible());
    // The archive, as listed by ListarComUnzip, holds three entries plus one for each other named
    // image plus one more.
    EXPECT_EQ(ListarComUnzip(arquivo).size(), 3 + TInstalacaoTeste::OutrasImagensNomeadas().size() + 1);
    // No override cursor may be left behind once the backup ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A backup that leaves images out ends with a warning box, not the box of a
// finished backup: its text names the first images and why, its details all
// of them.
TEST(TfrmBackupRestore, AnIncompleteBackupNamesEveryImageLeftOutInAWarning)
{
    InstallScriptedPresenter();
    TInstalacaoTeste instalacao;
    QStringList deFora;
    // Every other named image plus one more is deleted, and each gives the line "[path] não
    // existe." that the warning is expected to hold.
    QStringList removidas = TInstalacaoTeste::OutrasImagensNomeadas();
    removidas << QStringLiteral("1LG[837509].jpg");
    for (const QString &nome : removidas) {
        const QString caminho = instalacao.PastaImagens + QLatin1Char('/') + nome;
        ASSERT_TRUE(QFile::remove(caminho));
        deFora << QStringLiteral("[%1] não existe.").arg(caminho);
    }
    // The lines are sorted so they can be compared with the order in which the warning lists them.
    deFora.sort();
    // More missing images than ItensNoTexto are needed so the message gets its "… e mais N" tail.
    ASSERT_GT(deFora.size(), TfrmBackupRestore::ItensNoTexto);
    // The dialog opens in the working folder with today's name: accepted as
    // it comes.
    const QString trabalhoAnterior = QDir::currentPath();
    // The dialog starts in the working folder, so making Arquivos current puts the accepted
    // default name there. The old folder is restored after the run.
    ASSERT_TRUE(QDir::setCurrent(instalacao.Arquivos));
    const QString arquivo = instalacao.Arquivos + QLatin1Char('/') + TProcessoBackup::NomePadraoArquivoBackup();
    QWidget principal;
    principal.show();
    TfrmBackupRestore frm(&principal);

    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QString texto;
    QString detalhes;
    QTimer usuario;
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialogo = qobject_cast<QFileDialog *>(modal)) {
            // The dialog is accepted unchanged, keeping the proposed folder and name.
            QMetaObject::invokeMethod(dialogo, "accept");
        } else if (auto *caixa = qobject_cast<QMessageBox *>(modal)) {
            icone = caixa->icon();
            texto = caixa->text();
            detalhes = caixa->detailedText();
            caixa->accept();
        }
    });
    usuario.start(10);
    TProcessoBackup processo(frm, instalacao.Base);
    processo.Executar();
    usuario.stop();
    QDir::setCurrent(trabalhoAnterior);

    EXPECT_EQ(processo.GetResultado(), TResultadoProcesso::rpIncompleto);
    EXPECT_EQ(icone, QMessageBox::Warning);
    // The text holds the path, the total count, the first ItensNoTexto lines, then the count of
    // the rest. If ItensNoTexto were 10 and 12 images were missing, the tail would read "e mais
    // 2".
    EXPECT_EQ(texto, QStringLiteral("A cópia de segurança foi gravada em [%1], mas está incompleta: %2 imagens de folhas ficaram de fora:\n\n")
                             .arg(arquivo)
                             .arg(deFora.size())
                         + deFora.mid(0, TfrmBackupRestore::ItensNoTexto).join(QLatin1Char('\n'))
                         + QStringLiteral("\n… e mais %1 (a lista completa está nos detalhes e no log).").arg(deFora.size() - TfrmBackupRestore::ItensNoTexto));
    // The details hold every missing image, one per line, in sorted order.
    EXPECT_EQ(detalhes, deFora.join(QLatin1Char('\n')));
    // The archive is still written even though the backup is incomplete.
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_TRUE(principal.isEnabled());
}
