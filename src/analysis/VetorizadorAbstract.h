#pragma once

#include <QRect>
#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>

class TElementoGrafico;

// What a mouse gesture over the sheet image does in the vector layer.
// The ordinals are fixed: 0 line, 1 polyline, 2 box, 3 select, 4 none.
enum class TComandoDesenho
{
    cdReta = 0,       // press, drag and release draws a line
    cdPoliLinha = 1,  // each click adds a vertex to the polyline being drawn
    cdQuadrado = 2,   // press, drag and release draws a box
    cdSelecionar = 3, // objects are selected, moved and resized with their handles
    cdNenhum = 4      // the mouse changes nothing in the vector layer
};

// Events of the sheet view, for the analysis screen. Each is optional.
//
// Order the marking controllers rely on:
// - The release that completes a drawn line or box is reported (OnMouseUp)
//   before the new object (OnNovoObjeto).
// - In line and box mode a click without dragging creates no object (only
//   OnMouseUp is reported).
// - In polyline mode each click adds a vertex to the polyline being drawn
//   (the first click starts it) before that click's OnMouseUp, and no new
//   object is reported: the controller takes the polyline with
//   UltimoElementoDesenhado after it switches the mode off. Switching to
//   another command ends the polyline with the vertices it has.
// - While an object is being moved or resized with its handles
//   OnObjetoMovidoRedimensionado is reported (possibly several times), then
//   the release that ends the gesture is reported with OnMouseUp.
struct TEventosVetorizador
{
    // A line or box was drawn by the user; idObjeto is its handle.
    std::function<void(int32_t idObjeto)> OnNovoObjeto;
    // A mouse button was released over the view; x and y are image pixels
    // (column and row, which may lie outside the image).
    std::function<void(Qt::MouseButton botao, int x, int y)> OnMouseUp;
    // A double click over the image.
    std::function<void()> OnDblClick;
    // A selected object was moved or resized by the user.
    std::function<void(int32_t idObjeto)> OnObjetoMovidoRedimensionado;
    // The user selected an object (select mode).
    std::function<void(int32_t idObjeto)> OnObjetoSelecionado;
    // The set of selected objects changed (selected, unselected or cleared).
    std::function<void()> OnSelecaoDeObjetosAlterada;
    // The rectangle selected over the image appeared, changed or was dropped.
    std::function<void()> OnAreaSelecionadaAlterada;
    // Text about the gesture in progress for a status line: the length of the
    // line or the size of the box being drawn and the cursor position, in
    // millimetres. Empty when there is nothing to tell.
    std::function<void(const QString &texto)> OnTextoDeStatus;
};

// The bridge between the marking controllers, which work on model elements
// in millimetres, and the vector view over the sheet image, which works on
// objects in image pixels. Nothing else in the marking code touches the view.
//
// View objects are identified by integer handles; HandleUltimoObjeto names
// the object inserted last and TElementoGrafico::IDObjetoNaoExibido (-99)
// means "no object". Objects leave the view only through Apagar and
// ApagarTodosObjetos, never by a gesture of the user, so that every mark of
// a test keeps its object.
class TVetorizadorAbstract
{
public:
    static constexpr int32_t HandleUltimoObjeto = -2;

    TEventosVetorizador Eventos;

    TVetorizadorAbstract() = default;
    virtual ~TVetorizadorAbstract() = default;

    TVetorizadorAbstract(const TVetorizadorAbstract &) = delete;
    TVetorizadorAbstract &operator=(const TVetorizadorAbstract &) = delete;

    // Horizontal resolution of the image in the view, dots per inch.
    virtual int GetDPI() const;
    // The command last set. A box command reads back as cdQuadrado.
    virtual TComandoDesenho GetComando() const = 0;
    // Sets the vector mouse mode; leaves the rectangle selection mode. A value
    // outside the enumeration raises the assertion
    // "Valor não suportado no método TVetorizador.SetComando".
    virtual void SetComando(TComandoDesenho comando) = 0;
    // Creates the element's view object (IDObjeto -99: a new object whose
    // handle is stored in the element) or updates it. Name and pen style come
    // from the element, the pen colour is CorElementoAuxiliar.
    virtual void Desenhar(TElementoGrafico &elemento) = 0;
    // Removes the object; -99 does nothing.
    virtual void Apagar(int32_t idObjeto) = 0;
    virtual void ApagarTodosObjetos() = 0;
    virtual void LimparSelecaoDeObjetos() = 0;
    virtual int ObjectsCount() const = 0;
    // Handle of the object at that position; objects keep their insertion order.
    virtual int32_t GetObjFromIndex(int index) const = 0;
    // The object read back as a new element in millimetres (line: TReta,
    // box: TQuadrado, polyline: TPoliLinha) with IDObjeto set to the handle
    // (for HandleUltimoObjeto, the real handle of the object inserted last);
    // the object's pen colour becomes CorElementoPrincipal. Another kind of
    // object raises EElementoGraficoNaoPermitido.
    virtual std::unique_ptr<TElementoGrafico> CriaElemento(int32_t idObjeto) = 0;
    // CriaElemento of the object inserted last.
    virtual std::unique_ptr<TElementoGrafico> UltimoElementoDesenhado();
    // pixels x 25.4 / resolution.
    virtual double DpiX_to_mm(int pixels) const;
    virtual double DpiY_to_mm(int pixels) const;
    // MyRound(resolution x millimetres / 25.4).
    virtual int mm_to_DpiX(double mm) const;
    virtual int mm_to_DpiY(double mm) const;
    virtual int QtdObjetosSelecionados() const = 0;
    // Handle of the selected object at that position of the selection.
    virtual int32_t IDObjetoSelecionado(int index) const = 0;

    // Resolutions of the image in the view, whole dots per inch, kept from
    // the file also after a crop and swapped by a quarter turn.
    virtual int GetDpiX() const = 0;
    virtual int GetDpiY() const = 0;

    // Rectangle selection over the image (the screen's area selection). On:
    // the mouse drags a selection rectangle and the vector commands are off;
    // off: the command set before applies again.
    virtual void SetSelecaoDeArea(bool ativa) = 0;
    virtual bool GetSelecaoDeArea() const = 0;
    virtual bool PossuiAreaSelecionada() const = 0;
    // The selected rectangle in image pixels: left() and top() are the first
    // column and row, right() and bottom() the last ones included. An empty
    // rectangle when nothing is selected.
    virtual QRect AreaSelecionada() const = 0;
    virtual void LimparAreaSelecionada() = 0;

protected:
    // Checks for implementations, with the messages the user sees.
    // A command outside the enumeration: assertion.
    static void VerificarComando(TComandoDesenho comando);
    // Only lines, points, polylines and boxes can be drawn:
    // EElementoGraficoNaoPermitido otherwise.
    static void VerificarElementoDesenhavel(const TElementoGrafico &elemento);
    // An object that is neither a line, a box nor a polyline was read.
    [[noreturn]] static void RecusarObjetoLido();

    // Emitters for implementations: each does nothing without a listener.
    void EmitirNovoObjeto(int32_t idObjeto);
    void EmitirMouseUp(Qt::MouseButton botao, int x, int y);
    void EmitirDblClick();
    void EmitirObjetoMovidoRedimensionado(int32_t idObjeto);
    void EmitirObjetoSelecionado(int32_t idObjeto);
    void EmitirSelecaoDeObjetosAlterada();
    void EmitirAreaSelecionadaAlterada();
    void EmitirTextoDeStatus(const QString &texto);

private:
    // A resolution that is not positive would turn every measure into
    // infinity: it is a broken precondition.
    static int ResolucaoValida(int dpi);
};
