/*
 * Measures the circles test from two squares. The centres of the model square and of the drawn
 * square give a signed vertical deviation FDPv and an unsigned horizontal one FDSv, which are read
 * through getters that calculate first.
 */
#include "TesteCirculos.h"

#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

// More than two elements is invalid. Fewer is accepted here, and CalcularMedidas reports it as
// incomplete.
void TTesteCirculos::ValidarElementos()
{
    const int n = GetElementos().GetCount();
    if (n >= 1 && ElementoComo<TQuadrado>(0) == nullptr)
        throw ETesteInvalido(QStringLiteral("O primeiro elemento gráfico do teste Círculos deve ser uma Quadrado"));
    if (n >= 2 && ElementoComo<TQuadrado>(1) == nullptr)
        throw ETesteInvalido(QStringLiteral("O segundo elemento gráfico do teste Círculos deve ser uma Quadrado"));
    if (n >= 3)
        throw ETesteInvalido(QStringLiteral("No teste dos Círculos somente são permitidos 2 elementos"));
}

void TTesteCirculos::CalcularMedidas()
{
    LogInicioCalcularMedidas();
    if (GetElementos().GetCount() < 2)
        throw ETesteIncompleto(QStringLiteral("O teste dos Círculos precisa de 2 elementos para ser calculado."));
    const TQuadrado *base = ElementoComo<TQuadrado>(0);
    const TQuadrado *pessoa = ElementoComo<TQuadrado>(1);
    DORV_ASSERT(base != nullptr && pessoa != nullptr, QStringLiteral("Os elementos do teste Círculos não foram validados."));
    if (DebugHabilitado()) {
        LogSubTipoEMao();
        LogElemento("Quadrado Base: %s", *base);
        LogElemento("Quadrado Pessoa: %s", *pessoa);
    }

    TPonto cB, cP;
    base->Centro(cB);
    pessoa->Centro(cP);
    // g takes its x from the drawn centre and its y from the model centre, so RetaA is vertical
    // and RetaB horizontal. Example: model (100,200) and drawn (130,240) give a = 40, b = 30 and
    // FDPv = -40.
    const TPonto g(cP.GetX(), cB.GetY());
    const double a = CriarRetaTemporaria(g, cP, QStringLiteral("RetaA"))->Comprimento();
    const double b = CriarRetaTemporaria(g, cB, QStringLiteral("RetaB"))->Comprimento();
    // Below RetaB, the horizontal through the model centre, is a greater y.
    // Compared directly, so that a drawn circle exactly above or below the
    // model (RetaB without length) is measured as well.
    FDPv = cP.GetY() > cB.GetY() ? -a : a;
    FDSv = b;
}

double TTesteCirculos::GetDPv()
{
    Calcular();
    return FDPv;
}

double TTesteCirculos::GetDSv()
{
    Calcular();
    return FDSv;
}

TVariaveisTeste TTesteCirculos::ListaVariaveis()
{
    return {
        {QStringLiteral("DPv"), TVariavelTetron::DPv, GetDPv()},
        {QStringLiteral("DSv"), TVariavelTetron::DSv, GetDSv()},
    };
}
