#pragma once

#include "ui/ajuda/DemonstracaoMarcacao.h"

#include <QObject>

#include <memory>

class QTranslator;
class QWidget;
class TLoggerDataModule;
class TSingleInstance;

// Start-up, message loop and shutdown of the desktop program, after the
// application object exists and the single-instance check has passed.
class TDorvProgram : public QObject
{
    Q_OBJECT
public:
    TDorvProgram();
    ~TDorvProgram() override;

    // The running instance comes to the front when a later start asks.
    void AttachSingleInstance(TSingleInstance *instance);

    // Creates the logging module (log configured, failure handler installed)
    // and the main window, and queues the reading of the configuration so
    // that a failure there reaches the failure handler from the loop.
    void Start();
    // Runs the message loop until the window closes or the program is told
    // to end, then shuts down. Returns the loop's exit code.
    int Run();
    // Destroys the window, the logging module (handler removed, log files
    // closed) and the configuration. Safe to call more than once.
    void Shutdown();

    QWidget *MainWindow() const { return FMainWindow.get(); }
    TLoggerDataModule *LoggerDataModule() const { return FLoggerDataModule.get(); }

    void BringToFront();

    // Once the main window shows, the marking demonstration runs for the
    // examinee (Dorv --demonstrar-marcacao); with SairAoTerminar the program
    // ends when it is done, with exit code 0 or 1.
    void SetDemonstracao(const TDemonstracaoMarcacao::ROpcoes &opcoes);
    // Once the examinees are listed, the restore of this backup is offered
    // (a .bqvt file opened from the desktop: "Dorv ARQUIVO.bqvt").
    void SetArquivoRestauracao(const QString &arquivo);

private:
    void CarregarTraducoes();
    void ExecutarDemonstracao();

    std::unique_ptr<QTranslator> FTradutor;
    std::unique_ptr<TLoggerDataModule> FLoggerDataModule;
    std::unique_ptr<QWidget> FMainWindow;
    std::unique_ptr<TDemonstracaoMarcacao::ROpcoes> FOpcoesDemonstracao;
    std::unique_ptr<TDemonstracaoMarcacao> FDemonstracao;
    QString FArquivoRestauracao;
};
