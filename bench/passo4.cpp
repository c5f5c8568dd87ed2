// Step 4 of the wizard on a complete assessment (six sheets, thirty marked
// sub-tests, as in tests/persistence/ArvoreDeTeste.h) and the demonstration
// tetron table: choosing an analysis type until its images are on the
// screen (rows looked up in SQLite, data image drawn, the page repainted).
// Goal: under 50 ms.

#include "../tests/persistence/ArvoreDeTeste.h"

#include "core/Configuracao.h"
#include "persistence/DAOFacade.h"
#include "results/Diagnostico.h"
#include "services/QVT2Business.h"
#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso4.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include "InstalacaoBench.h"

#include <cstdio>
#include <memory>

namespace {

QTemporaryDir *gPasta = nullptr;

bool PrepararInstalacao()
{
    gPasta = new QTemporaryDir;
    return PrepararInstalacaoBench(gPasta->path(), "bench_passo4");
}

void EscolherTipoDeAnalise(benchmark::State &state)
{
    auto candidato = arvore::NovoCandidato();
    arvore::MarcarAvaliacao(*candidato->GetAvaliacao());
    TQVT2Business::SaveCandidato(*candidato);
    TfrmAdicionarTeste wizard(*candidato);
    wizard.show();
    auto *passo4 = qobject_cast<TfrmPasso4 *>(wizard.Pagina(3));
    passo4->FormActivate();
    auto *tipos = passo4->findChild<QTreeWidget *>(QStringLiteral("lvTipoAnalise"));
    auto *dados = passo4->findChild<QLabel *>(QStringLiteral("imgAreaDados"));
    int tipo = 0;
    for (auto _ : state) {
        tipos->setCurrentItem(tipos->topLevelItem(tipo));
        dados->repaint();
        tipo = (tipo + 1) % 6;
    }
    state.counters["linhas"] = passo4->GetDiagnostico()->GetQtdLinhas();
}
BENCHMARK(EscolherTipoDeAnalise)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!PrepararInstalacao())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeDAOFacade();
    return 0;
}
