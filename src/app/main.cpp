#include "core/Exceptions.h"
#include "core/General.h"
#include "ui/DorvApplication.h"
#include "ui/DorvProgram.h"
#include "ui/MessageBoxPresenter.h"
#include "ui/SingleInstance.h"

#include <memory>

int main(int argc, char *argv[])
{
    PrepararFusoHorario();
    // Every exception of the program (EAppException) records the call stack
    // of the point where it is raised, so stack tracking needs no switching on.
    TDorvApplication app(argc, argv);

    // A second start brings the running window to the front and ends at
    // once, without a window or a message.
    TSingleInstance instance(TSingleInstance::DefaultKey());
    if (!instance.TryBecomePrimary()) {
        instance.ActivateRunning();
        return 0;
    }

    SetMessagePresenter(std::make_unique<TMessageBoxPresenter>());

    TDorvProgram program;
    program.AttachSingleInstance(&instance);
    try {
        program.Start();
        return program.Run();
    } catch (const std::exception &e) {
        // Raised outside the message loop (start-up or shutdown): no handler
        // sees it; show it and end.
        const auto *appError = dynamic_cast<const EAppException *>(&e);
        MyMessageDlg(appError ? appError->Message() : QString::fromLocal8Bit(e.what()), TTipoMensagem::tmErro, TBotoesMensagem::bmOk,
                     TBotaoPadrao::bpPrimeiro);
        program.Shutdown();
        return 1;
    }
}
