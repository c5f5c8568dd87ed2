/*
 * Gives each examinee setter its size limit or dirty marking, compares examinees field by field
 * and checks the examinee's required data. ValidateMessages also appends the assessment's messages
 * to the same list, so one call covers both objects. The text fields go through AtribuiTexto with
 * their TAMANHO_ limit. The enum and bool setters assign the value directly and call DoDirty.
 */
#include "Candidato.h"

#include "Atribuicoes.h"
#include "core/General.h"

QString NomeSexo(TSexo sexo)
{
    // The enum's ordinal indexes NOMES_SEXO; for example, Feminino is 2 and gives "Feminino". The
    // assertion guards against a value cast in from outside the three names.
    const auto i = static_cast<std::size_t>(sexo);
    DORV_ASSERT(i < NOMES_SEXO.size(), QStringLiteral("Valor de enumeração fora dos limites (%1)").arg(i));
    return QString::fromUtf8(NOMES_SEXO[i]);
}

TCandidato::TCandidato() = default;

TCandidato::~TCandidato() = default;

void TCandidato::SetNome(const QString &value)
{
    AtribuiTexto(*this, FNome, value, TAMANHO_NOME);
}

void TCandidato::SetTipoDocumento(const QString &value)
{
    AtribuiTexto(*this, FTipoDocumento, value, TAMANHO_TIPO_DOCUMENTO);
}

void TCandidato::SetDocumento(const QString &value)
{
    AtribuiTexto(*this, FDocumento, value, TAMANHO_DOCUMENTO);
}

void TCandidato::SetDataNascimento(const QDateTime &value)
{
    AtribuiSeDiferente(*this, FDataNascimento, value);
}

void TCandidato::SetNaturalidade(const QString &value)
{
    AtribuiTexto(*this, FNaturalidade, value, TAMANHO_NATURALIDADE);
}

void TCandidato::SetSexo(TSexo value)
{
    // Calls DoDirty on every call, even when the value does not change, unlike the text fields
    // that go through AtribuiTexto.
    FSexo = value;
    DoDirty();
}

void TCandidato::SetEstadoCivil(const QString &value)
{
    AtribuiTexto(*this, FEstadoCivil, value, TAMANHO_ESTADO_CIVIL);
}

void TCandidato::SetGrauDeInstrucao(const QString &value)
{
    AtribuiTexto(*this, FGrauDeInstrucao, value, TAMANHO_GRAU_DE_INSTRUCAO);
}

void TCandidato::SetProfissao(const QString &value)
{
    AtribuiTexto(*this, FProfissao, value, TAMANHO_PROFISSAO);
}

void TCandidato::SetMaoDominante(TMao value)
{
    FMaoDominante = value;
    DoDirty();
}

void TCandidato::SetJaFezOTeste(bool value)
{
    FJaFezOTeste = value;
    DoDirty();
}

void TCandidato::SetParaQueFez(const QString &value)
{
    AtribuiTexto(*this, FParaQueFez, value, TAMANHO_PARA_QUE_FEZ);
}

void TCandidato::SetUtilizaAlgumMedicamento(bool value)
{
    FUtilizaAlgumMedicamento = value;
    DoDirty();
}

void TCandidato::SetMedicamentosUtilizados(const QString &value)
{
    // No size is passed here, unlike for every other text field of the examinee.
    AtribuiTexto(*this, FMedicamentosUtilizados, value);
}

bool TCandidato::Equals(const TMyObject *other) const
{
    // The base comparison runs first, so only objects that pass it reach the field checks.
    if (!TMyObject::Equals(other))
        return false;
    // A non-examinee or a null other gives nullptr here, which makes the result false.
    const auto *o = dynamic_cast<const TCandidato *>(other);
    return o != nullptr
        && o->FNome == FNome
        && o->FTipoDocumento == FTipoDocumento
        && o->FDocumento == FDocumento
        && o->FDataNascimento == FDataNascimento
        && o->FNaturalidade == FNaturalidade
        && o->FSexo == FSexo
        && o->FEstadoCivil == FEstadoCivil
        && o->FGrauDeInstrucao == FGrauDeInstrucao
        && o->FProfissao == FProfissao
        && o->FMaoDominante == FMaoDominante
        && o->FJaFezOTeste == FJaFezOTeste
        && o->FParaQueFez == FParaQueFez
        && o->FUtilizaAlgumMedicamento == FUtilizaAlgumMedicamento
        && o->FMedicamentosUtilizados == FMedicamentosUtilizados;
}

bool TCandidato::ValidateMessages(QStringList &messages)
{
    // Text made only of spaces counts as missing, the same as an empty string.
    auto vazio = [](const QString &s) { return s.trimmed().isEmpty(); };

    // Each message has the form "Field=Text", with the field name before the "="; every failing
    // rule adds its own message, so several can appear at once.
    if (vazio(FNome))
        messages << QStringLiteral("Nome=O Nome do Candidato é obrigatório!");
    if (vazio(FTipoDocumento))
        messages << QStringLiteral("TipoDocumento=O Tipo de Documento do Candidato é obrigatório!");
    if (vazio(FDocumento))
        messages << QStringLiteral("Documento=O Documento do Candidato é obrigatório!");
    if (FDataNascimento.isNull())
        messages << QStringLiteral("DataNascimento=A Data de Nascimento do Candidato é obrigatória!");
    if (vazio(FNaturalidade))
        messages << QStringLiteral("Naturalidade=A Naturalidade do Candidato é obrigatória!");
    if (FSexo == TSexo::NaoInformado)
        messages << QStringLiteral("Sexo=O Sexo do Candidato é obrigatório!");
    if (vazio(FEstadoCivil))
        messages << QStringLiteral("EstadoCivil=O Estado Civil do Candidato é obrigatório!");
    if (vazio(FGrauDeInstrucao))
        messages << QStringLiteral("GrauDeInstrucao=A Escolaridade do Candidato é obrigatória!");
    if (vazio(FProfissao))
        messages << QStringLiteral("Profissao=A Profissao do Candidato é obrigatória!");
    // The medicine list is required only when the examinee says they take medication.
    if (FUtilizaAlgumMedicamento && vazio(FMedicamentosUtilizados))
        messages << QStringLiteral("MedicamentosUtilizados=Descreva os medicamentos utilizados pelo Candidato.");
    // Only "CPF" in this very case is checked; other documents have no check digits.
    if (FTipoDocumento.trimmed() == QLatin1String("CPF") && !ValidarCPF(FDocumento.trimmed()))
        messages << QStringLiteral("Documento=O Documento do Candidato é inválido.");
    // The assessment adds its messages to the same list, and its own return value is not used.
    if (FAvaliacao)
        FAvaliacao->ValidateMessages(messages);
    // The result depends on the whole list, so a list that already held messages gives false even
    // for a valid examinee.
    return messages.isEmpty();
}
