#include "ui/assistente/FormWizard.h"

#include "ui/assistente/FrmAdicionarTeste.h"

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
