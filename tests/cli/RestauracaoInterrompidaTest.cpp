#include "../services/InstalacaoTeste.h"

#include "core/General.h"
#include "services/ProcessoBackup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString DorvCli()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli");
}

// The installation's data; the test's own connection is closed first.
QMap<QString, QByteArray> Dados(const TInstalacaoTeste &instalacao)
{
    FreeDAOFacade();
    auto dados = instalacao.Instantaneo();
    for (const char *fora : {"programa/Avaliacoes/.oculto", "programa/Avaliacoes/sub/", "programa/Avaliacoes/sub/dentro.jpg"})
        dados.remove(QString::fromUtf8(fora));
    return dados;
}

// How a run of one of the programs ended.
enum class TFim { Pronto, Morto, Falhou };

// An installation about to be restored: the archive holds the "new" data,
// the folders the "previous" data. The desktop program lies beside its
// Dorv.ini (it reads the one beside itself) and both programs log into
// Programas.
class TCenario
{
public:
    explicit TCenario(int tamanhoImagens)
        : Instalacao(std::make_unique<TInstalacaoTeste>(ROpcoesInstalacao{}, QCoreApplication::applicationDirPath()))
    {
        TInstalacaoTeste &i = *Instalacao;
        Programas = i.Raiz + QStringLiteral("/programas.log");
        Dorv = i.Raiz + QStringLiteral("/programa/Dorv");
        EXPECT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Dorv"), Dorv));
        QFile ini(i.Ini);
        EXPECT_TRUE(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("[Logging]\r\nlog4delphi.rootLogger=INFO, A\r\nlog4delphi.appender.A=TFileAppender\r\n"
                                 "log4delphi.appender.A.File=%1\r\nlog4delphi.appender.A.Append=true\r\n"
                                 "log4delphi.appender.A.layout=TPatternLayout\r\n"
                                 "log4delphi.appender.A.layout.Pattern=%p %m%n\r\n")
                      .arg(Programas)
                      .toUtf8());
        ini.close();

        // The data in the archive: more images, so that the extraction lasts.
        for (int k = 0; k < 6; ++k)
            WriteFileBytes(i.PastaImagens + QStringLiteral("/5LG[%1].jpg").arg(k), TInstalacaoTeste::BytesImagem(10 + k, tamanhoImagens));
        FreeDAOFacade();
        i.ExecutarSQL(i.Banco, {QStringLiteral("UPDATE Candidato SET Nome = 'Novo' WHERE ID = 1")});
        Arquivo = i.Arquivos + QStringLiteral("/copia.bqvt");
        FazerBackup(i, Arquivo);
        Novos = Dados(i);

        // The data in place when the restore starts.
        QDir(i.PastaImagens).removeRecursively();
        WriteFileBytes(i.PastaImagens + QStringLiteral("/9LG[1].jpg"), "anterior");
        i.ExecutarSQL(i.Banco, {QStringLiteral("UPDATE Candidato SET Nome = 'Anterior' WHERE ID = 1")});
        Anteriores = Dados(i);
    }

    static QProcessEnvironment Ambiente(const char *variavel = nullptr, int passo = 0)
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (variavel)
            ambiente.insert(QString::fromLatin1(variavel), QString::number(passo));
        return ambiente;
    }

    // dorv-cli's start: the listing of the measures reads the configuration
    // and opens the database.
    TFim RodarCli(const QProcessEnvironment &ambiente, QString *relato) const
    {
        QProcess cli;
        cli.setProcessEnvironment(ambiente);
        cli.start(DorvCli(), {QStringLiteral("medidas"), QStringLiteral("--ini"), Instalacao->Ini});
        if (!cli.waitForStarted(30000) || !cli.waitForFinished(60000)) {
            *relato = QStringLiteral("dorv-cli não terminou");
            cli.kill();
            cli.waitForFinished(5000);
            return TFim::Falhou;
        }
        *relato = QString::fromUtf8(cli.readAllStandardError());
        if (cli.exitStatus() == QProcess::CrashExit)
            return TFim::Morto;
        return cli.exitCode() == 0 ? TFim::Pronto : TFim::Falhou;
    }

    // The desktop program's start, until its main window has listed the
    // data (then it is killed), it logged an error or it ended.
    TFim RodarDorv(const QProcessEnvironment &ambiente, QString *relato) const
    {
        const qint64 inicio = QFileInfo(Programas).size();
        QProcess dorv;
        dorv.setProcessEnvironment(ambiente);
        dorv.start(Dorv, {});
        if (!dorv.waitForStarted(30000)) {
            *relato = QStringLiteral("o Dorv não começou");
            return TFim::Falhou;
        }
        TFim fim = TFim::Falhou;
        const QDeadlineTimer prazo(60000);
        for (;;) {
            *relato = QString::fromUtf8(ReadFileBytes(Programas).mid(inicio));
            if (relato->contains(QStringLiteral("INFO Janela principal pronta"))) {
                fim = TFim::Pronto;
                break;
            }
            if (relato->contains(QStringLiteral("ERROR ")) || relato->contains(QStringLiteral("FATAL ")) || prazo.hasExpired())
                break;
            if (dorv.waitForFinished(50)) {
                fim = dorv.exitStatus() == QProcess::CrashExit ? TFim::Morto : TFim::Falhou;
                break;
            }
        }
        if (dorv.state() != QProcess::NotRunning) {
            dorv.kill();
            dorv.waitForFinished(10000);
        }
        *relato += QString::fromUtf8(dorv.readAllStandardError());
        return fim;
    }

    TFim Rodar(bool desktop, const QProcessEnvironment &ambiente, QString *relato) const
    {
        return desktop ? RodarDorv(ambiente, relato) : RodarCli(ambiente, relato);
    }

    std::unique_ptr<TInstalacaoTeste> Instalacao;
    QString Programas;
    QString Dorv;
    QString Arquivo;
    QMap<QString, QByteArray> Novos;
    QMap<QString, QByteArray> Anteriores;
};

const char *Nome(bool desktop)
{
    return desktop ? "Dorv" : "dorv-cli";
}

// The start of each program (in the order given) finds the previous or the
// restored data whole, and the next restore goes through.
void VerificarDepois(const TCenario &c, bool dorvPrimeiro, bool novoEsperado)
{
    for (const bool desktop : {dorvPrimeiro, !dorvPrimeiro}) {
        SCOPED_TRACE(Nome(desktop));
        QString relato;
        EXPECT_EQ(c.Rodar(desktop, TCenario::Ambiente(), &relato), TFim::Pronto) << relato.toStdString();
    }
    const auto depois = Dados(*c.Instalacao);
    EXPECT_TRUE(depois == c.Anteriores || depois == c.Novos) << depois.keys().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(depois == c.Novos, novoEsperado);
    EXPECT_TRUE(c.Instalacao->NomesTmp().isEmpty()) << c.Instalacao->NomesTmp().join(QLatin1Char(' ')).toStdString();

    QByteArray erros;
    EXPECT_EQ(Rodar(DorvCli(), {QStringLiteral("restaurar"), c.Arquivo, QStringLiteral("--sim"), QStringLiteral("--ini"), c.Instalacao->Ini},
                    nullptr, &erros),
              0)
        << erros.toStdString();
    EXPECT_EQ(Dados(*c.Instalacao), c.Novos);
    EXPECT_TRUE(c.Instalacao->NomesTmp().isEmpty());
}

// A restore stopped at its step (SIGKILL).
void RestaurarAtePasso(const TCenario &c, int passo)
{
    QProcess restore;
    restore.setProcessEnvironment(TCenario::Ambiente("DORV_PARAR_RESTAURACAO_NO_PASSO", passo));
    restore.start(DorvCli(), {QStringLiteral("restaurar"), c.Arquivo, QStringLiteral("--sim"), QStringLiteral("--ini"), c.Instalacao->Ini});
    ASSERT_TRUE(restore.waitForStarted(30000));
    ASSERT_TRUE(restore.waitForFinished(60000));
    ASSERT_EQ(restore.exitStatus(), QProcess::CrashExit) << restore.readAllStandardError().toStdString();
}

// Steps of a restore: 1 archive checked, 2 first entry extracted, 3 all
// extracted, 4 database checked, 5 journal written, 6 database and 7 images
// moved aside, 8 database and 9 images in place, 10 previous data removed.
// Steps of the recovery at the next start: 1 installation held; with a
// journal (restore steps 5 to 10) 2 to 5 the same four renames, 6 and 7 the
// previous images and database let go; without one, 2 and 3 the extracted
// images and database removed.
class RestauracaoInterrompida : public ::testing::TestWithParam<int>
{
};

// Killed at step 1 a restore has written nothing: the start finds no work.
int PassosDaRecuperacao(int passoDaRestauracao)
{
    if (passoDaRestauracao == 1)
        return 0;
    return passoDaRestauracao < 5 ? 3 : 7;
}

} // namespace

// A restore killed at a step, then the recovery killed at each of its steps
// by one program, leaves data that the next start of each program finishes:
// the previous data while no journal was written, the restored data once it
// was. Even at steps 7 and 8, where the image folder lies under another
// name, no start stops at the configuration's check of that folder.
TEST_P(RestauracaoInterrompida, EveryStartFinishesTheRecoveryFromWhereTheLastOneWasKilled)
{
    const int passo = GetParam();
    const auto verificar = [passo](int passoRecuperacao) {
        SCOPED_TRACE(testing::Message() << "restauração morta no passo " << passo << ", recuperação no passo " << passoRecuperacao);
        InstallScriptedPresenter();
        TCenario c(20 * 1024);
        RestaurarAtePasso(c, passo);
        if (testing::Test::HasFatalFailure())
            return;

        // The program that recovers first is killed inside the recovery; the
        // other one starts first afterwards. Both take each role.
        const bool dorvPrimeiro = (passo + passoRecuperacao) % 2 == 1;
        if (passoRecuperacao > 0) {
            QString relato;
            EXPECT_EQ(c.Rodar(!dorvPrimeiro, TCenario::Ambiente("DORV_PARAR_RECUPERACAO_NO_PASSO", passoRecuperacao), &relato),
                      TFim::Morto)
                << Nome(!dorvPrimeiro) << ": " << relato.toStdString();
        }
        VerificarDepois(c, dorvPrimeiro, passo >= 5);
    };
    for (int r = 0; r <= PassosDaRecuperacao(passo); ++r)
        verificar(r);
}

// The recovery killed again and again, one step further each time, by both
// programs in turn.
TEST_P(RestauracaoInterrompida, ARecoveryKilledAtEveryStepInTurnIsStillFinished)
{
    const int passo = GetParam();
    InstallScriptedPresenter();
    TCenario c(20 * 1024);
    RestaurarAtePasso(c, passo);
    ASSERT_FALSE(HasFatalFailure());
    for (int r = 1; r <= PassosDaRecuperacao(passo); ++r) {
        SCOPED_TRACE(testing::Message() << "recuperação no passo " << r);
        // Once the work is done a later start has none left to be killed in.
        QString relato;
        EXPECT_NE(c.Rodar(r % 2 == 0, TCenario::Ambiente("DORV_PARAR_RECUPERACAO_NO_PASSO", r), &relato), TFim::Falhou)
            << relato.toStdString();
    }
    VerificarDepois(c, passo % 2 == 0, passo >= 5);
}

INSTANTIATE_TEST_SUITE_P(Passos, RestauracaoInterrompida, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int> &info) { return "passo" + std::to_string(info.param); });

// A restore killed at times spread over its run (large images, so that the
// extraction lasts) leaves the previous or the restored data whole for the
// next start.
TEST(RestauracaoInterrompidaNoTempo, KilledAtAnyMomentTheNextStartFindsOneOfTheTwoWhole)
{
    for (const int esperaMs : {30, 80, 150, 250, 400}) {
        SCOPED_TRACE(testing::Message() << esperaMs << " ms");
        InstallScriptedPresenter();
        TCenario c(1500 * 1024);
        QProcess restore;
        restore.setProcessEnvironment(TCenario::Ambiente());
        restore.start(DorvCli(), {QStringLiteral("restaurar"), c.Arquivo, QStringLiteral("--sim"), QStringLiteral("--ini"), c.Instalacao->Ini});
        ASSERT_TRUE(restore.waitForStarted(30000));
        QThread::msleep(static_cast<unsigned long>(esperaMs));
        restore.kill();
        ASSERT_TRUE(restore.waitForFinished(60000));

        QString relato;
        EXPECT_EQ(c.RodarCli(TCenario::Ambiente(), &relato), TFim::Pronto) << relato.toStdString();
        const auto depois = Dados(*c.Instalacao);
        EXPECT_TRUE(depois == c.Anteriores || depois == c.Novos) << depois.keys().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(c.Instalacao->NomesTmp().isEmpty()) << c.Instalacao->NomesTmp().join(QLatin1Char(' ')).toStdString();
        QByteArray erros;
        EXPECT_EQ(Rodar(DorvCli(), {QStringLiteral("restaurar"), c.Arquivo, QStringLiteral("--sim"), QStringLiteral("--ini"), c.Instalacao->Ini},
                        nullptr, &erros),
                  0)
            << erros.toStdString();
        EXPECT_EQ(Dados(*c.Instalacao), c.Novos);
    }
}
