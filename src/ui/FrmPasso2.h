#pragma once

#include "FormWizard.h"

// Step 2 of the test wizard, "Captura das Folhas". Until the sheet capture screen is built the page
// only answers the wizard's protocol (captions and navigation) and says that
// the step is not available yet.
class TfrmPasso2 : public TFormWizard
{
    Q_OBJECT
public:
    explicit TfrmPasso2(QWidget *parent = nullptr);

    QString GetCaption() const override;
    void GetButtonCaption(QString &previous, QString &next) const override;
};
