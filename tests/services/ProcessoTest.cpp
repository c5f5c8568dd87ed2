/*
 * Tests for the process framework and its file helpers. Each test runs inside a TInstalacaoTeste,
 * and log lines are compared as whole strings. The first test drives a scripted three-step process
 * through a table of cases. For each case it checks the result, the log, the progress form's
 * events, and that the main window ends enabled with the form hidden. Later tests cover the backup
 * extension check, where Excluir puts files and folders, bounded copying with CopiarNoMaximo, and
 * the percent reports of TProgressoBytes.
 */
#include "InstalacaoTeste.h"

#include "core/Exceptions.h"
#include "core/General.h"
#include "core/Logger.h"
#include "services/Processo.h"
#include "services/ProcessoArquivos.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A process whose three steps log one line each and may raise or decline.
class TProcessoDeTeste : public TAbstractProcesso
{
public:
    using TAbstractProcesso::TAbstractProcesso;

    // ExecutarAntes returns this value once its step has logged; false is the case that is
    // expected to end as rpCancelado.
    bool RespostaAntes = true;
    int FalhaEm = 0; // 1 ExecutarAntes, 2 ExecutarOperacao, 3 ExecutarDepois

protected:
    // Passo runs first, so "INFO antes" is logged even when RespostaAntes is false. Passo itself
    // either returns true or throws.
    bool ExecutarAntes() override { return Passo(1, QStringLiteral("antes")) && RespostaAntes; }
    void ExecutarOperacao() override { Passo(2, QStringLiteral("operacao")); }
    void ExecutarDepois() override { Passo(3, QStringLiteral("depois")); }

private:
    // The step's name is logged before the possible throw, so a failing step still leaves its line
    // in the log. For example, FalhaEm 2 still logs "INFO operacao".
    bool Passo(int passo, const QString &nome)
    {
        TLogger::GetInstance().Info(nome);
        if (FalhaEm == passo)
            throw EAppBusinessException(QStringLiteral("falha em ") + nome);
        return true;
    }
};

// One table row. Log is the expected log in exact order, and Eventos is the expected sequence of
// events on the scripted form.
struct RCasoExecutar
{
    const char *Nome;
    bool ComJanela;
    bool RespostaAntes;
    int FalhaEm;
    TResultadoProcesso Resultado;
    QStringList Log;
    QStringList Eventos;
};

// Every case logs these lines, up to and including ExecutarAntes. kTrabalho follows only when
// ExecutarAntes returns true without throwing.
const QStringList kInicio{QStringLiteral("DEBUG Iniciando operação..."), QStringLiteral("DEBUG Formulário principal desabilitado."),
                          QStringLiteral("DEBUG Executando operação antes..."), QStringLiteral("INFO antes")};
const QStringList kTrabalho{QStringLiteral("TRACE Apresentando formulário de progresso."),
                            QStringLiteral("DEBUG Executando operação..."), QStringLiteral("INFO operacao"),
                            QStringLiteral("TRACE fechando formulário de progresso."),
                            QStringLiteral("DEBUG Executando operação depois..."), QStringLiteral("INFO depois"),
                            QStringLiteral("DEBUG Formulário principal habilitado.")};
const QString kHabilitado = QStringLiteral("DEBUG Formulário principal habilitado.");
// These are the form events when the operation runs. kEventosSemTrabalho covers a stop at
// ExecutarAntes: no cursor change, no progress form, only the window toggled.
const QStringList kEventosTrabalho{QStringLiteral("desabilitada"), QStringLiteral("cursor espera"), QStringLiteral("mostrar"),
                                   QStringLiteral("mensagens"), QStringLiteral("fechar"), QStringLiteral("cursor restaurado"),
                                   QStringLiteral("habilitada")};
const QStringList kEventosSemTrabalho{QStringLiteral("desabilitada"), QStringLiteral("habilitada")};

// Without a main window, the lines about disabling and enabling it are expected to be absent. The
// list is taken by value, so the shared constants stay whole.
QStringList SemJanela(QStringList linhas)
{
    linhas.removeAll(QStringLiteral("DEBUG Formulário principal desabilitado."));
    linhas.removeAll(kHabilitado);
    return linhas;
}

} // namespace

TEST(TAbstractProcesso, ExecutarRunsTheStepsAndAlwaysGivesTheMainWindowBack)
{
    // "antes responde nao" and "falha antes" expect the same log and events and differ only in the
    // result.
    const RCasoExecutar casos[] = {
        {"completo", true, true, 0, TResultadoProcesso::rpConcluido,
         kInicio + kTrabalho + QStringList{QStringLiteral("DEBUG Operação concluída.")}, kEventosTrabalho},
        {"sem janela principal", false, true, 0, TResultadoProcesso::rpConcluido,
         SemJanela(kInicio + kTrabalho + QStringList{QStringLiteral("DEBUG Operação concluída.")}),
         {QStringLiteral("cursor espera"), QStringLiteral("mostrar"), QStringLiteral("mensagens"), QStringLiteral("fechar"),
          QStringLiteral("cursor restaurado")}},
        {"antes responde nao", true, false, 0, TResultadoProcesso::rpCancelado, kInicio + QStringList{kHabilitado},
         kEventosSemTrabalho},
        {"falha antes", true, true, 1, TResultadoProcesso::rpFalhou, kInicio + QStringList{kHabilitado}, kEventosSemTrabalho},
        // The window closes, ExecutarDepois runs and the main window comes
        // back; "Operação concluída." is not logged.
        {"falha na operacao", true, true, 2, TResultadoProcesso::rpFalhou, kInicio + kTrabalho, kEventosTrabalho},
        {"falha depois", true, true, 3, TResultadoProcesso::rpFalhou, kInicio + kTrabalho, kEventosTrabalho},
    };
    // One case per call: a failed ASSERT ends only its own case.
    const auto verificar = [&](const RCasoExecutar &caso) {
        SCOPED_TRACE(caso.Nome);
        // A fresh installation and a cleared log for each case, so only this case's lines are
        // compared.
        TInstalacaoTeste instalacao;
        instalacao.LimparLog();
        TScriptedFormularioProcesso formulario(caso.ComJanela);
        TProcessoDeTeste processo(formulario);
        processo.RespostaAntes = caso.RespostaAntes;
        processo.FalhaEm = caso.FalhaEm;

        // Failing cases expect Executar to let the business exception escape after storing its
        // message, which GetMensagemErro must return. ADD_FAILURE marks the case if nothing is
        // thrown.
        if (caso.FalhaEm) {
            try {
                processo.Executar();
                ADD_FAILURE() << "no exception";
            } catch (const EAppBusinessException &e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("falha em ")));
                EXPECT_EQ(processo.GetMensagemErro(), e.Message());
            }
        } else {
            processo.Executar();
        }
        EXPECT_EQ(processo.GetResultado(), caso.Resultado);
        EXPECT_EQ(instalacao.LinhasLog(), caso.Log);
        EXPECT_EQ(formulario.Eventos(), caso.Eventos);
        // In every case, including the failures, the main window ends enabled and the progress
        // form hidden.
        EXPECT_TRUE(formulario.GetJanelaHabilitada());
        EXPECT_FALSE(formulario.GetVisivel());
    };
    for (const RCasoExecutar &caso : casos)
        verificar(caso);
}

// Only the last suffix of the file name counts, compared without regard to case. So
// "copia.tar.bqvt" passes and "copia.bqvt.zip" does not.
TEST(TAbstractProcessoBackupRestore, ExtensaoArquivoEstaCorretaAcceptsBqvtInAnyCase)
{
    TInstalacaoTeste instalacao;
    struct RCaso
    {
        QString Arquivo;
        bool Aceito;
    } casos[] = {
        {QStringLiteral("/x/copia.bqvt"), true},
        {QStringLiteral("/x/COPIA.BQVT"), true},
        {QStringLiteral("/x/copia.Bqvt"), true},
        {QStringLiteral("/x/copia.tar.bqvt"), true},
        {QStringLiteral("/x/copia.zip"), false},
        {QStringLiteral("/x/copia"), false},
        {QStringLiteral("/x/copiabqvt"), false},
        {QStringLiteral("/x/copia.bqvt.zip"), false},
        // The dot of a folder name is not the file's extension.
        {QStringLiteral("/x/pasta.bqvt/copia"), false},
    };
    // One case per call: a failed ASSERT ends only its own case.
    const auto verificar = [&](const RCaso &caso) {
        SCOPED_TRACE(caso.Arquivo.toStdString());
        instalacao.LimparLog();
        TScriptedFormularioProcesso formulario;
        // The check is made through TProcessoBackup, with the installation's base.
        TProcessoBackup processo(formulario, instalacao.Base);
        EXPECT_EQ(processo.ExtensaoArquivoEstaCorreta(caso.Arquivo), caso.Aceito);
        // An accepted name leaves no trace. A rejected one gives the user exactly one message and
        // logs one WARN line that quotes the path as given.
        if (caso.Aceito) {
            EXPECT_TRUE(formulario.Mensagens().isEmpty());
            EXPECT_TRUE(instalacao.LinhasLog().isEmpty());
        } else {
            EXPECT_EQ(formulario.Mensagens(), QStringList{QStringLiteral("O arquivo escolhido não é um arquivo de backup do QVT!")});
            EXPECT_EQ(instalacao.LinhasLog(),
                      QStringList{QStringLiteral("WARN Arquivo de backup com o nome [%1] não possui extensão .bqvt.").arg(caso.Arquivo)});
        }
    };
    for (const RCaso &caso : casos)
        verificar(caso);
}

TEST(TProcessoRestore, ExcluirMovesToTheTrashWhenTheDesktopHasOne)
{
    TInstalacaoTeste instalacao;
    const QString arquivo = instalacao.Raiz + QStringLiteral("/lixo.dat");
    const QString pasta = instalacao.Raiz + QStringLiteral("/pasta.tmp");
    WriteFileBytes(arquivo, "arquivo");
    WriteFileBytes(pasta + QStringLiteral("/a.jpg"), "imagem");

    // Trash of the freedesktop layout, inside the user's data folder, which
    // lies on the data's device here. Excluir says where each one went.
    const QString lixeira = instalacao.Raiz + QStringLiteral("/usuario/Trash/files");
    TScriptedFormularioProcesso formulario;
    TProcessoRestore processo(formulario, instalacao.Base);
    // Excluir returns the new path of the moved item. The folder moves with its contents, as the
    // reads below confirm.
    EXPECT_EQ(processo.Excluir(arquivo), lixeira + QStringLiteral("/lixo.dat"));
    EXPECT_EQ(processo.Excluir(pasta), lixeira + QStringLiteral("/pasta.tmp"));
    EXPECT_EQ(processo.Excluir(instalacao.Raiz + QStringLiteral("/nao-existe")), QString()); // silently nothing

    EXPECT_FALSE(QFileInfo::exists(arquivo));
    EXPECT_FALSE(QFileInfo::exists(pasta));
    EXPECT_EQ(ReadFileBytes(lixeira + QStringLiteral("/lixo.dat")), QByteArray("arquivo"));
    EXPECT_EQ(ReadFileBytes(lixeira + QStringLiteral("/pasta.tmp/a.jpg")), QByteArray("imagem"));
}

TEST(TProcessoRestore, ExcluirDeletesWhenThereIsNoTrash)
{
    TInstalacaoTeste instalacao;
    // No user data folder: no trash. Nothing may land in the working folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(instalacao.Raiz + QStringLiteral("/sem-dados")));
    const QString trabalhoAnterior = QDir::currentPath();
    // With Raiz as the working folder, a trash built from a relative path would appear as
    // Raiz/files, which the check below catches.
    ASSERT_TRUE(QDir::setCurrent(instalacao.Raiz));
    const QString pasta = instalacao.Raiz + QStringLiteral("/pasta.tmp");
    WriteFileBytes(pasta + QStringLiteral("/a.jpg"), "imagem");

    TScriptedFormularioProcesso formulario;
    TProcessoRestore processo(formulario, instalacao.Base);
    // An empty result means the folder was deleted outright rather than moved.
    EXPECT_EQ(processo.Excluir(pasta), QString());
    // The working folder is restored before the checks. An EXPECT failure does not end the test,
    // so this line always runs.
    QDir::setCurrent(trabalhoAnterior);

    EXPECT_FALSE(QFileInfo::exists(pasta));
    EXPECT_FALSE(QFileInfo::exists(instalacao.Raiz + QStringLiteral("/files")));
    // Excluir must not create the missing data folder while it looks for a trash.
    EXPECT_FALSE(QFileInfo::exists(instalacao.Raiz + QStringLiteral("/sem-dados")));
}

// A source that never ends (a device) is read only up to the size given;
// one that ends first gives what it has.
TEST(CopiarNoMaximo, ReadsNoFurtherThanTheSizeGiven)
{
    QFile zeros(QStringLiteral("/dev/zero"));
    // Unbuffered, so nothing is read ahead past what CopiarNoMaximo asks for.
    ASSERT_TRUE(zeros.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    // The progress object is sized to the million bytes, has no callback, and is reused for the
    // second copy.
    TProgressoBytes progresso(1000000, {});
    // The result is the number of bytes copied; here it equals the limit, 1000000.
    EXPECT_EQ(CopiarNoMaximo(zeros, QStringLiteral("zeros"), destino, QStringLiteral("destino"), progresso, 1000000), 1000000);
    EXPECT_EQ(destino.data(), QByteArray(1000000, '\0'));

    QBuffer curto;
    curto.setData("dez bytes!");
    curto.open(QIODevice::ReadOnly);
    QBuffer outro;
    outro.open(QIODevice::WriteOnly);
    // The limit is 1000, but the source holds 10 bytes, so the copy stops at its end and returns
    // 10.
    EXPECT_EQ(CopiarNoMaximo(curto, QStringLiteral("curto"), outro, QStringLiteral("outro"), progresso, 1000), 10);
    EXPECT_EQ(outro.data(), QByteArray("dez bytes!"));
}

TEST(TProgressoBytes, ReportsEachNewPercentOnce)
{
    std::vector<int> relatados;
    // Avancar adds to a running total, and the callback fires only when the integer percent
    // (total*100/size) differs from the last one.
    TProgressoBytes progresso(400, [&](int p) { relatados.push_back(p); });
    progresso.Avancar(1);   // 1*100/400 = 0: no change, no report
    progresso.Avancar(3);   // 4*100/400 = 1
    progresso.Avancar(196); // 200*100/400 = 50
    progresso.Avancar(0);   // still 50
    progresso.Avancar(200); // 400*100/400 = 100
    EXPECT_EQ(relatados, (std::vector<int>{1, 50, 100}));

    std::vector<int> vazio;
    // With a size of 0, the first Avancar reports 100 even though no byte was counted.
    TProgressoBytes semBytes(0, [&](int p) { vazio.push_back(p); });
    semBytes.Avancar(0); // nothing to copy counts as done
    EXPECT_EQ(vazio, (std::vector<int>{100}));
}
