#include "TesteParalelas.h"

#include "FolhaDeTeste.h"
#include "FranjaDeMensuracao.h"
#include "core/General.h"
#include "geometry/Ponto.h"
#include "geometry/Reta.h"

#include <cmath>
#include <deque>

namespace {

// Drawn lines shorter than this are not lines the examinee made.
constexpr double COMPRIMENTO_MINIMO = 2;
// The band may be narrower than the printed 100 mm, never wider; every
// drift and deviation is referred to this width.
constexpr double FRANJA_MAXIMA = 100;

// Returns a new exception by value, thrown wherever a branch on the sub-type finds neither
// Egocifugo nor Egocipeto.
ETesteInvalido SubTipoInvalido()
{
    return ETesteInvalido(QStringLiteral("SubTipo inválido para o teste Paralelas. Defina o SubTipo como Egocífugo ou Egocípeto."));
}

// The message is a function-local static, built on the first call and returned by reference, so
// every incomplete-test throw shares one string.
const QString &MensagemIncompleto()
{
    static const QString mensagem =
        QStringLiteral("O teste das Paralelas Egocífugas/Egocípetas precisa de pelo menos 4 retas para ser calculado");
    return mensagem;
}

} // namespace

// The band helper is created here with the 100 mm limit, so FFranja is set before any method below
// uses it.
TTesteParalelas::TTesteParalelas()
    : FFranja(std::make_unique<TFranjaDeMensuracao>(FRANJA_MAXIMA))
{
}

TTesteParalelas::~TTesteParalelas() = default;

// Each of the three slot accessors yields nullptr both when the slot is still empty and when
// ElementoComo finds a non-line there; ValidarElementos relies on this to report a wrong kind of
// element.
TReta *TTesteParalelas::GetRetaBase() const
{
    return GetElementos().GetCount() > 0 ? ElementoComo<TReta>(0) : nullptr;
}

TReta *TTesteParalelas::GetRetaInferior() const
{
    return GetElementos().GetCount() > 1 ? ElementoComo<TReta>(1) : nullptr;
}

TReta *TTesteParalelas::GetRetaSuperior() const
{
    return GetElementos().GetCount() > 2 ? ElementoComo<TReta>(2) : nullptr;
}

void TTesteParalelas::Recalcular()
{
    TTeste::Recalcular();
    FFranja->Esquecer();
}

double TTesteParalelas::GetFranja() const
{
    const TReta *inferior = GetRetaInferior();
    const TReta *superior = GetRetaSuperior();
    if (inferior == nullptr || superior == nullptr)
        throw ETesteIncompleto(MensagemIncompleto());
    return TFranjaDeMensuracao::Largura(*inferior, *superior);
}

void TTesteParalelas::ValidarElementos()
{
    const int n = GetElementos().GetCount();
    const bool egocifugo = GetSubTipo() == TSubTiposDeTeste::Egocifugo;
    const bool egocipeto = GetSubTipo() == TSubTiposDeTeste::Egocipeto;
    if (n >= 1) {
        const TReta *base = GetRetaBase();
        if (base == nullptr)
            throw ETesteInvalido(QStringLiteral("O primeiro elemento gráfico do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta."));
        if (!base->RetaHorizontal())
            throw ETesteInvalido(QStringLiteral("A reta base deve ser horizontal."));
    }
    if (n >= 2) {
        const TReta *base = GetRetaBase();
        const TReta *reta6 = GetRetaInferior();
        if (reta6 == nullptr)
            throw ETesteInvalido(QStringLiteral("O segundo elemento gráfico do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta."));
        if (!reta6->EParalela(*base))
            throw ETesteInvalido(QStringLiteral("A reta da 6a linha deve ser paralela a reta base."));
        if (!reta6->RetaHorizontal())
            throw ETesteInvalido(QStringLiteral("A reta da 6a linha deve ser horizontal."));
        if (egocifugo) {
            if (!base->PontoEstaAcima(reta6->GetP1()))
                throw ETesteInvalido(QStringLiteral("A reta da 6a linha deve estar acima da reta base no teste Egocífugo."));
        } else if (egocipeto) {
            if (!base->PontoEstaAbaixo(reta6->GetP1()))
                throw ETesteInvalido(QStringLiteral("A reta da 6a linha deve estar abaixo da reta base no teste Egocípeto."));
        } else {
            throw SubTipoInvalido();
        }
    }
    if (n >= 3) {
        const TReta *base = GetRetaBase();
        const TReta *reta6 = GetRetaInferior();
        const TReta *reta10 = GetRetaSuperior();
        if (reta10 == nullptr)
            throw ETesteInvalido(QStringLiteral("O terceiro elemento gráfico do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta."));
        if (!reta10->EParalela(*base))
            throw ETesteInvalido(QStringLiteral("A reta 10 cm deve ser paralela a reta base."));
        if (!reta10->RetaHorizontal())
            throw ETesteInvalido(QStringLiteral("A reta 10 cm deve ser horizontal."));
        if (egocifugo) {
            if (!reta6->PontoEstaAcima(reta10->GetP1()))
                throw ETesteInvalido(QStringLiteral("A reta da 10 cm deve estar acima da reta 6a linha no teste Egocífugo."));
        } else if (egocipeto) {
            if (!reta6->PontoEstaAbaixo(reta10->GetP1()))
                throw ETesteInvalido(QStringLiteral("A reta da 10 cm deve estar abaixo da reta 6a linha no teste Egocípeto."));
        } else {
            throw SubTipoInvalido();
        }
        // Only the upper limit is enforced here; CalcularMedidas rejects bands under 1 mm.
        if (GetFranja() > FRANJA_MAXIMA)
            throw ETesteInvalido(QStringLiteral("A franja de mensuração não pode ter mais do que 100mm."));
    }
    if (n >= 4) {
        const TReta *reta6 = GetRetaInferior();
        TPonto meio;
        for (int i = 3; i < n; ++i) {
            const TReta *reta = ElementoComo<TReta>(i);
            if (reta == nullptr)
                throw ETesteInvalido(
                    QStringLiteral("O elemento gráfico de número %1 do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta.").arg(i));
            reta->PontoMedio(meio);
            // Only the side of line 1 is checked here: a line past the far
            // line is kept, it just does not count.
            if (egocifugo ? reta6->PontoEstaAbaixo(meio) : reta6->PontoEstaAcima(meio))
                throw ETesteInvalido(QStringLiteral("O ponto médio da reta desenhada deve estar dentro da franja de mensuração."));
        }
    }
}

TReta *TTesteParalelas::ObtemProximaReta(int &posicao, bool primeira)
{
    const TReta *inferior = GetRetaInferior();
    const TReta *superior = GetRetaSuperior();
    if (inferior == nullptr || superior == nullptr)
        return nullptr;
    TPonto meio;
    for (int i = primeira ? 3 : std::max(posicao + 1, 3); i < GetElementos().GetCount(); ++i) {
        TReta *reta = ElementoComo<TReta>(i);
        if (reta == nullptr || reta->Comprimento() < COMPRIMENTO_MINIMO)
            continue;
        reta->PontoMedio(meio);
        if (meio.EstaEntreRetas(*inferior, *superior)) {
            posicao = i;
            return reta;
        }
    }
    return nullptr;
}

TReta *TTesteParalelas::GetUltimaReta()
{
    TReta *ultima = nullptr;
    int posicao = -1;
    for (TReta *reta = ObtemProximaReta(posicao, true); reta != nullptr; reta = ObtemProximaReta(posicao, false))
        ultima = reta;
    return ultima;
}

TReta *TTesteParalelas::GetRetaSuperiorAjustada(double x)
{
    const TReta *inferior = GetRetaInferior();
    const TReta *superior = GetRetaSuperior();
    if (inferior == nullptr || superior == nullptr)
        throw ETesteIncompleto(MensagemIncompleto());
    return FFranja->RetaSuperiorAjustada(*inferior, *superior, x, [this] {
        switch (GetSubTipo()) {
        case TSubTiposDeTeste::Egocifugo:
            return -1.0;
        case TSubTiposDeTeste::Egocipeto:
            return 1.0;
        default:
            throw SubTipoInvalido();
        }
    });
}

int TTesteParalelas::QtdRetas(double x)
{
    if (TFranjaDeMensuracao::Comparar(x, GetFranja()) == 0)
        return GetQtdRetasCandidato();
    const TReta *ajustada = GetRetaSuperiorAjustada(x);
    std::deque<TPonto> meios;
    int posicao = -1;
    for (TReta *reta = ObtemProximaReta(posicao, true); reta != nullptr; reta = ObtemProximaReta(posicao, false)) {
        meios.emplace_back();
        reta->PontoMedio(meios.back());
    }
    return TFranjaDeMensuracao::Contar(*GetRetaInferior(), *ajustada, meios);
}

void TTesteParalelas::CalcularMedidas()
{
    LogInicioCalcularMedidas();
    if (GetElementos().GetCount() < 4)
        throw ETesteIncompleto(MensagemIncompleto());
    const TReta *reta10 = GetRetaSuperior();
    // The drift axis is anchored on element 3, the first drawn line, whether or not it is valid.
    // The line whose drift is measured is the last valid one.
    const TReta *primeiraDesenhada = ElementoComo<TReta>(3);
    DORV_ASSERT(reta10 != nullptr && primeiraDesenhada != nullptr, QStringLiteral("Os elementos do teste Paralelas não foram validados."));
    if (DebugHabilitado()) {
        LogSubTipoEMao();
        LogElemento("Reta Apos 6 Linha: %s", *primeiraDesenhada);
        LogElemento("Reta 10 cm: %s", *reta10);
    }
    // The drift is referred to the band's width; a band that rounds to no
    // width at all (line 2 on line 1) cannot carry it.
    const double franja = GetFranja();
    if (franja < 1)
        throw ETesteInvalido(QStringLiteral("A franja de mensuração não pode ter menos do que 1mm."));

    TPonto m3, pePS, mU, peZPS;
    primeiraDesenhada->PontoMedio(m3);
    reta10->PontoInterseccao(m3, pePS);
    const TReta *retaPS = CriarRetaTemporaria(m3, pePS, QStringLiteral("RetaPS"));

    const TReta *ultima = GetUltimaReta();
    if (ultima == nullptr)
        throw ETesteInvalido(QStringLiteral(
            "Não existem retas válidas dentro da franja de mensuração do teste Paralelas Egocífugas/Egocípetas. Marque as retas "
            "desenhadas pelo candidato que tenham pelo menos 2mm e o ponto médio entre a reta da 6a linha e a reta 10 cm."));
    ultima->PontoMedio(mU);
    retaPS->PontoInterseccao(mU, peZPS);
    const TReta *retaZPS = CriarRetaTemporaria(mU, peZPS, QStringLiteral("RetaZPS"));
    double dss = retaZPS->Comprimento();
    // The drift is negative when mU lies left of RetaPS for the right hand, or right of it for the
    // left hand. A zero drift stays unsigned.
    const bool negativo = GetMao() == TMao::Direita ? retaPS->PontoEstaAEsquerda(mU) : retaPS->PontoEstaADireita(mU);
    if (negativo && dss != 0)
        dss = -dss;
    // Example: a 4 mm drift on an 80 mm band becomes 4 * 100 / 80 = 5.
    dss = dss * FRANJA_MAXIMA / franja;

    // FDSS is written only after the base measures return, so a throw there leaves it as it was.
    TTesteConjuntoRetas::CalcularMedidas();
    FDSS = dss;
    LogFimCalcularMedidas();
}

double TTesteParalelas::GetDSS()
{
    Calcular();
    return FDSS;
}

// Returns the distance from the midpoint of the n-th line given by ObterReta to the far line of a
// band of width x, negated for Egocifugo. A zero distance stays unsigned. Example: 3 mm gives -3
// for Egocifugo and 3 for Egocipeto.
double TTesteParalelas::CalculaDPS(TTesteParalelas &teste, int n, double x)
{
    const TReta *reta = teste.ObterReta(n);
    DORV_ASSERT(reta != nullptr, QStringLiteral("A reta %1 das paralelas não existe.").arg(n));
    TPonto meio;
    reta->PontoMedio(meio);
    const double distancia = teste.GetRetaSuperiorAjustada(x)->DistanciaPonto(meio);
    return teste.GetSubTipo() == TSubTiposDeTeste::Egocifugo && distancia != 0 ? -distancia : distancia;
}

double TTesteParalelas::GetDPS()
{
    const TTestes *testes = GetTestes();
    DORV_ASSERT(testes != nullptr, QStringLiteral("O Owner (TTestes) do teste Paralelas não existe."));
    const TFolhaDeTeste *folha = testes->GetFolha();
    DORV_ASSERT(folha != nullptr, QStringLiteral("O Owner.Owner (TFolhaDeTeste) do teste Paralelas não existe."));
    DORV_ASSERT(folha->GetFolhas() != nullptr, QStringLiteral("O Owner.Owner.Owner (TFolhasDeTeste) do teste Paralelas não existe."));

    auto *outro = dynamic_cast<TTesteParalelas *>(FindOutroTesteDaMao());
    // A partner still without its band or any drawn line is not done yet either.
    if (outro == nullptr || outro->GetElementos().GetCount() < 4)
        throw EPropriedadeDoTesteInexistente(QStringLiteral("Impossível calcular o DPS (Desvio Primário Sagital) deste teste pois o "
                                                            "outro teste da mesma mão ainda não foi feito."));

    // Each side passes its own band width, its candidate count and a counter for any width.
    // FranjaComum settles the shared width Largura and the two counts QtdEste and QtdOutro.
    const TFranjaDeMensuracao::RFranjaComum comum = TFranjaDeMensuracao::FranjaComum(
        {GetFranja(), [this] { return GetQtdRetasCandidato(); }, [this](double q) { return QtdRetas(q); }},
        {outro->GetFranja(), [outro] { return outro->GetQtdRetasCandidato(); }, [outro](double q) { return outro->QtdRetas(q); }});
    // Calcular runs only after the partner check and the shared band, so a missing partner raises
    // before this test is measured.
    Calcular();

    const auto semRetas = [](const QString &nome) {
        return ETesteInvalido(QStringLiteral("Não foi possível medir o DP das %1, pois não existem retas válidas dentro da franja.").arg(nome)
                              + QStringLiteral("\r\nPor favor, meça esse movimento manualmente."));
    };
    // A side with no valid line in the shared band gives no deviation; the message names that
    // test.
    if (comum.QtdEste <= 0)
        throw semRetas(GetNome());
    if (comum.QtdOutro <= 0)
        throw semRetas(outro->GetNome());

    // Both tests' lines are measured against the far line of the shared width, and DesvioPrimario
    // combines them with the 100 mm reference.
    return TFranjaDeMensuracao::DesvioPrimario(
        comum, FRANJA_MAXIMA, [&](int n) { return CalculaDPS(*this, n, comum.Largura); },
        [&](int n) { return CalculaDPS(*outro, n, comum.Largura); });
}
