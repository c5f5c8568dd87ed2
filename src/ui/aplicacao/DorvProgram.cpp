#include "ui/aplicacao/DorvProgram.h"

#include "persistence/DAOFacade.h"
#include "persistence/DiarioRestauracao.h"

#include "ui/principal/FrmPrincipal.h"
#include "ui/principal/GridCandidatos.h"
#include "ui/aplicacao/SingleInstance.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/Logger.h"
#include "core/LoggerDataModule.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <utility>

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
    // Whatever reads the configuration first (the update check, the listing)
    // finishes an interrupted restore before the paths are checked: the
    // image folder may lie under another name until then.
    TDiarioRestauracao::RecuperarAoLerConfiguracao();
    CarregarTraducoes();

    // The window fills its groups and grid once it is on screen: that first
    // listing reads the configuration and opens the database, and a failure
    // there ends the program through the failure handler.
    auto principal = std::make_unique<TfrmPrincipal>();
    // The start is over once the examinees are listed (the configuration
    // read, an interrupted restore finished, the database open): the log
    // says so, for whoever watches a start.
    connect(
        principal->Modelo(), &QAbstractItemModel::modelReset, this,
        [modelo = principal->Modelo()] {
            TLogger::GetInstance().Info(QStringLiteral("Janela principal pronta: %1 candidato(s) na lista.").arg(modelo->rowCount()));
        },
        Qt::SingleShotConnection);
    if (!FArquivoRestauracao.isEmpty())
        connect(
            principal->Modelo(), &QAbstractItemModel::modelReset, this,
            [this] {
                // Queued: the listing that signals this is still running.
                QTimer::singleShot(0, this, [this] {
                    if (auto *janela = qobject_cast<TfrmPrincipal *>(FMainWindow.get()))
                        janela->RestaurarArquivo(std::exchange(FArquivoRestauracao, QString()));
                });
            },
            Qt::SingleShotConnection);
    FMainWindow = std::move(principal);
    FMainWindow->showMaximized();
    if (FOpcoesDemonstracao)
        QTimer::singleShot(0, this, [this] { ExecutarDemonstracao(); });
}

void TDorvProgram::SetArquivoRestauracao(const QString &arquivo)
{
    FArquivoRestauracao = arquivo;
}

void TDorvProgram::SetDemonstracao(const TDemonstracaoMarcacao::ROpcoes &opcoes)
{
    FOpcoesDemonstracao = std::make_unique<TDemonstracaoMarcacao::ROpcoes>(opcoes);
}

void TDorvProgram::ExecutarDemonstracao()
{
    FDemonstracao = std::make_unique<TDemonstracaoMarcacao>(*FOpcoesDemonstracao);
    const QString falha = FDemonstracao->Executar(FMainWindow.get());
    if (!falha.isEmpty())
        TLogger::GetInstance().Error(QStringLiteral("Demonstração da marcação: %1").arg(falha));
    else
        TLogger::GetInstance().Info(QStringLiteral("Demonstração da marcação concluída: %1 subtestes confirmados.")
                                        .arg(FDemonstracao->QtdSubtestes()));
    if (FOpcoesDemonstracao->SairAoTerminar) {
        if (!falha.isEmpty())
            std::fprintf(stderr, "%s\n", falha.toLocal8Bit().constData());
        QCoreApplication::exit(falha.isEmpty() ? 0 : 1);
        return;
    }
    if (!falha.isEmpty())
        MyMessageDlg(falha, TTipoMensagem::tmErro, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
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
    // The demonstration's wizard lies over the main window.
    FDemonstracao.reset();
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
