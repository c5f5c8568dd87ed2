/*
 * Keeps the sheets of one assessment and the sub-tests on each sheet. It enforces that no two
 * sheets share type and number, both on Add and SetItems and when a sheet's type changes. The
 * sheet's queries (which sub-tests are missing, and whether it is complete) search the owning
 * list, so they look across all sheets of the assessment. A sheet must be in a list before
 * ListaTestesDisponiveis is called.
 */
#include "FolhaDeTeste.h"

#include "Avaliacao.h"
#include "core/Configuracao.h"

#include <QDir>

namespace {

// Chains pair by direction: away from and towards the body, up and down.
bool SaoCadeiasParceiras(TSubTiposDeTeste a, TSubTiposDeTeste b)
{
    // Order does not matter; for example, (Egocipeto, Egocifugo) and (Egocifugo, Egocipeto) both
    // give true.
    auto par = [a, b](TSubTiposDeTeste x, TSubTiposDeTeste y) { return (a == x && b == y) || (a == y && b == x); };
    return par(TSubTiposDeTeste::Egocifugo, TSubTiposDeTeste::Egocipeto)
        || par(TSubTiposDeTeste::Ascendentes, TSubTiposDeTeste::Descendentes);
}

} // namespace

// ---------------------------------------------------------------- TFolhaDeTeste

TFolhaDeTeste::TFolhaDeTeste()
    : FTestes(std::make_unique<TTestes>(this))
{
}

TFolhaDeTeste::~TFolhaDeTeste() = default;

TFolhaDeTeste *TFolhaDeTeste::Create(TFolhasDeTeste &folhas)
{
    auto folha = std::make_unique<TFolhaDeTeste>();
    // The pointer is taken before the move. If Add refuses the sheet, the sheet is destroyed and
    // the exception passes on to the caller.
    TFolhaDeTeste *f = folha.get();
    folhas.Add(std::move(folha));
    return f;
}

TFolhasDeTeste *TFolhaDeTeste::GetFolhas() const
{
    return dynamic_cast<TFolhasDeTeste *>(GetOwner());
}

void TFolhaDeTeste::SetNomeArquivo(const QString &value)
{
    if (value == FNomeArquivo)
        return;
    FNomeArquivo = value;
    DoDirty();
}

void TFolhaDeTeste::SetNumeroFolha(int32_t value)
{
    if (value == FNumeroFolha)
        return;
    FNumeroFolha = value;
    DoDirty();
}

void TFolhaDeTeste::SetTipoFolha(TTipoFolha value)
{
    // The check runs before the assignment, so on an exception the former type stays.
    ValidaTipoFolha(value);
    FTipoFolha = value;
    DoDirty();
}

void TFolhaDeTeste::ValidaTipoFolha(TTipoFolha tipo) const
{
    const TFolhasDeTeste *folhas = GetFolhas();
    // A sheet that is not in a list has nothing to clash with, so any type is accepted.
    if (folhas == nullptr)
        return;
    // The current number is used, so changing the number first and then setting the type checks
    // the new pair.
    folhas->VerificaSeTipoFolhaExiste(this, tipo, FNumeroFolha);
    // Every sub-test already on the sheet must be admitted by the new type. A single one that is
    // not admitted blocks the change.
    for (int i = 0; i < FTestes->GetCount(); ++i) {
        const TTeste *teste = FTestes->GetItems(i);
        if (!TesteAdmitido(tipo, teste->GetTipoDeTeste(), teste->GetSubTipo()))
            throw ETipoDeFolhaInvalido(
                QStringLiteral("Não é possível alterar o tipo de folha para %1, pois já existem testes associados a esta folha.")
                    .arg(NomeTipoFolha(tipo)));
    }
}

QString TFolhaDeTeste::GetNumeroFolhaAsString() const
{
    // The precision pads with zeros to seven digits; for example, 42 gives "0000042". Larger
    // numbers keep all their digits.
    return QString::asprintf("%7.7d", FNumeroFolha);
}

QString TFolhaDeTeste::GetNomeArquivoCompleto() const
{
    // An empty folder gets a bare separator, so the result becomes a root-relative path.
    QString pasta = getConfiguracao().DirAvaliacao;
    // Folders written on either platform may end with either separator.
    if (!pasta.endsWith(QLatin1Char('\\')) && !pasta.endsWith(QLatin1Char('/')))
        pasta += QDir::separator();
    return pasta + FNomeArquivo;
}

TListaTestesDisponiveis TFolhaDeTeste::ListaTestesDisponiveis(TMao mao) const
{
    const TFolhasDeTeste *folhas = GetFolhas();
    DORV_ASSERT(folhas != nullptr, QStringLiteral("O Owner (TFolhasDeTeste) não existe."));
    TListaTestesDisponiveis lista;
    for (TTiposDeTeste tipo : TODOS_TIPOS_DE_TESTE) {
        const TConjuntoSubTipos admitidos = SubTiposAdmitidos(FTipoFolha, tipo);
        for (TSubTiposDeTeste subTipo : TODOS_SUBTIPOS_DE_TESTE) {
            if (!admitidos.Contem(subTipo))
                continue;
            // The search spans every sheet of the assessment, so a sub-test captured on another
            // sheet also counts as present here.
            TTeste *teste = folhas->FindTesteByTipoESubTipoEMao(tipo, subTipo, mao);
            // Entries come in type order and then sub-type order, one for each admitted pair.
            lista.push_back({NomeTeste(tipo, subTipo), tipo, subTipo, teste == nullptr, teste});
        }
    }
    return lista;
}

bool TFolhaDeTeste::EstaCompleta() const
{
    for (TMao mao : {TMao::Esquerda, TMao::Direita}) {
        for (const RItemTesteDisponivel &item : ListaTestesDisponiveis(mao)) {
            if (item.Disponivel)
                return false;
        }
    }
    // A sheet type that admits no sub-types gives empty lists, and so it counts as complete.
    return true;
}

bool TFolhaDeTeste::Equals(const TMyObject *other) const
{
    if (!TMyObject::Equals(other))
        return false;
    const auto *folha = dynamic_cast<const TFolhaDeTeste *>(other);
    // Beyond the base checks, only the file name is compared; the type, number and tests are left
    // out.
    return folha != nullptr && folha->FNomeArquivo == FNomeArquivo;
}

QString TFolhaDeTeste::ToString(int level) const
{
    return Indentacao(level) + QStringLiteral("FolhaDeTeste: {\r\n") + Indentacao(level + 1)
        + QStringLiteral("NomeArquivo: \"%1\",\r\n").arg(FNomeArquivo) + Indentacao(level + 1)
        + QStringLiteral("NomeArquivoCompleto: \"%1\",\r\n").arg(GetNomeArquivoCompleto()) + Indentacao(level) + QStringLiteral("}");
}

// ---------------------------------------------------------------- TFolhasDeTeste

TFolhasDeTeste::TFolhasDeTeste(TAvaliacao *avaliacao)
{
    // The owner is set directly, with no SetOwner call; GetAvaliacao then recovers it through a
    // cast.
    FOwner = avaliacao;
}

TAvaliacao *TFolhasDeTeste::GetAvaliacao() const
{
    return dynamic_cast<TAvaliacao *>(GetOwner());
}

TFolhaDeTeste *TFolhasDeTeste::Adota(std::unique_ptr<TMyObject> &item, const TFolhaDeTeste *substituida) const
{
    auto *folha = dynamic_cast<TFolhaDeTeste *>(item.get());
    DORV_ASSERT(folha != nullptr, QStringLiteral("A lista de folhas aceita somente objetos TFolhaDeTeste."));
    // The sheet is skipped by identity, and so is the one being replaced, so re-inserting the same
    // object is not a clash with itself.
    VerificaSeTipoFolhaExiste(folha, folha->GetTipoFolha(), folha->GetNumeroFolha(), substituida);
    return folha;
}

int TFolhasDeTeste::Add(std::unique_ptr<TMyObject> item)
{
    // Ownership is set before the base Add takes the item.
    Adota(item, nullptr)->SetOwner(this);
    return TMyList::Add(std::move(item));
}

void TFolhasDeTeste::SetItems(int index, std::unique_ptr<TMyObject> item)
{
    // The index is checked first, so GetItems(index) below refers to a real sheet.
    CheckIndex(index);
    // The sheet being replaced does not count as a duplicate of the new one.
    Adota(item, GetItems(index))->SetOwner(this);
    TMyList::SetItems(index, std::move(item));
}

void TFolhasDeTeste::VerificaSeTipoFolhaExiste(const TFolhaDeTeste *folha, TTipoFolha tipo, int32_t numero) const
{
    VerificaSeTipoFolhaExiste(folha, tipo, numero, nullptr);
}

void TFolhasDeTeste::VerificaSeTipoFolhaExiste(const TFolhaDeTeste *folha, TTipoFolha tipo, int32_t numero,
                                               const TFolhaDeTeste *ignorada) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const TFolhaDeTeste *outra = GetItems(i);
        // For example, with a Lineogramas sheet numbered 5 in the list, another Lineogramas sheet
        // numbered 5 throws, while number 6 passes.
        if (outra != folha && outra != ignorada && outra->GetTipoFolha() == tipo && outra->GetNumeroFolha() == numero)
            throw ETipoDeFolhaInvalido(
                QStringLiteral("Já existe uma folha do tipo %1 na avaliação com o mesmo número de identificação.").arg(NomeTipoFolha(tipo)));
    }
}

TTeste *TFolhasDeTeste::FindTesteByTipoESubTipoEMao(TTiposDeTeste tipo, TSubTiposDeTeste subTipo, TMao mao) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const TTestes &testes = GetItems(i)->GetTestes();
        for (int j = 0; j < testes.GetCount(); ++j) {
            TTeste *teste = testes.GetItems(j);
            if (teste->GetTipoDeTeste() == tipo && teste->GetSubTipo() == subTipo && teste->GetMao() == mao)
                return teste;
        }
    }
    return nullptr;
}

TTeste *TFolhasDeTeste::FindOutroTesteDaMao(const TTeste *teste) const
{
    const TTiposDeTeste tipo = teste->GetTipoDeTeste();
    for (int i = 0; i < GetCount(); ++i) {
        const TTestes &testes = GetItems(i)->GetTestes();
        for (int j = 0; j < testes.GetCount(); ++j) {
            TTeste *outro = testes.GetItems(j);
            // This keeps tests of the same type and hand, but with a different sub-type than the
            // one given.
            if (outro->GetMao() != teste->GetMao() || outro->GetSubTipo() == teste->GetSubTipo() || outro->GetTipoDeTeste() != tipo)
                continue;
            // A chain has four directions but only one partner.
            if (outro->GetTipoDeTeste() == TTiposDeTeste::Cadeias && !SaoCadeiasParceiras(outro->GetSubTipo(), teste->GetSubTipo()))
                continue;
            return outro;
        }
    }
    return nullptr;
}

TListaFolhasDisponiveis TFolhasDeTeste::ListaFolhasDisponiveis() const
{
    TListaFolhasDisponiveis lista;
    for (TTipoFolha tipo : TODOS_TIPOS_FOLHA)
        lista[static_cast<std::size_t>(tipo)] = {NomeTipoFolha(tipo), tipo, true, QString(), QString()};
    for (int i = 0; i < GetCount(); ++i) {
        const TFolhaDeTeste *folha = GetItems(i);
        // Two sheets of the same type with different numbers fill the same entry, and the later
        // sheet in the list wins.
        RItemFolhaDisponivel &item = lista[static_cast<std::size_t>(folha->GetTipoFolha())];
        item.Disponivel = false;
        item.NumeroFolha = folha->GetNumeroFolhaAsString();
        item.NomeArquivoCompleto = folha->GetNomeArquivoCompleto();
    }
    return lista;
}

TFolhaDeTeste *TFolhasDeTeste::GetItems(int index) const
{
    // The static_cast relies on Add and SetItems, which admit only TFolhaDeTeste objects through
    // Adota.
    return static_cast<TFolhaDeTeste *>(TMyList::GetItems(index));
}

TFolhaDeTeste *TFolhasDeTeste::GetFirst() const
{
    return static_cast<TFolhaDeTeste *>(TMyList::GetFirst());
}

TFolhaDeTeste *TFolhasDeTeste::GetLast() const
{
    return static_cast<TFolhaDeTeste *>(TMyList::GetLast());
}

TFolhaDeTeste *TFolhasDeTeste::FindByID(int32_t id) const
{
    return static_cast<TFolhaDeTeste *>(TMyList::FindByID(id));
}
