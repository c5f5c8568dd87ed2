/*
 * Finders that load the object tree from the database, each a TAbstractQueryDAO subclass filling
 * the same hooks. SetQuerySQL writes the statement, SetParams binds the key taken from a criterion
 * object set beforehand, CreateObject makes one object per row and MapRowToObject fills it through
 * a mapper the facade lends. Top-level finders hand each new object back through posse; child
 * finders (sheets, interpretations, tests) create it through the parent's collection and leave
 * posse empty. Exige asserts that a criterion was set. A setting change that alters the SQL text
 * calls UnprepareSQL, so the statement is built again.
 */
#include "QueryDAOs.h"

#include "CodigosArmazenados.h"

#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/CreateNewTeste.h"
#include "model/FolhaDeTeste.h"
#include "model/Grupo.h"
#include "model/Interpretacao.h"
#include "model/TabelaTetrons.h"
#include "model/Teste.h"
#include "model/Tetron.h"

namespace {

template <typename T>
T *Exige(T *criterio, const char *descricao)
{
    // Returns the pointer it checked, so a call can be written inline where the criterion is used.
    DORV_ASSERT(criterio != nullptr, QStringLiteral("%1 da pesquisa não definido.").arg(QLatin1String(descricao)));
    return criterio;
}

} // namespace

// ---------------------------------------------------------------- TCandidatosDAO

TCandidatosDAO::TCandidatosDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TCandidatosDAO::SetOrderBy(int value)
{
    // An unchanged value keeps the prepared statement. A changed one discards it, because the
    // ORDER BY is part of the SQL text.
    if (value == FOrderBy)
        return;
    FOrderBy = value;
    UnprepareSQL();
}

void TCandidatosDAO::SetAvaliacaoFilter(int value)
{
    // The status filter is also part of the text, so a change has the same effect.
    if (value == FAvaliacaoFilter)
        return;
    FAvaliacaoFilter = value;
    UnprepareSQL();
}

void TCandidatosDAO::SetMapRow(const TMapRowToCandidato *candidato, const TMapRowToAvaliacao *avaliacao)
{
    // These pointers are not owned. They must be set before rows are mapped, because
    // MapRowToObject uses them without checking.
    FMapRowCandidato = candidato;
    FMapRowAvaliacao = avaliacao;
}

void TCandidatosDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    // The join gives one row per assessment, so a candidate with two assessments is listed twice
    // and a candidate with none is not listed.
    sql << QStringLiteral("SELECT c.ID, c.Nome, c.TipoDocumento, c.Documento, c.DataNascimento,")
        << QStringLiteral(" c.Naturalidade, c.Sexo, c.EstadoCivil, c.GrauDeInstrucao, c.Profissao, c.MaoDominante,")
        << QStringLiteral(" c.JaFezOTeste, c.ParaQueFez, c.UtilizaAlgumMedicamento, c.MedicamentosUtilizados,")
        << QStringLiteral(" a.ID as Avaliacao_ID, a.DataAplicacaoDoTeste, a.TipoAplicacao, a.CompreendeuAsIntrucoesDoTeste, "
                          "a.ComportamentoDuranteTeste,")
        << QStringLiteral(" a.NomeAvaliador, a.PsicologoResponsavel, a.CRP, a.DataInclusao, a.HorarioAplicacao, a.DuracaoAplicacao, "
                          "a.QtdDiasAplicacao, a.Status, a.MotivoAvaliacao, a.OutroMotivo, a.Observacao, a.Bloqueada, a.Grupo_ID, "
                          "a.TabelaTetron_ID ")
        << QStringLiteral("FROM Candidato c ") << QStringLiteral("JOIN Avaliacao a On c.ID = a.Candidato_ID ");
    // The status codes are the program's own constants, never user text.
    if (FAvaliacaoFilter == FiltroIncompletas)
        sql << QStringLiteral(" WHERE a.Status = '%1'").arg(StatusAvaliacaoToStr(TStatusAvaliacao::Incompleta));
    else if (FAvaliacaoFilter == FiltroCompletas)
        sql << QStringLiteral(" WHERE a.Status = '%1'").arg(StatusAvaliacaoToStr(TStatusAvaliacao::Completa));
    // Subclasses give their search condition here; a blank answer adds nothing.
    const QString condicao = SetAdditionalWhereCondition();
    // When a status filter has already opened the WHERE, the condition joins it with AND. For
    // example, FiltroCompletas with a name search gives "WHERE a.Status = '…' AND c.Nome LIKE
    // :NomeCandidato".
    if (!condicao.trimmed().isEmpty())
        sql << (FAvaliacaoFilter != FiltroTodas ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condicao;
    // Any other order value sorts by name. NOCASE makes the name sort ignore the case of ASCII
    // letters.
    if (FOrderBy == OrdemPorDataAplicacao)
        sql << QStringLiteral(" ORDER BY a.DataAplicacaoDoTeste");
    else
        sql << QStringLiteral(" ORDER BY c.Nome COLLATE NOCASE");
}

// No parameters: the status codes are written into the text itself.
void TCandidatosDAO::SetParams(TDAOQuery &)
{
}

TMyObject *TCandidatosDAO::CreateObject(std::unique_ptr<TMyObject> &posse)
{
    auto candidato = std::make_unique<TCandidato>();
    // Each listed candidate is created with one assessment, which the same row fills.
    TAvaliacao::Create(*candidato);
    posse = std::move(candidato);
    return posse.get();
}

void TCandidatosDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    auto &candidato = Como<TCandidato>(objeto, "TCandidato");
    FMapRowCandidato->MapRowToObject(candidato, row);
    TAvaliacao *avaliacao = candidato.GetAvaliacao();
    // The assessment's ID is aliased as Avaliacao_ID because both tables have an ID column. It is
    // set here because the assessment mapper skips ID.
    avaliacao->SetID(static_cast<int32_t>(row.FieldAsInteger(QStringLiteral("Avaliacao_ID"))));
    FMapRowAvaliacao->MapRowToObject(*avaliacao, row);
    // The loaded assessment matches the database, so it is marked clean here; the candidate is
    // left for the caller.
    avaliacao->Dirty = false;
}

QString TFindCandidatosByGroup::SetAdditionalWhereCondition()
{
    // GroupID is bound in SetParams from FGroupID, which must be set before the search.
    return QStringLiteral("a.Grupo_ID = :GroupID");
}

void TFindCandidatosByGroup::SetParams(TDAOQuery &query)
{
    query.SetInteger(QStringLiteral("GroupID"), FGroupID);
}

void TFindCandidatosByNome::SetNome(const QString &value)
{
    // Makes the search match a prefix: "Ana" becomes "Ana%" and matches names that start with Ana.
    // A value that already ends in % is kept as it is, so setting it twice never gives "%%". An
    // empty value becomes "%" and matches every name.
    FNome = value.endsWith(QLatin1Char('%')) ? value : value + QLatin1Char('%');
}

QString TFindCandidatosByNome::SetAdditionalWhereCondition()
{
    return QStringLiteral("c.Nome LIKE :NomeCandidato");
}

void TFindCandidatosByNome::SetParams(TDAOQuery &query)
{
    SetParamAsString(query, QStringLiteral("NomeCandidato"), FNome);
}

QString TFindCandidatosByDataAplicacao::SetAdditionalWhereCondition()
{
    // Equality: only assessments whose stored value equals FDataAplicacao exactly are listed.
    return QStringLiteral("a.DataAplicacaoDoTeste = :DataAplicacao");
}

void TFindCandidatosByDataAplicacao::SetParams(TDAOQuery &query)
{
    SetParamAsDateTime(query, QStringLiteral("DataAplicacao"), FDataAplicacao);
}

QString TFindCandidatosByNumeroFolha::SetAdditionalWhereCondition()
{
    // EXISTS lists an assessment once even when several of its sheets share the number.
    return QStringLiteral("EXISTS (SELECT f.NumeroFolha from FolhaDeTeste f where a.ID = f.Avaliacao_ID and f.NumeroFolha = "
                          ":NumeroFolha)");
}

void TFindCandidatosByNumeroFolha::SetParams(TDAOQuery &query)
{
    query.SetInteger(QStringLiteral("NumeroFolha"), FNumeroFolha);
}

// ---------------------------------------------------------------- TGruposDAO

TGruposDAO::TGruposDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TGruposDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    sql << QStringLiteral("SELECT ID, NomeGrupo, GrupoPai FROM Grupo ORDER BY NomeGrupo COLLATE NOCASE");
}

void TGruposDAO::SetParams(TDAOQuery &)
{
}

TMyObject *TGruposDAO::CreateObject(std::unique_ptr<TMyObject> &posse)
{
    posse = std::make_unique<TGrupo>();
    return posse.get();
}

void TGruposDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TGrupo>(objeto, "TGrupo"), row);
}

// ---------------------------------------------------------------- TFindAvaliacoesByCandidatoIDDAO

TFindAvaliacoesByCandidatoIDDAO::TFindAvaliacoesByCandidatoIDDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TFindAvaliacoesByCandidatoIDDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    // No join to Candidato: the owner is taken from the object tree, so Candidato_ID is only the
    // filter.
    sql << QStringLiteral("SELECT ID, Candidato_ID, DataAplicacaoDoTeste, TipoAplicacao, CompreendeuAsIntrucoesDoTeste, "
                          "ComportamentoDuranteTeste,")
        << QStringLiteral(" NomeAvaliador, PsicologoResponsavel, CRP, DataInclusao, HorarioAplicacao, DuracaoAplicacao, "
                          "QtdDiasAplicacao, Status, MotivoAvaliacao, OutroMotivo, Observacao, Bloqueada, Grupo_ID, "
                          "TabelaTetron_ID FROM Avaliacao WHERE Candidato_ID =:ID");
}

void TFindAvaliacoesByCandidatoIDDAO::SetParams(TDAOQuery &query)
{
    // The key is the owner candidate's ID, not the assessment's own, so an assessment with no
    // candidate fails here.
    const TCandidato *candidato = Exige(FAvaliacao, "Avaliação")->GetCandidato();
    DORV_ASSERT(candidato != nullptr, QStringLiteral("A classe TAvaliacao deve ter um Owner associado"));
    query.SetInteger(QStringLiteral("ID"), candidato->GetID());
}

TMyObject *TFindAvaliacoesByCandidatoIDDAO::CreateObject(std::unique_ptr<TMyObject> &)
{
    // This finder only fills the assessment it is given; creating an object per row raises.
    RaiseAssertion(QStringLiteral("Metodo TFindAvaliacoesByCandidatoIDDAO.CreateObject não pode ser utilizado"), __FILE__, __LINE__);
}

void TFindAvaliacoesByCandidatoIDDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TAvaliacao>(objeto, "TAvaliacao"), row);
}

// ---------------------------------------------------------------- TFindAvaliacoesByNumeroFolhaDAO

TFindAvaliacoesByNumeroFolhaDAO::TFindAvaliacoesByNumeroFolhaDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TFindAvaliacoesByNumeroFolhaDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    sql << QStringLiteral("SELECT ID FROM FolhaDeTeste WHERE NumeroFolha =:NumeroFolha");
}

void TFindAvaliacoesByNumeroFolhaDAO::SetParams(TDAOQuery &query)
{
    query.SetInteger(QStringLiteral("NumeroFolha"), FNumeroFolha);
}

TMyObject *TFindAvaliacoesByNumeroFolhaDAO::CreateObject(std::unique_ptr<TMyObject> &posse)
{
    // Each row yields a fresh TAvaliacao, handed back through posse.
    posse = std::make_unique<TAvaliacao>();
    return posse.get();
}

void TFindAvaliacoesByNumeroFolhaDAO::MapRowToObject(TMyObject &, const TDAOQuery &)
{
    // Only the identifier is read, and Find sets it.
}

// ---------------------------------------------------------------- TFindFolhasDeTesteByAvaliacaoIDDAO

TFindFolhasDeTesteByAvaliacaoIDDAO::TFindFolhasDeTesteByAvaliacaoIDDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TFindFolhasDeTesteByAvaliacaoIDDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    sql << QStringLiteral("SELECT ID, Avaliacao_ID, TipoFolha, NomeArquivo, NumeroFolha")
        << QStringLiteral(" FROM FolhaDeTeste WHERE Avaliacao_ID = :Avaliacao_ID");
}

void TFindFolhasDeTesteByAvaliacaoIDDAO::SetParams(TDAOQuery &query)
{
    // The assessment's ID must already be loaded, because it is the sheets' foreign key.
    query.SetInteger(QStringLiteral("Avaliacao_ID"), Exige(FAvaliacao, "Avaliação")->GetID());
}

TMyObject *TFindFolhasDeTesteByAvaliacaoIDDAO::CreateObject(std::unique_ptr<TMyObject> &)
{
    // Created through the assessment's sheet collection, so posse stays empty.
    return TFolhaDeTeste::Create(Exige(FAvaliacao, "Avaliação")->GetFolhasDeTeste());
}

void TFindFolhasDeTesteByAvaliacaoIDDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TFolhaDeTeste>(objeto, "TFolhaDeTeste"), row);
}

// ---------------------------------------------------------------- TFindInterpretacoesByAvaliacaoIDDAO

TFindInterpretacoesByAvaliacaoIDDAO::TFindInterpretacoesByAvaliacaoIDDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TFindInterpretacoesByAvaliacaoIDDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    sql << QStringLiteral("SELECT ID, Avaliacao_ID, TipoDeInterpretacao, Descricao")
        << QStringLiteral(" FROM Interpretacao WHERE Avaliacao_ID = :Avaliacao_ID");
}

void TFindInterpretacoesByAvaliacaoIDDAO::SetParams(TDAOQuery &query)
{
    query.SetInteger(QStringLiteral("Avaliacao_ID"), Exige(FAvaliacao, "Avaliação")->GetID());
}

TMyObject *TFindInterpretacoesByAvaliacaoIDDAO::CreateObject(std::unique_ptr<TMyObject> &)
{
    // Created through the assessment's interpretation collection, so posse stays empty.
    return TInterpretacao::Create(Exige(FAvaliacao, "Avaliação")->GetInterpretacoes());
}

void TFindInterpretacoesByAvaliacaoIDDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TInterpretacao>(objeto, "TInterpretacao"), row);
}

// ---------------------------------------------------------------- TFindTestesByFolhaIDDAO

TFindTestesByFolhaIDDAO::TFindTestesByFolhaIDDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TFindTestesByFolhaIDDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    // DP, DS, CLMax and CLMin are selected, but the mapper does not read them. ORDER BY ID returns
    // the tests in the order their rows were inserted.
    sql << QStringLiteral("SELECT ID, Folha_ID, Tipo, SubTipo, Mao,") << QStringLiteral(" DP, DS, CLMax, CLMin, X1, Y1, X2, Y2")
        << QStringLiteral(" FROM Teste WHERE Folha_ID = :Folha_ID ORDER BY ID");
}

void TFindTestesByFolhaIDDAO::SetParams(TDAOQuery &query)
{
    query.SetInteger(QStringLiteral("Folha_ID"), Exige(FFolha, "Folha de Teste")->GetID());
}

TMyObject *TFindTestesByFolhaIDDAO::CreateObject(std::unique_ptr<TMyObject> &)
{
    // The kind is read from the current row before mapping, so CreateNewTeste builds the subclass
    // whose kind the mapper later asserts.
    const TTiposDeTeste tipo = StrToTiposDeTeste(Query().FieldAsString(QStringLiteral("Tipo")));
    return CreateNewTeste(tipo, Exige(FFolha, "Folha de Teste")->GetTestes());
}

void TFindTestesByFolhaIDDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TTeste>(objeto, "TTeste"), row);
}

// ---------------------------------------------------------------- TFindElementosGraficosByTesteIDDAO

TFindElementosGraficosByTesteIDDAO::TFindElementosGraficosByTesteIDDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TFindElementosGraficosByTesteIDDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    // Ordem returns the elements in their stored drawing order.
    sql << QStringLiteral("SELECT ID, Tipo, Estilo, Cor, Nome, Espessura,") << QStringLiteral(" X1, Y1, X2, Y2")
        << QStringLiteral(" FROM ElementoGrafico WHERE Teste_ID = :Teste_ID ORDER BY Ordem");
}

void TFindElementosGraficosByTesteIDDAO::SetParams(TDAOQuery &query)
{
    query.SetInteger(QStringLiteral("Teste_ID"), Exige(FTeste, "Teste")->GetID());
}

TMyObject *TFindElementosGraficosByTesteIDDAO::CreateObject(std::unique_ptr<TMyObject> &posse)
{
    // The concrete class comes from the row's Tipo, so the mapper's downcasts reach an object of
    // that class.
    switch (StrToTipoDeElementoGrafico(Query().FieldAsString(QStringLiteral("Tipo")))) {
    case TTipoDeElementoGrafico::Reta:
        posse = std::make_unique<TReta>();
        break;
    case TTipoDeElementoGrafico::Ponto:
        posse = std::make_unique<TPonto>();
        break;
    case TTipoDeElementoGrafico::PoliLinha:
        posse = std::make_unique<TPoliLinha>();
        break;
    case TTipoDeElementoGrafico::Quadrado:
        posse = std::make_unique<TQuadrado>();
        break;
    }
    // Ownership goes back to the caller through posse.
    return posse.get();
}

void TFindElementosGraficosByTesteIDDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TElementoGrafico>(objeto, "TElementoGrafico"), row);
}

// ---------------------------------------------------------------- TFindPontosByPoliLinhaIDDAO

TFindPontosByPoliLinhaIDDAO::TFindPontosByPoliLinhaIDDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TFindPontosByPoliLinhaIDDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    // Ordem keeps the vertices in their stored sequence.
    sql << QStringLiteral("SELECT ID, X, Y") << QStringLiteral(" FROM PoliLinhaPonto WHERE Elemento_ID =:Elemento_ID ORDER BY Ordem");
}

void TFindPontosByPoliLinhaIDDAO::SetParams(TDAOQuery &query)
{
    // Vertices are keyed by Elemento_ID, the polyline's ElementoGrafico row ID.
    query.SetInteger(QStringLiteral("Elemento_ID"), Exige(FPoliLinha, "PoliLinha")->GetID());
}

TMyObject *TFindPontosByPoliLinhaIDDAO::CreateObject(std::unique_ptr<TMyObject> &posse)
{
    posse = std::make_unique<TPonto>();
    return posse.get();
}

void TFindPontosByPoliLinhaIDDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TPonto>(objeto, "TPonto"), row);
}

// ---------------------------------------------------------------- TTabelasTetronsDAO

TTabelasTetronsDAO::TTabelasTetronsDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TTabelasTetronsDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    sql << QStringLiteral("SELECT Tabela, Descricao FROM TabTetrons ORDER BY Tabela COLLATE NOCASE");
}

void TTabelasTetronsDAO::SetParams(TDAOQuery &)
{
}

TMyObject *TTabelasTetronsDAO::CreateObject(std::unique_ptr<TMyObject> &posse)
{
    posse = std::make_unique<TTabelaTetrons>();
    return posse.get();
}

void TTabelasTetronsDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TTabelaTetrons>(objeto, "TTabelaTetrons"), row);
}

// ---------------------------------------------------------------- TFindTetronDAO

TFindTetronDAO::TFindTetronDAO(TDAOConnection &connection)
    : TAbstractQueryDAO(connection)
{
}

void TFindTetronDAO::SetQuerySQL(QStringList &sql)
{
    sql.clear();
    // A range lookup within one table, hand, variable, kind and sub-kind: a row matches when
    // Fx_Inicial <= measure <= Fx_Final.
    sql << QStringLiteral("SELECT tetron FROM Tetrons WHERE Variavel = :Variavel and Tipo = :TipoTeste and Tabela = :IDTabela and "
                          "Mao = :Mao and SubTipo = :SubTipoTeste and Fx_Inicial <= :FaixaInicial and Fx_Final >= :FaixaFinal");
}

void TFindTetronDAO::SetParams(TDAOQuery &query)
{
    const TTetron *tetron = Exige(FTetron, "Tetron");
    query.SetString(QStringLiteral("IDTabela"), tetron->GetTabela());
    query.SetString(QStringLiteral("Mao"), MaoToStr(tetron->GetMao()));
    query.SetString(QStringLiteral("Variavel"), VariavelTetronToStr(tetron->GetVariavel()));
    query.SetString(QStringLiteral("TipoTeste"), TiposDeTesteToStr(tetron->GetTipoTeste()));
    query.SetString(QStringLiteral("SubTipoTeste"), SubTiposDeTesteToStr(tetron->GetSubTipoTeste()));
    // The same measure is bound to both bounds. A measure of 37 matches a row whose range is 30 to
    // 40 and not one whose range is 40 to 50.
    query.SetInteger(QStringLiteral("FaixaInicial"), tetron->GetMedida());
    query.SetInteger(QStringLiteral("FaixaFinal"), tetron->GetMedida());
}

TMyObject *TFindTetronDAO::CreateObject(std::unique_ptr<TMyObject> &)
{
    // Only the caller's tetron is filled; creating an object per row raises.
    RaiseAssertion(QStringLiteral("Metodo TFindTetronDAO.CreateObject não pode ser utilizado"), __FILE__, __LINE__);
}

void TFindTetronDAO::MapRowToObject(TMyObject &objeto, const TDAOQuery &row)
{
    FMapRow->MapRowToObject(Como<TTetron>(objeto, "TTetron"), row);
}
