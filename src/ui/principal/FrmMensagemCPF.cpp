/*
 * Shows a modal "Importante!" notice that the examinee's document is required, with a box to stop
 * showing it. The constructor only builds the layout: a warning icon beside the bold text, then
 * the check box and the "Ok!" button, with Ok wired to accept. Apresentar is the way in. It reads
 * ApresentarMensagemCPF from the shared configuration, runs the dialog on the stack with exec, and
 * writes the setting back only when the dialog was accepted with the box checked.
 */
#include "ui/principal/FrmMensagemCPF.h"

#include "core/Configuracao.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

const QString TfrmMensagemCPF::Texto = QStringLiteral("O CPF, RG ou RNE do avaliado é obrigatório para a correção do teste!");

TfrmMensagemCPF::TfrmMensagemCPF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMensagemCPF"));
    setWindowTitle(QStringLiteral("Importante!"));
    setModal(true);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(14);
    setFont(fonte);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(14);
    auto *linha = new QHBoxLayout;
    auto *icone = new QLabel(this);
    // The icon takes the style's own message-box icon size, so it matches the standard message
    // boxes on the same platform.
    const int lado = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(lado, lado));
    icone->setAccessibleName(QStringLiteral("Aviso"));
    auto *texto = new QLabel(Texto, this);
    texto->setObjectName(QStringLiteral("lblMensagem"));
    texto->setWordWrap(true);
    QFont forte = fonte;
    forte.setBold(true);
    texto->setFont(forte);
    linha->addWidget(icone, 0, Qt::AlignTop);
    linha->addWidget(texto, 1);
    layout->addLayout(linha);

    FNaoMostrar = new QCheckBox(QStringLiteral("Não mostrar essa mensagem novamente"), this);
    FNaoMostrar->setObjectName(QStringLiteral("chkNaoMostrar"));
    FOk = new QPushButton(QStringLiteral("Ok!"), this);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setDefault(true);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(FNaoMostrar);
    rodape->addStretch(1);
    rodape->addWidget(FOk);
    layout->addLayout(rodape);
    setTabOrder(FNaoMostrar, FOk);

    // Only Ok accepts. Esc or the title bar's close button reject the dialog, so the check box is
    // then ignored.
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(460);
}

void TfrmMensagemCPF::Apresentar(QWidget *parent)
{
    TConfiguracao &config = getConfiguracao();
    // Any other value, including an empty one, shows the notice.
    if (config.ApresentarMensagemCPF == QLatin1String("N"))
        return;
    TfrmMensagemCPF frm(parent);
    frm.FOk->setFocus();
    const int resultado = frm.exec();
    // Both conditions are needed. Checking the box and then pressing Esc leaves the setting
    // unchanged, and the notice returns next time.
    if (resultado == QDialog::Accepted && frm.FNaoMostrar->isChecked()) {
        config.ApresentarMensagemCPF = QStringLiteral("N");
        config.Save();
    }
}
