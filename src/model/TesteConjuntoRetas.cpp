/*
 * Walks the valid lines the subclass iterator ObtemProximaReta yields, counts them, and records
 * the longest and shortest together with their positions. The getters calculate first.
 */
#include "TesteConjuntoRetas.h"

#include "geometry/Reta.h"

#include <cmath>

void TTesteConjuntoRetas::CalcularMedidas()
{
    // Every result is reset on each run. With no valid line, CLMax stays 0, CLMin stays
    // CL_MIN_INICIAL and both positions stay -1.
    FCLMax = 0;
    FCLMin = CL_MIN_INICIAL;
    FQtdRetasCandidato = 0;
    FPosicaoRetaMaior = -1;
    FPosicaoRetaMenor = -1;
    int posicao = -1;
    for (TReta *reta = ObtemProximaReta(posicao, true); reta != nullptr; reta = ObtemProximaReta(posicao, false)) {
        ++FQtdRetasCandidato;
        const double comprimento = reta->Comprimento();
        // Strict comparisons: of equal lines the earlier one is kept.
        if (comprimento > FCLMax) {
            FCLMax = comprimento;
            FPosicaoRetaMaior = posicao;
        }
        if (comprimento < FCLMin) {
            FCLMin = comprimento;
            FPosicaoRetaMenor = posicao;
        }
    }
}

double TTesteConjuntoRetas::GetCLMax()
{
    Calcular();
    return FCLMax;
}

double TTesteConjuntoRetas::GetCLMin()
{
    Calcular();
    return FCLMin;
}

double TTesteConjuntoRetas::GetDifCL()
{
    const double max = GetCLMax();
    // Example: a maximum of 80 and a minimum of 65 give 15.
    return std::abs(max - GetCLMin());
}

int TTesteConjuntoRetas::GetQtdRetasCandidato()
{
    Calcular();
    DORV_ASSERT(FQtdRetasCandidato > 0, QStringLiteral("A quantidade de retas desenhadas pelo Candidato deve ser maior que 0."));
    return FQtdRetasCandidato;
}

TReta *TTesteConjuntoRetas::ObterReta(int n)
{
    DORV_ASSERT(n >= 1, QStringLiteral("Indice da reta das paralelas inválido"));
    int posicao = -1;
    int i = 0;
    // Valid lines are counted from 1 and the n-th is returned. With fewer lines the loop ends and
    // nullptr is returned.
    for (TReta *reta = ObtemProximaReta(posicao, true); reta != nullptr; reta = ObtemProximaReta(posicao, false)) {
        if (++i == n)
            return reta;
    }
    return nullptr;
}

void TTesteConjuntoRetas::MarcarTestesDependentes()
{
    if (TTeste *outro = FindOutroTesteDaMao())
        outro->Dirty = true;
}

TVariaveisTeste TTesteConjuntoRetas::ListaVariaveis()
{
    // Only DPs is wrapped in ValorOuNaN, so errors from the other getters reach the caller.
    return {
        {QStringLiteral("DPs"), TVariavelTetron::DPs, ValorOuNaN([this] { return GetDPS(); })},
        {QStringLiteral("DSs"), TVariavelTetron::DSs, GetDSS()},
        {QStringLiteral("CL max"), TVariavelTetron::CLmax, GetCLMax()},
        {QStringLiteral("CL min"), TVariavelTetron::CLmin, GetCLMin()},
        {QStringLiteral("Dif CL"), TVariavelTetron::DifCL, GetDifCL()},
    };
}
