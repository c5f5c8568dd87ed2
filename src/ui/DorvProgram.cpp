#include "DorvProgram.h"

#include "persistence/DAOFacade.h"

#include "SingleInstance.h"

#include "core/Configuracao.h"
#include "core/LoggerDataModule.h"

#include <QApplication>
#include <QWidget>

TDorvProgram::TDorvProgram() = default;

TDorvProgram::~TDorvProgram()
{
    Shutdown();
}

void TDorvProgram::AttachSingleInstance(TSingleInstance *instance)
{
    connect(instance, &TSingleInstance::activationRequested, this, &TDorvProgram::BringToFront);
}

void TDorvProgram::Start()
{
    FLoggerDataModule = std::make_unique<TLoggerDataModule>();

    // Stands in for the main window until it exists.
    FMainWindow = std::make_unique<QWidget>();
    FMainWindow->setWindowTitle(QStringLiteral("Dorv " DORV_VERSION));
    FMainWindow->resize(800, 600);
    FMainWindow->show();

    // The configuration's first need; a missing or invalid file ends the
    // program through the failure handler.
    QMetaObject::invokeMethod(this, [] { getConfiguracao(); }, Qt::QueuedConnection);
}

int TDorvProgram::Run()
{
    const int code = QApplication::exec();
    Shutdown();
    return code;
}

void TDorvProgram::Shutdown()
{
    FMainWindow.reset();
    // The database connections go before the log and the configuration they use.
    FreeDAOFacade();
    FLoggerDataModule.reset();
    FreeConfiguracao();
}

void TDorvProgram::BringToFront()
{
    if (!FMainWindow)
        return;
    FMainWindow->setWindowState((FMainWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    FMainWindow->show();
    FMainWindow->raise();
    FMainWindow->activateWindow();
}
