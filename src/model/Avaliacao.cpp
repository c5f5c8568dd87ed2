/*
 * Holds a candidate's assessment: the test dates, the application data, the evaluator and
 * psychologist fields, the status and lock, and the test sheets and interpretations it owns.
 * Create attaches a new assessment to a candidate, who then owns it. Every setter either goes
 * through AtribuiTexto or AtribuiSeDiferente or calls DoDirty itself, so each change marks the
 * object dirty. Dates are kept at whole seconds. ValidateMessages lists each missing or
 * out-of-range field as a "Field=message" string.
 */
#include "Avaliacao.h"

#include "Atribuicoes.h"
#include "Candidato.h"
#include "ModelExceptions.h"
#include "core/General.h"

#include <QTime>

namespace {

QDateTime semMilissegundos(const QDateTime &value)
{
    // Moving a local date-time costs two time-zone conversions; loaded
    // values have no milliseconds to drop.
    if (!value.isValid() || value.time().msec() == 0)
        return value;
    // For example, 10:15:30.250 becomes 10:15:30.000. Invalid values and values already at whole
    // seconds come back unchanged.
    return value.addMSecs(-value.time().msec());
}

// What an "HH:MM" field holds when nothing was typed: "" or the bare mask.
bool horaVazia(const QString &value)
{
    const QString s = value.trimmed();
    // Trimming makes "  :  " count as ":". "00:00" also counts as empty, so a start at midnight or
    // a zero duration is taken as missing.
    return s.isEmpty() || s == QLatin1String(":") || s == QLatin1String("00:00");
}

// The current moment of the model without milliseconds. Listings create an
// assessment per row and every local date-time built costs time-zone
// look-ups, so the value is built once per second of the clock.
QDateTime AgoraSemMilissegundos()
{
    // These statics are shared by every caller and keep the last moment that was built.
    static QDate dia;
    static qint64 segundo = -1;
    static QDateTime agora;
    const QDate hoje = Today();
    const qint64 s = QDateTime::currentMSecsSinceEpoch() / 1000;
    // The value is rebuilt only when the second since the epoch or Today's date changes.
    // Assessments created within the same second therefore get the same value.
    if (hoje != dia || s != segundo) {
        const QTime hora = QTime::currentTime();
        // Built from the hour, minute and second only, so it carries no milliseconds.
        agora = QDateTime(hoje, QTime(hora.hour(), hora.minute(), hora.second()));
        dia = hoje;
        segundo = s;
    }
    return agora;
}

} // namespace

QString NomeStatusAvaliacao(TStatusAvaliacao status)
{
    // The enum value is used directly as the index; the assertion guards against a value past the
    // end of the table.
    const auto i = static_cast<std::size_t>(status);
    DORV_ASSERT(i < NOMES_STATUS_AVALIACAO.size(), QStringLiteral("Valor de enumeração fora dos limites (%1)").arg(i));
    return QString::fromUtf8(NOMES_STATUS_AVALIACAO[i]);
}

QDateTime AgoraDoModelo()
{
    // Keeps milliseconds, unlike the cached moment, so a date set a moment earlier is never later
    // than it.
    return QDateTime(Today(), QTime::currentTime());
}

TAvaliacao::TAvaliacao()
    : FFolhasDeTeste(std::make_unique<TFolhasDeTeste>(this))
    , FInterpretacoes(std::make_unique<TInterpretacoes>(this))
{
    // Both dates start at the same second.
    const QDateTime agora = AgoraSemMilissegundos();
    FDataAplicacaoDoTeste = agora;
    FDataInclusao = agora;
}

TAvaliacao::~TAvaliacao() = default;

TAvaliacao *TAvaliacao::Create(TCandidato &candidato)
{
    // A second assessment is refused with an exception, and the existing one is kept.
    if (candidato.FAvaliacao)
        throw ECandidatoJaPossuiAvaliacao(QStringLiteral("Candidado já possui uma avaliação associada a ele."));
    auto avaliacao = std::make_unique<TAvaliacao>();
    // The owner is set before the candidate takes ownership. The returned pointer stays valid
    // while the candidate holds the assessment.
    avaliacao->SetOwner(&candidato);
    candidato.FAvaliacao = std::move(avaliacao);
    return candidato.FAvaliacao.get();
}

TCandidato *TAvaliacao::GetCandidato() const
{
    // Null when there is no owner or the owner is not a TCandidato.
    return dynamic_cast<TCandidato *>(GetOwner());
}

void TAvaliacao::SetDataAplicacaoDoTeste(const QDateTime &value)
{
    // Milliseconds are dropped before the comparison, so a value that differs only in milliseconds
    // doesn't mark the object dirty.
    AtribuiSeDiferente(*this, FDataAplicacaoDoTeste, semMilissegundos(value));
}

void TAvaliacao::SetDataInclusao(const QDateTime &value)
{
    AtribuiSeDiferente(*this, FDataInclusao, semMilissegundos(value));
}

void TAvaliacao::SetTipoAplicacao(TTipoAplicacao value)
{
    // Marks the object dirty even when the value is unchanged, unlike the compared setters;
    // SetCompreendeuAsIntrucoesDoTeste and SetBloqueada do the same.
    FTipoAplicacao = value;
    DoDirty();
}

void TAvaliacao::SetCompreendeuAsIntrucoesDoTeste(TTipoSimNao value)
{
    FCompreendeuAsIntrucoesDoTeste = value;
    DoDirty();
}

void TAvaliacao::SetComportamentoDuranteTeste(const QString &value)
{
    AtribuiTexto(*this, FComportamentoDuranteTeste, value);
}

void TAvaliacao::SetNomeAvaliador(const QString &value)
{
    AtribuiTexto(*this, FNomeAvaliador, value, TAMANHO_NOME_AVALIADOR);
}

void TAvaliacao::SetHorarioAplicacao(const QString &value)
{
    AtribuiTexto(*this, FHorarioAplicacao, value, TAMANHO_HORARIO);
}

void TAvaliacao::SetDuracaoAplicacao(const QString &value)
{
    AtribuiTexto(*this, FDuracaoAplicacao, value, TAMANHO_DURACAO);
}

void TAvaliacao::SetQtdDiasAplicacao(int32_t value)
{
    AtribuiSeDiferente(*this, FQtdDiasAplicacao, value);
}

void TAvaliacao::SetStatus(TStatusAvaliacao value)
{
    AtribuiSeDiferente(*this, FStatus, value);
}

void TAvaliacao::SetMotivoAvaliacao(const QString &value)
{
    AtribuiTexto(*this, FMotivoAvaliacao, value);
}

void TAvaliacao::SetOutroMotivo(const QString &value)
{
    AtribuiTexto(*this, FOutroMotivo, value);
}

void TAvaliacao::SetObservacao(const QString &value)
{
    AtribuiTexto(*this, FObservacao, value);
}

void TAvaliacao::SetPsicologoResponsavel(const QString &value)
{
    AtribuiTexto(*this, FPsicologoResponsavel, value, TAMANHO_PSICOLOGO);
}

void TAvaliacao::SetCRP(const QString &value)
{
    AtribuiTexto(*this, FCRP, value, TAMANHO_CRP);
}

void TAvaliacao::SetBloqueada(bool value)
{
    FBloqueada = value;
    DoDirty();
}

void TAvaliacao::SetGrupo_ID(int32_t value)
{
    AtribuiSeDiferente(*this, FGrupo_ID, value);
}

void TAvaliacao::SetTabelaTetronID(const QString &value)
{
    // Cutting first means the comparison uses the cut value, so a longer text whose leading
    // characters match the stored one leaves the object clean.
    AtribuiTexto(*this, FTabelaTetron_ID, value.left(TAMANHO_TABELA_TETRON), TAMANHO_TABELA_TETRON);
}

bool TAvaliacao::Equals(const TMyObject *other) const
{
    // The base fields are compared first; the owned sheets and interpretations are not compared.
    if (!TMyObject::Equals(other))
        return false;
    const auto *o = dynamic_cast<const TAvaliacao *>(other);
    return o != nullptr
        && o->FDataAplicacaoDoTeste == FDataAplicacaoDoTeste
        && o->FTipoAplicacao == FTipoAplicacao
        && o->FCompreendeuAsIntrucoesDoTeste == FCompreendeuAsIntrucoesDoTeste
        && o->FComportamentoDuranteTeste == FComportamentoDuranteTeste
        && o->FNomeAvaliador == FNomeAvaliador
        && o->FDataInclusao == FDataInclusao
        && o->FHorarioAplicacao == FHorarioAplicacao
        && o->FDuracaoAplicacao == FDuracaoAplicacao
        && o->FQtdDiasAplicacao == FQtdDiasAplicacao
        && o->FStatus == FStatus
        && o->FMotivoAvaliacao == FMotivoAvaliacao
        && o->FOutroMotivo == FOutroMotivo
        && o->FObservacao == FObservacao
        && o->FPsicologoResponsavel == FPsicologoResponsavel
        && o->FCRP == FCRP
        && o->FBloqueada == FBloqueada
        && o->FGrupo_ID == FGrupo_ID
        && o->FTabelaTetron_ID == FTabelaTetron_ID;
}

bool TAvaliacao::ValidateMessages(QStringList &messages)
{
    // Trimming makes a field holding only spaces count as missing.
    auto vazio = [](const QString &s) { return s.trimmed().isEmpty(); };

    if (vazio(FComportamentoDuranteTeste))
        messages << QStringLiteral("ComportamentoDuranteTeste=O comportamento durante o teste do candidato é obrigatório!");
    if (vazio(FNomeAvaliador))
        messages << QStringLiteral("NomeAvaliador=O nome do avaliador é obrigatório!");
    if (vazio(FPsicologoResponsavel))
        messages << QStringLiteral("PsicologoResponsavel=O nome do psicólogo responsável é obrigatório!");
    if (vazio(FCRP))
        messages << QStringLiteral("CRP=O CRP do psicólogo responsável é obrigatório!");
    if (vazio(FMotivoAvaliacao))
        messages << QStringLiteral("MotivoAvaliacao=O motivo da avaliação é obrigatório!");
    // "Outros" is matched after trimming and upper-casing, so any letter case counts.
    if (FMotivoAvaliacao.trimmed().toUpper() == QLatin1String("OUTROS") && vazio(FOutroMotivo))
        messages << QStringLiteral("OutroMotivo=Para o motivo de avaliação Outros o campo outro motivo é obrigatório!");
    // Both dates start at the current moment, so only a date that was cleared fails this check.
    if (FDataAplicacaoDoTeste.isNull())
        messages << QStringLiteral("DataAplicacaoDoTeste=A data de Aplicação do Teste é obrigatória!");
    // Against the current moment, so today at midnight passes.
    if (!FDataAplicacaoDoTeste.isNull() && FDataAplicacaoDoTeste > AgoraDoModelo())
        messages << QStringLiteral("*=Data de Aplicação do Teste não pode ser maior que hoje!");
    if (FDataInclusao.isNull())
        messages << QStringLiteral("DataInclusao=A data de Inclusão do Teste é obrigatória!");
    if (horaVazia(FDuracaoAplicacao))
        messages << QStringLiteral("DuracaoAplicacao=A Duração do teste é obrigatória!");
    // Only zero counts as missing.
    if (FQtdDiasAplicacao == 0)
        messages << QStringLiteral("QtdDiasAplicacao=Quantidade de Dias de Aplicação do Teste é obrigatório!");
    if (horaVazia(FHorarioAplicacao))
        messages << QStringLiteral("HorarioAplicacao=O Horário de Aplicação do teste é obrigatório!");
    if (FCompreendeuAsIntrucoesDoTeste == TTipoSimNao::Indefinido)
        messages << QStringLiteral("CompreendeuAsIntrucoesDoTeste=A informação Compreendeu As Intruções Do Teste é obrigatória!");
    // Messages are appended, never cleared, so entries already in the list on entry make this
    // return false.
    return messages.isEmpty();
}
