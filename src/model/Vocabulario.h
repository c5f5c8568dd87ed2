#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>

// The vocabulary shared by sheets, sub-tests, persistence, analysis and
// results. Ordinals matter: display names, stored codes and the tetron
// lookup are all indexed by them.

enum class TTipoFolha : uint8_t {
    Lineogramas,
    ZigueZague,
    EscadasECirculos,
    Cadeias,
    ParalelasEgocifugasEUsVerticais,
    ParalelasEgocipetasEUsSagitais,
};

enum class TTiposDeTeste : uint8_t {
    Us,
    Paralelas,
    ZigueZague,
    Lineogramas,
    Escadas,
    Circulos,
    Cadeias,
};

enum class TSubTiposDeTeste : uint8_t {
    Indefinido, // "?": a new test whose sub-type is not chosen yet
    Nenhum,     // stairs and circles have no sub-type
    Verticais,
    Horizontais,
    Sagitais,
    Egocifugo,  // away from the body: upwards on the sheet image
    Egocipeto,  // towards the body: downwards on the sheet image
    Ascendentes,  // measured like Egocifugo
    Descendentes, // measured like Egocipeto
};

enum class TMao : uint8_t {
    Esquerda,
    Direita,
};

enum class TVariavelTetron : uint8_t {
    DifCL,
    CLmax,
    CLmin, // also where a lineogram's own CL is listed
    DPh,
    DPs,
    DPv,
    DSh,
    DSs,
    DSv,
    MCL,
};

constexpr int QTD_TIPOS_FOLHA = 6;
constexpr int QTD_TIPOS_DE_TESTE = 7;
constexpr int QTD_SUBTIPOS_DE_TESTE = 9;
constexpr int QTD_MAOS = 2;
constexpr int QTD_VARIAVEIS_TETRON = 10;

// Every member in ordinal order, for loops.
constexpr std::array<TTipoFolha, QTD_TIPOS_FOLHA> TODOS_TIPOS_FOLHA = {
    TTipoFolha::Lineogramas,
    TTipoFolha::ZigueZague,
    TTipoFolha::EscadasECirculos,
    TTipoFolha::Cadeias,
    TTipoFolha::ParalelasEgocifugasEUsVerticais,
    TTipoFolha::ParalelasEgocipetasEUsSagitais,
};
constexpr std::array<TTiposDeTeste, QTD_TIPOS_DE_TESTE> TODOS_TIPOS_DE_TESTE = {
    TTiposDeTeste::Us,
    TTiposDeTeste::Paralelas,
    TTiposDeTeste::ZigueZague,
    TTiposDeTeste::Lineogramas,
    TTiposDeTeste::Escadas,
    TTiposDeTeste::Circulos,
    TTiposDeTeste::Cadeias,
};
constexpr std::array<TSubTiposDeTeste, QTD_SUBTIPOS_DE_TESTE> TODOS_SUBTIPOS_DE_TESTE = {
    TSubTiposDeTeste::Indefinido,
    TSubTiposDeTeste::Nenhum,
    TSubTiposDeTeste::Verticais,
    TSubTiposDeTeste::Horizontais,
    TSubTiposDeTeste::Sagitais,
    TSubTiposDeTeste::Egocifugo,
    TSubTiposDeTeste::Egocipeto,
    TSubTiposDeTeste::Ascendentes,
    TSubTiposDeTeste::Descendentes,
};
constexpr std::array<TMao, QTD_MAOS> TODAS_MAOS = {TMao::Esquerda, TMao::Direita};
constexpr std::array<TVariavelTetron, QTD_VARIAVEIS_TETRON> TODAS_VARIAVEIS_TETRON = {
    TVariavelTetron::DifCL,
    TVariavelTetron::CLmax,
    TVariavelTetron::CLmin,
    TVariavelTetron::DPh,
    TVariavelTetron::DPs,
    TVariavelTetron::DPv,
    TVariavelTetron::DSh,
    TVariavelTetron::DSs,
    TVariavelTetron::DSv,
    TVariavelTetron::MCL,
};

// Display names, indexed by ordinal (UTF-8).
constexpr std::array<const char *, QTD_TIPOS_FOLHA> NOMES_TIPO_FOLHA = {
    "Lineogramas",
    "Zigue-Zague",
    "Escadas e Círculos",
    "Cadeias",
    "Paralelas Egocífugas e Us Verticais",
    "Paralelas Egocípetas e Us Sagitais",
};
constexpr std::array<const char *, QTD_TIPOS_DE_TESTE> NOMES_TIPOS_DE_TESTE = {
    "Us", "Paralelas", "Zigue-Zague", "Lineogramas", "Escadas", "Círculos", "Cadeias",
};
constexpr std::array<const char *, QTD_SUBTIPOS_DE_TESTE> NOMES_SUBTIPOS_DE_TESTE = {
    "?", "Nenhum", "Verticais", "Horizontais", "Sagitais", "Egocífugo", "Egocípeto", "Ascendentes", "Descendentes",
};
constexpr std::array<const char *, QTD_MAOS> NOMES_MAO = {"Esquerda", "Direita"};
constexpr std::array<const char *, QTD_VARIAVEIS_TETRON> NOMES_VARIAVEL_TETRON = {
    "Dif CL", "CL max", "CL min", "DPh", "DPs", "DPv", "DSh", "DSs", "DSv", "MCL",
};

QString NomeTipoFolha(TTipoFolha tipo);
QString NomeTipoDeTeste(TTiposDeTeste tipo);
QString NomeSubTipoDeTeste(TSubTiposDeTeste subTipo);
QString NomeMao(TMao mao);
QString NomeVariavelTetron(TVariavelTetron variavel);

// A set of sub-types, one bit per ordinal.
class TConjuntoSubTipos
{
public:
    constexpr TConjuntoSubTipos() = default;
    constexpr TConjuntoSubTipos(std::initializer_list<TSubTiposDeTeste> membros)
    {
        for (TSubTiposDeTeste s : membros)
            FBits = static_cast<uint16_t>(FBits | bit(s));
    }

    constexpr bool Contem(TSubTiposDeTeste s) const { return (FBits & bit(s)) != 0; }
    constexpr bool Vazio() const { return FBits == 0; }
    constexpr int Quantidade() const
    {
        int n = 0;
        for (TSubTiposDeTeste s : TODOS_SUBTIPOS_DE_TESTE)
            n += Contem(s) ? 1 : 0;
        return n;
    }
    constexpr bool operator==(const TConjuntoSubTipos &) const = default;
    constexpr TConjuntoSubTipos Uniao(TConjuntoSubTipos outro) const
    {
        TConjuntoSubTipos u;
        u.FBits = static_cast<uint16_t>(FBits | outro.FBits);
        return u;
    }

private:
    static constexpr uint16_t bit(TSubTiposDeTeste s) { return static_cast<uint16_t>(1u << static_cast<unsigned>(s)); }
    uint16_t FBits = 0;
};

// Which sub-types each sheet type admits for each test type (both hands).
// The one source for every admission check and for the tests a sheet offers.
constexpr std::array<std::array<TConjuntoSubTipos, QTD_TIPOS_DE_TESTE>, QTD_TIPOS_FOLHA> TESTES_ADMITIDOS = {{
    // Columns: Us, Paralelas, Zigue-Zague, Lineogramas, Escadas, Círculos, Cadeias
    // Lineogramas
    {{{}, {}, {}, {TSubTiposDeTeste::Verticais, TSubTiposDeTeste::Horizontais, TSubTiposDeTeste::Sagitais}, {}, {}, {}}},
    // Zigue-Zague
    {{{}, {}, {TSubTiposDeTeste::Egocifugo, TSubTiposDeTeste::Egocipeto}, {}, {}, {}, {}}},
    // Escadas e Círculos
    {{{}, {}, {}, {}, {TSubTiposDeTeste::Nenhum}, {TSubTiposDeTeste::Nenhum}, {}}},
    // Cadeias
    {{{}, {}, {}, {}, {}, {},
      {TSubTiposDeTeste::Egocifugo, TSubTiposDeTeste::Egocipeto, TSubTiposDeTeste::Ascendentes, TSubTiposDeTeste::Descendentes}}},
    // Paralelas Egocífugas e Us Verticais
    {{{TSubTiposDeTeste::Verticais}, {TSubTiposDeTeste::Egocifugo}, {}, {}, {}, {}, {}}},
    // Paralelas Egocípetas e Us Sagitais
    {{{TSubTiposDeTeste::Sagitais}, {TSubTiposDeTeste::Egocipeto}, {}, {}, {}, {}, {}}},
}};

constexpr TConjuntoSubTipos SubTiposAdmitidos(TTipoFolha folha, TTiposDeTeste tipo)
{
    return TESTES_ADMITIDOS[static_cast<std::size_t>(folha)][static_cast<std::size_t>(tipo)];
}

constexpr bool TesteAdmitido(TTipoFolha folha, TTiposDeTeste tipo, TSubTiposDeTeste subTipo)
{
    return SubTiposAdmitidos(folha, tipo).Contem(subTipo);
}

// The sub-types the test type takes on one sheet type or another.
constexpr TConjuntoSubTipos SubTiposDoTipo(TTiposDeTeste tipo)
{
    TConjuntoSubTipos todos;
    for (TTipoFolha folha : TODOS_TIPOS_FOLHA)
        todos = todos.Uniao(SubTiposAdmitidos(folha, tipo));
    return todos;
}

// The DP and DS variables of the direction a sub-type is drawn in: vertical
// (Verticais, Ascendentes, Descendentes), horizontal (Horizontais) or
// sagittal (Sagitais, Egocífugo, Egocípeto). False for a sub-type without a
// direction.
bool VariaveisDaDirecao(TSubTiposDeTeste subTipo, TVariavelTetron &dp, TVariavelTetron &ds);

// "Paralelas Egocífugas", "Lineogramas Horizontais", "Escadas", ...
QString NomeTeste(TTiposDeTeste tipo, TSubTiposDeTeste subTipo);
