#pragma once

#include "FolhaDeTeste.h"
#include "Interpretacao.h"
#include "core/AbstractObject.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class TCandidato;

// Stored as 'I' and 'C'; new assessments are Coletiva and the program never
// changes it.
enum class TTipoAplicacao : uint8_t {
    Individual,
    Coletiva,
};

// Answer to the step-1 question about difficulty with the instructions.
enum class TTipoSimNao : uint8_t {
    Indefinido,
    Sim,
    Nao,
};

enum class TStatusAvaliacao : uint8_t {
    Incompleta,
    Completa,
};

constexpr std::array<const char *, 2> NOMES_STATUS_AVALIACAO = {"Incompleta", "Completa"};
QString NomeStatusAvaliacao(TStatusAvaliacao status);

// The current moment as the model sees it: the date of Today() (which tests
// replace) with the clock's time of day.
QDateTime AgoraDoModelo();

// One application of the test to an examinee: its circumstances, sheets and
// interpretation texts.
class TAvaliacao : public TMyObject
{
public:
    static constexpr int TAMANHO_NOME_AVALIADOR = 100;
    static constexpr int TAMANHO_HORARIO = 5;
    static constexpr int TAMANHO_DURACAO = 5;
    static constexpr int TAMANHO_PSICOLOGO = 100;
    static constexpr int TAMANHO_CRP = 10;
    static constexpr int TAMANHO_TABELA_TETRON = 3;

    // A free-standing assessment (no examinee).
    TAvaliacao();
    ~TAvaliacao() override;

    // Creates the assessment of the examinee, who owns it from then on.
    // Raises ECandidatoJaPossuiAvaliacao, creating nothing, when the examinee
    // already has one.
    static TAvaliacao *Create(TCandidato &candidato);

    TCandidato *GetCandidato() const;

    const QDateTime &GetDataAplicacaoDoTeste() const { return FDataAplicacaoDoTeste; }
    TTipoAplicacao GetTipoAplicacao() const { return FTipoAplicacao; }
    TTipoSimNao GetCompreendeuAsIntrucoesDoTeste() const { return FCompreendeuAsIntrucoesDoTeste; }
    const QString &GetComportamentoDuranteTeste() const { return FComportamentoDuranteTeste; }
    const QString &GetNomeAvaliador() const { return FNomeAvaliador; }
    const QDateTime &GetDataInclusao() const { return FDataInclusao; }
    const QString &GetHorarioAplicacao() const { return FHorarioAplicacao; }
    const QString &GetDuracaoAplicacao() const { return FDuracaoAplicacao; }
    int32_t GetQtdDiasAplicacao() const { return FQtdDiasAplicacao; }
    TFolhasDeTeste &GetFolhasDeTeste() const { return *FFolhasDeTeste; }
    TStatusAvaliacao GetStatus() const { return FStatus; }
    const QString &GetMotivoAvaliacao() const { return FMotivoAvaliacao; }
    const QString &GetOutroMotivo() const { return FOutroMotivo; }
    const QString &GetObservacao() const { return FObservacao; }
    const QString &GetPsicologoResponsavel() const { return FPsicologoResponsavel; }
    const QString &GetCRP() const { return FCRP; }
    bool GetBloqueada() const { return FBloqueada; }
    int32_t GetGrupo_ID() const { return FGrupo_ID; }
    const QString &GetTabelaTetronID() const { return FTabelaTetron_ID; }
    TInterpretacoes &GetInterpretacoes() const { return *FInterpretacoes; }

    // Both dates drop their milliseconds before the comparison.
    void SetDataAplicacaoDoTeste(const QDateTime &value);
    void SetDataInclusao(const QDateTime &value);
    void SetTipoAplicacao(TTipoAplicacao value);
    void SetCompreendeuAsIntrucoesDoTeste(TTipoSimNao value);
    void SetComportamentoDuranteTeste(const QString &value);
    void SetNomeAvaliador(const QString &value);
    void SetHorarioAplicacao(const QString &value);
    void SetDuracaoAplicacao(const QString &value);
    void SetQtdDiasAplicacao(int32_t value);
    void SetStatus(TStatusAvaliacao value);
    void SetMotivoAvaliacao(const QString &value);
    void SetOutroMotivo(const QString &value);
    void SetObservacao(const QString &value);
    void SetPsicologoResponsavel(const QString &value);
    void SetCRP(const QString &value);
    void SetBloqueada(bool value);
    void SetGrupo_ID(int32_t value);
    void SetTabelaTetronID(const QString &value);

    // Compares every field but the sheets and the interpretations.
    bool Equals(const TMyObject *other) const override;
    bool ValidateMessages(QStringList &messages) override;

private:
    QDateTime FDataAplicacaoDoTeste;
    TTipoAplicacao FTipoAplicacao = TTipoAplicacao::Coletiva;
    TTipoSimNao FCompreendeuAsIntrucoesDoTeste = TTipoSimNao::Indefinido;
    QString FComportamentoDuranteTeste;
    QString FNomeAvaliador;
    QDateTime FDataInclusao;
    QString FHorarioAplicacao;
    QString FDuracaoAplicacao;
    int32_t FQtdDiasAplicacao = 0;
    std::unique_ptr<TFolhasDeTeste> FFolhasDeTeste;
    TStatusAvaliacao FStatus = TStatusAvaliacao::Incompleta;
    QString FMotivoAvaliacao;
    QString FOutroMotivo;
    QString FObservacao;
    QString FPsicologoResponsavel;
    QString FCRP;
    bool FBloqueada = false;
    int32_t FGrupo_ID = 1; // the root group
    QString FTabelaTetron_ID;
    std::unique_ptr<TInterpretacoes> FInterpretacoes;
};
