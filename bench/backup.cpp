// Backup and restore of an installation with 100 sheet images of about
// 300 KB each (noise with JPEG markers: as incompressible as real scans) and
// the demonstration database, next to Info-ZIP's `zip -q -r` and
// `unzip -q` of the same files in the same run. Target: the program within
// 1.5 times the time of the tools. The ratios are printed at the end.
//
// The same backup is also timed with a writer beside it: another connection
// committing a save (examinee renamed, a 20 KB interpretation added) in a
// loop, as the desktop program does while a scheduled backup runs. Its
// commits wait for the backup's read transaction; the longest wait and the
// number of saves that failed are printed.

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/LoggingConfigurator.h"
#include "persistence/DAOConnection.h"
#include "persistence/DAOFacade.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

// Fake sheet images written at setup; with kTamanhoImagem this gives roughly 30 MB of images to
// archive.
constexpr int kImagens = 100;
// Base size only: image i gets (i % 7) * 1000 extra bytes, so sizes run from 307200 bytes (i = 0,
// 7, 14…) to 313200 bytes (i = 6, 13…).
constexpr int kTamanhoImagem = 300 * 1024;

// Program folder with Dorv.ini, Avaliacoes/ and Dorv.dat; the user's data
// folder (and so the trash that restore moves the old data to) inside the
// temporary folder too.
struct TInstalacao
{
    // Everything below lives in this folder, which QTemporaryDir removes when the installation
    // object is deleted at the end of main.
    QTemporaryDir Raiz;
    QString Base;
    QString Imagens;
    QString ArquivoDorv;
    QString ArquivoZip;
    // Emptied before each timed restore, so every restore moves the current data into an empty
    // trash.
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
        // Xorshift32 with a fixed seed: the same bytes on every run, and no run of repeated bytes
        // that zip could shrink.
        quint32 x = 12345;
        for (int i = 0; i < kImagens; ++i) {
            // Uninitialized is enough because the loop below overwrites every byte.
            QByteArray bytes(kTamanhoImagem + (i % 7) * 1000, Qt::Uninitialized);
            for (char &c : bytes) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                c = static_cast<char>(x);
            }
            // The first two bytes are replaced with the JPEG start-of-image marker, so each file
            // begins like a JPEG.
            bytes[0] = '\xFF';
            bytes[1] = '\xD8';
            // Names follow the pattern "<n>LG[<m>].jpg", e.g. i = 0 gives "1LG[800000].jpg" and i
            // = 99 gives "100LG[800099].jpg".
            QFile f(Imagens + QStringLiteral("/%1LG[%2].jpg").arg(i + 1).arg(800000 + i));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        // Opened only to create an empty file at the path the ini names as DATTetronFile.
        QFile tetrons(Base + QStringLiteral("/Tetrons.dat"));
        tetrons.open(QIODevice::WriteOnly);
        QFile ini(Base + QStringLiteral("/Dorv.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Geral]\nDirAvaliacao=%1/\nDATFile=%2/Dorv.dat\nDATTetronFile=%2/Tetrons.dat\n")
                      .arg(Imagens, Base)
                      .toUtf8());
        ini.close();

        // Keeps the user's data folder, and with it the restore's trash, inside the temporary
        // folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Raiz.path() + QStringLiteral("/usuario")));
        // Must come before DAOFacade(), so the facade works with the Dorv.dat this ini names.
        SetIniFileName(Base + QStringLiteral("/Dorv.ini"));
        // Called for its side effect: the read below expects Dorv.dat under Base with a
        // FolhaDeTeste table.
        DAOFacade();

        // The images the demonstration rows name, small: a backup that
        // leaves a named image out ends as incomplete.
        sqlite3 *banco = nullptr;
        sqlite3_stmt *nomes = nullptr;
        // If the open or the prepare fails, no placeholder is written; finalize and close below
        // still run, and SQLite accepts null handles there.
        if (sqlite3_open_v2((Base + QStringLiteral("/Dorv.dat")).toUtf8().constData(), &banco, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(banco, "SELECT NomeArquivo FROM FolhaDeTeste;", -1, &nomes, nullptr) == SQLITE_OK) {
            while (sqlite3_step(nomes) == SQLITE_ROW) {
                QFile f(Imagens + QLatin1Char('/') + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(nomes, 0))));
                f.open(QIODevice::WriteOnly);
                // 2000 bytes is enough for the file to exist and be archived without changing the
                // size of the backup much.
                f.write(QByteArray(2000, 'f'));
            }
        }
        sqlite3_finalize(nomes);
        sqlite3_close(banco);
    }
};

TInstalacao *Instalacao()
{
    // Built on first use, which happens outside the timed loops. It is deliberately leaked to
    // static teardown: main deletes it after FreeDAOFacade() and FreeConfiguracao(), so the
    // connection is closed before the folder is removed.
    static TInstalacao *instalacao = new TInstalacao;
    return instalacao;
}

bool Rodar(const QString &programa, const QStringList &argumentos, const QString &pasta)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(programa, argumentos);
    // True only for a normal exit with code 0. The -1 wait has no timeout, and a program that
    // fails to start makes waitForFinished return false.
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Each iteration writes the installation's backup anew, as the desktop does.
void GravarBackups(benchmark::State &state, const TInstalacao &i)
{
    for (auto _ : state) {
        // Removing the previous backup is left out of the timing, so each iteration measures only
        // writing a fresh file.
        state.PauseTiming();
        QFile::remove(i.ArquivoDorv);
        state.ResumeTiming();
        // A new scripted form each iteration, with the target path queued as the file the backup
        // process asks for.
        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(i.ArquivoDorv);
        TProcessoBackup backup(formulario, i.Base);
        backup.Executar();
        // An errored run is dropped by TRelatorio, so main then prints no ratio for it.
        if (backup.GetResultado() != TResultadoProcesso::rpConcluido)
            state.SkipWithError("backup falhou");
    }
}

void BM_Backup_Dorv(benchmark::State &state)
{
    GravarBackups(state, *Instalacao());
}

// Saves in a loop on its own connection until told to stop.
class TEscritor
{
public:
    explicit TEscritor(const QString &banco)
    {
        // This is a connection of its own, beside the program's. Its busy timeout is the program's
        // own TempoDeEsperaMs, so a commit blocked by the backup waits as a save in the program
        // would.
        sqlite3_open(banco.toUtf8().constData(), &FBanco);
        sqlite3_busy_timeout(FBanco, TDAOConnection::TempoDeEsperaMs);
        // The thread starts last, after FBanco is open, since Rodar uses it at once.
        FThread = std::thread([this] { Rodar(); });
    }
    ~TEscritor()
    {
        // The thread is stopped and joined before the connection is used here. The DELETE removes
        // the interpretations the loop added, so benchmarks run later back up a database of the
        // original size.
        FParar = true;
        FThread.join();
        sqlite3_exec(FBanco, "DELETE FROM Interpretacao WHERE Descricao LIKE 'escritor%';", nullptr, nullptr, nullptr);
        sqlite3_close(FBanco);
    }
    int Salvos() const { return FSalvos; }
    int Falhas() const { return FFalhas; }
    double MaiorEsperaMs() const { return FMaiorEsperaMs; }

private:
    void Rodar()
    {
        // "escritor" plus 20000 'x' makes 20008 characters; the prefix is what the destructor's
        // LIKE 'escritor%' matches.
        const std::string texto = "escritor" + std::string(20000, 'x');
        for (int n = 0; !FParar; ++n) {
            const auto inicio = std::chrono::steady_clock::now();
            // The counter n makes every UPDATE write a new name, so each commit really changes the
            // row.
            const std::string sql = "BEGIN; UPDATE Candidato SET Nome = 'Escritor " + std::to_string(n)
                + "' WHERE ID = 1; INSERT INTO Interpretacao (Avaliacao_ID, TipoDeInterpretacao, Descricao) VALUES (1, 'TV', '"
                + texto + "'); COMMIT;";
            if (sqlite3_exec(FBanco, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
                ++FSalvos;
            } else {
                // sqlite3_exec stops at the first failing statement, which can leave the BEGIN
                // open; the rollback ends it before the next attempt.
                sqlite3_exec(FBanco, "ROLLBACK;", nullptr, nullptr, nullptr);
                ++FFalhas;
            }
            // The time includes any wait for the backup's lock, up to the busy timeout.
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
            // A plain load then store is enough, because only this thread writes FMaiorEsperaMs.
            FMaiorEsperaMs = std::max(FMaiorEsperaMs.load(), ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    sqlite3 *FBanco = nullptr;
    // Atomic because the benchmark thread sets the flag and reads the counts while Rodar runs.
    std::atomic<bool> FParar{false};
    std::atomic<int> FSalvos{0};
    std::atomic<int> FFalhas{0};
    std::atomic<double> FMaiorEsperaMs{0};
    std::thread FThread;
};

void BM_Backup_Dorv_ComEscritor(benchmark::State &state)
{
    TInstalacao &i = *Instalacao();
    FreeDAOFacade();
    // The writer lives for the whole function: the counters below are read while it still runs,
    // and its destructor stops it at scope exit.
    TEscritor escritor(i.Base + QStringLiteral("/Dorv.dat"));
    GravarBackups(state, i);
    // The counts cover all 10 iterations, including the paused deletions between them.
    state.counters["salvos"] = escritor.Salvos();
    state.counters["falhas"] = escritor.Falhas();
    state.counters["maior_espera_ms"] = escritor.MaiorEsperaMs();
}

void BM_Backup_ZipTool(benchmark::State &state)
{
    TInstalacao &i = *Instalacao();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(i.ArquivoZip);
        state.ResumeTiming();
        // zip runs inside Base with relative names, so the archive holds the same Avaliacoes/ and
        // Dorv.dat the program backs up.
        if (!Rodar(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), i.ArquivoZip, QStringLiteral("Avaliacoes"),
                                           QStringLiteral("Dorv.dat")},
                   i.Base))
            state.SkipWithError("zip falhou");
    }
}

void BM_Restore_Dorv(benchmark::State &state)
{
    TInstalacao &i = *Instalacao();
    // If the backup benchmark was filtered out, a backup is written here, untimed, for the restore
    // to read.
    if (!QFile::exists(i.ArquivoDorv)) {
        TScriptedFormularioProcesso formulario;
        formulario.QueueArquivo(i.ArquivoDorv);
        TProcessoBackup(formulario, i.Base).Executar();
    }
    for (auto _ : state) {
        state.PauseTiming();
        QDir(i.Lixeira).removeRecursively();
        // A fresh presenter each iteration, with one queued Yes to answer the restore's
        // confirmation.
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
    // A missing archive is built here untimed, as for the program's restore above.
    if (!QFile::exists(i.ArquivoZip))
        Rodar(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), i.ArquivoZip, QStringLiteral("Avaliacoes"),
                                      QStringLiteral("Dorv.dat")},
              i.Base);
    for (auto _ : state) {
        state.PauseTiming();
        // Unzip goes into an emptied folder each time, so it never meets existing files to ask
        // about.
        QDir(destino).removeRecursively();
        QDir().mkpath(destino);
        state.ResumeTiming();
        if (!Rodar(QStringLiteral("unzip"), {QStringLiteral("-q"), i.ArquivoZip}, destino))
            state.SkipWithError("unzip falhou");
    }
}

// With a fixed iteration count the run names gain "/iterations:10", the suffix the lookups in main
// rely on.
BENCHMARK(BM_Backup_Dorv)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Backup_Dorv_ComEscritor)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Backup_ZipTool)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Restore_Dorv)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Restore_UnzipTool)->Unit(benchmark::kMillisecond)->Iterations(10);

// Keeps the wall-clock time of each benchmark for the ratios.
class TRelatorio : public benchmark::ConsoleReporter
{
public:
    // Keeps the adjusted wall time per iteration, in each benchmark's unit (ms here). Errored runs
    // are left out, so a missing key in Tempos means that comparison is skipped.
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
    // Returns silently if either side is missing or the tool time is not positive, which also
    // avoids dividing by zero.
    if (a == relatorio.Tempos.end() || b == relatorio.Tempos.end() || b->second <= 0)
        return;
    // For example, Dorv 450 ms against zip 320 ms gives 1.41 (OK), while 500 ms against 320 ms
    // gives 1.56 (ACIMA DO LIMITE).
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
    const auto sem = relatorio.Tempos.find("BM_Backup_Dorv/iterations:10");
    const auto com = relatorio.Tempos.find("BM_Backup_Dorv_ComEscritor/iterations:10");
    // Printed for information only, with no limit checked.
    if (sem != relatorio.Tempos.end() && com != relatorio.Tempos.end() && sem->second > 0)
        std::printf("backup com um escritor ao lado: %.1f ms, sem: %.1f ms, razão %.2f\n", com->second, sem->second, com->second / sem->second);
    // Release order: the connection, then the configuration, then the folder they point into.
    FreeDAOFacade();
    FreeConfiguracao();
    delete Instalacao();
    benchmark::Shutdown();
    return 0;
}
