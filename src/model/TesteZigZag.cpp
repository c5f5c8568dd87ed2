#include "TesteZigZag.h"

#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Reta.h"

namespace {

// Strokes and marked lines shorter than this are slips of the pen or the mouse.
constexpr double COMPRIMENTO_MINIMO = 2;

// A function-local static built once and returned by reference, shared by every incomplete-test
// throw.
const QString &MensagemIncompleto()
{
    static const QString mensagem = QStringLiteral(
        "O teste ZigZag Egocífugo/Egocípeto precisa de 2 retas paralelas (inferior e superior) e uma polilinha para ser calculado");
    return mensagem;
}

const QString &MensagemSemParceiro()
{
    static const QString mensagem = QStringLiteral("Impossível calcular o DPS (Desvio Primário Sagital) deste teste pois o outro "
                                                   "teste da mesma mão ainda não foi feito.");
    return mensagem;
}

// The end lies on the hand's side of the start: rightwards for the right
// hand (a vertical stroke included), strictly leftwards for the left hand.
bool NoSentidoDaMao(const TReta &traco, TMao mao)
{
    const double inicio = traco.GetP1().GetX();
    const double fim = traco.GetP2().GetX();
    return mao == TMao::Direita ? fim >= inicio : fim < inicio;
}

} // namespace

// These accessors yield nullptr both for an empty slot and for an element of the wrong kind.
TReta *TTesteZigZag::GetRetaInferior() const
{
    return GetElementos().GetCount() > 0 ? ElementoComo<TReta>(0) : nullptr;
}

TReta *TTesteZigZag::GetRetaSuperior() const
{
    return GetElementos().GetCount() > 1 ? ElementoComo<TReta>(1) : nullptr;
}

TPoliLinha *TTesteZigZag::GetPoliLinha() const
{
    return GetElementos().GetCount() > 2 ? ElementoComo<TPoliLinha>(2) : nullptr;
}

// Complete means exactly three elements: lines in slots 0 and 1, and a polyline of at least 3
// points in slot 2. Otherwise ObtemProximaReta returns nullptr and ProcessaAngulos throws.
bool TTesteZigZag::MarcacaoCompleta() const
{
    const TPoliLinha *poliLinha = GetPoliLinha();
    return GetElementos().GetCount() == 3 && GetRetaInferior() != nullptr && GetRetaSuperior() != nullptr && poliLinha != nullptr
        && poliLinha->GetPontos().GetCount() >= 3;
}

// Only filled slots are checked. Both lines must be horizontal, parallel and at least
// COMPRIMENTO_MINIMO long, with the far line on the sub-type's side of the base. The band's width
// is not checked.
void TTesteZigZag::ValidarElementos()
{
    const int n = GetElementos().GetCount();
    if (n >= 1) {
        const TReta *base = GetRetaInferior();
        if (base == nullptr)
            throw ETesteInvalido(QStringLiteral("O primeiro elemento gráfico do teste ZigZag Egocífugo/Egocípeto deve ser uma Reta."));
        if (!base->RetaHorizontal())
            throw ETesteInvalido(QStringLiteral("A reta base do teste ZigZag deve ser horizontal."));
        if (base->Comprimento() < COMPRIMENTO_MINIMO)
            throw ETesteInvalido(QStringLiteral("A reta base do teste ZigZag é muito pequena."));
    }
    if (n >= 2) {
        const TReta *base = GetRetaInferior();
        const TReta *reta10cm = GetRetaSuperior();
        if (reta10cm == nullptr)
            throw ETesteInvalido(QStringLiteral("O segundo elemento gráfico do teste ZigZag Egocífugo/Egocípeto deve ser uma Reta."));
        if (!reta10cm->EParalela(*base))
            throw ETesteInvalido(QStringLiteral("A reta a 10 cm deve ser paralela a reta base no teste ZigZag Egocífugo/Egocípeto."));
        if (!reta10cm->RetaHorizontal())
            throw ETesteInvalido(QStringLiteral("A reta a 10 cm do teste ZigZag deve ser horizontal."));
        if (reta10cm->Comprimento() < COMPRIMENTO_MINIMO)
            throw ETesteInvalido(QStringLiteral("A reta a 10 cm do teste ZigZag é muito pequena."));
        switch (GetSubTipo()) {
        case TSubTiposDeTeste::Egocifugo:
            if (!base->PontoEstaAcima(reta10cm->GetP1()))
                throw ETesteInvalido(QStringLiteral("A reta 10cm deve estar acima da reta base no teste Egocífugo."));
            break;
        case TSubTiposDeTeste::Egocipeto:
            if (!base->PontoEstaAbaixo(reta10cm->GetP1()))
                throw ETesteInvalido(QStringLiteral("A reta 10cm deve estar abaixo da reta base no teste Egocípeto."));
            break;
        default:
            throw ETesteInvalido(
                QStringLiteral("SubTipo inválido para o teste ZigZag. Defina o SubTipo como Egocífugo ou Egocípeto."));
        }
    }
    if (n >= 3) {
        const TPoliLinha *poliLinha = GetPoliLinha();
        if (poliLinha == nullptr)
            throw ETesteInvalido(QStringLiteral("O terceiro elemento gráfico do teste ZigZag Egocífugo/Egocípeto deve ser PoliLinha."));
        if (poliLinha->GetPontos().GetCount() < 3)
            throw ETesteInvalido(QStringLiteral("A PoliLinha do teste ZigZag Egocífugo/Egocípeto deve ter no mínimo 3 pontos."));
    }
    if (n >= 4)
        throw ETesteInvalido(QStringLiteral("No teste ZigZag Egocífugo/Egocípeto somente são permitidas 2 retas e uma polilinha."));
}

// The scan starts at segment 0, or after posicao. It returns the next segment at least
// COMPRIMENTO_MINIMO long whose midpoint lies between the two lines and stores its index in
// posicao. A stroke that crosses the band with its midpoint outside it is skipped.
TReta *TTesteZigZag::ObtemProximaReta(int &posicao, bool primeira)
{
    if (!MarcacaoCompleta())
        return nullptr;
    const TReta &base = *GetRetaInferior();
    const TReta &reta10cm = *GetRetaSuperior();
    TListaDeRetas &tracos = GetPoliLinha()->GetListaDeRetas();
    TPonto meio;
    for (int i = primeira ? 0 : posicao + 1; i < tracos.GetCount(); ++i) {
        TReta *traco = tracos.GetItems(i);
        if (traco->Comprimento() < COMPRIMENTO_MINIMO)
            continue;
        traco->PontoMedio(meio);
        if (meio.EstaEntreRetas(base, reta10cm)) {
            posicao = i;
            return traco;
        }
    }
    return nullptr;
}

// The loop moves ultima forward until the scan runs out. Both no valid stroke and a single valid
// stroke raise ETesteInvalido.
void TTesteZigZag::ObtemPrimeiraUltimaRetas(TReta *&primeira, TReta *&ultima)
{
    int posicao = -1;
    primeira = ObtemProximaReta(posicao, true);
    ultima = primeira;
    for (TReta *reta = primeira; reta != nullptr; reta = ObtemProximaReta(posicao, false))
        ultima = reta;
    if (primeira == nullptr)
        throw ETesteInvalido(QStringLiteral("Não existem retas válidas no teste ZigZag Egocífugo/Egocípeto."));
    if (primeira == ultima)
        throw ETesteInvalido(
            QStringLiteral("A primeira e a última reta válida do teste ZigZag Egocífugo/Egocípeto não podem ser a mesma reta."));
}

void TTesteZigZag::CalcularMedidas()
{
    LogInicioCalcularMedidas();
    if (GetElementos().GetCount() != 3)
        throw ETesteIncompleto(MensagemIncompleto());
    DORV_ASSERT(MarcacaoCompleta(), QStringLiteral("Os elementos do teste ZigZag não foram validados."));
    const TReta &reta10cm = *GetRetaSuperior();
    if (DebugHabilitado()) {
        LogSubTipoEMao();
        LogElemento("Reta Inferior: %s", *GetRetaInferior());
        LogElemento("Reta Superior: %s", reta10cm);
        LogElemento("PoliLinha: %s", *GetPoliLinha());
    }

    TReta *primeira = nullptr;
    TReta *ultima = nullptr;
    ObtemPrimeiraUltimaRetas(primeira, ultima);
    if (DebugHabilitado()) {
        LogElemento("Primeira Reta Valida: %s", *primeira);
        LogElemento("Ultima Reta Valida: %s", *ultima);
    }

    TPonto mF, pe, mL, peDSS;
    primeira->PontoMedio(mF);
    reta10cm.PontoInterseccao(mF, pe);
    // Perpendicular to the band through the first stroke: the drift is
    // measured across it. When mF lies on the far line it has no length and
    // counts as the vertical through mF, which is what the band's normal is.
    const TReta *retaVertical = CriarRetaTemporaria(mF, pe, QStringLiteral("RetaVertical"));
    // peDSS is the foot of mL on RetaVertical, so the length of RetaDSS is the last stroke's
    // drift. It is stored in millimetres as measured, with no rescaling to a band width.
    ultima->PontoMedio(mL);
    retaVertical->PontoInterseccao(mL, peDSS);
    const TReta *retaDSS = CriarRetaTemporaria(mL, peDSS, QStringLiteral("RetaDSS"));
    double dss = retaDSS->Comprimento();
    // The drift is negative when mL lies left of RetaVertical for the right hand, or right of it
    // for the left hand. A zero drift stays unsigned.
    const bool negativo =
        GetMao() == TMao::Direita ? retaVertical->PontoEstaAEsquerda(mL) : retaVertical->PontoEstaADireita(mL);
    if (negativo && dss != 0)
        dss = -dss;

    // FDSS is written only after the base measures return.
    TTesteConjuntoRetas::CalcularMedidas();
    FDSS = dss;
    LogFimCalcularMedidas();
}

double TTesteZigZag::GetDSS()
{
    Calcular();
    return FDSS;
}

// Counts the strokes at least COMPRIMENTO_MINIMO long that lie at least partly in the band,
// starting at the first one that goes the hand's way. When the count reaches 2k-1, it copies that
// stroke's end into vertice and returns true. Otherwise it leaves vertice alone, sets qtdAngulos
// to half the count rounded down, and returns false. Example: k = 2 stops at the third counted
// stroke; seven counted strokes and no stop give 3 angles.
bool TTesteZigZag::ProcessaAngulos(int k, TPonto &vertice, int &qtdAngulos)
{
    if (!MarcacaoCompleta())
        throw ETesteIncompleto(MensagemIncompleto());
    const TReta &base = *GetRetaInferior();
    const TReta &reta10cm = *GetRetaSuperior();
    TListaDeRetas &tracos = GetPoliLinha()->GetListaDeRetas();
    const int alvo = 2 * k - 1;
    int contador = 0;
    for (int i = 0; i < tracos.GetCount(); ++i) {
        const TReta &traco = *tracos.GetItems(i);
        if (traco.Comprimento() < COMPRIMENTO_MINIMO || !traco.EstaParcialmenteEntreRetas(base, reta10cm))
            continue;
        // The count starts at the first counted stroke that goes the hand's
        // way; whatever comes before it is ignored.
        if (contador == 0 && !NoSentidoDaMao(traco, GetMao()))
            continue;
        if (++contador == alvo) {
            vertice.SetX(traco.GetP2().GetX());
            vertice.SetY(traco.GetP2().GetY());
            return true;
        }
    }
    qtdAngulos = contador / 2;
    return false;
}

// With k = -1 the target is -3, which the count never reaches, so the call always runs to the end
// and yields only the angle count.
int TTesteZigZag::GetQtdAngulos()
{
    TPonto nenhum;
    int qtdAngulos = 0;
    ProcessaAngulos(-1, nenhum, qtdAngulos);
    return qtdAngulos;
}

// Raises whenever stroke 2k-1 is not reached; a k of 0 or below never is.
void TTesteZigZag::GetVertice(int k, TPonto &vertice)
{
    int qtdAngulos = 0;
    if (!ProcessaAngulos(k, vertice, qtdAngulos))
        throw ETesteInvalido(QStringLiteral("Problema na marcação dos Zig Zags. Por favor, refaça o teste Zig Zag das 2 mãos marcando "
                                            "somente os vertices de cada zig zag."));
}

// Returns the vertex's distance from the far line, negated for Egocifugo, with zero left unsigned.
double TTesteZigZag::CalcularDPS(TTesteZigZag &teste, int k)
{
    TPonto vertice;
    teste.GetVertice(k, vertice);
    const double distancia = teste.GetRetaSuperior()->DistanciaPonto(vertice);
    return teste.GetSubTipo() == TSubTiposDeTeste::Egocifugo && distancia != 0 ? -distancia : distancia;
}

double TTesteZigZag::GetDPS()
{
    Calcular();
    DORV_ASSERT(GetTestes() != nullptr, QStringLiteral("O Owner (TTestes) do teste ZigZag não existe."));
    auto *outro = dynamic_cast<TTesteZigZag *>(FindOutroTesteDaMao());
    // A partner still without its lines and polyline is not done yet either.
    if (outro == nullptr || !outro->MarcacaoCompleta())
        throw EPropriedadeDoTesteInexistente(MensagemSemParceiro());
    // The test with more angles is measured at the vertex whose index equals the other test's
    // angle count, and equal counts give 0. Example: 5 angles here and 3 in the partner measure
    // this test's third vertex, the end of its fifth counted stroke. A partner with 0 angles leads
    // to vertex 0, which GetVertice rejects.
    const int a = GetQtdAngulos();
    const int c = outro->GetQtdAngulos();
    if (a > c)
        return CalcularDPS(*this, c);
    if (c > a)
        return CalcularDPS(*outro, a);
    return 0;
}
