#pragma once

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include "imagem/LeitorImagemFolha.h"

#include <memory>
#include <vector>

class TItemImagemFolha;
class TItemObjetoVetorial;
class TItemTesteConfirmado;

// Kinds of vector object the sheet view draws over the image.
enum class TTipoObjetoVetorial { Reta, Retangulo, PoliLinha };

// A sub-test already confirmed, drawn faintly over the whole sheet so that
// the psychologist sees what is done: its marks, its area and its name.
// Only drawn: never hit by a click, selected or counted among the objects.
struct RTesteConfirmado
{
    struct RForma
    {
        TTipoObjetoVetorial Tipo = TTipoObjetoVetorial::Reta;
        QVector<QPoint> Pontos;   // image pixels, as the view's objects keep them
    };
    QString Nome;
    QRect Area;                   // image pixels, the last column and row included
    std::vector<RForma> Formas;
};

// What a press and drag of the left button does in the sheet view.
enum class TModoMouseFolha {
    Nenhum,              // only panning and zooming
    Reta,                // press, drag and release draws a line
    PoliLinha,           // every click adds a vertex to the polyline being drawn
    Retangulo,           // press, drag and release draws a box
    SelecionarObjetos,   // click selects a mark; drag moves it, its handles resize it
    SelecionarArea       // press, drag and release selects a rectangle of the image
};

// The scanned sheet on screen with the marks drawn over it.
//
// Scene units are image pixels: the pixel (i, j) covers [i, i + 1) x [j, j + 1).
// A vector object keeps its points as whole pixels and is drawn through the
// centres of those pixels. The view transform is only ever a scale: turns and
// crops change the image data and move the marks with it.
//
// Lines and boxes keep two points, the first corner and the opposite one; as a
// rectangle they are left/top plus a signed width/height, the opposite corner
// being (left + width, top + height), so reading and writing back is exact.
// A box always keeps its upper left corner first, whichever way it was dragged.
//
// Events come in the order the marking relies on: the release that finishes a
// drawn object (MouseSolto) comes before the object (NovoObjeto); a click
// without a drag in line or box mode makes no object; each click in polyline
// mode adds a vertex with no NovoObjeto, and leaving that mode ends the
// polyline, which stays the object inserted last. A mark moved or resized by
// the mouse is reported (ObjetoMovidoRedimensionado) before its release.
//
// Snapping: while the view holds snap targets (the ink features of the
// area being marked), a point placed with the mouse (the press and release
// of a line or box, a polyline's vertex, a click, a handle dragged) lands on
// the nearest target within RaioAtracao screen pixels, and a small marker
// shows that target before the click; with Alt held the point goes where the
// pointer is. In box mode the corners of the target boxes count too.
//
// The mouse and keys of image tools: Ctrl+wheel zooms around the point under
// the wheel event, the wheel scrolls (Shift+wheel sideways), a middle-button
// or Space drag pans, Ctrl+0 fits, Ctrl+1 shows real size, Ctrl++ and Ctrl+-
// step the zoom by 10 points.
//
// While a point is being placed (a line or box dragged, a handle dragged,
// the pointer over the image in polyline mode) a magnifier beside the
// pointer shows the image pixels around it enlarged, the pixel that would be
// taken in a frame, and its position in millimetres.
class TVisualizadorFolha : public QGraphicsView
{
    Q_OBJECT
public:
    // Designates the object inserted last wherever a handle is expected.
    static constexpr int UltimoObjetoInserido = -2;

    explicit TVisualizadorFolha(QWidget *parent = nullptr);
    ~TVisualizadorFolha() override;

    // --- Image -------------------------------------------------------------
    // Reads a sheet image file with the program's one reader (resolution as
    // the file states it, orientation applied once); safe on any thread.
    static RImagemFolhaLida LerImagem(const QString &arquivo);
    // Halved copies of the image down to a few hundred pixels, drawn when
    // the view shows the image smaller than its real size.
    static std::vector<QImage> ConstruirReducoes(const QImage &imagem);

    // Starts reading the file on a thread nobody waits for; ImagemCarregada
    // follows on this thread, or a failure once the time limit passed (a hung
    // share). A later call supersedes a load still running.
    void AbrirArquivo(const QString &arquivo);
    void SetLimiteLeitura(int ms) { FLimiteLeitura = ms; }
    // Runs the event loop until the last load ended; true when the view then
    // holds the image it read.
    bool EsperarCarregamento();
    bool Carregando() const { return FCargaPendente != 0; }
    QString GetErroCarregamento() const { return FErroCarga; }
    TFalhaLeitura GetFalhaCarregamento() const { return FFalhaCarga; }
    // A text shown in the middle of the view in place of the image (why a
    // sheet cannot be shown or measured); empty hides it.
    void SetMensagem(const QString &texto);
    QString GetMensagem() const { return FMensagem; }

    // Replaces the image (marks and selection are dropped). A resolution of
    // 0 means none known: nothing is measured until SetResolucao.
    void SetImagem(const QImage &imagem, int dpiX, int dpiY);
    void SetResolucao(int dpiX, int dpiY);
    bool TemResolucao() const { return FDpiX > 0 && FDpiY > 0; }
    void Limpar();
    const QImage &GetImagem() const { return FImagem; }
    bool TemImagem() const { return !FImagem.isNull(); }
    int GetDpiX() const { return FDpiX; }
    int GetDpiY() const { return FDpiY; }

    // Turns the image by a multiple of 90 degrees, positive clockwise (to the
    // right); a quarter turn swaps the two resolutions. Marks turn with it.
    void Girar(int graus);
    // Replaces the image by the selected area (resolution kept); the marks
    // shift with it and the selection is dropped. False without a selection.
    bool RecortarSelecao();

    // --- Zoom and scrolling -----------------------------------------------
    double GetZoom() const { return FEscala * 100.0; }
    // Percent; anchored at the centre of the view.
    void SetZoom(double percentual);
    void ZoomMais();    // +10 points
    void ZoomMenos();   // -10 points
    void AjustarNaTela();
    // The zoom for marking: every image pixel covers at least one screen
    // pixel, so that the mouse can reach each of them. The whole image when
    // it fits so (enlarged as far as the view allows), otherwise 100 %
    // centred and scrolled by the user. Kept through turns and resizes until
    // the zoom is changed by hand.
    void AjustarParaMarcar();
    void TamanhoReal();
    // Zoom keeping the image point under viewport position 'ancora' in place.
    void SetZoomAncorado(double percentual, const QPointF &ancora);
    // Image pixel under a viewport position.
    QPoint PixelEm(const QPointF &posicaoViewport) const;
    // Viewport position of the centre of an image pixel.
    QPointF PosicaoNaTela(const QPoint &pixel) const;

    // --- Mouse -------------------------------------------------------------
    TModoMouseFolha GetModoMouse() const { return FModo; }
    // Leaving polyline mode ends the polyline being drawn.
    void SetModoMouse(TModoMouseFolha modo);
    // Esc: drops the gesture in progress: a line, box or area being dragged,
    // the polyline being clicked, a mark being moved or resized (it goes
    // back where it was). The release that follows reports nothing. True
    // when there was something to drop.
    bool CancelarGesto();

    // --- Area selection ----------------------------------------------------
    bool TemSelecao() const { return !FSelecao.isNull(); }
    // Image pixels, the last column and row included.
    QRect GetSelecao() const { return FSelecao; }
    void SetSelecao(const QRect &pixels);
    void LimparSelecao();

    // --- Vector objects ----------------------------------------------------
    int AdicionarObjeto(TTipoObjetoVetorial tipo);
    // Handles are checked: an unknown one (or -2 with no object) raises
    // EAssertionFailed.
    void RemoverObjeto(int handle);
    void RemoverTodosObjetos();
    bool ExisteObjeto(int handle) const;
    int QtdObjetos() const { return static_cast<int>(FObjetos.size()); }
    // Handle of the object at that position, in insertion order.
    int ObjetoNaPosicao(int indice) const;

    TTipoObjetoVetorial GetTipo(int handle) const;
    void SetTipo(int handle, TTipoObjetoVetorial tipo);
    QString GetNome(int handle) const;
    void SetNome(int handle, const QString &nome);
    QColor GetCorCaneta(int handle) const;
    void SetCorCaneta(int handle, const QColor &cor);
    Qt::PenStyle GetEstiloCaneta(int handle) const;
    void SetEstiloCaneta(int handle, Qt::PenStyle estilo);
    // First corner and opposite corner (lines and boxes; for a polyline its
    // first and last vertex).
    void GetCantos(int handle, QPoint &p1, QPoint &p2) const;
    void SetRetangulo(int handle, int esquerda, int topo, int largura, int altura);
    QVector<QPoint> GetPontos(int handle) const;
    void SetPontos(int handle, const QVector<QPoint> &pontos);

    void DesselecionarObjetos();
    void SelecionarObjeto(int handle, bool adicionar = false);
    int QtdSelecionados() const { return static_cast<int>(FSelecionados.size()); }
    int SelecionadoNaPosicao(int indice) const;

    // Colour of the object being drawn and of an object just finished.
    QColor GetCorDesenho() const { return FCorDesenho; }
    void SetCorDesenho(const QColor &cor) { FCorDesenho = cor; }

    // Millimetres on the status text; empty without an image.
    QString GetTextoStatus() const { return FTextoStatus; }

    // Half of the side of a handle square, in screen pixels.
    static constexpr int MeioLadoAlca = 4;

    // --- Magnifier -----------------------------------------------------------
    // Image pixels on each side of the magnifier (odd: one in the middle) and
    // the screen pixels each of them takes there.
    static constexpr int LupaPixels = 15;
    static constexpr int LupaAmpliacao = 8;
    // Distance in screen pixels between the pointer and the magnifier.
    static constexpr int LupaAfastamento = 20;
    bool LupaVisivel() const;
    // The whole magnifier and its enlarged pixels, viewport positions; empty
    // while it is hidden.
    QRect GetRetanguloLupa() const;
    QRect GetAmpliacaoLupa() const;
    // The image pixel in its middle: the one a release or click would take.
    QPoint GetPixelLupa() const;
    // "x = 12,3 mm\ny = 45,6 mm" (pixels without a resolution).
    QString GetTextoLupa() const;

    // --- Snapping -------------------------------------------------------------
    static constexpr int RaioAtracao = 8;
    // Image pixels; replaced together, dropped with the image (a new one, a
    // crop, a turn, Limpar).
    void SetAtracao(std::vector<QPoint> pontos, std::vector<QRect> caixas);
    void LimparAtracao();
    bool TemAtracao() const { return !FPontosAtracao.empty() || !FCaixasAtracao.empty(); }
    // Where a point put at the pixel lands with those keys held.
    QPoint PixelAtraido(const QPoint &pixel, Qt::KeyboardModifiers modificadores) const;
    // The marker of the target under the pointer: shown, and at which pixel.
    bool MarcadorAtracaoVisivel() const;
    QPoint GetPixelAtracao() const;

    // --- Gestures of the program -----------------------------------------------
    // A left-button press at 'de' and its release at 'para' (the same pixel
    // for a click) in the current mode, with the objects and signals a mouse
    // gesture there gives: a line or box drawn (MouseSolto, then NovoObjeto),
    // a polyline vertex, a click. Pixels are taken as given, never snapped.
    void ReproduzirGesto(const QPoint &de, const QPoint &para);

    // A short text drawn beside the object's first point (a number), at a
    // constant size on screen; a lone point with a text shows as a cross.
    void SetRotulo(int handle, const QString &rotulo);
    QString GetRotulo(int handle) const;

    // --- Confirmed sub-tests ---------------------------------------------------
    // Replaces the faint layer of confirmed sub-tests. It turns with the
    // image and is dropped with it (a new image, a crop, Limpar).
    void SetTestesConfirmados(std::vector<RTesteConfirmado> testes);
    const std::vector<RTesteConfirmado> &GetTestesConfirmados() const { return FConfirmados; }

signals:
    void ImagemCarregada(bool sucesso);
    // The load being waited for ended: read, failed or dropped by Limpar.
    void CargaEncerrada();
    void ProgressoCarregamento(int percentual);
    void NovoObjeto(int handle);
    void MouseSolto(Qt::MouseButton botao, const QPoint &pixel);
    void DuploClique(const QPoint &pixel);
    void ObjetoMovidoRedimensionado(int handle);
    void ObjetoSelecionado(int handle);
    // The set of selected marks changed, by the mouse or by a call.
    void SelecaoDeObjetosAlterada();
    void SelecaoAlterada();
    void ZoomAlterado(double percentual);
    void TextoStatusAlterado(const QString &texto);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class TGesto { Nenhum, Panorama, Desenho, Mover, Alca, Area };
    // What a resize or a turn fits the image to again.
    enum class TAjuste { Nenhum, Tela, Marcacao };
    class TRedesenhoCompleto;

    TItemObjetoVetorial &Objeto(int handle) const;
    int IndiceDe(int handle) const;
    bool Selecionado(int handle) const;

    void ReceberCarga(quint64 id, RImagemFolhaLida &dados, std::vector<QImage> reducoes);
    void AplicarImagem(QImage imagem, int dpiX, int dpiY, std::vector<QImage> reducoes);
    void TrocarImagem(QImage imagem, std::vector<QImage> reducoes);
    void AplicarEscala(double escala, const QPointF &ancora);
    double EscalaDaTela() const;
    void AplicarAjusteParaMarcar(bool centralizar);
    // After a turn (centralizar) or a resize, the fit chosen last again.
    void Reajustar(bool centralizar);
    void AtualizarRetanguloCena();
    void TerminarPoliLinha();
    void AtualizarStatus(const QPointF &posicaoViewport);
    QPoint PixelLimitado(const QPointF &posicaoViewport) const;
    double Mm(double pixels, int dpi) const;
    QRect RetanguloLupa(const QPointF &posicaoViewport) const;
    void AtualizarLupa();
    void DesenharLupa(QPainter *painter) const;
    void RecriarConfirmados();
    void RemoverConfirmados();

    // Hit tests in screen pixels.
    int ObjetoEm(const QPointF &posicaoViewport) const;
    int AlcaEm(int handle, const QPointF &posicaoViewport) const;
    static QVector<QPoint> Alcas(TTipoObjetoVetorial tipo, const QVector<QPoint> &pontos);
    void MoverAlca(TItemObjetoVetorial &objeto, int alca, const QPoint &deslocamento);
    // The end of a left-button gesture at image pixel 'fim'; 'solto' is the
    // pixel the release reports. 'posicao' is the pointer's, null for a
    // gesture of the program.
    void ConcluirSoltura(Qt::MouseButton botao, TGesto gesto, const QPoint &fim, const QPoint &solto, const QPointF *posicao);
    // Whether a press or release in the current mode and gesture places a point.
    bool ColocaPonto(TGesto gesto) const;
    QPoint PixelColocado(const QPointF &posicaoViewport, Qt::KeyboardModifiers modificadores) const;
    void AtualizarAtracao();

    QImage FImagem;
    int FDpiX = 0;
    int FDpiY = 0;
    TItemImagemFolha *FItemImagem = nullptr;
    double FEscala = 1.0;
    TAjuste FAjuste = TAjuste::Tela;
    // Last zoom anchor: viewport position, image point and scroll offsets.
    bool FAncoraValida = false;
    QPointF FAncoraTela;
    QPointF FAncoraCena;
    QPoint FAncoraRolagem;

    quint64 FCargaPendente = 0;
    quint64 FUltimaCarga = 0;
    QString FErroCarga;
    TFalhaLeitura FFalhaCarga = TFalhaLeitura::Nenhuma;
    int FLimiteLeitura = 0; // 0: the reader's default
    QString FMensagem;

    TModoMouseFolha FModo = TModoMouseFolha::Nenhum;
    QGraphicsScene *FCena = nullptr;
    // Insertion order; the items belong to the scene.
    std::vector<TItemObjetoVetorial *> FObjetos;
    std::vector<int> FSelecionados;
    int FProximoHandle = 0;
    int FPoliLinhaAtual = -1;
    QColor FCorDesenho = QColor(0, 255, 0);

    QRect FSelecao;
    TGesto FGesto = TGesto::Nenhum;
    Qt::MouseButton FBotaoGesto = Qt::NoButton;
    QPoint FPixelInicio;
    QPoint FPixelAtual;
    QPointF FPosicaoInicio;
    QPoint FScrollInicio;
    int FObjetoGesto = -1;
    int FAlcaGesto = -1;
    QVector<QPoint> FPontosAntes;
    bool FAlterouGesto = false;
    bool FEspacoPressionado = false;
    // The left button's release after an Esc ends nothing.
    bool FIgnorarSoltura = false;
    bool FMouseSobre = false;
    QPoint FPixelMouse;
    QPointF FPosicaoMouse;
    // Where the magnifier was last painted, to repaint only that much.
    QRect FLupaPintada;

    std::vector<QPoint> FPontosAtracao;
    std::vector<QRect> FCaixasAtracao;
    Qt::KeyboardModifiers FModificadores;
    // Where the marker was last painted, to repaint only that much.
    QRect FAtracaoPintada;

    std::vector<RTesteConfirmado> FConfirmados;
    // Their drawings; the items belong to the scene.
    std::vector<TItemTesteConfirmado *> FItensConfirmados;

    QString FTextoStatus;
};
