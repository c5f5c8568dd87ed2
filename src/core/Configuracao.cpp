/*
 * Reads and writes the program's INI settings and finds which INI file to use. Read resolves
 * relative paths against the INI's folder, runs the registered path preparation, and then checks
 * the image folder, the tetron database and that the two databases differ. The single
 * TConfiguracao, the preparation callback and the --ini override are each kept in a function-local
 * static. Every call to GetIniFileName, GetOrigemIni and the folder getters searches again, so
 * each reflects the filesystem at the time of the call.
 */
#include "Configuracao.h"

#include "Exceptions.h"
#include "IniFile.h"
#include "Instalacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

const QString kGeral = QStringLiteral("Geral");
const QString kAvancado = QStringLiteral("Avancado");

std::unique_ptr<TConfiguracao> &instance()
{
    // Built on first use, so the order in which other files' statics are set up does not matter.
    static std::unique_ptr<TConfiguracao> config;
    return config;
}

TPreparacaoDosCaminhos &preparacao()
{
    static TPreparacaoDosCaminhos funcao;
    return funcao;
}

QString &iniOverride()
{
    static QString name;
    return name;
}

[[noreturn]] void invalidProperty(const QString &name)
{
    throw EConfiguracaoException(QStringLiteral("Propriedade \"%1\" inválida no arquivo de configuração da aplicação.").arg(name));
}

// A relative path names a place beside the INI file (the program's folder),
// whichever folder the program was started from.
QString resolvePath(const QDir &base, const QString &path)
{
    // Empty and absolute paths pass through unchanged. For example, "dados/x.dat" with the INI in
    // /opt/d becomes /opt/d/dados/x.dat, and "../x" is cleaned to a path without "..".
    if (path.isEmpty() || !QDir::isRelativePath(path))
        return path;
    return QDir::cleanPath(base.absoluteFilePath(path));
}

// Both paths name one file: the same path, or links to one file.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // std::filesystem::equivalent reports an error for a missing path. It is only tried when both
    // exist, and the error_code overload keeps it from throwing.
    if (fa.exists() && fb.exists()) {
        std::error_code error;
        if (std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                        std::filesystem::path(QFile::encodeName(b).toStdString()), error))
            return true;
    }
    // Fallback: textual comparison of cleaned absolute paths, which also makes two equal paths to
    // files that do not exist yet count as the same file.
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

int64_t readInteger(const TIniFile &ini, const QString &section, const QString &key, int64_t def)
{
    int64_t value = 0;
    // A missing key reads as empty text, which fails to parse, so absent and malformed values both
    // yield def.
    return ParseIniInteger(ini.ReadString(section, key, QString()), &value) ? value : def;
}

} // namespace

bool ParseIniInteger(const QString &text, int64_t *value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        // The sign is stripped first, so "-$10" reads as -16.
        t = t.mid(1);
    }
    bool ok = false;
    qulonglong magnitude = 0;
    // Only "$", "0x"/"0X" or a leading digit starts a number; anything else leaves ok false and
    // the text is rejected.
    if (t.startsWith(QLatin1Char('$')))
        magnitude = t.mid(1).toULongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        magnitude = t.mid(2).toULongLong(&ok, 16);
    else if (!t.isEmpty() && t.at(0).isDigit())
        magnitude = t.toULongLong(&ok, 10);
    // The magnitude is capped at 32 bits before the sign is applied.
    if (!ok || magnitude > 0xFFFFFFFFull)
        return false;
    int64_t v = static_cast<int64_t>(magnitude);
    if (negative)
        v = -v;
    // Example: "-0x80000001" gives -2147483649, which is below INT32_MIN and is rejected, while
    // "$FFFFFFFF" passes and is stored as -1.
    if (v < INT32_MIN || v > UINT32_MAX)
        return false;
    // Hex values above 0x7FFFFFFF wrap to a negative 32-bit integer, as a
    // 32-bit integer conversion does.
    *value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

void TConfiguracao::Read()
{
    Read(GetIniFileName());
}

void TConfiguracao::Read(const QString &fileName)
{
    // Stored before any check, so a later Save writes to this file even if this Read throws.
    FFileName = fileName;
    if (!QFileInfo(fileName).isFile())
        throw EConfiguracaoException(QStringLiteral("Arquivo de configuração [%1] inexistente.").arg(fileName));
    TIniFile ini;
    // A file that exists but cannot be loaded is reported with the same "inexistente" message.
    if (!ini.Load(fileName))
        throw EConfiguracaoException(QStringLiteral("Arquivo de configuração [%1] inexistente.").arg(fileName));

    const QDir base = QFileInfo(fileName).absoluteDir();

    DirAvaliacao = resolvePath(base, ini.ReadString(kGeral, QStringLiteral("DirAvaliacao"), QString()).trimmed());
    DATFile = resolvePath(base, ini.ReadString(kGeral, QStringLiteral("DATFile"), QString()).trimmed());
    // Before the image folder is looked for: an interrupted restore may have
    // moved it aside.
    if (preparacao() && !DATFile.isEmpty() && !DirAvaliacao.isEmpty())
        preparacao()(DATFile, DirAvaliacao);

    // DATFile itself is not checked for existence here; only the image folder and the tetron
    // database must exist.
    if (DirAvaliacao.isEmpty() || !QFileInfo(DirAvaliacao).isDir())
        invalidProperty(QStringLiteral("DirAvaliacao"));

    DATTetronFile = resolvePath(base, ini.ReadString(kGeral, QStringLiteral("DATTetronFile"), QString()).trimmed());
    if (DATTetronFile.isEmpty() || !QFileInfo(DATTetronFile).isFile())
        invalidProperty(QStringLiteral("DATTetronFile"));
    // The schema and the demonstration rows would be written into the
    // tetron tables.
    if (!DATFile.isEmpty() && sameFile(DATFile, DATTetronFile))
        throw EConfiguracaoException(QStringLiteral("O banco de dados (DATFile) e o banco de tetrons (DATTetronFile) não podem ser o "
                                                    "mesmo arquivo [%1].")
                                         .arg(DATTetronFile));

    // Each key that is missing or unreadable keeps the default shown in its call.
    ApresentarMensagemCPF = ini.ReadString(kGeral, QStringLiteral("ApresentarMensagemCPF"), QStringLiteral("S")).trimmed();
    ApresentarTodosOsScanners = readInteger(ini, kAvancado, QStringLiteral("ApresentarTodosOsScanners"), 0) != 0;
    HabilitarGanchos = readInteger(ini, kAvancado, QStringLiteral("HabilitarGanchos"), 0) != 0;
    ServidorWeb = ini.ReadString(kAvancado, QStringLiteral("ServidorWeb"), QString()).trimmed();
    ServidorAtualizacao = ini.ReadString(kAvancado, QStringLiteral("ServidorAtualizacao"), QString()).trimmed();
    ChavePublicaAtualizacao = ini.ReadString(kAvancado, QStringLiteral("ChavePublicaAtualizacao"), QString()).trimmed();
    CorElementoPrincipal = static_cast<int32_t>(readInteger(ini, kGeral, QStringLiteral("CorElementoPrincipal"), 65280));
    CorElementoAuxiliar = static_cast<int32_t>(readInteger(ini, kGeral, QStringLiteral("CorElementoAuxiliar"), 255));
}

bool TConfiguracao::LerCaminhosDosDados(const QString &fileName, QString *banco, QString *imagens)
{
    TIniFile ini;
    if (!QFileInfo(fileName).isFile() || !ini.Load(fileName))
        return false;
    const QDir base = QFileInfo(fileName).absoluteDir();
    *banco = resolvePath(base, ini.ReadString(kGeral, QStringLiteral("DATFile"), QString()).trimmed());
    *imagens = resolvePath(base, ini.ReadString(kGeral, QStringLiteral("DirAvaliacao"), QString()).trimmed());
    return true;
}

void SetPreparacaoDosCaminhos(TPreparacaoDosCaminhos funcao)
{
    preparacao() = std::move(funcao);
}

void TConfiguracao::Save()
{
    // Without an earlier Read, the INI is searched for again at the time of the save.
    const QString fileName = FFileName.isEmpty() ? GetIniFileName() : FFileName;
    QString error;
    if (!IniWriteValue(fileName, kGeral, QStringLiteral("ApresentarMensagemCPF"), ApresentarMensagemCPF, &error))
        throw EConfiguracaoException(QStringLiteral("Não foi possível gravar o arquivo de configuração [%1]: %2").arg(fileName, error));
}

TConfiguracao &getConfiguracao()
{
    auto &config = instance();
    if (!config) {
        // Read runs on a local object and is moved into the slot only when it returns. An
        // exception from Read frees the object and leaves the slot empty.
        auto fresh = std::make_unique<TConfiguracao>();
        fresh->Read();
        config = std::move(fresh);
    }
    return *config;
}

void FreeConfiguracao()
{
    instance().reset();
}

namespace {

QString localizarIni(TOrigemIni *origem)
{
    // The override is returned as given, not made absolute.
    if (!iniOverride().isEmpty()) {
        *origem = TOrigemIni::oiOpcao;
        return iniOverride();
    }
    const QString ambiente = qEnvironmentVariable("DORV_INI");
    if (!ambiente.isEmpty()) {
        *origem = TOrigemIni::oiAmbiente;
        // A relative DORV_INI is made absolute against the current working directory.
        return QFileInfo(ambiente).absoluteFilePath();
    }
    const QString aoLado = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QDir::separator()) + QStringLiteral("Dorv.ini");
    *origem = TOrigemIni::oiPrograma;
    if (QFileInfo::exists(aoLado))
        return aoLado;
    const QString doUsuario = Instalacao::IniDoUsuario();
    // The user's file is chosen even when it does not exist yet, as long as an installed package
    // can create it.
    if (QFileInfo::exists(doUsuario) || Instalacao::PacoteInstalado()) {
        *origem = TOrigemIni::oiUsuario;
        return doUsuario;
    }
    return aoLado;
}

} // namespace

QString GetIniFileName()
{
    TOrigemIni origem;
    return localizarIni(&origem);
}

TOrigemIni GetOrigemIni()
{
    TOrigemIni origem;
    localizarIni(&origem);
    return origem;
}

QString GetPastaDaInstalacao()
{
    return GetOrigemIni() == TOrigemIni::oiUsuario ? Instalacao::PastaDadosDoUsuario() : QCoreApplication::applicationDirPath();
}

QString GetPastaDoLog()
{
    return GetOrigemIni() == TOrigemIni::oiUsuario ? Instalacao::PastaEstadoDoUsuario() : QCoreApplication::applicationDirPath();
}

void SetIniFileName(const QString &fileName)
{
    // An empty name clears the override and restores the normal search.
    iniOverride() = fileName;
}
