#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

// Receives every exception that escapes an event handler of the message loop
// (the application class of the desktop program hands them over).
using TAppExceptionHandler = std::function<void(QObject *sender, std::exception_ptr e)>;

// Installs the global handler; an empty one removes it.
void SetAppExceptionHandler(TAppExceptionHandler handler);
// Hands the exception to the installed handler. False when none is installed:
// the caller then falls back to the default behaviour.
bool HandleAppException(QObject *sender, std::exception_ptr e);

// The logging module: lives from start-up to shutdown. Creating it configures
// the log from Dorv.ini and installs the global failure handler; destroying it
// removes the handler and closes the log.
class TLoggerDataModule
{
public:
    TLoggerDataModule();
    ~TLoggerDataModule();
    TLoggerDataModule(const TLoggerDataModule &) = delete;
    TLoggerDataModule &operator=(const TLoggerDataModule &) = delete;

    void DataModuleCreate();
    void DataModuleDestroy();

    // The global failure handler: business exceptions are logged at ERROR
    // and shown, and the program goes on; anything else is logged at FATAL,
    // shown, and ends the message loop so that the normal shutdown runs.
    void AppException(QObject *sender, std::exception_ptr e);

private:
    bool FCreated = false;
};

// Shown for an exception that carries no message of its own.
QString MensagemExcecaoDesconhecida();
