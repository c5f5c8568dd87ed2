#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class TTravaInstalacao;

// Keeps a second copy of the program from running on the same installation,
// whoever starts it. The first instance holds the installation's lock (the
// one dorv-cli takes to restore, see core/TravaInstalacao) and listens on a
// local socket; a later start finds the lock taken, asks the running
// instance to come to the front through the socket and ends. Only the same
// account with the same temporary folder reaches the socket.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit TSingleInstance(const QString &key, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // The key of this account's installation (the database its Dorv.ini
    // names), hashed into a name fit for a socket; also the socket's name.
    static QString DefaultKey();
    static QString KeyFor(const QString &iniPath);

    // True when no other instance holds the key: this one then keeps it
    // until destroyed and answers later starts.
    bool TryBecomePrimary();
    // Asks the running instance to come to the front; waits up to the
    // timeout for it to listen. Returns whether it was reached.
    bool ActivateRunning(int timeoutMs = 3000);
    // The application name of the process holding the key, when another one
    // does: dorv-cli while it restores a backup.
    QString Holder() const;

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    void OnNewConnection();

    QString FKey;
    std::unique_ptr<TTravaInstalacao> FLock;
    QString FHolder;
    QLocalServer *FServer = nullptr;
};
