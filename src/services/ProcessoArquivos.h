#pragma once

#include "core/Lixeira.h"

#include <QString>

#include <cstdint>
#include <functional>

class QIODevice;

// File work shared by backup and restore.

// Feeds the progress bar (0 to 100) from a count of bytes, calling the
// report only when the position changes.
class TProgressoBytes
{
public:
    TProgressoBytes(int64_t total, std::function<void(int)> relatorio);
    void Avancar(int64_t bytes);
    int GetPercentual() const { return FPercentual; }

private:
    int64_t FTotal;
    int64_t FFeito = 0;
    int FPercentual = 0;
    std::function<void(int)> FRelatorio;
};

// Copies everything from one open device to another, reporting each block to
// the progress. Raises EAppAbstractException with the given names when a
// read or a write fails, or when more than limite bytes come (a negative
// limit is none). Returns the number of bytes copied.
int64_t CopiarDados(QIODevice &origem, const QString &nomeOrigem, QIODevice &destino, const QString &nomeDestino,
                    TProgressoBytes &progresso, int64_t limite = -1);

// Copies no more than maximo bytes (fewer when the source ends first): a file
// that grows while it is read, or never ends, is taken as long as it was
// when it was listed. Raises as CopiarDados does. Returns the bytes copied.
int64_t CopiarNoMaximo(QIODevice &origem, const QString &nomeOrigem, QIODevice &destino, const QString &nomeDestino,
                       TProgressoBytes &progresso, int64_t maximo);

// The path as seen from the base folder, with "../" steps where it lies
// outside; the base folder itself gives an empty text.
QString CaminhoRelativo(const QString &base, const QString &caminho);

// A clean absolute path (relative paths resolve against the working folder).
QString CaminhoAbsoluto(const QString &caminho);
