/*
 * Parses the dorv-cli command line and runs one command from the Comandos() table.
 * ExecutarLinhaDeComando finds the command name with PosicaoDoComando. It sorts the remaining
 * arguments into positional ones, common options (applied through their Aplicar) and the command's
 * own options (stored by name in DoComando), then checks the argument count and the required
 * options. Next it prepares the ini file, log, interrupted-restore recovery and message presenter,
 * calls the command, and finally frees the database facade, log and configuration.
 * ExecutarProcesso turns the result of a backup or restore process into an exit status.
 */
#include "Comandos.h"

#include "ComandoMedidas.h"
#include "ComandosResultado.h"
#include "Terminal.h"

#include "core/Configuracao.h"
#include "core/General.h"
#include "core/Instalacao.h"
#include "core/LoggingConfigurator.h"
#include "core/TravaInstalacao.h"
#include "persistence/DAOFacade.h"
#include "persistence/DiarioRestauracao.h"
#include "services/ProcessoBackup.h"
#include "services/ProcessoRestore.h"
#include "services/TransferenciaServidor.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

// The options every command accepts: the only place they are listed.
struct ROpcaoComum
{
    QString Nome;
    QString Valor; // how the usage names its value; empty for a switch
    QString Descricao;
    // Writes the option into the parsed options. A switch receives an empty value.
    std::function<void(ROpcoesComuns &, const QString &)> Aplicar;
};

const std::vector<ROpcaoComum> &OpcoesComuns()
{
    // Built once, on first use. AcharOpcao hands out pointers into this vector, and they stay
    // valid for the rest of the run.
    static const std::vector<ROpcaoComum> opcoes = {
        {QStringLiteral("--ini"), QStringLiteral("ARQUIVO"),
         QStringLiteral("lê a configuração desse arquivo (antes de DORV_INI, do Dorv.ini ao lado do programa e do ~/.config/Dorv/Dorv.ini)"),
         [](ROpcoesComuns &o, const QString &valor) { o.Ini = valor; }},
        {QStringLiteral("--sim"), QString(),
         QStringLiteral("responde \"Sim\" às confirmações (sem ela, a pergunta é feita no terminal)"),
         [](ROpcoesComuns &o, const QString &) { o.Sim = true; }},
    };
    return opcoes;
}

// Runs the process and prints its plain messages: on stdout when it
// succeeded, on stderr when it was refused, failed or left something out.
int ExecutarProcesso(TAbstractProcesso &processo, const TFormularioTerminal &formulario)
{
    const auto mostrarMensagens = [&](FILE *saida) {
        for (const QString &mensagem : formulario.Mensagens())
            EscreverLinha(saida, mensagem);
    };
    try {
        processo.Executar();
    } catch (...) {
        mostrarMensagens(stderr);
        throw;
    }
    // Only rpConcluido sends the messages to stdout. Every other result sends them to stderr.
    mostrarMensagens(processo.GetResultado() == TResultadoProcesso::rpConcluido ? stdout : stderr);

    // rpIncompleto gives status 3. Cancelled, not executed and failed all give status 1.
    switch (processo.GetResultado()) {
    case TResultadoProcesso::rpConcluido:
        return kSaidaSucesso;
    case TResultadoProcesso::rpIncompleto:
        return kSaidaIncompleto;
    case TResultadoProcesso::rpCancelado:
        EscreverLinha(stderr, QStringLiteral("Operação cancelada."));
        return kSaidaFalha;
    case TResultadoProcesso::rpNaoExecutado:
    case TResultadoProcesso::rpFalhou:
        break;
    }
    // The process has shown its failure already.
    return kSaidaFalha;
}

int ExecutarBackup(const QStringList &argumentos, const ROpcoesComuns &)
{
    // MinArgumentos and MaxArgumentos are both 1 for this command, so at(0) always exists.
    QString arquivo = argumentos.at(0);
    // As the save dialog does with a name typed without an extension.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QLatin1Char('.') + TAbstractProcessoBackupRestore::ExtensaoPadrao;
    // A relative name is resolved against the current directory, so the process always receives an
    // absolute path.
    TFormularioTerminal formulario(QFileInfo(arquivo).absoluteFilePath());
    TProcessoBackup processo(formulario);
    return ExecutarProcesso(processo, formulario);
}

int ExecutarRestaurar(const QStringList &argumentos, const ROpcoesComuns &)
{
    // The data is replaced only while no one else uses the installation: the
    // desktop program holds this lock while it runs, and finds it taken (and
    // says so) when started during the restore.
    // The lock lies beside the database, so that no other account, home or
    // temporary folder, and no other Dorv.ini naming the same data, gets
    // past it.
    TTravaInstalacao trava;
    // An empty Erro means the lock is held by the owner that Dono names. A non-empty Erro is
    // printed as it stands.
    if (!trava.Adquirir()) {
        EscreverLinha(stderr, trava.Erro().isEmpty() ? TProcessoRestore::MensagemInstalacaoOcupada(trava.Dono()) : trava.Erro());
        return kSaidaFalha;
    }
    TFormularioTerminal formulario(QFileInfo(argumentos.at(0)).absoluteFilePath());
    TProcessoRestore processo(formulario);
    return ExecutarProcesso(processo, formulario);
}

int ExecutarServidor(const QStringList &argumentos, const ROpcoesComuns &)
{
    // enviar is the only action. Anything else is a usage error with status 2.
    if (argumentos.at(0) != QLatin1String("enviar"))
        return ErroDeUso(QStringLiteral("ação desconhecida do comando servidor: %1.").arg(argumentos.at(0)));
    // From the file and folder of [Geral] to the server of [BancoDeDados],
    // both of this Dorv.ini.
    const TConfiguracaoBanco servidor = TConfiguracaoBanco::Ler(GetIniFileName());
    // Stops before any transfer, with status 1.
    if (!servidor.EhServidor()) {
        EscreverLinha(stderr, QStringLiteral("Erro: a seção BancoDeDados do Dorv.ini não indica um servidor (Servidor está vazio)."));
        return kSaidaFalha;
    }
    const TConfiguracao &config = getConfiguracao();
    const TransferenciaServidor::RResultado r = TransferenciaServidor::Enviar(config.DATFile, config.DirAvaliacao, servidor);
    EscreverLinha(stdout, QStringLiteral("%1 avaliando(s) e %2 imagem(ns) de folha enviados ao %3.")
                              .arg(r.Candidatos)
                              .arg(r.Imagens)
                              .arg(servidor.Descricao()));
    // When every image was found the status is 0. Otherwise the missing sheet names are listed on
    // stderr and the status is 3, even though the counts above were sent.
    if (r.ImagensAusentes.isEmpty())
        return kSaidaSucesso;
    EscreverLinha(stderr, QStringLiteral("%1 folha(s) ficaram sem imagem no servidor (arquivo não encontrado em %2):")
                              .arg(r.ImagensAusentes.size())
                              .arg(config.DirAvaliacao));
    for (const QString &nome : r.ImagensAusentes)
        EscreverLinha(stderr, QStringLiteral("  ") + nome);
    return kSaidaIncompleto;
}

// Matches whole names only, so callers pass the result of NomeDaOpcao for the "--ini=x" form.
const ROpcaoComum *AcharOpcao(const QString &nome)
{
    for (const ROpcaoComum &opcao : OpcoesComuns())
        if (opcao.Nome == nome)
            return &opcao;
    return nullptr;
}

// The option's name without an "=value" part.
QString NomeDaOpcao(const QString &argumento)
{
    const qsizetype igual = argumento.indexOf(QLatin1Char('='));
    // For example, "--ini=a.ini" gives "--ini", and "--sim" comes back unchanged.
    return igual < 0 ? argumento : argumento.left(igual);
}

// Where the command's name is: the first argument that is neither a common
// option nor the value of one; -1 when there is none. Common options may
// come before the command as well as after it.
qsizetype PosicaoDoComando(const QStringList &argumentos)
{
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &argumento = argumentos.at(i);
        if (!argumento.startsWith(QLatin1String("--")))
            return i;
        const ROpcaoComum *opcao = AcharOpcao(NomeDaOpcao(argumento));
        // An unknown "--" argument also ends the scan. So a command's own option placed before the
        // command name is returned here, and is then reported as an unknown option.
        if (!opcao)
            return i;
        // A common option that takes a value, written without "=", uses up the next argument too.
        // For example, ["--ini", "x.ini", "medidas"] skips 0 and 1 and returns 2, while
        // ["--ini=x.ini", "medidas"] returns 1.
        if (!opcao->Valor.isEmpty() && !argumento.contains(QLatin1Char('=')))
            ++i;
    }
    return -1;
}

} // namespace

int ErroDeUso(const QString &mensagem)
{
    EscreverLinha(stderr, QStringLiteral("dorv-cli: ") + mensagem);
    EscreverLinha(stderr, TextoUso());
    return kSaidaUso;
}

const std::vector<RComando> &Comandos()
{
    // Min and Max count positional arguments only. The own options listed last in a row go into
    // DoComando, and true marks one as required. The final true marks a command that draws.
    static const std::vector<RComando> comandos = {
        {QStringLiteral("backup"), QStringLiteral("ARQUIVO.bqvt"),
         QStringLiteral("grava no arquivo a cópia de segurança do banco de dados e das imagens das folhas"), 1, 1,
         ExecutarBackup},
        {QStringLiteral("restaurar"), QStringLiteral("ARQUIVO.bqvt"),
         QStringLiteral("põe a cópia de segurança do arquivo no lugar do banco de dados e das imagens atuais"), 1, 1,
         ExecutarRestaurar},
        {QStringLiteral("servidor"), QStringLiteral("enviar"),
         QStringLiteral("copia o banco de dados (DATFile) e as imagens (DirAvaliacao) para o banco de dados vazio do servidor da seção "
                        "BancoDeDados"),
         1, 1, ExecutarServidor},
        {QStringLiteral("diagnostico"),
         QStringLiteral("--candidato ID --tabela COD [--tipo 1..6] [--formato json|texto]"),
         QStringLiteral("mostra as linhas do resultado e as variáveis sem tetron na tabela, por tipo de análise"), 0, 0,
         ExecutarDiagnostico,
         {{QStringLiteral("--candidato"), true}, {QStringLiteral("--tabela"), true}, {QStringLiteral("--tipo"), false},
          {QStringLiteral("--formato"), false}},
         true},
        {QStringLiteral("folha-registro"), QStringLiteral("--candidato ID --saida ARQUIVO.pdf [--tabela COD]"),
         QStringLiteral("grava a folha de registro em PDF (sem --tabela, com a tabela da avaliação)"), 0, 0,
         ExecutarFolhaRegistro,
         {{QStringLiteral("--candidato"), true}, {QStringLiteral("--saida"), true}, {QStringLiteral("--tabela"), false}},
         true},
        {QStringLiteral("medidas"), QStringLiteral("[--candidato ID] [--formato json|csv]"),
         QStringLiteral("mostra as variáveis de cada subteste de cada folha, de todos os candidatos ou de um"), 0, 0,
         ExecutarMedidas, {{QStringLiteral("--candidato"), false}, {QStringLiteral("--formato"), false}}},
    };
    return comandos;
}

bool ComandoDesenha(const QStringList &argumentos)
{
    // Uses the same scan as the real parse, so it finds the same command. An unknown name simply
    // counts as not drawing.
    const qsizetype posicao = PosicaoDoComando(argumentos);
    if (posicao < 0)
        return false;
    for (const RComando &c : Comandos())
        if (c.Nome == argumentos.at(posicao))
            return c.Desenha;
    return false;
}

QString TextoUso()
{
    // Descriptions start in one column; a first column too long for it
    // keeps a line of its own and its description goes on the next.
    constexpr qsizetype kColuna = 32;
    QStringList linhas;
    const auto linha = [&linhas](const QString &primeira, const QString &descricao) {
        const QString inicio = QStringLiteral("  ") + primeira;
        if (inicio.size() + 1 > kColuna) {
            linhas << inicio;
            linhas << QString(kColuna, QLatin1Char(' ')) + descricao;
        } else {
            linhas << inicio.leftJustified(kColuna) + descricao;
        }
    };
    linhas << QStringLiteral("Uso: dorv-cli COMANDO [OPÇÕES] ARGUMENTOS") << QString() << QStringLiteral("Comandos:");
    for (const RComando &comando : Comandos())
        linha(comando.Nome + QLatin1Char(' ') + comando.Argumentos, comando.Descricao);
    linhas << QString() << QStringLiteral("Opções (antes ou depois do comando):");
    for (const ROpcaoComum &opcao : OpcoesComuns())
        linha(opcao.Valor.isEmpty() ? opcao.Nome : opcao.Nome + QLatin1Char(' ') + opcao.Valor, opcao.Descricao);
    // --ajuda is handled directly by ExecutarLinhaDeComando, so it is listed here by hand instead
    // of in OpcoesComuns.
    linha(QStringLiteral("--ajuda"), QStringLiteral("mostra este texto"));
    linhas << QString()
           << QStringLiteral("Saída: 0 quando o comando é concluído, 1 quando falha ou é cancelado, 2 quando a linha de "
                             "comando está errada, 3 quando o backup é gravado incompleto ou o envio ao servidor deixa "
                             "imagens de fora (as imagens que ficaram de fora são listadas).");
    return linhas.join(QLatin1Char('\n'));
}

int ExecutarLinhaDeComando(const QStringList &argumentos)
{
    if (argumentos.isEmpty())
        return ErroDeUso(QStringLiteral("falta o comando."));
    // Help wins wherever it appears, even in the place of an option's value, and it runs before
    // any configuration or database setup.
    if (argumentos.contains(QStringLiteral("--ajuda")) || argumentos.contains(QStringLiteral("-h"))) {
        EscreverLinha(stdout, TextoUso());
        return kSaidaSucesso;
    }

    const qsizetype posicao = PosicaoDoComando(argumentos);
    // A negative position means every argument was a known common option or the value of one.
    if (posicao < 0)
        return ErroDeUso(QStringLiteral("falta o comando."));
    const QString &nomeDoComando = argumentos.at(posicao);
    const RComando *comando = nullptr;
    for (const RComando &c : Comandos())
        if (c.Nome == nomeDoComando)
            comando = &c;
    // An unknown "--" word in the command position was an option written before the command, so it
    // is reported as an option.
    if (!comando && nomeDoComando.startsWith(QLatin1String("--")))
        return ErroDeUso(QStringLiteral("opção desconhecida: %1").arg(nomeDoComando));
    if (!comando)
        return ErroDeUso(QStringLiteral("comando desconhecido: %1").arg(nomeDoComando));

    ROpcoesComuns opcoes;
    QStringList posicionais;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        // The command name itself is not a positional argument.
        if (i == posicao)
            continue;
        const QString &argumento = argumentos.at(i);
        if (!argumento.startsWith(QLatin1String("--"))) {
            posicionais << argumento;
            continue;
        }
        const qsizetype igual = argumento.indexOf(QLatin1Char('='));
        const QString nome = NomeDaOpcao(argumento);
        const ROpcaoComum *opcao = AcharOpcao(nome);
        // A name that is both a common option and one of the command's own is treated as common,
        // because opcao is checked first.
        const auto propria = std::find_if(comando->Opcoes.begin(), comando->Opcoes.end(),
                                          [&](const ROpcaoComando &o) { return o.Nome == nome; });
        if (!opcao && propria != comando->Opcoes.end()) {
            // The value is the text after "=", or else the next argument, whatever it is:
            // "--formato --sim" makes "--sim" the value. A missing or empty value is a usage
            // error. A repeated option keeps its last value.
            QString valor = igual >= 0 ? argumento.mid(igual + 1) : (i + 1 < argumentos.size() ? argumentos.at(++i) : QString());
            if (valor.isEmpty())
                return ErroDeUso(QStringLiteral("falta o valor da opção %1.").arg(nome));
            opcoes.DoComando.insert(nome, valor);
            continue;
        }
        if (!opcao)
            return ErroDeUso(QStringLiteral("opção desconhecida: %1").arg(argumento));
        QString valor;
        if (opcao->Valor.isEmpty()) {
            if (igual >= 0)
                return ErroDeUso(QStringLiteral("a opção %1 não recebe valor.").arg(nome));
        } else if (igual >= 0) {
            valor = argumento.mid(igual + 1);
        } else if (i + 1 < argumentos.size()) {
            valor = argumentos.at(++i);
        }
        // For example, "--ini" given as the last argument leaves the value empty and is refused.
        if (!opcao->Valor.isEmpty() && valor.isEmpty())
            return ErroDeUso(QStringLiteral("falta o valor da opção %1.").arg(nome));
        opcao->Aplicar(opcoes, valor);
    }
    // Only positional arguments are counted, so the command's options never use up MaxArgumentos.
    if (posicionais.size() < comando->MinArgumentos || posicionais.size() > comando->MaxArgumentos)
        return ErroDeUso(QStringLiteral("número de argumentos errado para o comando %1.").arg(comando->Nome));
    for (const ROpcaoComando &propria : comando->Opcoes)
        if (propria.Obrigatoria && !opcoes.DoComando.contains(propria.Nome))
            return ErroDeUso(QStringLiteral("falta a opção %1.").arg(propria.Nome));

    // Set before anything reads the ini, so --ini governs the preparation, the logging and the
    // configuration below.
    if (!opcoes.Ini.isEmpty())
        SetIniFileName(QFileInfo(opcoes.Ini).absoluteFilePath());
    // An installed package's first start makes the user's Dorv.ini; should
    // that fail, reading it names the file.
    QString erroIni;
    if (!Instalacao::PrepararIniDoUsuario(GetIniFileName(), &erroIni))
        EscreverLinha(stderr, QStringLiteral("Erro: ") + erroIni);
    TLoggingConfigurator::ConfigureFromFile(GetIniFileName(), GetPastaDoLog());
    // An interrupted restore is finished before the configuration checks
    // the paths (the image folder may lie under another name until then).
    TDiarioRestauracao::RecuperarAoLerConfiguracao();
    SetMessagePresenter(std::make_unique<TTerminalMessagePresenter>(opcoes.Sim));

    // Stays 1 when Executar throws.
    int codigo = kSaidaFalha;
    try {
        codigo = comando->Executar(posicionais, opcoes);
    } catch (const std::exception &e) {
        EscreverLinha(stderr, QStringLiteral("Erro: ") + MensagemDaExcecao(e));
        codigo = kSaidaFalha;
    }
    try {
        // Runs after a failing command too. A failure here also sets the status to 1, even after
        // the command succeeded.
        FreeDAOFacade();
    } catch (const std::exception &e) {
        EscreverLinha(stderr, QStringLiteral("Erro: ") + MensagemDaExcecao(e));
        codigo = kSaidaFalha;
    }
    // Log shutdown and release of the configuration come last, after the database has been freed.
    TLoggingConfigurator::Shutdown();
    FreeConfiguracao();
    return codigo;
}
