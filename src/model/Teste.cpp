/*
 * Implements the base sub-test and the list that owns a sheet's sub-tests. A test validates and
 * computes lazily: element changes and the sub-type and hand setters only raise
 * FRecalculoPendente. Calcular then clears the auxiliary lines, validates, runs the subclass's
 * CalcularMedidas and clears the flag only when that succeeds. Sub-type and hand changes are
 * checked through the owning TTestes, against what the sheet admits and against duplicates, and
 * partner lookups climb from the list to the sheet and its collection. The other helpers build the
 * DP/DS variable entries, draw auxiliary lines and write debug traces.
 */
#include "Teste.h"

#include "FolhaDeTeste.h"
#include "core/Logger.h"
#include "geometry/Reta.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>

// ---------------------------------------------------------------- TTeste

TTeste::TTeste()
    : FElementos(std::make_unique<TElementosTeste>(this))
    , FElementosTemporarios(std::make_unique<TElementosTeste>())
{
    // Any change to the marked elements makes the measures stale; only FElementos gets this hook,
    // so adding auxiliary lines does not.
    FElementos->OnChange = [this](TAbstractObject *sender) { OnElementosTesteChange(sender); };
}

TTeste::~TTeste() = default;

bool TTeste::Equals(const TMyObject *other) const
{
    if (!TMyObject::Equals(other))
        return false;
    const auto *teste = dynamic_cast<const TTeste *>(other);
    // Elements are left out, so two tests with different markings but equal fields compare equal.
    return teste != nullptr && teste->GetTipoDeTeste() == GetTipoDeTeste() && teste->FSubTipo == FSubTipo
        && teste->FMao == FMao && teste->FX1 == FX1 && teste->FY1 == FY1 && teste->FX2 == FX2 && teste->FY2 == FY2;
}

void TTeste::Recalcular()
{
    FRecalculoPendente = true;
}

TTiposDeTeste TTeste::GetTipoDeTeste() const
{
    // Concrete tests override this, so reaching it means a class that is not a concrete test.
    throw ETesteInvalido(QStringLiteral("Erro interno. Tipo de teste indefinido."));
}

QString TTeste::SufixoSubTipo() const
{
    // Example: a sub-type whose name starts with V gives "v".
    return NomeSubTipoDeTeste(FSubTipo).left(1).toLower();
}

void TTeste::Validar()
{
    ValidarSubTipoMao(FSubTipo, FMao);
    ValidarElementos();
}

void TTeste::Calcular()
{
    // Nothing to do while the last calculation still stands.
    if (!FRecalculoPendente)
        return;
    // The auxiliary lines of the previous run are dropped before any new one is drawn.
    FElementosTemporarios->Clear();
    Validar();
    // Catch clauses are tried in order, so the EAppAbstractException clause comes first to keep
    // geometry failures out of the rewrap. Other application and standard exceptions become
    // ETesteInvalido carrying the cause's message.
    try {
        CalcularMedidas();
    } catch (const EAppAbstractException &) {
        // Geometry that cannot be computed is a technical failure: it keeps its class.
        throw;
    } catch (const EAppException &e) {
        throw ETesteInvalido(QStringLiteral("Falha ao calcular os valores do teste: %1").arg(e.Message()));
    } catch (const std::exception &e) {
        throw ETesteInvalido(QStringLiteral("Falha ao calcular os valores do teste: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    // Reached only when validation and calculation both succeed. On any exception the test stays
    // pending, and the next Calcular tries again.
    FRecalculoPendente = false;
}

void TTeste::MarcarTestesDependentes()
{
}

TVariaveisTeste TTeste::VariaveisDPDS(const std::function<double()> &dp, const std::function<double()> &ds,
                                      const ETesteInvalido &invalido)
{
    TVariavelTetron variavelDP;
    TVariavelTetron variavelDS;
    // Both checks run before dp or ds is called, so a sub-type the kind does not take raises
    // invalido without computing anything.
    if (!SubTiposDoTipo(GetTipoDeTeste()).Contem(FSubTipo) || !VariaveisDaDirecao(FSubTipo, variavelDP, variavelDS))
        throw invalido;
    const QString sufixo = SufixoSubTipo();
    TVariaveisTeste lista;
    // The order is fixed: the DP entry first, then DS, with names like "DPv".
    lista.push_back({QStringLiteral("DP") + sufixo, variavelDP, dp()});
    lista.push_back({QStringLiteral("DS") + sufixo, variavelDS, ds()});
    return lista;
}

TReta *TTeste::CriarRetaTemporaria(const TPonto &p1, const TPonto &p2, int32_t cor, TPenStyle estilo, const QString &nome)
{
    // The line takes the points' coordinates; the points themselves are not kept.
    auto reta = std::make_unique<TReta>(p1.GetX(), p1.GetY(), p2.GetX(), p2.GetY());
    reta->SetNome(nome);
    reta->SetEstilo(estilo);
    reta->SetCor(cor);
    TReta *r = reta.get();
    // The temporary list owns the line. The returned pointer stays valid until that list is
    // cleared, which Calcular does at its start.
    FElementosTemporarios->Add(std::move(reta));
    return r;
}

TReta *TTeste::CriarRetaTemporaria(const TPonto &p1, const TPonto &p2, const QString &nome)
{
    return CriarRetaTemporaria(p1, p2, COR_RETA_TEMPORARIA, ESTILO_RETA_TEMPORARIA, nome);
}

TTeste *TTeste::FindOutroTesteDaMao() const
{
    TTestes *testes = GetTestes();
    DORV_ASSERT(testes != nullptr, QStringLiteral("O Owner (TTestes) do teste não existe."));
    // Delegated up through TTestes and the sheet to the sheet collection, which searches every
    // sheet.
    return testes->FindOutroTesteDaMao(this);
}

QString TTeste::GetNome() const
{
    return NomeTeste(GetTipoDeTeste(), FSubTipo);
}

TTestes *TTeste::GetTestes() const
{
    return dynamic_cast<TTestes *>(GetOwner());
}

void TTeste::OnElementosTesteChange(TAbstractObject *)
{
    Recalcular();
}

void TTeste::SetMao(TMao value)
{
    // Setting the current hand does nothing: no validation and no dirty mark.
    if (value == FMao)
        return;
    // The new hand is validated before anything changes, so a refusal leaves the hand and the
    // pending flag as they were.
    ValidarSubTipoMao(FSubTipo, value);
    Recalcular();
    FMao = value;
    DoDirty();
}

void TTeste::SetSubTipo(TSubTiposDeTeste value)
{
    if (value == FSubTipo)
        return;
    ValidarSubTipoMao(value, FMao);
    Recalcular();
    FSubTipo = value;
    DoDirty();
}

void TTeste::SetX1(int32_t value)
{
    // The area coordinates are not validated and do not mark the measures stale.
    FX1 = value;
    DoDirty();
}

void TTeste::SetY1(int32_t value)
{
    FY1 = value;
    DoDirty();
}

void TTeste::SetX2(int32_t value)
{
    FX2 = value;
    DoDirty();
}

void TTeste::SetY2(int32_t value)
{
    FY2 = value;
    DoDirty();
}

void TTeste::ValidarSubTipoMao(TSubTiposDeTeste subTipo, TMao mao) const
{
    TTestes *testes = GetTestes();
    DORV_ASSERT(testes != nullptr, QStringLiteral("O Owner (TTestes) do teste não existe."));
    // This test is passed along so the duplicate check skips it and examines the proposed pair
    // rather than the stored one.
    testes->VerificaTeste(this, subTipo, mao);
}

QString TTeste::NomeDaClasse() const
{
    // Example: a demangled name "ns::TTesteCadeias" becomes "TTesteCadeias"; a name without "::"
    // is kept whole.
    QString nome = QString::fromStdString(boost::core::demangle(typeid(*this).name()));
    const int pos = nome.lastIndexOf(QStringLiteral("::"));
    return pos >= 0 ? nome.mid(pos + 2) : nome;
}

bool TTeste::DebugHabilitado()
{
    return TLogger::GetInstance().IsDebugEnabled();
}

void TTeste::LogInicioCalcularMedidas() const
{
    if (DebugHabilitado())
        TLogger::GetInstance().Debug(QStringLiteral("Início da CalcularMedidas do teste ") + NomeDaClasse());
}

void TTeste::LogFimCalcularMedidas() const
{
    if (DebugHabilitado())
        TLogger::GetInstance().Debug(QStringLiteral("Fim da CalcularMedidas do teste ") + NomeDaClasse());
}

void TTeste::LogSubTipoEMao() const
{
    if (!DebugHabilitado())
        return;
    TLogger::GetInstance().Debug(QStringLiteral("SubTipo: %1").arg(NomeSubTipoDeTeste(FSubTipo)));
    TLogger::GetInstance().Debug(QStringLiteral("Mao: %1").arg(NomeMao(FMao)));
}

void TTeste::LogElemento(const char *rotulo, const TAbstractObject &elemento)
{
    if (!DebugHabilitado())
        return;
    QString texto = QString::fromUtf8(rotulo);
    // Every "%s" is replaced, and ToString is called only when debugging is on.
    texto.replace(QStringLiteral("%s"), elemento.ToString(0));
    TLogger::GetInstance().Debug(texto);
}

// ---------------------------------------------------------------- TTestes

TTestes::TTestes(TFolhaDeTeste *folha)
{
    SetOwner(folha);
}

void TTestes::VerificaTipo(const TMyObject *item) const
{
    DORV_ASSERT(dynamic_cast<const TTeste *>(item) != nullptr, QStringLiteral("A lista de testes aceita somente objetos TTeste."));
}

int TTestes::Add(std::unique_ptr<TMyObject> item)
{
    // The checks run in order: first the class, then admission and duplicates. TMyList::Add is
    // called directly because this list is not a TListaTipada. If a check throws, the item is
    // destroyed along with this function's parameter.
    VerificaTipo(item.get());
    auto *teste = static_cast<TTeste *>(item.get());
    VerificaTeste(teste, teste->GetSubTipo(), teste->GetMao());
    teste->SetOwner(this);
    return TMyList::Add(std::move(item));
}

void TTestes::SetItems(int index, std::unique_ptr<TMyObject> item)
{
    // The index is checked first, so a bad index raises before the test is examined.
    CheckIndex(index);
    VerificaTipo(item.get());
    auto *teste = static_cast<TTeste *>(item.get());
    VerificaTeste(teste, teste->GetSubTipo(), teste->GetMao());
    teste->SetOwner(this);
    TMyList::SetItems(index, std::move(item));
}

void TTestes::VerificaTeste(const TTeste *teste, TSubTiposDeTeste subTipo, TMao mao) const
{
    const TFolhaDeTeste *folha = GetFolha();
    DORV_ASSERT(folha != nullptr, QStringLiteral("Folha de Teste não associada ao teste"));
    // An undefined sub-type skips the sheet's admission check but still goes through the duplicate
    // check, so two "?" tests of the same type and hand clash.
    if (subTipo != TSubTiposDeTeste::Indefinido) {
        const TTiposDeTeste tipo = teste->GetTipoDeTeste();
        if (!TesteAdmitido(folha->GetTipoFolha(), tipo, subTipo))
            throw ESubTipoDeTesteInvalido(QStringLiteral("O teste do tipo %1  do sub-tipo %2 não é permitido para a folha %3.")
                                              .arg(NomeTipoDeTeste(tipo), NomeSubTipoDeTeste(subTipo), NomeTipoFolha(folha->GetTipoFolha())));
    }
    VerificaSeTesteExiste(teste, subTipo, mao);
}

void TTestes::VerificaSeTesteExiste(const TTeste *teste, TSubTiposDeTeste subTipo, TMao mao) const
{
    const TTiposDeTeste tipo = teste->GetTipoDeTeste();
    for (int i = 0; i < GetCount(); ++i) {
        const TTeste *outro = GetItems(i);
        // Example: adding a right-hand vertical test of a type already present as right-hand
        // vertical raises, while the same type with the left hand passes.
        if (outro != teste && outro->GetTipoDeTeste() == tipo && outro->GetMao() == mao && outro->GetSubTipo() == subTipo)
            throw ETesteDuplicado(QStringLiteral("Já existe um teste do tipo %1 da mão %2 do sub-tipo %3 para este Candidato.")
                                      .arg(NomeTipoDeTeste(tipo), NomeMao(mao), NomeSubTipoDeTeste(subTipo)));
    }
}

TTeste *TTestes::FindOutroTesteDaMao(const TTeste *teste) const
{
    // The list must sit in a sheet and the sheet in a collection; both are asserted.
    const TFolhaDeTeste *folha = GetFolha();
    DORV_ASSERT(folha != nullptr, QStringLiteral("O Owner (TFolhaDeTeste) não existe."));
    const TFolhasDeTeste *folhas = folha->GetFolhas();
    DORV_ASSERT(folhas != nullptr, QStringLiteral("O Owner.Owner (TFolhasDeTeste) do teste Cadeias não existe."));
    return folhas->FindOutroTesteDaMao(teste);
}

TTeste *TTestes::GetItems(int index) const
{
    // The cast relies on Add and SetItems admitting only TTeste objects.
    return static_cast<TTeste *>(TMyList::GetItems(index));
}

TTeste *TTestes::GetFirst() const
{
    return static_cast<TTeste *>(TMyList::GetFirst());
}

TTeste *TTestes::GetLast() const
{
    return static_cast<TTeste *>(TMyList::GetLast());
}

TTeste *TTestes::FindByID(int32_t id) const
{
    return static_cast<TTeste *>(TMyList::FindByID(id));
}

TFolhaDeTeste *TTestes::GetFolha() const
{
    return dynamic_cast<TFolhaDeTeste *>(GetOwner());
}
