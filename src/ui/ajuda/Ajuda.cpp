#include "ui/ajuda/Ajuda.h"

#include "ui/ajuda/FrmAjuda.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/Logger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

// The pages live in this static library: register them before use.
void CarregarRecursosDoManual()
{
    static const bool carregado = [] {
        Q_INIT_RESOURCE(manual);
        return true;
    }();
    (void)carregado;
}

QString PastaManualLocal()
{
    CarregarRecursosDoManual();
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

void AbrirManual(QWidget *parent)
{
    const QUrl manual = EnderecoManual();
    if (manual.isLocalFile())
        TfrmAjuda::Mostrar(QStringLiteral("index.html"), parent);
    else
        AbrirEnderecoExterno(manual, parent);
}
