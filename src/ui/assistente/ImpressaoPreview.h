#pragma once

#include "results/Impressao.h"

class QWidget;

// The record sheet's print object on the desktop: a print preview (zoom,
// page navigation) from which the user prints. Without any installed
// printer the user is told so and the preview still opens; printing from it
// then writes a PDF file chosen in a save dialog.
class TImpressaoPreview : public TImpressaoFolha
{
public:
    static const QString MENSAGEM_SEM_IMPRESSORA;

    explicit TImpressaoPreview(QWidget *pai = nullptr);

    // Opens the preview (modal) and returns when it closes. With Visualizar
    // off the page goes straight to the printer.
    bool Executar(const TDesenho &desenho) override;

private:
    QWidget *FPai;
};
