#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QStatusBar;
class QTimer;
class TResumoSha256;
class TTransferenciaAtualizacao;

// The update data an update page publishes in its META tags. Only the signed
// manifest decides what is downloaded and run; the other tags are shown or
// logged.
struct RInformacaoAtualizacao
{
    QString Product;             // mxProduct
    QString Version;             // mxVersion (unsigned: logged only)
    QString Author;              // mxAuthor, may hold "(> minimum)"
    QString Download;            // mxDownload: where the installer is fetched from
    QString Manifesto;           // mxManifesto: base64 of the manifest's bytes
    QString AssinaturaManifesto; // mxAssinaturaManifesto: base64 Ed25519 signature of those bytes
};

// The signed manifest of an update: "chave=valor" lines (UTF-8, LF or CRLF):
//   produto=DORV
//   versao=2.0.0.0              digits and dots, 1 to 4 parts
//   arquivo=dorv-setup.sh       name the installer is saved under (letters, digits, . _ + -)
//   tamanho=48213               the installer's size in bytes
//   sha256=<64 hex digits>      the installer's SHA-256
//   parametros=--silencioso     optional: the installer's command line
// Blank lines and unknown keys are ignored; a repeated key is refused.
struct RManifestoAtualizacao
{
    QString Produto;
    QString Versao;
    QString Arquivo;
    qint64 Tamanho = -1;
    QByteArray Sha256; // the 32 raw bytes
    QString Parametros;
};

// Reads the mx... META tags of an update page (attribute order and quoting
// free; entities &amp; &lt; &gt; &quot; &#39; decoded).
RInformacaoAtualizacao LerInformacaoAtualizacao(const QByteArray &html);

// Parses a manifest's text; false with motivo when it is malformed.
bool LerManifestoAtualizacao(const QByteArray &texto, RManifestoAtualizacao *manifesto, QString *motivo);

// Decodes the page's manifest, verifies its signature against the public key
// and parses it; false with motivo (no key, no manifest, bad signature,
// malformed manifest).
bool VerificarManifestoAtualizacao(const RInformacaoAtualizacao &info, const QString &chavePublica,
                                   RManifestoAtualizacao *manifesto, QString *motivo);

// The minimum version written as "(>" version ")" in the text, trimmed;
// "0.0" when either mark is missing.
QString ExtractRequiredVersion(const QString &text);

// Update and download addresses, and every address a redirect leads to, are
// trusted only over HTTPS; plain HTTP only to a loopback address, or to
// "localhost" when every address it resolves to is loopback.
bool EnderecoAtualizacaoPermitido(const QUrl &url);

// Verifies a detached Ed25519 signature of the bytes. chavePublica is base64
// of the 32 raw key bytes, assinatura base64 of the 64 signature bytes. On
// failure motivo says why.
bool VerificarAssinaturaEd25519(const QByteArray &dados, const QString &assinatura, const QString &chavePublica,
                                QString *motivo);

// Splits run parameters the way a command line does (blanks separate, double
// quotes group).
QStringList SepararParametros(const QString &parametros);

// Opens (creating it with mode 0700 when missing) the folder installers are
// downloaded to. Refused when it is a link or not a folder, when it is not
// owned by this account, when group or others may enter it, or when a folder
// above it lets another account rename it away (writable by others without
// the sticky bit, or owned by another account than this one or root).
bool PrepararPastaPrivada(const QString &pasta, QString *motivo);

// The automatic update check: fetches "update/DORV/webupdate.html" from the
// update server, verifies the signed manifest, compares versions, asks,
// downloads the installer into a private folder, checks its size and SHA-256
// against the manifest and starts it with the manifest's parameters. It runs
// beside the program's windows: Iniciar returns at once and Terminada comes
// when the check is over. The window shows only while downloading.
class TWebUpdateForm : public QDialog
{
    Q_OBJECT
public:
    enum class TResultado {
        Desativada,      // no update server configured or the address is refused
        SemConexao,      // page not fetched or incomplete: only logged
        SemAtualizacao,  // the signed version is not newer than the running one
        Recusada,        // the user answered "Não"
        FalhaDownload,   // installer not fetched whole, or no private folder for it
        FalhaAssinatura, // the manifest or the installer did not verify: nothing run
        Instalando,      // installer started; the program ends
        FalhaExecucao    // installer not started; the program ends all the same
    };

    // Time limits in ms. The page must arrive within Total, with no silence
    // longer than Inatividade; the download likewise, and it may never grow
    // beyond the size its manifest signs.
    struct RLimites
    {
        int Inatividade = 5000;
        int Total = 15000;
        int InatividadeDownload = 30000;
        int TotalDownload = 15 * 60 * 1000;
        qint64 TamanhoPagina = 256 * 1024;
    };

    // servidor: base address of the update server; versaoAtual: the running
    // program's version.
    TWebUpdateForm(QWidget *parent, const QString &servidor, const QString &chavePublica, const QString &versaoAtual);
    ~TWebUpdateForm() override;

    // Starts the check; Terminada is emitted once, possibly before Iniciar
    // returns when there is nothing to fetch.
    void Iniciar();
    // Starts the check and waits for it with the event loop running; for
    // callers without a window of their own.
    TResultado CheckForAnUpdate();

    bool Concluida() const { return FConcluida; }
    TResultado Resultado() const { return FResultado; }

    // The private folder installers are downloaded to (default: "atualizacao"
    // in the user's cache folder).
    void SetPastaDownload(const QString &pasta) { FPastaDownload = pasta; }
    QString PastaDownload() const { return FPastaDownload; }
    void SetLimites(const RLimites &limites) { FLimites = limites; }
    // The limits new windows start with.
    static void SetLimitesPadrao(const RLimites &limites);
    static RLimites LimitesPadrao();
    // Ends the program once the installer runs (default: quits the application).
    void SetEncerrarPrograma(std::function<void()> encerrar) { FEncerrarPrograma = std::move(encerrar); }

    QString VersaoMinima() const { return FVersaoMinima; }
    QString ArquivoBaixado() const { return FArquivoLocal; }

signals:
    void Terminada(TWebUpdateForm::TResultado resultado);

private:
    void mxWebUpdateBeforeGetInfo();
    void mxWebUpdateAfterGetInfo(const RInformacaoAtualizacao &info);
    void mxWebUpdateNoUpdateFound();
    bool mxWebUpdateUpdateAvailable();
    void mxWebUpdateBeforeDownload(const QString &arquivo);
    void mxWebUpdateDownload(qint64 recebidos, qint64 total);
    void mxWebUpdateAfterDownload(const QString &arquivo);
    void mxWebUpdateDownloadError();
    void mxWebUpdateCannotExecute(const QString &motivo);

    void PaginaRecebida(bool ok, const QString &motivo, const QByteArray &pagina);
    void PerguntarEBaixar();
    void Baixar();
    void DownloadTerminado(bool ok, const QString &motivo);
    void Instalar();
    void Terminar(TResultado resultado);
    // Runs the step once no modal window is open, so that a question never
    // lands in the middle of the user's work in another dialog and the program
    // never ends under it.
    void QuandoLivre(void (TWebUpdateForm::*passo)());
    // Opens the downloaded file again by its name and checks that it is still
    // the file written and verified, byte for byte.
    bool ConferirArquivo(QString *motivo) const;
    void DescartarArquivo();
    bool Executar(const QString &arquivo, const QString &parametros, QString *motivo);

    QString FServidor;
    QString FChavePublica;
    QString FVersaoAtual;
    QString FVersaoMinima = QStringLiteral("0.0");
    QString FPastaDownload;
    QString FArquivoLocal;
    RLimites FLimites;
    std::function<void()> FEncerrarPrograma;

    RInformacaoAtualizacao FInfo;
    RManifestoAtualizacao FManifesto;
    QUrl FPagina;
    QUrl FEnderecoDownload;
    TTransferenciaAtualizacao *FTransferencia = nullptr;
    int FDescritor = -1; // the downloaded file, open for writing
    quint64 FDispositivo = 0;
    quint64 FInode = 0;
    qint64 FRecebidos = 0;
    std::unique_ptr<TResumoSha256> FHash;
    bool FConcluida = false;
    TResultado FResultado = TResultado::Desativada;
    QTimer *FEsperaLivre;
    void (TWebUpdateForm::*FPassoPendente)() = nullptr;

    QNetworkAccessManager *FRede;
    QLabel *lblProduto;
    QLabel *lblVersaoAtual;
    QLabel *lblNovaVersao;
    QProgressBar *ProgressBar1;
    QStatusBar *StatusBar1;
};

// Starts the update check with a window centred on the main window, using the
// update server and key of the configuration. The main window stays usable;
// the check's window is freed when it ends.
void IniciarVerificacaoAtualizacao(QWidget *principal, const QString &versaoAtual);
