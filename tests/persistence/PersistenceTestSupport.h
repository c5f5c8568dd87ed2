#pragma once

#include "TestSupport.h"

#include "persistence/DBError.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <ostream>

// A second, independent connection to a database file, for setting up
// fixtures and checking what the code under test wrote. Every statement is
// finished before it returns, so it never holds a lock.
class TRawDb
{
public:
    // A file's path, or "postgresql:name" for a database on the tests' server.
    explicit TRawDb(const QString &path);
    ~TRawDb();

    // Runs statements separated by ";"; fails the test when one is refused.
    void Exec(const QString &sql);
    // Runs one statement as it is (a trigger body holds ";").
    void ExecStatement(const QString &sql);
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant Scalar(const QString &sql);
    // NULL cells come back as an invalid QVariant, so QVariant() matches them.
    QList<QVariantList> Rows(const QString &sql);
    bool HasTable(const QString &name);
    // A trigger that refuses every INSERT or DELETE on the table with the
    // message, on either engine; RemoverFalha drops it.
    void InjetarFalha(const QString &comando, const QString &tabela, const QString &mensagem);
    void RemoverFalha(const QString &tabela);

private:
    QString FName;
    bool FServidor = false;
};
