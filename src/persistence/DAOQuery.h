#pragma once

#include <QDateTime>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <array>
#include <vector>

class TDAOConnection;

// A statement on one connection, prepared once and executed many times with
// new parameter values. Parameters are written ":Name" in the text and set by
// name (letter case ignored); one that was never set is bound as NULL.
//
// The stored form of values is part of the file format: a boolean is the
// text 'Y' or 'N', a date-time the text "yyyy-mm-dd hh:mm:ss", NULL is NULL.
// Engine failures raise EDBError carrying the engine's message.
// A query must not outlive its connection.
class TDAOQuery
{
public:
    explicit TDAOQuery(TDAOConnection &connection);
    ~TDAOQuery();

    TDAOQuery(const TDAOQuery &) = delete;
    TDAOQuery &operator=(const TDAOQuery &) = delete;

    void SetSQL(const QString &text);
    // Lines joined by line breaks.
    void SetSQL(const QStringList &lines);
    const QString &GetSQL() const { return FSQL; }
    // Names of the parameters in order of first appearance, one per spelling.
    const QStringList &ParamNames() const { return FParamNames; }

    void SetInteger(const QString &name, int64_t value);
    void SetDouble(const QString &name, double value);
    void SetString(const QString &name, const QString &value);
    void SetBoolean(const QString &name, bool value);
    // A null date-time is stored as NULL.
    void SetDateTime(const QString &name, const QDateTime &value);
    void SetNull(const QString &name);
    void ClearParams();

    // Runs a statement without rows; returns the number of rows affected.
    int ExecSQL();
    int RowsAffected() const { return FRowsAffected; }

    // Runs a statement with rows and stands on the first one (Eof when none).
    void Open();
    bool IsOpen() const { return FOpen; }
    bool Eof() const { return FEof; }
    void Next();
    void Close();

    // Whether the open result has a column of that name (letter case ignored).
    bool HasField(const QString &name) const;
    // Columns of the current row, found by name without regard to letter case.
    bool FieldIsNull(const QString &name) const;
    int64_t FieldAsInteger(const QString &name) const; // NULL reads as 0
    double FieldAsDouble(const QString &name) const;    // NULL reads as 0
    QString FieldAsString(const QString &name) const;   // NULL reads as empty
    // True when the first character is T, t, Y or y; NULL is false.
    bool FieldAsBoolean(const QString &name) const;
    // NULL or an unreadable text gives a null date-time.
    QDateTime FieldAsDateTime(const QString &name) const;

    // The stored text of a date-time value.
    static QString DateTimeToSQL(const QDateTime &value);
    static QDateTime SQLToDateTime(const QString &text);

private:
    void Prepare();
    void Execute();
    QVariant Field(const QString &name) const;
    static QDateTime SQLTextToDateTime(const QString &text);
    // Column of the open result, -1 when there is none of that name.
    int FieldIndex(const QString &name) const;

    TDAOConnection &FConnection;
    QString FSQL;
    QStringList FParamNames;
    QMap<QString, QVariant> FParams; // keyed by lower-case name
    std::unique_ptr<QSqlQuery> FQuery;
    uint64_t FPreparedOpenCount = 0;
    // The columns of the open result, read once per Open: rows are read
    // field by field, and building the record each time costs more than
    // the rest of the read.
    QSqlRecord FRecord;
    // Indices found so far, by name: a small open-addressed table with a
    // cheap hash, since mappers ask for every field of every row.
    struct RIndiceCampo
    {
        QString Nome;
        int Indice = -1;
    };
    mutable std::vector<RIndiceCampo> FFieldIndices;
    mutable std::size_t FFieldIndicesUsados = 0;
    // In front of it, indices by the address of a name's characters, for
    // names whose characters are static (the mappers' literals): no hashing
    // and no comparison of texts for the fields of every row.
    struct RIndiceEstatico
    {
        const QChar *Dados = nullptr;
        qsizetype Tamanho = 0;
        int Indice = -1;
    };
    mutable std::array<RIndiceEstatico, 64> FIndicesEstaticos{};
    int FieldIndexPorNome(const QString &name) const;
    bool FOpen = false;
    bool FEof = true;
    int FRowsAffected = 0;
};
