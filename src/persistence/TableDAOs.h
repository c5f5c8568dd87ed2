#pragma once

#include "AbstractDAO.h"
#include "MapRowTo.h"

// The table mappers of the main database, one per stored entity. Each
// writes its statements once, fills their parameters from its model class
// and reads rows through the row mapper the facade hands it.

class TGrupoDAO : public TAbstractTableDAO
{
public:
    explicit TGrupoDAO(TDAOConnection &connection);
    void SetMapRowToGrupo(const TMapRowToGrupo *mapRow) { FMapRow = mapRow; }

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;

private:
    const TMapRowToGrupo *FMapRow = nullptr;
};

class TCandidatoDAO : public TAbstractTableDAO
{
public:
    explicit TCandidatoDAO(TDAOConnection &connection);
    void SetMapRowToCandidato(const TMapRowToCandidato *mapRow) { FMapRow = mapRow; }

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;

private:
    const TMapRowToCandidato *FMapRow = nullptr;
};

class TAvaliacaoDAO : public TAbstractTableDAO
{
public:
    explicit TAvaliacaoDAO(TDAOConnection &connection);
    void SetMapRowToAvaliacao(const TMapRowToAvaliacao *mapRow) { FMapRow = mapRow; }

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;

private:
    const TMapRowToAvaliacao *FMapRow = nullptr;
};

class TFolhaDeTesteDAO : public TAbstractTableDAO
{
public:
    explicit TFolhaDeTesteDAO(TDAOConnection &connection);
    void SetMapRowToFolhaDeTeste(const TMapRowToFolhaDeTeste *mapRow) { FMapRow = mapRow; }

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;

private:
    const TMapRowToFolhaDeTeste *FMapRow = nullptr;
};

class TInterpretacaoDAO : public TAbstractTableDAO
{
public:
    explicit TInterpretacaoDAO(TDAOConnection &connection);
    void SetMapRowToInterpretacao(const TMapRowToInterpretacao *mapRow) { FMapRow = mapRow; }

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;

private:
    const TMapRowToInterpretacao *FMapRow = nullptr;
};

// Besides the sub-test's own columns it writes the four measures its kind
// stores; a measure the sub-test cannot give yet is stored as NULL.
class TTesteDAO : public TAbstractTableDAO
{
public:
    explicit TTesteDAO(TDAOConnection &connection);
    void SetMapRowToTeste(const TMapRowToTeste *mapRow) { FMapRow = mapRow; }

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;

private:
    const TMapRowToTeste *FMapRow = nullptr;
};

class TElementoGraficoDAO : public TAbstractTableDAO
{
public:
    explicit TElementoGraficoDAO(TDAOConnection &connection);
    void SetMapRowToElementoGrafico(const TMapRowToElementoGrafico *mapRow) { FMapRow = mapRow; }

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;

private:
    const TMapRowToElementoGrafico *FMapRow = nullptr;
};

// The vertices of a polyline.
class TPoliLinhaPontoDAO : public TAbstractTableDAO
{
public:
    explicit TPoliLinhaPontoDAO(TDAOConnection &connection);
    void SetMapRowToPoliLinhaPonto(const TMapRowToPoliLinhaPonto *mapRow) { FMapRow = mapRow; }

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;

private:
    const TMapRowToPoliLinhaPonto *FMapRow = nullptr;
};
