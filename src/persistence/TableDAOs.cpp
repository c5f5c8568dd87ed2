/*
 * Implements the table DAOs that store groups, examinees, assessments, sheets, interpretations,
 * sub-tests, graphic elements and polyline vertices. Each DAO passes TTableDAO its table's display
 * name and class name, appends its insert, update, delete and find-by-key statements to a
 * QStringList, and in SetParams binds the object's fields to the named parameters. SetParams binds
 * only data columns; :OLD_ID and :ID are never bound here. A child row takes its parent key from
 * its owner chain, and a missing owner stops the save through SemOwner. Sub-test measure columns
 * are chosen per kind and left NULL when the kind lacks them or a measure cannot be computed yet.
 */
#include "TableDAOs.h"

#include "CodigosArmazenados.h"
#include "DBError.h"

#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "model/Grupo.h"
#include "model/Interpretacao.h"
#include "model/Teste.h"
#include "model/TesteCadeias.h"
#include "model/TesteCirculos.h"
#include "model/TesteEscadas.h"
#include "model/TesteLineogramas.h"
#include "model/TesteParalelas.h"
#include "model/TesteUs.h"
#include "model/TesteZigZag.h"

#include <functional>
#include <iterator>

namespace {

// Texts as the database stores them: 'Y' and 'N'.
QString Booleano(bool valor)
{
    // Feeds the JaFezOTeste, UtilizaAlgumMedicamento and Bloqueada columns below.
    return valor ? QStringLiteral("Y") : QStringLiteral("N");
}

// A stored object's row must name its parent row: without the owners the
// save cannot go on.
[[noreturn]] void SemOwner(const char *classe)
{
    // RaiseAssertion does not return, so the [[noreturn]] mark lets each caller dereference the
    // pointer right after its null check without an else branch.
    RaiseAssertion(QStringLiteral("A classe %1 deve ter um Owner associado").arg(QLatin1String(classe)), __FILE__, __LINE__);
}

} // namespace

// ---------------------------------------------------------------- TGrupoDAO

TGrupoDAO::TGrupoDAO(TDAOConnection &connection)
    : TTableDAO(connection, QStringLiteral("Grupo"), "TGrupo")
{
}

// ID is not in the column list, so an insert never sets it.
void TGrupoDAO::SetInsertSQL(QStringList &sql)
{
    sql << QStringLiteral("INSERT INTO Grupo (NomeGrupo, GrupoPai) VALUES (:NomeGrupo, :GrupoPai )");
}

// Matches on :OLD_ID, the key the row had before the update, not on the new values bound by
// SetParams.
void TGrupoDAO::SetUpdateSQL(QStringList &sql)
{
    sql << QStringLiteral("UPDATE Grupo SET NomeGrupo = :NomeGrupo, GrupoPai = :GrupoPai ")
        << QStringLiteral("WHERE (Grupo.ID = :OLD_ID)");
}

void TGrupoDAO::SetDeleteSQL(QStringList &sql)
{
    sql << QStringLiteral("DELETE FROM Grupo WHERE (Grupo.ID = :OLD_ID)");
}

void TGrupoDAO::SetFindByPKSQL(QStringList &sql)
{
    // Reads the same two data columns the insert writes, plus ID.
    sql << QStringLiteral("SELECT ID, NomeGrupo, GrupoPai FROM Grupo WHERE ID =:ID");
}

void TGrupoDAO::SetParams(TDAOQuery &query, TMyObject &objeto)
{
    const TGrupo &grupo = ComoObjeto(objeto);
    // GrupoPai is bound as a plain integer, so whatever the group reports, including zero, reaches
    // the row unchanged.
    SetParamAsString(query, QStringLiteral("NomeGrupo"), grupo.GetNomeGrupo());
    // Never NULL: a parent that does not exist is refused by the engine.
    query.SetInteger(QStringLiteral("GrupoPai"), grupo.GetGrupoPai());
}

// ---------------------------------------------------------------- TCandidatoDAO

namespace {

// The columns of Candidato after Nome, in statement order.
const char *const kColunasCandidato[] = {
    "TipoDocumento", "Documento",   "DataNascimento", "Naturalidade",           "Sexo",
    "EstadoCivil",   "GrauDeInstrucao", "Profissao",  "MaoDominante",           "JaFezOTeste",
    "ParaQueFez",    "UtilizaAlgumMedicamento",       "MedicamentosUtilizados",
};

} // namespace

// Unlike the others, this DAO builds its update statement from kColunasCandidato, so that array,
// the insert list, the find list and SetParams must stay in step when a column is added.
TCandidatoDAO::TCandidatoDAO(TDAOConnection &connection)
    : TTableDAO(connection, QStringLiteral("Candidato"), "TCandidato")
{
}

void TCandidatoDAO::SetInsertSQL(QStringList &sql)
{
    sql << QStringLiteral("INSERT INTO Candidato (Nome, TipoDocumento, Documento, DataNascimento, Naturalidade, Sexo, EstadoCivil, "
                          "GrauDeInstrucao, Profissao, MaoDominante, JaFezOTeste, ParaQueFez, UtilizaAlgumMedicamento, "
                          "MedicamentosUtilizados)")
        << QStringLiteral("VALUES (:Nome, :TipoDocumento, :Documento, :DataNascimento, :Naturalidade, :Sexo, :EstadoCivil, "
                          ":GrauDeInstrucao, :Profissao, :MaoDominante, :JaFezOTeste, :ParaQueFez, :UtilizaAlgumMedicamento, "
                          ":MedicamentosUtilizados)");
}

void TCandidatoDAO::SetUpdateSQL(QStringList &sql)
{
    sql << QStringLiteral("UPDATE Candidato SET Nome = :Nome,");
    // n is 13 here. Nome is written by the first line; each remaining column becomes " Col =
    // :Col,", and the comma is dropped on the last.
    const int n = static_cast<int>(std::size(kColunasCandidato));
    for (int i = 0; i < n; ++i) {
        const QString coluna = QLatin1String(kColunasCandidato[i]);
        // QString::arg with two arguments replaces every %1, so both the column and its parameter
        // get the same name. For i = 0 this yields " TipoDocumento = :TipoDocumento,"; for i = 12
        // it yields " MedicamentosUtilizados = :MedicamentosUtilizados" with no comma, just before
        // the WHERE line.
        sql << QStringLiteral(" %1 = :%1%2").arg(coluna, i + 1 < n ? QStringLiteral(",") : QString());
    }
    sql << QStringLiteral(" WHERE (Candidato.ID = :OLD_ID)");
}

void TCandidatoDAO::SetDeleteSQL(QStringList &sql)
{
    sql << QStringLiteral("DELETE FROM Candidato WHERE (Candidato.ID = :OLD_ID)");
}

void TCandidatoDAO::SetFindByPKSQL(QStringList &sql)
{
    sql << QStringLiteral("SELECT ID, Nome, TipoDocumento, Documento, DataNascimento, Naturalidade, Sexo, EstadoCivil, "
                          "GrauDeInstrucao, Profissao, MaoDominante, JaFezOTeste, ParaQueFez, UtilizaAlgumMedicamento, "
                          "MedicamentosUtilizados")
        << QStringLiteral("FROM Candidato WHERE ID =:ID");
}

// Sexo and MaoDominante are stored as the codes their ToStr functions return, and the two yes/no
// fields as 'Y' or 'N' through Booleano. The rest go through the string and date-time helpers.
void TCandidatoDAO::SetParams(TDAOQuery &query, TMyObject &objeto)
{
    const TCandidato &c = ComoObjeto(objeto);
    SetParamAsString(query, QStringLiteral("Nome"), c.GetNome());
    SetParamAsString(query, QStringLiteral("TipoDocumento"), c.GetTipoDocumento());
    SetParamAsString(query, QStringLiteral("Documento"), c.GetDocumento());
    SetParamAsDateTime(query, QStringLiteral("DataNascimento"), c.GetDataNascimento());
    SetParamAsString(query, QStringLiteral("Naturalidade"), c.GetNaturalidade());
    query.SetString(QStringLiteral("Sexo"), SexoToStr(c.GetSexo()));
    SetParamAsString(query, QStringLiteral("EstadoCivil"), c.GetEstadoCivil());
    SetParamAsString(query, QStringLiteral("GrauDeInstrucao"), c.GetGrauDeInstrucao());
    SetParamAsString(query, QStringLiteral("Profissao"), c.GetProfissao());
    query.SetString(QStringLiteral("MaoDominante"), MaoToStr(c.GetMaoDominante()));
    query.SetString(QStringLiteral("JaFezOTeste"), Booleano(c.GetJaFezOTeste()));
    SetParamAsString(query, QStringLiteral("ParaQueFez"), c.GetParaQueFez());
    query.SetString(QStringLiteral("UtilizaAlgumMedicamento"), Booleano(c.GetUtilizaAlgumMedicamento()));
    SetParamAsString(query, QStringLiteral("MedicamentosUtilizados"), c.GetMedicamentosUtilizados());
}

// ---------------------------------------------------------------- TAvaliacaoDAO

TAvaliacaoDAO::TAvaliacaoDAO(TDAOConnection &connection)
    : TTableDAO(connection, QStringLiteral("Avaliação"), "TAvaliacao")
{
}

// The four insert lines must list the same 19 columns, in the same order, as the VALUES lines.
// Named parameters only need to match their names, so the update may order the columns
// differently.
void TAvaliacaoDAO::SetInsertSQL(QStringList &sql)
{
    sql << QStringLiteral("INSERT INTO Avaliacao (Candidato_ID, DataAplicacaoDoTeste, TipoAplicacao, CompreendeuAsIntrucoesDoTeste, "
                          "ComportamentoDuranteTeste, NomeAvaliador, PsicologoResponsavel,")
        << QStringLiteral(" CRP, DataInclusao, HorarioAplicacao, DuracaoAplicacao, QtdDiasAplicacao, Status, MotivoAvaliacao, "
                          "OutroMotivo, Observacao, Bloqueada, Grupo_ID, TabelaTetron_ID)")
        << QStringLiteral("VALUES (:Candidato_ID, :DataAplicacaoDoTeste, :TipoAplicacao, :CompreendeuAsIntrucoesDoTeste, "
                          ":ComportamentoDuranteTeste, :NomeAvaliador, :PsicologoResponsavel,")
        << QStringLiteral(" :CRP, :DataInclusao, :HorarioAplicacao, :DuracaoAplicacao, :QtdDiasAplicacao, :Status, :MotivoAvaliacao, "
                          ":OutroMotivo, :Observacao, :Bloqueada, :Grupo_ID, :TabelaTetron_ID)");
}

// All columns except ID are rewritten each time, so every field SetParams binds must be current on
// the object.
void TAvaliacaoDAO::SetUpdateSQL(QStringList &sql)
{
    sql << QStringLiteral("UPDATE Avaliacao SET Candidato_ID = :Candidato_ID, DataAplicacaoDoTeste = :DataAplicacaoDoTeste,")
        << QStringLiteral(" TipoAplicacao = :TipoAplicacao, CompreendeuAsIntrucoesDoTeste = :CompreendeuAsIntrucoesDoTeste,")
        << QStringLiteral(" ComportamentoDuranteTeste = :ComportamentoDuranteTeste, NomeAvaliador = :NomeAvaliador, "
                          "DataInclusao = :DataInclusao, HorarioAplicacao = :HorarioAplicacao, DuracaoAplicacao = :DuracaoAplicacao, "
                          "QtdDiasAplicacao = :QtdDiasAplicacao, Status = :Status, ")
        << QStringLiteral(" PsicologoResponsavel = :PsicologoResponsavel, CRP = :CRP,")
        << QStringLiteral(" MotivoAvaliacao = :MotivoAvaliacao,") << QStringLiteral(" OutroMotivo = :OutroMotivo,")
        << QStringLiteral(" Observacao = :Observacao, ") << QStringLiteral(" Bloqueada = :Bloqueada,")
        << QStringLiteral(" Grupo_ID = :Grupo_ID,") << QStringLiteral(" TabelaTetron_ID = :TabelaTetron_ID")
        << QStringLiteral(" WHERE ID = :OLD_ID");
}

void TAvaliacaoDAO::SetDeleteSQL(QStringList &sql)
{
    sql << QStringLiteral("DELETE FROM Avaliacao WHERE ID = :OLD_ID");
}

void TAvaliacaoDAO::SetFindByPKSQL(QStringList &sql)
{
    // Also returns Candidato_ID and Grupo_ID, the keys the other side of a load needs.
    sql << QStringLiteral("SELECT ID, Candidato_ID, DataAplicacaoDoTeste, TipoAplicacao, CompreendeuAsIntrucoesDoTeste, "
                          "ComportamentoDuranteTeste,")
        << QStringLiteral(" NomeAvaliador, PsicologoResponsavel, CRP, DataInclusao, HorarioAplicacao, DuracaoAplicacao, "
                          "QtdDiasAplicacao, Status, MotivoAvaliacao, OutroMotivo, Observacao, Bloqueada, Grupo_ID, "
                          "TabelaTetron_ID FROM Avaliacao WHERE ID =:ID");
}

// An assessment cannot be saved without its examinee: Candidato_ID comes from the owning
// TCandidato, not from a stored field.
void TAvaliacaoDAO::SetParams(TDAOQuery &query, TMyObject &objeto)
{
    const TAvaliacao &a = ComoObjeto(objeto);
    const TCandidato *candidato = a.GetCandidato();
    if (candidato == nullptr)
        SemOwner("TAvaliacao");
    // Uses the examinee's ID as it is when this runs, so an examinee saved in the same pass must
    // already carry its ID.
    query.SetInteger(QStringLiteral("Candidato_ID"), candidato->GetID());
    SetParamAsDateTime(query, QStringLiteral("DataAplicacaoDoTeste"), a.GetDataAplicacaoDoTeste());
    query.SetString(QStringLiteral("TipoAplicacao"), TipoAplicacaoToStr(a.GetTipoAplicacao()));
    query.SetString(QStringLiteral("CompreendeuAsIntrucoesDoTeste"), TipoSimNaoToStr(a.GetCompreendeuAsIntrucoesDoTeste()));
    SetParamAsString(query, QStringLiteral("ComportamentoDuranteTeste"), a.GetComportamentoDuranteTeste());
    SetParamAsString(query, QStringLiteral("NomeAvaliador"), a.GetNomeAvaliador());
    SetParamAsDateTime(query, QStringLiteral("DataInclusao"), a.GetDataInclusao());
    SetParamAsString(query, QStringLiteral("HorarioAplicacao"), a.GetHorarioAplicacao());
    SetParamAsString(query, QStringLiteral("DuracaoAplicacao"), a.GetDuracaoAplicacao());
    query.SetInteger(QStringLiteral("QtdDiasAplicacao"), a.GetQtdDiasAplicacao());
    // Status is stored as the code of StatusAvaliacaoToStr; the incomplete/complete filter of the
    // listings reads this column.
    query.SetString(QStringLiteral("Status"), StatusAvaliacaoToStr(a.GetStatus()));
    SetParamAsString(query, QStringLiteral("MotivoAvaliacao"), a.GetMotivoAvaliacao());
    SetParamAsString(query, QStringLiteral("OutroMotivo"), a.GetOutroMotivo());
    SetParamAsString(query, QStringLiteral("PsicologoResponsavel"), a.GetPsicologoResponsavel());
    SetParamAsString(query, QStringLiteral("CRP"), a.GetCRP());
    SetParamAsString(query, QStringLiteral("Observacao"), a.GetObservacao());
    query.SetString(QStringLiteral("Bloqueada"), Booleano(a.GetBloqueada()));
    // Grupo_ID is bound as the integer itself. The table code that follows is cut with left() to
    // TAMANHO_TABELA_TETRON characters, and shorter texts pass unchanged.
    query.SetInteger(QStringLiteral("Grupo_ID"), a.GetGrupo_ID());
    // Never NULL: no table chosen yet is the empty text.
    query.SetString(QStringLiteral("TabelaTetron_ID"), a.GetTabelaTetronID().left(TAvaliacao::TAMANHO_TABELA_TETRON));
}

// ---------------------------------------------------------------- TFolhaDeTesteDAO

TFolhaDeTesteDAO::TFolhaDeTesteDAO(TDAOConnection &connection)
    : TTableDAO(connection, QStringLiteral("Folha de Teste"), "TFolhaDeTeste")
{
}

void TFolhaDeTesteDAO::SetInsertSQL(QStringList &sql)
{
    // NumeroFolha is stored per sheet; the finders by sheet number search this column.
    sql << QStringLiteral("INSERT INTO FolhaDeTeste (Avaliacao_ID, TipoFolha, NomeArquivo, NumeroFolha) ")
        << QStringLiteral("VALUES (:Avaliacao_ID, :TipoFolha, :NomeArquivo, :NumeroFolha)");
}

void TFolhaDeTesteDAO::SetUpdateSQL(QStringList &sql)
{
    sql << QStringLiteral("UPDATE FolhaDeTeste SET Avaliacao_ID = :Avaliacao_ID, ") << QStringLiteral(" TipoFolha = :TipoFolha, ")
        << QStringLiteral(" NomeArquivo = :NomeArquivo, ") << QStringLiteral(" NumeroFolha = :NumeroFolha")
        << QStringLiteral(" WHERE ID = :OLD_ID");
}

void TFolhaDeTesteDAO::SetDeleteSQL(QStringList &sql)
{
    sql << QStringLiteral("DELETE FROM FolhaDeTeste WHERE ID = :OLD_ID");
}

void TFolhaDeTesteDAO::SetFindByPKSQL(QStringList &sql)
{
    sql << QStringLiteral("SELECT ID, Avaliacao_ID, TipoFolha, NomeArquivo, NumeroFolha ")
        << QStringLiteral(" FROM FolhaDeTeste WHERE ID =:ID");
}

// The key is found two steps up: sheet, then its TFolhasDeTeste list, then that list's assessment.
// Either link being null stops the save, and each names the class whose owner was missing.
void TFolhaDeTesteDAO::SetParams(TDAOQuery &query, TMyObject &objeto)
{
    const TFolhaDeTeste &folha = ComoObjeto(objeto);
    const TFolhasDeTeste *folhas = folha.GetFolhas();
    if (folhas == nullptr)
        SemOwner("TFolhaDeTeste");
    const TAvaliacao *avaliacao = folhas->GetAvaliacao();
    if (avaliacao == nullptr)
        SemOwner("TFolhasDeTeste");
    query.SetInteger(QStringLiteral("Avaliacao_ID"), avaliacao->GetID());
    // TipoFolha is stored as the code that TipoFolhaToStr returns.
    SetParamAsString(query, QStringLiteral("TipoFolha"), TipoFolhaToStr(folha.GetTipoFolha()));
    SetParamAsString(query, QStringLiteral("NomeArquivo"), folha.GetNomeArquivo());
    query.SetInteger(QStringLiteral("NumeroFolha"), folha.GetNumeroFolha());
}

// ---------------------------------------------------------------- TInterpretacaoDAO

TInterpretacaoDAO::TInterpretacaoDAO(TDAOConnection &connection)
    : TTableDAO(connection, QStringLiteral("Interpretacao"), "TInterpretacao")
{
}

void TInterpretacaoDAO::SetInsertSQL(QStringList &sql)
{
    // Same column layout pattern as the sheet: the assessment key first, then the data.
    sql << QStringLiteral("INSERT INTO Interpretacao (Avaliacao_ID, TipoDeInterpretacao, Descricao) ")
        << QStringLiteral("VALUES (:Avaliacao_ID, :TipoDeInterpretacao, :Descricao)");
}

void TInterpretacaoDAO::SetUpdateSQL(QStringList &sql)
{
    sql << QStringLiteral("UPDATE Interpretacao SET Avaliacao_ID = :Avaliacao_ID, ")
        << QStringLiteral(" TipoDeInterpretacao = :TipoDeInterpretacao, ") << QStringLiteral(" Descricao = :Descricao ")
        << QStringLiteral(" WHERE ID = :OLD_ID");
}

void TInterpretacaoDAO::SetDeleteSQL(QStringList &sql)
{
    sql << QStringLiteral("DELETE FROM Interpretacao WHERE ID = :OLD_ID");
}

void TInterpretacaoDAO::SetFindByPKSQL(QStringList &sql)
{
    sql << QStringLiteral("SELECT ID, Avaliacao_ID, TipoDeInterpretacao, Descricao")
        << QStringLiteral(" FROM Interpretacao WHERE ID =:ID");
}

// The owner is checked with dynamic_cast, so an owner that is not a TInterpretacoes counts the
// same as having none.
void TInterpretacaoDAO::SetParams(TDAOQuery &query, TMyObject &objeto)
{
    const TInterpretacao &interpretacao = ComoObjeto(objeto);
    const auto *lista = dynamic_cast<const TInterpretacoes *>(interpretacao.GetOwner());
    if (lista == nullptr)
        SemOwner("TInterpretacao");
    const TAvaliacao *avaliacao = lista->GetAvaliacao();
    if (avaliacao == nullptr)
        SemOwner("TInterpretacoes");
    query.SetInteger(QStringLiteral("Avaliacao_ID"), avaliacao->GetID());
    // The interpretation kind is stored as its text code; Descricao goes in as given.
    SetParamAsString(query, QStringLiteral("TipoDeInterpretacao"), TipoDeInterpretacaoToStr(interpretacao.GetTipoDeInterpretacao()));
    SetParamAsString(query, QStringLiteral("Descricao"), interpretacao.GetDescricao());
}

// ---------------------------------------------------------------- TTesteDAO

namespace {

// One measure column: how to ask the sub-test for it, or empty for a column
// the kind leaves NULL.
using TMedida = std::function<double()>;

// Each member is empty when the kind stores NULL in that column. A member is called only when
// SetMedida binds it, so a failure in one measure affects only its own column.
struct RMedidasDoTeste
{
    TMedida DP;
    TMedida DS;
    TMedida CLMax;
    TMedida CLMin;
};

// Checks that the object's class matches the kind it reports before casting, so a mismatch stops
// with an assertion naming the class instead of reading through a wrong type.
template <typename K>
K &ComoTeste(TTeste &teste)
{
    auto *typed = dynamic_cast<K *>(&teste);
    DORV_ASSERT(typed != nullptr, QStringLiteral("A classe %1 não corresponde ao tipo do teste.").arg(teste.NomeDaClasse()));
    return *typed;
}

// Which measure of which kind goes into which column.
RMedidasDoTeste MedidasDoTeste(TTeste &teste)
{
    // The lambdas capture the sub-test by reference. The result is only valid while that sub-test
    // lives, which holds in SetParams because it is used right away. Paralelas and ZigueZague send
    // DPS/DSS to DP/DS; Escadas fills only DP.
    switch (teste.GetTipoDeTeste()) {
    case TTiposDeTeste::Us: {
        auto &t = ComoTeste<TTesteUs>(teste);
        return {[&t] { return t.GetDP(); }, [&t] { return t.GetDS(); }, {}, {}};
    }
    case TTiposDeTeste::Paralelas: {
        auto &t = ComoTeste<TTesteParalelas>(teste);
        return {[&t] { return t.GetDPS(); }, [&t] { return t.GetDSS(); }, [&t] { return t.GetCLMax(); }, [&t] { return t.GetCLMin(); }};
    }
    case TTiposDeTeste::ZigueZague: {
        auto &t = ComoTeste<TTesteZigZag>(teste);
        return {[&t] { return t.GetDPS(); }, [&t] { return t.GetDSS(); }, [&t] { return t.GetCLMax(); }, [&t] { return t.GetCLMin(); }};
    }
    case TTiposDeTeste::Cadeias: {
        auto &t = ComoTeste<TTesteCadeias>(teste);
        return {[&t] { return t.GetDP(); }, [&t] { return t.GetDS(); }, {}, {}};
    }
    case TTiposDeTeste::Lineogramas: {
        auto &t = ComoTeste<TTesteLineogramas>(teste);
        // CLMax holds the hand's mean length, CLMin the sub-test's own.
        return {[&t] { return t.GetDP(); }, [&t] { return t.GetDS(); }, [&t] { return t.GetMCL(); }, [&t] { return t.GetCL(); }};
    }
    case TTiposDeTeste::Escadas: {
        auto &t = ComoTeste<TTesteEscadas>(teste);
        // Only the DP column gets a value for this kind; DS, CLMax and CLMin are bound as NULL.
        return {[&t] { return t.GetDPv(); }, {}, {}, {}};
    }
    case TTiposDeTeste::Circulos: {
        auto &t = ComoTeste<TTesteCirculos>(teste);
        return {[&t] { return t.GetDPv(); }, [&t] { return t.GetDSv(); }, {}, {}};
    }
    }
    // Reached only for a kind value not listed in the switch.
    RaiseAssertion(QStringLiteral("Erro interno. Tipo de teste indefinido."), __FILE__, __LINE__);
}

// An empty callable stores NULL. ETesteIncompletoMasPodeSalvar also stores NULL; any other
// exception from the getter passes up and stops the save.
void SetMedida(TDAOQuery &query, const QString &param, const TMedida &medida)
{
    if (!medida) {
        query.SetNull(param);
        return;
    }
    try {
        query.SetDouble(param, medida());
    } catch (const ETesteIncompletoMasPodeSalvar &) {
        // Not computable yet, but the sub-test may be stored without it.
        query.SetNull(param);
    }
}

} // namespace

TTesteDAO::TTesteDAO(TDAOConnection &connection)
    : TTableDAO(connection, QStringLiteral("Teste"), "TTeste")
{
}

void TTesteDAO::SetInsertSQL(QStringList &sql)
{
    sql << QStringLiteral("INSERT INTO Teste (Folha_ID, Tipo, SubTipo, Mao, DP, DS, CLMax, CLMin, X1, Y1, X2, Y2)")
        << QStringLiteral(" VALUES (:Folha_ID, :Tipo, :SubTipo, :Mao, :DP, :DS, :CLMax, :CLMin, :X1, :Y1, :X2, :Y2)");
}

void TTesteDAO::SetUpdateSQL(QStringList &sql)
{
    sql << QStringLiteral("UPDATE Teste SET Folha_ID = :Folha_ID,") << QStringLiteral(" Tipo = :Tipo,")
        << QStringLiteral(" SubTipo = :SubTipo,") << QStringLiteral(" Mao = :Mao,") << QStringLiteral(" DP = :DP,")
        << QStringLiteral(" DS = :DS,") << QStringLiteral(" CLMax = :CLMax,") << QStringLiteral(" CLMin = :CLMin,")
        << QStringLiteral(" X1 = :X1,") << QStringLiteral(" Y1 = :Y1,") << QStringLiteral(" X2 = :X2,")
        << QStringLiteral(" Y2 = :Y2") << QStringLiteral(" WHERE ID = :OLD_ID");
}

void TTesteDAO::SetDeleteSQL(QStringList &sql)
{
    sql << QStringLiteral("DELETE FROM Teste WHERE ID = :OLD_ID");
}

void TTesteDAO::SetFindByPKSQL(QStringList &sql)
{
    sql << QStringLiteral("SELECT ID, Folha_ID, Tipo, SubTipo, Mao,") << QStringLiteral(" DP, DS, CLMax, CLMin, X1, Y1, X2, Y2")
        << QStringLiteral(" FROM Teste WHERE ID =:ID");
}

// The sub-test is non-const here because ComoTeste and the measure getters are called through a
// plain reference.
void TTesteDAO::SetParams(TDAOQuery &query, TMyObject &objeto)
{
    TTeste &teste = ComoObjeto(objeto);
    const TTestes *testes = teste.GetTestes();
    if (testes == nullptr)
        SemOwner("TTeste");
    const TFolhaDeTeste *folha = testes->GetFolha();
    if (folha == nullptr)
        SemOwner("TTestes");
    // Checked before any parameter is bound: a sub-test with an undefined SubTipo raises EDBError
    // instead of being written.
    if (teste.GetSubTipo() == TSubTiposDeTeste::Indefinido)
        throw EDBError(QStringLiteral("Não é permitido salvar testes sem o SubTipo definido."));

    // Folha_ID comes from the sheet that owns the sub-test list, read at the time of this call.
    query.SetInteger(QStringLiteral("Folha_ID"), folha->GetID());
    query.SetString(QStringLiteral("Tipo"), TiposDeTesteToStr(teste.GetTipoDeTeste()));
    query.SetString(QStringLiteral("SubTipo"), SubTiposDeTesteToStr(teste.GetSubTipo()));
    query.SetString(QStringLiteral("Mao"), MaoToStr(teste.GetMao()));
    query.SetInteger(QStringLiteral("X1"), teste.GetX1());
    query.SetInteger(QStringLiteral("Y1"), teste.GetY1());
    query.SetInteger(QStringLiteral("X2"), teste.GetX2());
    query.SetInteger(QStringLiteral("Y2"), teste.GetY2());

    // Measures are bound last, after all fixed columns. If ComoTeste or an uncaught getter
    // exception stops the save, the query has already received the earlier values.
    const RMedidasDoTeste medidas = MedidasDoTeste(teste);
    SetMedida(query, QStringLiteral("DP"), medidas.DP);
    SetMedida(query, QStringLiteral("DS"), medidas.DS);
    SetMedida(query, QStringLiteral("CLMax"), medidas.CLMax);
    SetMedida(query, QStringLiteral("CLMin"), medidas.CLMin);
}

// ---------------------------------------------------------------- TElementoGraficoDAO

TElementoGraficoDAO::TElementoGraficoDAO(TDAOConnection &connection)
    : TTableDAO(connection, QStringLiteral("Elemento Gráfico"), "TElementoGrafico")
{
}

void TElementoGraficoDAO::SetInsertSQL(QStringList &sql)
{
    // Ordem is written but not read back by the find below. The order used on load comes from the
    // element finder.
    sql << QStringLiteral("INSERT INTO ElementoGrafico (Teste_ID, Tipo, Estilo, Cor, Nome, Espessura, Ordem, X1, Y1, X2, Y2)")
        << QStringLiteral(" VALUES (:Teste_ID, :Tipo, :Estilo, :Cor, :Nome, :Espessura, :Ordem, :X1, :Y1, :X2, :Y2)");
}

void TElementoGraficoDAO::SetUpdateSQL(QStringList &sql)
{
    sql << QStringLiteral("UPDATE ElementoGrafico SET Teste_ID = :Teste_ID,")
        << QStringLiteral(" Tipo = :Tipo, Estilo = :Estilo, Cor = :Cor, Nome = :Nome,")
        << QStringLiteral(" Espessura = :Espessura, Ordem = :Ordem, ") << QStringLiteral(" X1 = :X1, Y1 = :Y1, X2 = :X2, Y2 = :Y2")
        << QStringLiteral(" WHERE ID = :OLD_ID");
}

void TElementoGraficoDAO::SetDeleteSQL(QStringList &sql)
{
    sql << QStringLiteral("DELETE FROM ElementoGrafico WHERE ID = :OLD_ID");
}

void TElementoGraficoDAO::SetFindByPKSQL(QStringList &sql)
{
    sql << QStringLiteral("SELECT ID, Teste_ID, Tipo, Estilo, Cor,") << QStringLiteral(" Nome, Espessura, X1, Y1, X2, Y2")
        << QStringLiteral(" FROM ElementoGrafico WHERE ID =:ID");
}

// The owner chain is element, TElementosGraficos list, then that list's owner cast to TTeste. A
// wrong owner type at either step counts as missing.
void TElementoGraficoDAO::SetParams(TDAOQuery &query, TMyObject &objeto)
{
    const TElementoGrafico &elemento = ComoObjeto(objeto);
    const auto *lista = dynamic_cast<const TElementosGraficos *>(elemento.GetOwner());
    if (lista == nullptr)
        SemOwner("TElementoGrafico");
    const auto *teste = dynamic_cast<const TTeste *>(lista->GetOwner());
    if (teste == nullptr)
        SemOwner("TElementosGraficos");

    query.SetInteger(QStringLiteral("Teste_ID"), teste->GetID());
    query.SetString(QStringLiteral("Estilo"), PenStyleToStr(elemento.GetEstilo()));
    query.SetInteger(QStringLiteral("Cor"), elemento.GetCor());
    SetParamAsString(query, QStringLiteral("Nome"), elemento.GetNome());
    query.SetInteger(QStringLiteral("Espessura"), elemento.GetEspessura());
    // Ordem is the element's current position in its list, so moving an element changes this value
    // on its next save.
    query.SetInteger(QStringLiteral("Ordem"), lista->IndexOf(&elemento));
    const TTipoDeElementoGrafico tipo = elemento.GetTipoDeElementoGrafico();
    query.SetString(QStringLiteral("Tipo"), TipoDeElementoGraficoToStr(tipo));

    // Binds two coordinate pairs; a null point sets both of its columns to NULL. For example, a
    // point element at (3, 5) stores X1=3, Y1=5, with X2 and Y2 NULL.
    const auto pontos = [&query](const TPonto *p1, const TPonto *p2) {
        const auto coordenadas = [&query](const TPonto *p, const QString &x, const QString &y) {
            if (p == nullptr) {
                query.SetNull(x);
                query.SetNull(y);
            } else {
                query.SetDouble(x, p->GetX());
                query.SetDouble(y, p->GetY());
            }
        };
        coordenadas(p1, QStringLiteral("X1"), QStringLiteral("Y1"));
        coordenadas(p2, QStringLiteral("X2"), QStringLiteral("Y2"));
    };
    switch (tipo) {
    case TTipoDeElementoGrafico::Reta: {
        // The static_cast relies on tipo matching the element's real class, because there is no
        // runtime check here.
        const auto &reta = static_cast<const TReta &>(elemento);
        pontos(&reta.GetP1(), &reta.GetP2());
        break;
    }
    case TTipoDeElementoGrafico::Ponto:
        // A point element is itself the TPonto, so it fills only the first pair.
        pontos(&static_cast<const TPonto &>(elemento), nullptr);
        break;
    case TTipoDeElementoGrafico::PoliLinha:
        // The vertices have their own table.
        pontos(nullptr, nullptr);
        break;
    case TTipoDeElementoGrafico::Quadrado: {
        const auto &quadrado = static_cast<const TQuadrado &>(elemento);
        // A square is stored as two corners, like a line, and is told apart from it only by the
        // Tipo column.
        pontos(&quadrado.GetP1(), &quadrado.GetP2());
        break;
    }
    }
}

// ---------------------------------------------------------------- TPoliLinhaPontoDAO

TPoliLinhaPontoDAO::TPoliLinhaPontoDAO(TDAOConnection &connection)
    : TTableDAO(connection, QStringLiteral("Polilinha Ponto"), "TPonto")
{
}

void TPoliLinhaPontoDAO::SetInsertSQL(QStringList &sql)
{
    // Each vertex row keys on the polyline element's ID, with Ordem giving its place in the line.
    sql << QStringLiteral("INSERT INTO PoliLinhaPonto (Elemento_ID, Ordem, X, Y)") << QStringLiteral(" VALUES (:Elemento_ID, :Ordem, :X, :Y)");
}

void TPoliLinhaPontoDAO::SetUpdateSQL(QStringList &sql)
{
    sql << QStringLiteral("UPDATE PoliLinhaPonto SET Elemento_ID = :Elemento_ID,") << QStringLiteral(" Ordem = :Ordem, X = :X, Y = :Y")
        << QStringLiteral(" WHERE ID = :OLD_ID");
}

void TPoliLinhaPontoDAO::SetDeleteSQL(QStringList &sql)
{
    sql << QStringLiteral("DELETE FROM PoliLinhaPonto WHERE ID = :OLD_ID");
}

void TPoliLinhaPontoDAO::SetFindByPKSQL(QStringList &sql)
{
    // Reads back only the coordinates. The owner and order columns are not part of this result.
    sql << QStringLiteral("SELECT ID, X, Y") << QStringLiteral(" FROM PoliLinhaPonto WHERE ID =:ID");
}

// The owner chain is vertex, TListaDePontos, then the TPoliLinha that owns that list. The
// polyline's ID becomes Elemento_ID, so the polyline's element row must already have its ID.
void TPoliLinhaPontoDAO::SetParams(TDAOQuery &query, TMyObject &objeto)
{
    const TPonto &ponto = ComoObjeto(objeto);
    const auto *lista = dynamic_cast<const TListaDePontos *>(ponto.GetOwner());
    if (lista == nullptr)
        SemOwner("TPonto");
    const auto *poliLinha = dynamic_cast<const TPoliLinha *>(lista->GetOwner());
    if (poliLinha == nullptr)
        SemOwner("TListaDePontos");
    query.SetInteger(QStringLiteral("Elemento_ID"), poliLinha->GetID());
    // The index in the vertex list, so vertices saved in list order get Ordem 0, 1, 2 and so on,
    // and a reordered list rewrites these values.
    query.SetInteger(QStringLiteral("Ordem"), lista->IndexOf(&ponto));
    query.SetDouble(QStringLiteral("X"), ponto.GetX());
    query.SetDouble(QStringLiteral("Y"), ponto.GetY());
}

