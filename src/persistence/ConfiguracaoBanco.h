#pragma once

#include <QString>

// Where the main database lives: the section "BancoDeDados" of Dorv.ini.
// An empty Servidor keeps the SQLite file of DATFile; otherwise the data is
// on a PostgreSQL server. The password is never read from Dorv.ini: libpq
// finds it itself (~/.pgpass, PGPASSFILE, a service of pg_service.conf), or
// the server needs none (peer, certificate).
struct TConfiguracaoBanco
{
    QString Servidor;
    int Porta = 0; // 0: libpq's default
    QString Banco;
    QString Usuario;
    QString ModoSSL; // libpq's sslmode; empty: "prefer" locally, "verify-full" elsewhere

    bool EhServidor() const { return !Servidor.trimmed().isEmpty(); }
    // A Unix socket folder, "localhost" or a loopback address.
    bool EhLocal() const;
    // The sslmode actually used; raises EDBError when a host other than
    // loopback would be reached without TLS.
    QString ModoSSLEfetivo() const;
    // "servidor host:porta, banco nome", for messages.
    QString Descricao() const;

    // Reads the section; a missing file or section gives the SQLite mode.
    // Raises EDBError for a Porta that is not a port number.
    static TConfiguracaoBanco Ler(const QString &arquivoIni);
};
