// Computes every variable of a complete assessment (six sheets, fifteen
// sub-tests per hand) from a fresh state, with the debug log off and on.
// Target: well under 1 ms per assessment with the debug log off.

#include "core/LoggingConfigurator.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/CreateNewTeste.h"
#include "model/FolhaDeTeste.h"
#include "model/Teste.h"

#include <QPair>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// ------------------------------------------------------------ markings
//
// One function per kind of sub-test: creates the test on the sheet and marks
// it as the psychologist would, with realistic counts of elements. A kind
// whose class does not exist yet has no entry in kMarcadores and is left out
// of the assessment.

using TMarcador = void (*)(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo);

TTeste *Criar(TFolhaDeTeste &folha, TTiposDeTeste tipo, TMao mao, TSubTiposDeTeste subTipo)
{
    TTeste *teste = CreateNewTeste(tipo, folha.GetTestes());
    teste->SetMao(mao);
    teste->SetSubTipo(subTipo);
    return teste;
}

// Model line and the last line drawn, a few millimetres off.
void MarcarLineogramas(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TElementosTeste &e = Criar(folha, TTiposDeTeste::Lineogramas, mao, subTipo)->GetElementos();
    const double d = mao == TMao::Direita ? 2.5 : -1.5;
    if (subTipo == TSubTiposDeTeste::Horizontais) {
        e.Add(std::make_unique<TReta>(20, 60, 120, 60.4));
        e.Add(std::make_unique<TReta>(18 + d, 55.2, 112 + d, 54.1));
    } else {
        e.Add(std::make_unique<TReta>(60, 20, 60.3, 120));
        e.Add(std::make_unique<TReta>(63 + d, 26, 62.2 + d, 117));
    }
}

// Vertical line between the stairs, third-step and top lines, then twenty
// step vertices: ten up, ten down (the ascending stair is on the right of
// the turned sheet for the left hand).
void MarcarEscadas(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TElementosTeste &e = Criar(folha, TTiposDeTeste::Escadas, mao, subTipo)->GetElementos();
    e.Add(std::make_unique<TReta>(100, 10, 100.5, 150));
    e.Add(std::make_unique<TReta>(10, 130, 190, 130.5));
    e.Add(std::make_unique<TReta>(10, 30.2, 190, 30));
    const double lado = mao == TMao::Direita ? -1 : 1;
    for (int i = 0; i < 10; ++i) // ascending
        e.Add(std::make_unique<TQuadrado>(100 + lado * (95 - 9 * i), 139 - 10.3 * i, 102 + lado * (95 - 9 * i), 141 - 10.3 * i));
    for (int i = 0; i < 10; ++i) // descending
        e.Add(std::make_unique<TQuadrado>(100 - lado * (5 + 9.2 * i), 40 + 10 * i, 102 - lado * (5 + 9.2 * i), 42 + 10 * i));
}

// Model circle and the last circle drawn.
void MarcarCirculos(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TElementosTeste &e = Criar(folha, TTiposDeTeste::Circulos, mao, subTipo)->GetElementos();
    e.Add(std::make_unique<TQuadrado>(20, 20, 40, 40));
    e.Add(std::make_unique<TQuadrado>(22.4, 17.1, 43.2, 37.6));
}

// Rectangle around the third link, the two band lines 50 mm apart as the
// analysis draws them from it, then a rectangle around each link inside the
// band: twelve going up, eleven going down, drifting a little sideways.
void MarcarCadeias(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TElementosTeste &e = Criar(folha, TTiposDeTeste::Cadeias, mao, subTipo)->GetElementos();
    const bool sobe = subTipo == TSubTiposDeTeste::Egocifugo || subTipo == TSubTiposDeTeste::Ascendentes;
    const double desvio = mao == TMao::Direita ? 0.3 : -0.25;
    if (sobe) {
        e.Add(std::make_unique<TQuadrado>(40, 100, 50, 110));
        e.Add(std::make_unique<TReta>(0, 100, 90, 100));
        e.Add(std::make_unique<TReta>(0, 50, 90, 50));
        for (int i = 0; i < 12; ++i) {
            const double x = 45 + desvio * i;
            const double y = 97 - 4 * i;
            e.Add(std::make_unique<TQuadrado>(x - 3, y - 1.8, x + 3.1, y + 1.7));
        }
    } else {
        e.Add(std::make_unique<TQuadrado>(40, 140, 50, 150));
        e.Add(std::make_unique<TReta>(0, 150, 90, 150));
        e.Add(std::make_unique<TReta>(0, 200, 90, 200));
        for (int i = 0; i < 11; ++i) {
            const double x = 45 - desvio * i;
            const double y = 153 + 4.2 * i;
            e.Add(std::make_unique<TQuadrado>(x - 2.9, y - 1.7, x + 3, y + 1.9));
        }
    }
}

// Starting line, the line 100 mm away as the analysis draws it from the
// starting line's second end, then the zigzag: twenty clicked vertices from
// just outside the band to just beyond the far line, drifting sideways. The
// Egocípeto climbs in longer steps, so the pair has different angle counts.
void MarcarZigZag(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TElementosTeste &e = Criar(folha, TTiposDeTeste::ZigueZague, mao, subTipo)->GetElementos();
    const bool sobe = subTipo == TSubTiposDeTeste::Egocifugo;
    const double yInicio = sobe ? 170 : 40;
    const double sentido = sobe ? -1 : 1;
    e.Add(std::make_unique<TReta>(20, yInicio, 180, yInicio + 0.3));
    e.Add(std::make_unique<TReta>(20, yInicio + 100 * sentido, 180, yInicio + 100 * sentido + 0.3));
    // The right hand's first stroke goes right, the left hand's left.
    const double primeira = mao == TMao::Direita ? 70 : 130;
    const double segunda = mao == TMao::Direita ? 130 : 70;
    const double passo = sobe ? 5.4 : 6.1;
    std::vector<std::unique_ptr<TPonto>> vertices;
    for (int i = 0; i < 20; ++i)
        vertices.push_back(std::make_unique<TPonto>((i % 2 == 0 ? primeira : segunda) + 0.4 * i,
                                                    yInicio - 2 * sentido + passo * sentido * i));
    e.Add(std::make_unique<TPoliLinha>(std::move(vertices)));
}

// Base line, band start after the sixth line and the line 100 mm beyond it
// (both parallel to the base, as the analysis draws them from one click),
// then fifteen drawn lines (fourteen for Egocípeto) about 80 mm long,
// slightly tilted and drifting sideways.
void MarcarParalelas(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TElementosTeste &e = Criar(folha, TTiposDeTeste::Paralelas, mao, subTipo)->GetElementos();
    const bool sobe = subTipo == TSubTiposDeTeste::Egocifugo;
    const double yBase = sobe ? 200 : 10;
    const double sentido = sobe ? -1 : 1;
    const double yLinha1 = yBase + 50 * sentido;
    e.Add(std::make_unique<TReta>(20, yBase, 180, yBase + 0.4));
    e.Add(std::make_unique<TReta>(20, yLinha1, 180, yLinha1 + 0.4));
    e.Add(std::make_unique<TReta>(20, yLinha1 + 100 * sentido, 180, yLinha1 + 100 * sentido + 0.4));
    const double desvio = mao == TMao::Direita ? 0.35 : -0.3;
    const int quantidade = sobe ? 15 : 14;
    for (int i = 0; i < quantidade; ++i) {
        const double x = 100 + desvio * i;
        const double y = yLinha1 + (4 + 6.5 * i) * sentido;
        e.Add(std::make_unique<TReta>(x - 40 - 0.2 * (i % 3), y + 0.3, x + 39 + 0.3 * (i % 4), y - 0.2));
    }
}

// Base of the printed U and base of the last U drawn, a few millimetres off.
void MarcarUs(TFolhaDeTeste &folha, TMao mao, TSubTiposDeTeste subTipo)
{
    TElementosTeste &e = Criar(folha, TTiposDeTeste::Us, mao, subTipo)->GetElementos();
    const double d = mao == TMao::Direita ? 2.2 : -1.7;
    e.Add(std::make_unique<TReta>(30, 100, 70, 100.2));
    e.Add(std::make_unique<TReta>(33 + d, 97.4, 74 + d, 96.9));
}

const std::map<TTiposDeTeste, TMarcador> kMarcadores = {
    {TTiposDeTeste::Us, MarcarUs},
    {TTiposDeTeste::Paralelas, MarcarParalelas},
    {TTiposDeTeste::ZigueZague, MarcarZigZag},
    {TTiposDeTeste::Lineogramas, MarcarLineogramas},
    {TTiposDeTeste::Escadas, MarcarEscadas},
    {TTiposDeTeste::Circulos, MarcarCirculos},
    {TTiposDeTeste::Cadeias, MarcarCadeias},
};

// ------------------------------------------------------------ assessment

// Every sheet type once, with every admitted sub-test of both hands whose
// kind has a marker.
struct TAvaliacaoMarcada
{
    TFolhasDeTeste Folhas;
    std::vector<TTeste *> Testes;

    TAvaliacaoMarcada()
    {
        int numero = 837501;
        for (TTipoFolha tipoFolha : TODOS_TIPOS_FOLHA) {
            TFolhaDeTeste *folha = TFolhaDeTeste::Create(Folhas);
            folha->SetNumeroFolha(numero++);
            folha->SetTipoFolha(tipoFolha);
            for (TTiposDeTeste tipo : TODOS_TIPOS_DE_TESTE) {
                const auto marcador = kMarcadores.find(tipo);
                if (marcador == kMarcadores.end())
                    continue;
                for (TSubTiposDeTeste subTipo : TODOS_SUBTIPOS_DE_TESTE) {
                    if (!TesteAdmitido(tipoFolha, tipo, subTipo))
                        continue;
                    for (TMao mao : TODAS_MAOS)
                        marcador->second(*folha, mao, subTipo);
                }
            }
            for (int i = 0; i < folha->GetTestes().GetCount(); ++i)
                Testes.push_back(folha->GetTestes().GetItems(i));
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
