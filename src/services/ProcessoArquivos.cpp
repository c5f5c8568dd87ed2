#include "ProcessoArquivos.h"

#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Large enough that the per-block overhead (progress, event processing) is
// lost in the copying itself.
constexpr qint64 kTamanhoBloco = 256 * 1024;

bool existe(const QString &caminho)
{
    const QFileInfo info(caminho);
    return info.exists() || info.isSymLink();
}

// Whether the desktop keeps a trash. On freedesktop systems it lives in the
// user's data folder; without that folder Qt 6.4 falls back to the working
// folder and would scatter "files" and "info" folders there.
bool temLixeira()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return !dados.isEmpty() && QFileInfo(dados).isDir();
#else
    return true;
#endif
}

} // namespace

TProgressoBytes::TProgressoBytes(int64_t total, std::function<void(int)> relatorio)
    : FTotal(total)
    , FRelatorio(std::move(relatorio))
{
}

void TProgressoBytes::Avancar(int64_t bytes)
{
    FFeito += bytes;
    const int percentual = FTotal > 0 ? static_cast<int>(std::min<int64_t>(100, FFeito * 100 / FTotal)) : 100;
    if (percentual != FPercentual) {
        FPercentual = percentual;
        if (FRelatorio)
            FRelatorio(percentual);
    }
}

int64_t CopiarDados(QIODevice &origem, const QString &nomeOrigem, QIODevice &destino, const QString &nomeDestino,
                    TProgressoBytes &progresso)
{
    QByteArray bloco(kTamanhoBloco, Qt::Uninitialized);
    int64_t total = 0;
    for (;;) {
        const qint64 lidos = origem.read(bloco.data(), bloco.size());
        if (lidos < 0)
            throw EAppAbstractException(
                QStringLiteral("Erro ao ler [%1]: %2").arg(nomeOrigem, origem.errorString()));
        if (lidos == 0)
            break;
        if (destino.write(bloco.constData(), lidos) != lidos)
            throw EAppAbstractException(
                QStringLiteral("Erro ao gravar [%1]: %2").arg(nomeDestino, destino.errorString()));
        total += lidos;
        progresso.Avancar(lidos);
    }
    return total;
}

QString CaminhoAbsoluto(const QString &caminho)
{
    return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
}

QString CaminhoRelativo(const QString &base, const QString &caminho)
{
    const QString relativo = QDir(CaminhoAbsoluto(base)).relativeFilePath(CaminhoAbsoluto(caminho));
    return relativo == QLatin1String(".") ? QString() : relativo;
}

bool MoverParaLixeira(const QString &caminho)
{
    if (!existe(caminho))
        return true;
    if (temLixeira() && QFile::moveToTrash(caminho) && !existe(caminho))
        return true;
    const QFileInfo info(caminho);
    if (info.isDir() && !info.isSymLink())
        QDir(caminho).removeRecursively();
    else
        QFile::remove(caminho);
    return !existe(caminho);
}
