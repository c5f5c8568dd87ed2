#pragma once

#include "model/Vocabulario.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

#include "core/Exceptions.h"

// The examinee asked for is not stored (deleted meanwhile, or a wrong
// identifier): "Candidato [id] não encontrado."
DORV_DECLARE_EXCEPTION(ECandidatoNaoEncontrado, EAppBusinessException)
// Another computer saved the examinee after this tree was read (server mode):
// nothing was written and the tree keeps what was typed.
DORV_DECLARE_EXCEPTION(ECandidatoAlteradoPorOutro, EAppBusinessException)

class TAbstractObject;
class TCandidato;
class TCandidatos;
class TElementoGrafico;
class TElementosTeste;
class TFolhaDeTeste;
class TFolhasDeTeste;
class TGrupo;
class TGrupos;
class TInterpretacao;
class TInterpretacoes;
class TListaDePontos;
class TPonto;
class TTabelasTetrons;
class TTeste;
class TTestes;

// The one way of the screens, the analysis and the diagnosis into stored
// data. It has no state: every operation is a class-level one.
//
// Saving and deleting an examinee tree runs in one transaction. When it
// rolls back, the tree in memory is put back as it was before (identifiers
// given by the undone inserts return to -1, cleared dirty flags are set
// again, removed members wait in their deleted lists), so it can be saved
// again; sheet image files are removed only once the transaction has
// committed, and an image written for a new sheet during the save (by its
// OnInsert notification) is removed by the rollback.
class TQVT2Business
{
public:
    TQVT2Business() = delete;

    // Order option of the listings: 1 by application date, otherwise by name.
    // Status filter: 0 all, 1 incomplete, 2 complete.

    // A new examinee owning a new assessment.
    static std::unique_ptr<TCandidato> CreateCandidato();
    // A new sheet in the examinee's assessment, whose deletion removes its image file.
    static TFolhaDeTeste *CreateFolhaDeTeste(TCandidato &candidato);
    // The image file name: the number given (the examinee's identifier), the
    // sheet type code, then "[sheet number].jpg".
    static void DefinirNomeDoArquivo(TFolhaDeTeste &folha, int32_t numero);
    // The whole tree; raises ECandidatoNaoEncontrado when no examinee has the identifier.
    static std::unique_ptr<TCandidato> LoadCandidato(int32_t id);
    // Reads the sub-test's elements and vertices again, dropping unsaved changes.
    static void LoadTeste(TTeste &teste);
    // Sets the assessment status and writes every new and dirty object of the
    // tree and deletes the rows of the removed ones.
    static void SaveCandidato(TCandidato &candidato);
    // Deletes the rows of the whole tree and the sheet image files.
    static void DeleteCandidato(TCandidato &candidato);
    // Raises the first validation message of the examinee and its assessment.
    static void ValidarCandidato(TCandidato &candidato);
    // Raises EAppBusinessException when a stored sheet already has the number (0 is never looked up).
    static void VerificaSeNumeroFolhaExiste(int32_t numero);
    // Valid data, the six sheet types present and no sub-test missing.
    static bool AvaliacaoEstaCompleta(TCandidato &candidato);

    static void GetAllCandidatos(TCandidatos &lista, int orderBy, int avaliacaoFilter);
    static void GetCandidatosByNome(TCandidatos &lista, const QString &nome, int orderBy, int avaliacaoFilter);
    static void GetCandidatosByGroup(TCandidatos &lista, int32_t grupoID, int orderBy, int avaliacaoFilter);
    static void GetCandidatosByDataAplicacao(TCandidatos &lista, const QDateTime &data, int orderBy, int avaliacaoFilter);
    static void GetCandidatosByNumeroFolha(TCandidatos &lista, int32_t numeroFolha, int orderBy, int avaliacaoFilter);

    static void GetAllGrupos(TGrupos &lista);
    // Insert when new, update when dirty.
    static void SaveGrupo(TGrupo &grupo);
    // Update, dirty or not.
    static void EditGrupo(TGrupo &grupo);
    static void DeleteGrupo(TGrupo &grupo);

    // Close and reopen the main database around backup and restore. Opening
    // runs the schema check, so a restored older database is upgraded and
    // one written by a later version is refused (EDBError).
    static void CloseDatabase();
    static void OpenDatabase();

    // Read once, kept until FreeTabelasTetrons (at program end).
    static TTabelasTetrons &GetAllTabelasTetrons();
    static void FreeTabelasTetrons();
    // The tetron of the measure, limited to -12..12. Kinds other than
    // parallels, zigzags and chains are looked up with the sub-type Nenhum.
    // Raises ETetronNaoEncontrado when no range, or more than one, holds it.
    static int32_t GetTetron(const QString &tabela, TMao mao, TVariavelTetron variavel, TTiposDeTeste tipoTeste,
                             TSubTiposDeTeste subTipoTeste, int32_t medida);

    // The OnDelete notification of sheets: removes the image file (once the
    // transaction commits, when one is running).
    static void AfterFolhaDeTesteDelete(TAbstractObject *sender);

    // The steps of the tree walk.
    static void SaveFolhasDeTeste(TFolhasDeTeste &folhas);
    static void SaveFolhaDeTeste(TFolhaDeTeste &folha);
    static void DeleteFolhaDeTeste(TFolhaDeTeste &folha);
    static void DeleteTodasAsFolhasDeTeste(TFolhasDeTeste &folhas);
    static void SaveTestes(TTestes &testes);
    static void SaveTeste(TTeste &teste);
    static void DeleteTeste(TTeste &teste);
    static void DeleteTodosOsTestes(TTestes &testes);
    static void SaveElementosGraficos(TElementosTeste &elementos);
    static void SaveElementoGrafico(TElementoGrafico &elemento);
    static void DeleteElementoGrafico(TElementoGrafico &elemento);
    static void DeleteTodosOsElementosGraficos(TElementosTeste &elementos);
    static void SavePoliLinhaPontos(TListaDePontos &pontos);
    static void SavePoliLinhaPonto(TPonto &ponto);
    static void DeletePoliLinhaPonto(TPonto &ponto);
    static void DeleteTodosOsPoliLinhaPontos(TListaDePontos &pontos);
    static void SaveInterpretacoes(TInterpretacoes &interpretacoes);
    static void SaveInterpretacao(TInterpretacao &interpretacao);
    static void DeleteInterpretacao(TInterpretacao &interpretacao);
    static void DeleteTodasAsInterpretacoes(TInterpretacoes &interpretacoes);
};
