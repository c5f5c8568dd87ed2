#include "ServidorLocal.h"
#include "TestSupport.h"

#include "core/General.h"
#include "core/LoggingConfigurator.h"
#include "ui/WebUpdate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString executar(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(p.waitForFinished(20000)) << programa.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

class WebUpdate : public ::testing::Test
{
protected:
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
        Mensagens = &InstallScriptedPresenter();

        // The installer: a script that writes the parameters it got.
        Instalador = QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"%1\"\n")
                         .arg(Raiz + QStringLiteral("/executou.txt"))
                         .toUtf8();
        Chave = Raiz + QStringLiteral("/chave.pem");
        executar(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                                             QStringLiteral("-out"), Chave});
        executar(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), Chave, QStringLiteral("-pubout"),
                                             QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"),
                                             Raiz + QStringLiteral("/publica.der")});
        // An Ed25519 public key in DER ends with its 32 raw bytes.
        ChavePublica = QString::fromLatin1(ReadFileBytes(Raiz + QStringLiteral("/publica.der")).right(32).toBase64());
    }

    void TearDown() override { TLoggingConfigurator::Shutdown(); }

    QString Assinar(const QByteArray &dados)
    {
        const QString arquivo = Raiz + QStringLiteral("/assinar.bin");
        WriteFileBytes(arquivo, dados);
        executar(QStringLiteral("openssl"), {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), Chave,
                                             QStringLiteral("-rawin"), QStringLiteral("-in"), arquivo, QStringLiteral("-out"),
                                             Raiz + QStringLiteral("/assinatura.bin")});
        return QString::fromLatin1(ReadFileBytes(Raiz + QStringLiteral("/assinatura.bin")).toBase64());
    }

    void Publicar(const QString &versao, const QString &autor, const QString &assinatura)
    {
        Servidor.Arquivos[QStringLiteral("/update/DORV/webupdate.html")] =
            QStringLiteral("<html><head>\n"
                           "<META NAME=\"mxProduct\" CONTENT=\"Dorv\">\n"
                           "<meta content=\"%1\" name=\"mxVersion\">\n"
                           "<meta name=\"mxAuthor\" content=\"%2\">\n"
                           "<meta name='mxDownload' content='instalador/dorv-setup.sh'>\n"
                           "<meta name=\"mxClientSideName\" content=\"../../dorv-setup.sh\">\n"
                           "<meta name=\"mxRedirection\" content=\"https://exemplo.invalid/baixar\">\n"
                           "<meta name=\"mxRunParameters\" content='--silencioso \"C:/Program Files/Dorv\"'>\n"
                           "<meta name=\"mxAssinatura\" content=\"%3\">\n"
                           "</head><body></body></html>\n")
                .arg(versao, autor, assinatura)
                .toUtf8();
        Servidor.Arquivos[QStringLiteral("/update/DORV/instalador/dorv-setup.sh")] = Instalador;
    }

    std::unique_ptr<TWebUpdateForm> Formulario(const QString &versao, const QString &chave)
    {
        auto form = std::make_unique<TWebUpdateForm>(nullptr, Servidor.Base(), chave, versao);
        form->SetPastaDownload(Raiz + QStringLiteral("/downloads"));
        form->SetTempoLimite(400);
        form->SetEncerrarPrograma([this] { ++Encerramentos; });
        return form;
    }

    QStringList LinhasLog() const
    {
        QStringList linhas = QString::fromUtf8(ReadFileBytes(Log)).split(QLatin1Char('\n'));
        linhas.removeAll(QString());
        return linhas;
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
        const QString arquivo = Raiz + QStringLiteral("/executou.txt");
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(arquivo) && t.elapsed() < esperaMs)
            QTest::qWait(20);
        QTest::qWait(50);
        if (!QFileInfo::exists(arquivo))
            return {QStringLiteral("<não executou>")};
        return QString::fromUtf8(ReadFileBytes(arquivo)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir FDir;
    QString Raiz;
    QString Log;
    QString Chave;
    QString ChavePublica;
    QByteArray Instalador;
    TServidorLocal Servidor;
    TScriptedMessagePresenter *Mensagens = nullptr;
    int Encerramentos = 0;
};

} // namespace

TEST(WebUpdateTexts, RequiredVersionAndPageTags)
{
    EXPECT_EQ(ExtractRequiredVersion(QStringLiteral("Fabricante (>  1.2.0.10  ) outros")), QStringLiteral("1.2.0.10"));
    EXPECT_EQ(ExtractRequiredVersion(QStringLiteral("Fabricante 1.2.0.10)")), QStringLiteral("0.0"));
    EXPECT_EQ(ExtractRequiredVersion(QStringLiteral("Fabricante (> 1.2.0.10")), QStringLiteral("0.0"));
    EXPECT_EQ(ExtractRequiredVersion(QString()), QStringLiteral("0.0"));

    const RInformacaoAtualizacao info = LerInformacaoAtualizacao(
        "<head><meta name=\"mxProduct\" content=\"Dorv &amp; Cia\"><META content='2.0.1.0' NAME=mxVersion>"
        "<meta name=\"mxRunParameters\" content=\"/S /D=&quot;x&quot;\"><meta name=\"outro\" content=\"y\"></head>");
    EXPECT_EQ(info.Product, QStringLiteral("Dorv & Cia"));
    EXPECT_EQ(info.Version, QStringLiteral("2.0.1.0"));
    EXPECT_EQ(info.RunParameters, QStringLiteral("/S /D=\"x\""));
    EXPECT_TRUE(info.Download.isEmpty());
}

TEST(WebUpdateTexts, OnlyHttpsOrLoopbackAddressesAreTrusted)
{
    const struct
    {
        const char *url;
        bool permitido;
    } casos[] = {
        {"https://atualizacao.exemplo.com.br/update/DORV/webupdate.html", true},
        {"http://atualizacao.exemplo.com.br/update/DORV/webupdate.html", false},
        {"http://127.0.0.1:8080/update/", true},
        {"http://localhost/update/", true},
        {"http://[::1]:99/", true},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/x", false},
        {"https://", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(EnderecoAtualizacaoPermitido(QUrl(QString::fromLatin1(c.url))), c.permitido) << c.url;
}

TEST_F(WebUpdate, PublishedVersionNotNewerFindsNoUpdate)
{
    Publicar(QStringLiteral("1.3.0.16"), QStringLiteral("Fabricante (> 1.0)"), QString());
    auto form = Formulario(QStringLiteral("1.3.0.16"), ChavePublica);
    EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::SemAtualizacao);
    EXPECT_TRUE(Mensagens->Mensagens().empty());
    EXPECT_EQ(form->VersaoMinima(), QStringLiteral("1.0"));
    const QStringList log = LinhasLog();
    EXPECT_TRUE(log.contains(QStringLiteral("INFO Versão atual: 1.3.0.16")));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO Verificando por uma nova versão...")));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO Versão mínima requerida 1.0.")));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO Nenhuma nova atualização encontrada.")));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblNovaVersao"))->text(), QStringLiteral("1.3.0.16"));
    EXPECT_FALSE(Servidor.Pedidos.contains(QStringLiteral("/update/DORV/instalador/dorv-setup.sh")));
}

TEST_F(WebUpdate, NewerVersionAnsweredNoDownloadsNothing)
{
    Publicar(QStringLiteral("1.3.0.17"), QStringLiteral("Fabricante"), Assinar(Instalador));
    Mensagens->QueueAnswer(7);
    auto form = Formulario(QStringLiteral("1.3.0.16"), ChavePublica);
    EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::Recusada);
    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    const auto &m = Mensagens->Mensagens()[0];
    EXPECT_EQ(m.Texto, QStringLiteral("Existe uma versão mais nova do produto.\r\nVocê está utilizando a versão 1.3.0.16, mas a "
                                      "versão 1.3.0.17 está disponível. Você deseja atualizar a versão agora?"));
    EXPECT_EQ(m.Tipo, TTipoMensagem::tmConfirmacao);
    EXPECT_EQ(m.Botoes, TBotoesMensagem::bmSimNao);
    EXPECT_EQ(m.Padrao, TBotaoPadrao::bpPrimeiro);
    EXPECT_TRUE(LinhasLog().contains(
        QStringLiteral("INFO Sua versão atual é 1.3.0.16, mas a versão 1.3.0.17 está disponível para download.")));
    EXPECT_FALSE(Servidor.Pedidos.contains(QStringLiteral("/update/DORV/instalador/dorv-setup.sh")));
    EXPECT_EQ(Encerramentos, 0);
}

TEST_F(WebUpdate, MinimumVersionForcesTheUpdateAndASignedInstallerRunsWithItsParameters)
{
    Publicar(QStringLiteral("2.0.0.0"), QStringLiteral("Fabricante (> 1.5 )"), Assinar(Instalador));
    // A file left by an earlier attempt is overwritten.
    WriteFileBytes(Raiz + QStringLiteral("/downloads/dorv-setup.sh"), "velho");
    auto form = Formulario(QStringLiteral("1.4.9.9"), ChavePublica);
    EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::Instalando);

    EXPECT_EQ(ParametrosDoInstalador(5000), (QStringList{QStringLiteral("--silencioso"), QStringLiteral("C:/Program Files/Dorv")}));
    EXPECT_EQ(Encerramentos, 1);
    // The page's "../../" cannot move the download out of its folder.
    EXPECT_EQ(form->ArquivoBaixado(), Raiz + QStringLiteral("/downloads/dorv-setup.sh"));
    EXPECT_EQ(ReadFileBytes(form->ArquivoBaixado()), Instalador);
    EXPECT_EQ(TextosMensagens(),
              (QStringList{QStringLiteral("Você está com uma versão muito antiga.\r\nA versão atual do produto é 1.4.9.9, mas a "
                                          "versão mínima requerida é a 1.5. A atualização para a versão 2.0.0.0 é obrigatória."),
                           QStringLiteral("Arquivos de instalação baixados com sucesso.\r\nClique no botão para iniciar a "
                                          "instalação da nova versão.")}));
    EXPECT_EQ(Mensagens->Mensagens()[0].Tipo, TTipoMensagem::tmAlerta);
    EXPECT_EQ(form->findChild<QProgressBar *>()->value(), 100);
    const QString arquivo = form->ArquivoBaixado();
    const QStringList log = LinhasLog();
    for (const QString &linha :
         {QStringLiteral("INFO Atualização obrigatória, versão mínima requerida 1.5"),
          QStringLiteral("INFO O arquivo será baixado como %1.").arg(arquivo),
          QStringLiteral("WARN O arquivo %1 já existe, sobrescrevendo o arquivo.").arg(arquivo),
          QStringLiteral("INFO Baixando o arquivo dorv-setup.sh..."),
          QStringLiteral("INFO O arquivo %1 foi baixando com sucesso.").arg(arquivo)})
        EXPECT_TRUE(log.contains(linha)) << linha.toStdString();
}

TEST_F(WebUpdate, AnInstallerThatDoesNotVerifyIsRemovedAndNeverRun)
{
    const struct
    {
        const char *caso;
        bool assinaturaDeOutroArquivo;
        bool comChave;
    } casos[] = {{"assinatura de outro arquivo", true, true}, {"sem chave configurada", false, false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Mensagens->ClearMensagens();
        Publicar(QStringLiteral("2.0"), QStringLiteral("x"),
                 Assinar(c.assinaturaDeOutroArquivo ? QByteArray("#!/bin/sh\necho outro\n") : Instalador));
        Mensagens->QueueAnswer(6);
        auto form = Formulario(QStringLiteral("1.0"), c.comChave ? ChavePublica : QString());
        EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::FalhaAssinatura);
        EXPECT_FALSE(QFileInfo::exists(Raiz + QStringLiteral("/downloads/dorv-setup.sh")));
        EXPECT_EQ(ParametrosDoInstalador(600), QStringList{QStringLiteral("<não executou>")});
        EXPECT_EQ(Encerramentos, 0);
        const QStringList textos = TextosMensagens();
        ASSERT_EQ(textos.size(), 2);
        EXPECT_TRUE(textos[1].contains(QStringLiteral("https://exemplo.invalid/baixar"))) << textos[1].toStdString();
        EXPECT_TRUE(LinhasLog().contains(QStringLiteral("ERROR Falha na execução do arquivo de instalação.")));
    }
}

TEST_F(WebUpdate, AServerDownOrSilentEndsTheCheckWithALogLineOnly)
{
    for (bool mudo : {false, true}) {
        SCOPED_TRACE(mudo ? "mudo" : "fora do ar");
        Servidor.Mudo = mudo;
        Servidor.Arquivos.clear(); // 404 when not mute
        auto form = Formulario(QStringLiteral("1.0"), ChavePublica);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(form->CheckForAnUpdate(), TWebUpdateForm::TResultado::SemConexao);
        EXPECT_LT(t.elapsed(), 4000);
        EXPECT_TRUE(Mensagens->Mensagens().empty());
        EXPECT_TRUE(LinhasLog().contains(
            QStringLiteral("ERROR Não foi possível baixar os arquivos da web durante a atualização de versão.")));
    }
    // Nothing listening at all.
    TWebUpdateForm form(nullptr, QStringLiteral("http://127.0.0.1:1/"), ChavePublica, QStringLiteral("1.0"));
    EXPECT_EQ(form.CheckForAnUpdate(), TWebUpdateForm::TResultado::SemConexao);
    EXPECT_TRUE(Mensagens->Mensagens().empty());
}

TEST_F(WebUpdate, NoServerOrAPlainHttpServerElsewhereMeansNoCheck)
{
    TWebUpdateForm semServidor(nullptr, QString(), ChavePublica, QStringLiteral("1.0"));
    EXPECT_EQ(semServidor.CheckForAnUpdate(), TWebUpdateForm::TResultado::Desativada);
    TWebUpdateForm http(nullptr, QStringLiteral("http://atualizacao.exemplo.invalid/"), ChavePublica, QStringLiteral("1.0"));
    EXPECT_EQ(http.CheckForAnUpdate(), TWebUpdateForm::TResultado::Desativada);
    EXPECT_TRUE(Mensagens->Mensagens().empty());
    const QStringList log = LinhasLog();
    EXPECT_TRUE(log.contains(QStringLiteral("INFO Verificação de atualização desativada: nenhum servidor de atualização "
                                            "configurado (ServidorAtualizacao).")));
    EXPECT_FALSE(log.contains(QStringLiteral("INFO Verificando por uma nova versão...")));
}
