#include "ui/assistente/ImpressaoPreview.h"

#include "core/General.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <exception>

const QString TImpressaoPreview::MENSAGEM_SEM_IMPRESSORA =
    QStringLiteral("Nenhuma impressora está instalada. A folha de registro será mostrada assim mesmo e, ao imprimir, "
                   "poderá ser gravada em um arquivo PDF.");

TImpressaoPreview::TImpressaoPreview(QWidget *pai)
    : FPai(pai)
{
}

bool TImpressaoPreview::Executar(const TDesenho &desenho)
{
    FMensagemErro.clear();
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(Titulo);
    impressora.setPageOrientation(Orientacao);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Qt's own PDF output stands in for the missing printer.
        impressora.setOutputFormat(QPrinter::PdfFormat);
        MyMessageDlg(MENSAGEM_SEM_IMPRESSORA, TTipoMensagem::tmInformacao, TBotoesMensagem::bmOk,
                     TBotaoPadrao::bpPrimeiro);
    }

    // The drawing runs inside Qt's signal; a failure is carried out of it
    // and raised again once the preview is closed.
    std::exception_ptr falha;
    bool iniciou = true;
    QPrintPreviewDialog *dialogo = nullptr;
    const auto desenhar = [&](QPrinter *destino) {
        if (falha)
            return;
        QPainter painter;
        if (!painter.begin(destino)) {
            iniciou = false;
            FMensagemErro = QStringLiteral("Não foi possível iniciar o documento na impressora.");
            return;
        }
        try {
            desenho(painter, *destino);
        } catch (...) {
            falha = std::current_exception();
            // Queued: the preview may still be on its way to the screen.
            if (dialogo)
                QMetaObject::invokeMethod(dialogo, &QDialog::reject, Qt::QueuedConnection);
        }
    };

    const QDateTime inicio = QDateTime::currentDateTime();
    if (!Visualizar) {
        desenhar(&impressora);
    } else {
        QPrintPreviewDialog preview(&impressora, FPai);
        dialogo = &preview;
        preview.setWindowTitle(Titulo);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, desenhar);
        preview.exec();
    }
    // A PDF file written from the preview gets the same text layer as the
    // program's own PDFs.
    const QString arquivoPdf = impressora.outputFileName();
    if (!falha && impressora.outputFormat() == QPrinter::PdfFormat && !arquivoPdf.isEmpty()
        && QFileInfo(arquivoPdf).lastModified() >= inicio.addSecs(-1))
        CorrigirEspacosDoArquivoPdf(arquivoPdf);
    if (falha)
        std::rethrow_exception(falha);
    if (!iniciou)
        MyMessageDlg(FMensagemErro, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    return iniciou;
}
