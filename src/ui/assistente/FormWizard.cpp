/*
 * Forwards a wizard page's button and examinee calls to the wizard set by SetWizard; before that
 * they do nothing or return nullptr. Two static helpers build field labels and colour them red or
 * black.
 */
#include "ui/assistente/FormWizard.h"

#include "ui/assistente/FrmAdicionarTeste.h"

#include <QLabel>
#include <QRadioButton>

TFormWizard::TFormWizard(QWidget *parent)
    : QWidget(parent)
{
}

TCandidato *TFormWizard::GetCandidato() const
{
    return FWizard ? FWizard->GetCandidato() : nullptr;
}

void TFormWizard::SetNextButtonIsEnable(bool b)
{
    if (FWizard)
        FWizard->SetNextButtonIsEnable(b);
}

void TFormWizard::SetNextButtonIsVisible(bool b)
{
    if (FWizard)
        FWizard->SetNextButtonIsVisible(b);
}

void TFormWizard::SetPreviousButtonIsEnable(bool b)
{
    if (FWizard)
        FWizard->SetPreviousButtonIsEnable(b);
}

void TFormWizard::SetPreviousButtonIsVisible(bool b)
{
    if (FWizard)
        FWizard->SetPreviousButtonIsVisible(b);
}

QLabel *TFormWizard::CriarRotulo(const QString &texto, QWidget *campo)
{
    // Created in the field's own parent, so the field must already be inside its container when
    // this is called.
    auto *l = new QLabel(texto, campo->parentWidget());
    l->setBuddy(campo);
    // A radio button is named by its own caption, and a field that already has a name keeps it.
    if (!qobject_cast<QRadioButton *>(campo) && campo->accessibleName().isEmpty())
        campo->setAccessibleName(texto);
    MarcarVermelho(l, false);
    return l;
}

void TFormWizard::MarcarVermelho(QLabel *rotulo, bool vermelho)
{
    if (rotulo == nullptr)
        return;
    QPalette pal = rotulo->palette();
    // The colour is set explicitly rather than restored from the style, so a cleared label is
    // black whatever the theme.
    pal.setColor(QPalette::WindowText, vermelho ? QColor(Qt::red) : QColor(Qt::black));
    rotulo->setPalette(pal);
}
