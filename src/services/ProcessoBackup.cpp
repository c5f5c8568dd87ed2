#include "ProcessoBackup.h"

#include "services/ProcessoArquivos.h"
#include "services/TransferenciaServidor.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"

#include "persistence/ConfiguracaoBanco.h"
#include "persistence/DAOConnection.h"
#include "persistence/VerificacaoBanco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

// JPEG data does not shrink any further: storing the sheet images saves the
// time deflate would spend on them.
bool guardarSemCompressao(const QString &arquivo)
{
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    return sufixo == QLatin1String("jpg") || sufixo == QLatin1String("jpeg");
}

// How an entry starts: the file's own date and permissions.
void abrirEntrada(QuaZipFile &destino, const QString &nomeEntrada, const QString &arquivo)
{
    const bool guardar = guardarSemCompressao(arquivo);
    if (!destino.open(QIODevice::WriteOnly, QuaZipNewInfo(nomeEntrada, arquivo), nullptr, 0, guardar ? 0 : Z_DEFLATED,
                      guardar ? Z_NO_COMPRESSION : Z_DEFAULT_COMPRESSION))
        throw EAppAbstractException(QStringLiteral("Não foi possível adicionar [%1] ao arquivo de backup (erro %2).")
                                        .arg(nomeEntrada, QString::number(destino.getZipError())));
}

void fecharEntrada(QuaZipFile &destino, const QString &nomeEntrada)
{
    destino.close();
    if (destino.getZipError() != ZIP_OK)
        throw EAppAbstractException(QStringLiteral("Não foi possível adicionar [%1] ao arquivo de backup (erro %2).")
                                        .arg(nomeEntrada, QString::number(destino.getZipError())));
}

// Adds a file this backup wrote itself (the database's copy).
void adicionarArquivo(QuaZip &zip, const QString &nomeEntrada, const QString &arquivo, TProgressoBytes &progresso)
{
    QFile origem(arquivo);
    if (!origem.open(QIODevice::ReadOnly))
        throw EAppAbstractException(QStringLiteral("Não foi possível abrir o arquivo [%1]: %2").arg(arquivo, origem.errorString()));
    QuaZipFile destino(&zip);
    abrirEntrada(destino, nomeEntrada, arquivo);
    CopiarDados(origem, arquivo, destino, nomeEntrada, progresso);
    fecharEntrada(destino, nomeEntrada);
}

// What kind of thing lies at a path that is not a plain file, as the
// sentence "[path] ... é <kind>" ends.
QString especie(mode_t modo)
{
    if (S_ISDIR(modo))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(modo))
        return QStringLiteral("um pipe (FIFO)");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QStringLiteral("um dispositivo");
    if (S_ISSOCK(modo))
        return QStringLiteral("um socket");
    return QStringLiteral("um arquivo especial");
}

// Why what lies at the path cannot be a sheet image in the archive, as the
// rest of a sentence that starts with the path; empty for a plain file
// (through links), whose size then goes to tamanho. Only plain files are
// read: a device or a pipe may never end, or block the read for good.
QString porQueFicaDeFora(const QString &caminho, qint64 *tamanho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat proprio {};
    const bool link = ::lstat(nome.constData(), &proprio) == 0 && S_ISLNK(proprio.st_mode);
    const QString paraOnde = link ? QStringLiteral("é um link para [%1], que ").arg(QFileInfo(caminho).symLinkTarget()) : QString();
    struct stat info {};
    if (::stat(nome.constData(), &info) != 0) {
        const int erro = errno;
        if (erro == ENOENT)
            return paraOnde + QStringLiteral("não existe");
        if (erro == ELOOP)
            return QStringLiteral("é um link que não leva a um arquivo (os links formam um ciclo)");
        return QStringLiteral("não pôde ser examinado: %1").arg(QString::fromLocal8Bit(std::strerror(erro)));
    }
    if (!S_ISREG(info.st_mode))
        return paraOnde + QStringLiteral("não é um arquivo comum: é %1").arg(especie(info.st_mode));
    *tamanho = static_cast<qint64>(info.st_size);
    return QString();
}

// One file of the image folder to archive, as the listing found it.
struct RImagem
{
    QString Nome;
    QString Caminho;
    qint64 Tamanho = 0;
    bool Nomeada = false; // a sheet of the committed state names it
};

// Adds a sheet image, read no further than the size it was listed with.
// Returns why it stayed out (empty when it went in); a file that no
// committed state names and that vanished meanwhile stays out silently.
// Read errors half-way raise: the entry is already in the archive.
QString adicionarImagem(QuaZip &zip, const QString &nomeEntrada, const RImagem &imagem, TProgressoBytes &progresso, bool *silencio)
{
    *silencio = false;
    // Opened without waiting (a pipe put there meanwhile would block), and
    // checked again once open: it may have changed since it was listed.
    const int fd = ::open(QFile::encodeName(imagem.Caminho).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int erro = errno;
        qint64 tamanho = 0;
        *silencio = erro == ENOENT && !imagem.Nomeada;
        const QString motivo = porQueFicaDeFora(imagem.Caminho, &tamanho);
        return motivo.isEmpty() ? QStringLiteral("não pôde ser aberto: %1").arg(QString::fromLocal8Bit(std::strerror(erro))) : motivo;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *silencio = !imagem.Nomeada;
        return QStringLiteral("não é um arquivo comum: é %1").arg(especie(info.st_mode));
    }
    QFile origem;
    if (!origem.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("não pôde ser aberto: %1").arg(origem.errorString());
    }
    QuaZipFile destino(&zip);
    abrirEntrada(destino, nomeEntrada, imagem.Caminho);
    CopiarNoMaximo(origem, imagem.Caminho, destino, nomeEntrada, progresso, imagem.Tamanho);
    fecharEntrada(destino, nomeEntrada);
    return QString();
}

QString textoSqlite(sqlite3 *banco)
{
    return banco ? QString::fromUtf8(sqlite3_errmsg(banco)) : QStringLiteral("sem memória");
}

// A read transaction on the main database, through a connection of its own:
// while it lasts no other connection (this program's, dorv-cli's, another
// process's) can commit, so the database copied and the images copied
// during it belong to one committed state. Writers wait for it (their busy
// timeout); the image files a committed state names are never removed
// before a later commit.
class TLeituraConsistente
{
public:
    explicit TLeituraConsistente(const QString &arquivo)
    {
        if (!QFileInfo(arquivo).isFile())
            throw EAppAbstractException(QStringLiteral("O banco de dados [%1] não existe.").arg(arquivo));
        const QByteArray nome = arquivo.toUtf8();
        // Never created here; read-write so that a crashed writer's journal
        // can be rolled back, read-only when the file allows no more.
        if (sqlite3_open_v2(nome.constData(), &FBanco, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(FBanco);
            FBanco = nullptr;
            if (sqlite3_open_v2(nome.constData(), &FBanco, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                Falhar(QStringLiteral("Não foi possível abrir o banco de dados [%1]").arg(arquivo));
        }
        sqlite3_busy_timeout(FBanco, TDAOConnection::TempoDeEsperaMs);
        Executar("BEGIN;");
        // The first read takes the shared lock, kept until the end.
        sqlite3_stmt *leitura = nullptr;
        if (sqlite3_prepare_v2(FBanco, "SELECT COUNT(*) FROM sqlite_master;", -1, &leitura, nullptr) != SQLITE_OK)
            Falhar(QStringLiteral("Não foi possível ler o banco de dados [%1]").arg(arquivo));
        const int passo = sqlite3_step(leitura);
        sqlite3_finalize(leitura);
        if (passo != SQLITE_ROW)
            Falhar(QStringLiteral("Não foi possível ler o banco de dados [%1]").arg(arquivo));
    }

    ~TLeituraConsistente()
    {
        if (FBanco) {
            sqlite3_exec(FBanco, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(FBanco);
        }
    }

    TLeituraConsistente(const TLeituraConsistente &) = delete;
    TLeituraConsistente &operator=(const TLeituraConsistente &) = delete;

    // The database as this transaction sees it, written whole to a new
    // file. In the rollback-journal mode the program uses, the file itself
    // cannot change while the read lock is held: its bytes are copied as
    // they are. A database in WAL mode keeps committed pages in another
    // file, so SQLite's online backup copies it instead.
    void CopiarPara(const QString &origem, const QString &destino)
    {
        if (ModoDoDiario() == QLatin1String("wal"))
            CopiarComBackupOnline(destino);
        else
            CopiarArquivo(origem, destino);
    }

    // The image file names the sheets of this state carry.
    QSet<QString> NomesDasFolhas()
    {
        QSet<QString> nomes;
        sqlite3_stmt *consulta = nullptr;
        if (sqlite3_prepare_v2(FBanco, "SELECT NomeArquivo FROM FolhaDeTeste;", -1, &consulta, nullptr) == SQLITE_OK)
            while (sqlite3_step(consulta) == SQLITE_ROW)
                nomes.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(consulta, 0))));
        sqlite3_finalize(consulta);
        return nomes;
    }

private:
    QString ModoDoDiario()
    {
        sqlite3_stmt *modo = nullptr;
        QString texto;
        if (sqlite3_prepare_v2(FBanco, "PRAGMA journal_mode;", -1, &modo, nullptr) == SQLITE_OK && sqlite3_step(modo) == SQLITE_ROW)
            texto = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(modo, 0))).toLower();
        sqlite3_finalize(modo);
        return texto;
    }

    // Reads the file through SQLite's own handle: opening and closing the
    // file a second time in this process would drop the process's locks on
    // it (POSIX locks belong to the process, not to the descriptor), and a
    // writer could then commit in the middle of the copy.
    void CopiarArquivo(const QString &origem, const QString &destino)
    {
        sqlite3_file *arquivo = nullptr;
        if (sqlite3_file_control(FBanco, "main", SQLITE_FCNTL_FILE_POINTER, &arquivo) != SQLITE_OK || !arquivo || !arquivo->pMethods)
            throw EAppAbstractException(QStringLiteral("Não foi possível ler o banco de dados [%1].").arg(origem));
        sqlite3_int64 tamanho = 0;
        if (arquivo->pMethods->xFileSize(arquivo, &tamanho) != SQLITE_OK)
            throw EAppAbstractException(QStringLiteral("Não foi possível ler o banco de dados [%1].").arg(origem));
        QFile saida(destino);
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EAppAbstractException(QStringLiteral("Não foi possível criar o arquivo [%1]: %2").arg(destino, saida.errorString()));
        QByteArray bloco(256 * 1024, Qt::Uninitialized);
        for (sqlite3_int64 posicao = 0; posicao < tamanho;) {
            const int quantos = static_cast<int>(qMin<sqlite3_int64>(bloco.size(), tamanho - posicao));
            if (arquivo->pMethods->xRead(arquivo, bloco.data(), quantos, posicao) != SQLITE_OK)
                throw EAppAbstractException(QStringLiteral("Erro ao ler [%1].").arg(origem));
            if (saida.write(bloco.constData(), quantos) != quantos)
                throw EAppAbstractException(QStringLiteral("Erro ao gravar [%1]: %2").arg(destino, saida.errorString()));
            posicao += quantos;
        }
        saida.close();
        if (saida.error() != QFileDevice::NoError)
            throw EAppAbstractException(QStringLiteral("Erro ao gravar [%1]: %2").arg(destino, saida.errorString()));
    }

    void CopiarComBackupOnline(const QString &destino)
    {
        QFile::remove(destino);
        sqlite3 *copia = nullptr;
        int rc = sqlite3_open_v2(destino.toUtf8().constData(), &copia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        QString erro;
        if (rc == SQLITE_OK) {
            sqlite3_backup *backup = sqlite3_backup_init(copia, "main", FBanco, "main");
            if (!backup) {
                erro = textoSqlite(copia);
            } else {
                rc = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
                if (rc != SQLITE_DONE)
                    erro = QString::fromUtf8(sqlite3_errstr(rc));
            }
        } else {
            erro = textoSqlite(copia);
        }
        sqlite3_close(copia);
        if (!erro.isEmpty())
            throw EAppAbstractException(QStringLiteral("Não foi possível copiar o banco de dados. Mensagem [%1].").arg(erro));
    }

    void Executar(const char *sql)
    {
        if (sqlite3_exec(FBanco, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Falhar(QStringLiteral("Não foi possível ler o banco de dados"));
    }

    [[noreturn]] void Falhar(const QString &contexto)
    {
        const int codigo = FBanco ? sqlite3_errcode(FBanco) & 0xff : SQLITE_ERROR;
        QString mensagem = contexto + QStringLiteral(". Mensagem [%1].").arg(textoSqlite(FBanco));
        if (codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED)
            mensagem = QStringLiteral("O banco de dados ficou ocupado por outro programa por mais de %1 segundos.")
                           .arg(TDAOConnection::TempoDeEsperaMs / 1000);
        throw EAppAbstractException(mensagem);
    }

    sqlite3 *FBanco = nullptr;
};

// Hidden files a backup writes beside its target while it works: the
// archive and the database copy, each under a name of its own run.
QString prefixoTemporario(const QString &nomeAlvo)
{
    return QLatin1Char('.') + nomeAlvo;
}

// Removes what earlier runs into the same target left when they were killed
// (their temporary archive and database copy), and the temporary archives of
// earlier versions, which carried no target name. Runs holding the target's
// lock: no other backup writes them now.
void removerSobras(const QString &pasta, const QString &nomeAlvo)
{
    const QRegularExpression sobra(QStringLiteral("^(%1\\.(backup|banco)|\\.backup)-[A-Za-z0-9]{6}\\.tmp$")
                                       .arg(QRegularExpression::escape(prefixoTemporario(nomeAlvo))));
    const QFileInfoList arquivos = QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : arquivos) {
        if (!sobra.match(info.fileName()).hasMatch())
            continue;
        TLogger::GetInstance().Info(QStringLiteral("Excluindo a sobra de um backup interrompido: [%1].").arg(info.filePath()));
        QFile::remove(info.filePath());
    }
}

} // namespace

QString TProcessoBackup::NomePadraoArquivoBackup()
{
    const QDate hoje = Today();
    return QStringLiteral("QVT Backup_%1_%2_%3.bqvt")
        .arg(hoje.year(), 4, 10, QLatin1Char('0'))
        .arg(hoje.month(), 2, 10, QLatin1Char('0'))
        .arg(hoje.day(), 2, 10, QLatin1Char('0'));
}

bool TProcessoBackup::ObterNomeArquivoBackup()
{
    RDialogoArquivo dialogo;
    dialogo.Titulo = QStringLiteral("Escolha o local onde deseja salvar o arquivo de backup");
    dialogo.NomePadrao = NomePadraoArquivoBackup();
    dialogo.DiretorioInicial = QDir::currentPath();
    dialogo.Filtro = Filtro;
    dialogo.ExtensaoPadrao = ExtensaoPadrao;
    QString arquivo;
    if (!GetFormulario().EscolherArquivoParaSalvar(dialogo, &arquivo))
        return false;
    FArquivoBackup = arquivo;

    // A file of another kind is never offered for overwriting (and so never
    // deleted): the extension check that follows refuses it first.
    if (!QFileInfo::exists(arquivo) || !TemExtensaoBackup(arquivo))
        return true;

    TLogger::GetInstance().Warn(QStringLiteral("Arquivo de backup com o nome [%1] já existe.").arg(arquivo));
    if (MyMessageDlg(QStringLiteral("Já existe um arquivo de backup com esse nome. Deseja sobrescrevê-lo?"),
                     TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo)
        == mrNo)
        return false;
    // The old backup is replaced only once the new one is complete (see
    // GravarArquivo): a failed backup must not leave the user with neither.
    TLogger::GetInstance().Info(QStringLiteral("Arquivo de backup será sobrescrito."));
    return true;
}

bool TProcessoBackup::ExecutarAntes()
{
    TLogger::GetInstance().Info(QStringLiteral("Iniciando backup..."));
    if (!ObterNomeArquivoBackup())
        return false;
    if (!ExtensaoArquivoEstaCorreta(FArquivoBackup))
        return false;
    GetFormulario().SetMensagem(QStringLiteral("Aguarde até que a Cópia de Segurança seja concluída..."));
    GetFormulario().SetProgresso(0);
    return true;
}

void TProcessoBackup::ExecutarOperacao()
{
    try {
        GravarArquivo();
    } catch (const std::exception &e) {
        const QString mensagem = MensagemDaExcecao(e);
        TLogger::GetInstance().Error(QStringLiteral("Falha ao realizar o backup. Mensagem de erro [%1].").arg(mensagem));
        RegistrarFalha(mensagem);
        MyMessageDlg(QStringLiteral("Falha ao realizar a cópia de segurança! ") + mensagem, TTipoMensagem::tmErro,
                     TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    }
}

void TProcessoBackup::GravarArquivo()
{
    TLogger &log = TLogger::GetInstance();
    const TConfiguracao &config = getConfiguracao();
    const QString base = GetDiretorioBase();

    QString pastaImagens = CaminhoAbsoluto(config.DirAvaliacao);
    QString prefixoImagens = CaminhoRelativo(base, pastaImagens);
    if (!prefixoImagens.isEmpty() && !prefixoImagens.endsWith(QLatin1Char('/')))
        prefixoImagens += QLatin1Char('/');
    QString bancoDeDados = CaminhoAbsoluto(config.DATFile);
    const QString entradaBanco = CaminhoRelativo(base, bancoDeDados);

    // On a server the data is first copied into a file and a folder of
    // images as a single computer keeps them, under the same entry names: the
    // archive is the file mode's and restores on a single computer.
    QTemporaryDir copiaDoServidor;
    const TConfiguracaoBanco servidor = TConfiguracaoBanco::Ler(GetIniFileName());
    if (servidor.EhServidor()) {
        if (config.DATFile.isEmpty())
            throw EAppAbstractException(QStringLiteral("Informe DATFile no Dorv.ini: é o nome do banco de dados na cópia de segurança."));
        if (!copiaDoServidor.isValid() || !QDir().mkpath(copiaDoServidor.filePath(QStringLiteral("imagens"))))
            throw EAppAbstractException(QStringLiteral("Não foi possível criar uma pasta temporária para a cópia de segurança."));
        bancoDeDados = copiaDoServidor.filePath(QFileInfo(bancoDeDados).fileName());
        pastaImagens = copiaDoServidor.filePath(QStringLiteral("imagens"));
        log.Info(QStringLiteral("Copiando os dados do %1 para o backup.").arg(servidor.Descricao()));
        TransferenciaServidor::Trazer(servidor, bancoDeDados, pastaImagens);
    }

    log.Info(QStringLiteral("Realizando o backup no arquivo: [%1].").arg(FArquivoBackup));
    const QFileInfo alvo(FArquivoBackup);
    const QString pastaAlvo = alvo.absolutePath();
    const QString prefixo = pastaAlvo + QLatin1Char('/') + prefixoTemporario(alvo.fileName());

    // One backup at a time into one file: a second would replace the first's
    // archive while it is written, or remove its temporary files.
    QLockFile trava(prefixo + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    if (!trava.tryLock(0)) {
        if (trava.error() == QLockFile::LockFailedError)
            throw EAppAbstractException(
                QStringLiteral("Outra cópia de segurança já está sendo gravada no arquivo [%1].").arg(FArquivoBackup));
        throw EAppAbstractException(QStringLiteral("Não foi possível criar o arquivo [%1].").arg(FArquivoBackup));
    }
    removerSobras(pastaAlvo, alvo.fileName());

    // The archive is written under a hidden temporary name beside the chosen
    // one and takes its name only when complete; a failure removes it.
    QTemporaryFile temporario(prefixo + QStringLiteral(".backup-XXXXXX.tmp"));
    QTemporaryFile copiaBanco(prefixo + QStringLiteral(".banco-XXXXXX.tmp"));
    if (!temporario.open() || !copiaBanco.open())
        throw EAppAbstractException(QStringLiteral("Não foi possível criar o arquivo [%1].").arg(FArquivoBackup));
    const QString caminhoTemporario = temporario.fileName();
    temporario.close();
    copiaBanco.close();
    QuaZip zip(caminhoTemporario);
    zip.setUtf8Enabled(true);
    QStringList deFora;
    try {
        if (!zip.open(QuaZip::mdCreate))
            throw EAppAbstractException(QStringLiteral("Não foi possível criar o arquivo [%1].").arg(FArquivoBackup));
        deFora = GravarEntradas(zip, copiaBanco.fileName(), bancoDeDados, entradaBanco, pastaImagens, prefixoImagens);
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            throw EAppAbstractException(QStringLiteral("Não foi possível gravar o arquivo [%1] (erro %2).")
                                            .arg(FArquivoBackup, QString::number(zip.getZipError())));
        if (QFileInfo::exists(FArquivoBackup) && !QFile::remove(FArquivoBackup))
            throw EAppAbstractException(QStringLiteral("Não foi possível substituir o arquivo [%1].").arg(FArquivoBackup));
        if (!QFile::rename(caminhoTemporario, FArquivoBackup))
            throw EAppAbstractException(QStringLiteral("Não foi possível gravar o arquivo [%1].").arg(FArquivoBackup));
    } catch (...) {
        // Nothing of a failed backup stays: the archive is closed first, so
        // that its last writes cannot bring the file back.
        if (zip.isOpen())
            zip.close();
        QFile::remove(caminhoTemporario);
        QFile::remove(copiaBanco.fileName());
        throw;
    }
    temporario.setAutoRemove(false);

    if (deFora.isEmpty()) {
        log.Info(QStringLiteral("Backup concluido."));
        GetFormulario().ShowMessage(QStringLiteral("Processo de cópia de segurança finalizado!"));
        return;
    }
    // Archived, but a restore of it would bring back examinees without some
    // of their sheets: said plainly, image by image.
    const QString texto = deFora.size() == 1
        ? QStringLiteral("A cópia de segurança foi gravada em [%1], mas está incompleta: 1 imagem de folha ficou de fora:").arg(FArquivoBackup)
        : QStringLiteral("A cópia de segurança foi gravada em [%1], mas está incompleta: %2 imagens de folhas ficaram de fora:")
              .arg(FArquivoBackup)
              .arg(deFora.size());
    log.Warn(QStringLiteral("Backup concluido, mas incompleto: %1 imagem(ns) de folha ficaram de fora.").arg(deFora.size()));
    for (const QString &item : std::as_const(deFora))
        log.Warn(QStringLiteral("Imagem fora do backup: ") + item);
    RegistrarIncompleto();
    GetFormulario().MostrarAviso(texto, deFora);
}

QStringList TProcessoBackup::GravarEntradas(QuaZip &zip, const QString &copiaBanco, const QString &bancoDeDados,
                                            const QString &entradaBanco, const QString &pastaImagens, const QString &prefixoImagens)
{
    TLogger &log = TLogger::GetInstance();
    log.Info(QStringLiteral("Utilizando o diretorio base: [%1].").arg(GetDiretorioBase()));

    // The database and the images are taken in one read transaction.
    auto leitura = std::make_unique<TLeituraConsistente>(bancoDeDados);
    leitura->CopiarPara(bancoDeDados, copiaBanco);

    // The images: the files directly inside the folder (hidden ones left
    // out) and every file a sheet of this state names. The backup file
    // itself is skipped should it be written there.
    const QSet<QString> nomeadas = leitura->NomesDasFolhas();
    QMap<QString, bool> nomes; // name, and whether a sheet names it
    for (const QString &nome : QDir(pastaImagens).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        nomes.insert(nome, false);
    for (const QString &nome : nomeadas)
        if (!nome.isEmpty())
            nomes.insert(nome, true);

    const QString proprioArquivo = CaminhoAbsoluto(FArquivoBackup);
    QStringList deFora;
    std::vector<RImagem> imagens;
    for (auto it = nomes.cbegin(); it != nomes.cend(); ++it) {
        const QString caminho = pastaImagens + QLatin1Char('/') + it.key();
        if (CaminhoAbsoluto(caminho) == proprioArquivo)
            continue;
        // A name with a separator leads out of the folder, where no restore
        // would put it back.
        if (it.key().contains(QLatin1Char('/')) || it.key().contains(QLatin1Char('\\')) || it.key() == QLatin1String(".")
            || it.key() == QLatin1String("..")) {
            deFora << QStringLiteral("[%1] não é o nome de um arquivo da pasta das imagens [%2].").arg(it.key(), pastaImagens);
            continue;
        }
        qint64 tamanho = 0;
        const QString motivo = porQueFicaDeFora(caminho, &tamanho);
        if (motivo.isEmpty())
            imagens.push_back({it.key(), caminho, tamanho, it.value()});
        else if (it.value())
            deFora << QStringLiteral("[%1] %2.").arg(caminho, motivo);
    }

    int64_t total = QFileInfo(copiaBanco).size();
    for (const RImagem &imagem : imagens)
        total += imagem.Tamanho;
    TProgressoBytes progresso(total, [this](int p) { GetFormulario().SetProgresso(p); });

    log.Info(QStringLiteral("Adicionando arquivos: [%1].").arg(prefixoImagens + QStringLiteral("*.*")));
    // The images of this state cannot go while the transaction lasts; any
    // other file may (a sheet deleted by a commit just before it began).
    for (const RImagem &imagem : imagens) {
        bool silencio = false;
        const QString motivo = adicionarImagem(zip, prefixoImagens + imagem.Nome, imagem, progresso, &silencio);
        if (!motivo.isEmpty() && !silencio)
            deFora << QStringLiteral("[%1] %2.").arg(imagem.Caminho, motivo);
    }
    // Writers may go on: the copy is ours.
    leitura.reset();

    // What goes into the archive is a database the program can open.
    VerificarBancoDeDados(copiaBanco, QStringLiteral("O banco de dados copiado para o backup"));
    log.Info(QStringLiteral("Adicionando arquivos: [%1].").arg(entradaBanco));
    adicionarArquivo(zip, entradaBanco, copiaBanco, progresso);
    deFora.sort();
    return deFora;
}

void TProcessoBackup::ExecutarDepois()
{
    TLogger::GetInstance().Info(QStringLiteral("Backup finalizado."));
}
