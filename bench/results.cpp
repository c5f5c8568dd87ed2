// The quantitative result of a complete assessment (six sheets, thirty
// sub-tests marked as in tests/persistence/ArvoreDeTeste.h) against the
// demonstration tetron table:
//   - the six analyses with both images (header, variables, then each type's
//     rows and data image), as the result screen draws them: under 20 ms;
//   - the record sheet written to a PDF file: under 300 ms.
// The sub-tests' own measurements are computed once before timing (the
// model's benchmark covers them); the tetron lookups run on SQLite each time.

#include "../tests/persistence/ArvoreDeTeste.h"

#include "core/Configuracao.h"
#include "persistence/DAOFacade.h"
#include "results/Diagnostico.h"
#include "results/FolhaRegistro.h"
#include "services/QVT2Business.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "InstalacaoBench.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

QTemporaryDir *gPasta = nullptr;
std::unique_ptr<TCandidato> gCandidato;

bool PrepararInstalacao()
{
    gPasta = new QTemporaryDir;
    if (!PrepararInstalacaoBench(gPasta->path(), "bench_results"))
        return false;

    gCandidato = arvore::NovoCandidato();
    arvore::MarcarAvaliacao(*gCandidato->GetAvaliacao());
    // Measure every sub-test once, so that the timings are the result's own.
    TDiagnostico aquecimento;
    aquecimento.montarListaDeVariaveis(*gCandidato);
    aquecimento.definirTipoDeAnalise(1, QStringLiteral("DEM"));
    return true;
}

void SeisAnalisesComImagens(benchmark::State &state)
{
    int linhas = 0;
    for (auto _ : state) {
        TDiagnostico diagnostico;
        diagnostico.MaoDominante = gCandidato->GetMaoDominante();
        TImagemDiagnostico cabecalho;
        cabecalho.Imagem = QImage(730, TDiagnostico::ALTURA_CABECALHO, QImage::Format_RGB32);
        diagnostico.montarCabecalho(cabecalho);
        diagnostico.montarListaDeVariaveis(*gCandidato);
        linhas = 0;
        for (int tipo = 1; tipo <= QTD_TIPOS_DE_ANALISE; ++tipo) {
            diagnostico.definirTipoDeAnalise(tipo, QStringLiteral("DEM"));
            TImagemDiagnostico dados;
            dados.Imagem = QImage(730, 177, QImage::Format_RGB32);
            diagnostico.plotarDados(dados);
            linhas += diagnostico.GetQtdLinhas();
            benchmark::DoNotOptimize(dados.Imagem.constBits());
        }
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(SeisAnalisesComImagens)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void FolhaRegistroEmPdf(benchmark::State &state)
{
    const QString arquivo = gPasta->filePath(QStringLiteral("folha.pdf"));
    const QImage produto = LogoProduto();
    const QImage fabricante = LogoFabricante();
    qint64 tamanho = 0;
    for (auto _ : state) {
        TDiagnostico diagnostico;
        diagnostico.MaoDominante = gCandidato->GetMaoDominante();
        TImagemDiagnostico cabecalho;
        cabecalho.Imagem = QImage(730, TDiagnostico::ALTURA_CABECALHO, QImage::Format_RGB32);
        diagnostico.montarCabecalho(cabecalho);
        diagnostico.montarListaDeVariaveis(*gCandidato);
        TFolhaRegistro folha(std::make_unique<TImpressaoPdf>(arquivo));
        if (!folha.visualizarFolha(*gCandidato, diagnostico, QStringLiteral("DEM"), produto, fabricante,
                                   QStringLiteral("Demonstração"))) {
            state.SkipWithError("the PDF was not written");
            break;
        }
        tamanho = QFileInfo(arquivo).size();
    }
    state.counters["bytes"] = static_cast<double>(tamanho);
}
BENCHMARK(FolhaRegistroEmPdf)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints each figure against its limit after the run.
class TRelatorioLimites : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            FTempos[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Resumo() const
    {
        const std::map<std::string, double> limites = {{"SeisAnalisesComImagens/min_time:1.000", 20.0},
                                                       {"FolhaRegistroEmPdf/min_time:1.000", 300.0}};
        for (const auto &[nome, tempo] : FTempos) {
            const auto limite = limites.find(nome);
            if (limite == limites.end())
                continue;
            std::printf("%-40s %8.2f ms (limit %.0f ms): %s\n", nome.c_str(), tempo, limite->second,
                        tempo < limite->second ? "ok" : "TOO SLOW");
        }
    }

private:
    std::map<std::string, double> FTempos;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!PrepararInstalacao())
        return 1;
    TRelatorioLimites relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    relatorio.Resumo();
    gCandidato.reset();
    TQVT2Business::FreeTabelasTetrons();
    FreeDAOFacade();
    FreeConfiguracao();
    delete gPasta;
    benchmark::Shutdown();
    return 0;
}
