#include "MapRowTo.h"

#include "CodigosArmazenados.h"
#include "DAOQuery.h"

#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Grupo.h"
#include "model/Interpretacao.h"
#include "model/TabelaTetrons.h"
#include "model/Teste.h"
#include "model/Tetron.h"

namespace {

int32_t Inteiro(const TDAOQuery &row, const char *campo)
{
    return static_cast<int32_t>(row.FieldAsInteger(QLatin1String(campo)));
}

QString Texto(const TDAOQuery &row, const char *campo)
{
    return row.FieldAsString(QLatin1String(campo));
}

double Real(const TDAOQuery &row, const char *campo)
{
    return row.FieldAsDouble(QLatin1String(campo));
}

} // namespace

void TMapRowToGrupo::MapRowToObject(TGrupo &grupo, const TDAOQuery &row) const
{
    grupo.SetID(Inteiro(row, "ID"));
    grupo.SetNomeGrupo(Texto(row, "NomeGrupo"));
    grupo.SetGrupoPai(Inteiro(row, "GrupoPai"));
}

void TMapRowToCandidato::MapRowToObject(TCandidato &c, const TDAOQuery &row) const
{
    c.SetNome(Texto(row, "Nome"));
    c.SetTipoDocumento(Texto(row, "TipoDocumento"));
    c.SetDocumento(Texto(row, "Documento"));
    c.SetDataNascimento(row.FieldAsDateTime(QStringLiteral("DataNascimento")));
    c.SetNaturalidade(Texto(row, "Naturalidade"));
    c.SetSexo(StrToSexo(Texto(row, "Sexo")));
    c.SetEstadoCivil(Texto(row, "EstadoCivil"));
    c.SetGrauDeInstrucao(Texto(row, "GrauDeInstrucao"));
    c.SetProfissao(Texto(row, "Profissao"));
    c.SetMaoDominante(StrToMao(Texto(row, "MaoDominante")));
    c.SetJaFezOTeste(row.FieldAsBoolean(QStringLiteral("JaFezOTeste")));
    c.SetParaQueFez(Texto(row, "ParaQueFez"));
    c.SetUtilizaAlgumMedicamento(row.FieldAsBoolean(QStringLiteral("UtilizaAlgumMedicamento")));
    c.SetMedicamentosUtilizados(Texto(row, "MedicamentosUtilizados"));
}

void TMapRowToAvaliacao::MapRowToObject(TAvaliacao &a, const TDAOQuery &row) const
{
    a.SetDataAplicacaoDoTeste(row.FieldAsDateTime(QStringLiteral("DataAplicacaoDoTeste")));
    a.SetTipoAplicacao(StrToTipoAplicacao(Texto(row, "TipoAplicacao")));
    a.SetCompreendeuAsIntrucoesDoTeste(StrToTipoSimNao(Texto(row, "CompreendeuAsIntrucoesDoTeste")));
    a.SetComportamentoDuranteTeste(Texto(row, "ComportamentoDuranteTeste"));
    a.SetNomeAvaliador(Texto(row, "NomeAvaliador"));
    a.SetDataInclusao(row.FieldAsDateTime(QStringLiteral("DataInclusao")));
    a.SetHorarioAplicacao(Texto(row, "HorarioAplicacao"));
    a.SetDuracaoAplicacao(Texto(row, "DuracaoAplicacao"));
    a.SetQtdDiasAplicacao(Inteiro(row, "QtdDiasAplicacao"));
    a.SetStatus(StrToStatusAvaliacao(Texto(row, "Status")));
    a.SetMotivoAvaliacao(Texto(row, "MotivoAvaliacao"));
    a.SetOutroMotivo(Texto(row, "OutroMotivo"));
    a.SetObservacao(Texto(row, "Observacao"));
    a.SetPsicologoResponsavel(Texto(row, "PsicologoResponsavel"));
    a.SetCRP(Texto(row, "CRP"));
    a.SetBloqueada(row.FieldAsBoolean(QStringLiteral("Bloqueada")));
    a.SetGrupo_ID(Inteiro(row, "Grupo_ID"));
    a.SetTabelaTetronID(Texto(row, "TabelaTetron_ID"));
}

void TMapRowToFolhaDeTeste::MapRowToObject(TFolhaDeTeste &folha, const TDAOQuery &row) const
{
    folha.SetTipoFolha(StrToTipoFolha(Texto(row, "TipoFolha")));
    folha.SetNomeArquivo(Texto(row, "NomeArquivo"));
    folha.SetNumeroFolha(Inteiro(row, "NumeroFolha"));
}

void TMapRowToInterpretacao::MapRowToObject(TInterpretacao &interpretacao, const TDAOQuery &row) const
{
    interpretacao.SetTipoDeInterpretacao(StrToTipoDeInterpretacao(Texto(row, "TipoDeInterpretacao")));
    interpretacao.SetDescricao(Texto(row, "Descricao"));
}

void TMapRowToTeste::MapRowToObject(TTeste &teste, const TDAOQuery &row) const
{
    teste.SetMao(StrToMao(Texto(row, "Mao")));
    teste.SetSubTipo(StrToSubTiposDeTeste(Texto(row, "SubTipo")));
    teste.SetX1(Inteiro(row, "X1"));
    teste.SetY1(Inteiro(row, "Y1"));
    teste.SetX2(Inteiro(row, "X2"));
    teste.SetY2(Inteiro(row, "Y2"));
    DORV_ASSERT(StrToTiposDeTeste(Texto(row, "Tipo")) == teste.GetTipoDeTeste(),
                QStringLiteral("O Tipo de Teste do Objeto não corresponde ao do banco de dados"));
}

void TMapRowToElementoGrafico::MapRowToObject(TElementoGrafico &elemento, const TDAOQuery &row) const
{
    elemento.SetID(Inteiro(row, "ID"));
    elemento.SetNome(Texto(row, "Nome"));
    elemento.SetEstilo(StrToPenStyle(Texto(row, "Estilo")));
    elemento.SetCor(Inteiro(row, "Cor"));
    elemento.SetEspessura(Inteiro(row, "Espessura"));
    const TTipoDeElementoGrafico tipo = StrToTipoDeElementoGrafico(Texto(row, "Tipo"));
    DORV_ASSERT(tipo == elemento.GetTipoDeElementoGrafico(),
                QStringLiteral("O Tipo do Elemento Gráfico do Objeto não corresponde ao do banco de dados"));
    switch (tipo) {
    case TTipoDeElementoGrafico::Ponto: {
        auto &ponto = static_cast<TPonto &>(elemento);
        ponto.SetX(Real(row, "X1"));
        ponto.SetY(Real(row, "Y1"));
        break;
    }
    case TTipoDeElementoGrafico::Reta:
        static_cast<TReta &>(elemento).SetCoordenadas(Real(row, "X1"), Real(row, "Y1"), Real(row, "X2"), Real(row, "Y2"));
        break;
    case TTipoDeElementoGrafico::Quadrado: {
        auto &quadrado = static_cast<TQuadrado &>(elemento);
        quadrado.GetP1().SetX(Real(row, "X1"));
        quadrado.GetP1().SetY(Real(row, "Y1"));
        quadrado.GetP2().SetX(Real(row, "X2"));
        quadrado.GetP2().SetY(Real(row, "Y2"));
        break;
    }
    case TTipoDeElementoGrafico::PoliLinha:
        // The vertices come from PoliLinhaPonto.
        break;
    }
}

void TMapRowToPoliLinhaPonto::MapRowToObject(TPonto &ponto, const TDAOQuery &row) const
{
    ponto.SetX(Real(row, "X"));
    ponto.SetY(Real(row, "Y"));
}

void TMapRowToTabelaTetrons::MapRowToObject(TTabelaTetrons &tabela, const TDAOQuery &row) const
{
    tabela.SetTabela(Texto(row, "Tabela").left(TTabelaTetrons::TAMANHO_TABELA));
    tabela.SetDescricao(Texto(row, "Descricao"));
}

void TMapRowToTetron::MapRowToObject(TTetron &tetron, const TDAOQuery &row) const
{
    tetron.SetValorTetron(Inteiro(row, "Tetron"));
}
