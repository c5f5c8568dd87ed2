/*
 * Validates and measures one chain test. Element 0 is a square, elements 1 and 2 are the band
 * lines, and each element from index 3 on is a link square. CalcularMedidas finds the first and
 * last link whose centre lies between the band lines and stores the lateral drift FDS, scaled from
 * the band width to 50. GetDP fetches the partner chain of the same hand, lets TFranjaDeMensuracao
 * choose a common band and link counts, and combines the per-link distances CalculaDPS gives for
 * both chains. FFranja holds the adjusted far line, which Recalcular drops through Esquecer.
 */
#include "TesteCadeias.h"

#include "FolhaDeTeste.h"
#include "FranjaDeMensuracao.h"
#include "core/General.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"

#include <cmath>
#include <deque>

namespace {

// Index of the first link element, since indices 0 to 2 hold the square and the two band lines.
// ObterElo's k = 1 maps to this index.
constexpr int kPrimeiroElo = 3;
// Every drift and deviation is referred to a band of this width.
constexpr double kFranjaPadrao = 50;

// Returned as a value rather than thrown, so that the same error can be thrown here and also
// handed to VariaveisDPDS in ListaVariaveis.
ETesteInvalido SubTipoInvalido()
{
    return ETesteInvalido(QStringLiteral("SubTipo inválido para o teste Cadeias. Defina o SubTipo como Egocífugo, Egocípeto, "
                                         "Ascendente ou Descendente."));
}

// These messages are shared by ValidarElementos, RetasDaFranja and ObterElo, so the same text is
// reported wherever the check fails.
const char *const kMensagemSegundoElemento = "O segundo elemento gráfico do teste Cadeias deve ser uma Reta";
const char *const kMensagemTerceiroElemento = "O terceiro elemento gráfico do teste Cadeias deve ser uma Reta";
const char *const kMensagemElos = "A partir do terceiro elemento gráfico do teste Cadeias somente é permitido Quadrados";

// Twice the distance from the k-th link's leading side to the test's far
// line of a band of width x; negative for the chains that grow upwards.
double CalculaDPS(TTesteCadeias &teste, int k, double x)
{
    // ObterElo asserts that k is in range and raises ETesteInvalido when the element is not a
    // square.
    const TQuadrado *elo = teste.ObterElo(k);
    TPonto ponto;
    double d;
    // Downward chains measure from the link's lower midpoint with a positive sign. Upward chains,
    // and any other sub-type, fall into the else branch and use the upper midpoint with a negative
    // sign.
    if (teste.GetSubTipo() == TSubTiposDeTeste::Egocipeto || teste.GetSubTipo() == TSubTiposDeTeste::Descendentes) {
        elo->PontoMedioInferior(ponto);
        d = 1;
    } else {
        elo->PontoMedioSuperior(ponto);
        d = -1;
    }
    // Example: a lower midpoint 12 away from the adjusted line of a downward chain gives 2 * 12 *
    // 1 = 24.
    return 2 * teste.GetRetaSuperiorAjustada(x)->DistanciaPonto(ponto) * d;
}

} // namespace

// The band helper is built with the 50 reference width.
TTesteCadeias::TTesteCadeias()
    : FFranja(std::make_unique<TFranjaDeMensuracao>(kFranjaPadrao))
{
}

TTesteCadeias::~TTesteCadeias() = default;

// Both direction predicates are false for a sub-type that is not a chain's, and callers turn that
// case into SubTipoInvalido.
bool TTesteCadeias::CresceParaCima() const
{
    return GetSubTipo() == TSubTiposDeTeste::Egocifugo || GetSubTipo() == TSubTiposDeTeste::Ascendentes;
}

bool TTesteCadeias::CresceParaBaixo() const
{
    return GetSubTipo() == TSubTiposDeTeste::Egocipeto || GetSubTipo() == TSubTiposDeTeste::Descendentes;
}

// The sagittal pair shares "s" and the vertical pair shares "v".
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

// The base recalculation runs first. Then the cached adjusted line is forgotten, so
// GetRetaSuperiorAjustada rebuilds it from the current band lines.
void TTesteCadeias::Recalcular()
{
    TTeste::Recalcular();
    FFranja->Esquecer();
}

TReta *TTesteCadeias::GetRetaInferior() const
{
    // Returns nullptr both when element 1 does not exist and when it is not a TReta.
    return GetElementos().GetCount() > 1 ? ElementoComo<TReta>(1) : nullptr;
}

TReta *TTesteCadeias::GetRetaSuperior() const
{
    // Returns nullptr both when element 2 does not exist and when it is not a TReta.
    return GetElementos().GetCount() > 2 ? ElementoComo<TReta>(2) : nullptr;
}

void TTesteCadeias::RetasDaFranja(const TReta *&inferior, const TReta *&superior) const
{
    // A chain whose band is not marked yet has nothing to measure; its
    // partner reads it as a value that is not available yet.
    if (GetElementos().GetCount() <= 2)
        throw ETesteIncompleto(QStringLiteral("O teste Cadeias precisa das duas retas da franja de mensuração para ser calculado"));
    // Once three or more elements exist, a wrong kind at index 1 or 2 makes the test invalid
    // rather than incomplete.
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
    // A missing band line throws from RetasDaFranja before Largura is reached.
    return TFranjaDeMensuracao::Largura(*inferior, *superior);
}

void TTesteCadeias::VerificaLarguraDaFranja() const
{
    // Written as !(x > 0) so that a NaN width is rejected as well as zero or a negative width.
    if (!(GetFranja() > 0))
        throw ETesteInvalido(QStringLiteral("A franja de mensuração do teste %1 não tem largura. As retas da franja devem estar a 50 mm "
                                            "uma da outra.")
                                 .arg(GetNome()));
}

// Only the elements present so far are checked, so a partially marked test passes. Each rule
// applies once its element exists.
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
        // Only a band wider than 50 is rejected. A narrower band is accepted, and its results are
        // later scaled up to 50.
        if (GetFranja() > kFranjaPadrao)
            throw ETesteInvalido(QStringLiteral("A franja de mensuração não pode ter mais do que 50 mm."));
    }
    // Every element from index 3 on must be a square, whether or not its centre lies in the band.
    for (int i = kPrimeiroElo; i < n; ++i) {
        if (ElementoComo<TQuadrado>(i) == nullptr)
            throw ETesteInvalido(QString::fromUtf8(kMensagemElos));
    }
}

// Non-square elements are skipped here rather than rejected, and links whose centre falls outside
// the band are not counted. primeiro and ultimo follow element order.
int TTesteCadeias::ObtemQtdElosPrimUltQuadrados(TQuadrado *&primeiro, TQuadrado *&ultimo) const
{
    primeiro = nullptr;
    ultimo = nullptr;
    const int n = GetElementos().GetCount();
    // With no element past the band lines, this returns 0 without looking at the lines, so fewer
    // than four elements never throws here.
    if (n <= kPrimeiroElo)
        return 0;
    const TReta *inferior;
    const TReta *superior;
    // From this point on, missing or wrongly typed band lines raise.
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

// With exactly one valid link, primeiro equals ultimo and is rejected, because a drift needs two
// distinct links.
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
    // The links start at element 3: the k-th one exists while k + 2 is an element.
    DORV_ASSERT(k >= 1 && k + 2 < GetElementos().GetCount(), QStringLiteral("Indice do elo da cadeia inválido"));
    // Unlike the counting loop, which skips them, a non-square link here is reported as invalid.
    TQuadrado *elo = ElementoComo<TQuadrado>(k + 2);
    if (elo == nullptr)
        throw ETesteInvalido(QString::fromUtf8(kMensagemElos));
    return elo;
}

// The direction lambda gives -1 for upward chains and 1 for downward chains. It throws
// SubTipoInvalido for other sub-types whenever FFranja calls it.
TReta *TTesteCadeias::GetRetaSuperiorAjustada(double x)
{
    const TReta *inferior;
    const TReta *superior;
    RetasDaFranja(inferior, superior);
    return FFranja->RetaSuperiorAjustada(*inferior, *superior, x, [this] {
        if (CresceParaCima())
            return -1.0;
        if (CresceParaBaixo())
            return 1.0;
        throw SubTipoInvalido();
    });
}

int TTesteCadeias::QtdElos(double x)
{
    // When Comparar finds x equal to the chain's own band width, the candidate count is reused and
    // no adjusted line is built.
    if (TFranjaDeMensuracao::Comparar(x, GetFranja()) == 0)
        return GetQtdElosCandidado();
    const TReta *ajustada = GetRetaSuperiorAjustada(x);
    std::deque<TPonto> centros;
    for (int i = kPrimeiroElo; i < GetElementos().GetCount(); ++i) {
        if (const TQuadrado *elo = ElementoComo<TQuadrado>(i)) {
            centros.emplace_back();
            elo->Centro(centros.back());
        }
    }
    // GetRetaInferior is not null here, because GetRetaSuperiorAjustada has already passed
    // RetasDaFranja.
    return TFranjaDeMensuracao::Contar(*GetRetaInferior(), *ajustada, centros);
}

void TTesteCadeias::CalcularMedidas()
{
    LogInicioCalcularMedidas();
    LogSubTipoEMao();
    TQuadrado *primeiro;
    TQuadrado *ultimo;
    // Raises unless two distinct valid links exist, and this happens before the band width is
    // checked.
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
    // The last link's centre is projected onto RetaVertical. RetaHorizontal, from that centre to
    // its foot, is the lateral offset.
    retaVertical->PontoInterseccao(cL, pL);
    const TReta *retaHorizontal = CriarRetaTemporaria(cL, pL, QStringLiteral("RetaHorizontal"));

    // Example: a foot 6 away gives ds = 12.
    double ds = 2 * retaHorizontal->Comprimento();
    // Only the sagittal chains carry a side.
    if (GetSubTipo() == TSubTiposDeTeste::Egocifugo || GetSubTipo() == TSubTiposDeTeste::Egocipeto) {
        // For the left hand, right of the vertical is negative. For the right hand, left of the
        // vertical is negative.
        const bool negativo =
            GetMao() == TMao::Esquerda ? retaVertical->PontoEstaADireita(cL) : retaVertical->PontoEstaAEsquerda(cL);
        if (negativo)
            ds = -ds;
    }
    // The result is referred to 50: ds = 12 with a band of 40 gives 12 * 50 / 40 = 15.
    // VerificaLarguraDaFranja above guarantees a positive divisor.
    FDS = ds * kFranjaPadrao / GetFranja();
    LogFimCalcularMedidas();
}

double TTesteCadeias::GetDS()
{
    // FDS is read only after Calcular, and any exception Calcular raises reaches the caller.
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

    // ListaVariaveis wraps GetDP in ValorOuNaN, so a missing partner gives NaN there.
    TTeste *encontrado = FindOutroTesteDaMao();
    if (encontrado == nullptr)
        throw EPropriedadeDoTesteInexistente(QStringLiteral("Impossível calcular o DPS (Desvio Primário Sagital) deste teste pois o "
                                                            "outro teste da mesma mão ainda não foi feito."));
    auto *outro = dynamic_cast<TTesteCadeias *>(encontrado);
    DORV_ASSERT(outro != nullptr, QStringLiteral("O outro teste Cadeias da mesma mão não é do tipo TTesteCadeias."));

    // The common band is the narrower one; a band without width has none.
    const double franja = GetFranja();
    // Both widths are read before the checks. GetFranja itself raises if either chain's band lines
    // are missing.
    const double franjaOutro = outro->GetFranja();
    VerificaLarguraDaFranja();
    outro->VerificaLarguraDaFranja();
    // Each side supplies its width, its candidate count and a counter for a narrower width.
    // FranjaComum returns the common width together with the counts QtdEste and QtdOutro.
    const TFranjaDeMensuracao::RFranjaComum comum = TFranjaDeMensuracao::FranjaComum(
        {franja, [this] { return GetQtdElosCandidado(); }, [this](double q) { return QtdElos(q); }},
        {franjaOutro, [outro] { return outro->GetQtdElosCandidado(); }, [outro](double q) { return outro->QtdElos(q); }});

    Calcular();

    const QString semElos = QStringLiteral("Não foi possível medir o DP das %1, pois não existem elos válidos dentro da franja.\r\n"
                                           "Por favor, meça esse movimento manualmente.");
    // A common band that holds no link of one chain cannot give a deviation, and the message names
    // whichever chain is empty.
    if (comum.QtdEste <= 0)
        throw ETesteInvalido(semElos.arg(GetNome()));
    if (comum.QtdOutro <= 0)
        throw ETesteInvalido(semElos.arg(outro->GetNome()));

    // Both chains' link distances are taken against the common width, so neither chain is measured
    // beyond the narrower band.
    return TFranjaDeMensuracao::DesvioPrimario(
        comum, kFranjaPadrao, [&](int k) { return CalculaDPS(*this, k, comum.Largura); },
        [&](int k) { return CalculaDPS(*outro, k, comum.Largura); });
}

void TTesteCadeias::MarcarTestesDependentes()
{
    // Only the partner chain of the same hand is marked. When there is no partner, nothing
    // changes.
    if (TTeste *outro = FindOutroTesteDaMao())
        outro->Dirty = true;
}

TVariaveisTeste TTesteCadeias::ListaVariaveis()
{
    // Only DP is wrapped in ValorOuNaN, so errors from GetDS reach the caller.
    return VariaveisDPDS([this] { return ValorOuNaN([this] { return GetDP(); }); }, [this] { return GetDS(); }, SubTipoInvalido());
}
