// Sheet capture. Storing a 150 dpi A4 sheet (1240 x 1754, lines on white
// with scanner noise) as the program does (JPEG quality 70 with its
// density, written whole through a temporary file) next to a plain
// QImageWriter of the same image at the same quality: goal within 1.2
// times. Acquiring an A4 page at 150 dpi from SANE's test device through
// the helper program and storing it, next to `scanimage` writing the same
// page as JPEG, in the same run. The ratios are printed at the end.

#include "ui/folha/ImagemFolha.h"
#include "ui/scanner/Scanner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QTemporaryDir &Pasta()
{
    // One temporary folder for all output files and the SANE configuration, removed at program
    // exit.
    static QTemporaryDir pasta;
    return pasta;
}

const QImage &Folha()
{
    // Built once on first call and shared by both storing benchmarks.
    static const QImage folha = [] {
        QImage imagem(1240, 1754, QImage::Format_RGB888);
        imagem.fill(Qt::white);
        // Xorshift32 needs a nonzero state, because a zero state stays zero forever.
        quint32 x = 2463534242u;
        for (int y = 0; y < imagem.height(); ++y) {
            uchar *linha = imagem.scanLine(y);
            // Only width * 3 bytes per row are touched, the pixel data of Format_RGB888. At 1240
            // px that is 3720 bytes, with no padding.
            for (int i = 0; i < imagem.width() * 3; ++i) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                // Every channel gets 255 minus 0 to 15, so values fall between 240 and 255: light
                // speckle on white.
                linha[i] = static_cast<uchar>(255 - (x & 15));
            }
        }
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(QColor(30, 30, 120), 3));
        for (int i = 0; i < 40; ++i) {
            // 40 slanted strokes (the first from x 100 to 120, the last from 1075 to 1095) and 40
            // near-horizontal lines from y 800 to 1580 on the left, each 10 px lower on the right.
            pintor.drawLine(100 + i * 25, 150, 120 + i * 25, 700);
            pintor.drawLine(100, 800 + i * 20, 1100, 810 + i * 20);
        }
        pintor.end();
        return imagem;
    }();
    return folha;
}

void BM_GravarFolha_Dorv(benchmark::State &state)
{
    const QString arquivo = Pasta().filePath(QStringLiteral("1LG[1].jpg"));
    for (auto _ : state) {
        // The 150 and 150 are the dots per inch given to the program's writer; the file's removal
        // is kept out of the timing.
        ImagemFolha::GravarJpeg(Folha(), 150, 150, arquivo);
        state.PauseTiming();
        QFile::remove(arquivo);
        state.ResumeTiming();
    }
}

void BM_GravarFolha_QImageWriter(benchmark::State &state)
{
    const QString arquivo = Pasta().filePath(QStringLiteral("simples.jpg"));
    for (auto _ : state) {
        // The reference: a new writer per iteration, at the same quality of 70 and with no
        // density.
        QImageWriter escritor(arquivo, "jpeg");
        escritor.setQuality(70);
        if (!escritor.write(Folha()))
            state.SkipWithError("QImageWriter failed");
        state.PauseTiming();
        QFile::remove(arquivo);
        state.ResumeTiming();
    }
}

// A private SANE configuration with the test device only, its area raised to A4.
void PrepararSane()
{
    // Both scan benchmarks call this, but the files and the variable are written only once.
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    QFile dll(Pasta().filePath(QStringLiteral("dll.conf")));
    dll.open(QIODevice::WriteOnly);
    // A dll.conf listing only "test" limits SANE to its test backend.
    dll.write("test\n");
    QFile conf(Pasta().filePath(QStringLiteral("test.conf")));
    conf.open(QIODevice::WriteOnly);
    // geometry_max 297 raises the test device's area so the 297 mm height of A4 can be requested.
    conf.write("number_of_devices 1\ntest-picture \"Color pattern\"\ngeometry_min 0.0\ngeometry_max 297.0\n"
               "geometry_quant 1.0\n");
    dll.close();
    conf.close();
    // Set after both files are closed, so whatever reads the folder finds their full contents.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(Pasta().path()));
}

void BM_DigitalizarA4_Dorv(benchmark::State &state)
{
    PrepararSane();
    // One scanner is shared by every iteration, so its setup is outside the timing.
    TScanner scanner;
    const QString arquivo = Pasta().filePath(QStringLiteral("1LG[2].jpg"));
    for (auto _ : state) {
        QEventLoop laco;
        bool ok = false;
        // The event loop is the connection's context, so Qt drops the connection when the loop is
        // destroyed at the end of each iteration; otherwise handlers would pile up on the shared
        // scanner.
        QObject::connect(&scanner, &TScanner::AquisicaoTerminada, &laco,
                         [&](TResultadoAquisicao r, const QImage &imagem, const QString &) {
                             if (r == TResultadoAquisicao::Sucesso) {
                                 ImagemFolha::GravarJpeg(imagem, 150, 150, arquivo);
                                 ok = true;
                             }
                             laco.quit();
                         });
        // 210 x 297 mm at 150 dpi is 210 / 25.4 * 150 ≈ 1240 by 297 / 25.4 * 150 ≈ 1754 pixels,
        // the size of the synthetic sheet.
        scanner.Digitalizar({QStringLiteral("test:0"), 150, QRectF(0, 0, 210, 297)});
        laco.exec();
        if (!ok)
            state.SkipWithError("scan failed");
        state.PauseTiming();
        QFile::remove(arquivo);
        state.ResumeTiming();
    }
}

void BM_DigitalizarA4_Scanimage(benchmark::State &state)
{
    PrepararSane();
    const QString arquivo = Pasta().filePath(QStringLiteral("scanimage.jpg"));
    for (auto _ : state) {
        QProcess p;
        // The same area and resolution given through -l/-t/-x/-y in millimetres, with JPEG output
        // straight to the file.
        p.start(QStringLiteral("scanimage"),
                {QStringLiteral("-d"), QStringLiteral("test:0"), QStringLiteral("--mode"), QStringLiteral("Color"),
                 QStringLiteral("--resolution"), QStringLiteral("150"), QStringLiteral("-l"), QStringLiteral("0"),
                 QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-x"), QStringLiteral("210"), QStringLiteral("-y"),
                 QStringLiteral("297"), QStringLiteral("--format=jpeg"), QStringLiteral("-o"), arquivo});
        // A scan that takes more than 60 s, or that exits with a nonzero code, marks the run as
        // failed.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            state.SkipWithError("scanimage failed");
        state.PauseTiming();
        QFile::remove(arquivo);
        state.ResumeTiming();
    }
}

// Medians of repeated runs: the machine is shared, single runs wander.
BENCHMARK(BM_GravarFolha_Dorv)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
// Five repetitions reported as aggregates give run names ending in "_median", which main looks up.
BENCHMARK(BM_GravarFolha_QImageWriter)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DigitalizarA4_Dorv)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DigitalizarA4_Scanimage)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

class TRelatorio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred) {
                // Wall and CPU times are stored together, so any name present in Tempos is also
                // present in TemposCpu.
                Tempos[run.benchmark_name()] = run.GetAdjustedRealTime();
                TemposCpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Tempos;
    std::map<std::string, double> TemposCpu;
};

// A limite of 0 means the ratio is printed with no verdict, as for the scan.
void Comparar(const TRelatorio &relatorio, const char *nome, const std::string &dorv, const std::string &outro, double limite)
{
    const auto a = relatorio.Tempos.find(dorv);
    const auto b = relatorio.Tempos.find(outro);
    if (a == relatorio.Tempos.end() || b == relatorio.Tempos.end() || b->second <= 0)
        return;
    const double razao = a->second / b->second;
    if (limite > 0)
        std::printf("%s: Dorv %.1f ms, referência %.1f ms, razão %.2f (limite %.2f) %s\n", nome, a->second, b->second, razao,
                    limite, razao <= limite ? "OK" : "ACIMA DO LIMITE");
    else
        std::printf("%s: Dorv %.1f ms, referência %.1f ms, razão %.2f\n", nome, a->second, b->second, razao);
    // The time spent in this process, which a loaded machine disturbs less.
    // Not for the scan: the helper and scanimage run in processes of their own.
    const double cpuA = relatorio.TemposCpu.at(dorv), cpuB = relatorio.TemposCpu.at(outro);
    // The CPU line appears only when a limit is given, which leaves it out for the scan.
    if (limite > 0 && cpuB > 0)
        std::printf("  CPU deste processo: Dorv %.1f ms, referência %.1f ms, razão %.2f\n", cpuA, cpuB, cpuA / cpuB);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRelatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    // For example, medians of 60 ms against 52 ms give 1.15, within the 1.2 limit.
    Comparar(relatorio, "gravar folha A4 150 dpi (JPEG 70 / QImageWriter), medianas",
             "BM_GravarFolha_Dorv/iterations:10/repeats:5_median", "BM_GravarFolha_QImageWriter/iterations:10/repeats:5_median", 1.2);
    Comparar(relatorio, "digitalizar A4 150 dpi até o arquivo (Dorv / scanimage), medianas",
             "BM_DigitalizarA4_Dorv/iterations:10/repeats:5_median", "BM_DigitalizarA4_Scanimage/iterations:10/repeats:5_median", 0);
    benchmark::Shutdown();
    return 0;
}
