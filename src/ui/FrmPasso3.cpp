/*
 * The wizard's step 3 page, a placeholder built by MontarPaginaEmConstrucao, giving its caption
 * and the names of steps 2 and 4 for the navigation buttons.
 */
#include "FrmPasso3.h"

#include "PaginaEmConstrucao.h"

TfrmPasso3::TfrmPasso3(QWidget *parent)
    : TFormWizard(parent)
{
    setObjectName(QStringLiteral("frmPasso3"));
    MontarPaginaEmConstrucao(this, GetCaption());
}

QString TfrmPasso3::GetCaption() const
{
    return QStringLiteral("Análise Quantitativa");
}

void TfrmPasso3::GetButtonCaption(QString &previous, QString &next) const
{
    previous = QStringLiteral("Captura das Folhas");
    next = QStringLiteral("Resultado da Mensuração");
}
