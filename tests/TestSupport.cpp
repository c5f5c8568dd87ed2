/*
 * Helpers shared by the tests: writing and reading files, swapping the message presenter for a
 * scripted one, capturing log output in a temporary file, building points, polylines and line
 * endpoints for comparisons, turning text into test-case names, and running the demonstration
 * sheet generator script. PrepareTestRun sets up the locale and presenter for a whole run.
 * TCapturaDeLog holds the logging configuration for as long as it lives, and Texto ends it before
 * reading.
 */
#include "TestSupport.h"

#include <cctype>

#include "core/General.h"
#include "core/LoggingConfigurator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TScriptedMessagePresenter &InstallScriptedPresenter()
{
    auto presenter = std::make_unique<TScriptedMessagePresenter>();
    TScriptedMessagePresenter &ref = *presenter;
    // The presenter is moved into SetMessagePresenter; the returned reference points at the object
    // it now holds.
    SetMessagePresenter(std::move(presenter));
    return ref;
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An ASSERT failure inside this void function only returns from it; the calling test keeps
    // running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void PrepareTestRun()
{
    // The C locale keeps number and date formatting the same on every machine that runs the tests.
    QLocale::setDefault(QLocale::c());
    InstallScriptedPresenter();
}

void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QVariant &value, std::ostream *os)
{
    if (value.isNull())
        *os << "NULL";
    else
        *os << value.typeName() << ':' << value.toString().toStdString();
}

TCapturaDeLog::TCapturaDeLog(const QString &nivel)
{
    const QList<QPair<QString, QString>> secao = {
        {QStringLiteral("log4delphi.rootLogger"), nivel + QStringLiteral(", A")},
        {QStringLiteral("log4delphi.appender.A"), QStringLiteral("TFileAppender")},
        {QStringLiteral("log4delphi.appender.A.File"), Arquivo()},
    };
    // Points the root logger at the given level with a single file appender writing into this
    // object's temporary folder.
    EXPECT_TRUE(TLoggingConfigurator::Configure(secao, FDir.path()));
}

TCapturaDeLog::~TCapturaDeLog()
{
    TLoggingConfigurator::Shutdown();
}

QString TCapturaDeLog::Texto()
{
    // Logging is shut down before reading, so nothing logged after Texto is captured.
    TLoggingConfigurator::Shutdown();
    return QString::fromUtf8(ReadFileBytes(Arquivo()));
}

QString TCapturaDeLog::Arquivo() const
{
    return FDir.path() + QStringLiteral("/captura.log");
}

std::vector<double> Extremos(const TReta &reta)
{
    return {reta.GetP1().GetX(), reta.GetP1().GetY(), reta.GetP2().GetX(), reta.GetP2().GetY()};
}

std::vector<double> Extremos(const TElementoGrafico *reta)
{
    const auto *r = dynamic_cast<const TReta *>(reta);
    // A non-line adds a test failure and yields an empty vector instead of crashing.
    EXPECT_NE(r, nullptr) << "not a line";
    return r ? Extremos(*r) : std::vector<double>{};
}

std::vector<std::unique_ptr<TPonto>> Pontos(const std::vector<std::pair<double, double>> &coordenadas)
{
    std::vector<std::unique_ptr<TPonto>> pontos;
    for (const auto &[x, y] : coordenadas)
        pontos.push_back(std::make_unique<TPonto>(x, y));
    return pontos;
}

std::unique_ptr<TPoliLinha> PoliLinha(const std::vector<std::pair<double, double>> &coordenadas)
{
    return std::make_unique<TPoliLinha>(Pontos(coordenadas));
}

std::string NomeDeCaso(const char *nome)
{
    std::string texto = nome;
    // Every character that is not a letter or digit becomes an underscore, so "a-b c" becomes
    // "a_b_c".
    for (char &c : texto)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return texto;
}

int GerarFolhasDemonstracao(const QString &pastaDoGerador, const QString &pasta, const QStringList &extra)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Tells the script which folder holds the generator program.
    env.insert(QStringLiteral("DORV_BIN_DIR"), pastaDoGerador);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral(DORV_SOURCE_DIR "/scripts/generate-demo-sheets"), pasta} + extra);
    // Waits at most 300000 ms (five minutes); a timeout or a crash both return -1, otherwise the
    // script's exit code is returned.
    if (!p.waitForFinished(300000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
