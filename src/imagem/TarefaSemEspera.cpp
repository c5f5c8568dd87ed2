#include "TarefaSemEspera.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <thread>

namespace TarefaSemEspera {

namespace {
struct REstado
{
    bool Entregue = false; // touched on the context's thread only
    std::function<void(bool)> AoTerminar;
};
} // namespace

void Iniciar(QObject *contexto, std::function<void()> trabalho, std::function<void(bool concluida)> aoTerminar, int limiteMs)
{
    auto estado = std::make_shared<REstado>();
    estado->AoTerminar = std::move(aoTerminar);
    QPointer<QObject> alvo(contexto);
    const auto entregar = [estado](bool concluida) {
        if (estado->Entregue)
            return;
        estado->Entregue = true;
        auto aviso = std::move(estado->AoTerminar);
        aviso(concluida);
    };
    if (limiteMs > 0)
        QTimer::singleShot(limiteMs, contexto, [entregar] { entregar(false); });
    // A detached thread, not a pool's: the global pool is waited for when
    // the program quits, and a read blocked in the kernel would hold it.
    std::thread([trabalho = std::move(trabalho), alvo, entregar]() mutable {
        trabalho();
        trabalho = nullptr;
        // The application object outlives every window; the call is dropped
        // if the context is gone by then, and while the program quits.
        if (QCoreApplication *aplicacao = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                aplicacao,
                [alvo, entregar] {
                    if (alvo)
                        entregar(true);
                },
                Qt::QueuedConnection);
    }).detach();
}

} // namespace TarefaSemEspera
