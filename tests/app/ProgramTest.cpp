/*
 * Runs the whole program in the test process and checks what a run leaves behind. Each test writes
 * an ini into a temporary directory, starts a TDorvProgram and drives its event loop with timers,
 * then checks the exit code, the log file and the messages the scripted presenter recorded. SetUp
 * installs that presenter, and TearDown clears the ini name, frees the configuration and shuts
 * logging down, so no test sees another's setup. RunRaising throws a chosen exception from a menu
 * action inside the running loop, and the parameterized cases check how each kind is logged and
 * shown, and whether it ends the program.
 */
#include "TestSupport.h"

#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"
#include "core/LoggerDataModule.h"
#include "core/LoggingConfigurator.h"
#include "model/ModelExceptions.h"
#include "persistence/DBError.h"
#include "ui/aplicacao/DorvProgram.h"
#include "ui/aplicacao/SingleInstance.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

namespace {

// One event read back from log.txt: the level written between "<<" and ">>", and the message after
// it without the final newline.
struct TEvento
{
    QString Nivel;
    QString Texto;
};

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before anything is written under a directory that could not be created.
        ASSERT_TRUE(FTemp.isValid());
        FDir = FTemp.path();
        // The presenter records each message the program shows, and answers from a queue, so the
        // tests read Mensagens() and script replies with QueueAnswer.
        FPresenter = &InstallScriptedPresenter();
    }

    void TearDown() override
    {
        // Puts back the global state SetUp and the tests change: the ini name, the loaded
        // configuration and the logging setup.
        SetIniFileName(QString());
        FreeConfiguracao();
        TLoggingConfigurator::Shutdown();
    }

    // A valid Dorv.ini; with a log, every event goes to log.txt as
    // "<<LEVEL>>message\n".
    void WriteIni(bool withLogging)
    {
        // Creates the evaluation directory and an empty Tetrons.dat so the paths the ini names
        // exist; Dorv.dat is not written here, and BackupGivenAtStartOffersItsRestore expects the
        // program to create it.
        QDir(FDir).mkpath(QStringLiteral("Avaliacoes"));
        WriteFileBytes(FDir + QStringLiteral("/Tetrons.dat"), QByteArray());
        QString ini = QStringLiteral("[Geral]\nDirAvaliacao=%1/Avaliacoes\nDATFile=%1/Dorv.dat\nDATTetronFile=%1/Tetrons.dat\n").arg(FDir);
        // The pattern "<<%p>>%m%n" is what Eventos parses: a fatal event "x" is written as
        // "<<FATAL>>x" and a newline.
        if (withLogging)
            ini += QStringLiteral("[Logging]\n"
                                  "log4delphi.rootLogger=DEBUG, Arquivo\n"
                                  "log4delphi.appender.Arquivo=TFileAppender\n"
                                  "log4delphi.appender.Arquivo.File=%1/log.txt\n"
                                  "log4delphi.appender.Arquivo.layout=TPatternLayout\n"
                                  "log4delphi.appender.Arquivo.layout.Pattern=<<%p>>%m%n\n")
                       .arg(FDir);
        WriteFileBytes(FDir + QStringLiteral("/Dorv.ini"), ini.toUtf8());
        SetIniFileName(FDir + QStringLiteral("/Dorv.ini"));
    }

    // The warnings, errors and fatal events of the log: the progress lines
    // of the start (the update check's, for one) are not failures.
    QList<TEvento> Eventos() const
    {
        static const QStringList progresso = {QStringLiteral("INFO"), QStringLiteral("DEBUG"), QStringLiteral("TRACE")};
        QList<TEvento> result;
        const QString text = QString::fromUtf8(ReadFileBytes(FDir + QStringLiteral("/log.txt")));
        // For the text "<<INFO>>a\n<<FATAL>>b\n" the parts are "INFO>>a\n" and "FATAL>>b\n";
        // SkipEmptyParts drops the empty piece before the first "<<".
        const QStringList parts = text.split(QStringLiteral("<<"), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const int end = part.indexOf(QStringLiteral(">>"));
            // For "FATAL>>b\n", end is 5, so the level is "FATAL" and the message is "b\n" until
            // chop(1) strips its last character; any "\r\n" inside a stack trace stays.
            QString message = part.mid(end + 2);
            message.chop(1); // the layout's "\n"
            // Every level other than the three progress ones is kept, in the order it was written.
            if (!progresso.contains(part.left(end)))
                result.append({part.left(end), message});
        }
        return result;
    }

    // Starts the program, raises the exception from a menu action once the
    // loop runs, and ends the loop 300 ms later if it is still running.
    int RunRaising(const std::function<void()> &raise, bool *stillRunning)
    {
        TDorvProgram program;
        program.Start();
        // Parenting the action to the main window ties its lifetime to the window, and adding it
        // to the window makes it a window action.
        auto *action = new QAction(QStringLiteral("Ação"), program.MainWindow());
        program.MainWindow()->addAction(action);
        // Using the action as the context object means the connection goes away with the action;
        // the exception escapes from the triggered slot into whatever handles exceptions in the
        // program's loop.
        QObject::connect(action, &QAction::triggered, action, raise);
        // A zero-delay single shot fires only once Run's event loop is processing events, so the
        // exception is raised inside the loop and not during Start.
        QTimer::singleShot(0, action, &QAction::trigger);

        *stillRunning = false;
        QTimer later;
        later.setSingleShot(true);
        // Through the loop once more: when the handler ended the loop in
        // the same pass (a slow stack capture lets this timer fall due
        // meanwhile), that pass is the last one and this never runs; what
        // stays queued goes with the guard.
        QObject guard;
        // The timeout does not exit directly: it posts a queued call on guard, which runs only if
        // the loop makes one more pass.
        QObject::connect(&later, &QTimer::timeout, [&] {
            QMetaObject::invokeMethod(
                &guard,
                [&] {
                    *stillRunning = true;
                    // Exiting with 0 gives the code the cases that keep running expect, so a wrong
                    // code points to the handler.
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        });
        later.start(300);
        // Run returns the loop's exit code: 1 when the handler ended the program, 0 when the late
        // timer did.
        const int code = program.Run();
        EXPECT_EQ(program.MainWindow(), nullptr) << "the shutdown ran";
        return code;
    }

    QTemporaryDir FTemp;
    QString FDir;
    TScriptedMessagePresenter *FPresenter = nullptr;
};

// One escaped-exception scenario: how to raise it, the level expected in the log, the text shown,
// the log's tail, whether a stack comes before the tail, and whether the program ends.
struct FailureCase
{
    const char *Name;
    std::function<void()> Raise;
    const char *Level;
    // The message shown, and what Log adds after the stack: "\r\n" + class + ": " + message.
    QString Shown;
    QString Tail;
    bool HasStack;
    bool Ends;
};

// Whether the stack of an exception raised here names this file.
bool PilhaNomeiaArquivos()
{
    // Throws a probe exception from this file to learn whether stack traces in this build carry
    // source file names.
    try {
        throw EAppAbstractException(QStringLiteral("sonda"));
    } catch (const EAppException &e) {
        return e.StackTraceText().contains(QStringLiteral("ProgramTest.cpp"));
    }
}

// gtest prints a failing parameter through this, so the case's name is printed and not the raw
// bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.Name;
}

class ProgramFailureTest : public ProgramTest, public ::testing::WithParamInterface<FailureCase>
{
};

// Only the business exception is logged as ERROR and lets the program keep running. The standard
// and the unknown exception have no stack, and for the unknown one both the shown text and the
// tail are the generic message, with no class name.
const FailureCase kFailures[] = {
    {"Business", [] { throw ETipoDeFolhaInvalido(QStringLiteral("Tipo de folha inválido.")); }, "ERROR",
     QStringLiteral("Tipo de folha inválido."), QStringLiteral("\r\nETipoDeFolhaInvalido: Tipo de folha inválido."), true, false},
    {"Technical", [] { throw EDBError(QStringLiteral("Falha ao gravar.")); }, "FATAL", QStringLiteral("Falha ao gravar."),
     QStringLiteral("\r\nEDBError: Falha ao gravar."), true, true},
    {"Configuration", [] { throw EConfiguracaoException(QStringLiteral("Configuração ruim.")); }, "FATAL",
     QStringLiteral("Configuração ruim."), QStringLiteral("\r\nEConfiguracaoException: Configuração ruim."), true, true},
    {"StdException", [] { throw std::runtime_error("disco cheio"); }, "FATAL", QStringLiteral("disco cheio"),
     QStringLiteral("\r\nruntime_error: disco cheio"), false, true},
    {"Unknown", [] { throw 42; }, "FATAL", QStringLiteral("Erro desconhecido."), QStringLiteral("\r\nErro desconhecido."), false, true},
};

TEST_P(ProgramFailureTest, EscapedExceptionIsLoggedShownAndEndsTheProgramUnlessBusiness)
{
    const FailureCase &c = GetParam();
    WriteIni(true);
    bool stillRunning = false;
    const int code = RunRaising(c.Raise, &stillRunning);

    // A case that ends the program exits within the same pass, so the late callback never sets
    // stillRunning.
    EXPECT_EQ(stillRunning, !c.Ends);
    EXPECT_EQ(code, c.Ends ? 1 : 0);

    const QList<TEvento> eventos = Eventos();
    ASSERT_EQ(eventos.size(), 1);
    EXPECT_EQ(eventos[0].Nivel, QLatin1String(c.Level));
    const QString &text = eventos[0].Texto;
    // The prefix "StackStrace: \r\n" is 15 characters long, which is why the stack is cut from
    // position 15.
    EXPECT_TRUE(text.startsWith(QStringLiteral("StackStrace: \r\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(c.Tail)) << text.toStdString();
    // The stack is what lies between the prefix and the tail. With a 20-character text and a
    // 5-character tail, it is the 0 characters from 15 to 15, and that empty stack is what the
    // cases without a stack expect.
    const QString stack = text.mid(15, text.size() - 15 - c.Tail.size());
    if (c.HasStack) {
        EXPECT_FALSE(stack.isEmpty());
        // Frames name their source files only where the build keeps line
        // information (not in Release).
        if (PilhaNomeiaArquivos()) {
            EXPECT_TRUE(stack.contains(QStringLiteral("ProgramTest.cpp"))) << "frames of the code that raised it: " << stack.toStdString();
        }
    } else {
        EXPECT_TRUE(stack.isEmpty()) << stack.toStdString();
    }

    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, c.Shown);
    EXPECT_EQ(FPresenter->Mensagens()[0].Tipo, TTipoMensagem::tmErro);
    EXPECT_EQ(FPresenter->Mensagens()[0].Botoes, TBotoesMensagem::bmOk);

    // Shutdown removed the handler and closed the log.
    EXPECT_FALSE(HandleAppException(nullptr, std::make_exception_ptr(1)));
    EXPECT_FALSE(TLogger::GetInstance().IsEnabledFor(TLogLevel::Fatal));
}

INSTANTIATE_TEST_SUITE_P(Failures, ProgramFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(ProgramTest, AssertionIsTechnical)
{
    WriteIni(true);
    bool stillRunning = false;
    // The condition is false, so DORV_ASSERT raises; the shown text starting with "Soma errada
    // (ProgramTest.cpp:" shows the assertion adds its source file and line.
    const int code = RunRaising([] { DORV_ASSERT(1 + 1 == 3, QStringLiteral("Soma errada")); }, &stillRunning);
    EXPECT_FALSE(stillRunning);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(Eventos().size(), 1);
    EXPECT_EQ(Eventos()[0].Nivel, QStringLiteral("FATAL"));
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_TRUE(FPresenter->Mensagens()[0].Texto.startsWith(QStringLiteral("Soma errada (ProgramTest.cpp:")));
}

TEST_F(ProgramTest, HandlerStaysAfterABusinessException)
{
    WriteIni(true);
    bool stillRunning = false;
    const int code = RunRaising(
        [] {
            // A second one, from another event after this one was handled.
            QTimer::singleShot(0, [] { throw ETipoDeFolhaInvalido(QStringLiteral("Segunda.")); });
            throw ETipoDeFolhaInvalido(QStringLiteral("Primeira."));
        },
        &stillRunning);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(code, 0);
    const QList<TEvento> eventos = Eventos();
    ASSERT_EQ(eventos.size(), 2);
    EXPECT_TRUE(eventos[0].Texto.endsWith(QStringLiteral(": Primeira.")));
    EXPECT_TRUE(eventos[1].Texto.endsWith(QStringLiteral(": Segunda.")));
    EXPECT_EQ(FPresenter->Mensagens().size(), 2u);
}

TEST_F(ProgramTest, MissingIniEndsTheProgramWithTheConfigurationMessage)
{
    // The ini sits under a directory that does not exist.
    const QString missing = FDir + QStringLiteral("/falta/Dorv.ini");
    SetIniFileName(missing);
    TDorvProgram program;
    program.Start();
    QTimer guard;
    guard.setSingleShot(true);
    // The guard ends a run that did not stop on its own with 0 after 5 s, so the expected 1 can
    // only come from the program itself.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    guard.start(5000);
    EXPECT_EQ(program.Run(), 1);
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_EQ(FPresenter->Mensagens()[0].Texto, QStringLiteral("Arquivo de configuração [%1] inexistente.").arg(missing));
}

TEST_F(ProgramTest, WithoutLoggingSectionTheProgramRunsAndReadsItsConfiguration)
{
    WriteIni(false);
    TDorvProgram program;
    program.Start();
    // DORV_VERSION is a string literal joined to "Dorv " at compile time.
    EXPECT_EQ(program.MainWindow()->windowTitle(), QStringLiteral("Dorv " DORV_VERSION));
    EXPECT_TRUE(program.MainWindow()->isVisible());
    EXPECT_TRUE(program.MainWindow()->windowState() & Qt::WindowMaximized);
    // Qt's own dialogs and buttons speak Portuguese.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QString dirAvaliacao;
    QTimer later;
    later.setSingleShot(true);
    // The configuration is read after 200 ms of the running loop, by which point the program has
    // loaded it from the ini.
    QObject::connect(&later, &QTimer::timeout, [&] {
        dirAvaliacao = getConfiguracao().DirAvaliacao;
        QCoreApplication::exit(0);
    });
    later.start(200);
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(dirAvaliacao, FDir + QStringLiteral("/Avaliacoes"));
    EXPECT_TRUE(FPresenter->Mensagens().empty());
    // Without a [Logging] section nothing creates log.txt.
    EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/log.txt")));
}

// "Dorv ARQUIVO.bqvt", as the desktop starts it for an opened backup: once
// the examinees are listed the restore of that file is asked for, with no
// file dialog; "Não" leaves the data as it was.
TEST_F(ProgramTest, BackupGivenAtStartOffersItsRestore)
{
    WriteIni(false);
    const QString backup = FDir + QStringLiteral("/copia.bqvt");
    // A small file whose bytes are checked unchanged at the end, to show that answering "Não"
    // restored nothing.
    WriteFileBytes(backup, "PK");
    // The one answer queued, used for the restore confirmation.
    FPresenter->QueueAnswer(mrNo);
    TDorvProgram program;
    program.SetArquivoRestauracao(backup);
    program.Start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    guard.start(3000);
    EXPECT_EQ(program.Run(), 0);
    ASSERT_EQ(FPresenter->Mensagens().size(), 1u);
    EXPECT_TRUE(FPresenter->Mensagens()[0].Texto.endsWith(QStringLiteral("Você confirma a restauração desse arquivo?")))
        << FPresenter->Mensagens()[0].Texto.toStdString();
    EXPECT_EQ(ReadFileBytes(backup), QByteArray("PK"));
    // Dorv.dat was not written by WriteIni, so its presence shows the program started up fully and
    // created its data file.
    EXPECT_TRUE(QFileInfo::exists(FDir + QStringLiteral("/Dorv.dat")));
}

TEST_F(ProgramTest, LaterStartBringsTheWindowToTheFront)
{
    WriteIni(false);
    // The process id in the key keeps separate test runs from sharing one instance.
    const QString key = QStringLiteral("DorvTest-%1").arg(QCoreApplication::applicationPid());
    TSingleInstance guard(key);
    ASSERT_TRUE(guard.TryBecomePrimary());
    TDorvProgram program;
    program.AttachSingleInstance(&guard);
    program.Start();
    program.MainWindow()->showMinimized();
    // Lets the minimize take effect before the second instance asks for activation.
    QCoreApplication::processEvents();

    TSingleInstance later(key);
    EXPECT_FALSE(later.TryBecomePrimary());
    // The second instance fails to become primary and instead signals the running one.
    EXPECT_TRUE(later.ActivateRunning());
    const QDeadlineTimer deadline(5000);
    // The window is restored asynchronously, so events are processed in 20 ms slices until it is
    // no longer minimized or 5 s pass.
    while ((program.MainWindow()->windowState() & Qt::WindowMinimized) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(program.MainWindow()->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(program.MainWindow()->isVisible());
    // Run was never called, so the program is shut down explicitly here.
    program.Shutdown();
}

} // namespace
