/*
 * Turns enumeration members into display names through the ordinal-indexed tables of the header.
 * Builds a test's full name from its type and sub-type, and maps a sub-type to the DP and DS
 * tetron variables of its drawing direction.
 */
#include "Vocabulario.h"

#include "core/Exceptions.h"

namespace {

// An ordinal outside the enumeration can only come from a bad cast.
template<typename E, std::size_t N>
QString nome(const std::array<const char *, N> &nomes, E valor)
{
    const auto i = static_cast<std::size_t>(valor);
    DORV_ASSERT(i < N, QStringLiteral("Valor de enumeração fora dos limites (%1)").arg(i));
    // The tables hold UTF-8 text, so accented names such as "Círculos" decode correctly.
    return QString::fromUtf8(nomes[i]);
}

} // namespace

QString NomeTipoFolha(TTipoFolha tipo)
{
    return nome(NOMES_TIPO_FOLHA, tipo);
}

QString NomeTipoDeTeste(TTiposDeTeste tipo)
{
    return nome(NOMES_TIPOS_DE_TESTE, tipo);
}

QString NomeSubTipoDeTeste(TSubTiposDeTeste subTipo)
{
    return nome(NOMES_SUBTIPOS_DE_TESTE, subTipo);
}

QString NomeMao(TMao mao)
{
    return nome(NOMES_MAO, mao);
}

QString NomeVariavelTetron(TVariavelTetron variavel)
{
    return nome(NOMES_VARIAVEL_TETRON, variavel);
}

QString NomeTeste(TTiposDeTeste tipo, TSubTiposDeTeste subTipo)
{
    QString s = NomeTipoDeTeste(tipo);
    // Nenhum adds nothing, so Escadas stays "Escadas"; Indefinido still appends its "?", giving
    // for example "Us ?".
    if (subTipo != TSubTiposDeTeste::Nenhum)
        s += QLatin1Char(' ') + NomeSubTipoDeTeste(subTipo);
    // The sub-type agrees with the feminine noun: "Paralelas Egocífugas".
    if ((subTipo == TSubTiposDeTeste::Egocifugo || subTipo == TSubTiposDeTeste::Egocipeto)
        && (tipo == TTiposDeTeste::Paralelas || tipo == TTiposDeTeste::Cadeias)) {
        // Only the final letter goes: "Cadeias Egocípeto" drops the "o" and becomes "Cadeias
        // Egocípetas".
        s.chop(1);
        s += QStringLiteral("as");
    }
    return s;
}

bool VariaveisDaDirecao(TSubTiposDeTeste subTipo, TVariavelTetron &dp, TVariavelTetron &ds)
{
    switch (subTipo) {
    case TSubTiposDeTeste::Verticais:
    case TSubTiposDeTeste::Ascendentes:
    case TSubTiposDeTeste::Descendentes:
        dp = TVariavelTetron::DPv;
        ds = TVariavelTetron::DSv;
        return true;
    case TSubTiposDeTeste::Horizontais:
        dp = TVariavelTetron::DPh;
        ds = TVariavelTetron::DSh;
        return true;
    case TSubTiposDeTeste::Sagitais:
    case TSubTiposDeTeste::Egocifugo:
    case TSubTiposDeTeste::Egocipeto:
        dp = TVariavelTetron::DPs;
        ds = TVariavelTetron::DSs;
        return true;
    // Indefinido and Nenhum end here, and dp and ds keep whatever the caller passed in.
    default:
        return false;
    }
}
