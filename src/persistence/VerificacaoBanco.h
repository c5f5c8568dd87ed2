#pragma once

#include <QString>

// Checks that a main database file is one this program can use before it
// takes the place of the current one (a restore) or goes into a backup:
// SQLite's integrity check passes, its schema version is one this program
// opens, every table and column that version has is there, every row keeps
// the tables' rules (NOT NULL, CHECK: the stored codes are ones the program
// knows) and every reference between rows leads to a row. Raises EDBError, its
// message starting with the description given ("O banco de dados do arquivo
// de backup", ...). The file is only read.
void VerificarBancoDeDados(const QString &arquivo, const QString &descricao);
