#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

class TDAOConnection;

// Sheet images on a server: the table ImagemFolha keeps each sheet's file,
// written in the transaction that writes the sheet's row, so a clinic needs
// no shared folder. Each computer keeps copies in its own image folder (the
// read cache); in file mode the folder holds the only copy and none of this
// is used.
namespace ImagensNoServidor {

// SHA-256 of the bytes, in hex: what tells a cached copy from the server's.
QString Resumo(const QByteArray &dados);

// The digest of every stored image of an assessment's sheets, by sheet ID.
QHash<int32_t, QString> Resumos(TDAOConnection &conexao, int32_t avaliacaoID);
// The digest of one sheet's stored image; empty when it has none.
QString ResumoDaFolha(TDAOConnection &conexao, int32_t folhaID);
// The bytes of one sheet's stored image; raises EDBError when it has none.
QByteArray Ler(TDAOConnection &conexao, int32_t folhaID);
// Inserts or replaces a sheet's image, in the caller's transaction.
void Gravar(TDAOConnection &conexao, int32_t folhaID, const QByteArray &dados);

// The file as a whole, or a null array when it cannot be read.
QByteArray LerArquivo(const QString &caminho);
// Writes the cached copy whole or not at all: a reader never sees half a
// file, even when the program stops in the middle. Gives the error or an
// empty text.
QString GravarNoCache(const QString &caminho, const QByteArray &dados);

} // namespace ImagensNoServidor
