#include "DAOQuery.h"

#include "DAOConnection.h"
#include "DBError.h"

#include <QSqlError>
#include <QSqlRecord>

#include <cmath>

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString engineText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Named parameters of a statement, in order of first appearance. Quoted
// literals and comments are skipped, so '10:40' is no parameter.
QStringList parseParamNames(const QString &sql)
{
    QStringList names;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n && sql.at(i) != close)
                ++i;
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))
                   && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // The engine tells spellings apart; values are found by either.
            if (!names.contains(name))
                names.append(name);
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}

} // namespace

TDAOQuery::TDAOQuery(TDAOConnection &connection)
    : FConnection(connection)
{
}

TDAOQuery::~TDAOQuery() = default;

void TDAOQuery::SetSQL(const QString &text)
{
    Close();
    FQuery.reset();
    FSQL = text;
    FParamNames = parseParamNames(text);
}

void TDAOQuery::SetSQL(const QStringList &lines)
{
    SetSQL(lines.join(QLatin1Char('\n')));
}

void TDAOQuery::SetInteger(const QString &name, int64_t value)
{
    FParams.insert(name.toLower(), QVariant(static_cast<qlonglong>(value)));
}

void TDAOQuery::SetDouble(const QString &name, double value)
{
    FParams.insert(name.toLower(), QVariant(value));
}

void TDAOQuery::SetString(const QString &name, const QString &value)
{
    // Qt binds a null QString as NULL; an empty text must stay a text.
    FParams.insert(name.toLower(), QVariant(value.isNull() ? QStringLiteral("") : value));
}

void TDAOQuery::SetBoolean(const QString &name, bool value)
{
    FParams.insert(name.toLower(), QVariant(value ? QStringLiteral("Y") : QStringLiteral("N")));
}

void TDAOQuery::SetDateTime(const QString &name, const QDateTime &value)
{
    if (!value.isValid())
        SetNull(name);
    else
        FParams.insert(name.toLower(), QVariant(DateTimeToSQL(value)));
}

void TDAOQuery::SetNull(const QString &name)
{
    FParams.insert(name.toLower(), QVariant());
}

void TDAOQuery::ClearParams()
{
    FParams.clear();
}

void TDAOQuery::Prepare()
{
    if (FQuery && FPreparedOpenCount == FConnection.OpenCount())
        return;
    // A reconnect finalizes every statement of the old handle.
    FQuery.reset();
    if (!FConnection.IsConnected())
        throw EDBError(QStringLiteral("Banco de dados não conectado."));
    auto query = std::make_unique<QSqlQuery>(FConnection.Database());
    query->setForwardOnly(true);
    if (!query->prepare(FSQL))
        throw EDBError(engineText(query->lastError()));
    FQuery = std::move(query);
    FPreparedOpenCount = FConnection.OpenCount();
}

void TDAOQuery::Execute()
{
    Prepare();
    for (const QString &name : std::as_const(FParamNames))
        FQuery->bindValue(QLatin1Char(':') + name, FParams.value(name.toLower(), QVariant()));
    if (!FQuery->exec()) {
        const QString text = engineText(FQuery->lastError());
        FQuery->finish();
        throw EDBError(text);
    }
}

int TDAOQuery::ExecSQL()
{
    Close();
    Execute();
    FRowsAffected = FQuery->numRowsAffected();
    FQuery->finish();
    return FRowsAffected;
}

void TDAOQuery::Open()
{
    Close();
    Execute();
    FOpen = true;
    Next();
}

void TDAOQuery::Next()
{
    if (!FOpen) {
        FEof = true;
        return;
    }
    FEof = !FQuery->next();
    if (FEof && FQuery->lastError().isValid()) {
        const QString text = engineText(FQuery->lastError());
        Close();
        throw EDBError(text);
    }
}

void TDAOQuery::Close()
{
    if (FQuery)
        FQuery->finish();
    FOpen = false;
    FEof = true;
}

QVariant TDAOQuery::Field(const QString &name) const
{
    if (!FOpen || FEof)
        throw EDBError(QStringLiteral("Nenhum registro corrente para ler o campo %1.").arg(name));
    const int index = FQuery->record().indexOf(name);
    if (index < 0)
        throw EDBError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    return FQuery->value(index);
}

bool TDAOQuery::HasField(const QString &name) const
{
    return FOpen && FQuery && FQuery->record().indexOf(name) >= 0;
}

bool TDAOQuery::FieldIsNull(const QString &name) const
{
    return Field(name).isNull();
}

int64_t TDAOQuery::FieldAsInteger(const QString &name) const
{
    const QVariant v = Field(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qlonglong i = v.toLongLong(&ok);
    if (ok)
        return i;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? static_cast<int64_t>(std::llround(d)) : 0;
}

double TDAOQuery::FieldAsDouble(const QString &name) const
{
    const QVariant v = Field(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString TDAOQuery::FieldAsString(const QString &name) const
{
    const QVariant v = Field(name);
    return v.isNull() ? QString() : v.toString();
}

bool TDAOQuery::FieldAsBoolean(const QString &name) const
{
    const QString text = FieldAsString(name);
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('Y') || c == QLatin1Char('y');
}

QDateTime TDAOQuery::FieldAsDateTime(const QString &name) const
{
    const QVariant v = Field(name);
    return v.isNull() ? QDateTime() : SQLToDateTime(v.toString());
}

QString TDAOQuery::DateTimeToSQL(const QDateTime &value)
{
    return value.toString(kDateTimeFormat);
}

QDateTime TDAOQuery::SQLToDateTime(const QString &text)
{
    const QString t = text.trimmed();
    static const QString formats[] = {
        kDateTimeFormat,
        QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"),
        QStringLiteral("yyyy-MM-ddThh:mm:ss"),
        QStringLiteral("yyyy-MM-dd hh:mm"),
    };
    for (const QString &format : formats) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.startOfDay() : QDateTime();
}
