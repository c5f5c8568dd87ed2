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

    // Goes to a step as the arrows would, one page at a time with each
    // page's checks and saves; the first page that refuses keeps the wizard
    // there. What a click on a step of the band does.
    void IrAtePasso(int indice);

    // Opens at the size and state the user left the wizard at last time,
    // or else at those of the main window; the size and state it is closed
    // with are kept for the next time (in the user's own settings).
    void AbrirNoTamanhoDe(const QWidget *principal);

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
    void done(int resultado) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void AddNewTab(TFormWizard *pagina);
    void ChangeActiveTab();
    void ConfigureButtons(TFormWizard *pagina);
    void alignBottonButtons();
    void IrParaPagina(int indice);
    void GuardarTamanho();

    TCandidato &FCandidato;
    std::array<TFormWizard *, QtdPaginas> FPaginas{};
    int FPaginaAnterior = -1;
    bool FAtivada = false;
    bool FLembrarTamanho = false;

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
// per step with its caption under it, the current one highlighted with the
// position marker under it. Its size follows its captions' font and never
// shrinks: a window too small for it grows instead. A click on a step asks
// to go there (PassoClicado).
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
    // Where a click goes to the step: its picture and its caption.
    QRect AreaDoPasso(int indice) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void PassoClicado(int indice);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int LarguraColuna() const;
    int TopoLegenda() const { return 44; }
    int AlturaLegenda() const;
    int TopoMarcador() const { return TopoLegenda() + AlturaLegenda() + 4; }
    int PassoEm(const QPoint &ponto) const;

    int FAtual = 0;
    QStringList FLegendas;
};
