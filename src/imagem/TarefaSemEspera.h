#pragma once

#include <QObject>

#include <functional>

// Work that may never end (a read from a hung network share) run on a
// thread of its own that nobody waits for: not a window that closes, not the
// program when it quits.
//
// 'aoTerminar' runs once on the thread of 'contexto': with true after the
// work ended, or with false when 'limiteMs' passed first (the work's late
// end is then dropped). Nothing runs once 'contexto' is gone.
namespace TarefaSemEspera {

// How long a sheet image may take to read before the window says so.
inline constexpr int LimiteLeituraMs = 30000;

void Iniciar(QObject *contexto, std::function<void()> trabalho, std::function<void(bool concluida)> aoTerminar,
             int limiteMs = LimiteLeituraMs);

} // namespace TarefaSemEspera
