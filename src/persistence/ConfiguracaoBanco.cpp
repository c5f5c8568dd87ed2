/*
 * Turns the BancoDeDados section of an ini file into a TConfiguracaoBanco and derives from it what
 * a connection needs: whether the host is local, which sslmode to use, and a short text for
 * messages. Ler only reads the section and checks the port. The sslmode is checked later, when
 * ModoSSLEfetivo is called, so a bad ModoSSL passes Ler and raises only then.
 */
#include "ConfiguracaoBanco.h"

#include "DBError.h"

#include "core/IniFile.h"

#include <QStringList>

namespace {

const QString kSecao = QStringLiteral("BancoDeDados");

} // namespace

bool TConfiguracaoBanco::EhLocal() const
{
    const QString host = Servidor.trimmed();
    if (host.startsWith(QLatin1Char('/')) || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    return host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1") || host == QLatin1String("[::1]");
}

QString TConfiguracaoBanco::ModoSSLEfetivo() const
{
    const QString modo = ModoSSL.trimmed().toLower();
    static const QStringList validos{QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                                     QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // An empty value is allowed here and is settled below. Case is ignored: "Require" is checked
    // and returned as "require".
    if (!modo.isEmpty() && !validos.contains(modo))
        throw EDBError(QStringLiteral("ModoSSL [%1] inválido na seção BancoDeDados do Dorv.ini. Use um de: %2.")
                           .arg(ModoSSL, validos.join(QStringLiteral(", "))));
    // A local host may use any valid mode, "disable" included; only an empty value is replaced, by
    // "prefer".
    if (EhLocal())
        return modo.isEmpty() ? QStringLiteral("prefer") : modo;
    if (modo.isEmpty())
        return QStringLiteral("verify-full");
    // Examinees' data never crosses a network in clear text.
    if (modo == QLatin1String("disable") || modo == QLatin1String("allow") || modo == QLatin1String("prefer"))
        throw EDBError(QStringLiteral("O servidor [%1] não é local: a conexão exige criptografia (ModoSSL require, verify-ca "
                                      "ou verify-full na seção BancoDeDados do Dorv.ini).")
                           .arg(Servidor.trimmed()));
    return modo;
}

QString TConfiguracaoBanco::Descricao() const
{
    QString texto = QStringLiteral("servidor %1").arg(Servidor.trimmed());
    if (Porta > 0)
        texto += QStringLiteral(":%1").arg(Porta);
    if (!Banco.trimmed().isEmpty())
        texto += QStringLiteral(", banco %1").arg(Banco.trimmed());
    return texto;
}

TConfiguracaoBanco TConfiguracaoBanco::Ler(const QString &arquivoIni)
{
    TConfiguracaoBanco config;
    TIniFile ini;
    // A missing path, or a file that Load refuses, gives the default object, whose empty Servidor
    // selects the SQLite file.
    if (arquivoIni.isEmpty() || !ini.Load(arquivoIni))
        return config;
    config.Servidor = ini.ReadString(kSecao, QStringLiteral("Servidor"), QString()).trimmed();
    config.Banco = ini.ReadString(kSecao, QStringLiteral("Banco"), QString()).trimmed();
    config.Usuario = ini.ReadString(kSecao, QStringLiteral("Usuario"), QString()).trimmed();
    config.ModoSSL = ini.ReadString(kSecao, QStringLiteral("ModoSSL"), QString()).trimmed();
    const QString porta = ini.ReadString(kSecao, QStringLiteral("Porta"), QString()).trimmed();
    // An absent Porta keeps 0, libpq's default. "5432" gives 5432, while "0", "70000" or "abc"
    // raise EDBError.
    if (!porta.isEmpty()) {
        bool ok = false;
        config.Porta = porta.toInt(&ok);
        if (!ok || config.Porta < 1 || config.Porta > 65535)
            throw EDBError(QStringLiteral("Porta [%1] inválida na seção BancoDeDados do Dorv.ini.").arg(porta));
    }
    return config;
}
