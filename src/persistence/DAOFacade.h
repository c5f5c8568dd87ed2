#pragma once

#include <QStringList>

#include "DAOConnection.h"
#include "MapRowTo.h"
#include "QueryDAOs.h"
#include "TableDAOs.h"

#include <QDateTime>

#include <functional>
#include <memory>

class TCandidatos;
class TGrupos;
class TTabelasTetrons;

// The one way into stored data: owns the main and the tetron connections,
// keeps the main database at the current schema version, and (as they come)
// the row mappers, table mappers and finders that work on the connections.
class TDAOFacade
{
public:
    // Schema version this program writes and reads.
    static constexpr int VersaoBancoDeDados = 3;
    // The CREATE TABLE statements of every version: the rules (NOT NULL,
    // CHECK, foreign keys) a stored row must follow to be read back.
    static QStringList ComandosDasTabelas();

    TDAOFacade();
    ~TDAOFacade();

    TDAOFacade(const TDAOFacade &) = delete;
    TDAOFacade &operator=(const TDAOFacade &) = delete;

    TDAOConnection &GetConnection() { return *FConnection; }
    TDAOConnection &GetTetronConnection() { return *FTetronConnection; }

    // Runs on every connect of the main connection.
    void AfterConnect(TDAOConnection &connection);
    // Brings the main database up to VersaoBancoDeDados, one version per
    // transaction; refuses a database written by a later schema.
    void CreateDatabaseModel();
    // Highest version recorded in Versao, 0 when there is none.
    int GetDababaseModelVersion();
    void SetDatabaseModelVersion(int version);

    // Backup and restore close the main database while they replace its file
    // and open it again afterwards, which checks and upgrades the schema.
    // With the image folder known, opening first finishes or undoes a
    // restore that was interrupted (see DiarioRestauracao).
    void CloseDatabase();
    void OpenDatabase();
    void SetPastaImagens(const QString &pasta) { FPastaImagens = pasta; }
    // On a server the image folder holds this computer's copies of the
    // images kept in the server.
    void SetPastaCache(const QString &pasta) { FPastaCache = pasta; }
    const QString &GetPastaCache() const { return FPastaCache; }
    bool EhServidor() const { return FConnection->EhServidor(); }
    // Moves a server's ID sequences past the rows written with their own ID.
    static void AjustarSequencias(TDAOConnection &conexao);

    // The table mappers, for the business service.
    TCandidatoDAO &GetCandidatoDAO() { return *FCandidatoDAO; }
    TAvaliacaoDAO &GetAvaliacaoDAO() { return *FAvaliacaoDAO; }
    TFolhaDeTesteDAO &GetFolhaDeTesteDAO() { return *FFolhaDeTesteDAO; }
    TInterpretacaoDAO &GetInterpretacaoDAO() { return *FInterpretacaoDAO; }
    TTesteDAO &GetTesteDAO() { return *FTesteDAO; }
    TElementoGraficoDAO &GetElementoGraficoDAO() { return *FElementoGraficoDAO; }
    TPoliLinhaPontoDAO &GetPoliLinhaPontoDAO() { return *FPoliLinhaPontoDAO; }
    TGrupoDAO &GetGrupoDAO() { return *FGrupoDAO; }

    // The searches. Order: 1 by application date, otherwise by name. Status
    // filter: 0 all, 1 incomplete, 2 complete.
    void FindCandidatosAll(TCandidatos &lista, int orderBy, int avaliacaoFilter);
    void FindCandidatosByNome(TCandidatos &lista, const QString &nome, int orderBy, int avaliacaoFilter);
    void FindCandidatosByGroup(TCandidatos &lista, int32_t grupoID, int orderBy, int avaliacaoFilter);
    void FindCandidatosByDataAplicacao(TCandidatos &lista, const QDateTime &dataAplicacao, int orderBy, int avaliacaoFilter);
    void FindCandidatosByNumeroFolha(TCandidatos &lista, int32_t numeroFolha, int orderBy, int avaliacaoFilter);
    void FindGruposAll(TGrupos &lista);
    // Fills the assessment of a loaded examinee when exactly one row exists.
    bool FindAvaliacaoByCandidatoID(TAvaliacao &avaliacao);
    // How many sheet rows, in any assessment, carry the number.
    int FindAvaliacoesByNumeroFolha(int32_t numeroFolha);
    void FindFolhasByAvaliacaoID(TAvaliacao &avaliacao);
    void FindInterpretacoesByAvaliacaoID(TAvaliacao &avaliacao);
    void FindTestesByFolhaID(TFolhaDeTeste &folha);
    void FindElementosGraficosByTesteID(TTeste &teste);
    void FindPontosByPoliLinhaID(TPoliLinha &poliLinha);
    void FindTabelasTetronsAll(TTabelasTetrons &lista);
    // True when exactly one range matched; the tetron's value is then set.
    bool FindTetron(TTetron &tetron);

    // The finders themselves (their statement texts, for checks).
    TCandidatosDAO &GetCandidatosDAO() { return *FCandidatosDAO; }
    TFindCandidatosByGroup &GetFindCandidatosByGroup() { return *FFindCandidatosByGroup; }
    TFindCandidatosByNome &GetFindCandidatosByNome() { return *FFindCandidatosByNome; }
    TFindCandidatosByDataAplicacao &GetFindCandidatosByDataAplicacao() { return *FFindCandidatosByDataAplicacao; }
    TFindCandidatosByNumeroFolha &GetFindCandidatosByNumeroFolha() { return *FFindCandidatosByNumeroFolha; }

private:
    void ExecutarVersao(const std::function<void()> &passos);

    QString FPastaImagens;
    QString FPastaCache;

    // Declared first so that everything working on them is freed before.
    std::unique_ptr<TDAOConnection> FConnection;
    std::unique_ptr<TDAOConnection> FTetronConnection;

    // Freed in the reverse order: finders, table mappers, row mappers, then
    // the tetron connection and the main connection.
    std::unique_ptr<TMapRowToCandidato> FMapRowToCandidato;
    std::unique_ptr<TMapRowToAvaliacao> FMapRowToAvaliacao;
    std::unique_ptr<TMapRowToFolhaDeTeste> FMapRowToFolhaDeTeste;
    std::unique_ptr<TMapRowToInterpretacao> FMapRowToInterpretacao;
    std::unique_ptr<TMapRowToTeste> FMapRowToTeste;
    std::unique_ptr<TMapRowToElementoGrafico> FMapRowToElementoGrafico;
    std::unique_ptr<TMapRowToPoliLinhaPonto> FMapRowToPoliLinhaPonto;
    std::unique_ptr<TMapRowToGrupo> FMapRowToGrupo;
    std::unique_ptr<TMapRowToTabelaTetrons> FMapRowToTabelaTetrons;
    std::unique_ptr<TMapRowToTetron> FMapRowToTetron;

    std::unique_ptr<TCandidatoDAO> FCandidatoDAO;
    std::unique_ptr<TAvaliacaoDAO> FAvaliacaoDAO;
    std::unique_ptr<TFolhaDeTesteDAO> FFolhaDeTesteDAO;
    std::unique_ptr<TInterpretacaoDAO> FInterpretacaoDAO;
    std::unique_ptr<TTesteDAO> FTesteDAO;
    std::unique_ptr<TElementoGraficoDAO> FElementoGraficoDAO;
    std::unique_ptr<TPoliLinhaPontoDAO> FPoliLinhaPontoDAO;
    std::unique_ptr<TGrupoDAO> FGrupoDAO;

    std::unique_ptr<TCandidatosDAO> FCandidatosDAO;
    std::unique_ptr<TFindCandidatosByGroup> FFindCandidatosByGroup;
    std::unique_ptr<TFindCandidatosByNome> FFindCandidatosByNome;
    std::unique_ptr<TFindCandidatosByDataAplicacao> FFindCandidatosByDataAplicacao;
    std::unique_ptr<TFindCandidatosByNumeroFolha> FFindCandidatosByNumeroFolha;
    std::unique_ptr<TFindAvaliacoesByCandidatoIDDAO> FFindAvaliacoesByCandidatoIDDAO;
    std::unique_ptr<TFindAvaliacoesByNumeroFolhaDAO> FFindAvaliacoesByNumeroFolhaDAO;
    std::unique_ptr<TFindFolhasDeTesteByAvaliacaoIDDAO> FFindFolhasDeTesteByAvaliacaoIDDAO;
    std::unique_ptr<TFindInterpretacoesByAvaliacaoIDDAO> FFindInterpretacoesByAvaliacaoIDDAO;
    std::unique_ptr<TFindTestesByFolhaIDDAO> FFindTestesByFolhaIDDAO;
    std::unique_ptr<TFindElementosGraficosByTesteIDDAO> FFindElementosGraficosByTesteIDDAO;
    std::unique_ptr<TFindPontosByPoliLinhaIDDAO> FFindPontosByPoliLinhaIDDAO;
    std::unique_ptr<TGruposDAO> FGruposDAO;
    std::unique_ptr<TTabelasTetronsDAO> FTabelasTetronsDAO;
    std::unique_ptr<TFindTetronDAO> FFindTetronDAO;
};

// The program's facade, created and connected (main database first, with its
// schema check, then the tetron database) on the first call. When connecting
// fails the exception reaches the caller and no facade is kept, so the next
// call starts over.
TDAOFacade &DAOFacade();
// Closes the main database and frees the facade, if one exists (at program
// end, and between tests).
void FreeDAOFacade();
bool DAOFacadeCriado();
// A facade connected to the given files, as the program's is to the
// configured ones.
std::unique_ptr<TDAOFacade> CriarDAOFacade(const QString &banco, const QString &pastaImagens, const QString &bancoTetrons);
// A facade on a server's database; the image folder is its read cache.
std::unique_ptr<TDAOFacade> CriarDAOFacadeServidor(const TConfiguracaoBanco &servidor, const QString &pastaImagens,
                                                   const QString &bancoTetrons);
// Puts another facade in the program's place and gives back the one it held
// (null when none was created): the tutorials work on a copy of the
// demonstration data while the program's own stays connected, untouched.
std::unique_ptr<TDAOFacade> TrocarDAOFacade(std::unique_ptr<TDAOFacade> outra);
