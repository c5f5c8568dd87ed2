/*
 * The wizard's step 2 page, a placeholder built by MontarPaginaEmConstrucao, giving its caption
 * and the names of steps 1 and 3 for the navigation buttons.
 */
#include "FrmPasso2.h"

#include "PaginaEmConstrucao.h"

TfrmPasso2::TfrmPasso2(QWidget *parent)
    : TFormWizard(parent)
{
    setObjectName(QStringLiteral("frmPasso2"));
    MontarPaginaEmConstrucao(this, GetCaption());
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
