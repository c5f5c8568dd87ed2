/*
 * Checks the version helpers: CompareVersion against a table of pairs, and the running program's
 * version against the DORV_VERSION build value. The same stamped block is then written into an
 * ordinary temporary file and read back through TVerInfo, while a text file without the block and
 * a missing path both give an empty full name.
 */
#include "TestSupport.h"

#include "ui/aplicacao/VerInfo.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(VerInfo, CompareVersionComparesPartByPartAsNumbers)
{
    struct RCaso
    {
        const char *A;
        const char *B;
        int Esperado;
    };
    // Each row holds two version strings and the expected sign. Missing parts count as zero ("1.2"
    // equals "1.2.0", "" equals "0.0"), and parts compare as numbers, so 9 sorts before 16.
    const RCaso casos[] = {{"1.2", "1.2.0", 0},      {"1.3.0.9", "1.3.0.16", -1}, {"2", "1.9.9", 1},
                           {"1.0.0.0", "1.0.0.0", 0}, {"1.x.1", "1.0.2", -1},     {"", "0.0", 0}};
    for (const RCaso &c : casos)
        EXPECT_EQ(CompareVersion(QString::fromLatin1(c.A), QString::fromLatin1(c.B)), c.Esperado) << c.A << " vs " << c.B;
}

TEST(VerInfo, TheProgramCarriesTheFourPartVersionOfTheBuild)
{
    EXPECT_EQ(GetApplicationFileVersion(), QStringLiteral(DORV_VERSION));
    EXPECT_EQ(GetApplicationFileVersion().count(QLatin1Char('.')), 3);
    EXPECT_EQ(GetProductFullVersionName(QCoreApplication::applicationFilePath()), QStringLiteral("Dorv " DORV_VERSION));

    // Another file holding the stamped block is read from its bytes.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("programa"));
    // The block sits after 5000 filler bytes and before 300 zero bytes, so it is found inside the
    // file rather than at its start or end.
    WriteFileBytes(arquivo, QByteArray(5000, 'x') + TVerInfo::BlocoDoPrograma() + QByteArray(300, '\0'));
    const TVerInfo info(arquivo);
    ASSERT_TRUE(info.HasVersionInfo());
    EXPECT_EQ(info.FileVersionAsString(), QStringLiteral(DORV_VERSION));
    EXPECT_EQ(info.GetString(QStringLiteral("ProductName")), QStringLiteral("Dorv"));
    EXPECT_EQ(info.GetTranslation(), QStringLiteral("041604E4"));

    const QString texto = dir.filePath(QStringLiteral("texto.txt"));
    WriteFileBytes(texto, "sem versão");
    EXPECT_EQ(GetProductFullVersionName(texto), QString());
    EXPECT_EQ(GetProductFullVersionName(dir.filePath(QStringLiteral("nao-existe"))), QString());
}
