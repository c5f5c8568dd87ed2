#include "TravaInstalacao.h"

#include "Configuracao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

QMutex gMutex;

QSet<QString> &ChavesMantidas()
{
    static QSet<QString> chaves;
    return chaves;
}

} // namespace

const QString TTravaInstalacao::NomeDorvCli = QStringLiteral("dorv-cli");

TTravaInstalacao::TTravaInstalacao(const QString &chave)
    : FChave(chave)
{
}

TTravaInstalacao::~TTravaInstalacao()
{
    Liberar();
}

QString TTravaInstalacao::ChaveDaInstalacao()
{
    return ChavePara(GetIniFileName());
}

QString TTravaInstalacao::ChavePara(const QString &arquivoIni)
{
    const QFileInfo info(arquivoIni);
    const QString canonico = info.canonicalFilePath();
    const QString caminho = canonico.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonico;
    const QByteArray identidade = (QDir::homePath() + QLatin1Char('\n') + caminho).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(identidade, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("Dorv-") + QString::fromLatin1(hash);
}

QString TTravaInstalacao::ArquivoDaTrava(const QString &chave)
{
    return QDir(QDir::tempPath()).filePath(chave + QStringLiteral(".lock"));
}

bool TTravaInstalacao::Adquirir()
{
    if (FAdquirida)
        return true;
    auto trava = std::make_unique<QLockFile>(ArquivoDaTrava(FChave));
    // Held as long as its process runs: stale only when that process is
    // gone, never because of its age.
    trava->setStaleLockTime(0);
    if (!trava->tryLock(0))
        return false;
    FTrava = std::move(trava);
    FAdquirida = true;
    QMutexLocker travado(&gMutex);
    ChavesMantidas().insert(FChave);
    return true;
}

void TTravaInstalacao::Liberar()
{
    if (!FAdquirida)
        return;
    FTrava->unlock();
    FTrava.reset();
    FAdquirida = false;
    QMutexLocker travado(&gMutex);
    ChavesMantidas().remove(FChave);
}

QString TTravaInstalacao::Dono() const
{
    if (FAdquirida)
        return QString();
    QLockFile trava(ArquivoDaTrava(FChave));
    qint64 pid = 0;
    QString maquina;
    QString aplicacao;
    if (!trava.getLockInfo(&pid, &maquina, &aplicacao))
        return QString();
    return aplicacao;
}

bool TTravaInstalacao::MantidaNesteProcesso(const QString &chave)
{
    QMutexLocker travado(&gMutex);
    return ChavesMantidas().contains(chave);
}
