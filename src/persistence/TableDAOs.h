#pragma once

#include "AbstractDAO.h"
#include "MapRowTo.h"

// The table mappers of the main database, one per stored entity. Each
// writes its statements once, fills their parameters from its model class
// and reads rows through the row mapper the facade hands it.

// What every table mapper shares: the model class it maps (TObjeto, named in
// the assertion a wrong object raises) and the row mapper that reads its rows.
template <typename TObjeto, typename TMapRow>
class TTableDAO : public TAbstractTableDAO
{
public:
    TTableDAO(TDAOConnection &connection, const QString &nomeExibicao, const char *nomeDaClasse)
        : TAbstractTableDAO(connection, nomeExibicao)
        , FNomeDaClasse(nomeDaClasse)
    {
    }
    void SetMapRow(const TMapRow *mapRow) { FMapRow = mapRow; }

protected:
    TObjeto &ComoObjeto(TMyObject &objeto) const { return Como<TObjeto>(objeto, FNomeDaClasse); }
    void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) override { FMapRow->MapRowToObject(ComoObjeto(objeto), row); }

private:
    const char *FNomeDaClasse;
    const TMapRow *FMapRow = nullptr;
};

class TGrupoDAO : public TTableDAO<TGrupo, TMapRowToGrupo>
{
public:
    explicit TGrupoDAO(TDAOConnection &connection);

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;
};

class TCandidatoDAO : public TTableDAO<TCandidato, TMapRowToCandidato>
{
public:
    explicit TCandidatoDAO(TDAOConnection &connection);

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;
};

class TAvaliacaoDAO : public TTableDAO<TAvaliacao, TMapRowToAvaliacao>
{
public:
    explicit TAvaliacaoDAO(TDAOConnection &connection);

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;
};

class TFolhaDeTesteDAO : public TTableDAO<TFolhaDeTeste, TMapRowToFolhaDeTeste>
{
public:
    explicit TFolhaDeTesteDAO(TDAOConnection &connection);

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;
};

class TInterpretacaoDAO : public TTableDAO<TInterpretacao, TMapRowToInterpretacao>
{
public:
    explicit TInterpretacaoDAO(TDAOConnection &connection);

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;
};

// Besides the sub-test's own columns it writes the four measures its kind
// stores; a measure the sub-test cannot give yet is stored as NULL.
class TTesteDAO : public TTableDAO<TTeste, TMapRowToTeste>
{
public:
    explicit TTesteDAO(TDAOConnection &connection);

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;
};

class TElementoGraficoDAO : public TTableDAO<TElementoGrafico, TMapRowToElementoGrafico>
{
public:
    explicit TElementoGraficoDAO(TDAOConnection &connection);

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;
};

// The vertices of a polyline.
class TPoliLinhaPontoDAO : public TTableDAO<TPonto, TMapRowToPoliLinhaPonto>
{
public:
    explicit TPoliLinhaPontoDAO(TDAOConnection &connection);

protected:
    void SetParams(TDAOQuery &query, TMyObject &objeto) override;
    void SetInsertSQL(QStringList &sql) override;
    void SetUpdateSQL(QStringList &sql) override;
    void SetDeleteSQL(QStringList &sql) override;
    void SetFindByPKSQL(QStringList &sql) override;
};
