// Proposals of marks, one sub-test at a time, on the demonstration sheets
// drawn with the look of a scan at 150 and 300 dpi: the time of one proposal
// for each kind (the mean over every sub-test of that kind on two
// examinees' sheets, and the slowest one as a counter). A psychologist waits
// for this after choosing the test: it should stay well under 200 ms.

#include "assist/SugestaoMarcas.h"

#include "../tests/assist/FolhasGeradas.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

const std::vector<RCasoAssist> &Casos(int dpi)
{
    static std::map<int, std::vector<RCasoAssist>> casos;
    auto it = casos.find(dpi);
    if (it == casos.end())
        it = casos.emplace(dpi, CasosGerados(5, dpi, true)).first;
    return it->second;
}

void Proposta(benchmark::State &estado, assist::TTipo tipo, int dpi)
{
    std::vector<const RCasoAssist *> doTipo;
    for (const RCasoAssist &c : Casos(dpi))
        if (c.Tipo == tipo)
            doTipo.push_back(&c);
    if (doTipo.empty()) {
        estado.SkipWithError("nenhum subteste deste tipo nas folhas");
        return;
    }
    size_t i = 0;
    double pior = 0;
    for (auto _ : estado) {
        const auto inicio = std::chrono::steady_clock::now();
        assist::TProposta p = assist::SugerirMarcas(doTipo[i++ % doTipo.size()]->Pedido());
        pior = std::max(pior, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
        benchmark::DoNotOptimize(p);
    }
    estado.counters["pior_ms"] = pior;
    estado.counters["subtestes"] = static_cast<double>(doTipo.size());
}

void Registrar()
{
    const std::pair<const char *, assist::TTipo> tipos[] = {
        {"Lineogramas", assist::TTipo::Lineogramas}, {"ZigueZague", assist::TTipo::ZigueZague},
        {"Escadas", assist::TTipo::Escadas},         {"Circulos", assist::TTipo::Circulos},
        {"Cadeias", assist::TTipo::Cadeias},         {"Paralelas", assist::TTipo::Paralelas},
        {"Us", assist::TTipo::Us}};
    for (int dpi : {150, 300})
        for (const auto &[nome, tipo] : tipos)
            benchmark::RegisterBenchmark((std::string("Proposta/") + nome + "/" + std::to_string(dpi) + "dpi").c_str(),
                                         Proposta, tipo, dpi)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Registrar();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
