#pragma once

// A throw-away installation for the business service and dorv-cli tests:
// Dorv.ini, the image folder, the tetron database of TBancoDeTeste and a
// log at TRACE level. The main database is created by the first business
// call; with DORV_TESTE_MOTOR=postgresql it is a database on the tests'
// server (Banco then names it for TRawDb). Every path holds quotes, a semicolon and accents. Header-only.

#include "persistence/BancoDeTeste.h"

#include "TestSupport.h"

#include "core/Configuracao.h"
#include "core/LoggingConfigurator.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TInstalacaoNegocio
{
public:
    TInstalacaoNegocio()
    {
        EXPECT_TRUE(FRaiz.isValid());
        Raiz = FRaiz.path() + QStringLiteral("/Instalação d'Ávila; \"x\"");
        Imagens = Raiz + QStringLiteral("/Avaliações");
        Banco = Raiz + QStringLiteral("/Dorv; 'dados'.dat");
        Tetrons = Raiz + QStringLiteral("/Tetrons ção.dat");
        Ini = Raiz + QStringLiteral("/Dorv.ini");
        Log = Raiz + QStringLiteral("/log.txt");
        EXPECT_TRUE(QDir().mkpath(Imagens));
        TBancoDeTeste::CriarTetrons(Tetrons);
        QString ini = QStringLiteral("[Geral]\r\nDirAvaliacao=%1\r\nDATFile=%2\r\nDATTetronFile=%3\r\n").arg(Imagens, Banco, Tetrons);
        if (ServidorDeTeste::Ativo()) {
            FServidor = std::make_unique<ServidorDeTeste::TBancoNoServidor>();
            const TConfiguracaoBanco c = FServidor->Configuracao();
            ini += QStringLiteral("[BancoDeDados]\r\nServidor=%1\r\nBanco=%2\r\nUsuario=%3\r\n").arg(c.Servidor, c.Banco, c.Usuario);
            Banco = FServidor->Endereco();
        }
        WriteFileBytes(Ini, ini.toUtf8());
        SetIniFileName(Ini);
        FreeConfiguracao();
        FreeDAOFacade();
        TQVT2Business::FreeTabelasTetrons();
        TLoggingConfigurator::Configure({{QStringLiteral("log4delphi.rootLogger"), QStringLiteral("TRACE, A")},
                                         {QStringLiteral("log4delphi.appender.A"), QStringLiteral("TFileAppender")},
                                         {QStringLiteral("log4delphi.appender.A.File"), Log},
                                         {QStringLiteral("log4delphi.appender.A.layout"), QStringLiteral("TPatternLayout")},
                                         {QStringLiteral("log4delphi.appender.A.layout.Pattern"), QStringLiteral("%p %m%n")}},
                                        Raiz);
    }

    ~TInstalacaoNegocio()
    {
        FreeDAOFacade();
        TQVT2Business::FreeTabelasTetrons();
        FreeConfiguracao();
        SetIniFileName(QString());
        TLoggingConfigurator::Shutdown();
        FServidor.reset();
    }

    // Every file of the image folder with its bytes.
    QMap<QString, QByteArray> ArquivosDeImagem() const
    {
        QMap<QString, QByteArray> arquivos;
        QDirIterator it(Imagens, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString caminho = it.next();
            arquivos.insert(it.fileName(), it.fileInfo().isDir() ? QByteArrayLiteral("<dir>") : ReadFileBytes(caminho));
        }
        return arquivos;
    }

    void CriarImagem(const QString &nome, const QByteArray &bytes = QByteArrayLiteral("\xFF\xD8 imagem \xFF\xD9"))
    {
        WriteFileBytes(Imagens + QLatin1Char('/') + nome, bytes);
    }

    bool ExisteImagem(const QString &nome) const { return QFileInfo::exists(Imagens + QLatin1Char('/') + nome); }

    // Log lines written since the last LimparLog.
    QStringList LinhasLog() const
    {
        QStringList linhas = QString::fromUtf8(ReadFileBytes(Log).mid(FInicioLog)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return linhas;
    }
    void LimparLog() { FInicioLog = QFileInfo(Log).size(); }

    QString Raiz;
    QString Imagens;
    QString Banco;
    QString Tetrons;
    QString Ini;
    QString Log;

private:
    QTemporaryDir FRaiz;
    std::unique_ptr<ServidorDeTeste::TBancoNoServidor> FServidor;
    qint64 FInicioLog = 0;
};
