/*
 * Finds the installation's folders from the executable's place and the XDG variables, and on the
 * first start of an installed package builds the user's Dorv.ini. PrepararIniDoUsuario creates the
 * user's private folders, copies the demonstration sheets, and takes the system template or the
 * built-in defaults, adding a Logging section when one is missing. It writes the result under a
 * temporary name, fills in empty path keys with IniWriteValue, and renames the file into place.
 */
#include "Instalacao.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Set by the build from the install folders (GNUInstallDirs), relative to
// the programs' folder; the defaults are those of a /usr installation.
#ifndef DORV_DADOS_RELATIVO
#define DORV_DADOS_RELATIVO "../share/dorv"
#endif
#ifndef DORV_SYSCONF_RELATIVO
// Example: with the programs in /usr/bin, the path /usr/bin/../../etc/dorv is cleaned to
// /etc/dorv, while the data folder becomes /usr/share/dorv.
#define DORV_SYSCONF_RELATIVO "../../etc/dorv"
#endif
#ifndef DORV_LIBEXEC_RELATIVO
#define DORV_LIBEXEC_RELATIVO "../libexec/dorv"
#endif

namespace Instalacao {

namespace {

const QString kGeral = QStringLiteral("Geral");
const QString kLogging = QStringLiteral("Logging");

QString relativoAoPrograma(const char *relativo)
{
    // cleanPath resolves the ".." parts, so the result is a plain absolute path.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(relativo));
}

// The settings of a new user's file where no template sets them; the paths
// of the Geral section and the log file are filled in by the caller.
const char kPadrao[] = "[Geral]\n"
                       "DirAvaliacao=\n"
                       "DATFile=\n"
                       "DATTetronFile=\n"
                       "ApresentarMensagemCPF=S\n"
                       "CorElementoPrincipal=65280\n"
                       "CorElementoAuxiliar=255\n"
                       "\n"
                       "[Avancado]\n"
                       "ApresentarTodosOsScanners=0\n"
                       "HabilitarGanchos=0\n"
                       "ServidorWeb=\n"
                       "ServidorAtualizacao=\n"
                       "ChavePublicaAtualizacao=\n";

QString secaoLogging(const QString &arquivoLog)
{
    // QString::arg replaces only the lowest-numbered placeholder, %1, so the layout pattern's %d,
    // %p, %m and %n reach the file unchanged. The leading "\n" leaves a blank line before the
    // header.
    return QStringLiteral("\n[Logging]\n"
                          "log4delphi.rootLogger=INFO, Arquivo\n"
                          "log4delphi.appender.Arquivo=TRollingFileAppender\n"
                          "log4delphi.appender.Arquivo.File=%1\n"
                          "log4delphi.appender.Arquivo.AppDir=false\n"
                          "log4delphi.appender.Arquivo.Append=true\n"
                          "log4delphi.appender.Arquivo.MaxFileSize=1MB\n"
                          "log4delphi.appender.Arquivo.MaxBackupIndex=3\n"
                          "log4delphi.appender.Arquivo.layout=TPatternLayout\n"
                          "log4delphi.appender.Arquivo.layout.Pattern=%d [%p] %m%n\n")
        .arg(arquivoLog);
}

bool criarPasta(const QString &pasta, QFileDevice::Permissions permissoes, QString *erro)
{
    // An existing folder is accepted with its permissions as they are. Only a folder made here
    // gets permissoes, and mkpath's parent folders keep the default permissions.
    if (QFileInfo(pasta).isDir())
        return true;
    if (!QDir().mkpath(pasta)) {
        *erro = QStringLiteral("Não foi possível criar a pasta [%1].").arg(pasta);
        return false;
    }
    QFile::setPermissions(pasta, permissoes);
    return true;
}

// The demonstration examinees' sheets and truth files, each only when the
// image folder lacks it: a file the user replaced stays.
bool copiarFolhasDemonstracao(const QString &pastaImagens, QString *erro)
{
    const QDir origem(PastaDadosDoSistema() + QStringLiteral("/demonstracao"));
    // Only *.jpg and *.json files are copied, in name order, and the first copy that fails stops
    // the rest.
    const QStringList arquivos = origem.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &nome : arquivos) {
        const QString destino = pastaImagens + QLatin1Char('/') + nome;
        if (QFileInfo::exists(destino))
            continue;
        if (!QFile::copy(origem.filePath(nome), destino)) {
            *erro = QStringLiteral("Não foi possível copiar [%1] para [%2].").arg(origem.filePath(nome), destino);
            return false;
        }
        // The package's files are read-only; the user's copies are theirs.
        QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    }
    return true;
}

} // namespace

QString PastaDadosDoSistema()
{
    return relativoAoPrograma(DORV_DADOS_RELATIVO);
}

QString ModeloIniDoSistema()
{
    return relativoAoPrograma(DORV_SYSCONF_RELATIVO) + QStringLiteral("/Dorv.ini");
}

QString CaminhoAuxiliar(const QString &nome)
{
    const QString aoLado = QDir(QCoreApplication::applicationDirPath()).filePath(nome);
    if (QFileInfo::exists(aoLado))
        return aoLado;
    const QString instalado = relativoAoPrograma(DORV_LIBEXEC_RELATIVO) + QLatin1Char('/') + nome;
    // When neither place has the program, the path beside the executable is returned, so a later
    // error names that place.
    return QFileInfo::exists(instalado) ? instalado : aoLado;
}

QString PastaXdg(const char *variavel, const QString &padraoNaHome)
{
    const QString valor = qEnvironmentVariable(variavel);
    // The XDG rule: a relative value is invalid and ignored.
    if (!valor.isEmpty() && QDir::isAbsolutePath(valor))
        return QDir::cleanPath(valor);
    // Example: with XDG_CONFIG_HOME unset or relative and the home folder /home/u, the result is
    // /home/u/.config.
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + padraoNaHome);
}

QString IniDoUsuario()
{
    return PastaXdg("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/Dorv/Dorv.ini");
}

QString PastaDadosDoUsuario()
{
    return PastaXdg("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Dorv");
}

QString PastaEstadoDoUsuario()
{
    return PastaXdg("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/Dorv");
}

bool PacoteInstalado()
{
    return QFileInfo(PastaDadosDoSistema() + QStringLiteral("/Tetrons.dat")).isFile();
}

bool PrepararIniDoUsuario(const QString &ini, QString *erro)
{
    // Nothing is done for a Dorv.ini given at another path, such as a portable one, or when the
    // user's file is already there.
    if (ini != IniDoUsuario() || QFileInfo::exists(ini))
        return true;

    const QFileDevice::Permissions privada = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString dados = PastaDadosDoUsuario();
    const QString estado = PastaEstadoDoUsuario();
    const QString imagens = dados + QStringLiteral("/Avaliacoes");
    // The assessments are health data: the user's folders are the user's alone.
    if (!criarPasta(QFileInfo(ini).path(), privada, erro) || !criarPasta(dados, privada, erro) || !criarPasta(imagens, privada, erro)
        || !criarPasta(estado, privada, erro))
        return false;
    if (!copiarFolhasDemonstracao(imagens, erro))
        return false;

    // A clinic's template (its server, its colours) is taken as it is.
    QByteArray conteudo;
    QFile modelo(ModeloIniDoSistema());
    // A template that exists but cannot be opened is treated like a missing one, and the built-in
    // defaults are used.
    if (modelo.open(QIODevice::ReadOnly))
        conteudo = modelo.readAll();
    else
        conteudo = QByteArray(kPadrao);
    // The template is parsed only to see which sections and path values it already has; conteudo
    // is written out as raw bytes.
    const TIniFile lido = TIniFile::FromBytes(conteudo);
    if (!lido.SectionExists(kLogging)) {
        // Without this newline, the Logging section would be joined to the template's last line.
        if (!conteudo.isEmpty() && !conteudo.endsWith('\n'))
            conteudo += '\n';
        conteudo += secaoLogging(estado + QStringLiteral("/Dorv.log")).toUtf8();
    }

    // Written under a temporary name and renamed, so that a second start at
    // the same moment never reads half a file; the first file written wins.
    const QString temporario = ini + QStringLiteral(".novo-") + QString::number(QCoreApplication::applicationPid());
    {
        QFile f(temporario);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size() || !f.flush()) {
            *erro = QStringLiteral("Não foi possível gravar o arquivo de configuração [%1].").arg(ini);
            QFile::remove(temporario);
            return false;
        }
    }
    const struct
    {
        QString Chave;
        QString Valor;
    } caminhos[] = {
        {QStringLiteral("DirAvaliacao"), imagens},
        {QStringLiteral("DATFile"), dados + QStringLiteral("/Dorv.dat")},
        {QStringLiteral("DATTetronFile"), PastaDadosDoSistema() + QStringLiteral("/Tetrons.dat")},
    };
    for (const auto &c : caminhos) {
        // A value the template sets is kept. Keys that are blank or missing are written into the
        // temporary file, or added to Geral, in the encoding the file already uses.
        if (!lido.ReadString(kGeral, c.Chave, QString()).trimmed().isEmpty())
            continue;
        QString motivo;
        if (!IniWriteValue(temporario, kGeral, c.Chave, c.Valor, &motivo)) {
            *erro = QStringLiteral("Não foi possível gravar o arquivo de configuração [%1]: %2").arg(ini, motivo);
            QFile::remove(temporario);
            return false;
        }
    }
    // QFile::rename does not overwrite an existing file. When another start renamed its file
    // first, this one fails, its temporary file is removed, and the existing Dorv.ini counts as
    // success.
    if (!QFile::rename(temporario, ini)) {
        QFile::remove(temporario);
        if (QFileInfo::exists(ini))
            return true;
        *erro = QStringLiteral("Não foi possível gravar o arquivo de configuração [%1].").arg(ini);
        return false;
    }
    return true;
}

} // namespace Instalacao
