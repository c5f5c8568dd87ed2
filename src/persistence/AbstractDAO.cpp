/*
 * Runs the table mappers' insert, update, delete and lookup statements, and the finders' list and
 * single-row searches. Every statement goes through Executar or Abrir, which bump the process-wide
 * counter. The statement texts are asked of the subclass on first use and then kept. After a
 * successful write or read, each path sets the object's Dirty flag to false.
 */
#include "AbstractDAO.h"

#include "DAOConnection.h"
#include "DBError.h"

#include "core/MyList.h"

// Shared by every DAO instance. Only Executar and Abrir raise it, so a statement run directly on a
// TDAOQuery is not counted.
uint64_t TAbstractDAO::FQtdComandos = 0;

// ---------------------------------------------------------------- TAbstractDAO

TAbstractDAO::TAbstractDAO(TDAOConnection &connection)
    : FConnection(connection)
{
}

TAbstractDAO::~TAbstractDAO() = default;

void TAbstractDAO::SetParamAsDateTime(TDAOQuery &query, const QString &param, const QDateTime &value)
{
    if (value.isNull())
        query.SetNull(param);
    else
        query.SetDateTime(param, value);
}

void TAbstractDAO::SetParamAsString(TDAOQuery &query, const QString &param, const QString &value)
{
    // Text holding only blanks, such as "  ", is stored as NULL, but other text goes in untrimmed:
    // " a " stays " a ".
    if (value.trimmed().isEmpty())
        query.SetNull(param);
    else
        query.SetString(param, value);
}

int TAbstractDAO::Executar(TDAOQuery &query)
{
    ++FQtdComandos;
    return query.ExecSQL();
}

void TAbstractDAO::Abrir(TDAOQuery &query)
{
    ++FQtdComandos;
    query.Open();
}

// ---------------------------------------------------------------- TAbstractTableDAO

TAbstractTableDAO::TAbstractTableDAO(TDAOConnection &connection, const QString &nomeTabela)
    : TAbstractDAO(connection)
    , FNomeTabela(nomeTabela)
    , FInsert(std::make_unique<TDAOQuery>(connection))
    , FDelete(std::make_unique<TDAOQuery>(connection))
    , FUpdate(std::make_unique<TDAOQuery>(connection))
    , FFindByPK(std::make_unique<TDAOQuery>(connection))
    , FLastInsertID(std::make_unique<TDAOQuery>(connection))
{
}

TAbstractTableDAO::~TAbstractTableDAO() = default;

void TAbstractTableDAO::PrepararComandos()
{
    // The texts come from the subclass, which a constructor cannot ask yet.
    if (FComandosPreparados)
        return;
    // One list is reused for all four texts and cleared in between, so each statement receives
    // only its own text.
    QStringList sql;
    SetInsertSQL(sql);
    FInsert->SetSQL(sql);
    sql.clear();
    SetDeleteSQL(sql);
    FDelete->SetSQL(sql);
    sql.clear();
    SetUpdateSQL(sql);
    FUpdate->SetSQL(sql);
    sql.clear();
    SetFindByPKSQL(sql);
    FFindByPK->SetSQL(sql);
    // SQLite reports the rowid of the latest insert on this connection; GetLastInsertID reads it
    // right after Insert.
    FLastInsertID->SetSQL(QStringLiteral("SELECT last_insert_rowid()"));
    FComandosPreparados = true;
}

QString TAbstractTableDAO::GetInsertSQL()
{
    PrepararComandos();
    return FInsert->GetSQL();
}

QString TAbstractTableDAO::GetUpdateSQL()
{
    PrepararComandos();
    return FUpdate->GetSQL();
}

QString TAbstractTableDAO::GetDeleteSQL()
{
    PrepararComandos();
    return FDelete->GetSQL();
}

QString TAbstractTableDAO::GetFindByPKSQL()
{
    PrepararComandos();
    return FFindByPK->GetSQL();
}

void TAbstractTableDAO::Save(TMyObject &objeto)
{
    // An object that is neither new nor dirty runs no statement, so the command counter stays
    // unchanged.
    if (objeto.GetIsNew())
        Insert(objeto);
    else if (objeto.Dirty)
        Update(objeto);
}

void TAbstractTableDAO::Insert(TMyObject &objeto)
{
    PrepararComandos();
    SetParams(*FInsert, objeto);
    int linhas = 0;
    try {
        linhas = Executar(*FInsert);
    } catch (const EAppException &e) {
        // Application exceptions are rewrapped with the table name and the original message;
        // exceptions of other types pass through unchanged.
        throw EDBError(QStringLiteral("Falha ao inserir na tabela %1. [%2]").arg(FNomeTabela, e.Message()));
    }
    // Zero rows, or more than one, counts as a failure and leaves the object new and unchanged.
    if (linhas != 1)
        throw EDBError(QStringLiteral("Falha ao inserir na tabela %1.").arg(FNomeTabela));
    objeto.DoInsert();
    // The identifier is read on the same connection right after the insert, before a later insert
    // could change last_insert_rowid.
    objeto.SetID(GetLastInsertID());
    objeto.Dirty = false;
}

void TAbstractTableDAO::Update(TMyObject &objeto)
{
    PrepararComandos();
    SetParams(*FUpdate, objeto);
    // The row is selected by the current identifier under OLD_ID. It is bound after SetParams, so
    // this value wins over any OLD_ID that SetParams bound.
    FUpdate->SetInteger(QStringLiteral("OLD_ID"), objeto.GetID());
    int linhas = 0;
    try {
        linhas = Executar(*FUpdate);
    } catch (const EAppException &e) {
        throw EDBError(QStringLiteral("Falha ao atualizar na tabela %1. [%2]").arg(FNomeTabela, e.Message()));
    }
    if (linhas != 1)
        throw EDBError(QStringLiteral("Falha ao atualizar na tabela %1.").arg(FNomeTabela));
    objeto.DoUpdate();
    objeto.Dirty = false;
}

void TAbstractTableDAO::Delete(TMyObject &objeto)
{
    // An object never stored has no row, so no statement runs and the counter is not raised.
    if (objeto.GetIsNew())
        return;
    PrepararComandos();
    FDelete->SetInteger(QStringLiteral("OLD_ID"), objeto.GetID());
    // The engine's own refusal (a foreign key) reaches the caller as it is.
    if (Executar(*FDelete) != 1)
        throw EDBError(QStringLiteral("Falha ao excluir na tabela %1.").arg(FNomeTabela));
    objeto.DoDelete();
}

bool TAbstractTableDAO::FindByPK(int32_t id, TMyObject &objeto)
{
    PrepararComandos();
    FFindByPK->SetInteger(QStringLiteral("ID"), id);
    // The statement is closed on every exit, including the false return and any exception.
    TFechaQuery fecha(*FFindByPK);
    Abrir(*FFindByPK);
    // The identifier is the primary key: at most one row ever matches.
    if (FFindByPK->Eof())
        return false;
    // The identifier comes from the argument and is set before mapping, so MapRowToObject already
    // sees it.
    objeto.SetID(id);
    MapRowToObject(objeto, *FFindByPK);
    objeto.Dirty = false;
    return true;
}

int32_t TAbstractTableDAO::GetLastInsertID()
{
    PrepararComandos();
    TFechaQuery fecha(*FLastInsertID);
    Abrir(*FLastInsertID);
    // The 64-bit rowid is narrowed to int32_t.
    return static_cast<int32_t>(FLastInsertID->FieldAsInteger(QStringLiteral("last_insert_rowid()")));
}

// ---------------------------------------------------------------- TAbstractQueryDAO

TAbstractQueryDAO::TAbstractQueryDAO(TDAOConnection &connection)
    : TAbstractDAO(connection)
    , FQuery(std::make_unique<TDAOQuery>(connection))
{
}

TAbstractQueryDAO::~TAbstractQueryDAO() = default;

void TAbstractQueryDAO::PrepareSQL()
{
    // UnprepareSQL clears this flag, so the next search asks SetQuerySQL for the text again.
    if (FPreparado)
        return;
    QStringList sql;
    SetQuerySQL(sql);
    FQuery->SetSQL(sql);
    FPreparado = true;
}

QString TAbstractQueryDAO::GetSQL()
{
    PrepareSQL();
    return FQuery->GetSQL();
}

void TAbstractQueryDAO::Find(TMyList &lista)
{
    PrepareSQL();
    SetParams(*FQuery);
    lista.Clear();
    TFechaQuery fecha(*FQuery);
    Abrir(*FQuery);
    // Checked once per result set; when there is no ID column, the created objects keep whatever
    // identifier they had.
    const bool temID = FQuery->HasField(QStringLiteral("ID"));
    for (; !FQuery->Eof(); FQuery->Next()) {
        std::unique_ptr<TMyObject> posse;
        TMyObject *objeto = CreateObject(posse);
        if (temID)
            objeto->SetID(static_cast<int32_t>(FQuery->FieldAsInteger(QStringLiteral("ID"))));
        MapRowToObject(*objeto, *FQuery);
        objeto->Dirty = false;
        // A filled posse means the list takes ownership; otherwise the object must already be one
        // of the list's members, or the assertion fires.
        if (posse)
            lista.Add(std::move(posse));
        else if (lista.IndexOf(objeto) < 0)
            DORV_ASSERT(false, QStringLiteral("O objeto criado não pertence à lista pesquisada."));
    }
    // Reset after the loop, so adding the rows does not leave the list flagged as changed.
    lista.Dirty = false;
}

bool TAbstractQueryDAO::FindOne(TMyObject &objeto)
{
    PrepareSQL();
    SetParams(*FQuery);
    {
        // Rows are read forward only: count them first, so that a second
        // row leaves the object as it was.
        TFechaQuery fecha(*FQuery);
        Abrir(*FQuery);
        if (FQuery->Eof())
            return false;
        FQuery->Next();
        if (!FQuery->Eof())
            return false;
    }
    // The statement is opened a second time to read from the first row, so a successful FindOne
    // raises the counter by two.
    TFechaQuery fecha(*FQuery);
    Abrir(*FQuery);
    // If the second run finds no row, the result is still false and the object stays untouched.
    if (FQuery->Eof())
        return false;
    if (FQuery->HasField(QStringLiteral("ID")))
        objeto.SetID(static_cast<int32_t>(FQuery->FieldAsInteger(QStringLiteral("ID"))));
    MapRowToObject(objeto, *FQuery);
    objeto.Dirty = false;
    return true;
}
