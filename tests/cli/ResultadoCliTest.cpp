// dorv-cli diagnostico and folha-registro, run as the user runs them, on a
// throw-away installation with the demonstration tetron database.

#include "../persistence/ArvoreDeTeste.h"

#include "TestSupport.h"

#include "core/Configuracao.h"
#include "persistence/DAOFacade.h"
#include "services/QVT2Business.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Outcome of one child process. Codigo stays -1 when the process never started or did not exit
// normally, so a test expecting 0, 1 or 2 also fails when the child crashed or was killed.
struct RExecucao
{
    int Codigo = -1;
    QString Saida;
    QString Erros;
};

// Starts the program and waits up to 30 s for it to start, then up to 120 s for it to finish. On a
// start failure it returns the defaults: Codigo -1 and empty texts.
RExecucao Rodar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    RExecucao r;
    if (!p.waitForStarted(30000))
        return r;
    // Closing stdin gives a child that reads input an end of file at once, instead of leaving it
    // blocked until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // The exit code only means something after a normal exit, so a crash maps to -1 rather than to
    // whatever exitCode reports.
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Saida = QString::fromUtf8(p.readAllStandardOutput());
    r.Erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The program folder holds Dorv.ini, the databases and the image folder. The
// examinee stored here is left-handed and has all thirty sub-tests marked
// (tests/persistence/ArvoreDeTeste.h), with the table DEM chosen.
class ResultadoCli : public ::testing::Test
{
protected:
    // Runs once for every test in the suite. It builds Tetrons.dat with the shell script, writes a
    // Dorv.ini whose three paths lie in the temporary folder, and then uses the library in this
    // process to store the marked examinee and record its ID. If the script fails, the ASSERT
    // returns early and FId stays -1, which each test checks.
    static void SetUpTestSuite()
    {
        FPasta = new QTemporaryDir;
        const QString raiz = FPasta->path();
        const QString script = QStringLiteral(DORV_SOURCE_DIR "/scripts/build-tetron-db");
        const RExecucao r = Rodar(QStringLiteral("sh"), {script, raiz + QStringLiteral("/Tetrons.dat")});
        ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
        // Puts a file under Avaliacoes/, the folder DirAvaliacao names. Reading the configuration
        // rejects a DirAvaliacao that is not an existing folder.
        WriteFileBytes(raiz + QStringLiteral("/Avaliacoes/.manter"), "");
        FIni = raiz + QStringLiteral("/Dorv.ini");
        // The INI uses CRLF endings, and %1 fills all three keys with the same root. DATFile and
        // DATTetronFile must be different files, or reading refuses the configuration.
        WriteFileBytes(FIni, QStringLiteral("[Geral]\r\nDirAvaliacao=%1/Avaliacoes/\r\nDATFile=%1/Dorv.dat\r\n"
                                            "DATTetronFile=%1/Tetrons.dat\r\n")
                                 .arg(raiz)
                                 .toUtf8());
        // Points the process-wide settings at this INI and drops any cached configuration and DAO
        // facade, so the save below goes into this installation and not into another.
        SetIniFileName(FIni);
        FreeConfiguracao();
        FreeDAOFacade();
        auto candidato = arvore::NovoCandidato();
        arvore::MarcarAvaliacao(*candidato->GetAvaliacao());
        TQVT2Business::SaveCandidato(*candidato);
        // The ID is only known after SaveCandidato has stored the examinee. The diagnostico and
        // folha-registro runs pass it as --candidato.
        FId = candidato->GetID();
        // Releases what this process cached and resets the INI name, leaving the process-wide
        // state as it was before the suite began.
        TQVT2Business::FreeTabelasTetrons();
        FreeDAOFacade();
        FreeConfiguracao();
        SetIniFileName(QString());
    }

    // Deleting the QTemporaryDir removes the whole installation with it.
    static void TearDownTestSuite()
    {
        delete FPasta;
        FPasta = nullptr;
    }

    // Runs dorv-cli from the test binary's folder and appends --ini FIni after the command's own
    // arguments, so every call uses the suite's installation.
    RExecucao Cli(const QStringList &argumentos)
    {
        return Rodar(QCoreApplication::applicationDirPath() + QStringLiteral("/dorv-cli"),
                     argumentos + QStringList{QStringLiteral("--ini"), FIni});
    }

    // Only valid after SetUpTestSuite has created FPasta.
    static QString Caminho(const QString &nome) { return FPasta->filePath(nome); }

    // Extracts the PDF's text with the external pdftotext, with -layout and "-" for stdout. It
    // uses EXPECT because it returns a value; on failure the text is whatever came out, so the
    // caller's contains checks fail as well.
    static QString TextoDoPdf(const QString &arquivo)
    {
        const RExecucao r = Rodar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        EXPECT_EQ(r.Codigo, 0) << r.Erros.toStdString();
        return r.Saida;
    }

    // Shared by every test in the suite. FId keeps -1 until the examinee has been saved.
    static inline QTemporaryDir *FPasta = nullptr;
    static inline QString FIni;
    static inline int32_t FId = -1;
};

// Rows in the JSON output are arrays of strings. This builds the array a row must equal.
QJsonArray Linha(const QStringList &textos)
{
    return QJsonArray::fromStringList(textos);
}

} // namespace

TEST_F(ResultadoCli, DiagnosticoGivesTheRowsOfEveryAnalysisAsJson)
{
    // Guards against a failed SetUpTestSuite, which leaves FId at -1.
    ASSERT_GT(FId, 0);
    const RExecucao r = Cli({QStringLiteral("diagnostico"), QStringLiteral("--candidato"), QString::number(FId),
                             QStringLiteral("--tabela"), QStringLiteral("DEM"), QStringLiteral("--formato=json")});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    // An unknown table produces an "Aviso" line on stderr (see the next test), so its absence
    // shows that DEM was found.
    EXPECT_FALSE(r.Erros.contains(QStringLiteral("Aviso"))) << r.Erros.toStdString();
    QJsonParseError erro;
    const QJsonObject raiz = QJsonDocument::fromJson(r.Saida.toUtf8(), &erro).object();
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.Saida.toStdString();
    EXPECT_EQ(raiz.value(QStringLiteral("candidato")).toInt(), FId);
    EXPECT_EQ(raiz.value(QStringLiteral("maoDominante")).toString(), QStringLiteral("Esquerda"));
    const QJsonArray analises = raiz.value(QStringLiteral("analises")).toArray();
    // There is one analysis per type, tipo 1 to 6 in order, and none has a missing tetron.
    ASSERT_EQ(analises.size(), 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(analises[k].toObject().value(QStringLiteral("tipo")).toInt(), k + 1);
        EXPECT_EQ(analises[k].toObject().value(QStringLiteral("tetronsNaoEncontrados")).toString(), QString());
    }
    EXPECT_EQ(analises[0].toObject().value(QStringLiteral("nome")).toString(), QStringLiteral("Elação - Depressão"));

    // Lineograms: the drawn vertical line is parallel to the model, 3 + d mm
    // off (d = -1 left, 2 right), with the same midpoint height: DPv 0 and
    // 0 (tetron 0 in DEM, step 3), DSv 2 and 5 (step 1: tetrons 2 and 5).
    // Circles: drawn centre (33, 26) against the model's (30, 30): DPv 4 (in
    // [2, 4]: tetron 1) and DSv 3 (tetron 3), both hands alike.
    const QJsonArray tipo1 = analises[0].toObject().value(QStringLiteral("linhas")).toArray();
    const QJsonArray tipo4 = analises[3].toObject().value(QStringLiteral("linhas")).toArray();
    // Types 1 and 4 have five rows each and type 3 has nine. Only the rows named in the comment
    // above are compared.
    ASSERT_EQ(tipo1.size(), 5);
    ASSERT_EQ(tipo4.size(), 5);
    // The four values are a measure and its tetron for one hand, then for the other. The circle
    // row 4, 1, 4, 1 shows this: DPv 4 gives tetron 1 for both hands.
    EXPECT_EQ(tipo1[0].toArray(), Linha({"DPv:", "Lineogramas", "0", "0", "0", "0"}));
    EXPECT_EQ(tipo1[2].toArray(), Linha({"DPv:", "Círculos", "4", "1", "4", "1"}));
    // DSv differs by hand here: 2 gives tetron 2 and 5 gives tetron 5, while the circle row below
    // is the same for both hands.
    EXPECT_EQ(tipo4[0].toArray(), Linha({"DSv:", "Lineogramas", "2", "2", "5", "5"}));
    EXPECT_EQ(tipo4[1].toArray(), Linha({"DSv:", "Círculos", "3", "3", "3", "3"}));
    EXPECT_EQ(analises[2].toObject().value(QStringLiteral("linhas")).toArray().size(), 9);
}

// Text output with --tipo 4 prints only that analysis: a "4 - Emotividade" heading, then
// tab-separated rows. An unknown table still exits with 0 but warns on stderr, and every sub-test
// of the type is listed as not found.
TEST_F(ResultadoCli, DiagnosticoAsTextForOneTypeAndForAnUnknownTable)
{
    RExecucao r = Cli({QStringLiteral("diagnostico"), QStringLiteral("--candidato"), QString::number(FId),
                       QStringLiteral("--tabela"), QStringLiteral("DEM"), QStringLiteral("--tipo"), QStringLiteral("4")});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_TRUE(r.Saida.contains(QStringLiteral("4 - Emotividade\nDSv:\tLineogramas\t2\t2\t5\t5\nDSv:\tCírculos\t3\t3\t3\t3\n")))
        << r.Saida.toStdString();
    EXPECT_TRUE(r.Saida.contains(QStringLiteral("Tetrons não encontrados: (nenhum)")));
    // The type 1 name is absent, which shows that --tipo hides the other analyses.
    EXPECT_FALSE(r.Saida.contains(QStringLiteral("Elação")));

    // "--tipo=1" uses the joined form of the option, which the parser accepts as well as the
    // separate value.
    r = Cli({QStringLiteral("diagnostico"), QStringLiteral("--candidato"), QString::number(FId), QStringLiteral("--tabela"),
             QStringLiteral("XYZ"), QStringLiteral("--tipo=1")});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("Aviso: a tabela de tetrons [XYZ] não existe no banco de tetrons.")));
    EXPECT_TRUE(r.Saida.contains(QStringLiteral("1 - Elação - Depressão\n(nenhuma linha)\nTetrons não encontrados: DPv: "
                                                "Lineogramas Verticais / DPv: Escadas / DPv: Círculos / DPv: Cadeias "
                                                "Ascendentes / DPv: Us Verticais")))
        << r.Saida.toStdString();
}

TEST_F(ResultadoCli, AnExamineeWithoutSubTestsHasNoRowsAndAnUnknownOneFails)
{
    // Examinee 2 of the demonstration rows has sheets but no sub-test.
    RExecucao r = Cli({QStringLiteral("diagnostico"), QStringLiteral("--candidato"), QStringLiteral("2"),
                       QStringLiteral("--tabela"), QStringLiteral("DEM")});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    // Six matches, one per analysis: each says it has no rows and no missing tetrons.
    EXPECT_EQ(r.Saida.count(QStringLiteral("(nenhuma linha)")), 6);
    EXPECT_EQ(r.Saida.count(QStringLiteral("Tetrons não encontrados: (nenhum)")), 6);

    r = Cli({QStringLiteral("diagnostico"), QStringLiteral("--candidato"), QStringLiteral("999"), QStringLiteral("--tabela"),
             QStringLiteral("DEM")});
    // An unknown examinee is a runtime error, status 1, unlike the usage errors (status 2) in the
    // next test.
    EXPECT_EQ(r.Codigo, 1);
    // Drawing commands run a GUI application, which may say things of its own.
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("Erro: Candidato [999] não encontrado.\n"))) << r.Erros.toStdString();
    EXPECT_TRUE(r.Saida.isEmpty());

    const QString pdf = Caminho(QStringLiteral("ninguem.pdf"));
    r = Cli({QStringLiteral("folha-registro"), QStringLiteral("--candidato"), QStringLiteral("999"), QStringLiteral("--saida"), pdf});
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("Erro: Candidato [999] não encontrado.\n"))) << r.Erros.toStdString();
    // The failed lookup must not leave an empty or partial PDF behind.
    EXPECT_FALSE(QFile::exists(pdf));
}

// Each command line must end with status 2, the usage text on stderr and nothing on stdout.
TEST_F(ResultadoCli, WrongCommandLinesEndWithStatusTwoAndTheUsage)
{
    const QString id = QString::number(FId);
    // Cases: a missing --candidato or --tabela; an ID that is not a number, or is 0; type 7, one
    // past the six analyses; an unknown format; --saida given to diagnostico; --tabela without a
    // value; a stray word; folha-registro without --saida or --candidato; --tipo given to
    // folha-registro.
    const QStringList casos[] = {
        {"diagnostico", "--tabela", "DEM"},
        {"diagnostico", "--candidato", id},
        {"diagnostico", "--candidato", "abc", "--tabela", "DEM"},
        {"diagnostico", "--candidato", "0", "--tabela", "DEM"},
        {"diagnostico", "--candidato", id, "--tabela", "DEM", "--tipo", "7"},
        {"diagnostico", "--candidato", id, "--tabela", "DEM", "--formato", "xml"},
        {"diagnostico", "--candidato", id, "--tabela", "DEM", "--saida", "a.pdf"},
        {"diagnostico", "--candidato", id, "--tabela"},
        {"diagnostico", "--candidato", id, "--tabela", "DEM", "sobra"},
        {"folha-registro", "--candidato", id},
        {"folha-registro", "--saida", "a.pdf"},
        {"folha-registro", "--candidato", id, "--saida", "a.pdf", "--tipo", "1"},
    };
    for (const QStringList &argumentos : casos) {
        // Labels any failure with the command line that caused it.
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const RExecucao r = Cli(argumentos);
        EXPECT_EQ(r.Codigo, 2);
        EXPECT_TRUE(r.Erros.contains(QStringLiteral("Uso: dorv-cli COMANDO"))) << r.Erros.toStdString();
        EXPECT_TRUE(r.Erros.contains(QStringLiteral("folha-registro --candidato ID --saida ARQUIVO.pdf [--tabela COD]")));
        EXPECT_TRUE(r.Saida.isEmpty());
    }
}

// Without --tabela, the sheet uses the examinee's stored table DEM. The space in the file name
// checks that the path reaches dorv-cli as one argument.
TEST_F(ResultadoCli, FolhaRegistroWritesThePdfWithTheStoredTable)
{
    const QString pdf = Caminho(QStringLiteral("folha de registro.pdf"));
    RExecucao r = Cli({QStringLiteral("folha-registro"), QStringLiteral("--candidato"), QString::number(FId),
                       QStringLiteral("--saida"), pdf});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_TRUE(r.Saida.contains(QStringLiteral("Folha de registro gravada em [%1].").arg(pdf))) << r.Saida.toStdString();
    const QString texto = TextoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("João D'Ávila")));
    // The regular expressions use \s+ because pdftotext -layout separates the columns with a
    // varying number of spaces.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("TABELA:\\s+DEMONSTRAÇÃO"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Mão\\s+Dominante:\\s+Esquerda"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("DSv:\\s+Círculos\\s+3\\s+3\\s+3\\s+3"))));

    // Another table than the stored one, unknown: the sheet without rows.
    const QString semLinhas = Caminho(QStringLiteral("sem linhas.pdf"));
    r = Cli({QStringLiteral("folha-registro"), QStringLiteral("--candidato"), QString::number(FId), QStringLiteral("--saida"),
             semLinhas, QStringLiteral("--tabela"), QStringLiteral("T13")});
    // An unknown table is only a warning on stderr naming [T13]. The PDF is still written, with
    // the analysis headings but no measure rows.
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("[T13]")));
    const QString vazio = TextoDoPdf(semLinhas);
    EXPECT_TRUE(vazio.contains(QStringLiteral("Emotividade")));
    EXPECT_FALSE(vazio.contains(QStringLiteral("DSv:")));
}

TEST_F(ResultadoCli, FolhaRegistroInAFolderThatCannotBeWrittenFails)
{
    // A regular file used as the parent folder makes the PDF impossible to write.
    const QString comum = Caminho(QStringLiteral("arquivo-comum"));
    WriteFileBytes(comum, "x");
    const QString pdf = comum + QStringLiteral("/folha.pdf");
    const RExecucao r = Cli({QStringLiteral("folha-registro"), QStringLiteral("--candidato"), QString::number(FId),
                             QStringLiteral("--saida"), pdf});
    // The failed write exits with 1, names the target path, prints nothing on stdout and creates
    // no file.
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_TRUE(r.Erros.contains(QStringLiteral("Erro: Não foi possível gravar o arquivo [%1]").arg(pdf)))
        << r.Erros.toStdString();
    EXPECT_TRUE(r.Saida.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}
