// dorv-cli: the command-line companion of Dorv. It runs the program's own
// processes without a screen, so that they can be scheduled. See Comandos.h
// for how commands are added.

#include "Comandos.h"

#include "core/General.h"
#include "core/TravaInstalacao.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    PrepararFusoHorario();
    // No screen, ever: commands that draw (QPdfWriter) do so off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList linha;
    for (int i = 1; i < argc; ++i)
        linha << QString::fromLocal8Bit(argv[i]);
    // Fonts are measured and drawn only under a GUI application; the other
    // commands keep to the plain one.
    const std::unique_ptr<QCoreApplication> app = ComandoDesenha(linha)
                                                      ? std::make_unique<QGuiApplication>(argc, argv)
                                                      : std::make_unique<QCoreApplication>(argc, argv);
    // The name the installation's lock shows while a restore holds it.
    QCoreApplication::setApplicationName(TTravaInstalacao::NomeDorvCli);
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    return ExecutarLinhaDeComando(argumentos);
}
