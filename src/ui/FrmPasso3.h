#pragma once

#include "FormWizard.h"

// Step 3 of the test wizard, "Análise Quantitativa". Until the analysis screen is built the page
// only answers the wizard's protocol (captions and navigation) and says that
// the step is not available yet.
class TfrmPasso3 : public TFormWizard
{
    Q_OBJECT
public:
    explicit TfrmPasso3(QWidget *parent = nullptr);

    QString GetCaption() const override;
    void GetButtonCaption(QString &previous, QString &next) const override;
};
