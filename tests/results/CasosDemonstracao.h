#pragma once

// An assessment with a measure for nearly every row of the six analysis
// types, and the rows the demonstration table gives for it.

#include "ResultadosTeste.h"

#include "results/Diagnostico.h"

#include <vector>

namespace casos {

using T = TTiposDeTeste;
using S = TSubTiposDeTeste;
using V = TVariavelTetron;
constexpr TMao E = TMao::Esquerda;
constexpr TMao D = TMao::Direita;

// Every row of the six analysis types has a measure here except DPs of the
// sagittal U's; the left hand of circles and of vertical U's has no DPv (none
// listed, and NaN).
inline std::vector<RMedida> MedidasCompletas()
{
    return {
        // 1 Elação - Depressão
        {T::Lineogramas, S::Verticais, E, V::DPv, 4.6}, {T::Lineogramas, S::Verticais, D, V::DPv, -2.5},
        {T::Escadas, S::Nenhum, E, V::DPv, 0.4}, {T::Escadas, S::Nenhum, D, V::DPv, 9},
        {T::Circulos, S::Nenhum, D, V::DPv, 12.2},
        {T::Cadeias, S::Ascendentes, E, V::DPv, 40}, {T::Cadeias, S::Ascendentes, D, V::DPv, -50},
        {T::Us, S::Verticais, E, V::DPv, NaN}, {T::Us, S::Verticais, D, V::DPv, 3.4},
        // 2 Hetero - Auto - Agressividade
        {T::Lineogramas, S::Sagitais, E, V::DPs, -1}, {T::Lineogramas, S::Sagitais, D, V::DPs, 7},
        {T::ZigueZague, S::Egocifugo, E, V::DPs, 10}, {T::ZigueZague, S::Egocifugo, D, V::DPs, -10},
        {T::Cadeias, S::Egocifugo, E, V::DPs, 2}, {T::Cadeias, S::Egocifugo, D, V::DPs, 2.5},
        {T::Paralelas, S::Egocifugo, E, V::DPs, -4}, {T::Paralelas, S::Egocifugo, D, V::DPs, 0},
        {T::Lineogramas, S::Horizontais, E, V::DSh, 5}, {T::Lineogramas, S::Horizontais, D, V::DSh, -5},
        // 3 Extra - Intratensão
        {T::Lineogramas, S::Horizontais, E, V::DPh, 1}, {T::Lineogramas, S::Horizontais, D, V::DPh, 14},
        {T::Lineogramas, S::Sagitais, E, V::DSs, 3}, {T::Lineogramas, S::Sagitais, D, V::DSs, 3},
        {T::ZigueZague, S::Egocifugo, E, V::DSs, 1}, {T::ZigueZague, S::Egocifugo, D, V::DSs, 2},
        {T::ZigueZague, S::Egocipeto, E, V::DSs, -1}, {T::ZigueZague, S::Egocipeto, D, V::DSs, -2},
        {T::Cadeias, S::Egocifugo, E, V::DSs, 4}, {T::Cadeias, S::Egocifugo, D, V::DSs, 4},
        {T::Cadeias, S::Egocipeto, E, V::DSs, 0}, {T::Cadeias, S::Egocipeto, D, V::DSs, 0},
        {T::Paralelas, S::Egocifugo, E, V::DSs, 20}, {T::Paralelas, S::Egocifugo, D, V::DSs, -20},
        {T::Paralelas, S::Egocipeto, E, V::DSs, 6}, {T::Paralelas, S::Egocipeto, D, V::DSs, 7},
        {T::Us, S::Sagitais, E, V::DSs, 2}, {T::Us, S::Sagitais, D, V::DSs, 1},
        // 4 Emotividade
        {T::Lineogramas, S::Verticais, E, V::DSv, -3}, {T::Lineogramas, S::Verticais, D, V::DSv, 2},
        {T::Circulos, S::Nenhum, E, V::DSv, 1}, {T::Circulos, S::Nenhum, D, V::DSv, 1},
        {T::Cadeias, S::Ascendentes, E, V::DSv, 5}, {T::Cadeias, S::Ascendentes, D, V::DSv, 6},
        {T::Cadeias, S::Descendentes, E, V::DSv, 7}, {T::Cadeias, S::Descendentes, D, V::DSv, 8},
        {T::Us, S::Verticais, E, V::DSv, 9}, {T::Us, S::Verticais, D, V::DSv, 10},
        // 5 Excitação - Inibição
        {T::Lineogramas, S::Sagitais, E, V::MCL, 52}, {T::Lineogramas, S::Sagitais, D, V::MCL, 47},
        {T::ZigueZague, S::Egocifugo, E, V::CLmax, 60}, {T::ZigueZague, S::Egocifugo, D, V::CLmax, 65},
        {T::ZigueZague, S::Egocifugo, E, V::CLmin, 40}, {T::ZigueZague, S::Egocifugo, D, V::CLmin, 44},
        {T::ZigueZague, S::Egocipeto, E, V::CLmax, 50}, {T::ZigueZague, S::Egocipeto, D, V::CLmax, 51},
        {T::ZigueZague, S::Egocipeto, E, V::CLmin, 49}, {T::ZigueZague, S::Egocipeto, D, V::CLmin, 53},
        {T::Paralelas, S::Egocifugo, E, V::CLmax, 90}, {T::Paralelas, S::Egocifugo, D, V::CLmax, 10},
        {T::Paralelas, S::Egocifugo, E, V::CLmin, 56}, {T::Paralelas, S::Egocifugo, D, V::CLmin, 56},
        {T::Paralelas, S::Egocipeto, E, V::CLmax, 59}, {T::Paralelas, S::Egocipeto, D, V::CLmax, 62},
        {T::Paralelas, S::Egocipeto, E, V::CLmin, 38}, {T::Paralelas, S::Egocipeto, D, V::CLmin, 35},
        // 6 Impulsividade - Rigidez
        {T::ZigueZague, S::Egocifugo, E, V::DifCL, 12}, {T::ZigueZague, S::Egocifugo, D, V::DifCL, 8},
        {T::ZigueZague, S::Egocipeto, E, V::DifCL, 10}, {T::ZigueZague, S::Egocipeto, D, V::DifCL, 30},
        {T::Paralelas, S::Egocifugo, E, V::DifCL, 0}, {T::Paralelas, S::Egocifugo, D, V::DifCL, 15},
        {T::Paralelas, S::Egocipeto, E, V::DifCL, 11}, {T::Paralelas, S::Egocipeto, D, V::DifCL, 9},
    };
}

struct RCasoAnalise
{
    int Tipo;
    std::vector<TLinhaDiagnostico> Linhas;
};

// Demonstration table DEM: tetron k covers centre + k * step, give or take
// (step - 1) / 2, and the ends take the rest. DPv, DPs, DPh: centre 0, step
// 3; DSh, DSs, DSv: centre 0, step 1; MCL, CL max, CL min: centre 50, step
// 3; Dif CL: centre 10, step 1. Each expected tetron is worked out from that
// on the rounded measure.
inline const RCasoAnalise kCasos[] = {
    {1,
     {
         // 4.6 -> 5 in [5,7] = 2; -2.5 -> -3 in [-4,-2] = -1
         {"DPv:", "Lineogramas", "5", "2", "-3", "-1"},
         // 0.4 -> 0 in [-1,1] = 0; 9 in [8,10] = 3
         {"DPv:", "Escadas", "0", "0", "9", "3"},
         // left hand not listed; 12.2 -> 12 in [11,13] = 4
         {"DPv:", "Círculos", "", "", "12", "4"},
         // 40 >= 35 = 12; -50 <= -35 = -12
         {"DPv:", "Cadeias [AC]", "40", "12", "-50", "-12"},
         // left hand NaN; 3.4 -> 3 in [2,4] = 1
         {"DPv:", "Us", "", "", "3", "1"},
     }},
    {2,
     {
         // no brackets in this type; DPs of the sagittal U's has no measure
         {"DPs:", "Lineogramas", "-1", "0", "7", "2"},
         {"DPs:", "Zigue-Zague", "10", "3", "-10", "-3"},
         // 2 in [2,4] = 1; 2.5 -> 3 in [2,4] = 1
         {"DPs:", "Cadeias", "2", "1", "3", "1"},
         {"DPs:", "Paralelas", "-4", "-1", "0", "0"},
         {"DSh:", "Lineogramas", "5", "5", "-5", "-5"},
     }},
    {3,
     {
         // 1 in [-1,1] = 0; 14 in [14,16] = 5
         {"DPh:", "Lineogramas", "1", "0", "14", "5"},
         {"DSs:", "Lineogramas", "3", "3", "3", "3"},
         {"DSs:", "Zigue-Zague [EF]", "1", "1", "2", "2"},
         {"DSs:", "Zigue-Zague [EP]", "-1", "-1", "-2", "-2"},
         {"DSs:", "Cadeias [EF]", "4", "4", "4", "4"},
         {"DSs:", "Cadeias [EP]", "0", "0", "0", "0"},
         // beyond the ends: 20 >= 12, -20 <= -12
         {"DSs:", "Paralelas [EF]", "20", "12", "-20", "-12"},
         {"DSs:", "Paralelas [EP]", "6", "6", "7", "7"},
         {"DSs:", "Us", "2", "2", "1", "1"},
     }},
    {4,
     {
         {"DSv:", "Lineogramas", "-3", "-3", "2", "2"},
         {"DSv:", "Círculos", "1", "1", "1", "1"},
         {"DSv:", "Cadeias [AC]", "5", "5", "6", "6"},
         {"DSv:", "Cadeias [DC]", "7", "7", "8", "8"},
         {"DSv:", "Us", "9", "9", "10", "10"},
     }},
    {5,
     {
         // 52 in [52,54] = 1; 47 in [46,48] = -1
         {"MCL:", "Lineogramas", "52", "1", "47", "-1"},
         // 60 in [58,60] = 3; 65 in [64,66] = 5
         {"CLM:", "Zigue-Zague [EF]", "60", "3", "65", "5"},
         // 40 in [40,42] = -3; 44 in [43,45] = -2
         {"CLm:", "Zigue-Zague [EF]", "40", "-3", "44", "-2"},
         {"CLM:", "Zigue-Zague [EP]", "50", "0", "51", "0"},
         // 49 in [49,51] = 0; 53 in [52,54] = 1
         {"CLm:", "Zigue-Zague [EP]", "49", "0", "53", "1"},
         // 90 >= 85 = 12; 10 <= 15 = -12
         {"CLM:", "Paralelas [EF]", "90", "12", "10", "-12"},
         {"CLm:", "Paralelas [EF]", "56", "2", "56", "2"},
         // 59 in [58,60] = 3; 62 in [61,63] = 4
         {"CLM:", "Paralelas [EP]", "59", "3", "62", "4"},
         // 38 in [37,39] = -4; 35 in [34,36] = -5
         {"CLm:", "Paralelas [EP]", "38", "-4", "35", "-5"},
     }},
    {6,
     {
         // the measure less 10, limited to -12..12
         {"Dif:", "Zigue-Zague [EF]", "12", "2", "8", "-2"},
         {"Dif:", "Zigue-Zague [EP]", "10", "0", "30", "12"},
         {"Dif:", "Paralelas [EF]", "0", "-10", "15", "5"},
         {"Dif:", "Paralelas [EP]", "11", "1", "9", "-1"},
     }},
    {0, {}},
    {7, {}},
};

} // namespace casos
