#pragma once

#include "Avaliacao.h"
#include "ListaTipada.h"
#include "Vocabulario.h"
#include "core/AbstractObject.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

enum class TSexo : uint8_t {
    NaoInformado,
    Masculino,
    Feminino,
};

constexpr std::array<const char *, 3> NOMES_SEXO = {"Não Informado", "Masculino", "Feminino"};
QString NomeSexo(TSexo sexo);

// The person who takes the test. Owns at most one assessment.
class TCandidato : public TMyObject
{
public:
    static constexpr int TAMANHO_NOME = 100;
    static constexpr int TAMANHO_TIPO_DOCUMENTO = 50;
    static constexpr int TAMANHO_DOCUMENTO = 20;
    static constexpr int TAMANHO_NATURALIDADE = 50;
    static constexpr int TAMANHO_ESTADO_CIVIL = 50;
    static constexpr int TAMANHO_GRAU_DE_INSTRUCAO = 50;
    static constexpr int TAMANHO_PROFISSAO = 50;
    static constexpr int TAMANHO_PARA_QUE_FEZ = 100;

    TCandidato();
    ~TCandidato() override;

    const QString &GetNome() const { return FNome; }
    const QString &GetTipoDocumento() const { return FTipoDocumento; }
    const QString &GetDocumento() const { return FDocumento; }
    // Null when not given.
    const QDateTime &GetDataNascimento() const { return FDataNascimento; }
    const QString &GetNaturalidade() const { return FNaturalidade; }
    TSexo GetSexo() const { return FSexo; }
    const QString &GetEstadoCivil() const { return FEstadoCivil; }
    const QString &GetGrauDeInstrucao() const { return FGrauDeInstrucao; }
    const QString &GetProfissao() const { return FProfissao; }
    TMao GetMaoDominante() const { return FMaoDominante; }
    bool GetJaFezOTeste() const { return FJaFezOTeste; }
    const QString &GetParaQueFez() const { return FParaQueFez; }
    bool GetUtilizaAlgumMedicamento() const { return FUtilizaAlgumMedicamento; }
    const QString &GetMedicamentosUtilizados() const { return FMedicamentosUtilizados; }
    // Nullptr until one is created (TAvaliacao::Create) or loaded.
    TAvaliacao *GetAvaliacao() const { return FAvaliacao.get(); }

    void SetNome(const QString &value);
    void SetTipoDocumento(const QString &value);
    void SetDocumento(const QString &value);
    void SetDataNascimento(const QDateTime &value);
    void SetNaturalidade(const QString &value);
    void SetSexo(TSexo value);
    void SetEstadoCivil(const QString &value);
    void SetGrauDeInstrucao(const QString &value);
    void SetProfissao(const QString &value);
    void SetMaoDominante(TMao value);
    void SetJaFezOTeste(bool value);
    void SetParaQueFez(const QString &value);
    void SetUtilizaAlgumMedicamento(bool value);
    void SetMedicamentosUtilizados(const QString &value);

    // Compares every field but the assessment.
    bool Equals(const TMyObject *other) const override;
    // The examinee's rules, then its assessment's, into the same list.
    bool ValidateMessages(QStringList &messages) override;

    // On a clinic's server: the examinee's version when it was read (0 for
    // one never saved there). A save from an older version is refused.
    int64_t GetVersaoNoServidor() const { return FVersaoNoServidor; }
    void SetVersaoNoServidor(int64_t value) { FVersaoNoServidor = value; }

private:
    friend class TAvaliacao; // TAvaliacao::Create hands the new assessment over

    QString FNome;
    QString FTipoDocumento;
    QString FDocumento;
    QDateTime FDataNascimento;
    QString FNaturalidade;
    TSexo FSexo = TSexo::NaoInformado;
    QString FEstadoCivil;
    QString FGrauDeInstrucao;
    QString FProfissao;
    TMao FMaoDominante = TMao::Direita;
    bool FJaFezOTeste = false;
    QString FParaQueFez;
    bool FUtilizaAlgumMedicamento = false;
    QString FMedicamentosUtilizados;
    std::unique_ptr<TAvaliacao> FAvaliacao;
    int64_t FVersaoNoServidor = 0;
};

class TCandidatos : public TListaTipada<TCandidato>
{
};
