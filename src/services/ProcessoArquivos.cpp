/*
 * Copies one device into another in blocks, either to its end under a size limit or up to a byte
 * count, reporting progress in whole percent. It also turns paths absolute or relative.
 */
#include "ProcessoArquivos.h"

#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace {

// Large enough that the per-block overhead (progress, event processing) is
// lost in the copying itself.
constexpr qint64 kTamanhoBloco = 256 * 1024;

} // namespace

TProgressoBytes::TProgressoBytes(int64_t total, std::function<void(int)> relatorio)
    : FTotal(total)
    , FRelatorio(std::move(relatorio))
{
}

void TProgressoBytes::Avancar(int64_t bytes)
{
    FFeito += bytes;
    // Integer percent of the total, capped at 100: 333 of 1000 bytes gives 33, and a total of zero
    // or less reads as 100. The callback runs only when the value changes.
    const int percentual = FTotal > 0 ? static_cast<int>(std::min<int64_t>(100, FFeito * 100 / FTotal)) : 100;
    if (percentual != FPercentual) {
        FPercentual = percentual;
        if (FRelatorio)
            FRelatorio(percentual);
    }
}

namespace {

// limite: more bytes than this are an error; maximo: no more are read.
// Negative: none.
int64_t copiar(QIODevice &origem, const QString &nomeOrigem, QIODevice &destino, const QString &nomeDestino, TProgressoBytes &progresso,
               int64_t limite, int64_t maximo)
{
    QByteArray bloco(kTamanhoBloco, Qt::Uninitialized);
    int64_t total = 0;
    for (;;) {
        // With maximo, each read asks only for what remains: maximo 300 KiB reads 256 KiB, then 44
        // KiB, then stops without reading again.
        const qint64 pedidos = maximo >= 0 ? std::min<int64_t>(bloco.size(), maximo - total) : bloco.size();
        if (pedidos == 0)
            break;
        const qint64 lidos = origem.read(bloco.data(), pedidos);
        if (lidos < 0)
            throw EAppAbstractException(
                QStringLiteral("Erro ao ler [%1]: %2").arg(nomeOrigem, origem.errorString()));
        if (lidos == 0)
            break;
        // Checked before writing, so with limite 100 a block bringing the total to 120 throws and
        // none of that block reaches the destination.
        if (limite >= 0 && total + lidos > limite)
            throw EAppAbstractException(
                QStringLiteral("[%1] é maior do que o tamanho declarado no arquivo (%2 bytes).").arg(nomeOrigem).arg(limite));
        if (destino.write(bloco.constData(), lidos) != lidos)
            throw EAppAbstractException(
                QStringLiteral("Erro ao gravar [%1]: %2").arg(nomeDestino, destino.errorString()));
        total += lidos;
        progresso.Avancar(lidos);
    }
    return total;
}

} // namespace

int64_t CopiarDados(QIODevice &origem, const QString &nomeOrigem, QIODevice &destino, const QString &nomeDestino,
                    TProgressoBytes &progresso, int64_t limite)
{
    return copiar(origem, nomeOrigem, destino, nomeDestino, progresso, limite, -1);
}

int64_t CopiarNoMaximo(QIODevice &origem, const QString &nomeOrigem, QIODevice &destino, const QString &nomeDestino,
                       TProgressoBytes &progresso, int64_t maximo)
{
    // A negative maximo becomes 0, which copies nothing and returns 0.
    return copiar(origem, nomeOrigem, destino, nomeDestino, progresso, -1, std::max<int64_t>(0, maximo));
}

QString CaminhoAbsoluto(const QString &caminho)
{
    return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
}

QString CaminhoRelativo(const QString &base, const QString &caminho)
{
    const QString relativo = QDir(CaminhoAbsoluto(base)).relativeFilePath(CaminhoAbsoluto(caminho));
    // The same folder gives ".", returned as an empty string; base "/a" and "/a/b/c.png" give
    // "b/c.png".
    return relativo == QLatin1String(".") ? QString() : relativo;
}
