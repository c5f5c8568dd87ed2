#include "FranjaDeMensuracao.h"

#include "ModelExceptions.h"
#include "core/General.h"
#include "geometry/Ponto.h"
#include "geometry/Reta.h"

#include <cmath>

TFranjaDeMensuracao::TFranjaDeMensuracao(double larguraMaxima)
    : FLarguraMaxima(larguraMaxima)
{
}

TFranjaDeMensuracao::~TFranjaDeMensuracao() = default;

int TFranjaDeMensuracao::Comparar(double a, double b)
{
    // Example: 50.05 and 50 compare equal, while 50.2 and 50 give 1.
    if (std::fabs(a - b) <= Tolerancia)
        return 0;
    return a < b ? -1 : 1;
}

double TFranjaDeMensuracao::Largura(const TReta &inferior, const TReta &superior)
{
    // MyRoundTo rather than MyRound: the same whole number, without the
    // 64-bit overflow that absurd coordinates would cause.
    return MyRoundTo(superior.DistanciaPonto(inferior.GetP1()), 0);
}

TReta *TFranjaDeMensuracao::RetaSuperiorAjustada(const TReta &inferior, const TReta &superior, double x,
                                                 const std::function<double()> &sentido)
{
    // Written so that a NaN width is refused as well.
    if (x > FLarguraMaxima || !(x > 0))
        throw ETesteInvalido(QStringLiteral("Comprimento da franja invalido."));
    const double largura = Largura(inferior, superior);
    if (x > largura)
        throw ETesteInvalido(
            QStringLiteral("O comprimento da franja informado não pode ser maior que o comprimento da franja deste teste."));
    // The cache is used only when a line exists, a width was recorded (Esquecer sets -1) and x
    // matches it within tolerance; the lines passed in are not compared with the cached one.
    if (FRetaAjustada && FLarguraAjustada >= 0 && Comparar(FLarguraAjustada, x) == 0)
        return FRetaAjustada.get();

    std::unique_ptr<TReta> reta;
    if (Comparar(x, largura) != 0) {
        const double dy = sentido() * x;
        reta = CloneElemento(inferior);
        reta->SetCoordenadas(inferior.GetP1().GetX(), inferior.GetP1().GetY() + dy, inferior.GetP2().GetX(),
                             inferior.GetP2().GetY() + dy);
    } else {
        reta = CloneElemento(superior);
    }
    FRetaAjustada = std::move(reta);
    FLarguraAjustada = x;
    return FRetaAjustada.get();
}

void TFranjaDeMensuracao::Esquecer()
{
    FLarguraAjustada = -1;
}

int TFranjaDeMensuracao::Contar(const TReta &inferior, const TReta &ajustada, const std::deque<TPonto> &pontos)
{
    int quantidade = 0;
    for (const TPonto &ponto : pontos)
        if (ponto.EstaEntreRetas(inferior, ajustada))
            ++quantidade;
    return quantidade;
}

TFranjaDeMensuracao::RFranjaComum TFranjaDeMensuracao::FranjaComum(const RParticipante &este, const RParticipante &outro)
{
    RFranjaComum comum{};
    // Example: este 40 and outro 50 give -1. The band is 40, este counts its whole band, and outro
    // counts only up to 40.
    switch (Comparar(este.Largura, outro.Largura)) {
    case 0:
        comum.Largura = este.Largura;
        comum.QtdEste = este.QtdNaFranja();
        comum.QtdOutro = outro.QtdNaFranja();
        break;
    case -1:
        comum.Largura = este.Largura;
        comum.QtdEste = este.QtdNaFranja();
        comum.QtdOutro = outro.QtdAte(comum.Largura);
        break;
    default:
        comum.Largura = outro.Largura;
        // The partner's own count first: its failure says more than a band
        // width refused on this side.
        comum.QtdOutro = outro.QtdNaFranja();
        comum.QtdEste = este.QtdAte(comum.Largura);
        break;
    }
    return comum;
}

double TFranjaDeMensuracao::DesvioPrimario(const RFranjaComum &comum, double larguraPadrao, const std::function<double(int)> &medirEste,
                                           const std::function<double(int)> &medirOutro)
{
    // Example: QtdEste 12, QtdOutro 10, larguraPadrao 50, Largura 40. Here v is medirEste(10) and
    // the result is v times 1.25.
    double v = 0;
    if (comum.QtdOutro < comum.QtdEste)
        v = medirEste(comum.QtdOutro);
    else if (comum.QtdEste < comum.QtdOutro)
        v = medirOutro(comum.QtdEste);
    return v * larguraPadrao / comum.Largura;
}
