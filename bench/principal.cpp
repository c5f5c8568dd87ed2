// The main window on a clinic of 10,000 examinees, and the program's start:
//  - PopulaGridView (listing, model reset, grid laid out and painted once)
//    next to the bare listing of the business service (goal: the whole
//    within 1.3 times the listing);
//  - the listing next to the same SELECT run through the sqlite3 C library,
//    stepping every row and reading every column (goal: within 2 times);
//  - the start of the program to the main window shown with its listing, on
//    the demonstration data (goal: under 1 s), in two parts: the process
//    itself (a second start, which loads the program, makes its
//    application object and ends at the single-instance check) and, inside
//    one process, the program's start-up to the grid painted.

#include "../tests/persistence/ArvoreDeTeste.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/LoggingConfigurator.h"
#include "model/Candidato.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"
#include "ui/aplicacao/DorvProgram.h"
#include "ui/principal/FrmPrincipal.h"
#include "ui/principal/GridCandidatos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace {

using namespace arvore;

constexpr int kExaminandos = 10000;

// The SELECT of the listing of all examinees by name, as the program runs it.
const char *const kSelect =
    "SELECT c.ID, c.Nome, c.TipoDocumento, c.Documento, c.DataNascimento, c.Naturalidade, c.Sexo, c.EstadoCivil, "
    "c.GrauDeInstrucao, c.Profissao, c.MaoDominante, c.JaFezOTeste, c.ParaQueFez, c.UtilizaAlgumMedicamento, "
    "c.MedicamentosUtilizados, a.ID as Avaliacao_ID, a.DataAplicacaoDoTeste, a.TipoAplicacao, "
    "a.CompreendeuAsIntrucoesDoTeste, a.ComportamentoDuranteTeste, a.NomeAvaliador, a.PsicologoResponsavel, a.CRP, "
    "a.DataInclusao, a.HorarioAplicacao, a.DuracaoAplicacao, a.QtdDiasAplicacao, a.Status, a.MotivoAvaliacao, "
    "a.OutroMotivo, a.Observacao, a.Bloqueada, a.Grupo_ID, a.TabelaTetron_ID FROM Candidato c JOIN Avaliacao a On "
    "c.ID = a.Candidato_ID ORDER BY c.Nome COLLATE NOCASE";

// Two installations in a temporary folder: "clinica" with 10,000 examinees
// and "demo" with the demonstration data only. Each has its Dorv.ini, image
// folder and an empty tetron database.
class TAmbiente
{
public:
    static TAmbiente &Get()
    {
        static TAmbiente ambiente;
        return ambiente;
    }

    QString Ini(const QString &nome) const { return FDir.filePath(nome + QStringLiteral("/Dorv.ini")); }
    QString Banco(const QString &nome) const { return FDir.filePath(nome + QStringLiteral("/Dorv.dat")); }
    QString Pasta() const { return FDir.path(); }

    // Makes the installation the one the program reads.
    void Usar(const QString &nome)
    {
        SetIniFileName(Ini(nome));
        FreeConfiguracao();
        FreeDAOFacade();
    }

    bool Pronto = false;

private:
    TAmbiente()
    {
        TLoggingConfigurator::Shutdown();
        for (const QString &nome : {QStringLiteral("clinica"), QStringLiteral("demo")}) {
            const QString pasta = FDir.filePath(nome);
            QDir().mkpath(pasta + QStringLiteral("/Avaliacoes"));
            QFile(pasta + QStringLiteral("/Tetrons.dat")).open(QIODevice::WriteOnly);
            QFile ini(Ini(nome));
            if (!ini.open(QIODevice::WriteOnly))
                return;
            ini.write(QStringLiteral("[Geral]\r\nDirAvaliacao=%1/Avaliacoes\r\nDATFile=%1/Dorv.dat\r\nDATTetronFile=%1/Tetrons.dat\r\n"
                                     "ApresentarMensagemCPF=N\r\n")
                          .arg(pasta)
                          .toUtf8());
        }
        Usar(QStringLiteral("demo"));
        DAOFacade();
        Usar(QStringLiteral("clinica"));
        TDAOFacade &facade = DAOFacade();
        TDAOConnection &conexao = facade.GetConnection();
        conexao.StartTransaction();
        // 9,998 examinees besides the two demonstration ones, with dates as a
        // real archive has them.
        for (int i = 0; i < kExaminandos - 2; ++i) {
            auto c = NovoCandidato(QStringLiteral("Candidato %1").arg((i * 7919) % 9998, 5, 10, QLatin1Char('0')));
            c->SetDataNascimento(Data(1950, 1, 1).addDays((i * 37) % 20000));
            const QDateTime aplicacao = Data(2015, 1, 1).addDays(i % 1500);
            c->GetAvaliacao()->SetDataAplicacaoDoTeste(aplicacao);
            c->GetAvaliacao()->SetDataInclusao(aplicacao.addSecs(28800 + (i * 131) % 30000));
            facade.GetCandidatoDAO().Save(*c);
            facade.GetAvaliacaoDAO().Save(*c->GetAvaliacao());
        }
        conexao.CommitTransaction();
        Pronto = true;
    }

    QTemporaryDir FDir;
};

#define EXIGE_AMBIENTE(state)                                                                                        \
    if (!TAmbiente::Get().Pronto) {                                                                                  \
        state.SkipWithError("could not prepare the installations");                                                 \
        return;                                                                                                      \
    }

void BM_ListagemDoNegocio(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    TAmbiente::Get().Usar(QStringLiteral("clinica"));
    int quantidade = 0;
    for (auto _ : state) {
        auto lista = std::make_unique<TCandidatos>();
        TQVT2Business::GetAllCandidatos(*lista, 0, 0);
        quantidade = lista->GetCount();
        state.PauseTiming();
        lista.reset();
        state.ResumeTiming();
    }
    state.counters["candidatos"] = quantidade;
}

void BM_PopulaGridView(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    TAmbiente::Get().Usar(QStringLiteral("clinica"));
    TfrmPrincipal::SetAnimacoes(false);
    TfrmPrincipal janela;
    janela.resize(1280, 800);
    janela.show();
    if (!QTest::qWaitFor([&] { return janela.PainelStatus(0)->text() == QStringLiteral("\\QVT"); }, 30000)) {
        state.SkipWithError("the main window did not list the examinees");
        return;
    }
    int quantidade = 0;
    for (auto _ : state) {
        janela.PopulaGridView();
        // Laid out and painted once, as the screen shows it.
        QPixmap quadro = janela.Grid()->viewport()->grab();
        benchmark::DoNotOptimize(quadro);
        quantidade = janela.Modelo()->rowCount();
    }
    state.counters["candidatos"] = quantidade;
}

void BM_SelectSqlite3Direto(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(TAmbiente::Get().Banco(QStringLiteral("clinica")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        state.SkipWithError("could not open the database");
        return;
    }
    int quantidade = 0;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
        const int colunas = sqlite3_column_count(stmt);
        quantidade = 0;
        size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < colunas; ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_INTEGER)
                    bytes += static_cast<size_t>(sqlite3_column_int64(stmt, i));
                else {
                    const unsigned char *texto = sqlite3_column_text(stmt, i);
                    bytes += texto ? static_cast<size_t>(sqlite3_column_bytes(stmt, i)) : 0;
                }
            }
            ++quantidade;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
    state.counters["candidatos"] = quantidade;
}

// The same SELECT through Qt SQL, forward only, reading every value: the
// share of the driver layer the program is built on.
void BM_SelectQtSql(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    int quantidade = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench.qtsql"));
        db.setDatabaseName(TAmbiente::Get().Banco(QStringLiteral("clinica")));
        if (!db.open()) {
            state.SkipWithError("could not open the database");
            return;
        }
        for (auto _ : state) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QString::fromLatin1(kSelect));
            q.exec();
            const int colunas = q.record().count();
            quantidade = 0;
            while (q.next()) {
                for (int i = 0; i < colunas; ++i) {
                    QVariant v = q.value(i);
                    benchmark::DoNotOptimize(v);
                }
                ++quantidade;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench.qtsql"));
    state.counters["candidatos"] = quantidade;
}

// Inside one process: the program's start (log module, translations, main
// window) to the window shown with its groups and grid filled and painted,
// and its shutdown after the clock stops.
void BM_InicioAteJanelaPrincipal(benchmark::State &state)
{
    EXIGE_AMBIENTE(state)
    for (auto _ : state) {
        TAmbiente::Get().Usar(QStringLiteral("demo"));
        TDorvProgram programa;
        programa.Start();
        auto *janela = static_cast<TfrmPrincipal *>(programa.MainWindow());
        if (!QTest::qWaitFor([&] { return janela->PainelStatus(0)->text() == QStringLiteral("\\QVT"); }, 30000)) {
            state.SkipWithError("the main window did not list the examinees");
            break;
        }
        QPixmap quadro = janela->grab();
        benchmark::DoNotOptimize(quadro);
        state.PauseTiming();
        programa.Shutdown();
        state.ResumeTiming();
    }
}

// The process part of a start: the program file loaded and linked, its
// application object made, up to the single-instance check, measured as a
// second start that finds the first one running and ends there.
void BM_ProcessoDoPrograma(benchmark::State &state)
{
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/Dorv");
    if (!QFile::exists(programa)) {
        state.SkipWithError("Dorv is not built beside the benchmark");
        return;
    }
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess primeiro;
    primeiro.setProcessEnvironment(ambiente);
    primeiro.start(programa, {});
    if (!primeiro.waitForStarted(10000)) {
        state.SkipWithError("could not start Dorv");
        return;
    }
    QTest::qWait(1500);
    for (auto _ : state) {
        QProcess segundo;
        segundo.setProcessEnvironment(ambiente);
        segundo.start(programa, {});
        segundo.waitForFinished(30000);
    }
    primeiro.kill();
    primeiro.waitForFinished(5000);
}

} // namespace

BENCHMARK(BM_ListagemDoNegocio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulaGridView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectSqlite3Direto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectQtSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InicioAteJanelaPrincipal)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProcessoDoPrograma)->Unit(benchmark::kMillisecond)->Iterations(5);

namespace {

class TRelatorio : public benchmark::ConsoleReporter
{
public:
    TRelatorio()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                FSegundos[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
                FCpu[run.run_name.function_name] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto tempo = [](const std::map<std::string, double> &tempos, const char *nome) {
            const auto it = tempos.find(nome);
            return it == tempos.end() ? -1.0 : it->second;
        };
        // Wall-clock ratios swing when the machine is shared; the CPU time of
        // the process is given beside them.
        const auto razao = [&](const char *titulo, const char *a, const char *b, double meta) {
            const double ra = tempo(FSegundos, a), rb = tempo(FSegundos, b);
            const double ca = tempo(FCpu, a), cb = tempo(FCpu, b);
            if (ra > 0 && rb > 0 && ca > 0 && cb > 0)
                std::printf("%s: %.1f ms, %.2f times (CPU %.1f ms, %.2f times; goal %.1f)\n", titulo, ra * 1000, ra / rb, ca * 1000,
                            ca / cb, meta);
        };
        razao("PopulaGridView of 10,000 examinees next to the business listing", "BM_PopulaGridView", "BM_ListagemDoNegocio", 1.3);
        razao("Business listing next to the same SELECT through sqlite3", "BM_ListagemDoNegocio", "BM_SelectSqlite3Direto", 2.0);
        razao("Qt SQL alone next to sqlite3", "BM_SelectQtSql", "BM_SelectSqlite3Direto", 2.0);
        const double inicio = tempo(FSegundos, "BM_InicioAteJanelaPrincipal");
        const double processo = tempo(FSegundos, "BM_ProcessoDoPrograma");
        if (inicio > 0 && processo > 0)
            std::printf("Start to main window shown: %.0f ms (process %.0f ms + start-up %.0f ms; goal 1000 ms)\n",
                        (inicio + processo) * 1000, processo * 1000, inicio * 1000);
    }

private:
    std::map<std::string, double> FSegundos;
    std::map<std::string, double> FCpu;
};

} // namespace

int main(int argc, char **argv)
{
    PrepararFusoHorario();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    SetMessagePresenter(std::make_unique<TScriptedMessagePresenter>());
    benchmark::Initialize(&argc, argv);
    TRelatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    benchmark::Shutdown();
    // The connections go while the application object still exists.
    FreeDAOFacade();
    FreeConfiguracao();
    return 0;
}
