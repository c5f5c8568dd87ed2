/*
 * The shared state of a graphic element: colour, pen style, thickness, object id and name, all
 * changed through setters that call DoDirty. SetCor and SetEstilo mark the element dirty on every
 * call, while SetEspessura, SetIDObjeto and SetNome do so only when the value changes. Equals
 * first applies the TMyObject comparison and then compares the fields. GetTipoDeElementoGrafico
 * and Clone only fail here, so each concrete kind overrides them.
 */
#include "ElementoGrafico.h"

#include "GeometryExceptions.h"
#include "core/MyList.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>

bool TElementoGrafico::Equals(const TMyObject *other) const
{
    if (other == this)
        return true;
    if (!TMyObject::Equals(other))
        return false;
    // A TMyObject that is not a graphic element gives nullptr here, and the answer is false.
    const auto *outro = dynamic_cast<const TElementoGrafico *>(other);
    return outro != nullptr
        && FCor == outro->FCor
        && FEspessura == outro->FEspessura
        && FEstilo == outro->FEstilo
        && FIDObjeto == outro->FIDObjeto
        && FNome == outro->FNome;
}

TTipoDeElementoGrafico TElementoGrafico::GetTipoDeElementoGrafico() const
{
    throw EElementoGraficoInvalido(QStringLiteral("Erro interno. Tipo de Elemento Gráfico indefinido."));
}

void TElementoGrafico::Assign(const TElementoGrafico &source)
{
    // Going through the setters means SetEstilo and SetCor always call DoDirty, so any Assign
    // marks the target dirty, even from an identical source.
    SetEstilo(source.FEstilo);
    SetCor(source.FCor);
    SetNome(source.FNome);
    SetEspessura(source.FEspessura);
}

std::unique_ptr<TElementoGrafico> TElementoGrafico::Clone() const
{
    // NomeDaClasse reads the dynamic type, so the message names the derived class that lacks an
    // override.
    RaiseAssertion(QStringLiteral("Metodo Clone da classe %1 não implementado.").arg(NomeDaClasse()), __FILE__, __LINE__);
}

int TElementoGrafico::GetOrdem() const
{
    // An owner that is not a TMyList also gives -1.
    const auto *lista = dynamic_cast<const TMyList *>(GetOwner());
    return lista != nullptr ? lista->IndexOf(this) : -1;
}

void TElementoGrafico::SetCor(int32_t value)
{
    FCor = value;
    DoDirty();
}

void TElementoGrafico::SetEstilo(TPenStyle value)
{
    FEstilo = value;
    DoDirty();
}

void TElementoGrafico::SetEspessura(int32_t value)
{
    if (value != FEspessura) {
        FEspessura = value;
        DoDirty();
    }
}

void TElementoGrafico::SetIDObjeto(int32_t value)
{
    if (value != FIDObjeto) {
        FIDObjeto = value;
        DoDirty();
    }
}

void TElementoGrafico::SetNome(const QString &value)
{
    if (value == FNome)
        return;
    // With TamanhoMaximoNome 30, a 31-unit name whose 30th unit is a high surrogate is cut to 29
    // units.
    QString nome = value.left(TamanhoMaximoNome);
    // Never keep half of a surrogate pair: the name is stored as text.
    if (nome.size() == TamanhoMaximoNome && value.size() > TamanhoMaximoNome && nome.back().isHighSurrogate())
        nome.chop(1);
    FNome = nome;
    DoDirty();
}

QString TElementoGrafico::NomeDaClasse() const
{
    // typeid(*this) gives the dynamic type: for "ns::TReta", lastIndexOf finds "::" at 2 and
    // mid(4) leaves "TReta".
    QString nome = QString::fromStdString(boost::core::demangle(typeid(*this).name()));
    const int pos = nome.lastIndexOf(QStringLiteral("::"));
    return pos >= 0 ? nome.mid(pos + 2) : nome;
}

void TElementoGrafico::VerificaOrigem(bool mesmaClasse, const TElementoGrafico &source) const
{
    DORV_ASSERT(mesmaClasse, QStringLiteral("Não é possível atribuir um %1 a um %2.").arg(source.NomeDaClasse(), NomeDaClasse()));
}
