#pragma once

#include "ui/assistente/FormWizard.h"

#include "assist/SugestaoMarcas.h"
#include "model/Vocabulario.h"

#include <QKeySequence>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QColor;
class QImage;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QShortcut;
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
//
// Assisted marking: once the test is chosen the program may propose the
// marks of its sequence from the area's pixels ("Sugerir marcações", F6, and
// by itself when the user's setting asks for it). They show dotted and
// numbered; the user moves them by their handles, deletes one (Delete) and
// draws it again in its place, and accepts them ("Aceitar marcações",
// Enter): they reach the marking one by one as the same mouse gestures at
// the same pixels would, and the test is analysed. While marking by hand a
// point snaps to the ink features near the pointer (Alt: no snapping).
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

    // --- Assisted marking ---------------------------------------------------
    // The key of "Sugerir marcações".
    static QKeySequence TeclaSugerir();
    // Asks for the proposals of the chosen test and shows them; returns once
    // they are drawn. Needs the test chosen and no mark taken yet.
    void SugerirMarcacoes();
    // Feeds the proposals as they stand to the marking, then analyses (when
    // the proposal was whole). A mark the marking refuses shows its message
    // and stays a proposal with the ones after it.
    void AceitarMarcacoes();
    // The proposals shown, in pixels of the view's image, in marking order;
    // empty when none are shown.
    const std::vector<assist::TMarcaProposta> &GetPropostas() const { return FPropostas; }
    // The user's setting: proposals asked for as soon as the test is chosen
    // (and the test popup opened as the area drag ends). Kept per user.
    bool GetSugestoesAutomaticas() const { return FSugestoesAutomaticas; }
    void SetSugestoesAutomaticas(bool ligado);
    // Where proposals and snap targets come from (the finders by default).
    using TSugestor = std::function<assist::TProposta(const assist::TPedido &)>;
    using TExtratorFeicoes = std::function<assist::TFeicoes(const assist::TImagemCinza &, double, double)>;
    void SetSugestor(TSugestor sugestor) { FSugestor = std::move(sugestor); }
    void SetExtratorFeicoes(TExtratorFeicoes extrator) { FExtratorFeicoes = std::move(extrator); }
    // Proposal colours: sure enough, and to be checked.
    static const QColor &CorProposta();
    static const QColor &CorPropostaDuvidosa();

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
    QPushButton *btSugerirMarcacoes = nullptr;
    QPushButton *btAceitarMarcacoes = nullptr;
    QCheckBox *chkSugerirMarcacoes = nullptr;
    // What the proposals ask the user to check, or which mark was not found.
    QLabel *lblSugestoes = nullptr;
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

    // Assisted marking.
    bool PropostasVisiveis() const { return !FPropostas.empty() || FRedesenhando >= 0; }
    void MostrarPropostas();
    void RemoverObjetosDasPropostas();
    // Drops the proposals (and the note about them, unless kept) and gives the
    // view back to the marking.
    void LimparPropostas(bool manterNota = false);
    void SincronizarPropostas();
    int IndiceDaProposta(int32_t idObjeto) const;
    void ExcluirPropostaSelecionada();
    void ConcluirRedesenho(assist::TMarcaProposta marca);
    void AlimentarMarca(const assist::TMarcaProposta &marca);
    void AtualizarNotaDasPropostas();
    void AtualizarControlesDaSugestao();
    void AtualizarAtracao();
    void TeclaEnter();
    assist::TImagemCinza ImagemCinza(QImage &guarda) const;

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

    bool FSugestoesAutomaticas = true;
    TSugestor FSugestor;
    TExtratorFeicoes FExtratorFeicoes;
    std::vector<assist::TMarcaProposta> FPropostas;
    std::vector<int> FObjetosPropostas;   // the view object of each
    bool FPropostaCompleta = false;
    QString FNaoEncontrada;
    // The place of a proposal deleted and waiting to be drawn again, its kind
    // and what it is; -1 when none.
    int FRedesenhando = -1;
    assist::TMarcaProposta FRedesenho;
    // Messages shown by the handlers: a mark refused while feeding stops it.
    int FRecusas = 0;
    QShortcut *FAtalhoEnter = nullptr;
    QShortcut *FAtalhoEnterNumerico = nullptr;
    QShortcut *FAtalhoExcluir = nullptr;
    // The window's default button before ours took over.
    QPointer<QPushButton> FPadraoAnterior;
};
