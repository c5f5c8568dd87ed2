/*
 * Copies one query row into one model object, with a mapper per model type. Values pass through
 * the small Inteiro, Texto and Real helpers, and coded columns pass through the StrTo* converters,
 * which turn stored codes back into the model's enums. The kind of a test or graphic element is
 * never set from the row: the object must already be of the stored kind, and the mapper asserts
 * that. Graphic elements then read the coordinate columns of their own kind, while polyline
 * vertices are left to TMapRowToPoliLinhaPonto.
 */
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

// Field names are QStringLiterals: listings read thousands of rows, and a
// name built per read would be allocated each time.
int32_t Inteiro(const TDAOQuery &row, const QString &campo)
{
    // Narrows the engine's integer to the int32_t the model uses for IDs and counts.
    return static_cast<int32_t>(row.FieldAsInteger(campo));
}

QString Texto(const TDAOQuery &row, const QString &campo)
{
    return row.FieldAsString(campo);
}

double Real(const TDAOQuery &row, const QString &campo)
{
    return row.FieldAsDouble(campo);
}

} // namespace

void TMapRowToGrupo::MapRowToObject(TGrupo &grupo, const TDAOQuery &row) const
{
    grupo.SetID(Inteiro(row, QStringLiteral("ID")));
    grupo.SetNomeGrupo(Texto(row, QStringLiteral("NomeGrupo")));
    grupo.SetGrupoPai(Inteiro(row, QStringLiteral("GrupoPai")));
}

void TMapRowToCandidato::MapRowToObject(TCandidato &c, const TDAOQuery &row) const
{
    c.SetNome(Texto(row, QStringLiteral("Nome")));
    c.SetTipoDocumento(Texto(row, QStringLiteral("TipoDocumento")));
    c.SetDocumento(Texto(row, QStringLiteral("Documento")));
    c.SetDataNascimento(row.FieldAsDateTime(QStringLiteral("DataNascimento")));
    c.SetNaturalidade(Texto(row, QStringLiteral("Naturalidade")));
    // Sexo and MaoDominante hold stored codes; the model receives the enum that StrToSexo and
    // StrToMao give, never the text.
    c.SetSexo(StrToSexo(Texto(row, QStringLiteral("Sexo"))));
    c.SetEstadoCivil(Texto(row, QStringLiteral("EstadoCivil")));
    c.SetGrauDeInstrucao(Texto(row, QStringLiteral("GrauDeInstrucao")));
    c.SetProfissao(Texto(row, QStringLiteral("Profissao")));
    c.SetMaoDominante(StrToMao(Texto(row, QStringLiteral("MaoDominante"))));
    // JaFezOTeste and UtilizaAlgumMedicamento are read as booleans, each next to the text column
    // that goes with it.
    c.SetJaFezOTeste(row.FieldAsBoolean(QStringLiteral("JaFezOTeste")));
    c.SetParaQueFez(Texto(row, QStringLiteral("ParaQueFez")));
    c.SetUtilizaAlgumMedicamento(row.FieldAsBoolean(QStringLiteral("UtilizaAlgumMedicamento")));
    c.SetMedicamentosUtilizados(Texto(row, QStringLiteral("MedicamentosUtilizados")));
}

void TMapRowToAvaliacao::MapRowToObject(TAvaliacao &a, const TDAOQuery &row) const
{
    a.SetDataAplicacaoDoTeste(row.FieldAsDateTime(QStringLiteral("DataAplicacaoDoTeste")));
    // TipoAplicacao, CompreendeuAsIntrucoesDoTeste and Status are coded the same way, each through
    // its own converter.
    a.SetTipoAplicacao(StrToTipoAplicacao(Texto(row, QStringLiteral("TipoAplicacao"))));
    a.SetCompreendeuAsIntrucoesDoTeste(StrToTipoSimNao(Texto(row, QStringLiteral("CompreendeuAsIntrucoesDoTeste"))));
    a.SetComportamentoDuranteTeste(Texto(row, QStringLiteral("ComportamentoDuranteTeste")));
    a.SetNomeAvaliador(Texto(row, QStringLiteral("NomeAvaliador")));
    a.SetDataInclusao(row.FieldAsDateTime(QStringLiteral("DataInclusao")));
    a.SetHorarioAplicacao(Texto(row, QStringLiteral("HorarioAplicacao")));
    a.SetDuracaoAplicacao(Texto(row, QStringLiteral("DuracaoAplicacao")));
    a.SetQtdDiasAplicacao(Inteiro(row, QStringLiteral("QtdDiasAplicacao")));
    a.SetStatus(StrToStatusAvaliacao(Texto(row, QStringLiteral("Status"))));
    a.SetMotivoAvaliacao(Texto(row, QStringLiteral("MotivoAvaliacao")));
    a.SetOutroMotivo(Texto(row, QStringLiteral("OutroMotivo")));
    a.SetObservacao(Texto(row, QStringLiteral("Observacao")));
    a.SetPsicologoResponsavel(Texto(row, QStringLiteral("PsicologoResponsavel")));
    a.SetCRP(Texto(row, QStringLiteral("CRP")));
    a.SetBloqueada(row.FieldAsBoolean(QStringLiteral("Bloqueada")));
    a.SetGrupo_ID(Inteiro(row, QStringLiteral("Grupo_ID")));
    // Read as text: the tetron table is keyed by its Tabela code, which TFindTetronDAO also binds
    // as a string.
    a.SetTabelaTetronID(Texto(row, QStringLiteral("TabelaTetron_ID")));
}

void TMapRowToFolhaDeTeste::MapRowToObject(TFolhaDeTeste &folha, const TDAOQuery &row) const
{
    folha.SetTipoFolha(StrToTipoFolha(Texto(row, QStringLiteral("TipoFolha"))));
    folha.SetNomeArquivo(Texto(row, QStringLiteral("NomeArquivo")));
    folha.SetNumeroFolha(Inteiro(row, QStringLiteral("NumeroFolha")));
}

void TMapRowToInterpretacao::MapRowToObject(TInterpretacao &interpretacao, const TDAOQuery &row) const
{
    interpretacao.SetTipoDeInterpretacao(StrToTipoDeInterpretacao(Texto(row, QStringLiteral("TipoDeInterpretacao"))));
    interpretacao.SetDescricao(Texto(row, QStringLiteral("Descricao")));
}

void TMapRowToTeste::MapRowToObject(TTeste &teste, const TDAOQuery &row) const
{
    // Hand and sub-type go through converters; the four area corners are integers.
    teste.SetMao(StrToMao(Texto(row, QStringLiteral("Mao"))));
    teste.SetSubTipo(StrToSubTiposDeTeste(Texto(row, QStringLiteral("SubTipo"))));
    teste.SetX1(Inteiro(row, QStringLiteral("X1")));
    teste.SetY1(Inteiro(row, QStringLiteral("Y1")));
    teste.SetX2(Inteiro(row, QStringLiteral("X2")));
    teste.SetY2(Inteiro(row, QStringLiteral("Y2")));
    // The check comes after the setters, so an object of the wrong kind has already been partly
    // filled when it fails. The finder avoids this by building the object from the same Tipo
    // column.
    DORV_ASSERT(StrToTiposDeTeste(Texto(row, QStringLiteral("Tipo"))) == teste.GetTipoDeTeste(),
                QStringLiteral("O Tipo de Teste do Objeto não corresponde ao do banco de dados"));
}

void TMapRowToElementoGrafico::MapRowToObject(TElementoGrafico &elemento, const TDAOQuery &row) const
{
    elemento.SetID(Inteiro(row, QStringLiteral("ID")));
    elemento.SetNome(Texto(row, QStringLiteral("Nome")));
    elemento.SetEstilo(StrToPenStyle(Texto(row, QStringLiteral("Estilo"))));
    elemento.SetCor(Inteiro(row, QStringLiteral("Cor")));
    elemento.SetEspessura(Inteiro(row, QStringLiteral("Espessura")));
    // Only checked here; the switch below dispatches on it.
    const TTipoDeElementoGrafico tipo = StrToTipoDeElementoGrafico(Texto(row, QStringLiteral("Tipo")));
    DORV_ASSERT(tipo == elemento.GetTipoDeElementoGrafico(),
                QStringLiteral("O Tipo do Elemento Gráfico do Objeto não corresponde ao do banco de dados"));
    switch (tipo) {
    case TTipoDeElementoGrafico::Ponto: {
        // The downcasts below rely on tipo equalling the object's own kind, which the assertion
        // above checks.
        auto &ponto = static_cast<TPonto &>(elemento);
        ponto.SetX(Real(row, QStringLiteral("X1")));
        ponto.SetY(Real(row, QStringLiteral("Y1")));
        break;
    }
    case TTipoDeElementoGrafico::Reta:
        // A line takes both end points at once, in the order X1, Y1, X2, Y2.
        static_cast<TReta &>(elemento).SetCoordenadas(Real(row, QStringLiteral("X1")), Real(row, QStringLiteral("Y1")), Real(row, QStringLiteral("X2")), Real(row, QStringLiteral("Y2")));
        break;
    case TTipoDeElementoGrafico::Quadrado: {
        auto &quadrado = static_cast<TQuadrado &>(elemento);
        // Corner 1 takes X1 and Y1; corner 2 takes X2 and Y2.
        quadrado.GetP1().SetX(Real(row, QStringLiteral("X1")));
        quadrado.GetP1().SetY(Real(row, QStringLiteral("Y1")));
        quadrado.GetP2().SetX(Real(row, QStringLiteral("X2")));
        quadrado.GetP2().SetY(Real(row, QStringLiteral("Y2")));
        break;
    }
    case TTipoDeElementoGrafico::PoliLinha:
        // The vertices come from PoliLinhaPonto.
        break;
    }
}

void TMapRowToPoliLinhaPonto::MapRowToObject(TPonto &ponto, const TDAOQuery &row) const
{
    // Vertex rows use the columns X and Y, not the X1/Y1 of ElementoGrafico.
    ponto.SetX(Real(row, QStringLiteral("X")));
    ponto.SetY(Real(row, QStringLiteral("Y")));
}

void TMapRowToTabelaTetrons::MapRowToObject(TTabelaTetrons &tabela, const TDAOQuery &row) const
{
    // left keeps at most TAMANHO_TABELA characters; a shorter code is kept as it is.
    tabela.SetTabela(Texto(row, QStringLiteral("Tabela")).left(TTabelaTetrons::TAMANHO_TABELA));
    tabela.SetDescricao(Texto(row, QStringLiteral("Descricao")));
}

void TMapRowToTetron::MapRowToObject(TTetron &tetron, const TDAOQuery &row) const
{
    // Only the value is read; the search keys (table, hand, variable, kind, sub-kind, measure) are
    // already on the object.
    tetron.SetValorTetron(Inteiro(row, QStringLiteral("Tetron")));
}
