#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QStackedWidget;
class TCandidato;
class TFormWizard;
class TIndicadorPassos;

// The test wizard "Adicionar Teste": four pages, one per step of a test, on
// one examinee tree that the caller owns and keeps after the window closes.
// The window owns the navigation: previous, next (which saves the tree),
// "Salvar", "Sair" and, on the last page, the print button. The pages answer
// the protocol of TFormWizard.
class TfrmAdicionarTeste : public QDialog
{
    Q_OBJECT
public:
    static constexpr int QtdPaginas = 4;

    explicit TfrmAdicionarTeste(TCandidato &candidato, QWidget *parent = nullptr);
    ~TfrmAdicionarTeste() override;

    TCandidato *GetCandidato() const { return &FCandidato; }
    TFormWizard *Pagina(int indice) const { return FPaginas[static_cast<size_t>(indice)]; }
    // 0 to 3.
    int PaginaAtual() const;
    TFormWizard *GetPaginaAtual() const { return Pagina(PaginaAtual()); }

    // Shows a page directly, without the checks and the save of "next"
    // (the marking demonstration opens the wizard on step 3).
    void MostrarPasso(int indice) { IrParaPagina(indice); }

    // Hides the bottom buttons where the window only shows a test being
    // marked (the tutorials).
    void SetBotoesVisiveis(bool visiveis);

    void SetNextButtonIsVisible(bool b);
    void SetNextButtonIsEnable(bool b);
    void SetPreviousButtonIsVisible(bool b);
    void SetPreviousButtonIsEnable(bool b);

    // The actions of the bottom buttons.
    void btnProximoClick();
    void btnAnteriorClick();
    void btnCancelarClick();
    void btnSalvarClick();
    void btnImprimirLaudoClick();

    static const QString MensagemSalvo;

public slots:
    // Esc and the title bar's close leave as "Sair" does.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void AddNewTab(TFormWizard *pagina);
    void ChangeActiveTab();
    void ConfigureButtons(TFormWizard *pagina);
    void alignBottonButtons();
    void IrParaPagina(int indice);

    TCandidato &FCandidato;
    std::array<TFormWizard *, QtdPaginas> FPaginas{};
    int FPaginaAnterior = -1;
    bool FAtivada = false;

    TIndicadorPassos *FIndicador;
    QLabel *lblNomeTela;
    QStackedWidget *pgcPassos;
    QWidget *pnBotoes;
    QPushButton *btnAnterior;
    QLabel *lblAnterior;
    QPushButton *btnCancelar;
    QPushButton *btnSalvar;
    QPushButton *btnProximo;
    QLabel *lblProximo;
    QPushButton *btnImprimirLaudo;
};

// The band of step pictures at the top of the wizard: one numbered picture
// per step, the current one highlighted with the position marker under it.
class TIndicadorPassos : public QWidget
{
    Q_OBJECT
public:
    explicit TIndicadorPassos(QWidget *parent = nullptr);
    void SetPassoAtual(int indice);
    int GetPassoAtual() const { return FAtual; }
    void SetLegendas(const QStringList &legendas);
    // Horizontal centre of the step's picture, where the marker sits.
    int CentroDoPasso(int indice) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int FAtual = 0;
    QStringList FLegendas;
};
