#pragma once

// The engine the persistence and service suites run on: SQLite files (the
// default) or databases on a throw-away PostgreSQL server. CTest starts that
// server once (tests/persistence/servidor-pg) and gives its socket folder as
// --servidor-pg=PASTA; by hand, DORV_TESTE_MOTOR=postgresql runs on the
// server of DORV_TESTE_PG, or on one the program starts and stops on exit. Each test gets
// a database of its own, dropped when it ends. Header-only.

#include "persistence/ConfiguracaoBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace ServidorDeTeste {

// CTest gives the server's folder as --servidor-pg=PASTA.
inline QString PastaDaLinhaDeComando()
{
    for (const QString &argumento : QCoreApplication::arguments())
        if (argumento.startsWith(QLatin1String("--servidor-pg=")))
            return argumento.section(QLatin1Char('='), 1);
    return QString();
}

inline bool Ativo()
{
    return qEnvironmentVariable("DORV_TESTE_MOTOR") == QLatin1String("postgresql") || !PastaDaLinhaDeComando().isEmpty();
}

// Skips a test that is about SQLite files themselves.
#define DORV_SOMENTE_SQLITE()                                                                                                              \
    do {                                                                                                                                   \
        if (ServidorDeTeste::Ativo())                                                                                                      \
            GTEST_SKIP() << "só se aplica ao arquivo SQLite";                                                                             \
    } while (0)
#define DORV_SOMENTE_SERVIDOR()                                                                                                            \
    do {                                                                                                                                   \
        if (!ServidorDeTeste::Ativo())                                                                                                     \
            GTEST_SKIP() << "só se aplica ao servidor (DORV_TESTE_MOTOR=postgresql)";                                                     \
    } while (0)

// The engine's own words differ; the program's words around them do not.
inline QString PorMotor(const QString &sqlite, const QString &servidor)
{
    return Ativo() ? servidor : sqlite;
}

inline QString Script()
{
    return QStringLiteral(DORV_SOURCE_DIR "/tests/persistence/servidor-pg");
}

inline bool Executar(const QString &acao, const QString &pasta)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(Script(), {acao, pasta});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A server started by this program, stopped when it ends (normally or by
// a failed assertion that ends it).
class TServidorProprio
{
public:
    TServidorProprio()
        : Pasta(QStringLiteral("/tmp/dorv-pg-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
    {
        Iniciado = Executar(QStringLiteral("iniciar"), Pasta);
    }
    ~TServidorProprio() { Executar(QStringLiteral("parar"), Pasta); }
    QString Pasta;
    bool Iniciado = false;
};

inline QString Pasta()
{
    const QString dada = PastaDaLinhaDeComando();
    if (!dada.isEmpty())
        return dada;
    if (!qEnvironmentVariable("DORV_TESTE_PG").isEmpty())
        return qEnvironmentVariable("DORV_TESTE_PG");
    static std::unique_ptr<TServidorProprio> proprio;
    if (!proprio) {
        proprio = std::make_unique<TServidorProprio>();
        std::atexit([] { proprio.reset(); });
    }
    return proprio->Iniciado ? proprio->Pasta : QString();
}

inline TConfiguracaoBanco Configuracao(const QString &banco)
{
    TConfiguracaoBanco c;
    c.Servidor = Pasta();
    c.Banco = banco;
    c.Usuario = QStringLiteral("dorv");
    return c;
}

// Runs one statement as the server's administrator on the given database.
inline bool Administrar(const QString &sql, const QString &banco = QStringLiteral("postgres"), QString *erro = nullptr)
{
    static std::atomic<int> contador{0};
    const QString nome = QStringLiteral("Dorv.Teste.Admin.%1").arg(++contador);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        db.setHostName(Pasta());
        db.setUserName(QStringLiteral("dorv"));
        db.setDatabaseName(banco);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && erro)
                *erro = q.lastError().text();
            q.finish();
        } else if (erro) {
            *erro = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

// An empty database of its own on the server, dropped with the object.
class TBancoNoServidor
{
public:
    TBancoNoServidor()
    {
        static std::atomic<int> contador{0};
        Nome = QStringLiteral("teste_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
        QString erro;
        EXPECT_FALSE(Pasta().isEmpty()) << "servidor PostgreSQL de teste não iniciado";
        EXPECT_TRUE(Administrar(QStringLiteral("CREATE DATABASE %1").arg(Nome), QStringLiteral("postgres"), &erro)) << erro.toStdString();
    }
    ~TBancoNoServidor() { Administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Nome)); }
    TConfiguracaoBanco Configuracao() const { return ServidorDeTeste::Configuracao(Nome); }
    // What TRawDb takes to open this database.
    QString Endereco() const { return QStringLiteral("postgresql:") + Nome; }
    QString Nome;
};

} // namespace ServidorDeTeste
