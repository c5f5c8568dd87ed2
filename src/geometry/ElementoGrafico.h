#pragma once

#include "core/AbstractObject.h"
#include "core/Exceptions.h"

#include <QString>

#include <cstdint>
#include <memory>

// Kinds of graphic element, in the order of their stored codes.
enum class TTipoDeElementoGrafico { Reta, Ponto, PoliLinha, Quadrado };

// Pen styles, in the order of their stored codes.
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// Base of the marks placed over a sheet image. Coordinates of the kinds are
// millimetres in the image frame (x to the right, y downwards).
class TElementoGrafico : public TMyObject
{
public:
    // IDObjeto of an element that has no shape on the image.
    static constexpr int32_t IDObjetoNaoExibido = -99;
    static constexpr int TamanhoMaximoNome = 30;

    TElementoGrafico() = default;

    // Same object or same ID, then equal Cor, Espessura, Estilo, IDObjeto and Nome.
    bool Equals(const TMyObject *other) const override;
    // The base class has no kind: raises EElementoGraficoInvalido.
    virtual TTipoDeElementoGrafico GetTipoDeElementoGrafico() const;
    // Copies Estilo, Cor, Nome and Espessura through the setters; never ID,
    // IDObjeto or the owner.
    virtual void Assign(const TElementoGrafico &source);
    // A new element of the same class (no owner, ID -1, IDObjeto -99) with the
    // source assigned to it.
    virtual std::unique_ptr<TElementoGrafico> Clone() const;

    // Position in the owner list; -1 without an owner.
    int GetOrdem() const;

    int32_t GetIDObjeto() const { return FIDObjeto; }
    TPenStyle GetEstilo() const { return FEstilo; }
    int32_t GetCor() const { return FCor; }
    const QString &GetNome() const { return FNome; }
    int32_t GetEspessura() const { return FEspessura; }

    void SetCor(int32_t value);
    void SetEstilo(TPenStyle value);
    void SetEspessura(int32_t value);
    void SetIDObjeto(int32_t value);
    void SetNome(const QString &value);

    // Class name as the messages show it ("TReta").
    QString NomeDaClasse() const;

protected:
    // Assertion for an Assign from an element of another class.
    void VerificaOrigem(bool mesmaClasse, const TElementoGrafico &source) const;

private:
    int32_t FIDObjeto = IDObjetoNaoExibido;
    TPenStyle FEstilo = TPenStyle::psSolid;
    int32_t FCor = 0;
    QString FNome;
    int32_t FEspessura = 0;
};

// Clone with the static type of the source (Clone itself answers the base type).
template <typename T>
std::unique_ptr<T> CloneElemento(const T &source)
{
    std::unique_ptr<TElementoGrafico> copia = source.Clone();
    T *typed = dynamic_cast<T *>(copia.get());
    DORV_ASSERT(typed != nullptr, QStringLiteral("Metodo Clone da classe %1 não implementado.").arg(source.NomeDaClasse()));
    copia.release();
    return std::unique_ptr<T>(typed);
}
