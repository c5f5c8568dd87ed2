#pragma once

#include "persistence/ConfiguracaoBanco.h"

#include <QString>
#include <QStringList>

class TDAOConnection;

// Moving an installation between a SQLite file (with its image folder) and
// a database on a server: examinees, groups, assessments with everything
// marked, and the sheet images. Each move is one transaction of the
// receiving database: on a failure it is left as it was.
namespace TransferenciaServidor {

struct RResultado
{
    int Candidatos = 0;
    int Imagens = 0;
    // Sheets whose image file was not found, by file name.
    QStringList ImagensAusentes;
};

// Copies the file's installation into the server's database, which must
// have no tables at all; the program's schema is created in the same
// transaction. Raises EAppBusinessException (in Portuguese, naming the
// server) for a database that is not empty, and with 'sozinho' (a restore)
// when another client is connected to the database.
RResultado Enviar(const QString &arquivo, const QString &pastaImagens, const TConfiguracaoBanco &servidor, bool sozinho = false);

// Writes the server's data into a new SQLite file at 'arquivo' (which must
// not exist) and every stored image into 'pastaImagens'.
RResultado Trazer(const TConfiguracaoBanco &servidor, const QString &arquivo, const QString &pastaImagens);

// The other sessions on the connection's database (not this one):
// "usuário em máquina (programa)", for messages.
QStringList OutrosClientes(TDAOConnection &servidor);

} // namespace TransferenciaServidor
