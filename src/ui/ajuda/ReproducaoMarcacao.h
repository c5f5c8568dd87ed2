#pragma once

#include "model/Vocabulario.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

class QWidget;
class TFolhaDeTeste;
class TfrmAdicionarTeste;
class TfrmPasso3;

// One mark of a truth file, in pixels of the whole sheet image.
struct RMarcaVerdade
{
    enum TTipo { Reta, Clique, Retangulo, Vertices };
    TTipo Tipo = Reta;
    QVector<QPoint> Pontos;   // two for a line or a box, one for a click, the clicks of a polyline
};

// One sub-test of a truth file: what it is, the area a psychologist selects
// for it and the marks made on it, in the order of the marking.
struct RSubtesteVerdade
{
    TTiposDeTeste Tipo = TTiposDeTeste::Lineogramas;
    TSubTiposDeTeste SubTipo = TSubTiposDeTeste::Nenhum;
    TMao Mao = TMao::Direita;
    QRect Area;               // the last column and row included
    std::vector<RMarcaVerdade> Marcas;
    // The values the marks give, by the names the analysis lists.
    QMap<QString, double> Valores;
};

// The truth file that lies beside a demonstration sheet image (same name,
// ".json"); its format is described in the README.
struct RFolhaVerdade
{
    TTipoFolha TipoFolha = TTipoFolha::Lineogramas;
    int32_t Numero = 0;
    int DpiX = 0;
    int DpiY = 0;
    std::vector<RSubtesteVerdade> Subtestes;

    // Raises EAppAbstractException with a Portuguese message when the file
    // cannot be read or does not follow the format.
    static RFolhaVerdade Ler(const QString &arquivo);
    // The truth file of a sheet image: the same path ending in ".json".
    static QString ArquivoDaImagem(const QString &imagem);
};

// Plays the marks of a truth file through the analysis step, as a person
// would with the mouse: the area dragged over the sheet, the test chosen in
// the view's popup, every mark dragged or clicked at the screen position of
// its image pixel, then "Analisar" and "Confirmar Análise" clicked. Only
// input events reach the screen; nothing is called on the controllers.
//
// It tells the truth about what it played: the view shows at least 100 %
// (each image pixel covers a screen pixel, scrolled along a gesture larger
// than the view), every press and release is checked to land on the truth's
// pixel, the area the view selected must be the truth's, and the values the
// screen lists after "Analisar" must be the truth's to the rounding shown.
// A question the screen asks while a sheet opens (the resolution of an image
// that states none) is answered from the truth file and reported.
class TReproducaoMarcacao
{
public:
    explicit TReproducaoMarcacao(TfrmPasso3 &tela);
    ~TReproducaoMarcacao();

    // Pause between two gestures, in milliseconds (the event loop runs
    // meanwhile, so the screen shows each step).
    void SetIntervalo(int ms) { FIntervalo = ms; }
    // Called as each sub-test starts, before its area is selected.
    void SetAoIniciarSubteste(std::function<void(const RSubtesteVerdade &)> aviso) { FAoIniciarSubteste = std::move(aviso); }
    // Called at every pause, the screen as the user sees it at that moment.
    void SetAoPausar(std::function<void()> aviso) { FAoPausar = std::move(aviso); }
    // Called with a line for the user on what the replay did besides the
    // marking: a question of the screen it answered, a sub-test left out.
    void SetAoInformar(std::function<void(const QString &)> aviso) { FAoInformar = std::move(aviso); }
    // Asks the replay to stop at its next pause; it then returns the
    // failure MensagemParada.
    void Parar() { FParar = true; }
    bool GetParada() const { return FParar; }
    static const QString MensagemParada;
    // False: after "Analisar" the marks are dropped ("Desfazer Marcações")
    // instead of confirmed, so the same sub-test can be played again.
    void SetConfirmar(bool confirmar) { FConfirmar = confirmar; }
    // True: a sub-test the assessment already holds (marked by hand before)
    // is left out and reported instead of failing the sheet. A sheet none of
    // whose sub-tests could be played fails all the same.
    void SetDeixarDeForaOsJaAnalisados(bool deixar) { FDeixarDeFora = deixar; }

    // Assisted: after the test is chosen the marks come from the screen's
    // proposals, accepted unchanged ("Aceitar marcações"), instead of the
    // truth's; the truth only measures them. A proposal that is not whole,
    // or that the marking refuses, is marked again by hand from the truth
    // (after "Reiniciar"), as a user would. Values are counted, not checked.
    void SetAssistida(bool assistida) { FAssistida = assistida; }
    // What the replay did so far (every sheet played with this object).
    struct RResumo
    {
        int Subtestes = 0;
        int Marcas = 0;          // marks of the truth
        int MarcasPerto = 0;     // proposals within ToleranciaAssistidaMm of the truth's mark
        int Valores = 0;         // values listed that the truth gives
        int ValoresPerto = 0;    // within ToleranciaAssistidaMm of the truth's
        int Acoes = 0;           // the user's clicks, drags and keys
        int RefeitosAMao = 0;    // sub-tests whose proposal was not used
    };
    const RResumo &GetResumo() const { return FResumo; }
    static constexpr double ToleranciaAssistidaMm = 0.3;

    // How long the screen took, in nanoseconds, in the last sub-test: from
    // each mark's button release until the screen had handled it (the
    // instruction updated), and from the click on "Analisar" until the
    // values were listed.
    const std::vector<qint64> &GetTemposDeSoltura() const { return FTemposDeSoltura; }
    qint64 GetTempoAnalisar() const { return FTempoAnalisar; }

    // Opens the sheet and plays every sub-test of the truth, confirming each.
    // Returns an empty text on success, otherwise the first failure: a
    // message the screen showed, or what the replay could not do or check.
    QString ReproduzirFolha(TFolhaDeTeste &folha, const RFolhaVerdade &verdade);
    // The same with the truth file that lies beside the sheet's image; a
    // failure comes named after the sheet's file ("Folha 1LG[1].jpg: ...").
    QString ReproduzirFolhaComSuaVerdade(TFolhaDeTeste &folha);
    // The wizard shown on its analysis step, where every replay plays.
    static TfrmPasso3 &AbrirNoPasso3(TfrmAdicionarTeste &wizard);
    // The sub-tests of the last sheet left out because the assessment held
    // them already, and how many were played.
    const QStringList &GetDeixadosDeFora() const { return FDeixadosDeFora; }
    int GetQtdReproduzidos() const { return FQtdReproduzidos; }
    // Plays one sub-test on the sheet open in the screen.
    QString ReproduzirSubteste(const RSubtesteVerdade &subteste);

    // How far a listed value may lie from the truth: half a unit of the one
    // decimal the screen shows (TfrmPasso3::FormatarValor).
    static constexpr double ToleranciaListada = 0.05;

private:
    class TPerguntaResolucao;

    // Each step raises EAppAbstractException with the failure.
    void Pausa(int ms) const;
    void SelecionarArea(const QRect &area);
    void EscolherNoMenu(TMao mao, TTiposDeTeste tipo, TSubTiposDeTeste subTipo);
    void Marcar(const RMarcaVerdade &marca);
    void CompararValores(const RSubtesteVerdade &subteste);
    // The assisted marking of the chosen test; returns the line it reports.
    QString MarcarComPropostas(const RSubtesteVerdade &subteste);
    // The truth's mark in pixels of the marked (cut, maybe turned) view.
    QVector<QPoint> NaVista(const RMarcaVerdade &marca) const;
    // The new messages of the screen since `desde`, errors and warnings only.
    QStringList MensagensDeErroDesde(size_t desde) const;
    // Returns how long the release took to handle, in nanoseconds.
    qint64 ClicarBotao(QWidget *botao);
    // The view at 100 % at least, scrolled so that the pixels show (all of
    // them when they fit, otherwise the first).
    void MostrarPixels(const QVector<QPoint> &pixels);
    // Scrolls when the pixel lies outside the view's inner part.
    void SeguirPixel(const QPoint &pixel);
    QRect PartePrincipal() const;
    QPoint NaTela(const QPoint &pixel) const;
    // The screen position of a pixel, checked to fall on that very pixel.
    QPoint NaTelaConferido(const QPoint &pixel) const;
    // A pixel of the marked view as the truth file gives it: on the sheet.
    QPoint NaFolha(const QPoint &pixel) const;
    void Mouse(int tipo, const QPoint &posicao, Qt::MouseButton botao, Qt::MouseButtons botoes);
    // A drag from pixel a to pixel b with the button held, the view
    // following the pointer; the release is left to the caller.
    void Arrastar(const QPoint &a, const QPoint &b);
    // Releases the left button over the pixel and checks that the view
    // received that pixel.
    void Soltar(const QPoint &pixel);
    void VerificarMensagens(const QString &passo);
    QWidget *EsperarPopup(QWidget *diferenteDe, int limiteMs);
    void ClicarNoMenu(QWidget *menu, const QString &texto);

    TfrmPasso3 &FTela;
    int FIntervalo = 0;
    // Marks are given on the whole sheet: where the selected area starts
    // and whether the cropped image was turned.
    QRect FAreaRecortada;
    bool FRecortada = false;
    bool FGirada = false;
    QStringList FDeixadosDeFora;
    int FQtdReproduzidos = 0;
    bool FConfirmar = true;
    bool FDeixarDeFora = false;
    bool FParar = false;
    bool FAssistida = false;
    RResumo FResumo;
    std::function<void(const RSubtesteVerdade &)> FAoIniciarSubteste;
    std::function<void()> FAoPausar;
    std::function<void(const QString &)> FAoInformar;
    std::vector<qint64> FTemposDeSoltura;
    qint64 FTempoAnalisar = 0;
    // What the view reported at the last left release and of the last new
    // object (its points while it still existed).
    QObject FReceptor;
    int FSolturas = 0;
    QPoint FPixelSolto;
    int FNovosObjetos = 0;
    QVector<QPoint> FPontosNovoObjeto;
    // The question of the resolution, answered while a sheet is played.
    TPerguntaResolucao *FPergunta = nullptr;
};
