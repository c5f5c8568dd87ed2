/*
 * Makes the help pages compiled into the program available as files and addresses, and opens
 * outside addresses in a browser. The resources are registered once. PastaManualLocal then copies
 * the entries of ":/manual" into a cache folder on each call, and EnderecoPaginaAjuda builds a
 * file URL into that copy; EnderecoManual prefers the update server's PDF. AbrirEnderecoExterno
 * either calls the hook set by SetAbrirEnderecoExterno or runs xdg-open without waiting, and shows
 * a message on failure.
 */
#include "ui/ajuda/Ajuda.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/Logger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <functional>

// The pages live in this static library: register them before use.
void CarregarRecursosDoManual()
{
    // The initializer of the function-local static runs once, even across threads, so only the
    // first call registers the resources.
    static const bool carregado = [] {
        Q_INIT_RESOURCE(manual);
        return true;
    }();
    (void)carregado;
}

QString PastaManualLocal()
{
    CarregarRecursosDoManual();
    // Falls back to the system temporary folder when no cache location is known. Only the direct
    // entries of ":/manual" are visited. Each is overwritten through Truncate, and one that cannot
    // be copied is logged and skipped.
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString pasta = QDir(base).filePath(QStringLiteral("manual"));
    QDir().mkpath(pasta);
    QDirIterator it(QStringLiteral(":/manual"));
    while (it.hasNext()) {
        const QString origem = it.next();
        const QString destino = QDir(pasta).filePath(it.fileName());
        QFile f(origem);
        QFile d(destino);
        if (f.open(QIODevice::ReadOnly) && d.open(QIODevice::WriteOnly | QIODevice::Truncate))
            d.write(f.readAll());
        else
            TLogger::GetInstance().Warn(QStringLiteral("O manual não pôde ser copiado para %1.").arg(destino));
    }
    return pasta;
}

QUrl EnderecoPaginaAjuda(const QString &pagina)
{
    const QString pasta = PastaManualLocal();
    // The fragment is split off before the file path is built. So "index.html#marcacao" gives the
    // file index.html with fragment "marcacao", not a file name containing '#'.
    const int cerquilha = pagina.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QDir(pasta).filePath(cerquilha < 0 ? pagina : pagina.left(cerquilha)));
    if (cerquilha >= 0)
        url.setFragment(pagina.mid(cerquilha + 1));
    return url;
}

QUrl EnderecoManual()
{
    QString servidor = getConfiguracao().ServidorAtualizacao.trimmed();
    if (servidor.isEmpty())
        return EnderecoPaginaAjuda(QStringLiteral("index.html"));
    if (!servidor.endsWith(QLatin1Char('/')))
        servidor += QLatin1Char('/');
    return QUrl(servidor).resolved(QUrl(QStringLiteral("docs/ManualDORV.pdf")));
}

namespace {

// What opens an outside address instead of the desktop's handler (tests).
// Without it, xdg-open, whose exit status says whether anything opened the
// address (3: no browser, 4: it failed).
std::function<bool(const QUrl &)> gAbrirExterno;

} // namespace

void SetAbrirEnderecoExterno(std::function<bool(const QUrl &)> abrir)
{
    gAbrirExterno = std::move(abrir);
}

void AbrirEnderecoExterno(const QUrl &url, QWidget *janela)
{
    const auto semNavegador = [url] {
        MyMessageDlg(QStringLiteral("Nenhum navegador abriu o endereço [%1]. Copie o endereço e abra-o num navegador.")
                         .arg(url.toString()),
                     TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
    };
    if (gAbrirExterno) {
        if (!gAbrirExterno(url))
            semNavegador();
        return;
    }
    // The process is parented to the window and removed with deleteLater once it finishes or fails
    // to start. A failed start emits no finished signal, so that branch deletes the process
    // itself. A non-zero exit code or an abnormal end shows the message.
    auto *processo = new QProcess(janela);
    QObject::connect(processo, &QProcess::finished, processo, [processo, semNavegador](int codigo, QProcess::ExitStatus status) {
        if (codigo != 0 || status != QProcess::NormalExit)
            semNavegador();
        processo->deleteLater();
    });
    QObject::connect(processo, &QProcess::errorOccurred, processo, [processo, semNavegador](QProcess::ProcessError erro) {
        if (erro == QProcess::FailedToStart) {
            semNavegador();
            processo->deleteLater();
        }
    });
    processo->start(QStringLiteral("xdg-open"), {url.toString()});
}
