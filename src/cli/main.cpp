// dorv-cli: the command-line companion of Dorv. It runs the program's own
// processes without a screen, so that they can be scheduled. See Comandos.h
// for how commands are added.

#include "Comandos.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // No screen, ever: commands that draw (QPdfWriter) do so off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    return ExecutarLinhaDeComando(argumentos);
}
