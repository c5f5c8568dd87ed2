/*
 * Builds the modal dialog that asks for the scan resolution of an image that states none. It holds
 * an explanation chosen by where the image came from, the A4-width proposal from ImagemFolha, and
 * a spin box limited to the reader's plausible range. The caller runs the dialog and, on
 * acceptance, reads Resolucao or works with the spin box through Campo.
 */
#include "ui/folha/FrmResolucaoImagem.h"

#include "ui/folha/ImagemFolha.h"

#include "imagem/LeitorImagemFolha.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

TfrmResolucaoImagem::TfrmResolucaoImagem(const QString &arquivo, const QSize &tamanho, QWidget *parent, TOrigem origem)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResolucaoImagem"));
    setWindowTitle(QStringLiteral("Resolução da imagem"));
    setModal(true);
    // For a 2480 × 3508 image the shorter side, 2480, gives 2480 × 25.4 / 210 ≈ 299.96, which is
    // proposed as 300 dpi.
    const int proposta = ImagemFolha::ResolucaoPropostaA4(tamanho);
    QString situacao;
    switch (origem) {
    case ArquivoAberto:
        situacao = QStringLiteral("O arquivo [%1] não informa a resolução com que a folha foi digitalizada (pontos por polegada). "
                                  "As medidas em milímetros dependem dela: informe a resolução da digitalização.")
                       .arg(QFileInfo(arquivo).fileName());
        break;
    case FolhaArmazenada:
        situacao = QStringLiteral("A folha armazenada no arquivo [%1] não informa a resolução com que foi digitalizada (pontos "
                                  "por polegada), e nenhuma medida é feita sem ela. Informe a resolução da digitalização: ela "
                                  "será gravada no arquivo da folha.")
                       .arg(QFileInfo(arquivo).fileName());
        break;
    case Scanner:
        situacao = QStringLiteral("O scanner não informou a resolução com que a folha foi digitalizada (pontos por polegada). "
                                  "As medidas em milímetros dependem dela: informe a resolução da digitalização.");
        break;
    }
    auto *texto = new QLabel(
        QStringLiteral("%1\n\nO valor proposto, %2 dpi, é o que faz esta imagem (%3 × %4 pixels) ter a largura de uma folha A4 "
                       "(210 mm). Confira-o antes de continuar.")
            .arg(situacao)
            .arg(proposta)
            .arg(tamanho.width())
            .arg(tamanho.height()),
        this);
    texto->setWordWrap(true);
    texto->setObjectName(QStringLiteral("lblExplicacao"));

    edtResolucao = new QSpinBox(this);
    edtResolucao->setObjectName(QStringLiteral("edtResolucao"));
    edtResolucao->setRange(LeitorImagemFolha::DpiMinimo, LeitorImagemFolha::DpiMaximo);
    edtResolucao->setSuffix(QStringLiteral(" dpi"));
    // The proposal is clamped because it can fall outside the range: a 100-pixel side proposes
    // only 12 dpi.
    edtResolucao->setValue(std::clamp(proposta, LeitorImagemFolha::DpiMinimo, LeitorImagemFolha::DpiMaximo));
    auto *rotulo = new QLabel(QStringLiteral("&Resolução:"), this);
    rotulo->setBuddy(edtResolucao);
    edtResolucao->setAccessibleName(QStringLiteral("Resolução"));
    // Screen readers get the whole explanation as the field's description, since the field's own
    // name only says Resolução.
    edtResolucao->setAccessibleDescription(texto->text());

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button captions are set explicitly, so they read in Portuguese whatever translation is
    // loaded.
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(rotulo, edtResolucao);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(texto);
    layout->addLayout(form);
    layout->addWidget(botoes);
    // The wrapped explanation needs its height for the dialog's width.
    const int largura = 460;
    // With word wrap on, the label's height depends on its width, so the layout's heightForWidth
    // at 460 gives a height that shows all of the text. Without it, the size hint's height is
    // used.
    setMinimumSize(largura, layout->hasHeightForWidth() ? layout->heightForWidth(largura) : sizeHint().height());
    resize(minimumSize());
    // Giving the field focus with its text selected lets the user type over the proposal straight
    // away.
    edtResolucao->setFocus();
    edtResolucao->selectAll();
}

int TfrmResolucaoImagem::Resolucao() const
{
    // Meant to be read after the dialog is accepted; before that it holds the proposal or whatever
    // has been typed so far.
    return edtResolucao->value();
}
