#pragma once

// An update published the way the README tells its publisher: an Ed25519 key
// made with openssl, the manifest signed with "openssl pkeyutl -sign -rawin",
// both base64-encoded in the update page's META tags, the installer beside it.

#include "ServidorLocal.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

class TPublicacaoAtualizacao
{
public:
    static constexpr const char *Pagina = "/update/DORV/webupdate.html";
    static constexpr const char *Instalador = "/update/DORV/instalador/dorv-setup.sh";

    // Makes a new key in the folder.
    explicit TPublicacaoAtualizacao(const QString &pasta)
        : FPasta(pasta)
    {
        openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"), QStringLiteral("-out"), Chave()});
        const QString der = FPasta + QStringLiteral("/publica.der");
        openssl({QStringLiteral("pkey"), QStringLiteral("-in"), Chave(), QStringLiteral("-pubout"), QStringLiteral("-outform"),
                 QStringLiteral("DER"), QStringLiteral("-out"), der});
        // An Ed25519 public key in DER ends with its 32 raw bytes.
        ChavePublica = QString::fromLatin1(ReadFileBytes(der).right(32).toBase64());
    }

    QString Chave() const { return FPasta + QStringLiteral("/chave.pem"); }

    // base64 of the detached signature of the bytes.
    QString Assinar(const QByteArray &dados) const
    {
        const QString arquivo = FPasta + QStringLiteral("/assinar.bin");
        const QString assinatura = FPasta + QStringLiteral("/assinatura.bin");
        WriteFileBytes(arquivo, dados);
        openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), Chave(), QStringLiteral("-rawin"),
                 QStringLiteral("-in"), arquivo, QStringLiteral("-out"), assinatura});
        return QString::fromLatin1(ReadFileBytes(assinatura).toBase64());
    }

    static QByteArray Manifesto(const QString &versao, const QByteArray &instalador, const QString &parametros,
                                const QString &arquivo = QStringLiteral("dorv-setup.sh"))
    {
        return QStringLiteral("produto=DORV\nversao=%1\narquivo=%2\ntamanho=%3\nsha256=%4\nparametros=%5\n")
            .arg(versao, arquivo)
            .arg(instalador.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(instalador, QCryptographicHash::Sha256).toHex()), parametros)
            .toUtf8();
    }

    // The update page: the manifest and its signature, then further META tags.
    static QByteArray PaginaDe(const QByteArray &manifesto, const QString &assinatura, const QString &extras = QString())
    {
        return QStringLiteral("<html><head>\n"
                              "<META NAME=\"mxProduct\" CONTENT=\"Dorv\">\n"
                              "<meta name='mxDownload' content='instalador/dorv-setup.sh'>\n"
                              "<meta name=\"mxManifesto\" content=\"%1\">\n"
                              "<meta name=\"mxAssinaturaManifesto\" content=\"%2\">\n"
                              "%3</head><body></body></html>\n")
            .arg(QString::fromLatin1(manifesto.toBase64()), assinatura, extras)
            .toUtf8();
    }

    // The page of a signed manifest for the installer, and the installer.
    void Publicar(TServidorLocal &servidor, const QString &versao, const QByteArray &instalador, const QString &parametros,
                  const QString &extras = QString()) const
    {
        const QByteArray manifesto = Manifesto(versao, instalador, parametros);
        servidor.Arquivos[QString::fromLatin1(Pagina)] = PaginaDe(manifesto, Assinar(manifesto), extras);
        servidor.Arquivos[QString::fromLatin1(Instalador)] = instalador;
    }

    QString ChavePublica;

private:
    static void openssl(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        ASSERT_TRUE(p.waitForFinished(20000)) << args.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
    }

    QString FPasta;
};
