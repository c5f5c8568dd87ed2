#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QStatusBar;

// The update data an update page publishes in its META tags.
struct RInformacaoAtualizacao
{
    QString Product;        // mxProduct
    QString Version;        // mxVersion
    QString Author;         // mxAuthor, may hold "(> minimum)"
    QString Download;       // mxDownload
    QString ClientSideName; // mxClientSideName
    QString Redirection;    // mxRedirection
    QString RunParameters;  // mxRunParameters
    QString Email;          // mxEmail
    QString Assinatura;     // mxAssinatura: base64 Ed25519 signature of the download
};

// Reads the mx... META tags of an update page (attribute order and quoting
// free; entities &amp; &lt; &gt; &quot; &#39; decoded).
RInformacaoAtualizacao LerInformacaoAtualizacao(const QByteArray &html);

// The minimum version written as "(>" version ")" in the text, trimmed;
// "0.0" when either mark is missing.
QString ExtractRequiredVersion(const QString &text);

// Update and download addresses are trusted only over HTTPS; plain HTTP only
// to the loopback address (a server on this machine).
bool EnderecoAtualizacaoPermitido(const QUrl &url);

// Verifies a detached Ed25519 signature of the file's bytes. chavePublica is
// base64 of the 32 raw key bytes, assinatura base64 of the 64 signature bytes.
// On failure motivo says why (no key, bad key, bad signature, unreadable file).
bool VerificarAssinaturaEd25519(const QString &arquivo, const QString &assinatura, const QString &chavePublica,
                                QString *motivo);

// Splits run parameters the way a command line does (blanks separate, double
// quotes group).
QStringList SepararParametros(const QString &parametros);

// The automatic update check: fetches "update/DORV/webupdate.html" from the
// update server, compares versions, asks, downloads the installer, checks its
// signature and starts it. The window shows only while downloading. The
// event loop runs while the network is waited for.
class TWebUpdateForm : public QDialog
{
    Q_OBJECT
public:
    enum class TResultado {
        Desativada,   // no update server configured or the address is refused
        SemConexao,   // page not fetched or incomplete: only logged
        SemAtualizacao,
        Recusada,     // the user answered "Não"
        FalhaDownload,
        FalhaAssinatura, // nothing run; the user is told where to download
        Instalando,   // installer started; the program ends
        FalhaExecucao // installer not started; the program ends all the same
    };

    // servidor: base address of the update server; versaoAtual: the running
    // program's version.
    TWebUpdateForm(QWidget *parent, const QString &servidor, const QString &chavePublica, const QString &versaoAtual);
    ~TWebUpdateForm() override;

    TResultado CheckForAnUpdate();

    // Where the installer is downloaded to (default: a folder in the system's
    // temporary folder).
    void SetPastaDownload(const QString &pasta) { FPastaDownload = pasta; }
    // Time without an answer after which a fetch gives up.
    void SetTempoLimite(int ms) { FTempoLimite = ms; }
    // Ends the program once the installer runs (default: quits the application).
    void SetEncerrarPrograma(std::function<void()> encerrar) { FEncerrarPrograma = std::move(encerrar); }

    QString VersaoMinima() const { return FVersaoMinima; }
    QString ArquivoBaixado() const { return FArquivoLocal; }

private:
    void mxWebUpdateBeforeGetInfo();
    void mxWebUpdateAfterGetInfo(const RInformacaoAtualizacao &info);
    void mxWebUpdateNoUpdateFound();
    bool mxWebUpdateUpdateAvailable(const RInformacaoAtualizacao &info);
    QString mxWebUpdateGetClientFileName(const RInformacaoAtualizacao &info, const QUrl &download);
    void mxWebUpdateClientFileExists(const QString &arquivo);
    void mxWebUpdateBeforeDownload(const QString &arquivo);
    void mxWebUpdateDownload(qint64 recebidos, qint64 total);
    void mxWebUpdateAfterDownload(const QString &arquivo);
    void mxWebUpdateDownloadError();
    void mxWebUpdateCannotExecute(const QString &motivo);

    // Waits for the reply with the event loop running; false on any error
    // or when nothing arrives within the time limit.
    bool Aguardar(QNetworkReply *reply);
    TResultado Baixar(const RInformacaoAtualizacao &info);
    void AvisarOndeBaixar(const RInformacaoAtualizacao &info, const QUrl &download);
    bool Executar(const QString &arquivo, const QString &parametros, QString *motivo);

    QString FServidor;
    QString FChavePublica;
    QString FVersaoAtual;
    QString FVersaoMinima = QStringLiteral("0.0");
    QString FPastaDownload;
    QString FArquivoLocal;
    int FTempoLimite = 5000;
    std::function<void()> FEncerrarPrograma;

    QNetworkAccessManager *FRede;
    QLabel *lblProduto;
    QLabel *lblVersaoAtual;
    QLabel *lblNovaVersao;
    QProgressBar *ProgressBar1;
    QStatusBar *StatusBar1;
};

// Runs the update check once with a window centred on the main window, using
// the update server and key of the configuration; then frees the window.
TWebUpdateForm::TResultado CheckForAnUpdate(QWidget *principal, const QString &versaoAtual);
