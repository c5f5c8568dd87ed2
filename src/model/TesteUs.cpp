/*
 * Measures the U's test by comparing the drawn base (element 1) with the printed base (element 0).
 * DP is the drawn midpoint's distance across the printed base, and DS is its shift along it.
 * CalcularMedidas stores both, and GetDP and GetDS run Calcular before returning them.
 */
#include "TesteUs.h"

#include "geometry/Ponto.h"
#include "geometry/Reta.h"

// The base must be a horizontal line, and the second element may be a line of any direction. A
// third element is always rejected.
void TTesteUs::ValidarElementos()
{
    const int n = GetElementos().GetCount();
    if (n >= 1) {
        const TReta *base = ElementoComo<TReta>(0);
        if (base == nullptr)
            throw ETesteInvalido(QStringLiteral("O primeiro elemento gráfico do teste Us Verticais/Sagitais deve ser uma Reta"));
        if (!base->RetaHorizontal())
            throw ETesteInvalido(QStringLiteral("A reta base deve ser horizontal."));
    }
    if (n >= 2 && ElementoComo<TReta>(1) == nullptr)
        throw ETesteInvalido(QStringLiteral("O segundo elemento gráfico do teste Us Verticais/Sagitais deve ser uma Reta"));
    if (n >= 3)
        throw ETesteInvalido(QStringLiteral("No teste Us Verticais/Sagitais somente são permitidas 2 retas"));
}

void TTesteUs::CalcularMedidas()
{
    LogInicioCalcularMedidas();
    if (GetElementos().GetCount() < 2)
        throw ETesteIncompleto(QStringLiteral("O teste dos Us Verticais/Sagitais precisa de 2 retas para ser calculado"));
    const TReta *base = ElementoComo<TReta>(0);
    const TReta *pessoa = ElementoComo<TReta>(1);
    DORV_ASSERT(base != nullptr && pessoa != nullptr, QStringLiteral("Os elementos do teste Us não foram validados."));
    if (DebugHabilitado()) {
        LogSubTipoEMao();
        LogElemento("Reta Base: %s", *base);
        LogElemento("Reta Pessoa: %s", *pessoa);
    }

    // f is the foot of mP on the printed base. RetaDX, from mB to f, is the shift along the base,
    // and RetaDY, from mP to f, is the distance across it. Example: mB at x 50 and mP at x 53, 4
    // mm off the base, give DS 3 and DP 4.
    TPonto mB, mP, f;
    base->PontoMedio(mB);
    pessoa->PontoMedio(mP);
    base->PontoInterseccao(mP, f);
    // RetaDY is the perpendicular to the printed base through the drawn
    // midpoint; with the drawn midpoint on the base it has no length and
    // counts as the vertical through mP, the base's normal there.
    const TReta *retaDY = CriarRetaTemporaria(mP, f, QStringLiteral("RetaDY"));
    CriarRetaTemporaria(mB, mP, QStringLiteral("RetaD"));
    const TReta *retaDX = CriarRetaTemporaria(mB, f, QStringLiteral("RetaDX"));

    double ds = retaDX->Comprimento();
    // For Verticais, DS stays a plain length. For Sagitais it is negated when mB lies right of
    // RetaDY with the right hand, or left of it with the left hand. Zero stays unsigned.
    if (GetSubTipo() == TSubTiposDeTeste::Sagitais) {
        const bool negativo = GetMao() == TMao::Direita ? retaDY->PontoEstaADireita(mB) : retaDY->PontoEstaAEsquerda(mB);
        if (negativo && ds != 0)
            ds = -ds;
    }
    double dp = retaDY->Comprimento();
    if (base->PontoEstaAbaixo(mP) && dp != 0)
        dp = -dp;

    FDS = ds;
    FDP = dp;
    LogFimCalcularMedidas();
}

double TTesteUs::GetDP()
{
    Calcular();
    return FDP;
}

double TTesteUs::GetDS()
{
    Calcular();
    return FDS;
}

// The getters are passed as callbacks, together with the error for a sub-type other than Verticais
// or Sagitais.
TVariaveisTeste TTesteUs::ListaVariaveis()
{
    return VariaveisDPDS(
        [this] { return GetDP(); }, [this] { return GetDS(); },
        ETesteInvalido(QStringLiteral("SubTipo inválido para o teste Us. Defina o SubTipo como Verticais ou Sagitais.")));
}
