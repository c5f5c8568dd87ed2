#pragma once

#include <functional>

class QObject;

// Runs a user action (a click, a key, a drop). An exception it raises stops
// here, before it could unwind through Qt's event loop (or a modal dialog's
// nested one): it goes to the global failure handler, which logs and shows
// it (a business error lets the program go on); without a handler it is
// shown in a message box. The caller's window keeps its state: the action is
// written so that nothing changes before the step that may fail.
// Returns whether the action ran to its end.
bool ExecutarAcao(QObject *sender, const std::function<void()> &acao);

// The wait cursor for the life of the object, whatever happens.
class TCursorEspera
{
public:
    TCursorEspera();
    ~TCursorEspera();
    TCursorEspera(const TCursorEspera &) = delete;
    TCursorEspera &operator=(const TCursorEspera &) = delete;
};
