// The analysis step on the demonstration sheets (A4, 150 dpi), on the
// offscreen platform:
// - opening a sheet (a click on its node until the image is read and
//   fitted), next to a plain decode of the same file in the same run;
// - from the mouse release of a mark until the screen has handled it (mark
//   taken, instruction updated, what changed painted), per kind of sub-test;
// - from the click on "Analisar" until the values are listed and painted,
//   per kind of sub-test.
// - the peak resident size with the demonstration sheets drawn at 600 dpi
//   opened one after the other (in a child process of its own).
// Goal for the second and third: under 16 ms (one frame), so the screen adds no
// visible delay to a measurement that itself takes microseconds.

#include "core/Configuracao.h"
#include "core/General.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"
#include "ui/assistente/FrmPasso3.h"
#include "ui/ajuda/ReproducaoMarcacao.h"
#include "ui/folha/VisualizadorFolha.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "MemoriaBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <map>
#include <memory>

namespace {

// A throw-away installation with the demonstration sheets and their truth
// files, the demonstration examinee 1 loaded and the step on screen.
class TAmbiente
{
public:
    static TAmbiente &Get()
    {
        static TAmbiente ambiente(150);
        return ambiente;
    }
    explicit TAmbiente(int dpi);

    bool Pronto() const { return Tela != nullptr; }
    QString Erro;

    TfrmPasso3 *Tela = nullptr;
    std::unique_ptr<TCandidato> Candidato;
    std::map<TTiposDeTeste, RSubtesteVerdade> PorTipo;
    std::map<TTiposDeTeste, TFolhaDeTeste *> FolhaDoTipo;

    QTemporaryDir FPasta;
    QWidget FJanela;
};

TAmbiente::TAmbiente(int dpi)
{
        const QString raiz = FPasta.path();
        const QString imagens = raiz + QStringLiteral("/Avaliacoes");
        QDir().mkpath(imagens);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DORV_BIN_DIR"), QCoreApplication::applicationDirPath());
        QProcess gerador;
        gerador.setProcessEnvironment(env);
        gerador.start(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/generate-demo-sheets"), imagens,
                                             QStringLiteral("--dpi"), QString::number(dpi)});
        gerador.waitForFinished(300000);
        QProcess tetrons;
        tetrons.start(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/build-tetron-db"), raiz + QStringLiteral("/Tetrons.dat")});
        tetrons.waitForFinished(120000);
        if (gerador.exitCode() != 0 || tetrons.exitCode() != 0) {
            Erro = QStringLiteral("could not generate the demonstration sheets or the tetron database");
            return;
        }
        QFile ini(raiz + QStringLiteral("/Dorv.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Geral]\r\nDirAvaliacao=%1/\r\nDATFile=%2/Dorv.dat\r\nDATTetronFile=%2/Tetrons.dat\r\n")
                      .arg(imagens, raiz)
                      .toUtf8());
        ini.close();
        SetIniFileName(ini.fileName());
        // Messages are answered without a window.
        SetMessagePresenter(std::make_unique<TScriptedMessagePresenter>());

        Candidato = TQVT2Business::LoadCandidato(1);
        TFolhasDeTeste &folhas = Candidato->GetAvaliacao()->GetFolhasDeTeste();
        for (int i = 0; i < folhas.GetCount(); ++i) {
            TFolhaDeTeste *folha = folhas.GetItems(i);
            const RFolhaVerdade verdade = RFolhaVerdade::Ler(RFolhaVerdade::ArquivoDaImagem(folha->GetNomeArquivoCompleto()));
            for (const RSubtesteVerdade &s : verdade.Subtestes) {
                if (PorTipo.count(s.Tipo) == 0) {
                    PorTipo[s.Tipo] = s;
                    FolhaDoTipo[s.Tipo] = folha;
                }
            }
        }
        auto *layout = new QVBoxLayout(&FJanela);
        layout->setContentsMargins(0, 0, 0, 0);
        Tela = new TfrmPasso3(&FJanela);
        layout->addWidget(Tela);
        Tela->SetCandidato(Candidato.get());
        FJanela.resize(1280, 900);
        FJanela.show();
        QApplication::processEvents();
        Tela->FormActivate();
}

// A click on the sheet's node, as the user opens it.
void ClicarNaFolha(TfrmPasso3 &tela, TFolhaDeTeste *folha)
{
    QTreeWidgetItem *node = tela.NodeDaFolha(folha);
    const QPoint centro = tela.tvFolhasDeTeste->visualItemRect(node).center();
    QWidget *lista = tela.tvFolhasDeTeste->viewport();
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent evento(tipo, centro, lista->mapToGlobal(centro), Qt::LeftButton,
                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(lista, &evento);
    }
}

void BM_AbrirFolha(benchmark::State &state)
{
    TAmbiente &a = TAmbiente::Get();
    if (!a.Pronto()) {
        state.SkipWithError(a.Erro.toStdString().c_str());
        return;
    }
    TFolhaDeTeste *folhas[] = {a.FolhaDoTipo[TTiposDeTeste::Lineogramas], a.FolhaDoTipo[TTiposDeTeste::ZigueZague]};
    int i = 0;
    for (auto _ : state) {
        ClicarNaFolha(*a.Tela, folhas[i++ % 2]);
        if (!a.Tela->EsperarImagem()) {
            state.SkipWithError("the sheet image was not read");
            return;
        }
        QApplication::processEvents();
    }
}

void BM_DecodificarImagem(benchmark::State &state)
{
    TAmbiente &a = TAmbiente::Get();
    if (!a.Pronto()) {
        state.SkipWithError(a.Erro.toStdString().c_str());
        return;
    }
    const QString arquivo = a.FolhaDoTipo[TTiposDeTeste::Lineogramas]->GetNomeArquivoCompleto();
    for (auto _ : state) {
        QImageReader leitor(arquivo);
        QImage imagem = leitor.read();
        benchmark::DoNotOptimize(imagem.constBits());
    }
}

// Plays one sub-test of the kind, dropping it after the analysis, and
// reports either the mean release time or the analysis time.
void Marcacao(benchmark::State &state, TTiposDeTeste tipo, bool analisar)
{
    TAmbiente &a = TAmbiente::Get();
    if (!a.Pronto()) {
        state.SkipWithError(a.Erro.toStdString().c_str());
        return;
    }
    TfrmPasso3 &tela = *a.Tela;
    if (tela.GetFolhaAtual() != a.FolhaDoTipo[tipo]) {
        ClicarNaFolha(tela, a.FolhaDoTipo[tipo]);
        tela.EsperarImagem();
    }
    TReproducaoMarcacao reproducao(tela);
    reproducao.SetConfirmar(false);
    qint64 maximo = 0;
    for (auto _ : state) {
        tela.EsperarImagem();
        const QString falha = reproducao.ReproduzirSubteste(a.PorTipo[tipo]);
        if (!falha.isEmpty()) {
            state.SkipWithError(falha.toStdString().c_str());
            return;
        }
        qint64 tempo = reproducao.GetTempoAnalisar();
        if (!analisar) {
            tempo = 0;
            for (qint64 t : reproducao.GetTemposDeSoltura()) {
                tempo += t;
                maximo = std::max(maximo, t);
            }
            tempo /= static_cast<qint64>(reproducao.GetTemposDeSoltura().size());
        } else {
            maximo = std::max(maximo, tempo);
        }
        state.SetIterationTime(static_cast<double>(tempo) * 1e-9);
    }
    state.counters["max_ms"] = static_cast<double>(maximo) * 1e-6;
}

void BM_SolturaAteInstrucao(benchmark::State &state)
{
    Marcacao(state, static_cast<TTiposDeTeste>(state.range(0)), false);
    state.SetLabel(NomeTipoDeTeste(static_cast<TTiposDeTeste>(state.range(0))).toStdString());
}

void BM_AnalisarAteValores(benchmark::State &state)
{
    Marcacao(state, static_cast<TTiposDeTeste>(state.range(0)), true);
    state.SetLabel(NomeTipoDeTeste(static_cast<TTiposDeTeste>(state.range(0))).toStdString());
}

void PorTipo(benchmark::internal::Benchmark *b)
{
    for (int t = 0; t <= static_cast<int>(TTiposDeTeste::Cadeias); ++t)
        b->Arg(t);
}

} // namespace

BENCHMARK(BM_AbrirFolha)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DecodificarImagem)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SolturaAteInstrucao)->Apply(PorTipo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AnalisarAteValores)->Apply(PorTipo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

namespace {


// The child process: the demonstration examinee's sheets drawn at 600 dpi,
// each opened in turn in the step, the peak resident size before and after.
int MedirMemoria600()
{
    const long inicio = PicoResidenteKb();
    TAmbiente ambiente(600);
    if (!ambiente.Pronto())
        return 1;
    const long pronto = PicoResidenteKb();
    TFolhasDeTeste &folhas = ambiente.Candidato->GetAvaliacao()->GetFolhasDeTeste();
    double maiorMb = 0;
    for (int i = 0; i < folhas.GetCount(); ++i) {
        ClicarNaFolha(*ambiente.Tela, folhas.GetItems(i));
        if (!ambiente.Tela->EsperarImagem())
            return 1;
        QApplication::processEvents();
        ambiente.Tela->Visualizador()->viewport()->repaint();
        maiorMb = std::max(maiorMb, ambiente.Tela->Visualizador()->GetImagem().sizeInBytes() / 1048576.0);
    }
    std::printf("memoria %d %.1f %.1f %.1f %.1f\n", folhas.GetCount(), inicio / 1024.0, pronto / 1024.0, PicoResidenteKb() / 1024.0,
                maiorMb);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    if (argc == 2 && std::string(argv[1]) == "--memoria-600") {
        QApplication app(argc, argv);
        const int resultado = MedirMemoria600();
        // The connection goes before the application object does.
        FreeDAOFacade();
        return resultado;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Goal: release to instruction and Analisar to values under 16 ms per kind.\n");

    QProcess filho;
    filho.start(QApplication::applicationFilePath(), {QStringLiteral("--memoria-600")});
    if (filho.waitForFinished(600000) && filho.exitCode() == 0) {
        const QList<QByteArray> v = filho.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        std::printf("peak RSS of the step with the %s demonstration sheets at 600 dpi opened in turn: %.1f MB (%.1f MB at start, "
                    "%.1f MB with the step on screen; largest decoded sheet %.1f MB)\n",
                    v.value(1).constData(), v.value(4).toDouble(), v.value(2).toDouble(), v.value(3).toDouble(), v.value(5).toDouble());
    } else {
        std::printf("memory measurement at 600 dpi failed: %s\n", filho.readAllStandardError().constData());
    }
    return 0;
}
