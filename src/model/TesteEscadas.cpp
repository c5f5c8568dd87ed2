/*
 * Validates and measures the staircase test: a vertical line, two horizontal lines and one square
 * per step vertex. CalcularMedidas splits the squares by the hand-dependent side of the vertical
 * into ascending and descending counts. It then measures the distance from one chosen square to a
 * reference line and stores it in FDPv as a percentage of the band height. Equal counts give 0.
 */
#include "TesteEscadas.h"

#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

namespace {

// Index of the first square, since indices 0 to 2 hold the three lines.
constexpr int kPrimeiroQuadrado = 3;

} // namespace

TReta *TTesteEscadas::GetRetaVertical() const
{
    return GetElementos().GetCount() > 0 ? ElementoComo<TReta>(0) : nullptr;
}

TReta *TTesteEscadas::GetRetaInferior() const
{
    return GetElementos().GetCount() > 1 ? ElementoComo<TReta>(1) : nullptr;
}

TReta *TTesteEscadas::GetRetaSuperior() const
{
    return GetElementos().GetCount() > 2 ? ElementoComo<TReta>(2) : nullptr;
}

void TTesteEscadas::ValidarElementos()
{
    const int n = GetElementos().GetCount();
    if (n >= 1) {
        const TReta *vertical = ElementoComo<TReta>(0);
        if (vertical == nullptr)
            throw ETesteInvalido(QStringLiteral("O primeiro elemento gráfico do teste Escadas deve ser uma Reta."));
        if (!vertical->RetaVertical())
            throw ETesteInvalido(QStringLiteral("A reta base do teste Escadas deve ser vertical."));
    }
    if (n >= 2) {
        const TReta *inferior = ElementoComo<TReta>(1);
        if (inferior == nullptr)
            throw ETesteInvalido(QStringLiteral("O segundo elemento gráfico do teste Escadas deve ser uma Reta."));
        if (!inferior->RetaHorizontal())
            throw ETesteInvalido(QStringLiteral("A reta do terceiro vértice do teste Escadas deve ser horizontal."));
    }
    if (n >= 3) {
        const TReta *superior = ElementoComo<TReta>(2);
        if (superior == nullptr)
            throw ETesteInvalido(QStringLiteral("O terceiro elemento gráfico do teste Escadas deve ser uma Reta."));
        if (!superior->RetaHorizontal())
            throw ETesteInvalido(QStringLiteral("A reta do topo do teste Escadas deve ser horizontal."));
        // Element 1 was already checked above to exist and to be a line.
        if (!ElementoComo<TReta>(1)->PontoEstaAcima(superior->GetP1()))
            throw ETesteInvalido(QStringLiteral("A reta topo deve estar acima da reta terceiro vértice no teste Escadas."));
    }
    for (int i = kPrimeiroQuadrado; i < n; ++i) {
        if (ElementoComo<TQuadrado>(i) == nullptr)
            throw ETesteInvalido(QStringLiteral("O quarto elemento em diante do teste Escadas deve ser uma Quadrado."));
    }
}

void TTesteEscadas::CalcularMedidas()
{
    LogInicioCalcularMedidas();
    const int n = GetElementos().GetCount();
    // At least the three lines and one square are needed.
    if (n < kPrimeiroQuadrado + 1)
        throw ETesteIncompleto(QStringLiteral("O teste Escadas precisa de 3 retas e pelo menos um quadrado para ser calculado"));
    const TReta *vertical = GetRetaVertical();
    const TReta *inferior = GetRetaInferior();
    const TReta *superior = GetRetaSuperior();
    DORV_ASSERT(vertical != nullptr && inferior != nullptr && superior != nullptr,
                QStringLiteral("Os elementos do teste Escadas não foram validados."));

    // Height of the band; the segment is drawn a little to the right of the
    // stair (x + 10%) so that it does not cover the drawing.
    TPonto m, f;
    // m is the midpoint of the top line and f is its foot on the third-step line.
    superior->PontoMedio(m);
    inferior->PontoInterseccao(m, f);
    // m and f get the same x shift when they share an x, and then the length stays the band
    // height.
    m.SetX(m.GetX() + 0.1 * m.GetX());
    f.SetX(f.GetX() + 0.1 * f.GetX());
    const double altura = CriarRetaTemporaria(m, f, QStringLiteral("RetaVertical"))->Comprimento();
    // The deviation is referred to the band's height: a band without height
    // measures nothing.
    if (altura == 0)
        throw ETesteInvalido(QStringLiteral("A franja de mensuração do teste Escadas não tem altura. Marque a reta do topo acima da "
                                            "reta do terceiro vértice."));

    const bool direita = GetMao() == TMao::Direita;
    int ascendentes = 0;
    int descendentes = 0;
    TPonto centro;
    for (int i = kPrimeiroQuadrado; i < n; ++i) {
        ElementoComo<TQuadrado>(i)->Centro(centro);
        // Right hand: the ascending stair is left of the vertical line; the
        // left hand's sheet is analysed turned by 180 degrees.
        const bool ascendente = direita ? vertical->PontoEstaAEsquerda(centro) : vertical->PontoEstaADireita(centro);
        if (ascendente)
            ++ascendentes;
        else
            ++descendentes;
    }
    FQtdDegrausAscendentes = ascendentes;
    FQtdDegrausDescendentes = descendentes;

    double dpv = 0;
    if (ascendentes != descendentes) {
        // Fewer descending steps: square number D (in marking order) against
        // the top line; fewer ascending ones: square number 2A against the
        // third-step line.
        const int posicao = descendentes < ascendentes ? descendentes + 2 : 2 * ascendentes + 2;
        const double sinal = descendentes < ascendentes ? -1 : 1;
        const TReta *referencia = descendentes < ascendentes ? superior : inferior;
        const TQuadrado *quadrado = ElementoComo<TQuadrado>(posicao);
        // With every square on one side the position falls on a line.
        if (quadrado == nullptr)
            throw ETesteInvalido(QStringLiteral("Todos os quadrados do teste Escadas estão do mesmo lado da reta vertical. Marque os "
                                                "vértices dos degraus das duas escadas, a ascendente e a descendente, um de cada "
                                                "lado da reta vertical."));
        TPonto c, pe;
        quadrado->Centro(c);
        referencia->PontoInterseccao(c, pe);
        dpv = sinal * CriarRetaTemporaria(c, pe, QStringLiteral("RetaMedida"))->Comprimento();
    }
    // Example: dpv = -12 with a height of 60 gives FDPv = -20.
    FDPv = dpv * 100 / altura;
}

double TTesteEscadas::GetDPv()
{
    Calcular();
    return FDPv;
}

TVariaveisTeste TTesteEscadas::ListaVariaveis()
{
    return {{QStringLiteral("DPv"), TVariavelTetron::DPv, GetDPv()}};
}
