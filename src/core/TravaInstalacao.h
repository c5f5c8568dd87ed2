#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The lock of one installation (the main database and its image folder),
// shared by the desktop program and dorv-cli: the desktop program holds it
// while it runs, a restore of dorv-cli while it replaces the data, and the
// start-up work that finishes an interrupted restore while it runs.
//
// It is an advisory lock of the operating system (flock) on a file beside the
// database ("Dorv.dat.trava"), so every account and every Dorv.ini that reach
// the same database meet on the same file, whatever their home or temporary
// folder; the system lets it go when its holder dies (a crash, a kill). The
// file stays when the lock is let go. A database reached through a link is
// also locked beside the file the link leads to.
class TTravaInstalacao
{
public:
    explicit TTravaInstalacao(const QString &chave = ChaveDaInstalacao());
    ~TTravaInstalacao();

    TTravaInstalacao(const TTravaInstalacao &) = delete;
    TTravaInstalacao &operator=(const TTravaInstalacao &) = delete;

    // The key of the installation whose Dorv.ini is GetIniFileName().
    static QString ChaveDaInstalacao();
    // The key of the installation that the Dorv.ini names (its DATFile).
    // A file without a database keeps a lock of its own in the temporary
    // folder, so that one copy of the program still runs at a time.
    static QString ChavePara(const QString &arquivoIni);
    // The key of the installation whose main database is banco. Fit for a
    // file and a local socket name; two paths of one database give one key.
    static QString ChaveParaBanco(const QString &banco);
    // The lock files that a key stands for. A key made by none of the
    // functions above (a test's own) has one file in the temporary folder.
    static QStringList ArquivosDaTrava(const QString &chave);
    // The lock file beside a database (its folder's canonical path).
    static QString ArquivoAoLadoDe(const QString &banco);

    // True when this object now holds the lock (or already did); false at
    // once when another process, or another object of this one, holds it, or
    // when a lock file cannot be opened (Erro() then says why).
    bool Adquirir();
    void Liberar();
    bool GetAdquirida() const { return FAdquirida; }
    QString GetChave() const { return FChave; }
    // Why the last Adquirir failed when nobody held the lock; empty otherwise.
    QString Erro() const { return FErro; }

    // The application name written by the process that holds the lock; empty
    // when nobody does or it cannot be read.
    QString Dono() const;

    // Whether some object of this process holds the key.
    static bool MantidaNesteProcesso(const QString &chave);

    // The application name dorv-cli runs under (and writes into the lock).
    static const QString NomeDorvCli;

private:
    QString FChave;
    std::vector<int> FDescritores;
    QStringList FArquivos; // the lock files held
    bool FAdquirida = false;
    QString FErro;
    QString FArquivoOcupado; // the lock file another holder keeps
};
