#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class TCandidato;
class TfrmAdicionarTeste;

// A page of the test wizard (TfrmAdicionarTeste). Each step of a test is one
// page class derived from this one: TfrmPasso1 (examinee and application),
// TfrmPasso2 (sheet capture), TfrmPasso3 (analysis), TfrmPasso4 (result).
//
// The page protocol. The wizard owns the navigation and the examinee tree;
// a page fills its controls from the tree and moves them back into it, and
// answers these calls, all made on the user-interface thread:
//
//  - FormShow(): once, right after the wizard embedded the page; the
//    examinee (GetCandidato) is there to fill the controls from.
//  - FormActivate() / FormDeactivate(): the page becomes, or stops being,
//    the current page (the first page is activated when the wizard opens).
//  - ChangingToNextPage(allow): "next" (or "Salvar" on the first page) was
//    pressed; set allow to false to stay. Validation problems are shown on
//    the page itself, never raised.
//  - ChangeToNextPage(): the page accepted; it may raise a business error
//    (EAppBusinessException), which keeps the wizard on the page. The wizard
//    saves the whole tree (TQVT2Business::SaveCandidato) right after.
//  - ChangeToPreviousPage(): "previous" was pressed; nothing is saved.
//  - BeforeCancel(allow): "Sair" was pressed; set allow to false to stay.
//  - PrintReport(): the print button of the last page was pressed.
//  - GetButtonCaption(previous, next): the captions of the wizard's
//    previous and next buttons on this page; an empty text hides the button.
//  - GetCaption(): the page's title, shown in the window caption and the
//    large title of the wizard.
//
// A page may also change the wizard's buttons while it is current, through
// SetNextButtonIsEnable/Visible and SetPreviousButtonIsEnable/Visible (for
// example, disable "next" until every sheet is captured).
//
// Exceptions: every call above is made by the wizard inside its own action
// guard: an exception a page raises is reported to the user (global failure
// handler) and the wizard stays where it was, with the page's controls as
// they were.
class TFormWizard : public QWidget
{
    Q_OBJECT
public:
    explicit TFormWizard(QWidget *parent = nullptr);

    virtual QString GetCaption() const = 0;

    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}

    virtual void ChangingToNextPage(bool &allow) { (void)allow; }
    virtual void ChangeToNextPage() {}
    virtual void ChangeToPreviousPage() {}
    virtual void BeforeCancel(bool &allow) { (void)allow; }
    virtual void PrintReport() {}
    virtual void GetButtonCaption(QString &previous, QString &next) const
    {
        previous.clear();
        next.clear();
    }

    // Set by the wizard when it embeds the page.
    void SetWizard(TfrmAdicionarTeste *wizard) { FWizard = wizard; }
    TfrmAdicionarTeste *GetWizard() const { return FWizard; }

    // The wizard's examinee; nullptr before the page is embedded.
    TCandidato *GetCandidato() const;
    void SetNextButtonIsEnable(bool b);
    void SetNextButtonIsVisible(bool b);
    void SetPreviousButtonIsEnable(bool b);
    void SetPreviousButtonIsVisible(bool b);

private:
    TfrmAdicionarTeste *FWizard = nullptr;
protected:
    // A field's label: the field is its buddy and, unless it names itself
    // (a radio button's caption), takes the label's text as its name.
    static QLabel *CriarRotulo(const QString &texto, QWidget *campo);
    // Red for a field the user must fill in or correct, black otherwise.
    static void MarcarVermelho(QLabel *rotulo, bool vermelho);

};
