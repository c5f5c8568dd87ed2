#pragma once

#include "DAOQuery.h"

#include "core/AbstractObject.h"
#include "core/Exceptions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TDAOConnection;
class TMyList;

// Base of the table mappers and the finders: the connection they work on,
// the two parameter encodings they share, and the count of statements they
// run (so that "nothing to save" can be checked as "no statement ran").
class TAbstractDAO
{
public:
    explicit TAbstractDAO(TDAOConnection &connection);
    virtual ~TAbstractDAO();

    TAbstractDAO(const TAbstractDAO &) = delete;
    TAbstractDAO &operator=(const TAbstractDAO &) = delete;

    TDAOConnection &GetConnection() const { return FConnection; }

    // NULL for a null date-time, else its stored text.
    static void SetParamAsDateTime(TDAOQuery &query, const QString &param, const QDateTime &value);
    // NULL when the text holds nothing but blanks, else the text unchanged.
    static void SetParamAsString(TDAOQuery &query, const QString &param, const QString &value);

    // Statements executed or opened by every mapper and finder of the process.
    static uint64_t GetQtdComandosExecutados() { return FQtdComandos; }

protected:
    static int Executar(TDAOQuery &query);
    static void Abrir(TDAOQuery &query);

    // The object as the mapper's own class; anything else is a programming error.
    template <typename T>
    static T &Como(TMyObject &objeto, const char *classe)
    {
        auto *typed = dynamic_cast<T *>(&objeto);
        DORV_ASSERT(typed != nullptr, QStringLiteral("O objeto deve ser da classe %1.").arg(QString::fromLatin1(classe)));
        return *typed;
    }

private:
    TDAOConnection &FConnection;
    static uint64_t FQtdComandos;
};

// Closes the statement however the block is left.
class TFechaQuery
{
public:
    explicit TFechaQuery(TDAOQuery &query) : FQuery(query) {}
    ~TFechaQuery() { FQuery.Close(); }
    TFechaQuery(const TFechaQuery &) = delete;
    TFechaQuery &operator=(const TFechaQuery &) = delete;

private:
    TDAOQuery &FQuery;
};

// Writes objects of one model class into one table of the main database and
// reads them back by identifier. The statements are built once, on first use.
class TAbstractTableDAO : public TAbstractDAO
{
public:
    TAbstractTableDAO(TDAOConnection &connection, const QString &nomeTabela);
    ~TAbstractTableDAO() override;

    // Insert when new, update when dirty, nothing otherwise.
    void Save(TMyObject &objeto);
    void Insert(TMyObject &objeto);
    void Update(TMyObject &objeto);
    // Nothing for a new object. The identifier is kept.
    void Delete(TMyObject &objeto);
    // False, leaving the object untouched, unless exactly one row matches.
    bool FindByPK(int32_t id, TMyObject &objeto);
    int32_t GetLastInsertID();

    // The display name used in messages.
    const QString &GetNomeTabela() const { return FNomeTabela; }
    QString GetInsertSQL();
    QString GetUpdateSQL();
    QString GetDeleteSQL();
    QString GetFindByPKSQL();

protected:
    // Fills every named parameter of the insert or update statement.
    virtual void SetParams(TDAOQuery &query, TMyObject &objeto) = 0;
    virtual void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) = 0;
    virtual void SetInsertSQL(QStringList &sql) = 0;
    virtual void SetUpdateSQL(QStringList &sql) = 0;
    virtual void SetDeleteSQL(QStringList &sql) = 0;
    virtual void SetFindByPKSQL(QStringList &sql) = 0;

private:
    void PrepararComandos();

    QString FNomeTabela;
    std::unique_ptr<TDAOQuery> FInsert;
    std::unique_ptr<TDAOQuery> FDelete;
    std::unique_ptr<TDAOQuery> FUpdate;
    std::unique_ptr<TDAOQuery> FFindByPK;
    std::unique_ptr<TDAOQuery> FLastInsertID;
    bool FComandosPreparados = false;
};

// Reads a set of rows into a model list, or one row into one object. The
// statement text is built on first use and again after UnprepareSQL.
class TAbstractQueryDAO : public TAbstractDAO
{
public:
    explicit TAbstractQueryDAO(TDAOConnection &connection);
    ~TAbstractQueryDAO() override;

    // Clears the list (stored members go to its deleted list), then appends
    // one object per row.
    virtual void Find(TMyList &lista);
    // False, leaving the object untouched, unless exactly one row matches.
    virtual bool FindOne(TMyObject &objeto);

    void PrepareSQL();
    void UnprepareSQL() { FPreparado = false; }
    // The statement text as the next search runs it.
    QString GetSQL();

protected:
    virtual void SetQuerySQL(QStringList &sql) = 0;
    virtual void SetParams(TDAOQuery &query) = 0;
    // The object for the current row. One that is not yet in a list is
    // handed over through posse; one created inside its list is only returned.
    virtual TMyObject *CreateObject(std::unique_ptr<TMyObject> &posse) = 0;
    virtual void MapRowToObject(TMyObject &objeto, const TDAOQuery &row) = 0;

    TDAOQuery &Query() { return *FQuery; }

private:
    std::unique_ptr<TDAOQuery> FQuery;
    bool FPreparado = false;
};
