// Backup and restore of an installation with 100 sheet images of about
// 300 KB each (noise with JPEG markers: as incompressible as real scans) and
// the demonstration database, next to Info-ZIP's `zip -q -r` and
// `unzip -q` of the same files in the same run. Target: the program within
// 1.5 times the time of the tools. The ratios are printed at the end.

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/LoggingConfigurator.h"
#include "persistence/DAOFacade.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kImagens = 100;
constexpr int kTamanhoImagem = 300 * 1024;

// Program folder with Dorv.ini, Avaliacoes/ and Dorv.dat; the user's data
// folder (and so the trash that restore moves the old data to) inside the
// temporary folder too.
struct TInstalacao
{
    QTemporaryDir Raiz;
    QString Base;
    QString Imagens;
    QString ArquivoDorv;
    QString ArquivoZip;
    QString Lixeira;

    TInstalacao()
    {
        Base = Raiz.path() + QStringLiteral("/programa");
        Imagens = Base + QStringLiteral("/Avaliacoes");
        ArquivoDorv = Raiz.path() + QStringLiteral("/dorv.bqvt");
        ArquivoZip = Raiz.path() + QStringLiteral("/zip.zip");
        Lixeira = Raiz.path() + QStringLiteral("/usuario/Trash");
        QDir().mkpath(Imagens);
        QDir().mkpath(Raiz.path() + QStringLiteral("/usuario"));
        quint32 x = 12345;
        for (int i = 0; i < kImagens; ++i) {
            QByteArray bytes(kTamanhoImagem + (i % 7) * 1000, Qt::Uninitialized);
            for (char &c : bytes) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                c = static_cast<char>(x);
            }
            bytes[0] = '\xFF';
            bytes[1] = '\xD8';
            QFile f(Imagens + QStringLiteral("/%1LG[%2].jpg").arg(i + 1).arg(800000 + i));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        QFile tetrons(Base + QStringLiteral("/Tetrons.dat"));
        tetrons.open(QIODevice::WriteOnly);
        QFile ini(Base + QStringLiteral("/Dorv.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Geral]\nDirAvaliacao=%1/\nDATFile=%2/Dorv.dat\nDATTetronFile=%2/Tetrons.dat\n")
                      .arg(Imagens, Base)
                      .toUtf8());
        ini.close();

        qputenv("XDG_DATA_HOME", QFile::encodeName(Raiz.path() + QStringLiteral("/usuario")));
        SetIniFileName(Base + QStringLiteral("/Dorv.ini"));
        DAOFacade();
    }
};

TInstalacao *Instalacao()
{
    static TInstalacao *instalacao = new TInstalacao;
    return instalacao;
}

bool Rodar(const QString &programa, const QStringList &argumentos, const QString &pasta)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(programa, argumentos);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_Backup_Dorv(benchmark::State &state)
{
    TInstalacao &i = *Instalacao();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(i.ArquivoDorv);
        state.ResumeTiming();
        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(i.ArquivoDorv);
        TProcessoBackup backup(formulario, i.Base);
        backup.Executar();
        if (backup.GetResultado() != TResultadoProcesso::rpConcluido)
            state.SkipWithError("backup falhou");
    }
}

void BM_Backup_ZipTool(benchmark::State &state)
{
    TInstalacao &i = *Instalacao();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(i.ArquivoZip);
        state.ResumeTiming();
        if (!Rodar(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), i.ArquivoZip, QStringLiteral("Avaliacoes"),
                                           QStringLiteral("Dorv.dat")},
                   i.Base))
            state.SkipWithError("zip falhou");
    }
}

void BM_Restore_Dorv(benchmark::State &state)
{
    TInstalacao &i = *Instalacao();
    if (!QFile::exists(i.ArquivoDorv)) {
        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(i.ArquivoDorv);
        TProcessoBackup(formulario, i.Base).Executar();
    }
    for (auto _ : state) {
        state.PauseTiming();
        QDir(i.Lixeira).removeRecursively();
        auto presenter = std::make_unique<TScriptedMessagePresenter>();
        presenter->QueueAnswer(mrYes);
        SetMessagePresenter(std::move(presenter));
        state.ResumeTiming();
        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(i.ArquivoDorv);
        TProcessoRestore restore(formulario, i.Base);
        restore.Executar();
        if (restore.GetResultado() != TResultadoProcesso::rpConcluido)
            state.SkipWithError("restore falhou");
    }
}

void BM_Restore_UnzipTool(benchmark::State &state)
{
    TInstalacao &i = *Instalacao();
    const QString destino = i.Raiz.path() + QStringLiteral("/unzip");
    if (!QFile::exists(i.ArquivoZip))
        Rodar(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), i.ArquivoZip, QStringLiteral("Avaliacoes"),
                                      QStringLiteral("Dorv.dat")},
              i.Base);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(destino).removeRecursively();
        QDir().mkpath(destino);
        state.ResumeTiming();
        if (!Rodar(QStringLiteral("unzip"), {QStringLiteral("-q"), i.ArquivoZip}, destino))
            state.SkipWithError("unzip falhou");
    }
}

BENCHMARK(BM_Backup_Dorv)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Backup_ZipTool)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Restore_Dorv)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Restore_UnzipTool)->Unit(benchmark::kMillisecond)->Iterations(10);

// Keeps the wall-clock time of each benchmark for the ratios.
class TRelatorio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred)
                Tempos[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Tempos;
};

void Comparar(const TRelatorio &relatorio, const char *nome, const std::string &dorv, const std::string &ferramenta)
{
    const auto a = relatorio.Tempos.find(dorv);
    const auto b = relatorio.Tempos.find(ferramenta);
    if (a == relatorio.Tempos.end() || b == relatorio.Tempos.end() || b->second <= 0)
        return;
    const double razao = a->second / b->second;
    std::printf("%s: Dorv %.1f ms, ferramenta %.1f ms, razão %.2f (limite 1.50) %s\n", nome, a->second, b->second, razao,
                razao <= 1.5 ? "OK" : "ACIMA DO LIMITE");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRelatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    Comparar(relatorio, "backup", "BM_Backup_Dorv/iterations:10", "BM_Backup_ZipTool/iterations:10");
    Comparar(relatorio, "restore", "BM_Restore_Dorv/iterations:10", "BM_Restore_UnzipTool/iterations:10");
    FreeDAOFacade();
    FreeConfiguracao();
    delete Instalacao();
    benchmark::Shutdown();
    return 0;
}
