/*
 * Tests how TConfiguracao reads and saves Dorv.ini. Each test writes bytes to a fresh temporary
 * Dorv.ini through the fixture and reads it back with TConfiguracao::Read, or through
 * getConfiguracao and SetIniFileName. The tests cover defaults, integer switches and colours,
 * syntax tolerance, resolution of relative paths against the INI's folder, refusal of a main
 * database that is the tetron database, the Windows-1252 fallback, the order of error messages,
 * caching, the path-preparation hook, malformed input, and Save rewriting a single key. Tests that
 * set the process-wide INI name or hook clear them again before they end.
 */
#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder. SetUp creates the imagens folder and a one-byte
// tetrons.dat, because reading rejects a DirAvaliacao that is not a folder and a DATTetronFile
// that is not a file. qvt.dat is never created.
class ConfiguracaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        QDir(root).mkpath(QStringLiteral("imagens"));
        WriteFileBytes(root + QStringLiteral("/tetrons.dat"), "x");
        ini = root + QStringLiteral("/Dorv.ini");
    }

    // The smallest valid [Geral] section, with absolute paths and CRLF endings. DATFile may name a
    // file that does not exist yet.
    QByteArray validGeral() const
    {
        return "[Geral]\r\nDirAvaliacao=" + (root + "/imagens").toUtf8() + "\r\nDATTetronFile=" + (root + "/tetrons.dat").toUtf8()
            + "\r\nDATFile=" + (root + "/qvt.dat").toUtf8() + "\r\n";
    }

    // Overwrites Dorv.ini and reads it. Any exception propagates, so gtest reports it as a failure
    // of the test.
    TConfiguracao read(const QByteArray &bytes)
    {
        WriteFileBytes(ini, bytes);
        TConfiguracao c;
        c.Read(ini);
        return c;
    }

    // Returns the EConfiguracaoException message, or "<no error>" when reading succeeds, so
    // comparing the result with an expected message fails visibly. Other exception types
    // propagate.
    QString readError(const QByteArray &bytes)
    {
        WriteFileBytes(ini, bytes);
        try {
            TConfiguracao c;
            c.Read(ini);
        } catch (const EConfiguracaoException &e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }

    QTemporaryDir tmp;
    QString root;
    QString ini;
};

} // namespace

TEST_F(ConfiguracaoTest, DefaultsWhenKeysAreAbsent)
{
    const TConfiguracao c = read(validGeral());
    EXPECT_FALSE(c.ApresentarTodosOsScanners);
    EXPECT_FALSE(c.HabilitarGanchos);
    EXPECT_EQ(c.CorElementoPrincipal, 65280);
    EXPECT_EQ(c.CorElementoAuxiliar, 255);
    EXPECT_EQ(c.ApresentarMensagemCPF, QStringLiteral("S"));
    EXPECT_EQ(c.DATFile, root + QStringLiteral("/qvt.dat"));
}

// The table shows how values are parsed. Switches are true for a nonzero integer ("2", "-1", " 1
// ") and false for text or "1.5". Key names match in any case. "$FF" reads as 255. Text, an empty
// value or 99999999999, which does not fit in int32_t, keeps the default.
TEST_F(ConfiguracaoTest, SwitchesAndColoursAsIntegers)
{
    struct Case
    {
        QByteArray avancado;
        QByteArray geralExtra;
        bool scanners;
        bool ganchos;
        int32_t principal;
        int32_t auxiliar;
    };
    const Case cases[] = {
        {"ApresentarTodosOsScanners=2\r\nHabilitarGanchos=0\r\n", "", true, false, 65280, 255},
        {"ApresentarTodosOsScanners=sim\r\nHabilitarGanchos=-1\r\n", "", false, true, 65280, 255},
        {"apresentartodososscanners = 1 \r\n", "CorElementoPrincipal=16711680\r\nCorElementoAuxiliar=verde\r\n", true, false, 16711680, 255},
        {"", "CorElementoPrincipal=$FF\r\nCorElementoAuxiliar=\r\n", false, false, 255, 255},
        {"ApresentarTodosOsScanners=1.5\r\n", "CorElementoPrincipal=99999999999\r\n", false, false, 65280, 255},
    };
    for (const Case &c : cases) {
        const TConfiguracao cfg = read(validGeral() + c.geralExtra + "[Avancado]\r\n" + c.avancado);
        EXPECT_EQ(cfg.ApresentarTodosOsScanners, c.scanners) << c.avancado.constData();
        EXPECT_EQ(cfg.HabilitarGanchos, c.ganchos) << c.avancado.constData();
        EXPECT_EQ(cfg.CorElementoPrincipal, c.principal) << c.geralExtra.constData();
        EXPECT_EQ(cfg.CorElementoAuxiliar, c.auxiliar) << c.geralExtra.constData();
    }
}

TEST_F(ConfiguracaoTest, ReadingRulesOfTheFile)
{
    const QByteArray dir = (root + "/imagens").toUtf8();
    const QByteArray tet = (root + "/tetrons.dat").toUtf8();
    // BOM, LF endings, comments, a line without "=", names in other case,
    // blanks around values and "=" inside a value.
    const TConfiguracao c = read("\xEF\xBB\xBF; comentario\n# outro\n\n[geral]\nlinha sem igual\n  dirAVALIACAO =   " + dir
                                 + "   \nDATTETRONFILE=" + tet + "\nDATFile = a=b.dat\nApresentarMensagemCPF= n \n");
    EXPECT_EQ(c.DirAvaliacao, root + QStringLiteral("/imagens"));
    EXPECT_EQ(c.DATFile, root + QStringLiteral("/a=b.dat"));
    EXPECT_EQ(c.ApresentarMensagemCPF, QStringLiteral("n")); // lower case is not "N"
}

TEST_F(ConfiguracaoTest, RelativePathsNameFilesBesideTheIniWhateverTheWorkingFolder)
{
    // Started from another folder, which has an image folder and a tetron
    // file of the same names: they must not be the ones used.
    QTemporaryDir outra;
    QDir(outra.path()).mkpath(QStringLiteral("imagens"));
    WriteFileBytes(outra.path() + QStringLiteral("/tetrons.dat"), "x");
    // The working folder is restored right after reading, before any assertion can return early.
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(outra.path()));
    // "dados/../Dorv.dat" collapses to root/Dorv.dat even though dados does not exist, and "./"
    // drops out.
    const TConfiguracao c = read("[Geral]\r\nDirAvaliacao=imagens\r\nDATFile=dados/../Dorv.dat\r\nDATTetronFile=./tetrons.dat\r\n");
    QDir::setCurrent(antes);
    EXPECT_EQ(c.DirAvaliacao, root + QStringLiteral("/imagens"));
    EXPECT_EQ(c.DATFile, root + QStringLiteral("/Dorv.dat"));
    EXPECT_EQ(c.DATTetronFile, root + QStringLiteral("/tetrons.dat"));

    // Relative to the INI's own folder, not only to the program's.
    const QString sub = root + QStringLiteral("/config/Dorv.ini");
    // In config/Dorv.ini, "../imagens" and "../tetrons.dat" reach the root, while a bare
    // "Dorv.dat" stays inside config.
    WriteFileBytes(sub, "[Geral]\r\nDirAvaliacao=../imagens\r\nDATFile=Dorv.dat\r\nDATTetronFile=../tetrons.dat\r\n");
    TConfiguracao d;
    d.Read(sub);
    EXPECT_EQ(d.DATFile, root + QStringLiteral("/config/Dorv.dat"));
    EXPECT_EQ(d.DATTetronFile, root + QStringLiteral("/tetrons.dat"));
}

TEST_F(ConfiguracaoTest, MainDatabaseMayNotBeTheTetronDatabase)
{
    // atalho.dat is a symbolic link, a fourth way of naming tetrons.dat.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/tetrons.dat"), root + QStringLiteral("/atalho.dat")));
    const QByteArray dir = (root + "/imagens").toUtf8();
    const QByteArray tet = (root + "/tetrons.dat").toUtf8();
    const QString mensagem =
        QStringLiteral("O banco de dados (DATFile) e o banco de tetrons (DATTetronFile) não podem ser o mesmo arquivo [%1].").arg(root + "/tetrons.dat");
    // An absolute path, a relative path, a path through "..", and the link: all four are refused,
    // and the message names the canonical tetron path.
    for (const QByteArray &datFile : {tet, QByteArray("tetrons.dat"), QByteArray("imagens/../tetrons.dat"), (root + "/atalho.dat").toUtf8()}) {
        EXPECT_EQ(readError("[Geral]\r\nDirAvaliacao=" + dir + "\r\nDATFile=" + datFile + "\r\nDATTetronFile=" + tet + "\r\n"), mensagem)
            << datFile.toStdString();
    }
    // A main database that does not exist yet is another file.
    EXPECT_EQ(read("[Geral]\r\nDirAvaliacao=" + dir + "\r\nDATFile=novo.dat\r\nDATTetronFile=" + tet + "\r\n").DATFile,
              root + QStringLiteral("/novo.dat"));
}

TEST_F(ConfiguracaoTest, Windows1252FallbackForInvalidUtf8)
{
    QDir(root).mkpath(QStringLiteral("avaliações"));
    // "avaliações" in Windows-1252: ç = E7, õ = F5.
    const QByteArray path = root.toUtf8() + "/avalia\xE7\xF5" "es";
    // DATFile is left out here and reading still succeeds. The bytes E7 F5 are not valid UTF-8, so
    // they decode as Windows-1252 and match the folder created under its UTF-8 name.
    const TConfiguracao c = read("[Geral]\r\nDirAvaliacao=" + path + "\r\nDATTetronFile=" + (root + "/tetrons.dat").toUtf8() + "\r\n");
    EXPECT_EQ(c.DirAvaliacao, root + QStringLiteral("/avaliações"));
    // A byte of 0x80..0x9F maps through the Windows-1252 table (0x80 is the euro sign).
    EXPECT_EQ(TIniFile::DecodeText("a\x80"), QStringLiteral("a€"));
}

TEST_F(ConfiguracaoTest, FirstFailingKeyIsReported)
{
    const QString dirMsg = QStringLiteral("Propriedade \"DirAvaliacao\" inválida no arquivo de configuração da aplicação.");
    const QString tetMsg = QStringLiteral("Propriedade \"DATTetronFile\" inválida no arquivo de configuração da aplicação.");
    const QByteArray dir = (root + "/imagens").toUtf8();
    struct Case
    {
        QByteArray content;
        QString message;
    };
    // DirAvaliacao is checked before DATTetronFile. A blank value counts as missing, and the kind
    // of path (folder or file) is checked as well as its existence.
    const Case cases[] = {
        {"[Geral]\r\n", dirMsg}, // both missing: only the first is reported
        {"[Geral]\r\nDirAvaliacao=   \r\nDATTetronFile=x\r\n", dirMsg},
        {"[Geral]\r\nDirAvaliacao=" + (root + "/naoexiste").toUtf8() + "\r\n", dirMsg},
        {"[Geral]\r\nDirAvaliacao=" + (root + "/tetrons.dat").toUtf8() + "\r\n", dirMsg}, // a file, not a folder
        {"[Geral]\r\nDirAvaliacao=" + dir + "\r\n", tetMsg},
        {"[Geral]\r\nDirAvaliacao=" + dir + "\r\nDATTetronFile=" + dir + "\r\n", tetMsg}, // a folder, not a file
    };
    for (const Case &c : cases)
        EXPECT_EQ(readError(c.content), c.message) << c.content.constData();
}

TEST_F(ConfiguracaoTest, MissingFileMessageNamesTheFullPath)
{
    TConfiguracao c;
    const QString missing = root + QStringLiteral("/nada/Dorv.ini");
    try {
        c.Read(missing);
        // Reached only if Read did not throw.
        FAIL();
    } catch (const EConfiguracaoException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo de configuração [%1] inexistente.").arg(missing));
    }
}

TEST_F(ConfiguracaoTest, GetConfiguracaoRetriesAfterAFailure)
{
    SetIniFileName(ini);
    // Drops any cached configuration so the first call below really reads the file.
    FreeConfiguracao();
    WriteFileBytes(ini, "[Geral]\r\n");
    // A failed read caches nothing, so the next call reads the corrected file again.
    EXPECT_THROW(getConfiguracao(), EConfiguracaoException);
    WriteFileBytes(ini, validGeral());
    EXPECT_EQ(getConfiguracao().DirAvaliacao, root + QStringLiteral("/imagens"));
    // Once a read succeeds, the same object is returned until FreeConfiguracao.
    EXPECT_EQ(&getConfiguracao(), &getConfiguracao());
    FreeConfiguracao();
    SetIniFileName(QString());
    // With the name cleared, the default INI name ends in /Dorv.ini.
    EXPECT_TRUE(GetIniFileName().endsWith(QStringLiteral("/Dorv.ini")));
}

// The work set with SetPreparacaoDosCaminhos runs on the resolved paths
// before they are checked: an image folder that lies under another name
// until it runs (a restore interrupted mid-swap) does not fail the reading.
TEST_F(ConfiguracaoTest, ThePathsArePreparedBeforeTheyAreChecked)
{
    // Moves the folder aside to simulate a swap cut short. Without the hook, reading fails on
    // DirAvaliacao.
    QDir(root).rename(QStringLiteral("imagens"), QStringLiteral("imagens.tmp"));
    const QByteArray relativo = "[Geral]\r\nDirAvaliacao=imagens\r\nDATTetronFile=tetrons.dat\r\nDATFile=qvt.dat\r\n";
    EXPECT_EQ(readError(relativo), QStringLiteral("Propriedade \"DirAvaliacao\" inválida no arquivo de configuração da aplicação."));

    QStringList vistos;
    // The hook receives the resolved DATFile and DirAvaliacao, in that order. Its rename brings
    // the folder back before the existence check.
    SetPreparacaoDosCaminhos([&](const QString &banco, const QString &imagens) {
        vistos << banco << imagens;
        QDir(root).rename(QStringLiteral("imagens.tmp"), QStringLiteral("imagens"));
    });
    EXPECT_EQ(read(relativo).DirAvaliacao, root + QStringLiteral("/imagens"));
    EXPECT_EQ(vistos, (QStringList{root + QStringLiteral("/qvt.dat"), root + QStringLiteral("/imagens")}));

    // What it raises leaves the reading.
    SetPreparacaoDosCaminhos([](const QString &, const QString &) { throw EConfiguracaoException(QStringLiteral("em ordem, não")); });
    EXPECT_EQ(readError(relativo), QStringLiteral("em ordem, não"));
    // Clears the hook so that later tests read without it.
    SetPreparacaoDosCaminhos({});
}

TEST_F(ConfiguracaoTest, NoCrashOnHostileContent)
{
    QByteArray junk;
    for (int i = 0; i < 256; ++i)
        junk += static_cast<char>(i);
    // The inputs are every byte value from 0 to 255, a 200000-character value, broken brackets and
    // "=" lines, and NUL bytes. readError returns a non-empty text even on success, so what the
    // test detects is a crash or an exception other than EConfiguracaoException escaping.
    const QByteArray contents[] = {
        junk + "\r\n[Geral",
        "[Geral]\r\nDirAvaliacao=" + QByteArray(200000, 'a'),
        "[\r\n]\r\n=\r\n==\r\n[Geral]]\r\nDirAvaliacao",
        QByteArray("\0\0[Geral]\0=\0", 12),
    };
    for (const QByteArray &c : contents)
        EXPECT_FALSE(readError(c).isEmpty());
}

// Save rewrites one line; every other byte stays.
TEST_F(ConfiguracaoTest, SaveChangesOnlyTheNoticeKey)
{
    const QByteArray dir = (root + "/imagens").toUtf8();
    const QByteArray tet = (root + "/tetrons.dat").toUtf8();
    // The UTF-8 BOM, the comment, the blanks around "=" and the [Logging] keys must all come out
    // unchanged.
    const QByteArray head = "\xEF\xBB\xBF; inicio\r\n[Geral]\r\nDirAvaliacao = " + dir + "\r\nDATTetronFile=" + tet + "\r\n";
    const QByteArray logging = "\r\n[Logging]\r\nlog4delphi.rootLogger=DEBUG, A\r\nlog4delphi.appender.A=TFileAppender\r\n";
    struct Case
    {
        QByteArray before;
        QByteArray after;
    };
    // Case 1 keeps the key's spelling and the blanks around "=" and changes only S to N. Case 2
    // adds the key after the section's last key, before the blank line, with CRLF. Case 3 ends the
    // last line, adds [Geral] and keeps LF endings.
    const Case cases[] = {
        // key present, spelled differently: only its value changes
        {head + "apresentarMENSAGEMcpf = S\r\nCorElementoPrincipal=1\r\n" + logging,
         head + "apresentarMENSAGEMcpf = N\r\nCorElementoPrincipal=1\r\n" + logging},
        // key missing: added after the section's last key
        {head + "\r\n" + logging, head + "ApresentarMensagemCPF=N\r\n\r\n" + logging},
        // LF-only file without a final newline and without the section
        {"[Logging]\nx=1", "[Logging]\nx=1\n[Geral]\nApresentarMensagemCPF=N\n"},
    };
    for (const Case &c : cases) {
        WriteFileBytes(ini, c.before);
        TConfiguracao cfg;
        // A file without DirAvaliacao would fail Read, so for those cases Save finds its file from
        // the name set with SetIniFileName instead.
        if (c.before.contains("DirAvaliacao"))
            cfg.Read(ini);
        else
            SetIniFileName(ini);
        cfg.ApresentarMensagemCPF = QStringLiteral("N");
        cfg.Save();
        SetIniFileName(QString());
        EXPECT_EQ(ReadFileBytes(ini), c.after);
    }
    // Nothing beside the file is left behind.
    EXPECT_EQ(QDir(root).entryList(QDir::Files).size(), 2);
}

TEST_F(ConfiguracaoTest, SaveKeepsWindows1252Bytes)
{
    // The byte E3 is not valid UTF-8. Save must write it back as the same byte rather than
    // re-encode the line.
    const QByteArray before = "[Geral]\r\nNome=Jo\xE3o\r\nApresentarMensagemCPF=S\r\n";
    WriteFileBytes(ini, before);
    SetIniFileName(ini);
    TConfiguracao cfg;
    cfg.ApresentarMensagemCPF = QStringLiteral("N");
    cfg.Save();
    SetIniFileName(QString());
    EXPECT_EQ(ReadFileBytes(ini), QByteArray("[Geral]\r\nNome=Jo\xE3o\r\nApresentarMensagemCPF=N\r\n"));
}
