#include "TravaInstalacao.h"

#include "Configuracao.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSufixo = QStringLiteral(".trava");

QMutex gMutex;

// The lock files some object of this process holds. A second object may
// not take one of them: closing its own descriptor would not free the
// first one's lock, but the two would both believe they had it.
QSet<QString> &ArquivosMantidos()
{
    static QSet<QString> arquivos;
    return arquivos;
}

// Which files each key made here stands for (a key is a hash and cannot be
// read back).
QHash<QString, QStringList> &ArquivosPorChave()
{
    static QHash<QString, QStringList> arquivos;
    return arquivos;
}

QString chaveDe(const QString &identidade)
{
    const QByteArray texto = (QString::number(::getuid()) + QLatin1Char('\n') + identidade).toUtf8();
    return QStringLiteral("Dorv-") + QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha1).toHex().left(16));
}

QString registrar(const QString &chave, const QStringList &arquivos)
{
    QMutexLocker travado(&gMutex);
    ArquivosPorChave().insert(chave, arquivos);
    return chave;
}

QString textoDoErro(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

// A new lock file may be opened by whoever may use the data beside it: it
// takes the database's group and group bits, and its reading bit for others
// (the folder's while there is no database yet), but is never writable by
// others. A world-writable folder (the temporary one) gives a file of its
// owner only.
void ajustarPermissoes(int fd, const QString &arquivoTrava)
{
    const QString banco = arquivoTrava.left(arquivoTrava.size() - kSufixo.size());
    struct stat origem {};
    if (::stat(QFile::encodeName(banco).constData(), &origem) != 0) {
        if (::stat(QFile::encodeName(QFileInfo(arquivoTrava).absolutePath()).constData(), &origem) != 0 || (origem.st_mode & S_IWOTH))
            return;
    }
    const mode_t modo = S_IRUSR | S_IWUSR | (origem.st_mode & (S_IRGRP | S_IWGRP)) | (origem.st_mode & S_IROTH);
    // Only a member of the group (or root) may give it: otherwise the file
    // keeps the creator's group.
    if (::fchown(fd, static_cast<uid_t>(-1), origem.st_gid) != 0) {
        // Kept as created; the mode below still applies.
    }
    ::fchmod(fd, modo);
}

// Opens (creating it when missing) a lock file: never through a link and
// never anything but a plain file, which could block the open (a FIFO) or
// be someone else's file. A file this account may only read still locks.
int abrir(const QString &arquivo, QString *erro)
{
    const QByteArray nome = QFile::encodeName(arquivo);
    const int comum = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | comum, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ajustarPermissoes(fd, arquivo);
        return fd;
    }
    if (errno == EEXIST) {
        fd = ::open(nome.constData(), O_RDWR | comum);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = ::open(nome.constData(), O_RDONLY | comum);
    }
    if (fd < 0) {
        *erro = errno == ELOOP ? QStringLiteral("é um link, não um arquivo comum") : textoDoErro(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *erro = QStringLiteral("não é um arquivo comum");
        return -1;
    }
    return fd;
}

// Who holds the lock, for those who find it taken. Nothing is written
// when the file may only be read.
void escreverDono(int fd)
{
    QString aplicacao = QCoreApplication::applicationName();
    if (aplicacao.isEmpty())
        aplicacao = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QByteArray texto = (QString::number(QCoreApplication::applicationPid()) + QLatin1Char('\n') + aplicacao + QLatin1Char('\n')
                              + QSysInfo::machineHostName() + QLatin1Char('\n'))
                                 .toUtf8();
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, texto.constData(), static_cast<size_t>(texto.size()), 0) < 0) {
        // Without the name the holder is taken for the desktop program.
    }
}

QByteArray lerDono(const QString &arquivo)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray texto;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        texto.resize(4096);
        const ssize_t lidos = ::pread(fd, texto.data(), static_cast<size_t>(texto.size()), 0);
        texto.resize(lidos > 0 ? static_cast<qsizetype>(lidos) : 0);
    }
    ::close(fd);
    return texto;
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
    QString banco;
    QString imagens;
    if (TConfiguracao::LerCaminhosDosDados(arquivoIni, &banco, &imagens) && !banco.isEmpty())
        return ChaveParaBanco(banco);
    // No data to lock beside: the configuration's own check will refuse
    // the file; until then one copy of the program at a time.
    const QFileInfo info(arquivoIni);
    const QString canonico = info.canonicalFilePath();
    const QString identidade = QStringLiteral("ini:") + (canonico.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonico);
    const QString chave = chaveDe(identidade);
    return registrar(chave, {QDir(QDir::tempPath()).filePath(chave + kSufixo)});
}

QString TTravaInstalacao::ArquivoAoLadoDe(const QString &banco)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(banco).absoluteFilePath()));
    // The folder's canonical path: any other path to it (a link, "..")
    // names the same lock.
    const QString canonica = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (canonica.isEmpty() ? info.absolutePath() : canonica) + QLatin1Char('/') + info.fileName() + kSufixo;
}

QString TTravaInstalacao::ChaveParaBanco(const QString &banco)
{
    QStringList arquivos{ArquivoAoLadoDe(banco)};
    // A database reached through a link is also locked where the link leads,
    // which is where another Dorv.ini may name it directly. The lock beside
    // the link's own name stays first: while a restore has moved the link
    // aside, that is the one everybody still finds.
    const QFileInfo info(QFileInfo(banco).absoluteFilePath());
    if (info.isSymLink()) {
        QString destino = info.canonicalFilePath();
        if (destino.isEmpty())
            destino = info.symLinkTarget();
        if (!destino.isEmpty() && !arquivos.contains(ArquivoAoLadoDe(destino)))
            arquivos << ArquivoAoLadoDe(destino);
    }
    return registrar(chaveDe(arquivos.first()), arquivos);
}

QStringList TTravaInstalacao::ArquivosDaTrava(const QString &chave)
{
    {
        QMutexLocker travado(&gMutex);
        const auto it = ArquivosPorChave().constFind(chave);
        if (it != ArquivosPorChave().cend())
            return it.value();
    }
    return {QDir(QDir::tempPath()).filePath(chave + kSufixo)};
}

bool TTravaInstalacao::Adquirir()
{
    if (FAdquirida)
        return true;
    FErro.clear();
    FArquivoOcupado.clear();
    const QStringList arquivos = ArquivosDaTrava(FChave);

    QMutexLocker travado(&gMutex);
    const auto desistir = [this] {
        for (const int fd : FDescritores)
            ::close(fd);
        FDescritores.clear();
        return false;
    };
    for (const QString &arquivo : arquivos) {
        if (ArquivosMantidos().contains(arquivo)) {
            FArquivoOcupado = arquivo;
            return desistir();
        }
        QString erro;
        const int fd = abrir(arquivo, &erro);
        if (fd < 0) {
            FErro = QStringLiteral("Não foi possível abrir o arquivo de trava da instalação [%1]: %2").arg(arquivo, erro);
            return desistir();
        }
        FDescritores.push_back(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                FArquivoOcupado = arquivo;
            else
                FErro = QStringLiteral("Não foi possível travar o arquivo [%1]: %2").arg(arquivo, textoDoErro(errno));
            return desistir();
        }
    }
    for (const int fd : FDescritores)
        escreverDono(fd);
    for (const QString &arquivo : arquivos)
        ArquivosMantidos().insert(arquivo);
    FArquivos = arquivos;
    FAdquirida = true;
    return true;
}

void TTravaInstalacao::Liberar()
{
    if (!FAdquirida)
        return;
    QMutexLocker travado(&gMutex);
    for (const int fd : FDescritores) {
        // No name stays behind of a holder that is gone.
        if (::ftruncate(fd, 0) != 0) {
            // A file this account may only read keeps what it had.
        }
        ::close(fd);
    }
    FDescritores.clear();
    for (const QString &arquivo : std::as_const(FArquivos))
        ArquivosMantidos().remove(arquivo);
    FArquivos.clear();
    FAdquirida = false;
}

QString TTravaInstalacao::Dono() const
{
    if (FAdquirida)
        return QString();
    const QStringList arquivos = FArquivoOcupado.isEmpty() ? ArquivosDaTrava(FChave) : QStringList{FArquivoOcupado};
    // A holder writes its name just after it takes the lock: a moment's
    // wait when the file is still empty.
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        for (const QString &arquivo : arquivos) {
            const QList<QByteArray> linhas = lerDono(arquivo).split('\n');
            if (linhas.size() >= 2 && !linhas.at(1).isEmpty())
                return QString::fromUtf8(linhas.at(1));
        }
        if (FArquivoOcupado.isEmpty())
            break;
        QThread::msleep(20);
    }
    return QString();
}

bool TTravaInstalacao::MantidaNesteProcesso(const QString &chave)
{
    const QStringList arquivos = ArquivosDaTrava(chave);
    QMutexLocker travado(&gMutex);
    for (const QString &arquivo : arquivos)
        if (!ArquivosMantidos().contains(arquivo))
            return false;
    return !arquivos.isEmpty();
}
