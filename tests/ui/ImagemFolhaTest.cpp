/*
 * Checks the sheet image helpers: the resolution proposed for a page taken as A4, the open-file
 * filters, and GravarJpeg. The written JPEG is read back twice, by ImageMagick's identify run as a
 * child process and by LeitorImagemFolha. The failing cases check the exception and its message,
 * and check that no file is created or overwritten.
 */
#include "TestSupport.h"

#include "ui/folha/ImagemFolha.h"
#include "ui/aplicacao/UiExceptions.h"
#include "core/Exceptions.h"
#include "imagem/LeitorImagemFolha.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// What ImageMagick reads in a file: "quality xres yres units".
QString Identify(const QString &arquivo)
{
    // Through standard input: ImageMagick would read "[150]" in a name as a frame.
    QProcess p;
    p.setStandardInputFile(arquivo);
    p.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q %x %y %U"), QStringLiteral("jpeg:-")});
    // Waits at most 30 s; if identify is absent or hangs, the output is empty and the caller's
    // comparison fails.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QImage Folha(int largura, int altura)
{
    // A white page with a 3-pixel black diagonal, inset 10 pixels at both ends, so the image is
    // not uniform.
    QImage imagem(largura, altura, QImage::Format_RGB888);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setPen(QPen(Qt::black, 3));
    pintor.drawLine(10, 10, largura - 10, altura - 10);
    return imagem;
}

} // namespace

TEST(ImagemFolha, ProposesTheResolutionOfAnA4PageWide)
{
    // 1240 pixels over 210 mm is 150 dpi; a page turned sideways likewise.
    EXPECT_EQ(ImagemFolha::ResolucaoPropostaA4(QSize(1240, 1754)), 150);
    // A page turned sideways is read by its shorter side: 2480 × 25.4 / 210 ≈ 299.96, which rounds
    // to 300.
    EXPECT_EQ(ImagemFolha::ResolucaoPropostaA4(QSize(3508, 2480)), 300);
    // 2550 × 25.4 / 210 ≈ 308.4, so 308: the proposal assumes A4 whatever the paper is.
    EXPECT_EQ(ImagemFolha::ResolucaoPropostaA4(QSize(2550, 3300)), 308); // a US letter page at 300 dpi
}

TEST(ImagemFolha, FiltersOfferTheCommonFormatsAndAllFiles)
{
    const QStringList filtros = ImagemFolha::FiltrosAbrir();
    ASSERT_GE(filtros.size(), 3);
    EXPECT_TRUE(filtros.first().startsWith(QStringLiteral("Todas as imagens (")));
    for (const char *sufixo : {"*.jpg", "*.jpeg", "*.png", "*.tif", "*.tiff", "*.bmp", "*.gif"})
        EXPECT_TRUE(filtros.first().contains(QLatin1String(sufixo))) << sufixo;
    // The JPEG filter may list its two suffixes in either order.
    EXPECT_TRUE(filtros.contains(QStringLiteral("JPEG (*.jpeg *.jpg)")) || filtros.contains(QStringLiteral("JPEG (*.jpg *.jpeg)")))
        << filtros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(filtros.last(), QStringLiteral("Todos os arquivos (*)"));
}

// ImageMagick reads back the quality and the density of the stored sheet.
TEST(ImagemFolha, TheSheetIsStoredAsJpegOfQuality70WithItsResolution)
{
    QTemporaryDir pasta;
    for (int dpi : {150, 300}) {
        // Qt's own density on the image is not what is written.
        QImage imagem = Folha(1240, 1754);
        imagem.setDotsPerMeterX(3780);
        // The brackets in the name are why Identify reads the file through standard input.
        const QString arquivo = pasta.filePath(QStringLiteral("1LG[%1].jpg").arg(dpi));
        ImagemFolha::GravarJpeg(imagem, dpi, dpi, arquivo);
        EXPECT_EQ(Identify(arquivo), QStringLiteral("70 %1 %1 PixelsPerInch").arg(dpi));
        const RImagemFolhaLida lida = LeitorImagemFolha::LerArquivo(arquivo);
        EXPECT_EQ(lida.DpiX, dpi);
        EXPECT_EQ(lida.DpiY, dpi);
    }
    // Only the two sheets written in the loop are in the folder.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2); // no temporary file left
    // A resolution no sheet has is never written.
    EXPECT_THROW(ImagemFolha::GravarJpeg(Folha(50, 50), 96, 0, pasta.filePath(QStringLiteral("x.jpg"))), EAssertionFailed);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("x.jpg"))));
}

TEST(ImagemFolha, AnExistingFileOrAFolderThatCannotBeWrittenGiveTheirMessages)
{
    QTemporaryDir pasta;
    const QString existente = pasta.filePath(QStringLiteral("1LG[7].jpg"));
    // The existing file holds known bytes, so the check after the failure proves it was not
    // overwritten.
    WriteFileBytes(existente, "anterior");
    try {
        ImagemFolha::GravarJpeg(Folha(50, 50), 150, 150, existente);
        ADD_FAILURE() << "nothing raised";
    } catch (const EFolhaDeTesteFileError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Falha ao incluir o arquivo [%1]. Já existe um arquivo com este nome na pasta.").arg(existente));
    }
    EXPECT_EQ(ReadFileBytes(existente), QByteArray("anterior"));

    // The subfolder "não existe" is never created, so writing into it must fail with the
    // permission message.
    const QString semPasta = pasta.filePath(QStringLiteral("não existe/1LG[8].jpg"));
    try {
        ImagemFolha::GravarJpeg(Folha(50, 50), 150, 150, semPasta);
        ADD_FAILURE() << "nothing raised";
    } catch (const EFolhaDeTesteFileError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Falha ao copiar o arquivo [%1]. Verifique a permissão de acesso a esta pasta.").arg(semPasta));
    }
    EXPECT_FALSE(QFile::exists(semPasta));
}
