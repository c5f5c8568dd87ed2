/*
 * Gives tests a second Qt SQL connection of their own, used to seed rows and to read back what the
 * code under test stored, on a SQLite file or on the PostgreSQL test server. The constructor picks
 * the driver from the path's prefix and registers a connection under a unique name. Every other
 * method looks that connection up by FName, and the destructor closes it and removes the
 * registration. Refused statements become non-fatal gtest failures, so the test goes on after
 * them.
 */
#include "PersistenceTestSupport.h"

#include "ServidorDeTeste.h"

#include "persistence/DBError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <atomic>

TRawDb::TRawDb(const QString &path)
{
    // The process-wide counter gives each instance its own connection name, e.g. "TRawDb.1", then
    // "TRawDb.2". Two instances open on the same file therefore never replace each other's
    // registration.
    static std::atomic<int> counter{0};
    FName = QStringLiteral("TRawDb.%1").arg(++counter);
    // "postgresql:name": a database on the tests' server (ServidorDeTeste.h).
    FServidor = path.startsWith(QLatin1String("postgresql:"));
    QSqlDatabase db = QSqlDatabase::addDatabase(FServidor ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), FName);
    if (FServidor) {
        db.setHostName(ServidorDeTeste::Pasta());
        db.setUserName(QStringLiteral("dorv"));
        // Strips the prefix, so "postgresql:teste_12_3" opens database "teste_12_3".
        db.setDatabaseName(path.mid(int(qstrlen("postgresql:"))));
    } else {
        db.setDatabaseName(path);
    }
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
}

TRawDb::~TRawDb()
{
    {
        // The handle lives only in this block, so no copy is alive when removeDatabase runs; Qt
        // warns when a connection is removed while still in use. The false argument avoids
        // reopening it.
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

void TRawDb::Exec(const QString &sql)
{
    // A ";" inside a string or trigger body would cut the statement here, so such statements go
    // through ExecStatement. Empty pieces, such as the one after a trailing ";", are skipped.
    for (const QString &statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
            ExecStatement(statement);
}

void TRawDb::ExecStatement(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(FName, false));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant TRawDb::Scalar(const QString &sql)
{
    const QList<QVariantList> rows = Rows(sql);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

QList<QVariantList> TRawDb::Rows(const QString &sql)
{
    QList<QVariantList> rows;
    QSqlQuery q(QSqlDatabase::database(FName, false));
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return rows;
    }
    while (q.next()) {
        QVariantList row;
        // Each NULL is stored as an invalid QVariant rather than the driver's typed null, so an
        // expected QVariant() compares equal.
        for (int i = 0; i < q.record().count(); ++i)
            row.append(q.isNull(i) ? QVariant() : q.value(i));
        rows.append(row);
    }
    // Releases the result set before returning, so no read lock stays on the SQLite file.
    q.finish();
    return rows;
}

bool TRawDb::HasTable(const QString &name)
{
    // PostgreSQL folds unquoted identifiers to lower case, hence lower() here; sqlite_master holds
    // the name as it was written.
    if (FServidor)
        return Scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() AND "
                                     "table_name = lower('%1')")
                          .arg(name))
                   .toInt()
            == 1;
    return Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(name)).toInt() == 1;
}


void TRawDb::InjetarFalha(const QString &comando, const QString &tabela, const QString &mensagem)
{
    // A PostgreSQL trigger must call a function, so a per-table function falha_<table> raises the
    // message and the trigger "falha" calls it. RemoverFalha drops the trigger before the
    // function, because the function cannot be dropped while the trigger depends on it.
    if (FServidor) {
        ExecStatement(QStringLiteral("CREATE FUNCTION falha_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%2'; END $$")
                          .arg(tabela, mensagem));
        ExecStatement(QStringLiteral("CREATE TRIGGER falha BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION falha_%2()").arg(comando, tabela));
    } else {
        ExecStatement(QStringLiteral("CREATE TRIGGER falha BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END").arg(comando, tabela, mensagem));
    }
}

void TRawDb::RemoverFalha(const QString &tabela)
{
    if (FServidor) {
        ExecStatement(QStringLiteral("DROP TRIGGER falha ON %1").arg(tabela));
        ExecStatement(QStringLiteral("DROP FUNCTION falha_%1()").arg(tabela));
    } else {
        // SQLite trigger names are unique per database, so the name alone identifies it.
        ExecStatement(QStringLiteral("DROP TRIGGER falha"));
    }
}
