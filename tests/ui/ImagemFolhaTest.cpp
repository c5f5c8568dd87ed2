#include "TestSupport.h"

#include "ui/ImagemFolha.h"
#include "ui/UiExceptions.h"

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
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Writes a picture with ImageMagick, an independent writer.
void Convert(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral("convert"), argumentos);
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

QImage Folha(int largura, int altura)
{
    QImage imagem(largura, altura, QImage::Format_RGB888);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setPen(QPen(Qt::black, 3));
    pintor.drawLine(10, 10, largura - 10, altura - 10);
    return imagem;
}

} // namespace

struct RCasoResolucao
{
    const char *Nome;
    QStringList Opcoes; // ImageMagick options before the output name
    int Dpi;            // 0: the file states none
};

class ResolucaoDoArquivo : public ::testing::TestWithParam<RCasoResolucao>
{
};

// A file that states its resolution is read with it; one that states none,
// or only 72 or 96 dpi, has none.
TEST_P(ResolucaoDoArquivo, IsTakenAsStatedOrReportedMissing)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QString::fromLatin1(GetParam().Nome));
    Convert(QStringList{QStringLiteral("-size"), QStringLiteral("124x175"), QStringLiteral("xc:white")} + GetParam().Opcoes
            + QStringList{arquivo});
    const ImagemFolha::RImagemLida lida = ImagemFolha::LerArquivo(arquivo);
    ASSERT_TRUE(lida.Erro.isEmpty()) << lida.Erro.toStdString();
    EXPECT_EQ(lida.Imagem.size(), QSize(124, 175));
    const auto r = ImagemFolha::ResolucaoDeclarada(lida.Imagem);
    if (GetParam().Dpi == 0) {
        EXPECT_FALSE(r.has_value()) << r->X;
    } else {
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->X, GetParam().Dpi);
        EXPECT_EQ(r->Y, GetParam().Dpi);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ImagemFolha, ResolucaoDoArquivo,
    ::testing::Values(
        RCasoResolucao{"com.jpg", {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"), QStringLiteral("300")}, 300},
        RCasoResolucao{"cm.jpg", {QStringLiteral("-units"), QStringLiteral("PixelsPerCentimeter"), QStringLiteral("-density"), QStringLiteral("59.055")}, 150},
        RCasoResolucao{"sem.jpg", {QStringLiteral("-strip")}, 0},
        RCasoResolucao{"tela.jpg", {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"), QStringLiteral("96")}, 0},
        RCasoResolucao{"com.png", {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"), QStringLiteral("200")}, 200},
        RCasoResolucao{"sem.png", {QStringLiteral("-strip")}, 0},
        RCasoResolucao{"tela.png", {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"), QStringLiteral("72")}, 0},
        RCasoResolucao{"com.tif", {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-density"), QStringLiteral("150")}, 150},
        RCasoResolucao{"sem.tif", {QStringLiteral("-strip")}, 0}));

TEST(ImagemFolha, ProposesTheResolutionOfAnA4PageWideAndSetsTheOneChosen)
{
    // 1240 pixels over 210 mm is 150 dpi; a page turned sideways likewise.
    EXPECT_EQ(ImagemFolha::ResolucaoPropostaA4(QSize(1240, 1754)), 150);
    EXPECT_EQ(ImagemFolha::ResolucaoPropostaA4(QSize(3508, 2480)), 300);
    EXPECT_EQ(ImagemFolha::ResolucaoPropostaA4(QSize(2550, 3300)), 308); // a US letter page at 300 dpi
    QImage imagem(10, 10, QImage::Format_RGB888);
    ImagemFolha::DefinirResolucao(imagem, 150, 300);
    const auto r = ImagemFolha::ResolucaoDeclarada(imagem);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->X, 150);
    EXPECT_EQ(r->Y, 300);
}

TEST(ImagemFolha, FiltersOfferTheCommonFormatsAndAllFiles)
{
    const QStringList filtros = ImagemFolha::FiltrosAbrir();
    ASSERT_GE(filtros.size(), 3);
    EXPECT_TRUE(filtros.first().startsWith(QStringLiteral("Todas as imagens (")));
    for (const char *sufixo : {"*.jpg", "*.jpeg", "*.png", "*.tif", "*.tiff", "*.bmp", "*.gif"})
        EXPECT_TRUE(filtros.first().contains(QLatin1String(sufixo))) << sufixo;
    EXPECT_TRUE(filtros.contains(QStringLiteral("JPEG (*.jpeg *.jpg)")) || filtros.contains(QStringLiteral("JPEG (*.jpg *.jpeg)")))
        << filtros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(filtros.last(), QStringLiteral("Todos os arquivos (*)"));
}

TEST(ImagemFolha, AFileThatIsNoImageGivesAMessageAndNoImage)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("folha.jpg"));
    WriteFileBytes(arquivo, "isto não é uma imagem");
    const ImagemFolha::RImagemLida lida = ImagemFolha::LerArquivo(arquivo);
    EXPECT_TRUE(lida.Imagem.isNull());
    EXPECT_EQ(lida.Erro, QStringLiteral("Não foi possível ler a imagem do arquivo [%1]. Verifique se é uma imagem (JPEG, PNG, "
                                        "TIFF, BMP, GIF...) e se o arquivo não está danificado.")
                             .arg(arquivo));
}

// ImageMagick reads back the quality and the density of the stored sheet.
TEST(ImagemFolha, TheSheetIsStoredAsJpegOfQuality70WithItsResolution)
{
    QTemporaryDir pasta;
    for (int dpi : {150, 300}) {
        QImage imagem = Folha(1240, 1754);
        ImagemFolha::DefinirResolucao(imagem, dpi, dpi);
        const QString arquivo = pasta.filePath(QStringLiteral("1LG[%1].jpg").arg(dpi));
        ImagemFolha::GravarJpeg(imagem, arquivo);
        EXPECT_EQ(Identify(arquivo), QStringLiteral("70 %1 %1 PixelsPerInch").arg(dpi));
        const ImagemFolha::RImagemLida lida = ImagemFolha::LerArquivo(arquivo);
        ASSERT_TRUE(ImagemFolha::ResolucaoDeclarada(lida.Imagem).has_value());
        EXPECT_EQ(ImagemFolha::ResolucaoDeclarada(lida.Imagem)->X, dpi);
    }
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

TEST(ImagemFolha, AnExistingFileOrAFolderThatCannotBeWrittenGiveTheirMessages)
{
    QTemporaryDir pasta;
    const QString existente = pasta.filePath(QStringLiteral("1LG[7].jpg"));
    WriteFileBytes(existente, "anterior");
    try {
        ImagemFolha::GravarJpeg(Folha(50, 50), existente);
        ADD_FAILURE() << "nothing raised";
    } catch (const EFolhaDeTesteFileError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Falha ao incluir o arquivo [%1]. Já existe um arquivo com este nome na pasta.").arg(existente));
    }
    EXPECT_EQ(ReadFileBytes(existente), QByteArray("anterior"));

    const QString semPasta = pasta.filePath(QStringLiteral("não existe/1LG[8].jpg"));
    try {
        ImagemFolha::GravarJpeg(Folha(50, 50), semPasta);
        ADD_FAILURE() << "nothing raised";
    } catch (const EFolhaDeTesteFileError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Falha ao copiar o arquivo [%1]. Verifique a permissão de acesso a esta pasta.").arg(semPasta));
    }
    EXPECT_FALSE(QFile::exists(semPasta));
}
