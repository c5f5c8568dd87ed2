#pragma once

// A real installation in a temporary folder for the tests that play the
// demonstration sheets: the tetron database built by the script, the
// demonstration sheets with their truth files in the image folder (generated
// with the default seed, or taken from DORV_FOLHAS_DEMONSTRACAO when it names
// a folder, for instance sheets of another seed), and a Dorv.ini naming them,
// made the program's configuration. Arguments for the generator (--dpi 600)
// always generate the sheets anew.

#include "TestSupport.h"

#include "core/Configuracao.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

struct RExecucao
{
    int Codigo = -1;
    QString Saida;
    QString Erros;
};

inline RExecucao Rodar(const QString &programa, const QStringList &argumentos,
                       const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    RExecucao r;
    if (!p.waitForStarted(30000))
        return r;
    p.closeWriteChannel();
    p.waitForFinished(300000);
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Saida = QString::fromUtf8(p.readAllStandardOutput());
    r.Erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class TInstalacaoDemonstracao
{
public:
    // Empty when the installation is ready, otherwise what failed. Without
    // the sheets the image folder stays empty.
    QString Preparar(bool comFolhas = true, const QStringList &argumentosDoGerador = {})
    {
        if (!FPasta.isValid())
            return QStringLiteral("pasta temporária");
        Raiz = FPasta.path();
        Imagens = Raiz + QStringLiteral("/Avaliacoes");
        QDir().mkpath(Imagens);
        const RExecucao tetrons = Rodar(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/build-tetron-db"),
                                                              Raiz + QStringLiteral("/Tetrons.dat")});
        if (tetrons.Codigo != 0)
            return tetrons.Erros;
        if (comFolhas) {
            QString folhas = argumentosDoGerador.isEmpty() ? qEnvironmentVariable("DORV_FOLHAS_DEMONSTRACAO") : QString();
            if (folhas.isEmpty()) {
                folhas = Raiz + QStringLiteral("/folhas");
                QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
                ambiente.insert(QStringLiteral("DORV_BIN_DIR"), QCoreApplication::applicationDirPath());
                const RExecucao r = Rodar(QStringLiteral("sh"),
                                          QStringList{QStringLiteral(DORV_SOURCE_DIR "/scripts/generate-demo-sheets"), folhas}
                                              + argumentosDoGerador,
                                          ambiente);
                if (r.Codigo != 0)
                    return r.Erros;
            }
            const QStringList arquivos = QDir(folhas).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.json")}, QDir::Files);
            if (arquivos.size() != 28)
                return QStringLiteral("%1 arquivos em %2").arg(arquivos.size()).arg(folhas);
            for (const QString &a : arquivos) {
                if (!QFile::copy(folhas + QLatin1Char('/') + a, Imagens + QLatin1Char('/') + a))
                    return QStringLiteral("cópia de %1").arg(a);
            }
        }
        Ini = Raiz + QStringLiteral("/Dorv.ini");
        WriteFileBytes(Ini, QStringLiteral("[Geral]\r\nDirAvaliacao=%1/\r\nDATFile=%2/Dorv.dat\r\nDATTetronFile=%2/Tetrons.dat\r\n")
                                .arg(Imagens, Raiz)
                                .toUtf8());
        SetIniFileName(Ini);
        FreeConfiguracao();
        FreeDAOFacade();
        TQVT2Business::FreeTabelasTetrons();
        InstallScriptedPresenter();
        return QString();
    }

    ~TInstalacaoDemonstracao()
    {
        TQVT2Business::FreeTabelasTetrons();
        FreeDAOFacade();
        FreeConfiguracao();
        SetIniFileName(QString());
    }

    QString Raiz;
    QString Imagens;
    QString Ini;

private:
    QTemporaryDir FPasta;
};
