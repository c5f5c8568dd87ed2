/*
 * Tests that the record sheet is printed through a print preview dialog. A zero-delay timer is
 * queued before the call that opens the dialog. It fires once the dialog's modal loop runs, reads
 * or drives the open dialog, then closes it so the call can return. The first test checks what the
 * preview showed and what the user was told, with and without an installed printer. The second
 * prints from the preview into a PDF and inspects its text with mutool. The third checks that an
 * exception thrown while drawing closes the preview and reaches the caller.
 */
#include "../CasosDemonstracao.h"
#include "../ResultadosTeste.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "model/Interpretacao.h"
#include "results/Diagnostico.h"
#include "results/FolhaRegistro.h"
#include "ui/assistente/ImpressaoPreview.h"

#include <QApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What the preview showed, read as soon as it is up; then it is closed.
struct RPreviewAberto
{
    // Stays false when the timer finds no print preview dialog as the active modal widget, so the
    // test can tell the preview never opened.
    bool Aberto = false;
    QString Titulo;
    // -1 until read; it stays so if the dialog has no QPrintPreviewWidget child.
    int Paginas = -1;
    QPrinter::OutputFormat Formato = QPrinter::NativeFormat;
};

// Must be called just before the call that opens the preview, because the zero-delay timer only
// fires once control reaches an event loop, here the dialog's modal one. The record is shared with
// the lambda so it outlives this function and is filled in after it has returned.
std::shared_ptr<RPreviewAberto> Observar()
{
    auto visto = std::make_shared<RPreviewAberto>();
    QTimer::singleShot(0, [visto] {
        auto *dialogo = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        visto->Aberto = true;
        visto->Titulo = dialogo->windowTitle();
        if (auto *widget = dialogo->findChild<QPrintPreviewWidget *>())
            visto->Paginas = widget->pageCount();
        visto->Formato = dialogo->printer()->outputFormat();
        // Rejecting ends the modal loop, so the preview call returns and the test can check the
        // record.
        dialogo->reject();
    });
    return visto;
}

} // namespace

TEST(ImpressaoPreview, TheRecordSheetOpensInAPreviewEvenWithoutAPrinter)
{
    // Read before the sheet is shown; it picks which of the two outcomes at the end the test
    // expects.
    const bool semImpressora = QPrinterInfo::availablePrinters().isEmpty();
    TScriptedMessagePresenter &mensagens = InstallScriptedPresenter();
    TInstalacaoResultados instalacao(BancoTetronsDemonstracao());
    auto candidato = NovoCandidato(TMao::Esquerda);
    candidato->SetNome(QStringLiteral("Paulo"));
    AdicionarMedidas(*candidato, casos::MedidasCompletas());
    TDiagnostico diagnostico;
    diagnostico.montarListaDeVariaveis(*candidato);

    TFolhaRegistro folha(std::make_unique<TImpressaoPreview>());
    // Queued after the sheet is set up and just before visualizarFolha, whose dialog the timer
    // then finds open.
    const auto visto = Observar();
    EXPECT_TRUE(folha.visualizarFolha(*candidato, diagnostico, QStringLiteral("DEM"), LogoProduto(), LogoFabricante(),
                                      QStringLiteral("Demonstração")));

    EXPECT_TRUE(visto->Aberto);
    EXPECT_EQ(visto->Titulo, QStringLiteral("DORV - Resultado da Mensuração"));
    EXPECT_EQ(visto->Paginas, 1);
    // The sheet was drawn: it asked for the six interpretations.
    EXPECT_EQ(candidato->GetAvaliacao()->GetInterpretacoes().GetCount(), 6);
    if (semImpressora) {
        // Printing from the preview writes a PDF file, and the user was told.
        EXPECT_EQ(visto->Formato, QPrinter::PdfFormat);
        // Fatal, so the indexing below never reads an empty list.
        ASSERT_EQ(mensagens.Mensagens().size(), 1u);
        EXPECT_EQ(mensagens.Mensagens()[0].Texto, TImpressaoPreview::MENSAGEM_SEM_IMPRESSORA);
        EXPECT_EQ(mensagens.Mensagens()[0].Tipo, TTipoMensagem::tmInformacao);
    } else {
        EXPECT_TRUE(mensagens.Mensagens().empty());
    }
}

TEST(ImpressaoPreview, APdfPrintedFromThePreviewCopiesWithBlanks)
{
    // Without a printer the preview's printer writes a PDF, as the first test checks; with one,
    // printing would go to the device and no file would be made.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the preview prints on it, not to a PDF file";
    InstallScriptedPresenter();
    TInstalacaoResultados instalacao(BancoTetronsDemonstracao());
    auto candidato = NovoCandidato(TMao::Direita);
    candidato->SetNome(QStringLiteral("Paulo de Souza"));
    AdicionarMedidas(*candidato, casos::MedidasCompletas());
    TDiagnostico diagnostico;
    diagnostico.montarListaDeVariaveis(*candidato);
    const QString arquivo = instalacao.Caminho(QStringLiteral("impressa.pdf"));

    // What the user does: print from the preview into the file, which
    // closes the preview.
    QTimer::singleShot(0, [&] {
        // Capturing by reference works because the lambda runs inside visualizarFolha's modal
        // loop, while arquivo and the rest of this test are still in scope.
        auto *dialogo = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        // The output file is set before print() so the PDF lands in the installation's folder;
        // accept then closes the dialog and lets visualizarFolha return.
        dialogo->printer()->setOutputFileName(arquivo);
        dialogo->findChild<QPrintPreviewWidget *>()->print();
        dialogo->accept();
    });
    TFolhaRegistro folha(std::make_unique<TImpressaoPreview>());
    EXPECT_TRUE(folha.visualizarFolha(*candidato, diagnostico, QStringLiteral("DEM"), LogoProduto(), LogoFabricante(),
                                      QStringLiteral("Demonstração")));

    // MuPDF's trace names the character of every glyph, read through the
    // fonts' ToUnicode maps.
    QByteArray rastro;
    QByteArray erros;
    // mutool must be on the path; its exit status must be 0, and its standard error is shown when
    // it is not.
    ASSERT_EQ(Executar(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("trace"),
                                                   QStringLiteral("-o"), QStringLiteral("-"), arquivo},
                       &rastro, &erros),
              0)
        << erros.toStdString();
    // More than 20 spaces and not one tab in the glyph trace: the blanks between words reach the
    // PDF's text as spaces.
    EXPECT_GT(rastro.count("unicode=\" \""), 20);
    EXPECT_EQ(rastro.count("unicode=\"&#x9;\""), 0);
}

TEST(ImpressaoPreview, AFailureWhileDrawingClosesThePreviewAndReachesTheCaller)
{
    InstallScriptedPresenter();
    TImpressaoPreview impressao;
    // A local timer, so it stops when the test ends and cannot fire into a later test.
    QTimer guarda;
    // Should the preview stay open, the test closes it instead of hanging.
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the preview stayed open";
            w->close();
        }
    });
    guarda.start(10000);
    // The drawing callback throws at once; Executar must let the exception out to its caller.
    EXPECT_THROW(impressao.Executar([](QPainter &, QPaintDevice &) { throw EAppBusinessException(QStringLiteral("falhou")); }),
                 EAppBusinessException);
    // Checked after Executar has thrown: no modal widget may be left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
