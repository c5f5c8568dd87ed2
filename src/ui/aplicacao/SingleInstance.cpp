#include "ui/aplicacao/SingleInstance.h"

#include "core/TravaInstalacao.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>

TSingleInstance::TSingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , FKey(key)
{
}

TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();
}

QString TSingleInstance::DefaultKey()
{
    return TTravaInstalacao::ChaveDaInstalacao();
}

QString TSingleInstance::KeyFor(const QString &iniPath)
{
    return TTravaInstalacao::ChavePara(iniPath);
}

QString TSingleInstance::Holder() const
{
    if (FLock)
        return QString();
    return FHolder.isEmpty() ? TTravaInstalacao(FKey).Dono() : FHolder;
}

bool TSingleInstance::TryBecomePrimary()
{
    if (FLock)
        return true;
    auto lock = std::make_unique<TTravaInstalacao>(FKey);
    if (!lock->Adquirir()) {
        if (lock->Erro().isEmpty()) {
            FHolder = lock->Dono();
            return false;
        }
        // No lock file beside the data (a folder this account may not write
        // to): the program may still show the data, and a lock in this
        // account's temporary folder keeps a second copy from starting.
        std::fprintf(stderr, "%s\n", lock->Erro().toLocal8Bit().constData());
        lock = std::make_unique<TTravaInstalacao>(FKey + QStringLiteral("-local"));
        if (!lock->Adquirir()) {
            FHolder = lock->Dono();
            return false;
        }
    }
    FLock = std::move(lock);

    // Holding the lock, any socket of that name is a leftover of a crash.
    QLocalServer::removeServer(FKey);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    // Failing to listen only costs the bringing to front; the guard holds.
    FServer->listen(FKey);
    return true;
}

bool TSingleInstance::ActivateRunning(int timeoutMs)
{
    // The running instance may still be starting: retry until it listens.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(FKey);
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            // The connection itself is the request.
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
        emit activationRequested();
    }
}
