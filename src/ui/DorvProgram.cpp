#include "DorvProgram.h"

#include "persistence/DAOFacade.h"

#include "FrmPrincipal.h"
#include "SingleInstance.h"

#include "core/Configuracao.h"
#include "core/LoggerDataModule.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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
    CarregarTraducoes();

    // The window fills its groups and grid once it is on screen: that first
    // listing reads the configuration and opens the database, and a failure
    // there ends the program through the failure handler.
    FMainWindow = std::make_unique<TfrmPrincipal>();
    FMainWindow->showMaximized();
}

void TDorvProgram::CarregarTraducoes()
{
    // Qt's own dialogs and buttons speak Portuguese.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (FTradutor)
        return;
    FTradutor = std::make_unique<QTranslator>();
    if (FTradutor->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(FTradutor.get());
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
