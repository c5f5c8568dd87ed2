#pragma once

#include "FormWizard.h"

// Step 4 of the test wizard, "Resultado da Mensuração". Until the result
// screen is built the page answers the wizard's protocol and prints the
// record sheet of the examinee with the tetron table its assessment names.
class TfrmPasso4 : public TFormWizard
{
    Q_OBJECT
public:
    explicit TfrmPasso4(QWidget *parent = nullptr);

    QString GetCaption() const override;
    void GetButtonCaption(QString &previous, QString &next) const override;
    void PrintReport() override;

    // The record sheet preview of the examinee (the main window's context
    // menu uses a hidden page for it).
    void PrintReportCandidato(TCandidato &candidato);
};
