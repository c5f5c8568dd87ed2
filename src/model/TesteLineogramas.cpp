/*
 * Validates and measures the lineograms: a model line and the line the examinee drew. The model
 * line is horizontal for Horizontais and vertical otherwise. CalcularMedidas drops the drawn
 * midpoint onto the model line. The perpendicular offset becomes FDS and the offset along the
 * model line from its midpoint becomes FDP, each signed by sub-type and hand, and the drawn length
 * becomes FCL. GetMCL averages FCL over the same-hand lineograms on every lineogram sheet, so
 * MarcarTestesDependentes marks the same-hand tests in this collection.
 */
#include "TesteLineogramas.h"

#include "FolhaDeTeste.h"
#include "geometry/Reta.h"

namespace {

const char *const kNomeTestes = "Lineogramas Verticais, Horizontais e Sagitais";

ETesteInvalido SubTipoInvalido()
{
    return ETesteInvalido(
        QStringLiteral("SubTipo inválido para o teste Lineogramas. Defina o SubTipo como Verticais, Horizontais ou Sagitais."));
}

} // namespace

void TTesteLineogramas::ValidarElementos()
{
    const int n = GetElementos().GetCount();
    if (n >= 1) {
        const TReta *base = ElementoComo<TReta>(0);
        if (base == nullptr)
            throw ETesteInvalido(QStringLiteral("O primeiro elemento gráfico do teste %1 deve ser uma Reta").arg(QString::fromUtf8(kNomeTestes)));
        // Every sub-type other than Horizontais needs a vertical base, including one that is not a
        // lineogram's; CalcularMedidas then rejects it.
        if (GetSubTipo() == TSubTiposDeTeste::Horizontais) {
            if (!base->RetaHorizontal())
                throw ETesteInvalido(QStringLiteral("A reta base do teste Lineograma deve ser horizontal."));
        } else if (!base->RetaVertical()) {
            throw ETesteInvalido(QStringLiteral("A reta base do teste Lineograma deve ser vertical."));
        }
    }
    if (n >= 2 && ElementoComo<TReta>(1) == nullptr)
        throw ETesteInvalido(QStringLiteral("O segundo elemento gráfico do teste %1 deve ser uma Reta").arg(QString::fromUtf8(kNomeTestes)));
    if (n >= 3)
        throw ETesteInvalido(QStringLiteral("No teste dos %1 somente são permitidas 2 retas").arg(QString::fromUtf8(kNomeTestes)));
}

void TTesteLineogramas::CalcularMedidas()
{
    LogInicioCalcularMedidas();
    if (GetElementos().GetCount() < 2)
        throw ETesteIncompleto(
            QStringLiteral("O teste dos %1 precisa de 2 retas para ser calculado.").arg(QString::fromUtf8(kNomeTestes)));
    const TReta *base = ElementoComo<TReta>(0);
    const TReta *pessoa = ElementoComo<TReta>(1);
    DORV_ASSERT(base != nullptr && pessoa != nullptr, QStringLiteral("Os elementos do teste Lineogramas não foram validados."));
    if (DebugHabilitado()) {
        LogSubTipoEMao();
        LogElemento("Reta Base: %s", *base);
        LogElemento("Reta Pessoa: %s", *pessoa);
    }

    TPonto mB, mP, f;
    base->PontoMedio(mB);
    pessoa->PontoMedio(mP);
    // f is the foot of the drawn midpoint on the model line. RetaDY is the perpendicular offset,
    // and RetaDX is the offset along the model line from its midpoint.
    base->PontoInterseccao(mP, f);
    const TReta *retaDY = CriarRetaTemporaria(mP, f, QStringLiteral("RetaDY"));
    CriarRetaTemporaria(mB, mP, QStringLiteral("RetaD"));
    const TReta *retaDX = CriarRetaTemporaria(mB, f, QStringLiteral("RetaDX"));

    const bool direita = GetMao() == TMao::Direita;
    double ds = retaDY->Comprimento();
    double dp = retaDX->Comprimento();
    switch (GetSubTipo()) {
    case TSubTiposDeTeste::Horizontais:
        // For Horizontais, a drawn midpoint below the model line makes DS negative. DP is negative
        // when the model midpoint is right of RetaDY for the right hand, or left of it for the
        // left hand.
        if (base->PontoEstaAbaixo(mP))
            ds = -ds;
        if (direita ? retaDY->PontoEstaADireita(mB) : retaDY->PontoEstaAEsquerda(mB))
            dp = -dp;
        break;
    case TSubTiposDeTeste::Sagitais:
    case TSubTiposDeTeste::Verticais: {
        // Only Sagitais gives DS a sign, using the hand-dependent side of the base.
        if (GetSubTipo() == TSubTiposDeTeste::Sagitais && (direita ? base->PontoEstaAEsquerda(mP) : base->PontoEstaADireita(mP)))
            ds = -ds;
        // The sign compares the model midpoint with the perpendicular to the
        // model line through the drawn midpoint. When the drawn midpoint lies
        // on the model line RetaDY has no length (and no direction), so the
        // perpendicular is built from the model line itself.
        TReta perpendicular;
        const TReta *referencia = retaDY;
        if (retaDY->Comprimento() == 0) {
            const double dx = base->GetP2().GetX() - base->GetP1().GetX();
            const double dy = base->GetP2().GetY() - base->GetP1().GetY();
            // Turning the model direction (dx, dy) to (-dy, dx) gives a line through f
            // perpendicular to the model line.
            perpendicular.SetCoordenadas(f.GetX(), f.GetY(), f.GetX() - dy, f.GetY() + dx);
            referencia = &perpendicular;
        }
        if (referencia->PontoEstaAcima(mB))
            dp = -dp;
        break;
    }
    default:
        throw SubTipoInvalido();
    }
    // Adding +0 turns a sign-flipped zero into +0, so no "-0.0" is shown.
    FDS = ds + 0.0;
    FDP = dp + 0.0;
    FCL = pessoa->Comprimento();
    LogFimCalcularMedidas();
}

double TTesteLineogramas::GetDP()
{
    Calcular();
    return FDP;
}

double TTesteLineogramas::GetDS()
{
    Calcular();
    return FDS;
}

double TTesteLineogramas::GetCL()
{
    Calcular();
    return FCL;
}

double TTesteLineogramas::GetMCL()
{
    Calcular();
    const TTestes *testes = GetTestes();
    DORV_ASSERT(testes != nullptr, QStringLiteral("O Owner do teste Lineogramas não existe."));
    const TFolhaDeTeste *folha = testes->GetFolha();
    DORV_ASSERT(folha != nullptr, QStringLiteral("O Owner.Owner (TFolhaDeTeste) do teste Lineogramas não existe."));
    const TFolhasDeTeste *folhas = folha->GetFolhas();
    DORV_ASSERT(folhas != nullptr, QStringLiteral("O Owner.Owner.Owner (TFolhasDeTeste) do teste Lineogramas não existe."));

    double soma = 0;
    int quantidade = 0;
    for (int i = 0; i < folhas->GetCount(); ++i) {
        const TFolhaDeTeste *f = folhas->GetItems(i);
        if (f->GetTipoFolha() != TTipoFolha::Lineogramas)
            continue;
        // Every lineogram of this hand on every lineogram sheet is counted, and GetCL runs each
        // test's own Calcular.
        for (int j = 0; j < f->GetTestes().GetCount(); ++j) {
            auto *lineograma = dynamic_cast<TTesteLineogramas *>(f->GetTestes().GetItems(j));
            if (lineograma != nullptr && lineograma->GetMao() == GetMao()) {
                soma += lineograma->GetCL();
                ++quantidade;
            }
        }
    }
    // Exactly three lineograms of this hand must exist across all sheets; fewer or more raise.
    // ListaVariaveis wraps GetMCL in ValorOuNaN.
    if (quantidade != 3)
        throw EPropriedadeDoTesteInexistente(QStringLiteral("Impossível calcular o MCL (Média do Comprimento Linear) deste teste pois os "
                                                            "outros testes da mesma mão ainda não foram feitos."));
    // Example: lengths 90, 100 and 110 give 100.
    return soma / 3;
}

void TTesteLineogramas::MarcarTestesDependentes()
{
    const TTestes *testes = GetTestes();
    DORV_ASSERT(testes != nullptr, QStringLiteral("O Owner do teste Lineogramas não existe."));
    // Only tests in this test's own collection are marked, including this one.
    for (int i = 0; i < testes->GetCount(); ++i) {
        auto *lineograma = dynamic_cast<TTesteLineogramas *>(testes->GetItems(i));
        if (lineograma != nullptr && lineograma->GetMao() == GetMao())
            lineograma->Dirty = true;
    }
}

TVariaveisTeste TTesteLineogramas::ListaVariaveis()
{
    TVariaveisTeste lista = VariaveisDPDS([this] { return GetDP(); }, [this] { return GetDS(); }, SubTipoInvalido());
    // The CL entry takes the sub-type suffix and is stored under the CLmin variable id.
    lista.push_back({QStringLiteral("CL") + SufixoSubTipo(), TVariavelTetron::CLmin, GetCL()});
    lista.push_back({QStringLiteral("MCL"), TVariavelTetron::MCL, ValorOuNaN([this] { return GetMCL(); })});
    return lista;
}
