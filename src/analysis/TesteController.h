#pragma once

#include "VetorizadorAbstract.h"

#include "core/Exceptions.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TElementoGrafico;
class TTeste;

// Guides the marking of one sub-test: turns what the user draws over the
// sheet image into elements of the test, checks each at once, keeps the
// instruction of the next step and runs the analysis. Subclasses give the
// sequence of one test type. Neither the bridge nor the test is owned.
class TTesteController
{
public:
    // Stores both, puts the view in line mode; not analysed.
    TTesteController(TVetorizadorAbstract &vetorizador, TTeste &teste);
    virtual ~TTesteController() = default;

    TTesteController(const TTesteController &) = delete;
    TTesteController &operator=(const TTesteController &) = delete;

    // Sets Tip from the state of the marking.
    virtual void SetTip() = 0;
    // Takes over an element the user has just drawn (or the controller made).
    // A refused element is removed again, the test left as it was, and the
    // exception passed on; the caller erases its view object.
    virtual void Adicionar(std::unique_ptr<TElementoGrafico> elemento);
    // Analyses the test and draws its auxiliary lines.
    virtual void Calcular();
    // A mouse button was released over the image, at image pixel (x, y).
    virtual void MouseUp(int x, int y);
    virtual void DblClick();

    // Takes over a change the user made to a mark's view object. A change
    // the test refuses is reverted, the object redrawn where it was, and the
    // exception passed on.
    void Alterar(int32_t idObjeto);
    void DesenhaObjetosTemporarios();
    void LimparObjetosTemporarios();
    // Every element, temporary ones included, is left without a view object.
    void LimparOsIDsDosObjetos();
    // The mark tied to the view object, or nullptr; auxiliary lines are not marks.
    TElementoGrafico *PesquisaElementoGrafico(int32_t idObjeto) const;
    // Raises EFalhaAoAlterarElementoGrafico when the object is not a mark of the test.
    void SelectObjeto(int32_t idObjeto);

    const QString &GetTip() const { return FTip; }
    bool GetCalculado() const { return FCalculado; }
    TTeste &GetTeste() const { return *FTeste; }
    TVetorizadorAbstract &GetVetorizador() const { return *FVetorizador; }

protected:
    // A reference line the controller builds: blue (0x00BBGGRR), dotted.
    static constexpr int32_t CorRetaConstruida = 0xFF0000;
    // A square the controller builds: red, dotted.
    static constexpr int32_t CorQuadradoConstruido = 255;

    // Checks the test's class; a wrong one is a broken precondition naming
    // the controller and the class it needs.
    template <typename T>
    T &TesteDoTipo(const QString &mensagem) const;

    // Adds the elements built from one gesture through Adicionar and draws
    // each. When one is refused, those of the same gesture already added are
    // removed from the test and the view again, so the gesture can be repeated.
    // The rollback starts from the element count at construction, so an
    // element the user drew just before may belong to the gesture too; its
    // view object is left to the caller, as for any refused mark.
    class TConstrucao
    {
    public:
        explicit TConstrucao(TTesteController &controller);
        ~TConstrucao();
        // Sets the colour and the dotted style, adds and draws the element;
        // returns it as kept by the test.
        TElementoGrafico *Adicionar(std::unique_ptr<TElementoGrafico> elemento, int32_t cor);
        void Concluir() { FConcluida = true; }

    private:
        TTesteController &FController;
        int FQtdInicial;
        bool FDirtyInicial;
        std::vector<int32_t> FObjetosDesenhados;
        bool FConcluida = false;
    };

    void SetTipTexto(const QString &tip) { FTip = tip; }
    // Pixels of a click to millimetres.
    double XEmMilimetros(int x) const;
    double YEmMilimetros(int y) const;

private:
    TVetorizadorAbstract *FVetorizador;
    TTeste *FTeste;
    QString FTip;
    bool FCalculado = false;
};

// Closing instructions shared by several controllers.
QString TipAnalisarReiniciar();
QString TipAnalisarOuReiniciar();

template <typename T>
T &TTesteController::TesteDoTipo(const QString &mensagem) const
{
    T *teste = dynamic_cast<T *>(FTeste);
    DORV_ASSERT(teste != nullptr, mensagem);
    return *teste;
}
