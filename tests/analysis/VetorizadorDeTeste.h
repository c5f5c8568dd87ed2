/*
 * Keeps the view's objects in a vector whose handles count up from 1, and converts between
 * millimetre elements and pixel corners in Desenhar and CriaElemento. The user methods change that
 * vector and then raise the view's events through the Emitir calls. TTelaDeTeste subscribes to
 * those events in its constructor and passes them on to the active test controller of
 * TFolhaDeTesteController, so it is built before any user method is called. Colour shows
 * direction: an object written by Desenhar carries CorAuxiliar, while one read back by
 * CriaElemento or drawn by the user carries CorPrincipal.
 */
#pragma once

// A vector view kept in memory, driven by the tests the way a user drives
// the sheet view: drags, clicks, double clicks and moves of a mark, with the
// events in the order the marking relies on. Beside it, the analysis
// screen's handling of those events, reduced to the controller calls.

#include "analysis/FolhaDeTesteController.h"
#include "analysis/TesteController.h"
#include "analysis/VetorizadorAbstract.h"

#include "core/Exceptions.h"
#include "geometry/ElementoGrafico.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

#include <QPoint>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

class TVetorizadorDeTeste : public TVetorizadorAbstract
{
public:
    // Only DesenharElipse creates an Elipse, and CriaElemento hands it to RecusarObjetoLido
    // instead of building an element.
    enum class TTipoObjeto { Linha, Caixa, PoliLinha, Elipse };

    // Handle is unique because Novo takes it from FProximoHandle, and Desenhar writes it back into
    // the element so later calls reach the same object.
    struct TObjeto
    {
        int32_t Handle = 0;
        TTipoObjeto Tipo = TTipoObjeto::Linha;
        QString Nome;
        int32_t Cor = 0;
        TPenStyle Estilo = TPenStyle::psSolid;
        QPoint P1, P2;               // line and box: the two corners
        std::vector<QPoint> Pontos;  // polyline
        // Mover sets it and LimparSelecaoDeObjetos clears it; QtdObjetosSelecionados and
        // IDObjetoSelecionado read it.
        bool Selecionado = false;
    };

    static constexpr int32_t CorPrincipal = 65280;
    // The next CriaElemento on such an object turns it into CorPrincipal.
    static constexpr int32_t CorAuxiliar = 255;

    // 254 dots per inch make ten per millimetre.
    explicit TVetorizadorDeTeste(int dpiX = 254, int dpiY = 254)
        : DpiX(dpiX)
        , DpiY(dpiY)
    {
    }

    int DpiX;
    int DpiY;
    std::vector<TObjeto> Objetos; // in insertion order
    // Lets a test check how many times the whole view was wiped.
    int ApagarTodosChamadas = 0;

    // ------------------------------------------------------------ bridge

    int GetDpiX() const override { return DpiX; }
    int GetDpiY() const override { return DpiY; }
    TComandoDesenho GetComando() const override { return FComando; }

    // Closing the open polyline makes the next polyline click start a new object; area selection
    // mode is also switched off.
    void SetComando(TComandoDesenho comando) override
    {
        VerificarComando(comando);
        FPoliLinhaAberta = false; // the polyline being drawn ends with its vertices
        FSelecaoDeArea = false;
        FComando = comando;
    }

    // Updates the object with the element's ID or, when none matches, appends one and stamps its
    // handle onto the element. Nome, Estilo and the geometry are rewritten on every call.
    void Desenhar(TElementoGrafico &elemento) override
    {
        VerificarElementoDesenhavel(elemento);
        TObjeto *o = Buscar(elemento.GetIDObjeto());
        if (o == nullptr) {
            o = &Novo(TTipoObjeto::Linha);
            elemento.SetIDObjeto(o->Handle);
        }
        o->Nome = elemento.GetNome();
        o->Estilo = elemento.GetEstilo();
        o->Cor = CorAuxiliar;
        // P2 is P1 plus the converted size rather than the converted second corner, so the size in
        // pixels depends only on the size in millimetres, not on where the element lies.
        auto cantos = [&](const TPonto &a, const TPonto &b) {
            const int left = mm_to_DpiX(a.GetX());
            const int top = mm_to_DpiY(a.GetY());
            o->P1 = QPoint(left, top);
            o->P2 = QPoint(left + mm_to_DpiX(b.GetX() - a.GetX()), top + mm_to_DpiY(b.GetY() - a.GetY()));
        };
        if (auto *r = dynamic_cast<TReta *>(&elemento)) {
            o->Tipo = TTipoObjeto::Linha;
            cantos(r->GetP1(), r->GetP2());
        } else if (auto *q = dynamic_cast<TQuadrado *>(&elemento)) {
            o->Tipo = TTipoObjeto::Caixa;
            cantos(q->GetP1(), q->GetP2());
        } else if (auto *p = dynamic_cast<TPonto *>(&elemento)) {
            o->Tipo = TTipoObjeto::Linha;
            cantos(*p, *p);
        } else if (auto *pl = dynamic_cast<TPoliLinha *>(&elemento)) {
            o->Tipo = TTipoObjeto::PoliLinha;
            // Vertices are replaced, not appended, so redrawing with fewer points leaves no stale
            // ones.
            o->Pontos.clear();
            for (int i = 0; i < pl->GetPontos().GetCount(); ++i) {
                const TPonto *v = pl->GetPontos().GetItems(i);
                o->Pontos.emplace_back(mm_to_DpiX(v->GetX()), mm_to_DpiY(v->GetY()));
            }
        }
    }

    // Removes every object with that handle; an unknown handle changes nothing.
    void Apagar(int32_t idObjeto) override
    {
        std::erase_if(Objetos, [&](const TObjeto &o) { return o.Handle == idObjeto; });
    }

    void ApagarTodosObjetos() override
    {
        ++ApagarTodosChamadas;
        Objetos.clear();
        // With the objects gone, an open polyline has nothing to grow, so the next polyline click
        // opens a new one.
        FPoliLinhaAberta = false;
    }

    void LimparSelecaoDeObjetos() override
    {
        for (TObjeto &o : Objetos)
            o.Selecionado = false;
    }

    int ObjectsCount() const override { return static_cast<int>(Objetos.size()); }
    // at throws std::out_of_range for an index outside 0..ObjectsCount()-1.
    int32_t GetObjFromIndex(int index) const override { return Objetos.at(index).Handle; }

    std::unique_ptr<TElementoGrafico> CriaElemento(int32_t idObjeto) override
    {
        // HandleUltimoObjeto stands for the most recently appended object; on an empty view it
        // fails the assertion, as an unknown handle does.
        TObjeto *o = idObjeto == HandleUltimoObjeto ? (Objetos.empty() ? nullptr : &Objetos.back()) : Buscar(idObjeto);
        DORV_ASSERT(o != nullptr, QStringLiteral("Objeto inexistente"));
        // Marks the object as read even when the controller then refuses the element.
        o->Cor = CorPrincipal;
        std::unique_ptr<TElementoGrafico> e;
        switch (o->Tipo) {
        case TTipoObjeto::Linha:
            e = std::make_unique<TReta>(DpiX_to_mm(o->P1.x()), DpiY_to_mm(o->P1.y()), DpiX_to_mm(o->P2.x()), DpiY_to_mm(o->P2.y()));
            break;
        case TTipoObjeto::Caixa:
            e = std::make_unique<TQuadrado>(DpiX_to_mm(o->P1.x()), DpiY_to_mm(o->P1.y()), DpiX_to_mm(o->P2.x()),
                                            DpiY_to_mm(o->P2.y()));
            break;
        case TTipoObjeto::PoliLinha: {
            std::vector<std::unique_ptr<TPonto>> pontos;
            for (const QPoint &p : o->Pontos)
                pontos.push_back(std::make_unique<TPonto>(DpiX_to_mm(p.x()), DpiY_to_mm(p.y())));
            e = std::make_unique<TPoliLinha>(std::move(pontos));
            break;
        }
        case TTipoObjeto::Elipse:
            RecusarObjetoLido();
        }
        // The element carries the view handle back, so Apagar or a later Desenhar reaches this
        // same object.
        e->SetIDObjeto(o->Handle);
        return e;
    }

    int QtdObjetosSelecionados() const override
    {
        return static_cast<int>(std::count_if(Objetos.begin(), Objetos.end(), [](const TObjeto &o) { return o.Selecionado; }));
    }

    // Counts index down over the selected objects in insertion order. With A and C selected among
    // A, B, C, index 1 skips A and returns C; past the last selected object it returns
    // IDObjetoNaoExibido.
    int32_t IDObjetoSelecionado(int index) const override
    {
        for (const TObjeto &o : Objetos) {
            if (o.Selecionado && index-- == 0)
                return o.Handle;
        }
        return TElementoGrafico::IDObjetoNaoExibido;
    }

    void SetSelecaoDeArea(bool ativa) override { FSelecaoDeArea = ativa; }
    bool GetSelecaoDeArea() const override { return FSelecaoDeArea; }
    bool PossuiAreaSelecionada() const override { return !FArea.isEmpty(); }
    QRect AreaSelecionada() const override { return FArea; }
    void LimparAreaSelecionada() override { FArea = QRect(); }

    // ------------------------------------------------------------ the user

    // Press at de, drag, release at ate (image pixels). The release comes
    // first, then the object it completes; a click creates nothing.
    void Arrastar(QPoint de, QPoint ate)
    {
        // The release is emitted before the new object exists, so the controller sees the mouse up
        // first and NovoObjeto afterwards.
        EmitirMouseUp(Qt::LeftButton, ate.x(), ate.y());
        // A click in place, or a drag under any other command, emits only the release.
        if (de == ate || (FComando != TComandoDesenho::cdReta && FComando != TComandoDesenho::cdQuadrado))
            return;
        TObjeto &o = Novo(FComando == TComandoDesenho::cdReta ? TTipoObjeto::Linha : TTipoObjeto::Caixa);
        o.P1 = de;
        o.P2 = ate;
        o.Cor = CorPrincipal;
        EmitirNovoObjeto(o.Handle);
    }

    // A click: in polyline mode it adds a vertex first.
    void Clicar(QPoint p)
    {
        // The first polyline click opens a new object; each later click appends to whatever object
        // is last in Objetos.
        if (FComando == TComandoDesenho::cdPoliLinha) {
            if (!FPoliLinhaAberta) {
                Novo(TTipoObjeto::PoliLinha).Cor = CorPrincipal;
                FPoliLinhaAberta = true;
            }
            Objetos.back().Pontos.push_back(p);
        }
        // The vertex is already stored when the release reaches the controller.
        EmitirMouseUp(Qt::LeftButton, p.x(), p.y());
    }

    void DuploClique() { EmitirDblClick(); }

    // Drags a selected object by its handles; its corners (or vertices) move.
    void Mover(int32_t handle, QPoint delta, bool soP2 = false)
    {
        TObjeto *o = Buscar(handle);
        DORV_ASSERT(o != nullptr, QStringLiteral("Objeto inexistente"));
        // Only the moved object stays selected, so IDObjetoSelecionado(0) returns its handle.
        LimparSelecaoDeObjetos();
        o->Selecionado = true;
        EmitirObjetoSelecionado(handle);
        // With soP2 only the second corner moves: P1 (10,10), P2 (50,20) and delta (5,0) give P2
        // (55,20), a resize.
        if (!soP2)
            o->P1 += delta;
        o->P2 += delta;
        for (QPoint &p : o->Pontos)
            p += delta;
        // TTelaDeTeste marks the move as pending on this event and completes it on the release
        // that follows, at the new P2.
        EmitirObjetoMovidoRedimensionado(handle);
        EmitirMouseUp(Qt::LeftButton, o->P2.x(), o->P2.y());
    }

    // An object of a kind the marking does not take.
    void DesenharElipse(QPoint de, QPoint ate)
    {
        // As in Arrastar, the release comes first; unlike Arrastar, an ellipse is created under
        // any command, even for a click in place.
        EmitirMouseUp(Qt::LeftButton, ate.x(), ate.y());
        TObjeto &o = Novo(TTipoObjeto::Elipse);
        o.P1 = de;
        o.P2 = ate;
        EmitirNovoObjeto(o.Handle);
    }

    // Returns a pointer into Objetos, which stays valid only until the vector next grows or loses
    // an element.
    TObjeto *Buscar(int32_t handle)
    {
        auto it = std::find_if(Objetos.begin(), Objetos.end(), [&](const TObjeto &o) { return o.Handle == handle; });
        return it == Objetos.end() ? nullptr : &*it;
    }

private:
    TObjeto &Novo(TTipoObjeto tipo)
    {
        TObjeto o;
        o.Handle = FProximoHandle++;
        o.Tipo = tipo;
        // push_back may reallocate, so every TObjeto pointer or reference taken from Objetos
        // before this call becomes invalid.
        Objetos.push_back(o);
        return Objetos.back();
    }

    TComandoDesenho FComando = TComandoDesenho::cdNenhum;
    // True from the first polyline click until SetComando or ApagarTodosObjetos.
    bool FPoliLinhaAberta = false;
    bool FSelecaoDeArea = false;
    QRect FArea;
    // Only counts up, so a handle is never reused after Apagar.
    int32_t FProximoHandle = 1;
};

// What the analysis screen does with the view's events while a test is
// marked: new objects become marks (a refused one leaves the view), clicks
// and double clicks go to the controller, a moved mark is taken over on the
// release. Every failure is collected as the message the user would see.
class TTelaDeTeste
{
public:
    // The handlers capture this, so the view and the sheet controller must outlive this object and
    // this object must outlive their events.
    TTelaDeTeste(TVetorizadorDeTeste &vetorizador, TFolhaDeTesteController &folha)
        : V(vetorizador)
        , C(folha)
    {
        V.Eventos.OnNovoObjeto = [this](int32_t h) {
            try {
                TTesteController &ctl = C.ObterTesteControllerAtivo();
                ctl.Adicionar(V.CriaElemento(h));
            } catch (const EAppException &e) {
                // An EAppException from getting the active controller or from Adicionar removes
                // the drawn object from the view, so a refused mark does not stay on the sheet.
                V.Apagar(h);
                Erros << e.Message();
            }
        };
        V.Eventos.OnMouseUp = [this](Qt::MouseButton, int x, int y) {
            if (!C.PossuiTesteAtivo())
                return;
            if (FMovendo) {
                // The release that ends a move: the mark is taken over, no click.
                FMovendo = false;
                // FMovido stays -1 when SelectObjeto failed, so a refused selection is never
                // followed by Alterar.
                if (FMovido >= 0)
                    Tentar([&] { C.ObterTesteControllerAtivo().Alterar(FMovido); });
                FMovido = -1;
                return;
            }
            // An ordinary release goes to MouseUp with the view coordinates; a failure is
            // collected, not raised.
            Tentar([&] { C.ObterTesteControllerAtivo().MouseUp(x, y); });
        };
        V.Eventos.OnDblClick = [this] {
            // Unlike the other handlers, this one collects nothing: an exception from DblClick
            // reaches the caller of DuploClique.
            if (C.PossuiTesteAtivo())
                C.ObterTesteControllerAtivo().DblClick();
        };
        V.Eventos.OnObjetoMovidoRedimensionado = [this](int32_t h) {
            if (!C.PossuiTesteAtivo())
                return;
            // Set before the selection is tried, so the following release is swallowed even when
            // SelectObjeto fails.
            FMovendo = true;
            FMovido = -1;
            if (Tentar([&] { C.ObterTesteControllerAtivo().SelectObjeto(h); }))
                FMovido = h;
        };
    }

    // Needs an active test, because ObterTesteControllerAtivo is called without checking
    // PossuiTesteAtivo.
    QString Tip() const { return C.ObterTesteControllerAtivo().GetTip(); }

    // Runs f and turns an EAppException into a message in Erros; returns whether f finished
    // without one, and lets other exceptions propagate.
    template <typename F>
    bool Tentar(F &&f)
    {
        try {
            f();
            return true;
        } catch (const EAppException &e) {
            Erros << e.Message();
            return false;
        }
    }

    TVetorizadorDeTeste &V;
    TFolhaDeTesteController &C;
    // Messages kept in the order the failures happened.
    QStringList Erros;

private:
    // True between a move event and the release that ends it.
    bool FMovendo = false;
    // Handle whose selection succeeded during the current move, or -1.
    int32_t FMovido = -1;
};
