#pragma once

// A throw-away installation of the program for backup and restore tests, and
// small ZIP helpers. Header-only, so that the command-line tests can use it too.

#include "TestSupport.h"
#include "JpegDeTeste.h"

#include "core/Configuracao.h"
#include "core/LoggingConfigurator.h"
#include "persistence/DAOFacade.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoInterfaces.h"

#include <QBuffer>
#include <QImage>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <sys/stat.h>


struct ROpcoesInstalacao
{
    // Image folder written in Dorv.ini with a trailing separator.
    bool ImagensComSeparador = true;
    // Main database outside the program's folder (reached with "../").
    bool BancoForaDaBase = false;
};

// Root/programa is the program's folder; it holds Dorv.ini, the image folder
// Avaliacoes with the fourteen sheet images the demonstration rows name
// (three of some size, OutrasImagensNomeadas small; plus a hidden file and a
// sub-folder, which backups leave out), the tetron database and, unless told otherwise,
// the main database, created by the persistence layer on first use.
// Root/usuario is the desktop user's data folder (its trash), Root/log.txt the
// log at TRACE level, Root/arquivos a place for archives.
class TInstalacaoTeste
{
public:
    explicit TInstalacaoTeste(const ROpcoesInstalacao &opcoes = {}, const QString &base = QString())
    {
        EXPECT_TRUE(FRaiz.isValid());
        Raiz = FRaiz.path();
        Base = base.isEmpty() ? Raiz + QStringLiteral("/programa") : base;
        Arquivos = Raiz + QStringLiteral("/arquivos");
        PastaImagens = Raiz + QStringLiteral("/programa/Avaliacoes");
        Banco = opcoes.BancoForaDaBase ? Raiz + QStringLiteral("/dados/Dorv.dat") : Raiz + QStringLiteral("/programa/Dorv.dat");
        Ini = Raiz + QStringLiteral("/programa/Dorv.ini");
        Log = Raiz + QStringLiteral("/log.txt");
        for (const QString &pasta : {Base, Arquivos, PastaImagens, QFileInfo(Banco).path(), Raiz + QStringLiteral("/usuario"),
                                     PastaImagens + QStringLiteral("/sub")})
            QDir().mkpath(pasta);

        WriteFileBytes(PastaImagens + QStringLiteral("/1LG[837509].jpg"), BytesImagem(1, 40000));
        WriteFileBytes(PastaImagens + QStringLiteral("/1ZZ[76635].jpg"), BytesImagem(2, 70000));
        WriteFileBytes(PastaImagens + QStringLiteral("/2US[852959].jpg"), BytesImagem(3, 5000));
        // The other images the demonstration sheets name, small: a backup
        // of the installation as it starts is complete.
        quint32 semente = 10;
        for (const QString &nome : OutrasImagensNomeadas())
            WriteFileBytes(PastaImagens + QLatin1Char('/') + nome, BytesImagem(semente++, 2000));
        WriteFileBytes(PastaImagens + QStringLiteral("/.oculto"), "escondido");
        WriteFileBytes(PastaImagens + QStringLiteral("/sub/dentro.jpg"), "sub");
        WriteFileBytes(Raiz + QStringLiteral("/programa/Tetrons.dat"), QByteArray());

        const QString imagens = opcoes.ImagensComSeparador ? PastaImagens + QLatin1Char('/') : PastaImagens;
        WriteFileBytes(Ini, QStringLiteral("[Geral]\r\nDirAvaliacao=%1\r\nDATFile=%2\r\nDATTetronFile=%3\r\n")
                                .arg(imagens, Banco, Raiz + QStringLiteral("/programa/Tetrons.dat"))
                                .toUtf8());

        FXdgAnterior = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(Raiz + QStringLiteral("/usuario")));
        SetIniFileName(Ini);
        FreeConfiguracao();
        FreeDAOFacade();
        TLoggingConfigurator::Configure({{QStringLiteral("log4delphi.rootLogger"), QStringLiteral("TRACE, A")},
                                         {QStringLiteral("log4delphi.appender.A"), QStringLiteral("TFileAppender")},
                                         {QStringLiteral("log4delphi.appender.A.File"), Log},
                                         {QStringLiteral("log4delphi.appender.A.layout"), QStringLiteral("TPatternLayout")},
                                         {QStringLiteral("log4delphi.appender.A.layout.Pattern"), QStringLiteral("%p %m%n")}},
                                        Raiz);
        DAOFacade(); // creates the main database
    }

    ~TInstalacaoTeste()
    {
        FreeDAOFacade();
        FreeConfiguracao();
        SetIniFileName(QString());
        TLoggingConfigurator::Shutdown();
        if (FXdgAnterior.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", FXdgAnterior);
    }

    // The sheet images the demonstration rows name besides the three above.
    static QStringList OutrasImagensNomeadas()
    {
        return {QStringLiteral("1EC[122864].jpg"), QStringLiteral("1CA[97742].jpg"),  QStringLiteral("1CA[97421].jpg"),
                QStringLiteral("1UV[167063].jpg"), QStringLiteral("1US[852965].jpg"), QStringLiteral("2LG[837505].jpg"),
                QStringLiteral("2ZZ[76355].jpg"),  QStringLiteral("2EC[122866].jpg"), QStringLiteral("2CA[97413].jpg"),
                QStringLiteral("2CA[97419].jpg"),  QStringLiteral("2UV[167059].jpg")};
    }

    // A real JPEG file of exactly that size, different for each seed.
    static QByteArray BytesImagem(quint32 semente, int tamanho) { return JpegDeTeste(semente, tamanho); }

    // Every file under the program's folder and the database's folder, by
    // path relative to Raiz (folders as "name/"), with their bytes; the
    // installation's lock file ("Dorv.dat.trava") is no data.
    QMap<QString, QByteArray> Instantaneo() const
    {
        QMap<QString, QByteArray> arquivos;
        const QDir raiz(Raiz);
        QStringList pastas{Raiz + QStringLiteral("/programa")};
        if (QFileInfo(Banco).path() != pastas.first())
            pastas << QFileInfo(Banco).path();
        for (const QString &pasta : pastas) {
            QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString caminho = it.next();
                const QString nome = raiz.relativeFilePath(caminho);
                if (nome.endsWith(QLatin1String(".trava")))
                    continue;
                if (it.fileInfo().isDir() && !it.fileInfo().isSymLink())
                    arquivos.insert(nome + QLatin1Char('/'), QByteArray());
                else
                    arquivos.insert(nome, ReadFileBytes(caminho));
            }
        }
        return arquivos;
    }

    // Names (relative to Raiz) in the snapshot that a restore uses while it
    // works: ".tmp" (the previous data), ".novo" (the extracted data),
    // ".restauracao" (its journal) and ".sobra".
    QStringList NomesTmp() const
    {
        QStringList nomes;
        for (const QString &nome : Instantaneo().keys())
            for (const char *marca : {".tmp", ".novo", ".restauracao", ".sobra"})
                if (nome.contains(QLatin1String(marca)) && !nomes.contains(nome))
                    nomes << nome;
        return nomes;
    }

    // The log lines written since the last LimparLog.
    QStringList LinhasLog() const
    {
        QStringList linhas = QString::fromUtf8(ReadFileBytes(Log).mid(FInicioLog)).split(QLatin1Char('\n'));
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        return linhas;
    }
    // The log file stays open in the logger: it is never truncated, only
    // read from the point reached now.
    void LimparLog() { FInicioLog = QFileInfo(Log).size(); }

    // Runs statements on the main database file directly (the program's
    // connection must be closed).
    // The installation's database without its sheets (nor their sub-tests),
    // for archives that carry no sheet images; the sheets of 'manter' stay.
    QByteArray BancoSemFolhas(const QString &manter = QStringLiteral("-1")) const
    {
        const QString copia = Raiz + QStringLiteral("/sem-folhas.dat");
        QFile::remove(copia);
        EXPECT_TRUE(QFile::copy(Banco, copia));
        const QString outras = QStringLiteral("SELECT ID FROM FolhaDeTeste WHERE ID NOT IN (%1)").arg(manter);
        const QString testes = QStringLiteral("SELECT ID FROM Teste WHERE Folha_ID IN (%1)").arg(outras);
        const QString elementos = QStringLiteral("SELECT ID FROM ElementoGrafico WHERE Teste_ID IN (%1)").arg(testes);
        ExecutarSQL(copia, {QStringLiteral("DELETE FROM PoliLinhaPonto WHERE Elemento_ID IN (%1)").arg(elementos),
                            QStringLiteral("DELETE FROM ElementoGrafico WHERE ID IN (%1)").arg(elementos),
                            QStringLiteral("DELETE FROM Teste WHERE ID IN (%1)").arg(testes),
                            QStringLiteral("DELETE FROM FolhaDeTeste WHERE ID IN (%1)").arg(outras)});
        const QByteArray bytes = ReadFileBytes(copia);
        QFile::remove(copia);
        return bytes;
    }

    void ExecutarSQL(const QString &arquivo, const QStringList &comandos) const
    {
        const QString nome = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(arquivo);
            ASSERT_TRUE(db.open());
            for (const QString &sql : comandos) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }

    // First column of the first row of a query on a database file.
    QVariant Consultar(const QString &arquivo, const QString &sql) const
    {
        const QString nome = QUuid::createUuid().toString();
        QVariant valor;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(arquivo);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    valor = q.value(0);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
        return valor;
    }

    QString Raiz;
    QString Base;
    QString Arquivos;
    QString PastaImagens;
    QString Banco;
    QString Ini;
    QString Log;

private:
    QTemporaryDir FRaiz;
    QByteArray FXdgAnterior;
    qint64 FInicioLog = 0;
};

// One entry of an archive written by EscreverZip.
struct REntradaZip
{
    QString Nome;
    QByteArray Dados;
    // Unix mode in the high half of the external attributes (0 leaves it
    // to QuaZip: a regular file).
    quint32 ModoUnix = 0;
};

inline void EscreverZip(const QString &arquivo, const std::vector<REntradaZip> &entradas)
{
    QuaZip zip(arquivo);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const REntradaZip &entrada : entradas) {
        QuaZipNewInfo info(entrada.Nome);
        if (entrada.ModoUnix)
            info.externalAttr = entrada.ModoUnix << 16;
        QuaZipFile f(&zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, info));
        ASSERT_EQ(f.write(entrada.Dados), entrada.Dados.size());
        f.close();
        ASSERT_EQ(f.getZipError(), ZIP_OK);
    }
    zip.close();
    ASSERT_EQ(zip.getZipError(), ZIP_OK);
}

// Whether the program's main database is open.
inline bool BancoAberto()
{
    return DAOFacadeCriado() && DAOFacade().GetConnection().IsConnected();
}

// Writes a backup of the installation as it is now.
inline void FazerBackup(const TInstalacaoTeste &instalacao, const QString &arquivo)
{
    TScriptedFormularioProcesso formulario;
    formulario.QueueArquivo(arquivo);
    TProcessoBackup backup(formulario, instalacao.Base);
    backup.Executar();
    ASSERT_EQ(backup.GetResultado(), TResultadoProcesso::rpConcluido) << backup.GetMensagemErro().toStdString();
}

// Puts in place of some of the images the demonstration rows name what no
// backup can archive: nothing, a pipe, a folder, a link to nothing and, when
// asked, a link to an endless device. Beside them, things no row names: a
// pipe, a folder and a link to the device, which backups skip silently.
// Returns the lines a backup writes about the named ones, sorted.
inline QStringList TornarImagensImproprias(const TInstalacaoTeste &i, bool comDispositivo)
{
    const QString p = i.PastaImagens + QLatin1Char('/');
    QStringList linhas;
    EXPECT_TRUE(QFile::remove(p + QStringLiteral("1EC[122864].jpg")));
    linhas << QStringLiteral("[%1] não existe.").arg(p + QStringLiteral("1EC[122864].jpg"));
    EXPECT_TRUE(QFile::remove(p + QStringLiteral("1CA[97742].jpg")));
    EXPECT_EQ(::mkfifo(QFile::encodeName(p + QStringLiteral("1CA[97742].jpg")).constData(), 0644), 0);
    linhas << QStringLiteral("[%1] não é um arquivo comum: é um pipe (FIFO).").arg(p + QStringLiteral("1CA[97742].jpg"));
    EXPECT_TRUE(QFile::remove(p + QStringLiteral("1CA[97421].jpg")));
    EXPECT_TRUE(QDir().mkdir(p + QStringLiteral("1CA[97421].jpg")));
    linhas << QStringLiteral("[%1] não é um arquivo comum: é uma pasta.").arg(p + QStringLiteral("1CA[97421].jpg"));
    EXPECT_TRUE(QFile::remove(p + QStringLiteral("1UV[167063].jpg")));
    EXPECT_TRUE(QFile::link(i.Raiz + QStringLiteral("/sumiu.jpg"), p + QStringLiteral("1UV[167063].jpg")));
    linhas << QStringLiteral("[%1] é um link para [%2], que não existe.").arg(p + QStringLiteral("1UV[167063].jpg"), i.Raiz + QStringLiteral("/sumiu.jpg"));
    if (comDispositivo) {
        EXPECT_TRUE(QFile::remove(p + QStringLiteral("1US[852965].jpg")));
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p + QStringLiteral("1US[852965].jpg")));
        linhas << QStringLiteral("[%1] é um link para [/dev/zero], que não é um arquivo comum: é um dispositivo.")
                      .arg(p + QStringLiteral("1US[852965].jpg"));
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p + QStringLiteral("zero.jpg")));
    }
    EXPECT_EQ(::mkfifo(QFile::encodeName(p + QStringLiteral("pipe.jpg")).constData(), 0644), 0);
    EXPECT_TRUE(QDir().mkdir(p + QStringLiteral("pasta.jpg")));
    linhas.sort();
    return linhas;
}

// The images a backup of the installation holds once TornarImagensImproprias
// has run: the regular files the rows name, by name.
inline QStringList ImagensArquivaveis(bool comDispositivo)
{
    QStringList nomes = QStringList{QStringLiteral("1LG[837509].jpg"), QStringLiteral("1ZZ[76635].jpg"), QStringLiteral("2US[852959].jpg")}
        + TInstalacaoTeste::OutrasImagensNomeadas();
    for (const char *fora : {"1EC[122864].jpg", "1CA[97742].jpg", "1CA[97421].jpg", "1UV[167063].jpg"})
        nomes.removeOne(QString::fromLatin1(fora));
    if (comDispositivo)
        nomes.removeOne(QStringLiteral("1US[852965].jpg"));
    return nomes;
}

// Runs an outside program; returns its exit code, with its output.
inline int Rodar(const QString &programa, const QStringList &argumentos, QByteArray *saida = nullptr,
                 QByteArray *erros = nullptr, const QByteArray &entrada = QByteArray())
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(30000))
        return -1;
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (saida)
        *saida = p.readAllStandardOutput();
    if (erros)
        *erros = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The entry names of an archive as the Info-ZIP unzip lists them.
inline QStringList ListarComUnzip(const QString &arquivo)
{
    QByteArray saida;
    EXPECT_EQ(Rodar(QStringLiteral("unzip"), {QStringLiteral("-Z1"), arquivo}, &saida), 0);
    QStringList nomes = QString::fromUtf8(saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    nomes.sort();
    return nomes;
}
