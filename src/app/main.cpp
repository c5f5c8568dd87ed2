#include "core/Exceptions.h"
#include "core/General.h"
#include "core/TravaInstalacao.h"
#include "ui/ajuda/DemonstracaoMarcacao.h"
#include "ui/aplicacao/DorvApplication.h"
#include "ui/aplicacao/DorvProgram.h"
#include "ui/aplicacao/MessageBoxPresenter.h"
#include "ui/aplicacao/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    PrepararFusoHorario();
    // Every exception of the program (EAppException) records the call stack
    // of the point where it is raised, so stack tracking needs no switching on.
    TDorvApplication app(argc, argv);

    TDemonstracaoMarcacao::ROpcoes demonstracao;
    QString erroArgumentos;
    const bool demonstrar = TDemonstracaoMarcacao::LerArgumentos(QCoreApplication::arguments(), demonstracao, erroArgumentos);
    if (!erroArgumentos.isEmpty()) {
        std::fprintf(stderr, "%s\n", erroArgumentos.toLocal8Bit().constData());
        return 2;
    }
    // A demonstration that ends by itself runs unattended: a message box
    // would wait for good.
    if (demonstrar && demonstracao.SairAoTerminar)
        SetMessagePresenter(std::make_unique<TMensagensNoTerminal>());
    else
        SetMessagePresenter(std::make_unique<TMessageBoxPresenter>());

    // A second start brings the running window to the front and ends at
    // once, without a window or a message (with one when that window is out
    // of reach, in another account or session). The installation's lock may also
    // be held by dorv-cli restoring a backup: that is said, not kept silent.
    // A demonstration that cannot start has played nothing: a failure.
    TSingleInstance instance(TSingleInstance::DefaultKey());
    if (!instance.TryBecomePrimary()) {
        if (instance.Holder() == TTravaInstalacao::NomeDorvCli) {
            const QString mensagem = QStringLiteral("Uma restauração de cópia de segurança está em andamento nesta instalação. "
                                                    "Aguarde o seu término e abra o programa novamente.");
            if (!(demonstrar && demonstracao.SairAoTerminar)) {
                std::fprintf(stderr, "%s\n", mensagem.toLocal8Bit().constData());
                std::fflush(stderr);
            }
            MyMessageDlg(mensagem, TTipoMensagem::tmInformacao, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
            return 1;
        }
        if (demonstrar) {
            std::fprintf(stderr, "%s\n",
                         QStringLiteral("O Dorv já está aberto nesta instalação: a demonstração da marcação não pôde começar. "
                                        "Feche-o e tente novamente.")
                             .toLocal8Bit()
                             .constData());
            return 1;
        }
        if (instance.ActivateRunning())
            return 0;
        // The running copy belongs to another account or session (its socket
        // lies in another temporary folder): it cannot come to the front
        // here, and ending without a word would look like a failed start.
        const QString mensagem = QStringLiteral("O Dorv já está aberto nesta instalação em outra sessão ou por outro usuário. "
                                                "Feche-o lá antes de abri-lo aqui.");
        std::fprintf(stderr, "%s\n", mensagem.toLocal8Bit().constData());
        std::fflush(stderr);
        MyMessageDlg(mensagem, TTipoMensagem::tmInformacao, TBotoesMensagem::bmOk, TBotaoPadrao::bpPrimeiro);
        return 1;
    }

    TDorvProgram program;
    program.AttachSingleInstance(&instance);
    if (demonstrar)
        program.SetDemonstracao(demonstracao);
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
