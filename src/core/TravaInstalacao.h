#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The lock of one installation (the Dorv.ini in use), shared by the desktop
// program and dorv-cli: the desktop program holds it while it runs, a restore
// of dorv-cli while it replaces the data, and the start-up work that finishes
// an interrupted restore while it runs. It is a lock file in the temporary
// folder; a holder that died (a crash, a kill) leaves a file that holds no
// one back.
class TTravaInstalacao
{
public:
    explicit TTravaInstalacao(const QString &chave = ChaveDaInstalacao());
    ~TTravaInstalacao();

    TTravaInstalacao(const TTravaInstalacao &) = delete;
    TTravaInstalacao &operator=(const TTravaInstalacao &) = delete;

    // The key of this user's installation whose Dorv.ini is GetIniFileName().
    static QString ChaveDaInstalacao();
    // The key of the installation with that Dorv.ini: the home folder and the
    // file's path, hashed into a name fit for a file and a local socket.
    static QString ChavePara(const QString &arquivoIni);
    static QString ArquivoDaTrava(const QString &chave);

    // True when this object now holds the lock (or already did); false at
    // once when another process holds it.
    bool Adquirir();
    void Liberar();
    bool GetAdquirida() const { return FAdquirida; }
    QString GetChave() const { return FChave; }

    // The application name written by the process that holds the lock; empty
    // when nobody does.
    QString Dono() const;

    // Whether some object of this process holds the key.
    static bool MantidaNesteProcesso(const QString &chave);

    // The application name dorv-cli runs under (and writes into the lock).
    static const QString NomeDorvCli;

private:
    QString FChave;
    std::unique_ptr<QLockFile> FTrava;
    bool FAdquirida = false;
};
