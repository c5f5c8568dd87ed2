/*
 * Exercises the web update form end to end against a local HTTP server. A fixture publishes a
 * signed page, manifest and shell installer through TPublicacaoAtualizacao, then builds a
 * TWebUpdateForm with short time and size limits. It checks the outcome through the log file, the
 * messages the scripted presenter recorded, the requests the server saw and what the installer
 * script wrote. The pure text helpers (required version, page tags, address rule, manifest
 * parsing) are tested without the fixture. Each fixture test points XDG_CACHE_HOME at a private
 * temporary folder, so the download folder is created there, and restores the variable afterwards.
 */
#include "JanelasTeste.h"
#include "PublicacaoAtualizacao.h"
#include "ServidorLocal.h"
#include "TestSupport.h"

#include "core/General.h"
#include "core/LoggingConfigurator.h"
#include "ui/atualizacao/WebUpdate.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the permission bits, including setuid, setgid and sticky, of the path itself; lstat does
// not follow a symbolic link. A failed lstat gives 0, so a missing path never equals an expected
// mode such as 0700.
mode_t modo(const QString &caminho)
{
    struct stat st;
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Answers as told and lets a test act while a message is on the screen.
struct TPresenterComAcao : IMessagePresenter
{
    // Records the text and runs the hook synchronously before returning the answer, so the hook
    // can change files while the form is blocked on this call; type, buttons and default button
    // are ignored.
    int Show(const QString &text, TTipoMensagem, TBotoesMensagem, TBotaoPadrao) override
    {
        Textos << text;
        if (AoMostrar)
            AoMostrar(text);
        return Resposta;
    }
    QStringList Textos;
    std::function<void(const QString &)> AoMostrar;
    // 6 is the answer the download tests queue elsewhere to let the form go on to the download, so
    // by default this presenter lets it proceed.
    int Resposta = 6;
};

// Each test gets a fresh temporary root holding the log, the fake cache folder and executou.txt.
// Members are destroyed in reverse order, so Servidor and Publicacao go before FDir deletes the
// folder they may use.
class WebUpdate : public ::testing::Test
{
protected:
    // Order matters: the log must point at Log before any form writes to it, and XDG_CACHE_HOME
    // must be set before any form works out its download folder from the cache location.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Raiz = FDir.path();
        Log = Raiz + QStringLiteral("/log.txt");
        TLoggingConfigurator::Configure({{QStringLiteral("log4delphi.rootLogger"), QStringLiteral("TRACE, A")},
                                         {QStringLiteral("log4delphi.appender.A"), QStringLiteral("TFileAppender")},
                                         {QStringLiteral("log4delphi.appender.A.File"), Log},
                                         {QStringLiteral("log4delphi.appender.A.layout"), QStringLiteral("TPatternLayout")},
                                         {QStringLiteral("log4delphi.appender.A.layout.Pattern"), QStringLiteral("%p %m%n")}},
                                        Raiz);
        // Keeps a pointer to the installed scripted presenter so tests can queue answers and read
        // what was shown.
        Mensagens = &InstallScriptedPresenter();
        // The user's cache folder, where the private download folder lives.
        FCacheAnterior = qgetenv("XDG_CACHE_HOME");
        Cache = Raiz + QStringLiteral("/cache");
        ASSERT_TRUE(QDir().mkpath(Cache));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(Cache));

        // The installer: a script that writes the parameters it got.
        Instalador = QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"%1\"\n")
                         .arg(Raiz + QStringLiteral("/executou.txt"))
                         .toUtf8();
        // Publicacao keeps its signing key under Raiz; its ChavePublica is the key the forms are
        // built to trust.
        Publicacao = std::make_unique<TPublicacaoAtualizacao>(Raiz);
    }

    // Puts XDG_CACHE_HOME back exactly as it was found, unset if it was unset, so one test's cache
    // folder cannot leak into the next.
    void TearDown() override
    {
        TLoggingConfigurator::Shutdown();
        if (FCacheAnterior.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", FCacheAnterior);
        // A test may leave a folder nobody can enter; the temporary folder must go all the same.
        ::chmod(QFile::encodeName(Cache).constData(), 0700);
    }

    // The default parameters hold a quoted path; the installer test expects the quotes removed and
    // the path passed as one argument.
    void Publicar(const QString &versao, const QString &parametros = QStringLiteral("--silencioso \"/opt/Dorv\""),
                  const QString &extras = QString())
    {
        Publicacao->Publicar(Servidor, versao, Instalador, parametros, extras);
    }

    // Limits are in milliseconds: 400 ms with no data or 1500 ms in total ends a page or a
    // download, and a page over 4096 bytes is refused. The quit callback only counts calls, so a
    // test can tell whether the form would have closed the program.
    std::unique_ptr<TWebUpdateForm> Formulario(const QString &versao, const QString &chave)
    {
        auto form = std::make_unique<TWebUpdateForm>(nullptr, Servidor.Base(), chave, versao);
        TWebUpdateForm::RLimites limites;
        limites.Inatividade = 400;
        limites.Total = 1500;
        limites.InatividadeDownload = 400;
        limites.TotalDownload = 1500;
        limites.TamanhoPagina = 4096;
        form->SetLimites(limites);
        form->SetEncerrarPrograma([this] { ++Encerramentos; });
        return form;
    }

    QStringList LinhasLog() const
    {
        // Rereads the whole log on each call; the trailing newline leaves an empty last item,
        // which is removed.
        QStringList linhas = QString::fromUtf8(ReadFileBytes(Log)).split(QLatin1Char('\n'));
        linhas.removeAll(QString());
        return linhas;
    }

    // Substring match, unlike LinhasLog().contains, which needs the whole line to match.
    bool LogTem(const QString &trecho) const
    {
        for (const QString &linha : LinhasLog())
            if (linha.contains(trecho))
                return true;
        return false;
    }

    QStringList TextosMensagens() const
    {
        QStringList textos;
        for (const auto &m : Mensagens->Mensagens())
            textos << m.Texto;
        return textos;
    }

    // The installer runs detached: wait for what it wrote.
    QStringList ParametrosDoInstalador(int esperaMs)
    {
        // The script runs detached, so this polls for up to esperaMs for its output file.
        const QString arquivo = Raiz + QStringLiteral("/executou.txt");
        Esperar([&] { return QFileInfo::exists(arquivo); }, esperaMs);
        // The shell creates the file before the echo loop writes to it, so a short extra wait lets
        // the arguments finish arriving.
        QTest::qWait(50);
        if (!QFileInfo::exists(arquivo))
            return {QStringLiteral("<não executou>")};
        // The script echoes one argument per line, so splitting on newlines gives back the
        // argument list.
        return QString::fromUtf8(ReadFileBytes(arquivo)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // True once the server logged any request for the installer path, whether or not the download
    // succeeded.
    bool PediuInstalador() const { return Servidor.Pedidos.contains(QString::fromLatin1(TPublicacaoAtualizacao::Instalador)); }

    QTemporaryDir FDir;
    QByteArray FCacheAnterior;
    QString Raiz;
    QString Cache;
    QString Log;
    QByteArray Instalador;
    std::unique_ptr<TPublicacaoAtualizacao> Publicacao;
    TServidorLocal Servidor;
    TScriptedMessagePresenter *Mensagens = nullptr;
    // Incremented by the quit callback; it stays 0 unless the form launched an installer and asked
    // to end the program.
    int Encerramentos = 0;
};

} // namespace

TEST(WebUpdateTexts, RequiredVersionAndPageTags)
{
    // The minimum comes from "(>" ... ")" inside the text, with the spaces trimmed; if either the
    // opener or the closing parenthesis is missing, or the text is empty, the result falls back to
    // "0.0".
    EXPECT_EQ(ExtractRequiredVersion(QStringLiteral("Fabricante (>  1.2.0.10  ) outros")), QStringLiteral("1.2.0.10"));
    EXPECT_EQ(ExtractRequiredVersion(QStringLiteral("Fabricante 1.2.0.10)")), QStringLiteral("0.0"));
    EXPECT_EQ(ExtractRequiredVersion(QStringLiteral("Fabricante (> 1.2.0.10")), QStringLiteral("0.0"));
    EXPECT_EQ(ExtractRequiredVersion(QString()), QStringLiteral("0.0"));

    // Tag reading accepts any letter case, either attribute order, single quotes and unquoted
    // values; it decodes &amp;, trims the manifest value and ignores unknown meta names. With no
    // mxDownload tag, Download stays empty.
    const RInformacaoAtualizacao info = LerInformacaoAtualizacao(
        "<head><meta name=\"mxProduct\" content=\"Dorv &amp; Cia\"><META content='2.0.1.0' NAME=mxVersion>"
        "<meta name=\"mxManifesto\" content=\" cHJvZHV0bz1ET1JW \"><meta name=mxAssinaturaManifesto content='QUJD'>"
        "<meta name=\"outro\" content=\"y\"></head>");
    EXPECT_EQ(info.Product, QStringLiteral("Dorv & Cia"));
    EXPECT_EQ(info.Version, QStringLiteral("2.0.1.0"));
    EXPECT_EQ(info.Manifesto, QStringLiteral("cHJvZHV0bz1ET1JW"));
    EXPECT_EQ(info.AssinaturaManifesto, QStringLiteral("QUJD"));
    EXPECT_TRUE(info.Download.isEmpty());
}

TEST(WebUpdateTexts, OnlyHttpsOrLoopbackAddressesAreTrusted)
{
    // Only https, or http to a loopback host (127.x.x.x, [::1], or localhost in any letter case),
    // passes. A name that merely begins with localhost, a private address, other schemes and an
    // https URL without a host are refused.
    const struct
    {
        const char *url;
        bool permitido;
    } casos[] = {
        {"https://atualizacao.exemplo.com.br/update/DORV/webupdate.html", true},
        {"http://atualizacao.exemplo.com.br/update/DORV/webupdate.html", false},
        {"http://127.0.0.1:8080/update/", true},
        {"http://127.0.0.2/", true},
        {"http://localhost/update/", true}, // resolves to loopback on any sane machine
        {"http://LocalHost:81/", true},
        {"http://localhost.exemplo.invalid/", false},
        {"http://[::1]:99/", true},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/x", false},
        {"https://", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(EnderecoAtualizacaoPermitido(QUrl(QString::fromLatin1(c.url))), c.permitido) << c.url;
}

TEST(WebUpdateManifesto, ReadsTheSignedFieldsAndRefusesAMalformedManifest)
{
    RManifestoAtualizacao m;
    QString motivo;
    const QByteArray sha(64, 'a');
    // Keys and values are trimmed around "=", CRLF endings and blank lines are accepted and
    // unknown keys are ignored; parametros keeps everything after the first "=", later "=" signs
    // included.
    ASSERT_TRUE(LerManifestoAtualizacao("produto=DORV\r\nversao = 2.0.1.0\r\n\r\nnovidade=ignorada\r\narquivo=dorv-2.0.deb\r\n"
                                        "tamanho=1234\r\nsha256=" + sha + "\r\nparametros=--a \"b c\"=d\r\n",
                                        &m, &motivo))
        << motivo.toStdString();
    EXPECT_EQ(m.Produto, QStringLiteral("DORV"));
    EXPECT_EQ(m.Versao, QStringLiteral("2.0.1.0"));
    EXPECT_EQ(m.Arquivo, QStringLiteral("dorv-2.0.deb"));
    EXPECT_EQ(m.Tamanho, 1234);
    // sha256 is 64 hex digits turned into 32 bytes: 64 'a' characters give 32 bytes of 0xaa.
    EXPECT_EQ(m.Sha256, QByteArray(32, '\xaa'));
    EXPECT_EQ(m.Parametros, QStringLiteral("--a \"b c\"=d"));

    // Each bad case breaks this valid manifest in one way, and the reason returned must name that
    // fault.
    const QByteArray valido = "produto=DORV\nversao=2.0\narquivo=setup.sh\ntamanho=10\nsha256=" + sha + "\n";
    const struct
    {
        const char *caso;
        QByteArray texto;
        const char *motivo;
    } casos[] = {
        {"sem sha256", "produto=DORV\nversao=2.0\narquivo=setup.sh\ntamanho=10\n", "sha256"},
        {"sem versão", "produto=DORV\narquivo=setup.sh\ntamanho=10\nsha256=" + sha + "\n", "versao"},
        {"versão com letras", QByteArray(valido).replace("versao=2.0", "versao=2.0-beta"), "versão inválida"},
        {"chave repetida", valido + "tamanho=10\n", "mais de uma vez"},
        {"arquivo fora da pasta", QByteArray(valido).replace("setup.sh", "../setup.sh"), "nome de arquivo"},
        {"arquivo oculto", QByteArray(valido).replace("setup.sh", ".profile"), "nome de arquivo"},
        {"tamanho zero", QByteArray(valido).replace("tamanho=10", "tamanho=0"), "tamanho"},
        {"tamanho negativo", QByteArray(valido).replace("tamanho=10", "tamanho=-5"), "tamanho"},
        {"tamanho enorme", QByteArray(valido).replace("tamanho=10", "tamanho=3000000000"), "tamanho"},
        {"sha256 curto", QByteArray(valido).replace(sha, "abc"), "SHA-256"},
        {"linha sem igual", valido + "parametros\n", "chave=valor"},
    };
    for (const auto &c : casos) {
        // Cleared on each round so a reason left over from the previous case cannot satisfy the
        // check.
        motivo.clear();
        EXPECT_FALSE(LerManifestoAtualizacao(c.texto, &m, &motivo)) << c.caso;
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << motivo.toStdString();
    }
}

// The signed version decides, not the page tag. When the signed version is equal or older, the
// check ends with SemAtualizacao and no question, even when the page claims 9.0.
TEST_F(WebUpdate, ASignedVersionNotNewerFindsNoUpdate)
{
    const struct
    {
        const char *caso;
        const char *versaoAssinada;
        const char *versaoDaPagina;
    } casos[] = {{"a mesma versão", "1.3.0.16", "1.3.0.16"},
                 // A server offering an older signed installer as new.
                 {"versão mais antiga", "1.2.9.0", "9.0"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Publicar(QString::fromLatin1(c.versaoAssinada), QStringLiteral("--x"),
                 QStringLiteral("<meta name=\"mxVersion\" content=\"%1\"><meta name=\"mxAuthor\" content=\"Fabricante (> 1.0)\">")
                     .arg(QString::fromLatin1(c.versaoDaPagina)));
        auto form = Formulario(QStringLiteral("1.3.0.16"), Publicacao->ChavePublica);
        EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::SemAtualizacao);
        EXPECT_TRUE(Mensagens->Mensagens().empty());
        // The minimum still comes from the unsigned mxAuthor tag "(> 1.0)".
        EXPECT_EQ(form->VersaoMinima(), QStringLiteral("1.0"));
        // The label shows the signed version, never the page's claim.
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblNovaVersao"))->text(), QString::fromLatin1(c.versaoAssinada));
        EXPECT_FALSE(PediuInstalador());
        const QStringList log = LinhasLog();
        EXPECT_TRUE(log.contains(QStringLiteral("INFO Versão atual: 1.3.0.16")));
        EXPECT_TRUE(log.contains(QStringLiteral("INFO Verificando por uma nova versão...")));
        EXPECT_TRUE(log.contains(QStringLiteral("INFO Nenhuma nova atualização encontrada.")));
    }
    // Checked after the loop because the log accumulates; only the second case logs this warning.
    EXPECT_TRUE(LinhasLog().contains(QStringLiteral("WARN A página anuncia a versão 9.0, mas o manifesto assinado traz a versão 1.2.9.0.")));
}

TEST_F(WebUpdate, NewerVersionAnsweredNoDownloadsNothing)
{
    Publicar(QStringLiteral("1.3.0.17"));
    // Answer 7 leads to Recusada: no installer request and no call to the quit callback.
    Mensagens->QueueAnswer(7);
    auto form = Formulario(QStringLiteral("1.3.0.16"), Publicacao->ChavePublica);
    EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::Recusada);
    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    const auto &m = Mensagens->Mensagens()[0];
    // The confirmation names both versions and uses yes/no buttons with the first button as
    // default.
    EXPECT_EQ(m.Texto, QStringLiteral("Existe uma versão mais nova do produto.\r\nVocê está utilizando a versão 1.3.0.16, mas a "
                                      "versão 1.3.0.17 está disponível. Você deseja atualizar a versão agora?"));
    EXPECT_EQ(m.Tipo, TTipoMensagem::tmConfirmacao);
    EXPECT_EQ(m.Botoes, TBotoesMensagem::bmSimNao);
    EXPECT_EQ(m.Padrao, TBotaoPadrao::bpPrimeiro);
    EXPECT_TRUE(LinhasLog().contains(
        QStringLiteral("INFO Sua versão atual é 1.3.0.16, mas a versão 1.3.0.17 está disponível para download.")));
    EXPECT_FALSE(PediuInstalador());
    EXPECT_EQ(Encerramentos, 0);
}

TEST_F(WebUpdate, TheVerifiedInstallerRunsFromAPrivateFolderWithTheSignedParametersOnly)
{
    // The page's unsigned tags try other parameters and another file name.
    Publicar(QStringLiteral("2.0.0.0"), QStringLiteral("--silencioso \"/opt/Dorv\""),
             QStringLiteral("<meta name=\"mxAuthor\" content=\"Fabricante (> 1.5 )\">"
                            "<meta name=\"mxRunParameters\" content=\"--apagar-tudo\">"
                            "<meta name=\"mxClientSideName\" content=\"../../../.profile\">"));
    auto form = Formulario(QStringLiteral("1.4.9.9"), Publicacao->ChavePublica);
    // Because XDG_CACHE_HOME was redirected, the download folder falls inside the test's Cache
    // folder.
    EXPECT_EQ(form->PastaDownload(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/atualizacao"));
    EXPECT_TRUE(form->PastaDownload().startsWith(Cache + QLatin1Char('/')));
    EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::Instalando);

    // The signed parameters reach the script as two arguments, with the quotes around the path
    // removed; 5000 ms allows for the detached start.
    EXPECT_EQ(ParametrosDoInstalador(5000), (QStringList{QStringLiteral("--silencioso"), QStringLiteral("/opt/Dorv")}));
    EXPECT_EQ(Encerramentos, 1);
    const QString arquivo = form->ArquivoBaixado();
    // The file sits in a subfolder of its own inside PastaDownload, so the file's grandparent is
    // the download folder itself.
    const QString pastaDoArquivo = QFileInfo(arquivo).path();
    EXPECT_EQ(QFileInfo(arquivo).fileName(), QStringLiteral("dorv-setup.sh"));
    EXPECT_EQ(QFileInfo(pastaDoArquivo).path(), form->PastaDownload());
    EXPECT_EQ(ReadFileBytes(arquivo), Instalador);
    // Both folders are owner-only (0700); the installer is 0500, so its owner can read and run it
    // but not write it.
    EXPECT_EQ(modo(form->PastaDownload()), 0700u);
    EXPECT_EQ(modo(pastaDoArquivo), 0700u);
    EXPECT_EQ(modo(arquivo), 0500u);

    // A mandatory update shows an alert instead of a yes/no question, then the success message;
    // exactly two messages appear.
    EXPECT_EQ(TextosMensagens(),
              (QStringList{QStringLiteral("Você está com uma versão muito antiga.\r\nA versão atual do produto é 1.4.9.9, mas a "
                                          "versão mínima requerida é a 1.5. A atualização para a versão 2.0.0.0 é obrigatória."),
                           QStringLiteral("Arquivos de instalação baixados com sucesso.\r\nClique no botão para iniciar a "
                                          "instalação da nova versão.")}));
    EXPECT_EQ(Mensagens->Mensagens()[0].Tipo, TTipoMensagem::tmAlerta);
    EXPECT_EQ(form->findChild<QProgressBar *>()->value(), 100);
    const QStringList log = LinhasLog();
    // The text "foi baixando" is compared exactly as the form logs it.
    for (const QString &linha : {QStringLiteral("INFO Atualização obrigatória, versão mínima requerida 1.5"),
                                 QStringLiteral("INFO O arquivo será baixado como %1.").arg(arquivo),
                                 QStringLiteral("INFO Baixando o arquivo dorv-setup.sh..."),
                                 QStringLiteral("INFO O arquivo %1 foi baixando com sucesso.").arg(arquivo)})
        EXPECT_TRUE(log.contains(linha)) << linha.toStdString();

    // A second download leaves nothing of the first behind.
    QFile::remove(Raiz + QStringLiteral("/executou.txt"));
    // A second check deletes the first download's subfolder, so the download folder holds a single
    // entry afterwards.
    auto outro = Formulario(QStringLiteral("1.4.9.9"), Publicacao->ChavePublica);
    EXPECT_EQ(outro->CheckForAnUpdate(), TWebUpdateForm::TResultado::Instalando);
    EXPECT_FALSE(QFileInfo::exists(pastaDoArquivo));
    EXPECT_EQ(QDir(form->PastaDownload()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

// Every page here has a manifest that does not check out against the configured key, or no key to
// check it with. Each one ends with FalhaAssinatura before any question, installer request or
// quit.
TEST_F(WebUpdate, ATamperedOrUnsignedPageRunsNothingAndAsksNothing)
{
    const QString pagina = QString::fromLatin1(TPublicacaoAtualizacao::Pagina);
    const QByteArray manifesto = TPublicacaoAtualizacao::Manifesto(QStringLiteral("2.0"), Instalador, QStringLiteral("--silencioso"));
    const QString assinatura = Publicacao->Assinar(manifesto);
    QTemporaryDir outraPasta;
    // A second publisher in another folder has a key of its own, used for the case signed by the
    // wrong key.
    const TPublicacaoAtualizacao outraChave(outraPasta.path());
    // Properly signed by the trusted key but naming another product; the refusal reason must
    // mention OUTRO.
    const QByteArray outroProduto = QByteArray(manifesto).replace("produto=DORV", "produto=OUTRO");

    const struct
    {
        const char *caso;
        QByteArray pagina;
        bool comChave;
        const char *motivo;
    } casos[] = {
        {"parâmetros trocados",
         TPublicacaoAtualizacao::PaginaDe(QByteArray(manifesto).replace("--silencioso", "--apagar-tudo"), assinatura), true,
         "não confere"},
        {"versão trocada", TPublicacaoAtualizacao::PaginaDe(QByteArray(manifesto).replace("versao=2.0", "versao=3.0"), assinatura),
         true, "não confere"},
        {"assinado por outra chave", TPublicacaoAtualizacao::PaginaDe(manifesto, outraChave.Assinar(manifesto)), true, "não confere"},
        {"outro produto", TPublicacaoAtualizacao::PaginaDe(outroProduto, Publicacao->Assinar(outroProduto)), true, "OUTRO"},
        {"sem chave configurada", TPublicacaoAtualizacao::PaginaDe(manifesto, assinatura), false, "ChavePublicaAtualizacao"},
        // The old page format: its signature covered the file alone.
        {"página antiga",
         QStringLiteral("<meta name=\"mxProduct\" content=\"Dorv\"><meta name=\"mxVersion\" content=\"2.0\">"
                        "<meta name=\"mxDownload\" content=\"instalador/dorv-setup.sh\">"
                        "<meta name=\"mxRunParameters\" content=\"--apagar-tudo\"><meta name=\"mxAssinatura\" content=\"%1\">")
             .arg(Publicacao->Assinar(Instalador))
             .toUtf8(),
         true, "mxManifesto"},
    };
    // The installer is served, so a wrongly accepted page would show up through PediuInstalador.
    Servidor.Arquivos[QString::fromLatin1(TPublicacaoAtualizacao::Instalador)] = Instalador;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Servidor.Arquivos[pagina] = c.pagina;
        // An empty key stands for a form with no configured public key.
        auto form = Formulario(QStringLiteral("1.0"), c.comChave ? Publicacao->ChavePublica : QString());
        EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::FalhaAssinatura);
        EXPECT_TRUE(Mensagens->Mensagens().empty());
        EXPECT_FALSE(PediuInstalador());
        EXPECT_EQ(Encerramentos, 0);
        EXPECT_TRUE(LogTem(QStringLiteral("ERROR Página de atualização recusada: ")));
        EXPECT_TRUE(LogTem(QString::fromUtf8(c.motivo))) << c.motivo;
    }
    // The short wait is enough because the script should never have started.
    EXPECT_EQ(ParametrosDoInstalador(300), QStringList{QStringLiteral("<não executou>")});
}

TEST_F(WebUpdate, AnInstallerThatDoesNotMatchItsManifestIsRemovedAndNeverRun)
{
    const QString caminho = QString::fromLatin1(TPublicacaoAtualizacao::Instalador);
    QByteArray outro = Instalador;
    // Swapping "echo" for "ECHO" keeps the size the same, so only the SHA-256 check can catch this
    // file.
    outro.replace("echo", "ECHO");
    const QByteArray maior = Instalador + "rm -rf \"$HOME\"\n";
    // The responses cover: same length but different content, larger with and without
    // Content-Length, cut short, and shorter without Content-Length.
    RRespostaLocal trocado{outro};
    RRespostaLocal anunciaMais{maior};
    RRespostaLocal semTamanhoMaior{maior};
    semTamanhoMaior.ContentLength = -1;
    RRespostaLocal cortado{Instalador};
    cortado.Cortar = 10;
    RRespostaLocal semTamanhoMenor{Instalador.left(10)};
    semTamanhoMenor.ContentLength = -1;
    const struct
    {
        const char *caso;
        RRespostaLocal resposta;
        TWebUpdateForm::TResultado resultado;
        const char *log;
    } casos[] = {
        {"outro conteúdo, mesmo tamanho", trocado, TWebUpdateForm::TResultado::FalhaAssinatura, "SHA-256"},
        {"maior, com Content-Length", anunciaMais, TWebUpdateForm::TResultado::FalhaDownload, "mais que o limite"},
        {"maior, sem Content-Length", semTamanhoMaior, TWebUpdateForm::TResultado::FalhaDownload, "passa do limite"},
        {"cortado", cortado, TWebUpdateForm::TResultado::FalhaDownload, "Download de"},
        {"menor, sem Content-Length", semTamanhoMenor, TWebUpdateForm::TResultado::FalhaDownload, "o manifesto assina"},
        {"redirecionado para outra máquina", RRespostaLocal::Redirecionar(QStringLiteral("http://10.255.255.1:9/dorv-setup.sh")),
         TWebUpdateForm::TResultado::FalhaDownload, "redirecionamento recusado para http://10.255.255.1:9/dorv-setup.sh"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Messages are cleared each round so the count below covers only this case.
        Mensagens->ClearMensagens();
        Publicar(QStringLiteral("2.0"));
        Servidor.Respostas[caminho] = c.resposta;
        // Answer 6 lets the form go on to the download.
        Mensagens->QueueAnswer(6);
        auto form = Formulario(QStringLiteral("1.0"), Publicacao->ChavePublica);
        EXPECT_EQ(form->CheckForAnUpdate(), c.resultado);
        EXPECT_TRUE(LogTem(QString::fromUtf8(c.log))) << c.log;
        // The form chose a file path before failing, but both the file and its subfolder have been
        // removed.
        ASSERT_FALSE(form->ArquivoBaixado().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(form->ArquivoBaixado()));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(form->ArquivoBaixado()).path()));
        EXPECT_EQ(Encerramentos, 0);
        const QStringList textos = TextosMensagens();
        // A hash mismatch adds a second message after the offer; size and transfer failures leave
        // the offer question as the only message.
        if (c.resultado == TWebUpdateForm::TResultado::FalhaAssinatura)
            EXPECT_EQ(textos.value(1), QStringLiteral("A nova versão 2.0 não pôde ser confirmada como autêntica e não foi instalada."));
        else
            EXPECT_EQ(textos.size(), 1);
    }
    EXPECT_EQ(ParametrosDoInstalador(300), QStringList{QStringLiteral("<não executou>")});
}

TEST_F(WebUpdate, TheFileIsVerifiedAgainRightBeforeItRuns)
{
    // The hostile content differs from the signed installer, so a new check of the file must fail.
    const QByteArray hostil = QByteArray(Instalador).replace("echo \"$a\"", "echo hostil");
    const struct
    {
        const char *caso;
        bool substituir; // a new file in its place, or the same file rewritten
        const char *log;
    } casos[] = {{"reescrito", false, "foi alterado depois de verificado"}, {"substituído", true, "não é mais o arquivo baixado"}};
    Publicar(QStringLiteral("2.0"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        auto form = Formulario(QStringLiteral("1.0"), Publicacao->ChavePublica);
        // Ownership passes to SetMessagePresenter through the unique_ptr; the raw pointer is only
        // used to set the hook first.
        auto *presenter = new TPresenterComAcao;
        // While the user reads "baixados com sucesso", the file changes.
        presenter->AoMostrar = [&](const QString &texto) {
            // Acts only on the success message, which comes after verification and before the
            // installer is run.
            if (!texto.startsWith(QStringLiteral("Arquivos de instalação baixados")))
                return;
            const QString arquivo = form->ArquivoBaixado();
            // Replacing puts a new file at the same path through rename; rewriting changes the
            // same file in place after making it writable again. Each way is expected to produce
            // its own log reason.
            if (c.substituir) {
                WriteFileBytes(arquivo + QStringLiteral(".novo"), hostil);
                ASSERT_EQ(::rename(QFile::encodeName(arquivo + QStringLiteral(".novo")).constData(), QFile::encodeName(arquivo).constData()), 0);
                ::chmod(QFile::encodeName(arquivo).constData(), 0500);
            } else {
                ::chmod(QFile::encodeName(arquivo).constData(), 0700);
                WriteFileBytes(arquivo, hostil);
                ::chmod(QFile::encodeName(arquivo).constData(), 0500);
            }
        };
        // The previous presenter comes back as a unique_ptr; moving it back restores the scripted
        // presenter, otherwise it would be destroyed with anterior and Mensagens would dangle.
        auto anterior = SetMessagePresenter(std::unique_ptr<IMessagePresenter>(presenter));
        EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::FalhaAssinatura);
        SetMessagePresenter(std::move(anterior));
        EXPECT_TRUE(LogTem(QString::fromUtf8(c.log))) << c.log;
        EXPECT_TRUE(LogTem(QStringLiteral("ERROR Falha na execução do arquivo de instalação.")));
        // The file that failed the second check is deleted.
        EXPECT_FALSE(QFileInfo::exists(form->ArquivoBaixado()));
        EXPECT_EQ(Encerramentos, 0);
    }
    EXPECT_EQ(ParametrosDoInstalador(300), QStringList{QStringLiteral("<não executou>")});
}

TEST_F(WebUpdate, APageThatDoesNotArriveWholeEndsTheCheckWithALogLineOnly)
{
    const QString pagina = QString::fromLatin1(TPublicacaoAtualizacao::Pagina);
    const QByteArray grande(8000, 'x');
    RRespostaLocal gotejando{QByteArray(200, ' ')};
    gotejando.Gotejar = 50; // a byte every 50 ms: never silent for 0.4 s, never done in 1.5 s
    RRespostaLocal cortada{QByteArray(500, ' ')};
    cortada.Cortar = 100;
    RRespostaLocal grandeSemTamanho{grande};
    grandeSemTamanho.ContentLength = -1;
    // Default body with a 404 status line, so the failure is logged as an HTTP error, not a
    // timeout.
    RRespostaLocal naoEncontrada;
    naoEncontrada.Status = "404 Not Found";
    const struct
    {
        const char *caso;
        RRespostaLocal resposta;
        bool mudo;
        const char *log;
        int minimoMs;
    } casos[] = {
        {"gotejando", gotejando, false, "tempo total de 1.5 s esgotado", 1400},
        {"mudo", RRespostaLocal{}, true, "nenhum dado recebido em 0.4 s", 300},
        {"cortada", cortada, false, "", 0},
        {"maior que o limite", RRespostaLocal{grande}, false, "o servidor anuncia 8000 bytes, mais que o limite de 4096", 0},
        {"maior que o limite, sem Content-Length", grandeSemTamanho, false, "a resposta passa do limite de 4096 bytes", 0},
        {"não encontrada", naoEncontrada, false, "resposta HTTP 404", 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Servidor.Respostas[pagina] = c.resposta;
        // Mudo makes the server send nothing at all, so only the 400 ms silence limit can end the
        // request.
        Servidor.Mudo = c.mudo;
        auto form = Formulario(QStringLiteral("1.0"), Publicacao->ChavePublica);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::SemConexao);
        EXPECT_GE(t.elapsed(), c.minimoMs);
        // All cases stay well under 3 s, so the limits, not some longer default, end each request.
        EXPECT_LT(t.elapsed(), 3000);
        // These page failures are logged at INFO with the full page URL and the reason.
        EXPECT_TRUE(LogTem(QStringLiteral("INFO Página de atualização %1update/DORV/webupdate.html: %2")
                               .arg(Servidor.Base(), QString::fromUtf8(c.log))))
            << c.log;
    }
    EXPECT_TRUE(Mensagens->Mensagens().empty());
    // After all cases, one general ERROR line reports that the web files could not be fetched.
    EXPECT_TRUE(LinhasLog().contains(QStringLiteral("ERROR Não foi possível baixar os arquivos da web durante a atualização de versão.")));

    // Nothing listening at all.
    TWebUpdateForm form(nullptr, QStringLiteral("http://127.0.0.1:1/"), Publicacao->ChavePublica, QStringLiteral("1.0"));
    // Built without Formulario, so it keeps its own default limits and quit behaviour.
    EXPECT_EQ(form.CheckForAnUpdate(), TWebUpdateForm::TResultado::SemConexao);
    EXPECT_TRUE(Mensagens->Mensagens().empty());
}

TEST_F(WebUpdate, EveryRedirectMustPassTheAddressRule)
{
    const QString pagina = QString::fromLatin1(TPublicacaoAtualizacao::Pagina);
    Publicar(QStringLiteral("1.0"));
    // The same page is also served at a second path, so an allowed relative redirect lands on a
    // valid page. There the published 1.0 equals the current 1.0, which gives SemAtualizacao.
    Servidor.Arquivos[QStringLiteral("/outra/webupdate.html")] = Servidor.Arquivos.value(pagina);
    const struct
    {
        const char *destino;
        bool permitido;
        const char *log; // why it was refused
    } casos[] = {
        {"/outra/webupdate.html", true, ""},
        {"http://10.255.255.1:9/webupdate.html", false, "redirecionamento recusado para http://10.255.255.1:9/webupdate.html"},
        {"http://atualizacao.exemplo.invalid/webupdate.html", false,
         "redirecionamento recusado para http://atualizacao.exemplo.invalid/webupdate.html"},
        // Qt itself follows no redirect out of HTTP: the 302 is the answer.
        {"ftp://127.0.0.1/webupdate.html", false, "resposta HTTP 302"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.destino);
        // Each case turns the page into a redirect; a refused target ends as SemConexao.
        Servidor.Respostas[pagina] = RRespostaLocal::Redirecionar(QString::fromLatin1(c.destino));
        auto form = Formulario(QStringLiteral("1.0"), Publicacao->ChavePublica);
        EXPECT_EQ(form->CheckForAnUpdate(),
                  c.permitido ? TWebUpdateForm::TResultado::SemAtualizacao : TWebUpdateForm::TResultado::SemConexao);
        EXPECT_TRUE(LogTem(QString::fromUtf8(c.log))) << c.log;
    }
    // The allowed redirect is logged with its resolved absolute URL.
    EXPECT_TRUE(LogTem(QStringLiteral("INFO Redirecionado para %1outra/webupdate.html.").arg(Servidor.Base())));
}

TEST_F(WebUpdate, ADownloadFolderOthersCouldReachIsNotUsed)
{
    Publicar(QStringLiteral("2.0"));
    // The same path the form uses for its download folder under the redirected cache.
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/atualizacao");
    const QString minha = Raiz + QStringLiteral("/minha");
    const struct
    {
        const char *caso;
        std::function<void()> preparar;
        const char *log;
    } casos[] = {
        {"aberta a todos", [&] { QDir().mkpath(pasta); ::chmod(QFile::encodeName(pasta).constData(), 0777); }, "(permissões 0777)"},
        {"aberta ao grupo", [&] { QDir().mkpath(pasta); ::chmod(QFile::encodeName(pasta).constData(), 0750); }, "(permissões 0750)"},
        {"atalho para outra pasta",
         [&] {
             QDir().mkpath(minha);
             ::chmod(QFile::encodeName(minha).constData(), 0700);
             QFile::link(minha, pasta);
         },
         "não é uma pasta"},
        {"pasta acima aberta a todos",
         [&] { ::chmod(QFile::encodeName(Cache).constData(), 0777); }, "acima da pasta de download, pode ser alterada"},
        {"de outro usuário",
         [&] {
             QDir().mkpath(pasta);
             ::chmod(QFile::encodeName(pasta).constData(), 0700);
             // Only root gives a folder away; the case runs only then.
             EXPECT_EQ(::chown(QFile::encodeName(pasta).constData(), 65534, 65534), 0);
         },
         "pertence a outro usuário"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Giving a folder to another owner needs root, so that case is skipped for other users.
        if (c.caso == std::string("de outro usuário") && geteuid() != 0)
            continue;
        ::chmod(QFile::encodeName(Cache).constData(), 0700);
        QFile::remove(pasta);
        QDir(pasta).removeRecursively();
        c.preparar();
        // Answer 6 takes the form up to the download, where the folder is checked.
        Mensagens->QueueAnswer(6);
        auto form = Formulario(QStringLiteral("1.0"), Publicacao->ChavePublica);
        EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::FalhaDownload);
        EXPECT_TRUE(LogTem(QStringLiteral("WARN Pasta de download recusada: "))) << c.caso;
        EXPECT_TRUE(LogTem(QString::fromUtf8(c.log))) << c.log;
        EXPECT_FALSE(PediuInstalador());
        // The refusal happens before a file name is chosen, so ArquivoBaixado stays empty.
        EXPECT_TRUE(form->ArquivoBaixado().isEmpty());
    }
    // The link's target is still empty, so nothing was written through the link.
    EXPECT_TRUE(QDir(minha).isEmpty());
    ::chmod(QFile::encodeName(Cache).constData(), 0700);
    EXPECT_EQ(ParametrosDoInstalador(300), QStringList{QStringLiteral("<não executou>")});
}

TEST_F(WebUpdate, TheCheckRunsBesideTheWindowAndAsksOnlyOnceNoDialogIsOpen)
{
    QWidget janela;
    janela.show();

    // A page that trickles in: the window is usable all along.
    RRespostaLocal gotejando{QByteArray(200, ' ')};
    gotejando.Gotejar = 50;
    Servidor.Respostas[QString::fromLatin1(TPublicacaoAtualizacao::Pagina)] = gotejando;
    auto lenta = Formulario(QStringLiteral("1.0"), Publicacao->ChavePublica);
    QList<TWebUpdateForm::TResultado> resultados;
    // Terminada reports the result once the check started by Iniciar ends.
    QObject::connect(lenta.get(), &TWebUpdateForm::Terminada, [&](TWebUpdateForm::TResultado r) { resultados << r; });
    QElapsedTimer t;
    t.start();
    // Iniciar returns at once; the check goes on in the event loop while the test waits.
    lenta->Iniciar();
    EXPECT_FALSE(lenta->Concluida());
    QTest::qWait(300);
    // After 300 ms the page is still arriving, yet the window stays enabled and no result has
    // come.
    EXPECT_TRUE(janela.isEnabled());
    EXPECT_TRUE(resultados.isEmpty());
    ASSERT_TRUE(Esperar([&] { return !resultados.isEmpty(); }, 3000));
    EXPECT_EQ(resultados, QList<TWebUpdateForm::TResultado>{TWebUpdateForm::TResultado::SemConexao});
    // The trickle ends only when the 1.5 s total limit fires.
    EXPECT_GE(t.elapsed(), 1400);

    // A newer version found while the user works in a dialog: the question
    // waits until the dialog is closed.
    Servidor.Respostas.clear();
    Publicar(QStringLiteral("2.0"));
    QDialog dialogo(&janela);
    // open() shows the dialog as window modal without blocking, so it becomes the active modal
    // widget.
    dialogo.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialogo);
    Mensagens->QueueAnswer(7);
    auto form = Formulario(QStringLiteral("1.0"), Publicacao->ChavePublica);
    form->Iniciar();
    // This log line shows the check has got as far as the question.
    ASSERT_TRUE(Esperar([&] { return LogTem(QStringLiteral("Versão mínima requerida")); }, 3000));
    // 600 ms with the dialog open and still no message: the question is held back.
    QTest::qWait(600);
    EXPECT_TRUE(Mensagens->Mensagens().empty());
    EXPECT_FALSE(form->Concluida());
    // Closing the dialog releases the question; answer 7 then ends the check as Recusada, with
    // exactly one message shown.
    dialogo.close();
    ASSERT_TRUE(Esperar([&] { return form->Concluida(); }, 3000));
    EXPECT_EQ(form->Resultado(), TWebUpdateForm::TResultado::Recusada);
    EXPECT_EQ(TextosMensagens().size(), 1);
}
