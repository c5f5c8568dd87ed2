/*
 * Runs SQL through a QSqlQuery on a TDAOConnection, keeping the prepared statement, the parameter
 * values and the open result's column lookups between calls. SetSQL parses the ':Name' parameters
 * once, and the Set methods store values keyed by lower-case name. Execute prepares when needed
 * and binds every parsed name from that map, or NULL for any name never set. Open reads the
 * result's columns once and empties two index caches that field reads go through: one keyed by the
 * address of static name texts, in front of a hashed table of names. Date-times travel as text and
 * are parsed back through a per-thread memo.
 */
#include "DAOQuery.h"

#include "DAOConnection.h"
#include "DBError.h"

#include <QSqlError>
#include <QSqlRecord>

#include <cmath>

namespace {

// Both the written form of date-times and the first format tried when reading one back.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Text of an engine error, used as the message of each EDBError raised for a failed prepare, exec
// or fetch.
QString engineText(const QSqlError &error)
{
    return TDAOConnection::TextoDoMotor(error);
}

// A parameter name starts with a letter or underscore and goes on with letters, digits or
// underscores, so ':1' opens no parameter.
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
        // Quoted text (single, double or back quotes, or square brackets closed by ']') is skipped
        // up to its closing character.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n && sql.at(i) != close)
                ++i;
            // Steps past the closing character. A doubled quote such as 'it''s' reads as two
            // literals side by side, and an unclosed one ends the scan with i past n.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))
                   && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            // Here the colon is followed by a name start and not preceded by another colon, so in
            // a::int neither colon opens a parameter.
            int j = i + 1;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            // Example: for WHERE a = :Id AND b = :id the list becomes Id, id, and Execute binds
            // both from the one value stored under id.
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

// Closing ends any open result, and dropping the prepared statement makes the next Prepare use the
// new text. Parameter values are kept; only ClearParams empties them.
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

// Keys are lower-cased here and in Execute, so SetInteger("ID", 5) reaches :Id and :id alike.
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
    // An invalid date-time binds NULL rather than the text DateTimeToSQL would make of it.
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
    // The prepared statement is reused while the connection is still on the opening it was
    // prepared on; a changed OpenCount means a reconnect.
    if (FQuery && FPreparedOpenCount == FConnection.OpenCount())
        return;
    // A reconnect finalizes every statement of the old handle.
    FQuery.reset();
    if (!FConnection.IsConnected())
        throw EDBError(QStringLiteral("Banco de dados não conectado."));
    // Forward-only: rows are read only in order, through Next.
    auto query = std::make_unique<QSqlQuery>(FConnection.Database());
    query->setForwardOnly(true);
    // The engine gets the connection's Traduzir of the text, not FSQL itself. On failure FQuery
    // stays empty, so the next call prepares again.
    if (!query->prepare(FConnection.Traduzir(FSQL)))
    {
        FConnection.RegistrarErroDoMotor(query->lastError());
        throw EDBError(engineText(query->lastError()));
    }
    FQuery = std::move(query);
    FPreparedOpenCount = FConnection.OpenCount();
}

void TDAOQuery::Execute()
{
    Prepare();
    // Every parsed name is bound on every run, so values changed since the last run take effect;
    // values stored under names the statement lacks are never bound.
    for (const QString &name : std::as_const(FParamNames))
        FQuery->bindValue(QLatin1Char(':') + name, FParams.value(name.toLower(), QVariant()));
    if (!FQuery->exec()) {
        FConnection.RegistrarErroDoMotor(FQuery->lastError());
        const QString text = engineText(FQuery->lastError());
        // The failed statement is finished before the throw, so it is not left active.
        FQuery->finish();
        throw EDBError(text);
    }
}

int TDAOQuery::ExecSQL()
{
    // Any open result is ended first; afterwards the statement is finished but stays prepared for
    // the next run.
    Close();
    Execute();
    // Qt gives -1 when the engine cannot tell the count.
    FRowsAffected = FQuery->numRowsAffected();
    FQuery->finish();
    return FRowsAffected;
}

void TDAOQuery::Open()
{
    Close();
    Execute();
    // Column names are taken once per result; field lookups search FRecord instead of asking the
    // query on every row.
    FRecord = FQuery->record();
    // Twice the columns, rounded to a power of two: never more than half full.
    std::size_t tamanho = 16;
    // The size starts at 16 and doubles until it reaches at least twice the columns plus two: 3
    // columns need 8 and keep 16, while 10 columns need 22 and get 32. The mask in
    // FieldIndexPorNome relies on the power of two.
    while (tamanho < static_cast<std::size_t>(FRecord.count()) * 2 + 2)
        tamanho *= 2;
    // Both caches are emptied because indices found for the previous result may name other columns
    // in this one.
    FFieldIndices.assign(tamanho, RIndiceCampo());
    FFieldIndicesUsados = 0;
    FIndicesEstaticos.fill(RIndiceEstatico());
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
    // A false next() with an error set is a failed fetch, not the end of the rows; Close runs
    // before the throw, so IsOpen turns false.
    if (FEof && FQuery->lastError().isValid()) {
        FConnection.RegistrarErroDoMotor(FQuery->lastError());
        const QString text = engineText(FQuery->lastError());
        Close();
        throw EDBError(text);
    }
}

void TDAOQuery::Close()
{
    // Finishing keeps FQuery and its prepared statement for the next Open or ExecSQL.
    if (FQuery)
        FQuery->finish();
    FOpen = false;
    FEof = true;
}

QVariant TDAOQuery::Field(const QString &name) const
{
    // Reading needs a current row: before Open, after Close and once Eof is set, every field read
    // throws.
    if (!FOpen || FEof)
        throw EDBError(QStringLiteral("Nenhum registro corrente para ler o campo %1.").arg(name));
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDBError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    return FQuery->value(index);
}

int TDAOQuery::FieldIndex(const QString &name) const
{
    // Characters without a header are static data (QStringLiteral): their
    // address names the text for the life of the program.
    if (name.data_ptr().isMutable() || name.isEmpty() || FFieldIndices.empty())
        return FieldIndexPorNome(name);
    // Reached only for non-empty static text after an Open has sized the table; before any Open,
    // lookups go straight to the record.
    const QChar *dados = name.constData();
    // The address drops its low three bits and keeps six for the 64 slots. Each slot holds one
    // entry, and a miss overwrites it below.
    RIndiceEstatico &entrada = FIndicesEstaticos[(reinterpret_cast<quintptr>(dados) >> 3) & (FIndicesEstaticos.size() - 1)];
    // A hit needs both the same address and the same length.
    if (entrada.Dados == dados && entrada.Tamanho == name.size())
        return entrada.Indice;
    const int indice = FieldIndexPorNome(name);
    entrada = {dados, name.size(), indice};
    return indice;
}

int TDAOQuery::FieldIndexPorNome(const QString &name) const
{
    if (FFieldIndices.empty())
        return FRecord.indexOf(name);
    // The hash and the comparison below tell letter case apart, so ID and id take separate slots,
    // each filled by the record's own indexOf.
    uint32_t hash = 2166136261u; // FNV-1a over the UTF-16 units
    for (const QChar c : name)
        hash = (hash ^ c.unicode()) * 16777619u;
    const std::size_t mascara = FFieldIndices.size() - 1;
    // Linear probing, where the mask wraps the index. The half-full limit below leaves empty
    // slots, so the probe always ends.
    for (std::size_t i = hash & mascara;; i = (i + 1) & mascara) {
        RIndiceCampo &entrada = FFieldIndices[i];
        if (entrada.Nome.isNull()) {
            // Names that are no column could fill the table: stop caching.
            if (++FFieldIndicesUsados * 2 > FFieldIndices.size())
                return FRecord.indexOf(name);
            entrada.Nome = name.isNull() ? QStringLiteral("") : name;
            entrada.Indice = FRecord.indexOf(name);
            return entrada.Indice;
        }
        if (entrada.Nome == name)
            return entrada.Indice;
    }
}

bool TDAOQuery::HasField(const QString &name) const
{
    // Unlike Field, this needs only an open result, not a current row, and never throws for a
    // missing name.
    return FOpen && FQuery && FieldIndex(name) >= 0;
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
    // An integer reading is tried first. Otherwise a numeric text is rounded to nearest, so the
    // text 12.6 gives 13 and -2.5 gives -3. Unreadable, infinite or NaN values give 0.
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
    // Only the first character counts: Y and yes read true, while N, 1 and an empty or NULL value
    // read false.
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
    // Building a local date-time costs time-zone look-ups, and listings read
    // three dates a row, many of them alike (the days tests were applied):
    // the last texts read are remembered with their values.
    struct REntrada
    {
        QString Texto;
        QDateTime Valor;
    };
    // Each thread has its own 256 slots, so no lock is taken. A slot holds the last text that
    // hashed to it, and a null Texto marks a slot never filled.
    thread_local std::vector<REntrada> lembradas(256);
    uint32_t hash = 2166136261u;
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 16777619u;
    // Same FNV-1a hash as the field index; a different text found in the slot is replaced.
    REntrada &entrada = lembradas[hash % lembradas.size()];
    if (!entrada.Texto.isNull() && entrada.Texto == text)
        return entrada.Valor;
    entrada.Valor = SQLTextToDateTime(text);
    entrada.Texto = text.isNull() ? QStringLiteral("") : text;
    return entrada.Valor;
}

QDateTime TDAOQuery::SQLTextToDateTime(const QString &text)
{
    // The stored form itself, read without the general parser.
    if (text.size() == 19 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-') && text.at(10) == QLatin1Char(' ')
        && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':')) {
        // Reads len digits at pos. Any non-digit gives -1, which makes the QDate or QTime below
        // invalid and sends the text on to the general formats.
        const auto numero = [&text](int pos, int len) {
            int n = 0;
            for (int i = pos; i < pos + len; ++i) {
                const char16_t c = text.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        const QDate data(numero(0, 4), numero(5, 2), numero(8, 2));
        const QTime hora(numero(11, 2), numero(14, 2), numero(17, 2));
        if (data.isValid() && hora.isValid())
            return QDateTime(data, hora);
    }
    // The general path trims spaces and tries, in order, the stored form, fractional seconds, a T
    // separator and a form without seconds.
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
    // A bare date reads as the start of that day; anything else gives a null date-time.
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.startOfDay() : QDateTime();
}
