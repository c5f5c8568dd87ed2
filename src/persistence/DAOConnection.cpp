#include "DAOConnection.h"

#include "DBError.h"

#include "core/Logger.h"

#include <QRegularExpression>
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
    QString text = TDAOConnection::TextoDoMotor(error);
    if (text.isEmpty())
        text = error.text();
    return text;
}

// libpq's text for a refused connection, in English or in Portuguese (its
// own translation, or the server's), told apart in a few cases a user can fix.
QString mensagemDeConexao(const QString &texto, const TConfiguracaoBanco &config)
{
    const QString servidor = config.Descricao();
    const auto contem = [&texto](std::initializer_list<const char *> trechos) {
        for (const char *trecho : trechos)
            if (texto.contains(QString::fromUtf8(trecho), Qt::CaseInsensitive))
                return true;
        return false;
    };
    const QString usuario = config.Usuario.isEmpty() ? QStringLiteral("do sistema") : config.Usuario;
    if (contem({"password authentication failed", "no password supplied", "autenticação do tipo senha falhou",
                "nenhuma senha", "senha não foi fornecida"}))
        return QStringLiteral("O %1 recusou a senha do usuário %2. A senha não fica no Dorv.ini: informe-a no arquivo .pgpass do "
                              "usuário (ou no arquivo indicado por PGPASSFILE, ou num serviço do pg_service.conf).")
            .arg(servidor, usuario);
    if (contem({"does not exist", "não existe"})) {
        if (contem({"role", "papel", "função"}))
            return QStringLiteral("O %1 não conhece o usuário %2.").arg(servidor, usuario);
        return QStringLiteral("O banco de dados %1 não existe no %2. Peça ao administrador do servidor que o crie vazio: o "
                              "Dorv cria as suas tabelas.")
            .arg(config.Banco, QStringLiteral("servidor %1").arg(config.Servidor));
    }
    if (contem({"pg_hba.conf"}))
        return QStringLiteral("O %1 não aceita conexões deste computador com o usuário %2.").arg(servidor, usuario);
    if (contem({"SSL", "certificate", "certificado"}))
        return QStringLiteral("A conexão criptografada com o %1 falhou (ModoSSL %2): %3")
            .arg(servidor, config.ModoSSLEfetivo(), texto.section(QLatin1Char('\n'), 0, 0).trimmed());
    return QStringLiteral("Não foi possível alcançar o %1. Verifique se o servidor está ligado e se Servidor e Porta da seção "
                          "BancoDeDados do Dorv.ini estão corretos.")
        .arg(servidor);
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

void TDAOConnection::UsarServidor(const TConfiguracaoBanco &config)
{
    DORV_ASSERT(!FDatabase.isOpen(), QStringLiteral("A conexão deve estar fechada para mudar de banco de dados."));
    config.ModoSSLEfetivo();
    FServidor = config;
    FMotor = TMotor::Postgres;
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
    FDatabase = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FConnectionName);
    FDatabase.setDatabaseName(config.Banco);
}

QString TDAOConnection::TextoDoMotor(const QSqlError &erro)
{
    QString texto = erro.databaseText();
    if (texto.isEmpty())
        texto = erro.driverText();
    // A server's report is "ERROR:  what\nDETAIL: ...\n(SQLSTATE)": the
    // first line says it, the rest repeats the row's values.
    static const QRegularExpression severidade(QStringLiteral("^(ERROR|ERRO|FATAL):\\s+"));
    if (severidade.match(texto).hasMatch())
        texto = texto.remove(severidade).section(QLatin1Char('\n'), 0, 0).trimmed();
    return texto;
}

QString TDAOConnection::Descricao() const
{
    if (FMotor == TMotor::Postgres)
        return FServidor.Descricao();
    return FDatabase.databaseName();
}

QString TDAOConnection::Traduzir(const QString &sql) const
{
    if (FMotor != TMotor::Postgres)
        return sql;
    QString t = sql;
    static const QRegularExpression autoIncremento(QStringLiteral("INTEGER PRIMARY KEY ASC AUTOINCREMENT"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nomeDaRegra(QStringLiteral("CONSTRAINT\\s+\\w+\\s+CHECK"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tipoTexto(QStringLiteral("\\b(VARCHAR|CHAR|TEXT|DATETIME)\\b(\\s*\\(\\s*\\d+\\s*\\))?"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression semCaixa(QStringLiteral("([\\w.]+)\\s+COLLATE\\s+NOCASE"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression like(QStringLiteral("\\bLIKE\\b"), QRegularExpression::CaseInsensitiveOption);
    if (t.trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) {
        t.replace(autoIncremento, QStringLiteral("SERIAL PRIMARY KEY"));
        // SQLite names rules per table, PostgreSQL per schema: the names
        // repeat (vrSimNao) and are dropped.
        t.replace(nomeDaRegra, QStringLiteral("CHECK"));
        // Texts as SQLite keeps them: no length limit, no padding, dates as
        // the program writes them, compared byte by byte.
        t.replace(tipoTexto, QStringLiteral("TEXT COLLATE \"C\""));
    }
    // Under the "C" collation lower() and ILIKE fold ASCII letters only, as
    // SQLite's NOCASE and LIKE do.
    t.replace(semCaixa, QStringLiteral("lower(\\1)"));
    t.replace(like, QStringLiteral("ILIKE"));
    t.replace(QLatin1String("last_insert_rowid()"), QLatin1String("lastval() AS \"last_insert_rowid()\""));
    return t;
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
    if (FMotor == TMotor::Postgres)
        return;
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
            FProfundidade = 0;
            if (FMotor == TMotor::Postgres) {
                ConectarServidor();
            } else {
                if (FDatabase.databaseName().trimmed().isEmpty())
                    throw EDBError(QStringLiteral("Caminho do banco de dados não informado."));
                if (!FDatabase.open())
                    throw EDBError(platformErrorText(FDatabase.lastError()));
            }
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

void TDAOConnection::ConectarServidor()
{
    if (FServidor.Banco.trimmed().isEmpty())
        throw EDBError(QStringLiteral("Banco da seção BancoDeDados do Dorv.ini não informado para o servidor %1.").arg(FServidor.Servidor));
    FDatabase.setHostName(FServidor.Servidor);
    if (FServidor.Porta > 0)
        FDatabase.setPort(FServidor.Porta);
    FDatabase.setUserName(FServidor.Usuario);
    FDatabase.setDatabaseName(FServidor.Banco);
    // The name shows in pg_stat_activity: a restore asks who else is connected.
    FDatabase.setConnectOptions(QStringLiteral("sslmode=%1;connect_timeout=10;application_name=Dorv").arg(FServidor.ModoSSLEfetivo()));
    if (!FDatabase.open()) {
        const QSqlError erro = FDatabase.lastError();
        TLogger::GetInstance().Error(QStringLiteral("Conexão com o %1 recusada: %2").arg(FServidor.Descricao(), erro.text()));
        throw EDBError(mensagemDeConexao(erro.text(), FServidor));
    }
    QSqlQuery ajuste(FDatabase);
    // A row another client holds is waited for as long as SQLite waits for
    // a locked file; the transaction then fails as busy.
    // The server's notices ("table does not exist, skipping") are no news.
    if (!ajuste.exec(QStringLiteral("SET lock_timeout = %1").arg(TempoDeEsperaMs))
        || !ajuste.exec(QStringLiteral("SET client_min_messages = warning"))) {
        const QString texto = platformErrorText(ajuste.lastError());
        FDatabase.close();
        throw EDBError(texto);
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
    // The server keeps its own rules (foreign keys are always on).
    if (FMotor == TMotor::Postgres && sql.trimmed().startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive))
        return true;
    QSqlQuery query(FDatabase);
    if (!query.exec(Traduzir(sql))) {
        RegistrarErroDoMotor(query.lastError());
        throw EDBError(QStringLiteral("%1. [%2]").arg(errorMessage, platformErrorText(query.lastError())));
    }
    return true;
}

void TDAOConnection::RegistrarErroDoMotor(const QSqlError &erro) const
{
    if (FMotor == TMotor::Postgres) {
        // SQLSTATE: lock not available, deadlock, serialization failure.
        const QString estado = erro.nativeErrorCode();
        if (estado == QLatin1String("55P03") || estado == QLatin1String("40P01") || estado == QLatin1String("40001"))
            FBancoOcupado = true;
        return;
    }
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
    // On a server a transaction opened inside another is a savepoint of it:
    // what the outer one does (sending a whole installation, schema and all)
    // stays one unit.
    if (FMotor == TMotor::Postgres && FProfundidade > 0) {
        ExecSQL(QStringLiteral("SAVEPOINT dorv_%1;").arg(FProfundidade), QStringLiteral("Falha ao abrir uma transação"));
        ++FProfundidade;
        return;
    }
    FBancoOcupado = false;
    ExecSQL(QStringLiteral("BEGIN TRANSACTION;"), QStringLiteral("Falha ao abrir uma transação"));
    FProfundidade = 1;
}

void TDAOConnection::CommitTransaction()
{
    if (FMotor == TMotor::Postgres && FProfundidade > 1) {
        ExecSQL(QStringLiteral("RELEASE SAVEPOINT dorv_%1;").arg(FProfundidade - 1), QStringLiteral("Falha ao fechar uma transação"));
        --FProfundidade;
        return;
    }
    ExecSQL(QStringLiteral("COMMIT;"), QStringLiteral("Falha ao fechar uma transação"));
    FProfundidade = 0;
}

void TDAOConnection::RollbackTransaction()
{
    if (FMotor == TMotor::Postgres && FProfundidade > 1) {
        --FProfundidade;
        ExecSQL(QStringLiteral("ROLLBACK TO SAVEPOINT dorv_%1;").arg(FProfundidade), QStringLiteral("Falha ao desfazer uma transação"));
        return;
    }
    FProfundidade = 0;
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
