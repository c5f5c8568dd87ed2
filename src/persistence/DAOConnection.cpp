#include "DAOConnection.h"

#include "DBError.h"

#include "core/Logger.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

QString newConnectionName()
{
    static std::atomic<uint64_t> counter{0};
    return QStringLiteral("Dorv.DAOConnection.%1").arg(++counter);
}

QString platformErrorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

} // namespace

TDAOConnection::TDAOConnection()
    : FConnectionName(newConnectionName())
{
    FDatabase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
    FDatabase.setDatabaseName(QStringLiteral("Dorv.dat"));
    SetReadOnly(false);
}

TDAOConnection::~TDAOConnection()
{
    if (FDatabase.isOpen())
        FDatabase.close();
    // Qt refuses to drop a connection while a handle to it is still alive.
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
}

void TDAOConnection::SetDatabase(const QString &path)
{
    FDatabase.setDatabaseName(path);
}

QString TDAOConnection::GetDatabase() const
{
    return FDatabase.databaseName();
}

void TDAOConnection::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    // Another process (a scheduled backup, dorv-cli) may hold the file for a
    // moment: a statement waits for it instead of failing at once.
    const QString espera = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(TempoDeEsperaMs);
    FDatabase.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") + espera : espera);
}

void TDAOConnection::Connect()
{
    try {
        if (!FDatabase.isOpen()) {
            // Qt would open a temporary database that vanishes on close: the
            // user's data would be lost without a word.
            if (FDatabase.databaseName().trimmed().isEmpty())
                throw EDBError(QStringLiteral("Caminho do banco de dados não informado."));
            if (!FDatabase.open())
                throw EDBError(platformErrorText(FDatabase.lastError()));
            ++FOpenCount;
        }
        DoAfterConnect();
    } catch (const std::exception &e) {
        QString inner;
        if (const auto *app = dynamic_cast<const EAppException *>(&e))
            inner = app->Message();
        else
            inner = QString::fromLocal8Bit(e.what());
        // A database whose after-connect work failed (refused version, broken
        // upgrade, not a database at all) must not be used by later statements.
        if (FDatabase.isOpen())
            FDatabase.close();
        throw EDBError(QStringLiteral("Erro ao conectar no banco de dados. Mensagem [%1].").arg(inner));
    }
}

void TDAOConnection::Disconnect()
{
    if (FDatabase.isOpen())
        FDatabase.close();
}

bool TDAOConnection::IsConnected() const
{
    return FDatabase.isOpen();
}

bool TDAOConnection::ExecSQL(const QString &sql, const QString &errorMessage)
{
    // The statement's own message says what failed, the engine's says why:
    // both go into the error.
    if (!FDatabase.isOpen())
        throw EDBError(QStringLiteral("%1. [Banco de dados não conectado.]").arg(errorMessage));
    QSqlQuery query(FDatabase);
    if (!query.exec(sql)) {
        RegistrarErroDoMotor(query.lastError());
        throw EDBError(QStringLiteral("%1. [%2]").arg(errorMessage, platformErrorText(query.lastError())));
    }
    return true;
}

void TDAOConnection::RegistrarErroDoMotor(const QSqlError &erro) const
{
    // Extended result codes keep the primary code in the low byte.
    constexpr int kBusy = 5;
    constexpr int kLocked = 6;
    bool ok = false;
    const int codigo = erro.nativeErrorCode().toInt(&ok) & 0xff;
    if (ok && (codigo == kBusy || codigo == kLocked))
        FBancoOcupado = true;
}

void TDAOConnection::StartTransaction()
{
    FBancoOcupado = false;
    ExecSQL(QStringLiteral("BEGIN TRANSACTION;"), QStringLiteral("Falha ao abrir uma transação"));
}

void TDAOConnection::CommitTransaction()
{
    ExecSQL(QStringLiteral("COMMIT;"), QStringLiteral("Falha ao fechar uma transação"));
}

void TDAOConnection::RollbackTransaction()
{
    ExecSQL(QStringLiteral("ROLLBACK;"), QStringLiteral("Falha ao desfazer uma transação"));
}

void TDAOConnection::DesfazerTransacaoAposFalha() noexcept
{
    try {
        RollbackTransaction();
    } catch (const EAppException &e) {
        // The engine may have undone the transaction already (a trigger's
        // RAISE(ROLLBACK), a full disk); the caller raises the error that
        // caused all this, which says more than the refused rollback.
        TLogger::GetInstance().Error(e.Message());
    } catch (const std::exception &e) {
        TLogger::GetInstance().Error(QString::fromLocal8Bit(e.what()));
    }
}

void TDAOConnection::DoAfterConnect()
{
    if (OnAfterConnect)
        OnAfterConnect(*this);
}
