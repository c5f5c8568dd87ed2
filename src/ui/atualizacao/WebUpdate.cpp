/*
 * Checks the configured server for a newer version of the program and, when the user agrees,
 * downloads the installer and starts it. Iniciar fetches the update page through a
 * TTransferenciaAtualizacao, and PaginaRecebida reads its meta tags and accepts only what an
 * Ed25519-signed manifest states. Each step that opens a dialog is deferred through QuandoLivre
 * until no modal window is active. Baixar writes the installer into a fresh private folder while
 * hashing it, DownloadTerminado checks size and SHA-256, and Instalar checks the file once more
 * before running it and ending the program. Terminar reports one result through the Terminada
 * signal, which CheckForAnUpdate waits for in a local event loop and IniciarVerificacaoAtualizacao
 * uses to delete the window.
 */
#include "ui/atualizacao/WebUpdate.h"

#include "ui/aplicacao/VerInfo.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/Logger.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <openssl/evp.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>

// SHA-256 through OpenSSL, which uses the processor's SHA instructions: an
// installer is hashed twice (while it arrives and right before it runs).
class TResumoSha256
{
public:
    // If EVP_MD_CTX_new fails, FCtx stays null; every later call checks FCtx, so Resultado then
    // returns an empty array.
    TResumoSha256()
        : FCtx(EVP_MD_CTX_new())
    {
        // A failed initialization marks the whole digest as failed, so no later piece is added.
        if (FCtx && EVP_DigestInit_ex(FCtx, EVP_sha256(), nullptr) != 1)
            FOk = false;
    }
    // EVP_MD_CTX_free accepts a null context, so this also holds when creation failed.
    ~TResumoSha256() { EVP_MD_CTX_free(FCtx); }
    // Copying is removed because two objects would free the same OpenSSL context.
    TResumoSha256(const TResumoSha256 &) = delete;
    TResumoSha256 &operator=(const TResumoSha256 &) = delete;

    // Once any update fails, FOk stays false, later pieces are skipped and the result is empty.
    void Adicionar(const char *dados, qint64 tamanho)
    {
        if (FOk && FCtx && EVP_DigestUpdate(FCtx, dados, static_cast<size_t>(tamanho)) != 1)
            FOk = false;
    }
    // Empty when anything failed, so it never equals a published digest.
    QByteArray Resultado()
    {
        // EVP_MAX_MD_SIZE fits any digest OpenSSL produces; for SHA-256 n ends as 32.
        unsigned char resumo[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        if (!FOk || !FCtx || EVP_DigestFinal_ex(FCtx, resumo, &n) != 1)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char *>(resumo), static_cast<int>(n));
    }

private:
    EVP_MD_CTX *FCtx;
    bool FOk = true;
};

namespace {

const QString kPaginaAtualizacao = QStringLiteral("update/DORV/webupdate.html");
// The product name the signed manifest must carry; any other name makes
// VerificarManifestoAtualizacao refuse the page.
const QString kProduto = QStringLiteral("DORV");
const QString kFalhaDownload = QStringLiteral("Não foi possível baixar os arquivos da web durante a atualização de versão.");
const QString kFalhaExecucao = QStringLiteral("Falha na execução do arquivo de instalação.");
// Download folders are named with this prefix; Baixar deletes old ones by it and DescartarArquivo
// removes a folder only when its name starts with it.
const QString kPrefixoDownload = QStringLiteral("baixado-");
// No installer of ours comes near this; a manifest asking for more is wrong.
constexpr qint64 kTamanhoMaximoInstalador = qint64(2) * 1024 * 1024 * 1024;
// How often a step waiting for the user's dialogs to close looks again.
constexpr int kIntervaloEsperaLivre = 250;

// A function-local static holds the defaults; each window copies them in its constructor, so
// SetLimitesPadrao affects only windows created afterwards.
TWebUpdateForm::RLimites &limitesPadrao()
{
    static TWebUpdateForm::RLimites limites;
    return limites;
}

TLogger &log()
{
    return TLogger::GetInstance();
}

// "&amp;" is replaced last so an escaped entity stays literal: "&amp;lt;" becomes "&lt;", not "<".
QString decodificarEntidades(QString s)
{
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// The base address with exactly one trailing slash, so that relative paths
// resolve below it.
QUrl baseDoServidor(const QString &servidor)
{
    QString s = servidor.trimmed();
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return QUrl(s);
}

// Scripts and native programs are started; anything else (a package) goes to
// the desktop's handler.
bool ehExecutavel(const QString &arquivo)
{
    // A file that cannot be opened counts as not executable and is handed to xdg-open by Executar.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inicio = f.read(4);
    // Four bytes suffice: a "#!" script line or the ELF magic 0x7f 'E' 'L' 'F' of a native
    // program.
    return inicio.startsWith("#!") || inicio == QByteArray("\x7f" "ELF", 4);
}

// Formats the permission bits in octal with four digits, e.g. a directory mode 040700 gives
// "0700"; the setuid, setgid and sticky bits are kept.
QString permissoes(mode_t modo)
{
    return QString::number(modo & 07777, 8).rightJustified(4, QLatin1Char('0'));
}

// Every folder on the way to the download folder must be out of other
// accounts' reach: owned by this account or root, and writable by others only
// with the sticky bit (as /tmp), so nobody can rename our folder away and put
// theirs in its place.
bool caminhoProtegido(const QString &caminho, QString *motivo)
{
    // The effective user id is compared, the identity the files are created with.
    const uid_t eu = geteuid();
    QString atual = QDir::cleanPath(caminho);
    for (;;) {
        struct stat st;
        // stat follows links, so each name on the path is judged by what it currently resolves to.
        if (::stat(QFile::encodeName(atual).constData(), &st) != 0) {
            *motivo = QStringLiteral("a pasta %1 não pôde ser examinada (%2)").arg(atual, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // Folders owned by root are accepted besides our own, since system folders such as /home
        // belong to root.
        if (st.st_uid != eu && st.st_uid != 0) {
            *motivo = QStringLiteral("a pasta %1, acima da pasta de download, pertence a outro usuário").arg(atual);
            return false;
        }
        // Example: /tmp with mode 1777 passes because of the sticky bit; a folder with 0777 and no
        // sticky bit fails.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) {
            *motivo = QStringLiteral("a pasta %1, acima da pasta de download, pode ser alterada por outros usuários (permissões %2)")
                          .arg(atual, permissoes(st.st_mode));
            return false;
        }
        // The walk ends at "/"; QFileInfo::path of "/a" is "/", so every absolute path reaches it.
        if (atual == QLatin1String("/"))
            return true;
        atual = QFileInfo(atual).path();
    }
}

// Hashes from the descriptor's current position to end of file; on a read error the result is
// empty and *tamanho holds only what was read.
QByteArray sha256DoArquivo(int fd, qint64 *tamanho)
{
    TResumoSha256 hash;
    // Read in 64 KiB blocks; the buffer is left uninitialized because read fills it before use.
    QByteArray bloco(1 << 16, Qt::Uninitialized);
    *tamanho = 0;
    for (;;) {
        const ssize_t n = ::read(fd, bloco.data(), static_cast<size_t>(bloco.size()));
        // A read interrupted by a signal is simply retried rather than treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return QByteArray();
        if (n == 0)
            return hash.Resultado();
        hash.Adicionar(bloco.constData(), n);
        *tamanho += n;
    }
}

// Deleters that let std::unique_ptr release OpenSSL objects on every return path.
struct LiberaPKey
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct LiberaMdCtx
{
    void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};

} // namespace

// ---------------------------------------------------------------- one transfer

// One GET of the update check. Every redirect hop must pass the address rule;
// the transfer has a total time limit besides Qt's inactivity limit; the body
// may not grow beyond a size; and the reply counts only when it ended without
// error, with a 2xx status and, when the server gave one, exactly as many
// bytes as its Content-Length. Concluir is called once, from the event loop.
class TTransferenciaAtualizacao : public QObject
{
public:
    // Receives each piece of the body; a non-empty answer stops the transfer
    // with that reason.
    using TReceber = std::function<QString(const QByteArray &)>;
    using TConcluir = std::function<void(bool ok, const QString &motivo)>;

    // The GET starts at construction; the owner only waits for the concluir callback.
    TTransferenciaAtualizacao(QNetworkAccessManager *rede, const QUrl &url, int inatividade, int total, qint64 maximo,
                              TReceber receber, TConcluir concluir, QObject *parent)
        : QObject(parent)
        , FMaximo(maximo)
        , FTotal(total)
        , FInatividade(inatividade)
        , FReceber(std::move(receber))
        , FConcluir(std::move(concluir))
    {
        QNetworkRequest pedido(url);
        // Qt's transfer timeout is an inactivity limit in milliseconds: it fires when no data
        // moves for that long.
        pedido.setTransferTimeout(inatividade);
        // With this policy Qt follows a redirect only after redirectAllowed is emitted, so the
        // check below sees every hop.
        pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        // A chain of more than five redirects ends the reply with an error.
        pedido.setMaximumRedirectsAllowed(5);
        // The bytes counted and hashed must be the bytes sent: no transparent
        // decompression.
        pedido.setRawHeader("Accept-Encoding", "identity");
        // FReply is a QPointer, so it reads as null once Qt deletes the reply.
        FReply = rede->get(pedido);
        // A refused hop never gets redirectAllowed; Falhar records the reason and aborts.
        connect(FReply, &QNetworkReply::redirected, this, [this](const QUrl &destino) {
            if (!EnderecoAtualizacaoPermitido(destino)) {
                Falhar(QStringLiteral("redirecionamento recusado para %1").arg(destino.toString()));
                return;
            }
            log().Info(QStringLiteral("Redirecionado para %1.").arg(destino.toString()));
            emit FReply->redirectAllowed();
        });
        // The advertised Content-Length is checked as soon as headers arrive, so an oversized body
        // is refused before any of it is read.
        connect(FReply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant anunciado = FReply->header(QNetworkRequest::ContentLengthHeader);
            if (anunciado.isValid() && anunciado.toLongLong() > FMaximo)
                Falhar(QStringLiteral("o servidor anuncia %1 bytes, mais que o limite de %2").arg(anunciado.toLongLong()).arg(FMaximo));
        });
        // Each chunk is drained right away so size and receiver checks run as data arrives.
        connect(FReply, &QNetworkReply::readyRead, this, [this] { Entregar(); });
        // Queued: the reply may finish inside abort(), called from our own slots.
        connect(FReply, &QNetworkReply::finished, this, [this] { Finalizar(); }, Qt::QueuedConnection);
        // A single-shot timer so the total limit fires at most once.
        FRelogio.setSingleShot(true);
        FRelogio.setTimerType(Qt::PreciseTimer);
        connect(&FRelogio, &QTimer::timeout, this, [this] {
            Falhar(QStringLiteral("tempo total de %1 s esgotado").arg(FTotal / 1000.0));
        });
        // Started at construction, so the total limit covers connecting, every redirect and the
        // whole body.
        FRelogio.start(total);
    }

    // Disconnecting first keeps abort's finished and readyRead from reaching a half-destroyed
    // object; deleteLater because the reply may be inside one of its own signals.
    ~TTransferenciaAtualizacao() override
    {
        if (FReply) {
            disconnect(FReply, nullptr, this, nullptr);
            FReply->abort();
            FReply->deleteLater();
        }
    }

    QNetworkReply *Reply() const { return FReply; }

private:
    // Only the first reason is kept; the error the abort then causes does not replace it, and the
    // queued finished leads Finalizar to report it.
    void Falhar(const QString &motivo)
    {
        if (FMotivo.isEmpty())
            FMotivo = motivo;
        if (FReply && FReply->isRunning())
            FReply->abort();
    }

    void Entregar()
    {
        // After a failure no further data reaches the receiver.
        if (!FMotivo.isEmpty() || !FReply || !FReply->isOpen())
            return;
        const QByteArray dados = FReply->readAll();
        if (dados.isEmpty())
            return;
        // Example: limit 100, 90 bytes already taken, a chunk of 20 arrives: the transfer fails
        // and the receiver never sees more than the limit.
        if (FRecebidos + dados.size() > FMaximo) {
            Falhar(QStringLiteral("a resposta passa do limite de %1 bytes").arg(FMaximo));
            return;
        }
        FRecebidos += dados.size();
        const QString recusa = FReceber(dados);
        if (!recusa.isEmpty())
            Falhar(recusa);
    }

    // FConcluido guards against a second finished signal, so concluir runs at most once.
    void Finalizar()
    {
        if (FConcluido || !FReply)
            return;
        FConcluido = true;
        FRelogio.stop();
        // Bytes still buffered when the reply finished are delivered before the result is judged.
        Entregar();
        QString motivo = FMotivo;
        if (motivo.isEmpty()) {
            // Status 0 means no HTTP status was received, e.g. the connection itself failed.
            const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QVariant anunciado = FReply->header(QNetworkRequest::ContentLengthHeader);
            // The checks run in order: HTTP status, then cancellation, other network errors,
            // missing status and length. A cancel not caused by Falhar (FMotivo is empty) comes
            // from the inactivity timeout, hence that message.
            if (status != 0 && (status < 200 || status > 299))
                motivo = QStringLiteral("resposta HTTP %1").arg(status);
            else if (FReply->error() == QNetworkReply::OperationCanceledError)
                motivo = QStringLiteral("nenhum dado recebido em %1 s").arg(FInatividade / 1000.0);
            else if (FReply->error() != QNetworkReply::NoError)
                motivo = FReply->errorString();
            else if (status == 0)
                motivo = QStringLiteral("resposta sem status HTTP");
            else if (anunciado.isValid() && anunciado.toLongLong() != FRecebidos)
                motivo = QStringLiteral("resposta incompleta: %1 de %2 bytes").arg(FRecebidos).arg(anunciado.toLongLong());
        }
        // The callback is copied so it stays alive even if the call ends up destroying this
        // object.
        const auto concluir = FConcluir;
        concluir(motivo.isEmpty(), motivo);
    }

    // Holds the reply until Qt or the destructor deletes it; every use checks it for null.
    QPointer<QNetworkReply> FReply;
    QTimer FRelogio;
    // Byte limit of the body; both the advertised length and the bytes counted are held to it.
    qint64 FMaximo;
    // Bytes passed to the receiver, compared with Content-Length in Finalizar.
    qint64 FRecebidos = 0;
    int FTotal;
    int FInatividade;
    // Reason of the first failure; empty while the transfer is still acceptable.
    QString FMotivo;
    bool FConcluido = false;
    TReceber FReceber;
    TConcluir FConcluir;
};

// ---------------------------------------------------------------- texts

RInformacaoAtualizacao LerInformacaoAtualizacao(const QByteArray &html)
{
    // Reads the name and content attributes of each meta tag; other markup is ignored.
    RInformacaoAtualizacao info;
    const QString texto = QString::fromUtf8(html);
    // Quoted attribute values may contain '>', so a tag ends only at a '>' outside quotes.
    static const QRegularExpression meta(QStringLiteral("<meta\\b((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>"), QRegularExpression::CaseInsensitiveOption);
    // A value can be double-quoted, single-quoted or bare; captures 3, 4 and 5 hold the three
    // forms.
    static const QRegularExpression atributo(QStringLiteral("([a-zA-Z-]+)\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    auto it = meta.globalMatch(texto);
    while (it.hasNext()) {
        const QString atributos = it.next().captured(1);
        QString nome;
        QString conteudo;
        bool temConteudo = false;
        auto ia = atributo.globalMatch(atributos);
        while (ia.hasNext()) {
            const auto a = ia.next();
            // The first non-empty capture is the value; an empty quoted value stays empty but
            // still counts as content.
            QString valor = a.captured(3);
            if (valor.isEmpty())
                valor = a.captured(4);
            if (valor.isEmpty())
                valor = a.captured(5);
            const QString chave = a.captured(1).toLower();
            if (chave == QLatin1String("name"))
                nome = valor.trimmed();
            else if (chave == QLatin1String("content")) {
                conteudo = decodificarEntidades(valor);
                temConteudo = true;
            }
        }
        // Tags lacking a name or a content attribute are skipped; when a name repeats, the later
        // tag overwrites the earlier one.
        if (nome.isEmpty() || !temConteudo)
            continue;
        // Names match without case, e.g. name="mxVersion" content=" 2.3 " sets Version to "2.3".
        const QString n = nome.toLower();
        if (n == QLatin1String("mxproduct"))
            info.Product = conteudo;
        else if (n == QLatin1String("mxversion"))
            info.Version = conteudo.trimmed();
        else if (n == QLatin1String("mxauthor"))
            info.Author = conteudo;
        else if (n == QLatin1String("mxdownload"))
            info.Download = conteudo.trimmed();
        else if (n == QLatin1String("mxmanifesto"))
            info.Manifesto = conteudo.trimmed();
        else if (n == QLatin1String("mxassinaturamanifesto"))
            info.AssinaturaManifesto = conteudo.trimmed();
    }
    return info;
}

// Parses "key=value" lines; any malformed line, repeated key or invalid value refuses the whole
// manifest, and *manifesto is written only on success.
bool LerManifestoAtualizacao(const QByteArray &texto, RManifestoAtualizacao *manifesto, QString *motivo)
{
    auto falha = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    static const QRegularExpression versao(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    // No slash and no leading dot, up to 128 characters, so the name is a single path component
    // inside the download folder.
    static const QRegularExpression nomeArquivo(QStringLiteral("^[A-Za-z0-9_+-][A-Za-z0-9._+-]{0,127}$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    // At most twelve digits, so toLongLong cannot overflow.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,12}$"));

    RManifestoAtualizacao m;
    QStringList vistas;
    const QString conteudo = QString::fromUtf8(texto);
    // Split on '\n'; a trailing '\r' is cut so CRLF files parse the same.
    for (QString linha : conteudo.split(QLatin1Char('\n'))) {
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (linha.trimmed().isEmpty())
            continue;
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // A line without '=' or starting with '=' (empty key) refuses the manifest.
        if (igual <= 0)
            return falha(QStringLiteral("linha sem \"chave=valor\" no manifesto: [%1]").arg(linha));
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        // Unknown keys are recorded too, so a repeated unknown key is refused even though its
        // value is ignored.
        if (vistas.contains(chave))
            return falha(QStringLiteral("a chave %1 aparece mais de uma vez no manifesto").arg(chave));
        vistas << chave;
        if (chave == QLatin1String("produto"))
            m.Produto = valor;
        else if (chave == QLatin1String("versao")) {
            if (!versao.match(valor).hasMatch())
                return falha(QStringLiteral("versão inválida no manifesto: [%1]").arg(valor));
            m.Versao = valor;
        } else if (chave == QLatin1String("arquivo")) {
            if (!nomeArquivo.match(valor).hasMatch())
                return falha(QStringLiteral("nome de arquivo inválido no manifesto: [%1]").arg(valor));
            m.Arquivo = valor;
        } else if (chave == QLatin1String("tamanho")) {
            // A value that is not decimal becomes -1; with 0 it then fails the positive-size
            // check.
            const qint64 tamanho = decimal.match(valor).hasMatch() ? valor.toLongLong() : -1;
            if (tamanho <= 0 || tamanho > kTamanhoMaximoInstalador)
                return falha(QStringLiteral("tamanho inválido no manifesto: [%1]").arg(valor));
            m.Tamanho = tamanho;
        } else if (chave == QLatin1String("sha256")) {
            if (!hex.match(valor).hasMatch())
                return falha(QStringLiteral("SHA-256 inválido no manifesto: [%1]").arg(valor));
            // The 64 hex digits become the 32 raw bytes that the computed digests are compared
            // with.
            m.Sha256 = QByteArray::fromHex(valor.toLatin1());
        } else if (chave == QLatin1String("parametros"))
            m.Parametros = valor;
    }
    // Only "parametros" is optional; a missing one leaves Parametros empty.
    for (const char *obrigatoria : {"produto", "versao", "arquivo", "tamanho", "sha256"})
        if (!vistas.contains(QLatin1String(obrigatoria)))
            return falha(QStringLiteral("o manifesto não traz a chave %1").arg(QLatin1String(obrigatoria)));
    if (manifesto)
        *manifesto = m;
    return true;
}

// The steps run in this order: base64 decoding, signature over the decoded bytes, parsing, product
// name; nothing is parsed before the signature holds.
bool VerificarManifestoAtualizacao(const RInformacaoAtualizacao &info, const QString &chavePublica,
                                   RManifestoAtualizacao *manifesto, QString *motivo)
{
    auto falha = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    if (info.Manifesto.isEmpty() || info.AssinaturaManifesto.isEmpty())
        return falha(QStringLiteral("a página não publica um manifesto assinado (mxManifesto e mxAssinaturaManifesto)"));
    // With AbortOnBase64DecodingErrors any invalid character makes the result test false instead
    // of yielding partial data.
    const auto texto = QByteArray::fromBase64Encoding(info.Manifesto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!texto)
        return falha(QStringLiteral("o manifesto publicado (mxManifesto) não está em base64"));
    QString erro;
    // The signature covers the exact decoded bytes, so any change to the manifest text fails here.
    if (!VerificarAssinaturaEd25519(texto.decoded, info.AssinaturaManifesto, chavePublica, &erro))
        return falha(erro);
    RManifestoAtualizacao m;
    if (!LerManifestoAtualizacao(texto.decoded, &m, &erro))
        return falha(erro);
    if (m.Produto != kProduto)
        return falha(QStringLiteral("o manifesto é do produto [%1], não do %2").arg(m.Produto, kProduto));
    if (manifesto)
        *manifesto = m;
    return true;
}

// Example: "Autor (> 2.1 )" gives "2.1"; text without "(>" or without a closing ')' gives "0.0".
QString ExtractRequiredVersion(const QString &text)
{
    const int inicio = text.indexOf(QStringLiteral("(>"));
    if (inicio < 0)
        return QStringLiteral("0.0");
    const int fim = text.indexOf(QLatin1Char(')'), inicio + 2);
    if (fim < 0)
        return QStringLiteral("0.0");
    return text.mid(inicio + 2, fim - inicio - 2).trimmed();
}

// HTTPS is allowed for any host; plain HTTP only for loopback addresses; every other scheme is
// refused.
bool EnderecoAtualizacaoPermitido(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("https"))
        return true;
    if (esquema != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        // The name is only as trustworthy as what it resolves to here.
        const QHostInfo resolvido = QHostInfo::fromName(host);
        if (resolvido.error() != QHostInfo::NoError || resolvido.addresses().isEmpty())
            return false;
        for (const QHostAddress &a : resolvido.addresses())
            if (!a.isLoopback())
                return false;
        return true;
    }
    const QHostAddress endereco(host);
    return !endereco.isNull() && endereco.isLoopback();
}

bool VerificarAssinaturaEd25519(const QByteArray &dados, const QString &assinatura, const QString &chavePublica,
                                QString *motivo)
{
    auto falha = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    // The key is base64 of the 32-byte raw Ed25519 public key.
    if (chavePublica.trimmed().isEmpty())
        return falha(QStringLiteral("nenhuma chave pública de atualização configurada (ChavePublicaAtualizacao)"));
    const auto chave = QByteArray::fromBase64Encoding(chavePublica.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!chave || chave.decoded.size() != 32)
        return falha(QStringLiteral("a chave pública de atualização (ChavePublicaAtualizacao) é inválida"));
    if (assinatura.trimmed().isEmpty())
        return falha(QStringLiteral("a página de atualização não publica a assinatura do manifesto (mxAssinaturaManifesto)"));
    const auto sig = QByteArray::fromBase64Encoding(assinatura.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An Ed25519 signature is always 64 bytes; any other length is refused before OpenSSL sees it.
    if (!sig || sig.decoded.size() != 64)
        return falha(QStringLiteral("a assinatura publicada (mxAssinaturaManifesto) é inválida"));

    std::unique_ptr<EVP_PKEY, LiberaPKey> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(chave.decoded.constData()), 32));
    if (!pkey)
        return falha(QStringLiteral("a chave pública de atualização (ChavePublicaAtualizacao) é inválida"));
    std::unique_ptr<EVP_MD_CTX, LiberaMdCtx> ctx(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, so the digest argument is null and verification is done in
    // one EVP_DigestVerify call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return falha(QStringLiteral("a verificação da assinatura não pôde ser iniciada"));
    const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(sig.decoded.constData()),
                                    static_cast<size_t>(sig.decoded.size()),
                                    reinterpret_cast<const unsigned char *>(dados.constData()),
                                    static_cast<size_t>(dados.size()));
    // Besides 0 (mismatch), EVP_DigestVerify can return a negative error; every result other than
    // 1 refuses.
    if (ok != 1)
        return falha(QStringLiteral("a assinatura do manifesto não confere com a chave pública de atualização"));
    return true;
}

// Splits with shell-like quoting, e.g. --a "b c" gives the two arguments "--a" and "b c".
QStringList SepararParametros(const QString &parametros)
{
    return QProcess::splitCommand(parametros);
}

bool PrepararPastaPrivada(const QString &pasta, QString *motivo)
{
    QString erro;
    auto falha = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    if (pasta.isEmpty())
        return falha(QStringLiteral("nenhuma pasta de download"));
    // Made absolute and cleaned so the parent and the checks below see one fixed path.
    const QString absoluta = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    const QString acima = QFileInfo(absoluta).path();
    // Parent folders are created with default permissions; caminhoProtegido judges them
    // afterwards.
    if (!QDir().mkpath(acima))
        return falha(QStringLiteral("a pasta %1 não pôde ser criada").arg(acima));
    const QByteArray nome = QFile::encodeName(absoluta);
    // An existing folder is accepted here and then judged like a new one by the checks below.
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        return falha(QStringLiteral("a pasta %1 não pôde ser criada (%2)").arg(absoluta, QString::fromLocal8Bit(std::strerror(errno))));
    // Opened without following a link: what is examined is the folder itself.
    const int fd = ::open(nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return falha(QStringLiteral("%1 não é uma pasta (%2)").arg(absoluta, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st;
    const int r = ::fstat(fd, &st);
    ::close(fd);
    if (r != 0)
        return falha(QStringLiteral("a pasta %1 não pôde ser examinada").arg(absoluta));
    // The folder itself must belong to this account; root ownership is not enough here.
    if (st.st_uid != geteuid())
        return falha(QStringLiteral("a pasta %1 pertence a outro usuário").arg(absoluta));
    // Any group or other bit at all, even read, refuses the folder.
    if ((st.st_mode & 077) != 0)
        return falha(QStringLiteral("a pasta %1 pode ser acessada por outros usuários (permissões %2)").arg(absoluta, permissoes(st.st_mode)));
    // Both the folders named on the way and those the links lead to.
    if (!caminhoProtegido(acima, &erro) || !caminhoProtegido(QFileInfo(acima).canonicalFilePath(), &erro))
        return falha(erro);
    return true;
}

// ---------------------------------------------------------------- window

void TWebUpdateForm::SetLimitesPadrao(const RLimites &limites)
{
    // Replaces the defaults copied by windows created afterwards.
    limitesPadrao() = limites;
}

TWebUpdateForm::RLimites TWebUpdateForm::LimitesPadrao()
{
    return limitesPadrao();
}

TWebUpdateForm::TWebUpdateForm(QWidget *parent, const QString &servidor, const QString &chavePublica,
                               const QString &versaoAtual)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , FServidor(servidor)
    , FChavePublica(chavePublica)
    , FVersaoAtual(versaoAtual)
    , FLimites(limitesPadrao())
    , FEsperaLivre(new QTimer(this))
    , FRede(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("WebUpdateForm"));
    setWindowTitle(QStringLiteral("Atualização automática"));
    setModal(false);
    // By default the end of the installation step ends the application's event loop.
    FEncerrarPrograma = [] { QCoreApplication::exit(0); };
    // Private to this account: nobody else may put a file where the installer
    // is written and run from.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Without a cache location FPastaDownload stays empty, and PrepararPastaPrivada later refuses
    // the download.
    if (!cache.isEmpty())
        FPastaDownload = QDir(cache).filePath(QStringLiteral("atualizacao"));

    // Polls while a modal dialog is open; the pending step is cleared before it runs so it may
    // schedule another.
    FEsperaLivre->setInterval(kIntervaloEsperaLivre);
    connect(FEsperaLivre, &QTimer::timeout, this, [this] {
        if (QApplication::activeModalWidget())
            return;
        FEsperaLivre->stop();
        const auto passo = std::exchange(FPassoPendente, nullptr);
        if (passo)
            (this->*passo)();
    });

    auto *grade = new QGridLayout;
    // Adds one row of a caption and a selectable value label, the caption being the value's buddy
    // and accessible name.
    auto linha = [&](int r, const QString &rotulo, QLabel *&valor, const char *nome) {
        auto *l = new QLabel(rotulo, this);
        valor = new QLabel(this);
        valor->setObjectName(QString::fromLatin1(nome));
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        valor->setAccessibleName(rotulo);
        l->setBuddy(valor);
        grade->addWidget(l, r, 0);
        grade->addWidget(valor, r, 1);
    };
    linha(0, QStringLiteral("Nome do Produto:"), lblProduto, "lblProduto");
    linha(1, QStringLiteral("Versão atual:"), lblVersaoAtual, "lblVersaoAtual");
    linha(2, QStringLiteral("Nova versão:"), lblNovaVersao, "lblNovaVersao");

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progresso do download"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *v = new QVBoxLayout(this);
    v->addLayout(grade);
    v->addWidget(ProgressBar1);
    v->addWidget(StatusBar1);
    // Initial size of the progress window.
    resize(420, 170);
}

// FDescritor is open only while a download is under way.
TWebUpdateForm::~TWebUpdateForm()
{
    // Before the network manager goes: the transfer still holds its reply.
    delete FTransferencia;
    FTransferencia = nullptr;
    // A download cut short by the program's end leaves nothing behind.
    if (FDescritor >= 0)
        DescartarArquivo();
}

// Only the first result counts; later calls are ignored, so Terminada is emitted once.
void TWebUpdateForm::Terminar(TResultado resultado)
{
    if (FConcluida)
        return;
    FConcluida = true;
    FResultado = resultado;
    emit Terminada(resultado);
}

// Runs the step at once when no modal window is active; otherwise one step waits, and a second
// call replaces the first.
void TWebUpdateForm::QuandoLivre(void (TWebUpdateForm::*passo)())
{
    if (!QApplication::activeModalWidget()) {
        (this->*passo)();
        return;
    }
    FPassoPendente = passo;
    FEsperaLivre->start();
}

// The connection is made before Iniciar because Iniciar can end synchronously (no server
// configured), which the FConcluida check covers.
TWebUpdateForm::TResultado TWebUpdateForm::CheckForAnUpdate()
{
    QEventLoop espera;
    connect(this, &TWebUpdateForm::Terminada, &espera, &QEventLoop::quit);
    Iniciar();
    if (!FConcluida)
        espera.exec();
    return FResultado;
}

void TWebUpdateForm::Iniciar()
{
    log().Info(QStringLiteral("Versão atual: ") + FVersaoAtual);
    if (FServidor.trimmed().isEmpty()) {
        log().Info(QStringLiteral("Verificação de atualização desativada: nenhum servidor de atualização configurado "
                                  "(ServidorAtualizacao)."));
        Terminar(TResultado::Desativada);
        return;
    }
    FPagina = baseDoServidor(FServidor).resolved(QUrl(kPaginaAtualizacao));
    // A plain HTTP server that is not loopback disables the check instead of downloading from it.
    if (!EnderecoAtualizacaoPermitido(FPagina)) {
        log().Warn(QStringLiteral("Verificação de atualização desativada: o servidor de atualização [%1] não usa HTTPS.")
                       .arg(FServidor));
        Terminar(TResultado::Desativada);
        return;
    }

    mxWebUpdateBeforeGetInfo();
    // Shared between both callbacks so the page text lives until PaginaRecebida reads it.
    auto pagina = std::make_shared<QByteArray>();
    FTransferencia = new TTransferenciaAtualizacao(
        FRede, FPagina, FLimites.Inatividade, FLimites.Total, FLimites.TamanhoPagina,
        [pagina](const QByteArray &dados) {
            pagina->append(dados);
            return QString();
        },
        [this, pagina](bool ok, const QString &motivo) { PaginaRecebida(ok, motivo, *pagina); }, this);
}

void TWebUpdateForm::PaginaRecebida(bool ok, const QString &motivo, const QByteArray &pagina)
{
    // deleteLater, since this runs from inside the transfer's own Finalizar.
    FTransferencia->deleteLater();
    FTransferencia = nullptr;
    if (!ok) {
        log().Error(kFalhaDownload);
        log().Info(QStringLiteral("Página de atualização %1: %2").arg(FPagina.toString(), motivo));
        Terminar(TResultado::SemConexao);
        return;
    }
    FInfo = LerInformacaoAtualizacao(pagina);
    mxWebUpdateAfterGetInfo(FInfo);
    // A page without mxProduct counts as no update page at all, reported like a lost connection.
    if (FInfo.Product.trimmed().isEmpty()) {
        log().Error(kFalhaDownload);
        log().Info(QStringLiteral("Página de atualização %1: não é uma página de atualização (mxProduct).").arg(FPagina.toString()));
        Terminar(TResultado::SemConexao);
        return;
    }
    // Nothing the page says outside its signed manifest decides what runs.
    QString recusa;
    if (!VerificarManifestoAtualizacao(FInfo, FChavePublica, &FManifesto, &recusa)) {
        log().Error(QStringLiteral("Página de atualização recusada: %1. Nada será baixado nem executado.").arg(recusa));
        Terminar(TResultado::FalhaAssinatura);
        return;
    }
    lblNovaVersao->setText(FManifesto.Versao);
    // The signed version is the one shown and compared; the page's own mxVersion only triggers a
    // warning.
    if (!FInfo.Version.isEmpty() && FInfo.Version != FManifesto.Versao)
        log().Warn(QStringLiteral("A página anuncia a versão %1, mas o manifesto assinado traz a versão %2.")
                       .arg(FInfo.Version, FManifesto.Versao));
    // When CompareVersion does not rank the signed version above the current one, the check ends
    // without an update.
    if (CompareVersion(FManifesto.Versao, FVersaoAtual) <= 0) {
        mxWebUpdateNoUpdateFound();
        Terminar(TResultado::SemAtualizacao);
        return;
    }
    // The question is a dialog, so it waits until the user has closed any other modal window.
    QuandoLivre(&TWebUpdateForm::PerguntarEBaixar);
}

void TWebUpdateForm::PerguntarEBaixar()
{
    if (!mxWebUpdateUpdateAvailable()) {
        Terminar(TResultado::Recusada);
        return;
    }
    Baixar();
}

void TWebUpdateForm::Baixar()
{
    // Centers the window over the main window's frame before showing it.
    if (parentWidget()) {
        const QRect r = parentWidget()->window()->frameGeometry();
        move(r.center() - rect().center());
    }
    show();

    // Resolved against the page address, so a relative mxDownload points below the update folder.
    FEnderecoDownload = FPagina.resolved(QUrl(FInfo.Download));
    if (FInfo.Download.isEmpty() || !EnderecoAtualizacaoPermitido(FEnderecoDownload)) {
        log().Warn(QStringLiteral("Endereço de download recusado: [%1].").arg(FInfo.Download));
        mxWebUpdateDownloadError();
        Terminar(TResultado::FalhaDownload);
        return;
    }
    QString motivo;
    if (!PrepararPastaPrivada(FPastaDownload, &motivo)) {
        log().Warn(QStringLiteral("Pasta de download recusada: %1.").arg(motivo));
        mxWebUpdateDownloadError();
        Terminar(TResultado::FalhaDownload);
        return;
    }
    // What earlier attempts left in our own folder goes; each download gets a
    // fresh folder of its own.
    QDir pasta(FPastaDownload);
    // Hidden entries are included so every folder left by earlier attempts is removed.
    for (const QString &velha : pasta.entryList({kPrefixoDownload + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(pasta.filePath(velha)).removeRecursively();
    // mkdtemp replaces the six X's and creates the folder with mode 0700.
    QByteArray modelo = QFile::encodeName(pasta.filePath(kPrefixoDownload + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(modelo.data())) {
        log().Warn(QStringLiteral("A pasta %1 não pôde ser criada.").arg(QFile::decodeName(modelo)));
        mxWebUpdateDownloadError();
        Terminar(TResultado::FalhaDownload);
        return;
    }
    // The signed manifest names the file, never the page.
    const QString arquivo = QDir(QFile::decodeName(modelo)).filePath(FManifesto.Arquivo);
    log().Info(QStringLiteral("O arquivo será baixado como %1.").arg(arquivo));
    FArquivoLocal = arquivo;
    // O_EXCL and O_NOFOLLOW make the open fail if anything, even a link, already sits at that
    // name; mode 0700 lets it be run later.
    FDescritor = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    struct stat st;
    if (FDescritor < 0 || ::fstat(FDescritor, &st) != 0) {
        log().Warn(QStringLiteral("O arquivo %1 não pôde ser criado: %2").arg(arquivo, QString::fromLocal8Bit(std::strerror(errno))));
        DescartarArquivo();
        mxWebUpdateDownloadError();
        Terminar(TResultado::FalhaDownload);
        return;
    }
    // Device and inode identify the file for ConferirArquivo, even if the name is later replaced.
    FDispositivo = st.st_dev;
    FInode = st.st_ino;
    FRecebidos = 0;
    // A new digest per download, fed with exactly the bytes written.
    FHash = std::make_unique<TResumoSha256>();
    mxWebUpdateBeforeDownload(arquivo);

    // The manifest's size is the transfer's byte limit, so a longer body fails while arriving.
    FTransferencia = new TTransferenciaAtualizacao(
        FRede, FEnderecoDownload, FLimites.InatividadeDownload, FLimites.TotalDownload, FManifesto.Tamanho,
        [this](const QByteArray &dados) {
            const char *p = dados.constData();
            qint64 falta = dados.size();
            // write may store only part of a chunk; the loop continues until all of it is written.
            while (falta > 0) {
                const ssize_t n = ::write(FDescritor, p, static_cast<size_t>(falta));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return QStringLiteral("o arquivo %1 não pôde ser gravado (%2)")
                        .arg(FArquivoLocal, QString::fromLocal8Bit(std::strerror(errno)));
                p += n;
                falta -= n;
            }
            // The hash takes the chunk only after it was fully written, so it matches the file's
            // content.
            FHash->Adicionar(dados.constData(), dados.size());
            FRecebidos += dados.size();
            // Progress is reported against the signed size, not any server header.
            mxWebUpdateDownload(FRecebidos, FManifesto.Tamanho);
            return QString();
        },
        [this](bool ok, const QString &motivo) { DownloadTerminado(ok, motivo); }, this);
}

void TWebUpdateForm::DownloadTerminado(bool ok, const QString &motivo)
{
    FTransferencia->deleteLater();
    FTransferencia = nullptr;
    QString falha = motivo;
    // A server that sent no Content-Length can end early without error; the signed size catches
    // that, e.g. 800 bytes received against 1000 signed.
    if (ok && FRecebidos != FManifesto.Tamanho)
        falha = QStringLiteral("recebidos %1 bytes, o manifesto assina %2").arg(FRecebidos).arg(FManifesto.Tamanho);
    // Written whole: from now on not even this program writes to it.
    if (falha.isEmpty() && ::fchmod(FDescritor, 0500) != 0)
        falha = QStringLiteral("o arquivo %1 não pôde ser gravado (%2)").arg(FArquivoLocal, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(FDescritor);
    // Marked closed so DescartarArquivo and the destructor do not close it again.
    FDescritor = -1;
    if (!falha.isEmpty()) {
        log().Warn(QStringLiteral("Download de %1: %2").arg(FEnderecoDownload.toString(), falha));
        DescartarArquivo();
        mxWebUpdateDownloadError();
        Terminar(TResultado::FalhaDownload);
        return;
    }
    // A failed digest is empty and never equals the 32 signed bytes, so it lands here as well.
    if (FHash->Resultado() != FManifesto.Sha256) {
        log().Error(kFalhaExecucao);
        log().Error(QStringLiteral("Instalador não executado: o SHA-256 do arquivo baixado não confere com o manifesto assinado."));
        DescartarArquivo();
        // Hidden first so the stay-on-top window does not cover the message.
        hide();
        MyMessageDlg(QStringLiteral("A nova versão %1 não pôde ser confirmada como autêntica e não foi instalada.")
                         .arg(FManifesto.Versao),
                     TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        Terminar(TResultado::FalhaAssinatura);
        return;
    }
    QuandoLivre(&TWebUpdateForm::Instalar);
}

void TWebUpdateForm::Instalar()
{
    // This shows a modal message that waits for the user.
    mxWebUpdateAfterDownload(FArquivoLocal);
    // The user may have taken a while to answer: what runs is checked again,
    // right before it runs.
    QString motivo;
    if (!ConferirArquivo(&motivo)) {
        log().Error(kFalhaExecucao);
        log().Error(QStringLiteral("Instalador não executado: %1.").arg(motivo));
        DescartarArquivo();
        hide();
        Terminar(TResultado::FalhaAssinatura);
        return;
    }
    QString falha;
    const bool iniciou = Executar(FArquivoLocal, FManifesto.Parametros, &falha);
    if (!iniciou)
        mxWebUpdateCannotExecute(falha);
    hide();
    // The program ends whether or not the installer started.
    if (FEncerrarPrograma)
        FEncerrarPrograma();
    Terminar(iniciou ? TResultado::Instalando : TResultado::FalhaExecucao);
}

bool TWebUpdateForm::ConferirArquivo(QString *motivo) const
{
    // The folder holding the file is checked again with the same rules as at download time.
    if (!PrepararPastaPrivada(QFileInfo(FArquivoLocal).path(), motivo))
        return false;
    // Opened without following a link, so a link put in the file's place fails here.
    const int fd = ::open(QFile::encodeName(FArquivoLocal).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *motivo = QStringLiteral("o arquivo %1 não pôde ser aberto (%2)").arg(FArquivoLocal, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st;
    qint64 tamanho = 0;
    QByteArray hash;
    const bool examinado = ::fstat(fd, &st) == 0;
    if (examinado)
        hash = sha256DoArquivo(fd, &tamanho);
    ::close(fd);
    // Same device and inode as when created, a regular file of this account with no group or other
    // write bit.
    if (!examinado || !S_ISREG(st.st_mode) || st.st_dev != FDispositivo || st.st_ino != FInode || st.st_uid != geteuid()
        || (st.st_mode & 022) != 0) {
        *motivo = QStringLiteral("o arquivo %1 não é mais o arquivo baixado").arg(FArquivoLocal);
        return false;
    }
    // The file is hashed in full again, so any change after the download check shows up.
    if (tamanho != FManifesto.Tamanho || hash != FManifesto.Sha256) {
        *motivo = QStringLiteral("o arquivo %1 foi alterado depois de verificado").arg(FArquivoLocal);
        return false;
    }
    return true;
}

void TWebUpdateForm::DescartarArquivo()
{
    if (FDescritor >= 0) {
        ::close(FDescritor);
        FDescritor = -1;
    }
    // Nothing was created yet when the name is empty.
    if (FArquivoLocal.isEmpty())
        return;
    QFile::remove(FArquivoLocal);
    const QString pasta = QFileInfo(FArquivoLocal).path();
    // Only a folder carrying the download prefix is removed, never the shared download folder.
    if (QFileInfo(pasta).fileName().startsWith(kPrefixoDownload))
        QDir(pasta).removeRecursively();
}

bool TWebUpdateForm::Executar(const QString &arquivo, const QString &parametros, QString *motivo)
{
    if (ehExecutavel(arquivo)) {
        // The installer runs detached with its own folder as working directory and the manifest's
        // arguments split by SepararParametros.
        if (QProcess::startDetached(arquivo, SepararParametros(parametros), QFileInfo(arquivo).absolutePath()))
            return true;
        *motivo = QStringLiteral("o programa %1 não pôde ser iniciado").arg(arquivo);
        return false;
    }
    // Anything else is opened through xdg-open, which picks the desktop's program for it.
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {arquivo}))
        return true;
    *motivo = QStringLiteral("nenhum programa abriu %1").arg(arquivo);
    return false;
}

// ---------------------------------------------------------------- events

void TWebUpdateForm::mxWebUpdateBeforeGetInfo()
{
    const QString texto = QStringLiteral("Verificando por uma nova versão...");
    log().Info(texto);
    StatusBar1->showMessage(texto);
    ProgressBar1->setValue(0);
}

void TWebUpdateForm::mxWebUpdateAfterGetInfo(const RInformacaoAtualizacao &info)
{
    // The minimum version is read from the mxAuthor text, e.g. "(>2.1)"; "0.0" when none is given.
    FVersaoMinima = ExtractRequiredVersion(info.Author);
    log().Info(QStringLiteral("Versão mínima requerida %1.").arg(FVersaoMinima));
    lblProduto->setText(info.Product);
    lblVersaoAtual->setText(FVersaoAtual);
}

void TWebUpdateForm::mxWebUpdateNoUpdateFound()
{
    log().Info(QStringLiteral("Nenhuma nova atualização encontrada."));
}

bool TWebUpdateForm::mxWebUpdateUpdateAvailable()
{
    const QString nova = FManifesto.Versao;
    log().Info(QStringLiteral("Sua versão atual é %1, mas a versão %2 está disponível para download.").arg(FVersaoAtual, nova));
    // When CompareVersion returns -1 (current version below the minimum) the user is only told,
    // and the download goes ahead without a choice.
    if (CompareVersion(FVersaoAtual, FVersaoMinima) == -1) {
        log().Info(QStringLiteral("Atualização obrigatória, versão mínima requerida %1").arg(FVersaoMinima));
        MyMessageDlg(QStringLiteral("Você está com uma versão muito antiga.\r\nA versão atual do produto é %1, mas a versão mínima requerida é a %2. A atualização para a versão %3 é obrigatória.")
                         .arg(FVersaoAtual, FVersaoMinima, nova),
                     TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return true;
    }
    const int resposta = MyMessageDlg(QStringLiteral("Existe uma versão mais nova do produto.\r\nVocê está utilizando a versão %1, mas a versão %2 está disponível. Você deseja atualizar a versão agora?")
                                          .arg(FVersaoAtual, nova),
                                      TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpPrimeiro);
    // Only the answer code 6 from MyMessageDlg counts as accepting; any other answer refuses the
    // update.
    return resposta == 6;
}

void TWebUpdateForm::mxWebUpdateBeforeDownload(const QString &arquivo)
{
    const QString texto = QStringLiteral("Baixando o arquivo %1...").arg(QFileInfo(arquivo).fileName());
    log().Info(texto);
    StatusBar1->showMessage(texto);
    ProgressBar1->setValue(0);
}

void TWebUpdateForm::mxWebUpdateDownload(qint64 recebidos, qint64 total)
{
    // A zero total would divide by zero, so it is skipped; e.g. 512 of 2048 bytes shows 25.
    if (total > 0)
        ProgressBar1->setValue(static_cast<int>(recebidos * 100 / total));
}

void TWebUpdateForm::mxWebUpdateAfterDownload(const QString &arquivo)
{
    ProgressBar1->setValue(100);
    log().Info(QStringLiteral("O arquivo %1 foi baixando com sucesso.").arg(arquivo));
    MyMessageDlg(QStringLiteral("Arquivos de instalação baixados com sucesso.\r\nClique no botão para iniciar a instalação da nova versão."),
                 TTipoMensagem::tmInformacao, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
}

void TWebUpdateForm::mxWebUpdateDownloadError()
{
    log().Error(kFalhaDownload);
    // Hidden so the stay-on-top window does not remain after a failure.
    hide();
}

void TWebUpdateForm::mxWebUpdateCannotExecute(const QString &motivo)
{
    log().Error(kFalhaExecucao);
    log().Error(QStringLiteral("Instalador não executado: %1.").arg(motivo));
}

// Starts the check without waiting: Iniciar returns at once and the window deletes itself when it
// reports its result.
void IniciarVerificacaoAtualizacao(QWidget *principal, const QString &versaoAtual)
{
    const TConfiguracao &config = getConfiguracao();
    auto *form = new TWebUpdateForm(principal, config.ServidorAtualizacao, config.ChavePublicaAtualizacao, versaoAtual);
    QObject::connect(form, &TWebUpdateForm::Terminada, form, &QObject::deleteLater);
    form->Iniciar();
}
