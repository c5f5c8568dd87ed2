// The sheet view with A4 sheets scanned at 150 and 300 dpi (JPEG, quality 70,
// drawn here with printed lines, pencil traces and scanner noise):
//   - opening a sheet into the view (read off the GUI thread, halved copies
//     for the zoomed-out view, fit, first frame on screen) next to a plain
//     QImageReader decode of the same file: within 1.5 times;
//   - one repaint of the view at fit and at 400 % with 200 marks on it;
//   - reading a sheet with the program's reader next to the plainest
//     libjpeg-turbo decode, and the reader's fitted preview (a reduced decode);
//   - the peak resident size with one 300 dpi sheet open, next to the size of
//     the decoded image (measured in a child process of its own, so that the
//     other figures do not count).

#include "imagem/LeitorImagemFolha.h"
#include "ui/folha/VisualizadorFolha.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "MemoriaBench.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

QTemporaryDir *gPasta = nullptr;

QString ArquivoFolha(int dpi)
{
    return gPasta->filePath(QStringLiteral("folha%1.jpg").arg(dpi));
}

// An A4 sheet: grey paper noise, printed reference lines and pencil traces.
bool EscreverFolha(int dpi)
{
    const int largura = static_cast<int>(std::lround(210 / 25.4 * dpi));
    const int altura = static_cast<int>(std::lround(297 / 25.4 * dpi));
    QImage imagem(largura, altura, QImage::Format_RGB32);
    QRandomGenerator aleatorio(dpi);
    for (int y = 0; y < altura; ++y) {
        auto *linha = reinterpret_cast<QRgb *>(imagem.scanLine(y));
        for (int x = 0; x < largura; ++x) {
            const int g = 236 + static_cast<int>(aleatorio.bounded(16));
            linha[x] = qRgb(g, g, g - 4);
        }
    }
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    const double mm = dpi / 25.4;
    p.setPen(QPen(Qt::black, 0.4 * mm));
    for (int i = 0; i < 12; ++i)
        p.drawLine(QPointF(20 * mm, (25 + i * 22) * mm), QPointF(190 * mm, (25 + i * 22) * mm));
    p.setPen(QPen(QColor(60, 60, 70), 0.5 * mm));
    for (int i = 0; i < 400; ++i) {
        const double x = (15 + aleatorio.bounded(170.0)) * mm;
        const double y = (15 + aleatorio.bounded(260.0)) * mm;
        p.drawLine(QPointF(x, y), QPointF(x + (aleatorio.bounded(30.0) - 15) * mm, y + aleatorio.bounded(25.0) * mm));
    }
    p.end();
    imagem.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    imagem.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    return imagem.save(ArquivoFolha(dpi), "JPEG", 70);
}

void DecodificarQImageReader(benchmark::State &state)
{
    const QString arquivo = ArquivoFolha(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QImageReader leitor(arquivo);
        QImage imagem = leitor.read();
        if (imagem.isNull())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(imagem.constBits());
    }
}
BENCHMARK(DecodificarQImageReader)->Arg(150)->Arg(300)->MinTime(2.0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The plainest libjpeg-turbo decode: the file's bytes into 32-bit pixels,
// nothing checked.
void DecodificarTurboJpeg(benchmark::State &state)
{
    QFile arquivo(ArquivoFolha(static_cast<int>(state.range(0))));
    tjhandle tj = tjInitDecompress();
    for (auto _ : state) {
        if (!arquivo.open(QIODevice::ReadOnly)) {
            state.SkipWithError("open failed");
            break;
        }
        const QByteArray dados = arquivo.readAll();
        arquivo.close();
        int w = 0, h = 0, sub = 0, cores = 0;
        const auto *bytes = reinterpret_cast<const unsigned char *>(dados.constData());
        tjDecompressHeader3(tj, bytes, static_cast<unsigned long>(dados.size()), &w, &h, &sub, &cores);
        QImage imagem(w, h, QImage::Format_RGB32);
        if (tjDecompress2(tj, bytes, static_cast<unsigned long>(dados.size()), imagem.bits(), w, int(imagem.bytesPerLine()), h,
                          TJPF_BGRX, 0)
            != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(imagem.constBits());
    }
    tjDestroy(tj);
}
BENCHMARK(DecodificarTurboJpeg)->Arg(150)->Arg(300)->MinTime(2.0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The reader's fitted preview: decoded reduced to fill an 800 x 1100 view.
void PreviaAjustada(benchmark::State &state)
{
    const QString arquivo = ArquivoFolha(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RImagemFolhaLida lida = LeitorImagemFolha::LerArquivo(arquivo, LeitorImagemFolha::ROpcoes{QSize(800, 1100)});
        if (!lida.Valida())
            state.SkipWithError("preview failed");
        benchmark::DoNotOptimize(lida.Imagem.constBits());
    }
}
BENCHMARK(PreviaAjustada)->Arg(150)->Arg(300)->MinTime(2.0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The view's own reading, on this thread: resolution, orientation, format.
void LerImagem(benchmark::State &state)
{
    const QString arquivo = ArquivoFolha(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RImagemFolhaLida lida = TVisualizadorFolha::LerImagem(arquivo);
        benchmark::DoNotOptimize(lida.Imagem.constBits());
    }
}
BENCHMARK(LerImagem)->Arg(150)->Arg(300)->MinTime(2.0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Until the view holds the sheet fitted, ready to paint; with state.range(1)
// also until the first frame is on screen.
void AbrirNaVista(benchmark::State &state)
{
    const QString arquivo = ArquivoFolha(static_cast<int>(state.range(0)));
    const bool pintar = state.range(1) != 0;
    TVisualizadorFolha view;
    view.resize(1000, 750);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // The previous sheet goes first, untimed: the decode next door also
        // starts each round with its memory free.
        state.PauseTiming();
        view.Limpar();
        QApplication::processEvents();
        state.ResumeTiming();
        view.AbrirArquivo(arquivo);
        if (!view.EsperarCarregamento())
            state.SkipWithError("load failed");
        // The frame the view asked for when it took the sheet.
        if (pintar)
            QApplication::processEvents();
    }
}
BENCHMARK(AbrirNaVista)
    ->ArgNames({"dpi", "frame"})
    ->Args({150, 0})
    ->Args({300, 0})
    ->Args({150, 1})
    ->Args({300, 1})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The halved copies alone (part of the opening above).
void Reducoes(benchmark::State &state)
{
    const QImage imagem = QImageReader(ArquivoFolha(static_cast<int>(state.range(0)))).read().convertToFormat(QImage::Format_RGB32);
    for (auto _ : state) {
        std::vector<QImage> reducoes = TVisualizadorFolha::ConstruirReducoes(imagem);
        benchmark::DoNotOptimize(reducoes.data());
    }
}
BENCHMARK(Reducoes)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// 200 marks spread over the sheet: lines, boxes and polylines of the sizes
// the sub-tests have.
void Marcar(TVisualizadorFolha &view)
{
    QRandomGenerator aleatorio(7);
    const int w = view.GetImagem().width();
    const int h = view.GetImagem().height();
    for (int i = 0; i < 200; ++i) {
        const QPoint a(static_cast<int>(aleatorio.bounded(w - 400)), static_cast<int>(aleatorio.bounded(h - 400)));
        switch (i % 3) {
        case 0: {
            const int o = view.AdicionarObjeto(TTipoObjetoVetorial::Reta);
            view.SetPontos(o, {a, a + QPoint(static_cast<int>(aleatorio.bounded(400)), static_cast<int>(aleatorio.bounded(400)))});
            view.SetEstiloCaneta(o, i % 2 ? Qt::DotLine : Qt::SolidLine);
            break;
        }
        case 1: {
            const int o = view.AdicionarObjeto(TTipoObjetoVetorial::Retangulo);
            view.SetPontos(o, {a, a + QPoint(60, 60)});
            break;
        }
        default: {
            const int o = view.AdicionarObjeto(TTipoObjetoVetorial::PoliLinha);
            QVector<QPoint> pontos;
            for (int k = 0; k < 12; ++k)
                pontos << a + QPoint(k * 30, (k % 2) * 80);
            view.SetPontos(o, pontos);
            break;
        }
        }
    }
}

void Repintar(benchmark::State &state)
{
    TVisualizadorFolha view;
    view.resize(1000, 750);
    view.show();
    QApplication::processEvents();
    view.AbrirArquivo(ArquivoFolha(300));
    if (!view.EsperarCarregamento()) {
        state.SkipWithError("load failed");
        return;
    }
    if (state.range(1) != 0)
        Marcar(view);
    if (state.range(0) != 0) {
        view.SetZoom(static_cast<double>(state.range(0)));
        view.centerOn(view.GetImagem().width() / 2.0, view.GetImagem().height() / 2.0);
    }
    view.viewport()->repaint();
    for (auto _ : state)
        view.viewport()->repaint();
    state.counters["zoom_%"] = view.GetZoom();
}
BENCHMARK(Repintar)
    ->ArgNames({"zoom", "marks"})
    ->Args({0, 200})   // zoom 0 is fit
    ->Args({400, 200})
    ->Args({0, 0})
    ->Args({400, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();


// The child process: the peak before and after one 300 dpi sheet is open.
int MedirMemoria(const QString &arquivo)
{
    TVisualizadorFolha view;
    view.resize(1000, 750);
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
    const long antes = PicoResidenteKb();
    view.AbrirArquivo(arquivo);
    if (!view.EsperarCarregamento())
        return 1;
    Marcar(view);
    view.viewport()->repaint();
    view.SetZoom(400);
    view.viewport()->repaint();
    const long depois = PicoResidenteKb();
    const double imagemMb = view.GetImagem().sizeInBytes() / 1048576.0;
    std::printf("memoria %.1f %.1f %.1f\n", antes / 1024.0, depois / 1024.0, imagemMb);
    return 0;
}

class TRelatorio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            std::string nome = run.benchmark_name();
            const size_t minimo = nome.find("/min_time:");
            if (minimo != std::string::npos)
                nome.erase(minimo, nome.find('/', minimo + 1) - minimo);
            FTempos[nome] = run.GetAdjustedRealTime();
            FCpu[nome] = run.GetAdjustedCPUTime();
        }
    }

    void Resumo() const
    {
        for (const char *dpi : {"150", "300"}) {
            const std::string ler = std::string("LerImagem/") + dpi + "/process_time/real_time";
            const std::string turbo = std::string("DecodificarTurboJpeg/") + dpi + "/process_time/real_time";
            const std::string previa = std::string("PreviaAjustada/") + dpi + "/process_time/real_time";
            if (FTempos.count(ler) && FTempos.count(turbo) && FTempos.count(previa))
                std::printf("read an A4 sheet at %s dpi: sheet reader %.1f ms CPU (%.1f ms wall); plain libjpeg-turbo decode "
                            "%.1f ms CPU (%.1f ms wall); ratio %.2f CPU; fitted preview %.1f ms CPU (%.1f ms wall)\n",
                            dpi, FCpu.at(ler), FTempos.at(ler), FCpu.at(turbo), FTempos.at(turbo), FCpu.at(ler) / FCpu.at(turbo),
                            FCpu.at(previa), FTempos.at(previa));
        }
        for (const char *dpi : {"150", "300"}) {
            const std::string decodificar = std::string("DecodificarQImageReader/") + dpi + "/process_time/real_time";
            if (!FTempos.count(decodificar))
                continue;
            for (const char *quadro : {"0", "1"}) {
                const std::string abrir = std::string("AbrirNaVista/dpi:") + dpi + "/frame:" + quadro + "/process_time/real_time";
                if (!FTempos.count(abrir))
                    continue;
                // CPU time of all the process's threads is the steadier figure
                // on a loaded machine; the wall-clock one is printed beside it.
                const double razao = FCpu.at(abrir) / FCpu.at(decodificar);
                std::printf("open %s dpi into the view%s:\n    %.1f ms CPU (%.1f ms wall); plain decode %.1f ms CPU (%.1f ms wall); "
                            "ratio %.2f CPU, %.2f wall (goal 1.5): %s\n",
                            dpi, *quadro == '1' ? " and paint the first frame" : "", FCpu.at(abrir), FTempos.at(abrir),
                            FCpu.at(decodificar), FTempos.at(decodificar), razao, FTempos.at(abrir) / FTempos.at(decodificar),
                            razao <= 1.5 ? "ok" : "TOO SLOW");
            }
        }
    }

private:
    std::map<std::string, double> FTempos;
    std::map<std::string, double> FCpu;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--memoria") {
        QApplication app(argc, argv);
        return MedirMemoria(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gPasta = new QTemporaryDir;
    if (!EscreverFolha(150) || !EscreverFolha(300))
        return 1;
    TRelatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    relatorio.Resumo();

    QProcess filho;
    filho.start(QApplication::applicationFilePath(), {QStringLiteral("--memoria"), ArquivoFolha(300)});
    if (filho.waitForFinished(120000) && filho.exitCode() == 0) {
        const QList<QByteArray> v = filho.readAllStandardOutput().trimmed().split(' ');
        const double antes = v.value(1).toDouble();
        const double depois = v.value(2).toDouble();
        const double imagem = v.value(3).toDouble();
        std::printf("peak RSS with one 300 dpi sheet and 200 marks: %.1f MB (%.1f MB before opening it; "
                    "decoded image %.1f MB; growth %.2f x the image)\n",
                    depois, antes, imagem, (depois - antes) / imagem);
    } else {
        std::printf("memory measurement failed: %s\n", filho.readAllStandardError().constData());
    }
    delete gPasta;
    benchmark::Shutdown();
    return 0;
}
