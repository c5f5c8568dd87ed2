#include "Lixeira.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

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

bool CaminhoExiste(const QString &caminho)
{
    const QFileInfo info(caminho);
    return info.exists() || info.isSymLink();
}

bool MoverParaLixeira(const QString &caminho, QString *naLixeira)
{
    if (naLixeira)
        naLixeira->clear();
    if (!CaminhoExiste(caminho))
        return true;
    QString destino;
    if (temLixeira() && QFile::moveToTrash(caminho, &destino) && !CaminhoExiste(caminho)) {
        if (naLixeira)
            *naLixeira = destino;
        return true;
    }
    const QFileInfo info(caminho);
    if (info.isDir() && !info.isSymLink())
        QDir(caminho).removeRecursively();
    else
        QFile::remove(caminho);
    return !CaminhoExiste(caminho);
}
