// Computes every variable of a complete assessment (six sheets, fifteen
// sub-tests per hand) from a fresh state, with the debug log off and on.
// Target: well under 1 ms per assessment with the debug log off.
// The markings (realistic counts of elements per kind) are the ones the
// persistence tests and benchmarks save.

#include "../tests/persistence/ArvoreDeTeste.h"

#include "core/LoggingConfigurator.h"
#include "model/Avaliacao.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"

#include <QPair>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Every sheet type once, with every admitted sub-test of both hands.
struct TAvaliacaoMarcada
{
    TAvaliacao Avaliacao;
    std::vector<TTeste *> Testes;

    TAvaliacaoMarcada()
    {
        arvore::MarcarAvaliacao(Avaliacao);
        const TFolhasDeTeste &folhas = Avaliacao.GetFolhasDeTeste();
        for (int f = 0; f < folhas.GetCount(); ++f) {
            const TTestes &testes = folhas.GetItems(f)->GetTestes();
            for (int i = 0; i < testes.GetCount(); ++i)
                Testes.push_back(testes.GetItems(i));
        }
    }

    // Every variable of every sub-test, each test recomputed from scratch.
    double CalcularTudo()
    {
        for (TTeste *teste : Testes)
            teste->Recalcular();
        double soma = 0;
        for (TTeste *teste : Testes) {
            for (const RVariavelTeste &v : teste->ListaVariaveis())
                soma += v.Valor;
        }
        return soma;
    }
};

void Medir(benchmark::State &state)
{
    TAvaliacaoMarcada avaliacao;
    try {
        avaliacao.CalcularTudo();
    } catch (const EAppException &e) {
        state.SkipWithError(e.Message().toStdString().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(avaliacao.CalcularTudo());
    state.counters["subtestes"] = static_cast<double>(avaliacao.Testes.size());
}

void BM_TodasAsVariaveis_DebugDesligado(benchmark::State &state)
{
    TLoggingConfigurator::Shutdown();
    Medir(state);
}

void BM_TodasAsVariaveis_DebugLigado(benchmark::State &state)
{
    QTemporaryDir dir;
    const QList<QPair<QString, QString>> secao = {
        {QStringLiteral("log4delphi.rootLogger"), QStringLiteral("DEBUG, A")},
        {QStringLiteral("log4delphi.appender.A"), QStringLiteral("TFileAppender")},
        {QStringLiteral("log4delphi.appender.A.File"), dir.path() + QStringLiteral("/bench.log")},
    };
    if (!TLoggingConfigurator::Configure(secao, dir.path())) {
        state.SkipWithError("could not configure the debug log");
        return;
    }
    Medir(state);
    TLoggingConfigurator::Shutdown();
}

} // namespace

BENCHMARK(BM_TodasAsVariaveis_DebugDesligado)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TodasAsVariaveis_DebugLigado)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
