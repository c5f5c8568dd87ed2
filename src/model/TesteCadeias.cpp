#include "TesteCadeias.h"

#include "FolhaDeTeste.h"
#include "core/General.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

#include <cmath>

namespace {

constexpr int kPrimeiroElo = 3;
// Every drift and deviation is referred to a band of this width.
constexpr double kFranjaPadrao = 50;
// Band widths are whole millimetres; closer than this they are the same band.
constexpr double kToleranciaFranja = 0.1;

// -1, 0 or 1 as a is less than, within epsilon of, or greater than b.
int CompareValue(double a, double b, double epsilon)
{
    if (std::fabs(a - b) <= epsilon)
        return 0;
    return a < b ? -1 : 1;
}

ETesteInvalido SubTipoInvalido()
{
    return ETesteInvalido(QStringLiteral("SubTipo inválido para o teste Cadeias. Defina o SubTipo como Egocífugo, Egocípeto, "
                                         "Ascendente ou Descendente."));
}

const char *const kMensagemSegundoElemento = "O segundo elemento gráfico do teste Cadeias deve ser uma Reta";
const char *const kMensagemTerceiroElemento = "O terceiro elemento gráfico do teste Cadeias deve ser uma Reta";
const char *const kMensagemElos = "A partir do terceiro elemento gráfico do teste Cadeias somente é permitido Quadrados";

// Twice the distance from the k-th link's leading side to the test's far
// line of a band of width x; negative for the chains that grow upwards.
double CalculaDPS(TTesteCadeias &teste, int k, double x)
{
    const TQuadrado *elo = teste.ObterElo(k);
    TPonto ponto;
    double d;
    if (teste.GetSubTipo() == TSubTiposDeTeste::Egocipeto || teste.GetSubTipo() == TSubTiposDeTeste::Descendentes) {
        elo->PontoMedioInferior(ponto);
        d = 1;
    } else {
        elo->PontoMedioSuperior(ponto);
        d = -1;
    }
    return 2 * teste.GetRetaSuperiorAjustada(x)->DistanciaPonto(ponto) * d;
}

} // namespace

TTesteCadeias::TTesteCadeias() = default;

TTesteCadeias::~TTesteCadeias() = default;

bool TTesteCadeias::CresceParaCima() const
{
    return GetSubTipo() == TSubTiposDeTeste::Egocifugo || GetSubTipo() == TSubTiposDeTeste::Ascendentes;
}

bool TTesteCadeias::CresceParaBaixo() const
{
    return GetSubTipo() == TSubTiposDeTeste::Egocipeto || GetSubTipo() == TSubTiposDeTeste::Descendentes;
}

QString TTesteCadeias::SufixoSubTipo() const
{
    switch (GetSubTipo()) {
    case TSubTiposDeTeste::Egocifugo:
    case TSubTiposDeTeste::Egocipeto:
        return QStringLiteral("s");
    case TSubTiposDeTeste::Ascendentes:
    case TSubTiposDeTeste::Descendentes:
        return QStringLiteral("v");
    default:
        return QString();
    }
}

void TTesteCadeias::Recalcular()
{
    TTeste::Recalcular();
    FFranjaAjustada = -1;
}

TReta *TTesteCadeias::GetRetaInferior() const
{
    return GetElementos().GetCount() > 1 ? ElementoComo<TReta>(1) : nullptr;
}

TReta *TTesteCadeias::GetRetaSuperior() const
{
    return GetElementos().GetCount() > 2 ? ElementoComo<TReta>(2) : nullptr;
}

void TTesteCadeias::RetasDaFranja(const TReta *&inferior, const TReta *&superior) const
{
    // A chain whose band is not marked yet has nothing to measure; its
    // partner reads it as a value that is not available yet.
    if (GetElementos().GetCount() <= 2)
        throw ETesteIncompleto(QStringLiteral("O teste Cadeias precisa das duas retas da franja de mensuração para ser calculado"));
    inferior = GetRetaInferior();
    if (inferior == nullptr)
        throw ETesteInvalido(QString::fromUtf8(kMensagemSegundoElemento));
    superior = GetRetaSuperior();
    if (superior == nullptr)
        throw ETesteInvalido(QString::fromUtf8(kMensagemTerceiroElemento));
}

double TTesteCadeias::GetFranja() const
{
    const TReta *inferior;
    const TReta *superior;
    RetasDaFranja(inferior, superior);
    // MyRoundTo rather than MyRound: the same whole number, without the
    // 64-bit overflow that absurd coordinates would cause.
    return MyRoundTo(superior->DistanciaPonto(inferior->GetP1()), 0);
}

void TTesteCadeias::VerificaLarguraDaFranja() const
{
    if (!(GetFranja() > 0))
        throw ETesteInvalido(QStringLiteral("A franja de mensuração do teste %1 não tem largura. As retas da franja devem estar a 50 mm "
                                            "uma da outra.")
                                 .arg(GetNome()));
}

void TTesteCadeias::ValidarElementos()
{
    const int n = GetElementos().GetCount();
    if (n >= 1 && ElementoComo<TQuadrado>(0) == nullptr)
        throw ETesteInvalido(QStringLiteral("O primeiro elemento gráfico do teste Cadeias deve ser um Quadrado"));
    if (n >= 2 && ElementoComo<TReta>(1) == nullptr)
        throw ETesteInvalido(QString::fromUtf8(kMensagemSegundoElemento));
    if (n >= 3) {
        const TReta *inferior = ElementoComo<TReta>(1);
        const TReta *superior = ElementoComo<TReta>(2);
        if (superior == nullptr)
            throw ETesteInvalido(QString::fromUtf8(kMensagemTerceiroElemento));
        if (!superior->EParalela(*inferior))
            throw ETesteInvalido(QStringLiteral("As retas inferior e superior devem ser paralelas."));
        bool naDirecao;
        if (CresceParaCima())
            naDirecao = inferior->PontoEstaAcima(superior->GetP1());
        else if (CresceParaBaixo())
            naDirecao = inferior->PontoEstaAbaixo(superior->GetP1());
        else
            throw SubTipoInvalido();
        if (!naDirecao)
            throw ETesteInvalido(QStringLiteral("Delimitação da franja de mensuração feita de forma incorreta."));
        if (GetFranja() > kFranjaPadrao)
            throw ETesteInvalido(QStringLiteral("A franja de mensuração não pode ter mais do que 50 mm."));
    }
    for (int i = kPrimeiroElo; i < n; ++i) {
        if (ElementoComo<TQuadrado>(i) == nullptr)
            throw ETesteInvalido(QString::fromUtf8(kMensagemElos));
    }
}

int TTesteCadeias::ObtemQtdElosPrimUltQuadrados(TQuadrado *&primeiro, TQuadrado *&ultimo) const
{
    primeiro = nullptr;
    ultimo = nullptr;
    const int n = GetElementos().GetCount();
    if (n <= kPrimeiroElo)
        return 0;
    const TReta *inferior;
    const TReta *superior;
    RetasDaFranja(inferior, superior);
    int quantidade = 0;
    TPonto centro;
    for (int i = kPrimeiroElo; i < n; ++i) {
        TQuadrado *elo = ElementoComo<TQuadrado>(i);
        if (elo == nullptr)
            continue;
        elo->Centro(centro);
        if (!centro.EstaEntreRetas(*inferior, *superior))
            continue;
        ++quantidade;
        if (primeiro == nullptr)
            primeiro = elo;
        ultimo = elo;
    }
    return quantidade;
}

int TTesteCadeias::GetQtdElosCandidado() const
{
    TQuadrado *primeiro;
    TQuadrado *ultimo;
    return ObtemQtdElosPrimUltQuadrados(primeiro, ultimo);
}

void TTesteCadeias::ObtemPrimUltQuadrados(TQuadrado *&primeiro, TQuadrado *&ultimo) const
{
    ObtemQtdElosPrimUltQuadrados(primeiro, ultimo);
    if (primeiro == nullptr)
        throw ETesteInvalido(QStringLiteral("Não existem quadrados válidos no teste Cadeias."));
    if (primeiro == ultimo)
        throw ETesteInvalido(QStringLiteral("O primeira e o último quadrados do teste Cadeias não podem ser o mesmo."));
}

TQuadrado *TTesteCadeias::ObterElo(int k) const
{
    DORV_ASSERT(k >= 1 && k <= GetElementos().GetCount(), QStringLiteral("Indice do elo da cadeia inválido"));
    TQuadrado *elo = ElementoComo<TQuadrado>(k + 2);
    if (elo == nullptr)
        throw ETesteInvalido(QString::fromUtf8(kMensagemElos));
    return elo;
}

TReta *TTesteCadeias::GetRetaSuperiorAjustada(double x)
{
    // Written so that a NaN width is refused as well.
    if (x > kFranjaPadrao || !(x > 0))
        throw ETesteInvalido(QStringLiteral("Comprimento da franja invalido."));
    const double franja = GetFranja();
    if (x > franja)
        throw ETesteInvalido(
            QStringLiteral("O comprimento da franja informado não pode ser maior que o comprimento da franja deste teste."));
    if (FRetaSuperiorAjustada && CompareValue(FFranjaAjustada, x, kToleranciaFranja) == 0)
        return FRetaSuperiorAjustada.get();

    std::unique_ptr<TElementoGrafico> nova;
    if (CompareValue(x, franja, kToleranciaFranja) != 0) {
        double deslocamento;
        if (CresceParaCima())
            deslocamento = -x;
        else if (CresceParaBaixo())
            deslocamento = x;
        else
            throw SubTipoInvalido();
        const TReta *inferior = GetRetaInferior();
        nova = inferior->Clone();
        static_cast<TReta &>(*nova).SetCoordenadas(inferior->GetP1().GetX(), inferior->GetP1().GetY() + deslocamento,
                                                   inferior->GetP2().GetX(), inferior->GetP2().GetY() + deslocamento);
    } else {
        nova = GetRetaSuperior()->Clone();
    }
    FRetaSuperiorAjustada.reset(static_cast<TReta *>(nova.release()));
    FFranjaAjustada = x;
    return FRetaSuperiorAjustada.get();
}

int TTesteCadeias::QtdElos(double x)
{
    if (CompareValue(x, GetFranja(), kToleranciaFranja) == 0)
        return GetQtdElosCandidado();
    const TReta *ajustada = GetRetaSuperiorAjustada(x);
    const TReta *inferior = GetRetaInferior();
    int quantidade = 0;
    TPonto centro;
    for (int i = kPrimeiroElo; i < GetElementos().GetCount(); ++i) {
        const TQuadrado *elo = ElementoComo<TQuadrado>(i);
        if (elo == nullptr)
            continue;
        elo->Centro(centro);
        if (centro.EstaEntreRetas(*inferior, *ajustada))
            ++quantidade;
    }
    return quantidade;
}

void TTesteCadeias::CalcularMedidas()
{
    LogInicioCalcularMedidas();
    LogSubTipoEMao();
    TQuadrado *primeiro;
    TQuadrado *ultimo;
    ObtemPrimUltQuadrados(primeiro, ultimo);
    LogElemento("Primeiro Quadrado Valido: %s", *primeiro);
    LogElemento("Ultimo Quadrado Valido: %s", *ultimo);
    VerificaLarguraDaFranja();

    // The drift is measured across the perpendicular from the first valid
    // link to the band's far line.
    TPonto cF, pF;
    primeiro->Centro(cF);
    GetRetaSuperior()->PontoInterseccao(cF, pF);
    const TReta *retaVertical = CriarRetaTemporaria(cF, pF, QStringLiteral("RetaVertical"));
    TPonto cL, pL;
    ultimo->Centro(cL);
    retaVertical->PontoInterseccao(cL, pL);
    const TReta *retaHorizontal = CriarRetaTemporaria(cL, pL, QStringLiteral("RetaHorizontal"));

    double ds = 2 * retaHorizontal->Comprimento();
    // Only the sagittal chains carry a side.
    if (GetSubTipo() == TSubTiposDeTeste::Egocifugo || GetSubTipo() == TSubTiposDeTeste::Egocipeto) {
        const bool negativo =
            GetMao() == TMao::Esquerda ? retaVertical->PontoEstaADireita(cL) : retaVertical->PontoEstaAEsquerda(cL);
        if (negativo)
            ds = -ds;
    }
    FDS = ds * kFranjaPadrao / GetFranja();
    LogFimCalcularMedidas();
}

double TTesteCadeias::GetDS()
{
    Calcular();
    return FDS;
}

double TTesteCadeias::GetDP()
{
    const TTestes *testes = GetTestes();
    DORV_ASSERT(testes != nullptr, QStringLiteral("O Owner (TTestes) do teste Cadeias não existe."));
    const TFolhaDeTeste *folha = testes->GetFolha();
    DORV_ASSERT(folha != nullptr, QStringLiteral("O Owner.Owner (TFolhaDeTeste) do teste Cadeias não existe."));
    DORV_ASSERT(folha->GetFolhas() != nullptr, QStringLiteral("O Owner.Owner.Owner (TFolhasDeTeste) do teste Cadeias não existe."));

    TTeste *encontrado = FindOutroTesteDaMao();
    if (encontrado == nullptr)
        throw EPropriedadeDoTesteInexistente(QStringLiteral("Impossível calcular o DPS (Desvio Primário Sagital) deste teste pois o "
                                                            "outro teste da mesma mão ainda não foi feito."));
    auto *outro = dynamic_cast<TTesteCadeias *>(encontrado);
    DORV_ASSERT(outro != nullptr, QStringLiteral("O outro teste Cadeias da mesma mão não é do tipo TTesteCadeias."));

    // The common band is the narrower one; a band without width has none.
    const double franja = GetFranja();
    const double franjaOutro = outro->GetFranja();
    VerificaLarguraDaFranja();
    outro->VerificaLarguraDaFranja();
    double q;
    int p;
    int a;
    switch (CompareValue(franja, franjaOutro, kToleranciaFranja)) {
    case 0:
        q = franja;
        p = GetQtdElosCandidado();
        a = outro->GetQtdElosCandidado();
        break;
    case -1:
        q = franja;
        p = GetQtdElosCandidado();
        a = outro->QtdElos(q);
        break;
    default:
        q = franjaOutro;
        p = QtdElos(q);
        a = outro->GetQtdElosCandidado();
        break;
    }

    Calcular();

    const QString semElos = QStringLiteral("Não foi possível medir o DP das %1, pois não existem elos válidos dentro da franja.\r\n"
                                           "Por favor, meça esse movimento manualmente.");
    if (p <= 0)
        throw ETesteInvalido(semElos.arg(GetNome()));
    if (a <= 0)
        throw ETesteInvalido(semElos.arg(outro->GetNome()));

    double v = 0;
    if (a < p)
        v = CalculaDPS(*this, a, q);
    else if (p < a)
        v = CalculaDPS(*outro, p, q);
    return v * kFranjaPadrao / q;
}

void TTesteCadeias::MarcarTestesDependentes()
{
    if (TTeste *outro = FindOutroTesteDaMao())
        outro->Dirty = true;
}

TVariaveisTeste TTesteCadeias::ListaVariaveis()
{
    TVariavelTetron dp;
    TVariavelTetron ds;
    switch (GetSubTipo()) {
    case TSubTiposDeTeste::Egocifugo:
    case TSubTiposDeTeste::Egocipeto:
        dp = TVariavelTetron::DPs;
        ds = TVariavelTetron::DSs;
        break;
    case TSubTiposDeTeste::Ascendentes:
    case TSubTiposDeTeste::Descendentes:
        dp = TVariavelTetron::DPv;
        ds = TVariavelTetron::DSv;
        break;
    default:
        throw SubTipoInvalido();
    }
    const QString sufixo = SufixoSubTipo();
    return {
        {QStringLiteral("DP") + sufixo, dp, ValorOuNaN([this] { return GetDP(); })},
        {QStringLiteral("DS") + sufixo, ds, GetDS()},
    };
}
