#include "PersistenceTestSupport.h"

#include "persistence/DBError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <atomic>

TRawDb::TRawDb(const QString &path)
{
    static std::atomic<int> counter{0};
    FName = QStringLiteral("TRawDb.%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
}

TRawDb::~TRawDb()
{
    {
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

void TRawDb::Exec(const QString &sql)
{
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
        for (int i = 0; i < q.record().count(); ++i)
            row.append(q.isNull(i) ? QVariant() : q.value(i));
        rows.append(row);
    }
    q.finish();
    return rows;
}

bool TRawDb::HasTable(const QString &name)
{
    return Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(name)).toInt() == 1;
}

