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
#include "ui/FrmAdicionarTeste.h"
#include "ui/FrmPasso4.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QTemporaryDir *gPasta = nullptr;

bool PrepararInstalacao()
{
    gPasta = new QTemporaryDir;
    const QString raiz = gPasta->path();
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/build-tetron-db"), raiz + QStringLiteral("/Tetrons.dat")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_passo4: build-tetron-db failed: %s\n", p.readAllStandardError().constData());
        return false;
    }
    QDir().mkpath(raiz + QStringLiteral("/Avaliacoes"));
    const QString ini = raiz + QStringLiteral("/Dorv.ini");
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("[Geral]\r\nDirAvaliacao=%1/Avaliacoes/\r\nDATFile=%1/Dorv.dat\r\nDATTetronFile=%1/Tetrons.dat\r\n")
                .arg(raiz)
                .toUtf8());
    f.close();
    SetIniFileName(ini);
    return true;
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
