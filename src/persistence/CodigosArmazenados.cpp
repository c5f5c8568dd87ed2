/*
 * Converts enumeration members to the short text codes stored in the database, and converts stored
 * codes back. Each table lists its codes in member order, so an ordinal indexes its code and a
 * code's position becomes the ordinal. Reading is case-insensitive and raises EConversaoInvalida,
 * naming the field, for an unknown code. Writing asserts that the ordinal is in range.
 */
#include "CodigosArmazenados.h"

#include <array>
#include <cstddef>

namespace {

// Codes in member order, and the field name the refusal message shows.
template <std::size_t N>
struct TTabelaCodigos
{
    // Its length N must equal the member count of the enumeration it serves, since positions are
    // cast straight to members.
    std::array<const char *, N> Codigos;
    const char *Campo;
};

// Position 0 is "?", so the first member of TSexo is written as "?" and "?" reads back as it.
constexpr TTabelaCodigos<3> kSexo{{"?", "M", "F"}, "Sexo"};
constexpr TTabelaCodigos<2> kMao{{"E", "D"}, "Mão"};
constexpr TTabelaCodigos<2> kTipoAplicacao{{"I", "C"}, "TipoAplicacao"};
constexpr TTabelaCodigos<3> kTipoSimNao{{"?", "Y", "N"}, "Compreendeu As Intruções Do Teste"};
constexpr TTabelaCodigos<2> kStatusAvaliacao{{"I", "C"}, "StatusAvaliacao"};
constexpr TTabelaCodigos<QTD_TIPOS_FOLHA> kTipoFolha{{"LG", "ZZ", "EC", "CA", "UV", "US"}, "Tipo de Folha"};
constexpr TTabelaCodigos<QTD_TIPOS_DE_TESTE> kTiposDeTeste{{"UU", "PP", "ZZ", "LG", "ES", "CI", "CA"}, "TiposDeTeste"};
constexpr TTabelaCodigos<QTD_SUBTIPOS_DE_TESTE> kSubTiposDeTeste{{"?", "NE", "VE", "HO", "SA", "EF", "EP", "AC", "DC"},
                                                                 "SubTiposDeTeste"};
constexpr TTabelaCodigos<7> kPenStyle{{"SO", "DA", "DO", "D2", "D3", "CL", "IF"}, "Estilo do Elemento Gráfico"};
constexpr TTabelaCodigos<4> kTipoDeElementoGrafico{{"R", "P", "M", "Q"}, "Tipo do Elemento Gráfico"};
// A bare array without a field name, because only writing is offered; note "CL Max" and "CL Min"
// differ in case from the display names.
constexpr std::array<const char *, QTD_VARIAVEIS_TETRON> kVariavelTetron = {
    "Dif CL", "CL Max", "CL Min", "DPh", "DPs", "DPv", "DSh", "DSs", "DSv", "MCL",
};
// Seven codes sized by QTD_TIPOS_DE_INTERPRETACAO; a mismatch between that count and the list
// would fail to compile.
constexpr TTabelaCodigos<QTD_TIPOS_DE_INTERPRETACAO> kTipoDeInterpretacao{{"?", "TV", "AG", "RV", "EM", "DT", "PT"},
                                                                          "Tipo de Interpretação"};

template <typename E, std::size_t N>
E ParaMembro(const QString &codigo, const TTabelaCodigos<N> &tabela)
{
    // A linear search where the first match wins; for example "m" matches "M" at position 1 of
    // kSexo and returns that member.
    for (std::size_t i = 0; i < N; ++i) {
        if (codigo.compare(QLatin1String(tabela.Codigos[i]), Qt::CaseInsensitive) == 0)
            return static_cast<E>(i);
    }
    // An empty or unknown code, such as "X" for Mão, gives "Valor inválido para o campo Mão: [X]".
    throw EConversaoInvalida(QStringLiteral("Valor inválido para o campo %1: [%2]").arg(QString::fromUtf8(tabela.Campo), codigo));
}

template <typename E, std::size_t N>
QString ParaCodigo(E valor, const std::array<const char *, N> &codigos)
{
    // The member's ordinal is the index, so an out-of-range value can only come from a bad cast.
    const auto i = static_cast<std::size_t>(valor);
    DORV_ASSERT(i < N, QStringLiteral("Valor de enumeração fora dos limites (%1)").arg(i));
    // The codes are plain ASCII, so Latin-1 decoding returns them unchanged.
    return QString::fromLatin1(codigos[i]);
}

} // namespace

TSexo StrToSexo(const QString &codigo) { return ParaMembro<TSexo>(codigo, kSexo); }
// Writing always gives the table's upper-case form, and reading it back returns the same member.
QString SexoToStr(TSexo valor) { return ParaCodigo(valor, kSexo.Codigos); }

TMao StrToMao(const QString &codigo) { return ParaMembro<TMao>(codigo, kMao); }
QString MaoToStr(TMao valor) { return ParaCodigo(valor, kMao.Codigos); }

TTipoAplicacao StrToTipoAplicacao(const QString &codigo) { return ParaMembro<TTipoAplicacao>(codigo, kTipoAplicacao); }
QString TipoAplicacaoToStr(TTipoAplicacao valor) { return ParaCodigo(valor, kTipoAplicacao.Codigos); }

TTipoSimNao StrToTipoSimNao(const QString &codigo) { return ParaMembro<TTipoSimNao>(codigo, kTipoSimNao); }
QString TipoSimNaoToStr(TTipoSimNao valor) { return ParaCodigo(valor, kTipoSimNao.Codigos); }

TStatusAvaliacao StrToStatusAvaliacao(const QString &codigo) { return ParaMembro<TStatusAvaliacao>(codigo, kStatusAvaliacao); }
QString StatusAvaliacaoToStr(TStatusAvaliacao valor) { return ParaCodigo(valor, kStatusAvaliacao.Codigos); }

TTipoFolha StrToTipoFolha(const QString &codigo) { return ParaMembro<TTipoFolha>(codigo, kTipoFolha); }
QString TipoFolhaToStr(TTipoFolha valor) { return ParaCodigo(valor, kTipoFolha.Codigos); }

TTiposDeTeste StrToTiposDeTeste(const QString &codigo) { return ParaMembro<TTiposDeTeste>(codigo, kTiposDeTeste); }
QString TiposDeTesteToStr(TTiposDeTeste valor) { return ParaCodigo(valor, kTiposDeTeste.Codigos); }

TSubTiposDeTeste StrToSubTiposDeTeste(const QString &codigo) { return ParaMembro<TSubTiposDeTeste>(codigo, kSubTiposDeTeste); }
QString SubTiposDeTesteToStr(TSubTiposDeTeste valor) { return ParaCodigo(valor, kSubTiposDeTeste.Codigos); }

TPenStyle StrToPenStyle(const QString &codigo) { return ParaMembro<TPenStyle>(codigo, kPenStyle); }
QString PenStyleToStr(TPenStyle valor) { return ParaCodigo(valor, kPenStyle.Codigos); }

TTipoDeElementoGrafico StrToTipoDeElementoGrafico(const QString &codigo)
{
    return ParaMembro<TTipoDeElementoGrafico>(codigo, kTipoDeElementoGrafico);
}
QString TipoDeElementoGraficoToStr(TTipoDeElementoGrafico valor) { return ParaCodigo(valor, kTipoDeElementoGrafico.Codigos); }

// There is no reverse conversion for tetron variables; stored text of this kind cannot be turned
// back into a member here.
QString VariavelTetronToStr(TVariavelTetron valor) { return ParaCodigo(valor, kVariavelTetron); }

TTipoDeInterpretacao StrToTipoDeInterpretacao(const QString &codigo)
{
    return ParaMembro<TTipoDeInterpretacao>(codigo, kTipoDeInterpretacao);
}
QString TipoDeInterpretacaoToStr(TTipoDeInterpretacao valor) { return ParaCodigo(valor, kTipoDeInterpretacao.Codigos); }
