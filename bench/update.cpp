// What the update check adds to the start of the program (the main window
// waits for it, disabled, with its event loop running):
//   - no update server configured: nothing but a log line;
//   - the server refuses the connection (nothing listening on the port);
//   - the server accepts the connection and never answers: the check gives
//     up after its time limit (5 s by default), the worst case of a start.

#include "ui/WebUpdate.h"

#include <QApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

namespace {

void BM_SemServidor(benchmark::State &state)
{
    for (auto _ : state) {
        TWebUpdateForm form(nullptr, QString(), QString(), QStringLiteral("1.0.0.0"));
        benchmark::DoNotOptimize(form.CheckForAnUpdate());
    }
}
BENCHMARK(BM_SemServidor)->Unit(benchmark::kMicrosecond);

void BM_ConexaoRecusada(benchmark::State &state)
{
    // A port just freed: nothing listens there.
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost);
    const quint16 porta = livre.serverPort();
    livre.close();
    for (auto _ : state) {
        TWebUpdateForm form(nullptr, QStringLiteral("http://127.0.0.1:%1/").arg(porta), QString(), QStringLiteral("1.0.0.0"));
        if (form.CheckForAnUpdate() != TWebUpdateForm::TResultado::SemConexao)
            state.SkipWithError("the check did not fail");
    }
}
BENCHMARK(BM_ConexaoRecusada)->Unit(benchmark::kMillisecond);

void BM_ServidorMudo(benchmark::State &state)
{
    QTcpServer mudo;
    mudo.listen(QHostAddress::LocalHost);
    QList<QTcpSocket *> conexoes;
    QObject::connect(&mudo, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = mudo.nextPendingConnection())
            conexoes << s;
    });
    for (auto _ : state) {
        TWebUpdateForm form(nullptr, QStringLiteral("http://127.0.0.1:%1/").arg(mudo.serverPort()), QString(),
                            QStringLiteral("1.0.0.0"));
        if (form.CheckForAnUpdate() != TWebUpdateForm::TResultado::SemConexao)
            state.SkipWithError("the check did not fail");
    }
}
BENCHMARK(BM_ServidorMudo)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
