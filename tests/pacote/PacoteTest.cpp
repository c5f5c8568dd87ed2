// The Debian package as a user gets it: its name, fields and files, what
// lintian and the desktop's validators say of it, and the programs run from
// the package unpacked into a scratch root with a new home folder, where they
// find their shared data relative to themselves (../share/dorv).

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Result of one external run. Codigo stays -1 when the process did not start or did not exit
// normally, so callers can tell that apart from any real exit code.
struct RExecucao
{
    int Codigo = -1;
    QString Saida;
    QString Erros;
};

// Runs a program to completion and collects its output. Standard input is closed at once, so a
// program reading it sees end of input instead of waiting. A run past limiteMs (five minutes by
// default) is killed and then given five more seconds before its status and output are read. A
// program that fails to start within thirty seconds returns Codigo -1 with the reason in Erros.
RExecucao Rodar(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment(),
                int limiteMs = 300000)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    RExecucao r;
    if (!p.waitForStarted(30000)) {
        r.Erros = QStringLiteral("%1 não iniciou: %2").arg(programa, p.errorString());
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(limiteMs))
        p.kill();
    p.waitForFinished(5000);
    // A crash or the kill above reports -1 rather than whatever exit code the process object
    // holds.
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Saida = QString::fromUtf8(p.readAllStandardOutput());
    r.Erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString Versao()
{
    // DORV_VERSION is a compile-time definition; the same value names the .deb and is checked in
    // its control fields and its metainfo release.
    return QStringLiteral(DORV_VERSION);
}

// Builds the expected package path from the version and the architecture dpkg reports, e.g.
// dorv_<version>_amd64.deb on a 64-bit PC, inside DORV_PACOTE_DIR.
QString ArquivoDoPacote()
{
    // trimmed drops the newline dpkg prints after the architecture name.
    const QString arquitetura = Rodar(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).Saida.trimmed();
    return QStringLiteral(DORV_PACOTE_DIR) + QStringLiteral("/dorv_%1_%2.deb").arg(Versao(), arquitetura);
}

QString Texto(const QString &arquivo)
{
    return QString::fromUtf8(ReadFileBytes(arquivo));
}

// The package unpacked into a scratch root, and a home folder of a user who
// never ran Dorv. The programs run with only the environment given here.
class PacoteTest : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary folder, with raiz and home made inside it. A missing
    // package stops the test here with a pointer to the build test.
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        Deb = ArquivoDoPacote();
        ASSERT_TRUE(QFileInfo(Deb).isFile()) << Deb.toStdString() << " (built by the test pacote_construir)";
        Raiz = FTemp.path() + QStringLiteral("/raiz");
        Home = FTemp.path() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkpath(Raiz));
        ASSERT_TRUE(QDir().mkpath(Home));
    }

    // Unpacks only the package's files under Raiz, without running any install scripts. Bin and
    // Share are set only here, so tests that use them must call Extrair first.
    void Extrair()
    {
        const RExecucao r = Rodar(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), Deb, Raiz});
        ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
        Bin = Raiz + QStringLiteral("/usr/bin");
        Share = Raiz + QStringLiteral("/usr/share/dorv");
    }

    // Builds the environment from nothing rather than copying the caller's. Only PATH is
    // inherited, HOME points at the empty test home, the locale is fixed, and Qt draws offscreen
    // so the desktop program needs no display. Entries in extras are inserted last and so override
    // any of these.
    QProcessEnvironment Ambiente(const QMap<QString, QString> &extras = {}) const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), Home);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The single-instance socket and the temporary copies stay in the test's folder.
        env.insert(QStringLiteral("TMPDIR"), FTemp.path());
        for (auto it = extras.begin(); it != extras.end(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // A path inside the test's temporary folder, outside both the unpacked root and the home.
    QString Caminho(const QString &relativo) const { return FTemp.path() + QLatin1Char('/') + relativo; }

    QTemporaryDir FTemp;
    QString Deb;
    QString Raiz;
    QString Home;
    QString Bin;
    QString Share;
};

// ------------------------------------------------------------------ the package

TEST_F(PacoteTest, NameFieldsAndFilesAreWhereTheSystemLooks)
{
    // -f prints the control fields one per line, which the exact "Package: dorv\n" match relies
    // on.
    const RExecucao campos = Rodar(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), Deb});
    ASSERT_EQ(campos.Codigo, 0) << campos.Erros.toStdString();
    EXPECT_TRUE(campos.Saida.contains(QStringLiteral("Package: dorv\n")));
    EXPECT_TRUE(campos.Saida.contains(QStringLiteral("Version: %1\n").arg(Versao())));
    // MultilineOption lets ^ and $ match at each line, so only the Depends line is captured. If
    // that line is absent the capture is empty and every contains check below fails.
    const QRegularExpression depends(QStringLiteral("^Depends: (.*)$"), QRegularExpression::MultilineOption);
    const QString dependencias = depends.match(campos.Saida).captured(1);
    // Computed from the binaries (Qt, log4cxx, SANE of the scanner helper),
    // plus the plugins no binary names.
    for (const char *pacote : {"libqt6widgets6", "liblog4cxx15", "libsane1", "libquazip1-qt6", "libqt6sql6-sqlite", "qt6-translations-l10n"})
        EXPECT_TRUE(dependencias.contains(QLatin1String(pacote))) << pacote << " not in: " << dependencias.toStdString();

    const RExecucao lista = Rodar(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), Deb});
    ASSERT_EQ(lista.Codigo, 0) << lista.Erros.toStdString();
    QSet<QString> caminhos;
    // Each listing line holds mode, owner/group, size, date, time and path. SkipEmptyParts folds
    // the padding spaces, so the sixth field is the path, which starts with "./".
    for (const QString &linha : lista.Saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList partes = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Fewer than six fields means the listing has another shape and the path index below would
        // be wrong.
        ASSERT_GE(partes.size(), 6) << linha.toStdString();
        EXPECT_EQ(partes[1], QStringLiteral("root/root")) << linha.toStdString();
        caminhos.insert(partes[5].mid(1)); // "./usr/..." without the dot
    }
    // Expected modes are compared as prefixes of the listing line, so "-rwxr-xr-x" also proves the
    // entry is a regular file and not a link or folder.
    const struct
    {
        const char *Caminho;
        const char *Modo;
    } esperados[] = {
        {"/usr/bin/Dorv", "-rwxr-xr-x"},
        {"/usr/bin/dorv-cli", "-rwxr-xr-x"},
        {"/usr/libexec/dorv/dorv-scanner", "-rwxr-xr-x"},
        {"/usr/share/dorv/Tetrons.dat", "-rw-r--r--"},
        {"/usr/share/dorv/demonstracao/1LG[837509].jpg", "-rw-r--r--"},
        {"/usr/share/dorv/demonstracao/1LG[837509].json", "-rw-r--r--"},
        {"/usr/share/applications/org.dorv.Dorv.desktop", "-rw-r--r--"},
        {"/usr/share/icons/hicolor/scalable/apps/org.dorv.Dorv.svg", "-rw-r--r--"},
        {"/usr/share/mime/packages/org.dorv.Dorv.xml", "-rw-r--r--"},
        {"/usr/share/metainfo/org.dorv.Dorv.metainfo.xml", "-rw-r--r--"},
        {"/usr/share/man/man1/Dorv.1.gz", "-rw-r--r--"},
        {"/usr/share/man/man1/dorv-cli.1.gz", "-rw-r--r--"},
        {"/usr/share/doc/dorv/copyright", "-rw-r--r--"},
        {"/usr/share/doc/dorv/changelog.gz", "-rw-r--r--"},
    };
    for (const auto &e : esperados) {
        const QString caminho = QString::fromUtf8(e.Caminho);
        EXPECT_TRUE(caminhos.contains(caminho)) << e.Caminho;
        // Finds the listing line ending in " ." plus the path, which is the listing's own form. A
        // file that is missing finds no line here and fails only through the contains check above.
        for (const QString &linha : lista.Saida.split(QLatin1Char('\n')))
            if (linha.endsWith(QStringLiteral(" .") + caminho)) {
                EXPECT_TRUE(linha.startsWith(QLatin1String(e.Modo))) << linha.toStdString();
            }
    }
    // The helper is started by Dorv, never by a user: nothing else in the PATH.
    QStringList programas;
    // size() > 9 skips the folder entry "/usr/bin/" itself, which is exactly nine characters with
    // no name after it.
    for (const QString &c : caminhos)
        if (c.startsWith(QStringLiteral("/usr/bin/")) && c.size() > 9)
            programas << c.mid(9);
    // Sorted so the comparison does not depend on the set's iteration order.
    programas.sort();
    EXPECT_EQ(programas, (QStringList{QStringLiteral("Dorv"), QStringLiteral("dorv-cli")}));
    // The fourteen demonstration sheets, each with its truth file.
    int imagens = 0;
    int verdades = 0;
    for (const QString &c : caminhos) {
        if (!c.startsWith(QStringLiteral("/usr/share/dorv/demonstracao/")))
            continue;
        // A bool adds 0 or 1, so each path counts toward at most one of the two totals.
        imagens += c.endsWith(QStringLiteral(".jpg"));
        verdades += c.endsWith(QStringLiteral(".json"));
    }
    EXPECT_EQ(imagens, 14);
    EXPECT_EQ(verdades, 14);
}

TEST_F(PacoteTest, LintianReportsNoError)
{
    // Lintian gets the caller's full environment and ten minutes. --tag-display-limit 0 removes
    // the cap on repeated tags, so every line can be counted.
    const RExecucao r = Rodar(QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), Deb}, QProcessEnvironment::systemEnvironment(), 600000);
    // Only a failure to start or finish stops the test here. A nonzero exit is judged after the
    // report has been parsed, so its error lines are shown first.
    ASSERT_NE(r.Codigo, -1) << r.Erros.toStdString();
    QStringList erros;
    QStringList avisos;
    // Both streams are scanned, so E: and W: lines are caught on whichever one lintian writes
    // them.
    for (const QString &linha : (r.Saida + r.Erros).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (linha.startsWith(QStringLiteral("E: ")))
            erros << linha;
        else if (linha.startsWith(QStringLiteral("W: ")))
            avisos << linha;
    }
    // Warnings are allowed; they are shown so that a new one gets noticed.
    if (!avisos.isEmpty())
        std::printf("lintian:\n%s\n", qPrintable(avisos.join(QLatin1Char('\n'))));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    // The exit status is checked as well, which catches a failing run that printed no E: line.
    EXPECT_EQ(r.Codigo, 0) << (r.Saida + r.Erros).toStdString();
}

TEST_F(PacoteTest, DesktopEntryMetainfoAndBackupTypeAreValidAndAgree)
{
    Extrair();
    const QString desktop = Raiz + QStringLiteral("/usr/share/applications/org.dorv.Dorv.desktop");
    const QString metainfo = Raiz + QStringLiteral("/usr/share/metainfo/org.dorv.Dorv.metainfo.xml");

    RExecucao r = Rodar(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(r.Codigo, 0) << (r.Saida + r.Erros).toStdString();
    // The exit code alone is not relied on; any "error:" line in the report also fails the test.
    EXPECT_FALSE(r.Saida.contains(QStringLiteral("error:"))) << r.Saida.toStdString();
    // --no-net keeps the metainfo validation offline.
    r = Rodar(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(r.Codigo, 0) << (r.Saida + r.Erros).toStdString();

    // The entry starts an installed program, with its icon, and offers itself
    // for the backup type the package defines.
    const QString entrada = Texto(desktop);
    // Captures the program name before " %f", the desktop-entry field code for a single file
    // argument, and looks for it in the unpacked /usr/bin.
    const QString exec = QRegularExpression(QStringLiteral("^Exec=(\\S+) %f$"), QRegularExpression::MultilineOption).match(entrada).captured(1);
    EXPECT_TRUE(QFileInfo(Raiz + QStringLiteral("/usr/bin/") + exec).isExecutable()) << exec.toStdString();
    // The icon is named without an extension and resolved in the hicolor scalable folder as an
    // .svg.
    const QString icone = QRegularExpression(QStringLiteral("^Icon=(.+)$"), QRegularExpression::MultilineOption).match(entrada).captured(1);
    EXPECT_TRUE(QFileInfo::exists(Raiz + QStringLiteral("/usr/share/icons/hicolor/scalable/apps/") + icone + QStringLiteral(".svg")))
        << icone.toStdString();
    EXPECT_TRUE(entrada.contains(QStringLiteral("\nMimeType=application/x-dorv-backup;\n")));
    EXPECT_TRUE(entrada.contains(QStringLiteral("\nCategories=Office;MedicalSoftware;\n")));
    EXPECT_TRUE(Texto(metainfo).contains(QStringLiteral("<release version=\"%1\"").arg(Versao())));

    // The shared MIME database the system builds from the package's file
    // maps *.bqvt to that type.
    const QString mime = Caminho(QStringLiteral("mime"));
    ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(Raiz + QStringLiteral("/usr/share/mime/packages/org.dorv.Dorv.xml"), mime + QStringLiteral("/packages/org.dorv.Dorv.xml")));
    r = Rodar(QStringLiteral("update-mime-database"), {mime});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    // globs2 lines read weight:type:pattern, so this match holds whatever weight the package
    // gives.
    EXPECT_TRUE(Texto(mime + QStringLiteral("/globs2")).contains(QStringLiteral(":application/x-dorv-backup:*.bqvt")))
        << Texto(mime + QStringLiteral("/globs2")).toStdString();
}

// ------------------------------------------------------------------ the first start

struct RPrimeiroInicio
{
    const char *Nome;
    bool PastasXdg; // XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME set, else the home's defaults
};

// Runs the first-start test once per entry of kPrimeiroInicio, each with the freshly unpacked
// package and empty home from PacoteTest.
class PrimeiroInicioTest : public PacoteTest, public ::testing::WithParamInterface<RPrimeiroInicio>
{
};

TEST_P(PrimeiroInicioTest, CreatesTheUsersFilesPlaysTheDemonstrationListsItsExamineesAndPrintsTheRecordSheet)
{
    Extrair();
    QMap<QString, QString> xdg;
    // Default folders under the home, used when no XDG variables are given. With PastasXdg the
    // three move under the temporary folder, each still ending in Dorv.
    QString config = Home + QStringLiteral("/.config/Dorv");
    QString dados = Home + QStringLiteral("/.local/share/Dorv");
    QString estado = Home + QStringLiteral("/.local/state/Dorv");
    if (GetParam().PastasXdg) {
        xdg = {{QStringLiteral("XDG_CONFIG_HOME"), Caminho(QStringLiteral("cfg"))},
               {QStringLiteral("XDG_DATA_HOME"), Caminho(QStringLiteral("dados"))},
               {QStringLiteral("XDG_STATE_HOME"), Caminho(QStringLiteral("estado"))}};
        config = Caminho(QStringLiteral("cfg/Dorv"));
        dados = Caminho(QStringLiteral("dados/Dorv"));
        estado = Caminho(QStringLiteral("estado/Dorv"));
    }
    const QProcessEnvironment env = Ambiente(xdg);

    // This first run of dorv-cli is what must create the user's configuration, database, image
    // folder and log checked below.
    RExecucao r = Rodar(Bin + QStringLiteral("/dorv-cli"), {QStringLiteral("medidas"), QStringLiteral("--formato"), QStringLiteral("csv")}, env);
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();

    const QString ini = config + QStringLiteral("/Dorv.ini");
    ASSERT_TRUE(QFileInfo(ini).isFile());
    const QString conteudo = Texto(ini);
    // The newlines around each key make it match a whole line carrying the absolute path.
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\nDirAvaliacao=%1/Avaliacoes\n").arg(dados))) << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\nDATFile=%1/Dorv.dat\n").arg(dados))) << conteudo.toStdString();
    // The tetron table path points into the package's shared folder, not into a copy in the user's
    // data.
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\nDATTetronFile=%1/Tetrons.dat\n").arg(Share))) << conteudo.toStdString();
    EXPECT_TRUE(QFileInfo(dados + QStringLiteral("/Dorv.dat")).isFile());
    // Masks the group and other read bits of the data folder. An empty result means neither can
    // read it.
    EXPECT_EQ(QFileInfo(dados).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(dados + QStringLiteral("/Avaliacoes/1LG[837509].jpg")).isFile());
    // Fourteen is the count of demonstration sheets shipped in the package.
    EXPECT_EQ(QDir(dados + QStringLiteral("/Avaliacoes")).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 14);
    EXPECT_TRUE(QFileInfo(estado + QStringLiteral("/Dorv.log")).isFile());
    // Nothing lands in the programs' folder.
    EXPECT_EQ(QDir(Bin).entryList(QDir::Files | QDir::NoDotAndDotDot), (QStringList{QStringLiteral("Dorv"), QStringLiteral("dorv-cli")}));

    // A new database holds the demonstration examinees, not yet marked: the
    // program's demonstration marks them from the package's sheets, copied
    // into the user's image folder, and then dorv-cli lists their measures.
    EXPECT_EQ(r.Saida.count(QLatin1Char('\n')), 1) << r.Saida.toStdString();
    // Examinees 1 and 2 are marked in turn. --sair-ao-terminar lets each desktop run end on its
    // own, and any nonzero exit stops the test with its output.
    for (const char *candidato : {"1", "2"}) {
        r = Rodar(Bin + QStringLiteral("/Dorv"),
                  {QStringLiteral("--demonstrar-marcacao"), QLatin1String(candidato), QStringLiteral("--sair-ao-terminar"),
                   QStringLiteral("--intervalo"), QStringLiteral("0")},
                  env);
        ASSERT_EQ(r.Codigo, 0) << candidato << "\n" << r.Saida.toStdString() << r.Erros.toStdString();
    }
    r = Rodar(Bin + QStringLiteral("/dorv-cli"), {QStringLiteral("medidas"), QStringLiteral("--formato"), QStringLiteral("csv")}, env);
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    QSet<QString> candidatos;
    const QStringList linhas = r.Saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(linhas.size(), 1) << r.Saida.toStdString();
    // Row 0 is the header. The first ';'-separated field of each other row is the examinee, so the
    // set holds each examinee once, however many measures it has.
    for (qsizetype i = 1; i < linhas.size(); ++i)
        candidatos.insert(linhas[i].section(QLatin1Char(';'), 0, 0));
    EXPECT_EQ(candidatos, (QSet<QString>{QStringLiteral("1"), QStringLiteral("2")}));

    const QString pdf = Caminho(QStringLiteral("folha.pdf"));
    // Writes examinee 1's record sheet to a PDF. pdftotext then checks that the text "Exemplo 1"
    // appears in it.
    r = Rodar(Bin + QStringLiteral("/dorv-cli"),
              {QStringLiteral("folha-registro"), QStringLiteral("--candidato"), QStringLiteral("1"), QStringLiteral("--saida"), pdf,
               QStringLiteral("--tabela"), QStringLiteral("DEM")},
              env);
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    r = Rodar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_TRUE(r.Saida.contains(QStringLiteral("Exemplo 1"))) << r.Saida.toStdString();

    // A later start keeps the user's file as the user left it.
    const QByteArray editado = ReadFileBytes(ini) + "; editado\n";
    WriteFileBytes(ini, editado);
    r = Rodar(Bin + QStringLiteral("/dorv-cli"), {QStringLiteral("medidas")}, env);
    EXPECT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    EXPECT_EQ(ReadFileBytes(ini), editado);
}

// Each Nome becomes the test-case name through NomeDeCaso in the instantiation below.
const RPrimeiroInicio kPrimeiroInicio[] = {
    {"pastas padrao da home", false},
    {"pastas XDG dadas", true},
};

INSTANTIATE_TEST_SUITE_P(Pacote, PrimeiroInicioTest, ::testing::ValuesIn(kPrimeiroInicio),
                         [](const ::testing::TestParamInfo<RPrimeiroInicio> &info) { return NomeDeCaso(info.param.Nome); });

TEST_F(PacoteTest, SystemTemplateIsTheStartOfEveryNewUsersFile)
{
    Extrair();
    // A clinic's template: its web server and colour kept, its empty and
    // missing paths filled in with the user's, its own log kept.
    WriteFileBytes(Raiz + QStringLiteral("/etc/dorv/Dorv.ini"), "[Geral]\n"
                                                              "DirAvaliacao=\n"
                                                              "CorElementoPrincipal=16711680\n"
                                                              "[Avancado]\n"
                                                              "ServidorWeb=https://videos.clinica.example/\n"
                                                              "[Logging]\n"
                                                              "log4delphi.rootLogger=DEBUG, Arquivo\n"
                                                              "log4delphi.appender.Arquivo=TFileAppender\n"
                                                              "log4delphi.appender.Arquivo.File=clinica.log\n"
                                                              "log4delphi.appender.Arquivo.AppDir=true\n");
    // The default environment sets no XDG variables, so the user's file is expected under
    // ~/.config/Dorv.
    const RExecucao r = Rodar(Bin + QStringLiteral("/dorv-cli"), {QStringLiteral("medidas")}, Ambiente());
    ASSERT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    const QString conteudo = Texto(Home + QStringLiteral("/.config/Dorv/Dorv.ini"));
    const QString dados = Home + QStringLiteral("/.local/share/Dorv");
    // Each expected line is compared against whole lines, so a value with extra text after it
    // would not pass.
    for (const QString &linha : {QStringLiteral("CorElementoPrincipal=16711680"), QStringLiteral("ServidorWeb=https://videos.clinica.example/"),
                                 QStringLiteral("DirAvaliacao=%1/Avaliacoes").arg(dados), QStringLiteral("DATFile=%1/Dorv.dat").arg(dados),
                                 QStringLiteral("DATTetronFile=%1/Tetrons.dat").arg(Share), QStringLiteral("log4delphi.rootLogger=DEBUG, Arquivo")})
        EXPECT_TRUE(conteudo.split(QLatin1Char('\n')).contains(linha)) << linha.toStdString() << " in:\n" << conteudo.toStdString();
    // The Logging section appears once: the template's section is kept and no second one is added.
    EXPECT_EQ(conteudo.count(QStringLiteral("[Logging]")), 1);
    // A relative log file of the template lands in the user's state folder.
    EXPECT_TRUE(QFileInfo(Home + QStringLiteral("/.local/state/Dorv/clinica.log")).isFile());
}

// ------------------------------------------------------------------ which Dorv.ini

enum TLocal { lOpcao, lAmbiente, lAoLado, lUsuario };

// One case of the search order: which program runs, which places hold a file, and whose database
// must appear. Presentes lists places by TLocal, whose values also index arquivos in the test.
struct ROrdem
{
    const char *Nome;
    bool Desktop; // Dorv, else dorv-cli
    QList<TLocal> Presentes;
    TLocal Vence;
};

class OrdemDaConfiguracaoTest : public PacoteTest, public ::testing::WithParamInterface<ROrdem>
{
};

// Each place holds a Dorv.ini of its own naming its own database; the one
// whose database appears is the one read.
TEST_P(OrdemDaConfiguracaoTest, TheFirstPlaceThatHasAFileWins)
{
    Extrair();
    const ROrdem &caso = GetParam();
    // Indexed by TLocal, so this order must follow the enum: option, environment variable, beside
    // the program, user folder.
    const QString arquivos[] = {Caminho(QStringLiteral("opcao/Dorv.ini")), Caminho(QStringLiteral("ambiente/Dorv.ini")),
                                Bin + QStringLiteral("/Dorv.ini"), Home + QStringLiteral("/.config/Dorv/Dorv.ini")};
    const auto pasta = [&](TLocal l) { return QFileInfo(arquivos[l]).path(); };
    for (TLocal l : caso.Presentes) {
        ASSERT_TRUE(QDir().mkpath(pasta(l) + QStringLiteral("/Avaliacoes")));
        // Each place gets its own copy of the tetron table, so the relative DATTetronFile in its
        // file resolves there.
        ASSERT_TRUE(QFile::copy(Share + QStringLiteral("/Tetrons.dat"), pasta(l) + QStringLiteral("/Tetrons.dat")));
        // Relative paths: taken from the folder of the file.
        WriteFileBytes(arquivos[l], "[Geral]\nDirAvaliacao=Avaliacoes\nDATFile=Dorv.dat\nDATTetronFile=Tetrons.dat\n");
    }
    QStringList argumentos;
    QMap<QString, QString> extras;
    // The option and the environment variable are given only when their place is in the case. The
    // other two places count as present just by the file's location.
    if (caso.Presentes.contains(lOpcao))
        argumentos << QStringLiteral("--ini") << arquivos[lOpcao];
    if (caso.Presentes.contains(lAmbiente))
        extras.insert(QStringLiteral("DORV_INI"), arquivos[lAmbiente]);
    RExecucao r;
    if (caso.Desktop) {
        // An examinee that does not exist: the program reads its
        // configuration, opens the database, lists, and ends.
        argumentos << QStringLiteral("--demonstrar-marcacao") << QStringLiteral("999") << QStringLiteral("--sair-ao-terminar");
        r = Rodar(Bin + QStringLiteral("/Dorv"), argumentos, Ambiente(extras));
        // Examinee 999 does not exist, so exit code 1 is expected once the configuration has been
        // read and the database opened.
        EXPECT_EQ(r.Codigo, 1) << r.Erros.toStdString();
    } else {
        r = Rodar(Bin + QStringLiteral("/dorv-cli"), QStringList{QStringLiteral("medidas")} + argumentos, Ambiente(extras));
        EXPECT_EQ(r.Codigo, 0) << r.Erros.toStdString();
    }
    // Each file names a relative database, so only the winning place's folder gets a Dorv.dat. Its
    // presence or absence is what shows which file was read.
    for (TLocal l : caso.Presentes)
        EXPECT_EQ(QFileInfo::exists(pasta(l) + QStringLiteral("/Dorv.dat")), l == caso.Vence)
            << arquivos[l].toStdString() << "\n" << r.Erros.toStdString();
    // No user file is made while another one is read.
    if (!caso.Presentes.contains(lUsuario)) {
        EXPECT_FALSE(QFileInfo::exists(Home + QStringLiteral("/.config/Dorv"))) << r.Erros.toStdString();
    }
    // The default user data folder never appears, since every case's files keep their data beside
    // themselves.
    EXPECT_FALSE(QFileInfo::exists(Home + QStringLiteral("/.local/share/Dorv")));
}

// In each entry the present places are a tail of the full order and the winner is the first of
// them, so each case checks that the first present place beats all the places after it.
const ROrdem kOrdem[] = {
    {"cli ini antes de tudo", false, {lOpcao, lAmbiente, lAoLado, lUsuario}, lOpcao},
    {"cli DORV_INI antes do portatil", false, {lAmbiente, lAoLado, lUsuario}, lAmbiente},
    {"cli portatil antes do usuario", false, {lAoLado, lUsuario}, lAoLado},
    {"cli portatil sozinho", false, {lAoLado}, lAoLado},
    {"cli usuario existente", false, {lUsuario}, lUsuario},
    {"Dorv ini antes de tudo", true, {lOpcao, lAmbiente, lAoLado, lUsuario}, lOpcao},
    {"Dorv DORV_INI antes do portatil", true, {lAmbiente, lAoLado, lUsuario}, lAmbiente},
    {"Dorv portatil sozinho", true, {lAoLado}, lAoLado},
};

INSTANTIATE_TEST_SUITE_P(Pacote, OrdemDaConfiguracaoTest, ::testing::ValuesIn(kOrdem),
                         [](const ::testing::TestParamInfo<ROrdem> &info) { return NomeDeCaso(info.param.Nome); });

} // namespace
