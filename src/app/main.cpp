#include "core/Exceptions.h"
#include "core/General.h"
#include "core/TravaInstalacao.h"
#include "ui/ajuda/DemonstracaoMarcacao.h"
#include "ui/aplicacao/DorvApplication.h"
#include "ui/aplicacao/DorvProgram.h"
#include "ui/aplicacao/MessageBoxPresenter.h"
#include "ui/aplicacao/SingleInstance.h"

#include "core/Configuracao.h"
#include "core/Instalacao.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

// "--ini ARQUIVO" (or "--ini=ARQUIVO") and a backup file to restore, the one
// argument that is neither an option nor an option's value (what the desktop
// passes when a .bqvt file is opened). False, with the reason, when --ini
// lacks its file.
bool LerArgumentos(const QStringList &argumentos, QString *ini, QString *backup, QString *erro)
{
    static const QStringList comValor = {QStringLiteral("--ini"), QStringLiteral("--demonstrar-marcacao"), QStringLiteral("--intervalo")};
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString &argumento = argumentos.at(i);
        if (argumento == QLatin1String("--ini") || argumento.startsWith(QLatin1String("--ini="))) {
            *ini = argumento.size() > 5 ? argumento.mid(6) : (i + 1 < argumentos.size() ? argumentos.at(++i) : QString());
            if (ini->isEmpty()) {
                *erro = QStringLiteral("--ini precisa do nome do arquivo de configuração.");
                return false;
            }
        } else if (comValor.contains(argumento)) {
            ++i;
        } else if (!argumento.startsWith(QLatin1Char('-')) && backup->isEmpty()) {
            *backup = QFileInfo(argumento).absoluteFilePath();
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    PrepararFusoHorario();
    // Every exception of the program (EAppException) records the call stack
    // of the point where it is raised, so stack tracking needs no switching on.
    TDorvApplication app(argc, argv);

    QString ini;
    QString backup;
    QString erroArgumentos;
    if (!LerArgumentos(QCoreApplication::arguments(), &ini, &backup, &erroArgumentos)) {
        std::fprintf(stderr, "%s\n", erroArgumentos.toLocal8Bit().constData());
        return 2;
    }
    // Before anything reads the configuration or takes the installation's
    // lock, which lies beside the database that file names.
    if (!ini.isEmpty())
        SetIniFileName(QFileInfo(ini).absoluteFilePath());
    // An installed package's first start makes the user's Dorv.ini; should
    // that fail, reading it names the file.
    if (!Instalacao::PrepararIniDoUsuario(GetIniFileName(), &erroArgumentos)) {
        std::fprintf(stderr, "%s\n", erroArgumentos.toLocal8Bit().constData());
        erroArgumentos.clear();
    }

    TDemonstracaoMarcacao::ROpcoes demonstracao;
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
    else if (!backup.isEmpty())
        program.SetArquivoRestauracao(backup);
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
