#pragma once

#include "ElementosTeste.h"
#include "ModelExceptions.h"
#include "Vocabulario.h"
#include "core/MyList.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class TFolhaDeTeste;
class TPonto;
class TReta;
class TTestes;

// One measured value of a sub-test, as the results classify it.
struct RVariavelTeste
{
    QString Nome;              // "DPv", "CL max", ...
    TVariavelTetron Variavel;
    double Valor;              // millimetres; quiet NaN when not available
};

using TVariaveisTeste = std::vector<RVariavelTeste>;

// Auxiliary lines of a calculation are drawn in pure red (0x00BBGGRR), dotted.
constexpr int32_t COR_RETA_TEMPORARIA = 255;
constexpr TPenStyle ESTILO_RETA_TEMPORARIA = TPenStyle::psDot;

// One sub-test: one test type, sub-type and hand on one sheet. Subclasses
// check the elements the user marks and compute the measures from them.
//
// Tests are created by CreateNewTeste (or the loader), which adds them to the
// sheet's list; a test always belongs to a TTestes.
class TTeste : public TMyObject
{
public:
    TTeste();
    ~TTeste() override;

    // Inherited test, then same type, SubTipo, Mao and area. Elements are not compared.
    bool Equals(const TMyObject *other) const override;

    // Computes the measures from Elementos; may add auxiliary lines.
    virtual void CalcularMedidas() = 0;
    // Checks the kinds, count and geometry of the elements present so far
    // (every prefix of a valid marking passes). Raises ETesteInvalido.
    virtual void ValidarElementos() = 0;
    // The measures must be computed again before they are read.
    virtual void Recalcular();
    // Raises ETesteInvalido on a class that is not a concrete test.
    virtual TTiposDeTeste GetTipoDeTeste() const;
    // "v", "h", "s": first letter of the sub-type's name, in lower case.
    virtual QString SufixoSubTipo() const;
    // Sub-type and hand against the sheet, then the elements.
    virtual void Validar();
    // Validates and computes the measures when a change made them stale.
    virtual void Calcular();
    // Marks dirty the tests whose stored values depend on this one.
    virtual void MarcarTestesDependentes();
    // The test's variables in their fixed order.
    virtual TVariaveisTeste ListaVariaveis() = 0;

    // A new red dotted segment between copies of the two points, kept in
    // ElementosTemporarios.
    TReta *CriarRetaTemporaria(const TPonto &p1, const TPonto &p2, int32_t cor, TPenStyle estilo, const QString &nome);
    // The test of the same type and hand with the partner sub-type, over all
    // sheets of the assessment; nullptr when there is none.
    TTeste *FindOutroTesteDaMao() const;
    QString GetNome() const;
    // The owner list (nullptr only before the test joined one).
    TTestes *GetTestes() const;
    void OnElementosTesteChange(TAbstractObject *sender);

    TSubTiposDeTeste GetSubTipo() const { return FSubTipo; }
    TMao GetMao() const { return FMao; }
    int32_t GetX1() const { return FX1; }
    int32_t GetY1() const { return FY1; }
    int32_t GetX2() const { return FX2; }
    int32_t GetY2() const { return FY2; }
    TElementosTeste &GetElementos() const { return *FElementos; }
    TElementosTeste &GetElementosTemporarios() const { return *FElementosTemporarios; }
    bool GetRecalculoPendente() const { return FRecalculoPendente; }

    // Both check the pair against the sheet first; a refused value changes nothing.
    void SetMao(TMao value);
    void SetSubTipo(TSubTiposDeTeste value);
    void SetX1(int32_t value);
    void SetY1(int32_t value);
    void SetX2(int32_t value);
    void SetY2(int32_t value);
    void ValidarSubTipoMao(TSubTiposDeTeste subTipo, TMao mao) const;

    // Class name as the log shows it ("TTesteLineogramas").
    QString NomeDaClasse() const;

protected:
    // Red dotted auxiliary line, the way every measurement draws them.
    TReta *CriarRetaTemporaria(const TPonto &p1, const TPonto &p2, const QString &nome);

    // The element at the position as the kind K, or nullptr when it is of another kind.
    template <typename K>
    K *ElementoComo(int index) const
    {
        return dynamic_cast<K *>(FElementos->GetItems(index));
    }

    // Debug trace of the calculations. Each helper does nothing, and builds
    // no text, unless the debug level is on.
    static bool DebugHabilitado();
    void LogInicioCalcularMedidas() const;
    void LogFimCalcularMedidas() const;
    void LogSubTipoEMao() const;
    // rotulo holds one "%s" for the element's text form: "Reta Base: %s".
    static void LogElemento(const char *rotulo, const TAbstractObject &elemento);

    // The "DP" and "DS" entries, with the suffix, of a sub-test drawn in a
    // direction: the variables follow the sub-type's direction (vertical,
    // horizontal, sagittal). A sub-type the kind does not take raises
    // invalido before either value is asked for.
    TVariaveisTeste VariaveisDPDS(const std::function<double()> &dp, const std::function<double()> &ds,
                                  const ETesteInvalido &invalido);

    // A cross-test value that may be missing: NaN when it raises
    // ETesteIncompletoMasPodeSalvar; every other exception passes.
    template <typename F>
    static double ValorOuNaN(F &&valor)
    {
        try {
            return valor();
        } catch (const ETesteIncompletoMasPodeSalvar &) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }

private:
    TSubTiposDeTeste FSubTipo = TSubTiposDeTeste::Indefinido;
    TMao FMao = TMao::Esquerda;
    int32_t FX1 = 0;
    int32_t FY1 = 0;
    int32_t FX2 = 0;
    int32_t FY2 = 0;
    std::unique_ptr<TElementosTeste> FElementos;
    std::unique_ptr<TElementosTeste> FElementosTemporarios;
    bool FRecalculoPendente = true;
};

// The sub-tests of one sheet, owned by it. Refuses a test the sheet does not
// admit and a second test of the same type, hand and sub-type.
class TTestes : public TMyList
{
public:
    explicit TTestes(TFolhaDeTeste *folha = nullptr);

    // The test must be a TTeste; it is checked, then joins the list, which
    // becomes its owner. On a refusal the test is destroyed.
    int Add(std::unique_ptr<TMyObject> item) override;
    void SetItems(int index, std::unique_ptr<TMyObject> item) override;

    // Admission of (type, subTipo) by the sheet type, unless subTipo is "?",
    // then the duplicate check.
    void VerificaTeste(const TTeste *teste, TSubTiposDeTeste subTipo, TMao mao) const;
    // Raises ETesteDuplicado when another test of this list has the type, hand and sub-type.
    void VerificaSeTesteExiste(const TTeste *teste, TSubTiposDeTeste subTipo, TMao mao) const;
    TTeste *FindOutroTesteDaMao(const TTeste *teste) const;

    TTeste *GetItems(int index) const override;
    TTeste *GetFirst() const override;
    TTeste *GetLast() const override;
    TTeste *FindByID(int32_t id) const override;
    TFolhaDeTeste *GetFolha() const;

private:
    void VerificaTipo(const TMyObject *item) const;
};
