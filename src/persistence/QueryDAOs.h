#pragma once

#include "AbstractDAO.h"
#include "MapRowTo.h"

#include <QDateTime>

class TAvaliacao;
class TFolhaDeTeste;
class TPoliLinha;
class TTeste;
class TTetron;

// The finders: listings and searches of examinees, the children of an
// assessment when it is loaded, sheet numbers in use, the groups, and on the
// tetron database the tables and the lookup of one tetron.

// Every examinee with its assessment (one row per pair), ordered by name or
// by application date and filtered by assessment status.
class TCandidatosDAO : public TAbstractQueryDAO
{
public:
    // Values of the order option and of the status filter.
    static constexpr int OrdemPorNome = 0;
    static constexpr int OrdemPorDataAplicacao = 1;
    static constexpr int FiltroTodas = 0;
    static constexpr int FiltroIncompletas = 1;
    static constexpr int FiltroCompletas = 2;

    explicit TCandidatosDAO(TDAOConnection &connection);

    // 1 orders by application date, anything else by name.
    void SetOrderBy(int value);
    // 0 all, 1 incomplete only, 2 complete only.
    void SetAvaliacaoFilter(int value);
    int GetOrderBy() const { return FOrderBy; }
    int GetAvaliacaoFilter() const { return FAvaliacaoFilter; }
    void SetMapRow(const TMapRowToCandidato *candidato, const TMapRowToAvaliacao *avaliacao);

    using TAbstractQueryDAO::Find;

protected:
    // The extra condition of a search; none for the plain listing.
    virtual QString SetAdditionalWhereCondition() { return QString(); }

    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    int FOrderBy = 0;
    int FAvaliacaoFilter = 0;
    const TMapRowToCandidato *FMapRowCandidato = nullptr;
    const TMapRowToAvaliacao *FMapRowAvaliacao = nullptr;
};

// Assessments filed directly under one group (not its sub-groups).
class TFindCandidatosByGroup : public TCandidatosDAO
{
public:
    using TCandidatosDAO::TCandidatosDAO;
    void SetGroupID(int32_t value) { FGroupID = value; }

protected:
    QString SetAdditionalWhereCondition() override;
    void SetParams(TDAOQuery &query) override;

private:
    int32_t FGroupID = 0;
};

// Names that begin with the text (LIKE, so "%" and "_" are wildcards).
class TFindCandidatosByNome : public TCandidatosDAO
{
public:
    using TCandidatosDAO::TCandidatosDAO;
    // Appends "%" unless the text already ends with it.
    void SetNome(const QString &value);
    const QString &GetNome() const { return FNome; }

protected:
    QString SetAdditionalWhereCondition() override;
    void SetParams(TDAOQuery &query) override;

private:
    QString FNome;
};

// Assessments whose stored application date-time is exactly the one given.
class TFindCandidatosByDataAplicacao : public TCandidatosDAO
{
public:
    using TCandidatosDAO::TCandidatosDAO;
    void SetDataAplicacao(const QDateTime &value) { FDataAplicacao = value; }

protected:
    QString SetAdditionalWhereCondition() override;
    void SetParams(TDAOQuery &query) override;

private:
    QDateTime FDataAplicacao;
};

// Assessments holding a sheet with the number.
class TFindCandidatosByNumeroFolha : public TCandidatosDAO
{
public:
    using TCandidatosDAO::TCandidatosDAO;
    void SetNumeroFolha(int32_t value) { FNumeroFolha = value; }

protected:
    QString SetAdditionalWhereCondition() override;
    void SetParams(TDAOQuery &query) override;

private:
    int32_t FNumeroFolha = 0;
};

// All groups, by name without regard to letter case.
class TGruposDAO : public TAbstractQueryDAO
{
public:
    explicit TGruposDAO(TDAOConnection &connection);
    void SetMapRowToGrupo(const TMapRowToGrupo *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    const TMapRowToGrupo *FMapRow = nullptr;
};

// The assessment of a loaded examinee; only FindOne serves.
class TFindAvaliacoesByCandidatoIDDAO : public TAbstractQueryDAO
{
public:
    explicit TFindAvaliacoesByCandidatoIDDAO(TDAOConnection &connection);
    void SetAvaliacao(TAvaliacao *value) { FAvaliacao = value; }
    void SetMapRowToAvaliacao(const TMapRowToAvaliacao *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    TAvaliacao *FAvaliacao = nullptr;
    const TMapRowToAvaliacao *FMapRow = nullptr;
};

// One place-holder assessment per sheet row carrying the number.
class TFindAvaliacoesByNumeroFolhaDAO : public TAbstractQueryDAO
{
public:
    explicit TFindAvaliacoesByNumeroFolhaDAO(TDAOConnection &connection);
    void SetNumeroFolha(int32_t value) { FNumeroFolha = value; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    int32_t FNumeroFolha = 0;
};

// The sheets of an assessment, created in its sheet list.
class TFindFolhasDeTesteByAvaliacaoIDDAO : public TAbstractQueryDAO
{
public:
    explicit TFindFolhasDeTesteByAvaliacaoIDDAO(TDAOConnection &connection);
    void SetAvaliacao(TAvaliacao *value) { FAvaliacao = value; }
    void SetMapRowToFolhaDeTeste(const TMapRowToFolhaDeTeste *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    TAvaliacao *FAvaliacao = nullptr;
    const TMapRowToFolhaDeTeste *FMapRow = nullptr;
};

// The interpretations of an assessment, created in its list.
class TFindInterpretacoesByAvaliacaoIDDAO : public TAbstractQueryDAO
{
public:
    explicit TFindInterpretacoesByAvaliacaoIDDAO(TDAOConnection &connection);
    void SetAvaliacao(TAvaliacao *value) { FAvaliacao = value; }
    void SetMapRowToInterpretacao(const TMapRowToInterpretacao *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    TAvaliacao *FAvaliacao = nullptr;
    const TMapRowToInterpretacao *FMapRow = nullptr;
};

// The sub-tests of a sheet, in identifier order, each created in the sheet's
// list as the class of its stored kind.
class TFindTestesByFolhaIDDAO : public TAbstractQueryDAO
{
public:
    explicit TFindTestesByFolhaIDDAO(TDAOConnection &connection);
    void SetFolhaDeTeste(TFolhaDeTeste *value) { FFolha = value; }
    void SetMapRowToTeste(const TMapRowToTeste *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    TFolhaDeTeste *FFolha = nullptr;
    const TMapRowToTeste *FMapRow = nullptr;
};

// The elements of a sub-test in their stored order.
class TFindElementosGraficosByTesteIDDAO : public TAbstractQueryDAO
{
public:
    explicit TFindElementosGraficosByTesteIDDAO(TDAOConnection &connection);
    void SetTeste(TTeste *value) { FTeste = value; }
    void SetMapRowToElementoGrafico(const TMapRowToElementoGrafico *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    TTeste *FTeste = nullptr;
    const TMapRowToElementoGrafico *FMapRow = nullptr;
};

// The vertices of a polyline in their stored order.
class TFindPontosByPoliLinhaIDDAO : public TAbstractQueryDAO
{
public:
    explicit TFindPontosByPoliLinhaIDDAO(TDAOConnection &connection);
    void SetPoliLinha(TPoliLinha *value) { FPoliLinha = value; }
    void SetMapRowToPoliLinhaPonto(const TMapRowToPoliLinhaPonto *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    TPoliLinha *FPoliLinha = nullptr;
    const TMapRowToPoliLinhaPonto *FMapRow = nullptr;
};

// The tetron tables, by code without regard to letter case.
class TTabelasTetronsDAO : public TAbstractQueryDAO
{
public:
    explicit TTabelasTetronsDAO(TDAOConnection &connection);
    void SetMapRowToTabelaTetrons(const TMapRowToTabelaTetrons *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    const TMapRowToTabelaTetrons *FMapRow = nullptr;
};

// The range of a tetron table holding a measure (both bounds inclusive);
// only FindOne serves, and several matching ranges count as none.
class TFindTetronDAO : public TAbstractQueryDAO
{
public:
    explicit TFindTetronDAO(TDAOConnection &connection);
    void SetTetron(TTetron *value) { FTetron = value; }
    void SetMapRowToTetron(const TMapRowToTetron *mapRow) { FMapRow = mapRow; }

protected:
    void SetQuerySQL(QStringList &sql) override;
    void SetParams(TDAOQuery &query) override;
    TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;

private:
    TTetron *FTetron = nullptr;
    const TMapRowToTetron *FMapRow = nullptr;
};
