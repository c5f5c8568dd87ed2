#pragma once

#include "ui/assistente/FormWizard.h"

#include "model/Vocabulario.h"

#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCandidato;
class TFolhaDeTeste;
class TFolhaDeTesteController;
class TTeste;
class TVetorizador;
class TVisualizadorFolha;

// Step 3 of the test wizard, "Análise Quantitativa": the sheets of the
// assessment on the left, the sheet on screen in the vector view, the
// buttons that drive the analysis, and the instruction of the moment under
// the image. The psychologist selects the area of one sub-test, chooses
// which one it is from the view's menu, marks it as the instruction says,
// analyses and confirms it.
class TfrmPasso3 : public TFormWizard
{
    Q_OBJECT
public:
    // Screen states (EstadoDoTeste).
    enum : uint8_t {
        EstadoFolhaAberta = 0,      // the user may select an area
        EstadoAreaSelecionada = 1,  // the popup offers the tests
        EstadoTesteEscolhido = 2,   // marking not started (or restarted)
        EstadoMarcando = 3,         // at least one mark taken
        EstadoAnalisado = 4,        // values listed
        EstadoSelecao = 5,          // "Selecionar Marcações"
        EstadoMovendo = 6,          // a mark moved, waiting for the release
        EstadoSemFolha = 8          // no sheet open yet
    };

    // The buttons a state enables, in the order of the columns below.
    enum TBotaoPasso3 : uint8_t {
        bUndo, bConfirmar, bAnalisar, bReiniciar, bExcluir, bGirarEsquerda, bGirarDireita, bZoomMais, bZoomMenos,
        bAjustar, bReal, bSelecionar, QtdBotoesPasso3
    };
    using TBotoesEstado = std::array<bool, QtdBotoesPasso3>;
    // False for states that leave the buttons alone (6 and 7).
    static bool BotoesDoEstado(uint8_t estado, TBotoesEstado &botoes);

    // A value as the value tree lists it: always one decimal ("6,0"), ties
    // to the even digit, with the decimal separator of the locale.
    static QString FormatarValor(double valor);
    // "Mão Esquerda" or "Mão Direita": the hand's node and popup item.
    static QString NomeDaMao(TMao mao);

    explicit TfrmPasso3(QWidget *parent = nullptr);
    ~TfrmPasso3() override;

    QString GetCaption() const override;
    void FormActivate() override;
    void ChangingToNextPage(bool &allow) override;
    void ChangeToPreviousPage() override;
    void BeforeCancel(bool &allow) override;
    void GetButtonCaption(QString &previous, QString &next) const override;

    // The examinee worked on when the page is used outside the wizard.
    void SetCandidato(TCandidato *candidato) { FCandidato = candidato; }
    TCandidato *GetCandidatoDaTela() const;

    uint8_t GetEstadoDoTeste() const { return FEstadoDoTeste; }
    TFolhaDeTeste *GetFolhaAtual() const { return FFolhaAtual; }
    TFolhaDeTesteController *GetController() const { return FController.get(); }
    TVisualizadorFolha *Visualizador() const { return FView; }
    TVetorizador &Vetorizador() const { return *FVetorizador; }
    QTreeWidgetItem *NodeDaFolha(const TFolhaDeTeste *folha) const;
    // The node of the test being analysed, or nullptr.
    QTreeWidgetItem *NodeTesteAtual() const { return FNodeTesteAtual; }
    // The popup of tests as it was built for the current selection.
    QMenu *MenuTestes() const { return pupTestes; }
    // Opens the sheet as a click on its node does (asking first when an
    // analysis is in progress).
    void AbrirFolha(TFolhaDeTeste *folha);
    // Runs the menu item of a hand and a test, as choosing it does.
    bool EscolherTeste(TMao mao, TTiposDeTeste tipo, TSubTiposDeTeste subTipo);
    // Waits for the sheet image being read.
    bool EsperarImagem();
    // The sheet on screen can be measured: read whole, with a resolution.
    bool FolhaMensuravel() const;

    // Controls, named as in the form.
    QTreeWidget *tvFolhasDeTeste = nullptr;
    QTreeWidget *tvFolhaAnalise = nullptr;
    QLabel *AnaliseTIP = nullptr;
    QLabel *lblStatus = nullptr;
    QFrame *pnlInstrucao = nullptr;
    QPushButton *btUndo = nullptr;
    QPushButton *btConfirmarAnalise = nullptr;
    QPushButton *btExecutarAnalise = nullptr;
    QPushButton *btExcluirTeste = nullptr;
    QPushButton *btReiniciarAnalise = nullptr;
    QToolButton *btGirarEsquerda = nullptr;
    QToolButton *btGirarDireita = nullptr;
    QToolButton *btZoomMais = nullptr;
    QToolButton *btZoomMenos = nullptr;
    QToolButton *btAjustarNaTela = nullptr;
    QToolButton *btTamanhoReal = nullptr;
    QFrame *btAjustarElemento2 = nullptr;
    QToolButton *imgSelect = nullptr;
    QSlider *btnInfo = nullptr;
    QMenu *pupTestes = nullptr;

    // Handlers, named as in the form.
    void tvFolhasDeTesteClick(QTreeWidgetItem *node);
    void btExecutarAnaliseClick();
    void btReiniciarAnaliseClick();
    void btConfirmarAnaliseClick();
    void btUndoClick();
    void btExcluirTesteClick();
    void tvFolhaAnaliseClick();
    void imgSelectClick();
    void btnInfoChange(int posicao);

private:
    void MontarTela();
    QToolButton *BotaoImagem(const QString &nome, const QString &dica, const QString &atalho, int desenho);

    void PopulaFolhasDeTeste();
    void AjustaIconesLista();
    void montarListaDeTestesRealizados();
    void ApresentarListaDeVariaveis(TTeste &teste, QTreeWidgetItem *node);
    void excluirVariaveisDoTeste(QTreeWidgetItem *node);
    QTreeWidgetItem *NodeDaMao(TMao mao, bool criar);
    void abrirArquivo();
    // After the sheet's image was read: a damaged one and one without a
    // resolution (unless the user gives it) are shown but not measured.
    void ImagemDaFolhaCarregada(bool sucesso);
    void NaoMedir(const QString &motivo);
    // The sheet's confirmed sub-tests, faint on the whole sheet.
    void MostrarTestesConfirmados();
    void deselecionarElementos();
    void expandirNodesArvore();
    void BoldTreeNode(QTreeWidgetItem *node, bool negrito);
    void setEstadoDoTeste(uint8_t estado);
    void ajustarBotoesEMenu();
    void MostrarTip();
    void VoltarASelecaoDeArea();
    void DesligarModoSelecao();

    // View events through the bridge.
    void ImageEnVect1SelectionChange();
    void copiarAreaSelecionada(TMao mao, TTiposDeTeste tipo, TSubTiposDeTeste subTipo, const QString &caption);
    void ImageEnVect1NewObject(int32_t idObjeto);
    void ImageEnVect1MouseUp(Qt::MouseButton botao, int x, int y);
    void ImageEnVect1DblClick();
    void ImageEnVect1ObjectMoveResize(int32_t idObjeto);
    void ImageEnVect1SelectObject(int32_t idObjeto);
    void MenuDeContexto(const QPoint &posicao);
    int32_t obterObjetoSelecionado();

    void tratarUndo();
    void deletarNode(QTreeWidgetItem *node);
    // Runs a handler step; an exception is shown as an error. Returns
    // whether the step ran to its end.
    bool Tratar(const std::function<void()> &passo);
    static void MostrarErro(const std::exception &e);

    TCandidato *FCandidato = nullptr;
    TVisualizadorFolha *FView = nullptr;
    std::unique_ptr<TVetorizador> FVetorizador;
    std::unique_ptr<TFolhaDeTesteController> FController;
    TFolhaDeTeste *FFolhaAtual = nullptr;
    QTreeWidgetItem *FNodeFolhaAtual = nullptr;
    QTreeWidgetItem *FNodeRaiz = nullptr;
    QTreeWidgetItem *FNodeTesteAtual = nullptr;
    QTreeWidgetItem *FNodeSelecionado = nullptr;
    uint8_t FEstadoDoTeste = EstadoSemFolha;
    bool FModoSelecao = false;
    int FComandoAnterior = 0;
    uint8_t FEstadoAnterior = EstadoSemFolha;
    bool FRecortando = false;
};
