/*
 * Checks an update server for a newer build and installs it. CheckForAnUpdate fetches the
 * META-tagged page and LerInformacaoAtualizacao parses it; the version comparison and the user's
 * answer then decide whether Baixar runs. Baixar streams the installer into a QSaveFile, verifies
 * its Ed25519 signature with OpenSSL and starts it through Executar. Every network wait goes
 * through Aguardar, a nested event loop that ignores user input, so the steps run in order on the
 * GUI thread. mxWebUpdateAfterGetInfo sets the minimum version, so it must run before
 * mxWebUpdateUpdateAvailable compares against it.
 */
#include "WebUpdate.h"

#include "VerInfo.h"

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
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStatusBar>
#include <QVBoxLayout>

#include <openssl/evp.h>

#include <memory>

namespace {

// Relative path of the update page. It is resolved against the server base, and relative
// mxDownload values are then resolved against the page itself.
const QString kPaginaAtualizacao = QStringLiteral("update/DORV/webupdate.html");
const QString kFalhaDownload = QStringLiteral("Não foi possível baixar os arquivos da web durante a atualização de versão.");
const QString kFalhaExecucao = QStringLiteral("Falha na execução do arquivo de instalação.");

TLogger &log()
{
    return TLogger::GetInstance();
}

// &amp; is replaced last so that an escaped entity such as "&amp;lt;" becomes the text "&lt;" and
// is not decoded a second time into "<".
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
    // Blanks around the configured value are dropped before the slash test, so "base/ " becomes
    // "base/" and is not given a second slash.
    QString s = servidor.trimmed();
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return QUrl(s);
}

// Scripts and native programs are started; anything else (a package) goes to
// the desktop's handler.
bool ehExecutavel(const QString &arquivo)
{
    // A file that cannot be opened counts as not executable, so Executar hands it to xdg-open.
    // Only the first four bytes are read: a "#!" line marks a script, and the ELF magic marks a
    // native binary.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inicio = f.read(4);
    return inicio.startsWith("#!") || inicio == QByteArray("\x7f" "ELF", 4);
}

// Deleters that let std::unique_ptr release the OpenSSL key and digest context on every return
// path of VerificarAssinaturaEd25519.
struct LiberaPKey
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct LiberaMdCtx
{
    void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};

} // namespace

// Each <meta ...> tag is matched with quoted values allowed to contain '>', and its attributes are
// then scanned in any order. A tag counts only when it has a non-empty name and a content
// attribute, even an empty one. Names are compared case-insensitively, a later tag with the same
// name overwrites an earlier one, and unknown names are ignored. Example: <meta content='2.1 '
// NAME="mxVersion"> gives Version "2.1".
RInformacaoAtualizacao LerInformacaoAtualizacao(const QByteArray &html)
{
    RInformacaoAtualizacao info;
    const QString texto = QString::fromUtf8(html);
    static const QRegularExpression meta(QStringLiteral("<meta\\b((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>"), QRegularExpression::CaseInsensitiveOption);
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
            // Only one of the three value groups matches: double-quoted, single-quoted or bare. An
            // empty quoted value leaves all three empty, so valor stays empty.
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
        if (nome.isEmpty() || !temConteudo)
            continue;
        const QString n = nome.toLower();
        // Product, Author and RunParameters keep their surrounding blanks; every other field is
        // trimmed.
        if (n == QLatin1String("mxproduct"))
            info.Product = conteudo;
        else if (n == QLatin1String("mxversion"))
            info.Version = conteudo.trimmed();
        else if (n == QLatin1String("mxauthor"))
            info.Author = conteudo;
        else if (n == QLatin1String("mxdownload"))
            info.Download = conteudo.trimmed();
        else if (n == QLatin1String("mxclientsidename"))
            info.ClientSideName = conteudo.trimmed();
        else if (n == QLatin1String("mxredirection"))
            info.Redirection = conteudo.trimmed();
        else if (n == QLatin1String("mxrunparameters"))
            info.RunParameters = conteudo;
        else if (n == QLatin1String("mxemail"))
            info.Email = conteudo.trimmed();
        else if (n == QLatin1String("mxassinatura"))
            info.Assinatura = conteudo.trimmed();
    }
    return info;
}

// Takes the text between the first "(>" and the next ')' after it. Example: "Equipe (> 2.3 )"
// yields " 2.3 ", which is trimmed to "2.3". "Equipe (> 2.3" has no closing ')' and gives "0.0".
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

// An invalid URL, one without a host, or any scheme other than https or http is refused. For http
// the host must be the name localhost (any case) or an IP literal that QHostAddress reports as
// loopback. Any other host name parses to a null address and is refused, as is a non-loopback IP.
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
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress endereco(host);
    return !endereco.isNull() && endereco.isLoopback();
}

// Checks run in a fixed order, each stopping with its own reason: key present, key decodes to
// exactly 32 bytes, signature present, signature decodes to exactly 64 bytes, file readable.
// Malformed base64 aborts decoding instead of giving partial bytes. The whole file is read into
// memory because OpenSSL verifies Ed25519 in one EVP_DigestVerify call with no digest, hence the
// null arguments to EVP_DigestVerifyInit. Any return other than 1 counts as a mismatch.
bool VerificarAssinaturaEd25519(const QString &arquivo, const QString &assinatura, const QString &chavePublica,
                                QString *motivo)
{
    auto falha = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    if (chavePublica.trimmed().isEmpty())
        return falha(QStringLiteral("nenhuma chave pública de atualização configurada (ChavePublicaAtualizacao)"));
    const auto chave = QByteArray::fromBase64Encoding(chavePublica.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!chave || chave.decoded.size() != 32)
        return falha(QStringLiteral("a chave pública de atualização (ChavePublicaAtualizacao) é inválida"));
    if (assinatura.trimmed().isEmpty())
        return falha(QStringLiteral("a página de atualização não publica a assinatura do arquivo (mxAssinatura)"));
    const auto sig = QByteArray::fromBase64Encoding(assinatura.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sig || sig.decoded.size() != 64)
        return falha(QStringLiteral("a assinatura publicada (mxAssinatura) é inválida"));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("o arquivo baixado não pôde ser lido"));
    const QByteArray dados = f.readAll();

    std::unique_ptr<EVP_PKEY, LiberaPKey> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(chave.decoded.constData()), 32));
    if (!pkey)
        return falha(QStringLiteral("a chave pública de atualização (ChavePublicaAtualizacao) é inválida"));
    std::unique_ptr<EVP_MD_CTX, LiberaMdCtx> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return falha(QStringLiteral("a verificação da assinatura não pôde ser iniciada"));
    const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(sig.decoded.constData()),
                                    static_cast<size_t>(sig.decoded.size()),
                                    reinterpret_cast<const unsigned char *>(dados.constData()),
                                    static_cast<size_t>(dados.size()));
    if (ok != 1)
        return falha(QStringLiteral("a assinatura do arquivo baixado não confere com a chave pública de atualização"));
    return true;
}

// QProcess::splitCommand handles the quoting. An empty string gives an empty list, so the
// installer then starts with no arguments.
QStringList SepararParametros(const QString &parametros)
{
    return QProcess::splitCommand(parametros);
}

// ---------------------------------------------------------------- window

TWebUpdateForm::TWebUpdateForm(QWidget *parent, const QString &servidor, const QString &chavePublica,
                               const QString &versaoAtual)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , FServidor(servidor)
    , FChavePublica(chavePublica)
    , FVersaoAtual(versaoAtual)
    , FPastaDownload(QDir(QDir::tempPath()).filePath(QStringLiteral("dorv-atualizacao")))
    , FRede(new QNetworkAccessManager(this))
{
    // The dialog is non-modal and stays on top, so the progress stays visible over the main
    // window. The default end action tells the application's event loop to exit with code 0;
    // SetEncerrarPrograma replaces it.
    setObjectName(QStringLiteral("WebUpdateForm"));
    setWindowTitle(QStringLiteral("Atualização automática"));
    setModal(false);
    FEncerrarPrograma = [] { QCoreApplication::exit(0); };

    auto *grade = new QGridLayout;
    // Builds one caption/value row. The caption is the value label's buddy, and its text becomes
    // the value's accessible name; values are selectable so versions can be copied.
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
    resize(420, 170);
}

TWebUpdateForm::~TWebUpdateForm() = default;

// finished is connected before the isFinished test. A reply that has already finished never emits
// again, so exec would wait forever; a reply still running ends the local loop when finished
// arrives. User input is excluded while waiting. Success needs no network error and either no HTTP
// status (0) or a 2xx status, so a 404 or 500 returns false.
bool TWebUpdateForm::Aguardar(QNetworkReply *reply)
{
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
}

// Order of steps: log the version, refuse an empty or disallowed server, fetch and parse the page,
// fill the labels, compare versions, ask, then download. Only Desativada, SemConexao,
// SemAtualizacao and Recusada are decided here; every other result comes from Baixar.
TWebUpdateForm::TResultado TWebUpdateForm::CheckForAnUpdate()
{
    log().Info(QStringLiteral("Versão atual: ") + FVersaoAtual);
    if (FServidor.trimmed().isEmpty()) {
        log().Info(QStringLiteral("Verificação de atualização desativada: nenhum servidor de atualização configurado "
                                  "(ServidorAtualizacao)."));
        return TResultado::Desativada;
    }
    // Example: a base ending in "/app" becomes ".../app/", and the page resolves to
    // ".../app/update/DORV/webupdate.html".
    const QUrl pagina = baseDoServidor(FServidor).resolved(QUrl(kPaginaAtualizacao));
    if (!EnderecoAtualizacaoPermitido(pagina)) {
        log().Warn(QStringLiteral("Verificação de atualização desativada: o servidor de atualização [%1] não usa HTTPS.")
                       .arg(FServidor));
        return TResultado::Desativada;
    }

    mxWebUpdateBeforeGetInfo();
    QNetworkRequest pedido(pagina);
    // FTempoLimite is how long the transfer may go without data before it is aborted: 5000 ms
    // unless SetTempoLimite changes it.
    pedido.setTransferTimeout(FTempoLimite);
    // A redirect must not lead from HTTPS to plain HTTP.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(FRede->get(pedido));
    const bool recebida = Aguardar(reply.get());
    if (!recebida) {
        log().Error(kFalhaDownload);
        log().Info(QStringLiteral("Página de atualização %1: %2").arg(pagina.toString(), reply->errorString()));
        return TResultado::SemConexao;
    }
    const RInformacaoAtualizacao info = LerInformacaoAtualizacao(reply->readAll());
    // The reply is freed as soon as its body is read, before any dialog that the next steps may
    // show.
    reply.reset();
    mxWebUpdateAfterGetInfo(info);
    // A page that was fetched but has no product or version counts as no connection, not as no
    // update.
    if (info.Product.trimmed().isEmpty() || info.Version.isEmpty()) {
        log().Error(kFalhaDownload);
        return TResultado::SemConexao;
    }
    // A CompareVersion result of zero or less means the page's version is not ranked above the
    // running one, so nothing is offered.
    if (CompareVersion(info.Version, FVersaoAtual) <= 0) {
        mxWebUpdateNoUpdateFound();
        return TResultado::SemAtualizacao;
    }
    if (!mxWebUpdateUpdateAvailable(info))
        return TResultado::Recusada;
    return Baixar(info);
}

// Shows the dialog, resolves and rechecks the download address, writes the file, verifies it and
// runs it. Each failure hides the dialog before returning, either through mxWebUpdateDownloadError
// or through hide().
TWebUpdateForm::TResultado TWebUpdateForm::Baixar(const RInformacaoAtualizacao &info)
{
    // The dialog is centred on the frame of the parent's top-level window. Without a parent it
    // opens wherever the window system places it.
    if (parentWidget()) {
        const QRect r = parentWidget()->window()->frameGeometry();
        move(r.center() - rect().center());
    }
    show();

    const QUrl pagina = baseDoServidor(FServidor).resolved(QUrl(kPaginaAtualizacao));
    // mxDownload is resolved against the page address. A bare "setup.run" lands beside
    // webupdate.html and an absolute URL is kept as given; either way it must pass the same
    // https/loopback rule as the page.
    const QUrl download = pagina.resolved(QUrl(info.Download));
    if (info.Download.isEmpty() || !EnderecoAtualizacaoPermitido(download)) {
        log().Warn(QStringLiteral("Endereço de download recusado: [%1].").arg(info.Download));
        mxWebUpdateDownloadError();
        return TResultado::FalhaDownload;
    }
    const QString arquivo = mxWebUpdateGetClientFileName(info, download);
    if (arquivo.isEmpty()) {
        mxWebUpdateDownloadError();
        return TResultado::FalhaDownload;
    }
    if (QFileInfo::exists(arquivo))
        mxWebUpdateClientFileExists(arquivo);
    mxWebUpdateBeforeDownload(arquivo);

    // Written beside its final name and renamed into place only when whole.
    QSaveFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly)) {
        log().Warn(QStringLiteral("O arquivo %1 não pôde ser criado: %2").arg(arquivo, destino.errorString()));
        mxWebUpdateDownloadError();
        return TResultado::FalhaDownload;
    }
    QNetworkRequest pedido(download);
    // A download gets at least 30000 ms of stall time. With the default 5000 the limit is 30000;
    // with SetTempoLimite(60000) it is 60000.
    pedido.setTransferTimeout(std::max(FTempoLimite, 30000));
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(FRede->get(pedido));
    bool gravou = true;
    // Each chunk is written as it arrives, so the installer is never held whole in memory. A short
    // write only sets gravou to false and lets the transfer continue; the outcome is judged after
    // the wait.
    connect(reply.get(), &QNetworkReply::readyRead, this, [&] {
        const QByteArray dados = reply->readAll();
        if (destino.write(dados) != dados.size())
            gravou = false;
    });
    connect(reply.get(), &QNetworkReply::downloadProgress, this, &TWebUpdateForm::mxWebUpdateDownload);
    const bool ok = Aguardar(reply.get());
    if (ok) {
        // Whatever is still unread in the reply after the wait is written too.
        const QByteArray resto = reply->readAll();
        if (destino.write(resto) != resto.size())
            gravou = false;
    }
    // On any failure nothing is left under the final name. commit is attempted only when the
    // download and every write succeeded, and cancelWriting discards the temporary file QSaveFile
    // was writing.
    if (!ok || !gravou || !destino.commit()) {
        destino.cancelWriting();
        log().Warn(QStringLiteral("Download de %1: %2").arg(download.toString(), reply->errorString()));
        mxWebUpdateDownloadError();
        return TResultado::FalhaDownload;
    }
    reply.reset();
    // ArquivoBaixado reports this path from here on, including when a failed signature check below
    // removes the file.
    FArquivoLocal = arquivo;

    // The server could have been tampered with: only a file signed with the
    // key this installation trusts is ever run.
    QString motivo;
    if (!VerificarAssinaturaEd25519(arquivo, info.Assinatura, FChavePublica, &motivo)) {
        // The unverified file is removed so that it cannot be run later from the download folder.
        QFile::remove(arquivo);
        log().Error(kFalhaExecucao);
        log().Error(QStringLiteral("Instalador não executado: %1.").arg(motivo));
        AvisarOndeBaixar(info, download);
        hide();
        return TResultado::FalhaAssinatura;
    }

    mxWebUpdateAfterDownload(arquivo);
    QString falha;
    const bool iniciou = Executar(arquivo, info.RunParameters, &falha);
    if (!iniciou)
        mxWebUpdateCannotExecute(falha);
    hide();
    // The end action runs whether or not the installer started. An empty function set through
    // SetEncerrarPrograma skips it.
    if (FEncerrarPrograma)
        FEncerrarPrograma();
    return iniciou ? TResultado::Instalando : TResultado::FalhaExecucao;
}

void TWebUpdateForm::AvisarOndeBaixar(const RInformacaoAtualizacao &info, const QUrl &download)
{
    // The page's mxRedirection address is preferred; without one, the download URL itself is
    // shown.
    const QString onde = !info.Redirection.isEmpty() ? info.Redirection : download.toString();
    MyMessageDlg(QStringLiteral("A nova versão %1 não pôde ser confirmada como autêntica e não foi instalada.\r\n"
                                "Baixe a nova versão em: %2")
                     .arg(info.Version, onde),
                 TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
}

bool TWebUpdateForm::Executar(const QString &arquivo, const QString &parametros, QString *motivo)
{
    // motivo must point to a string and is written only on failure. An executable gets owner read
    // and execute bits added to its current permissions. It then runs detached with the page's
    // parameters, using its own folder as the working directory. Anything else goes to xdg-open,
    // and only whether xdg-open started is checked.
    if (ehExecutavel(arquivo)) {
        QFile::setPermissions(arquivo, QFile::permissions(arquivo) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
        if (QProcess::startDetached(arquivo, SepararParametros(parametros), QFileInfo(arquivo).absolutePath()))
            return true;
        *motivo = QStringLiteral("o programa %1 não pôde ser iniciado").arg(arquivo);
        return false;
    }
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
    // mxAuthor without a "(>...)" mark leaves the minimum at "0.0".
    FVersaoMinima = ExtractRequiredVersion(info.Author);
    log().Info(QStringLiteral("Versão mínima requerida %1.").arg(FVersaoMinima));
    lblProduto->setText(info.Product);
    lblVersaoAtual->setText(FVersaoAtual);
    lblNovaVersao->setText(info.Version);
}

void TWebUpdateForm::mxWebUpdateNoUpdateFound()
{
    log().Info(QStringLiteral("Nenhuma nova atualização encontrada."));
}

bool TWebUpdateForm::mxWebUpdateUpdateAvailable(const RInformacaoAtualizacao &info)
{
    log().Info(QStringLiteral("Sua versão atual é %1, mas a versão %2 está disponível para download.")
                   .arg(FVersaoAtual, info.Version));
    // When CompareVersion returns -1 for the running version against the minimum, the user is only
    // told, and true is returned without a choice. Otherwise the update is taken only when the
    // dialog returns 6; any other answer leads to Recusada.
    if (CompareVersion(FVersaoAtual, FVersaoMinima) == -1) {
        log().Info(QStringLiteral("Atualização obrigatória, versão mínima requerida %1").arg(FVersaoMinima));
        MyMessageDlg(QStringLiteral("Você está com uma versão muito antiga.\r\nA versão atual do produto é %1, mas a versão mínima requerida é a %2. A atualização para a versão %3 é obrigatória.")
                         .arg(FVersaoAtual, FVersaoMinima, info.Version),
                     TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return true;
    }
    const int resposta = MyMessageDlg(QStringLiteral("Existe uma versão mais nova do produto.\r\nVocê está utilizando a versão %1, mas a versão %2 está disponível. Você deseja atualizar a versão agora?")
                                          .arg(FVersaoAtual, info.Version),
                                      TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpPrimeiro);
    return resposta == 6;
}

QString TWebUpdateForm::mxWebUpdateGetClientFileName(const RInformacaoAtualizacao &info, const QUrl &download)
{
    // The page names the file; only its last component is taken, so the
    // download always lands in the download folder.
    QString nome = QFileInfo(info.ClientSideName).fileName();
    // Example: a mxClientSideName of "../../setup.run" keeps only "setup.run". With no name, the
    // last segment of the download path is used. ".", ".." or nothing left refuses the download.
    if (nome.isEmpty())
        nome = QFileInfo(download.path()).fileName();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) {
        log().Warn(QStringLiteral("A página de atualização não dá um nome de arquivo válido."));
        return QString();
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(FPastaDownload)) {
        log().Warn(QStringLiteral("A pasta %1 não pôde ser criada.").arg(FPastaDownload));
        return QString();
    }
    const QString arquivo = QDir(FPastaDownload).filePath(nome);
    log().Info(QStringLiteral("O arquivo será baixado como %1.").arg(arquivo));
    return arquivo;
}

void TWebUpdateForm::mxWebUpdateClientFileExists(const QString &arquivo)
{
    log().Warn(QStringLiteral("O arquivo %1 já existe, sobrescrevendo o arquivo.").arg(arquivo));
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
    // No percentage is set while the total is unknown (-1) or zero. Otherwise 512 of 2048 bytes
    // gives 25. The product is computed in qint64, so large files do not overflow before the
    // division.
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
    // Hides the dialog Baixar showed, so no window stays open after a download failure.
    hide();
}

void TWebUpdateForm::mxWebUpdateCannotExecute(const QString &motivo)
{
    log().Error(kFalhaExecucao);
    log().Error(QStringLiteral("Instalador não executado: %1.").arg(motivo));
}

TWebUpdateForm::TResultado CheckForAnUpdate(QWidget *principal, const QString &versaoAtual)
{
    // Server and public key are read from the configuration on each call; the version comes from
    // the caller.
    const TConfiguracao &config = getConfiguracao();
    TWebUpdateForm form(principal, config.ServidorAtualizacao, config.ChavePublicaAtualizacao, versaoAtual);
    return form.CheckForAnUpdate();
}
