#include "SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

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
    return KeyFor(QCoreApplication::applicationFilePath());
}

QString TSingleInstance::KeyFor(const QString &executablePath)
{
    const QByteArray identity = (QDir::homePath() + QLatin1Char('\n') + executablePath).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("Dorv-") + QString::fromLatin1(hash);
}

bool TSingleInstance::TryBecomePrimary()
{
    if (FLock)
        return true;
    auto lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(FKey + QStringLiteral(".lock")));
    // The lock lasts as long as the program runs; it is stale only when its
    // process is gone (a crash), never because of its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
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
