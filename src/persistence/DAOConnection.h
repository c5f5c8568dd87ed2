#pragma once

#include "ConfiguracaoBanco.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <cstdint>
#include <functional>

// One database: a SQLite file, or a database on a PostgreSQL server. Each
// instance registers its own Qt SQL connection, so several may be open at
// once (main and tetron databases, or several files in tests). Statements are
// written in SQLite's dialect; on a server the few words that differ are
// translated here (see Traduzir), so mappers and finders know one dialect.
class TDAOConnection
{
public:
    enum class TMotor { Sqlite, Postgres };

    using TAfterConnectEvent = std::function<void(TDAOConnection &)>;

    // How long a statement waits for a lock held by another connection
    // before it fails.
    static constexpr int TempoDeEsperaMs = 10000;

    TDAOConnection();
    ~TDAOConnection();

    TDAOConnection(const TDAOConnection &) = delete;
    TDAOConnection &operator=(const TDAOConnection &) = delete;

    // Path used by the next Connect (the database's name on a server).
    void SetDatabase(const QString &path);
    QString GetDatabase() const;
    QString GetProtocol() const { return FMotor == TMotor::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite-3"); }

    // Switches a closed connection to the server the settings name (their
    // Banco becomes the database). Raises EDBError for settings that would
    // send data unencrypted over a network.
    void UsarServidor(const TConfiguracaoBanco &config);
    TMotor GetMotor() const { return FMotor; }
    bool EhServidor() const { return FMotor == TMotor::Postgres; }
    const TConfiguracaoBanco &GetConfiguracaoServidor() const { return FServidor; }
    // The file's path, or the server and database, for messages.
    QString Descricao() const;
    // The statement in this engine's dialect: unchanged for SQLite; on a
    // server COLLATE NOCASE, LIKE, AUTOINCREMENT, last_insert_rowid() and the
    // column types of CREATE TABLE become their PostgreSQL equivalents.
    QString Traduzir(const QString &sql) const;

    // A read-only connection never creates a missing file and refuses every write.
    void SetReadOnly(bool readOnly);
    bool GetReadOnly() const { return FReadOnly; }

    // Opens the file (creating an empty database when the path does not
    // exist, unless read-only), then runs OnAfterConnect. Any failure is
    // raised as EDBError "Erro ao conectar no banco de dados. Mensagem [...]."
    void Connect();
    void Disconnect();
    bool IsConnected() const;

    // Executes one statement without parameters or rows. Raises EDBError
    // "errorMessage. [engine's text]" when the engine refuses it.
    bool ExecSQL(const QString &sql, const QString &errorMessage);

    // Whether an engine error since the last StartTransaction was another
    // connection's lock (SQLite's BUSY or LOCKED, a server's lock timeout,
    // deadlock or serialization failure), still held after the wait.
    bool GetBancoOcupado() const { return FBancoOcupado; }
    void RegistrarErroDoMotor(const QSqlError &erro) const;
    // The engine's own words for a refused statement: SQLite's message, or
    // the first line of a server's report.
    static QString TextoDoMotor(const QSqlError &erro);

    // On a server, a transaction started inside another is a savepoint of
    // the outer one, which alone commits.
    void StartTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    // Rolls back after a failed statement. A rollback refused as well is
    // logged, never raised: the caller raises the failure that caused it.
    void DesfazerTransacaoAposFalha() noexcept;

    // The Qt SQL connection, for queries. Valid for the life of this object.
    QSqlDatabase Database() const { return FDatabase; }
    QString ConnectionName() const { return FConnectionName; }
    // Grows by one on every successful open: statements prepared before a
    // reconnect must be prepared again.
    uint64_t OpenCount() const { return FOpenCount; }

    TAfterConnectEvent OnAfterConnect;

protected:
    virtual void DoAfterConnect();

private:
    void ConectarServidor();

    TMotor FMotor = TMotor::Sqlite;
    TConfiguracaoBanco FServidor;
    QString FConnectionName;
    QSqlDatabase FDatabase;
    bool FReadOnly = false;
    uint64_t FOpenCount = 0;
    int FProfundidade = 0; // open transactions, the outer one included
    mutable bool FBancoOcupado = false;
};
