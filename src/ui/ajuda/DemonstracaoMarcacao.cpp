/*
 * Parses the command-line options of the marking demonstration and runs it without a person at the
 * screen. Executar loads the examinee and builds the add-test wizard over the given window. It
 * then hands the wizard to a TReproducaoMarcacao opened on step 3, which replays each sheet that
 * has a truth file beside its image. Progress lines go to standard output and to the log, and the
 * first failure or application exception ends the run and comes back as text. TMensagensNoTerminal
 * answers message prompts by printing them to standard error instead of opening a dialog.
 */
#include "ui/ajuda/DemonstracaoMarcacao.h"

#include "ui/assistente/FrmAdicionarTeste.h"
#include "ui/assistente/FrmPasso3.h"
#include "ui/ajuda/ReproducaoMarcacao.h"

#include "core/Exceptions.h"
#include "core/Logger.h"
#include "model/Avaliacao.h"
#include "model/Candidato.h"
#include "model/FolhaDeTeste.h"
#include "services/QVT2Business.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

// Returns true whenever the flag is present, even with erro set, so the caller must check erro to
// tell a malformed run from no run. Each later problem overwrites erro, so only the last one found
// is reported.
bool TDemonstracaoMarcacao::LerArgumentos(const QStringList &argumentos, ROpcoes &opcoes, QString &erro)
{
    const qsizetype i = argumentos.indexOf(QStringLiteral("--demonstrar-marcacao"));
    if (i < 0)
        return false;
    bool ok = false;
    // When the flag is the last argument, -1 is stored and ok stays false, so the error is set.
    // Example: "--demonstrar-marcacao abc" gives 0 with ok false, and "--demonstrar-marcacao 0"
    // gives 0 with ok true; both are rejected.
    opcoes.Candidato = i + 1 < argumentos.size() ? argumentos[i + 1].toInt(&ok) : -1;
    if (!ok || opcoes.Candidato <= 0)
        erro = QStringLiteral("--demonstrar-marcacao precisa do identificador do candidato.");
    opcoes.SairAoTerminar = argumentos.contains(QStringLiteral("--sair-ao-terminar"));
    opcoes.Assistida = argumentos.contains(QStringLiteral("--assistida"));
    const qsizetype j = argumentos.indexOf(QStringLiteral("--intervalo"));
    if (j >= 0) {
        // ok is reused here: a missing value gives -1, caught by the negative test, and a
        // non-numeric one gives 0 with ok false. Without the flag the interval keeps its default
        // of 250.
        opcoes.IntervaloMs = j + 1 < argumentos.size() ? argumentos[j + 1].toInt(&ok) : -1;
        if (!ok || opcoes.IntervaloMs < 0)
            erro = QStringLiteral("--intervalo precisa de um número de milissegundos.");
    }
    return true;
}

// The message type is ignored, and the answer is whatever CodigoBotaoPadrao gives for these
// buttons and this default.
int TMensagensNoTerminal::Show(const QString &text, TTipoMensagem, TBotoesMensagem botoes, TBotaoPadrao padrao)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Flushed at once so the text is visible even when the process ends right after.
    std::fflush(stderr);
    return CodigoBotaoPadrao(botoes, padrao);
}

TDemonstracaoMarcacao::TDemonstracaoMarcacao(const ROpcoes &opcoes)
    : FOpcoes(opcoes)
{
}

TDemonstracaoMarcacao::~TDemonstracaoMarcacao()
{
    // The wizard's pages hold the examinee: they go first.
    FWizard.reset();
}

QString TDemonstracaoMarcacao::Executar(QWidget *janela)
{
    try {
        // A missing examinee shows up as a null evaluation, not as a thrown error; load errors
        // that do throw EAppException reach the catch below.
        FCandidato = TQVT2Business::LoadCandidato(FOpcoes.Candidato);
        if (FCandidato->GetAvaliacao() == nullptr)
            return QStringLiteral("O candidato %1 não existe.").arg(FOpcoes.Candidato);
        // Kept in a member so the wizard stays on screen after this call; the reproduction object
        // lives only in this scope.
        FWizard = std::make_unique<TfrmAdicionarTeste>(*FCandidato, janela);
        TReproducaoMarcacao reproducao(TReproducaoMarcacao::AbrirNoPasso3(*FWizard));
        reproducao.SetIntervalo(FOpcoes.IntervaloMs);
        reproducao.SetAssistida(FOpcoes.Assistida);
        // The examinee's own data may hold sub-tests marked by hand: they are
        // left out, and said so, as are the questions the screen asked.
        reproducao.SetDeixarDeForaOsJaAnalisados(true);
        reproducao.SetAoInformar([](const QString &linha) {
            std::printf("%s\n", linha.toLocal8Bit().constData());
            std::fflush(stdout);
            TLogger::GetInstance().Info(QStringLiteral("Demonstração da marcação: %1").arg(linha));
        });
        TFolhasDeTeste &folhas = FCandidato->GetAvaliacao()->GetFolhasDeTeste();
        int folhasComVerdade = 0;
        for (int i = 0; i < folhas.GetCount(); ++i) {
            TFolhaDeTeste &folha = *folhas.GetItems(i);
            const QString arquivo = RFolhaVerdade::ArquivoDaImagem(folha.GetNomeArquivoCompleto());
            // Sheets without a truth file are skipped silently and are not counted.
            if (!QFileInfo::exists(arquivo))
                continue;
            ++folhasComVerdade;
            const QString falha = reproducao.ReproduzirFolhaComSuaVerdade(folha);
            // The first failing sheet ends the run, and later sheets are not played.
            if (!falha.isEmpty())
                return falha;
            // Accumulates over all sheets and is read afterwards through QtdSubtestes.
            FQtdSubtestes += reproducao.GetQtdReproduzidos();
            TLogger::GetInstance().Info(QStringLiteral("Demonstração da marcação: folha %1 marcada.").arg(folha.GetNomeArquivo()));
        }
        // Having no sheet with a truth file counts as a failure, even though nothing was replayed.
        if (folhasComVerdade == 0)
            return QStringLiteral("Nenhuma folha do candidato %1 tem arquivo de marcações ao lado da imagem.").arg(FOpcoes.Candidato);
        if (FOpcoes.Assistida) {
            // One reproduction object served every sheet, so this summary covers the whole run.
            const TReproducaoMarcacao::RResumo &r = reproducao.GetResumo();
            const QString valores = QStringLiteral("valores: %1 listados, %2 a até 0,3 da verdade; %3 subtestes marcados à mão")
                                        .arg(r.Valores)
                                        .arg(r.ValoresPerto)
                                        .arg(r.RefeitosAMao);
            const QString resumo = QStringLiteral("assistida: %1 subtestes, %2 marcas, %3 a até 0,3 mm, %4 ações")
                                       .arg(r.Subtestes)
                                       .arg(r.Marcas)
                                       .arg(r.MarcasPerto)
                                       .arg(r.Acoes);
            for (const QString &linha : {valores, resumo}) {
                std::printf("%s\n", linha.toLocal8Bit().constData());
                TLogger::GetInstance().Info(QStringLiteral("Demonstração da marcação: %1").arg(linha));
            }
            std::fflush(stdout);
        }
        return QString();
    } catch (const EAppException &e) {
        // Whatever the wizard already showed stays open; only the message is returned.
        return e.Message();
    }
}
