/*
 * Checks the sheet-image reader against image files built in memory. Each named case is written to
 * a temporary file and read back, and the result must match the case's failure kind, resolution
 * and size. Further tests cover EXIF turns of the pixels, ignoring Qt's screen density, paths that
 * are not regular files, and the largest sheet accepted. They also cover decoding a smaller
 * preview, writing a resolution back without re-encoding, and the no-wait task runner's time
 * limit. Each read comes back as an RImagemFolhaLida, whose Falha, Erro, DpiX/DpiY and Imagem
 * fields are checked together.
 */
#include "TestSupport.h"
#include "ArquivosDeImagem.h"

#include "imagem/LeitorImagemFolha.h"
#include "imagem/TarefaSemEspera.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using namespace ArquivosDeImagem;

// One table row: the bytes to write, the failure kind expected, and on success the resolution and
// the size.
struct RCaso
{
    const char *Nome;
    // A lambda, so each instance builds its bytes only when it runs.
    std::function<QByteArray()> Dados;
    TFalhaLeitura Falha;
    int DpiX; // 0: none stated
    int DpiY;
    QSize Tamanho; // empty: not checked
};

// JFIF densities 0, 1 and 65535 are expected to give no resolution at all. Unit 2 counts per
// centimetre: 59 × 2.54 = 149.86 rounds to 150, and 118 × 2.54 = 299.72 rounds to 300. The EXIF
// case with unit 3 and 59 gives 150 the same way.
const RCaso Casos[] = {
    {"jfif-150.jpg", [] { return JpegJfif(1, 150, 150); }, TFalhaLeitura::Nenhuma, 150, 150, {300, 200}},
    {"jfif-unidade-0.jpg", [] { return JpegJfif(0, 1, 1); }, TFalhaLeitura::Nenhuma, 0, 0, {300, 200}},
    {"jfif-densidade-0.jpg", [] { return JpegJfif(1, 0, 0); }, TFalhaLeitura::Nenhuma, 0, 0, {}},
    {"jfif-1.jpg", [] { return JpegJfif(1, 1, 1); }, TFalhaLeitura::Nenhuma, 0, 0, {}},
    {"jfif-65535.jpg", [] { return JpegJfif(1, 65535, 65535); }, TFalhaLeitura::Nenhuma, 0, 0, {}},
    {"jfif-150x75.jpg", [] { return JpegJfif(1, 150, 75); }, TFalhaLeitura::Nenhuma, 150, 75, {}},
    {"jfif-cm.jpg", [] { return JpegJfif(2, 59, 118); }, TFalhaLeitura::Nenhuma, 150, 300, {}},
    // A JFIF without a unit gives way to the EXIF resolution.
    {"exif-200.jpg", [] { return ComExif(JpegJfif(0, 1, 1), 1, 200, 200, 2, false); }, TFalhaLeitura::Nenhuma, 200, 200, {}},
    {"exif-cm.jpg", [] { return ComExif(Gravar(Folha(), "jpeg"), 1, 59, 59, 3, true); }, TFalhaLeitura::Nenhuma, 150, 150, {}},
    {"exif-sem-unidade.jpg", [] { return ComExif(Gravar(Folha(), "jpeg"), 1, 300, 300, 1, true); }, TFalhaLeitura::Nenhuma, 0, 0, {}},
    // Quarter turns swap the sides and the two resolutions.
    {"exif-6.jpg", [] { return ComExif(JpegJfif(1, 300, 150), 6, 0, 0, 0, false); }, TFalhaLeitura::Nenhuma, 150, 300, {200, 300}},
    {"exif-8.jpg", [] { return ComExif(Gravar(Folha(), "jpeg"), 8, 300, 150, 2, true); }, TFalhaLeitura::Nenhuma, 150, 300, {200, 300}},
    {"exif-3.jpg", [] { return ComExif(JpegJfif(1, 300, 150), 3, 0, 0, 0, false); }, TFalhaLeitura::Nenhuma, 300, 150, {300, 200}},
    {"sem-phys.png", [] {
         // Gravar sets a density, which Qt writes as a pHYs chunk; removing that chunk leaves a
         // PNG with no stated density.
         QByteArray png = Gravar(Folha(), "png");
         const qsizetype phys = png.indexOf("pHYs");
         EXPECT_GT(phys, 0);
         // The chunk starts at its 4-byte length field, 4 bytes before the type. Its length field
         // (4), type (4), 9 data bytes and CRC (4) make 21 bytes.
         png.remove(phys - 4, 4 + 4 + 9 + 4);
         return png;
     }, TFalhaLeitura::Nenhuma, 0, 0, {300, 200}},
    {"300.png", [] { return Gravar(Folha(), "png", 300, 300); }, TFalhaLeitura::Nenhuma, 300, 300, {300, 200}},
    {"200x100.tif", [] { return Gravar(Folha(), "tiff", 200, 100); }, TFalhaLeitura::Nenhuma, 200, 100, {300, 200}},
    {"150.bmp", [] { return Gravar(Folha(), "bmp", 150, 150); }, TFalhaLeitura::Nenhuma, 150, 150, {300, 200}},
    {"corte-10.jpg", [] { return Cortado(JpegGrande(), 0.10); }, TFalhaLeitura::Incompleto, 0, 0, {}},
    {"corte-50.jpg", [] { return Cortado(JpegGrande(), 0.50); }, TFalhaLeitura::Incompleto, 0, 0, {}},
    {"corte-99.jpg", [] { return Cortado(JpegGrande(), 0.99); }, TFalhaLeitura::Incompleto, 0, 0, {}},
    {"cabecalho-cortado.jpg", [] { return JpegGrande().left(300); }, TFalhaLeitura::Incompleto, 0, 0, {}},
    {"dados-trocados.jpg", [] {
         // Entropy-coded data overwritten in the middle: not a clean image.
         QByteArray jpeg = JpegGrande();
         // 64 bytes from the middle become 0xff and the byte after them 0xd3. The file keeps its
         // full length and is broken only inside, so the case expects Danificado rather than
         // Incompleto.
         for (qsizetype i = jpeg.size() / 2; i < jpeg.size() / 2 + 64; ++i)
             jpeg[i] = char(0xff);
         jpeg[jpeg.size() / 2 + 64] = char(0xd3);
         return jpeg;
     }, TFalhaLeitura::Danificado, 0, 0, {}},
    {"vazio.jpg", [] { return QByteArray(); }, TFalhaLeitura::Vazio, 0, 0, {}},
    {"texto.jpg", [] { return QByteArray("isto não é uma imagem"); }, TFalhaLeitura::FormatoDesconhecido, 0, 0, {}},
    {"grande.jpg", [] { return JpegDeclarando(7017, 9921); }, TFalhaLeitura::GrandeDemais, 0, 0, {}},
    {"alto.jpg", [] { return JpegDeclarando(1000, 9922); }, TFalhaLeitura::GrandeDemais, 0, 0, {}},
    {"grande.bmp", [] { return BmpDeclarando(20000, 20000); }, TFalhaLeitura::GrandeDemais, 0, 0, {}},
};

// An empty fixture that exists to carry the RCaso parameter.
class LeitorImagemFolhaTest : public ::testing::TestWithParam<RCaso>
{
};

TEST_P(LeitorImagemFolhaTest, ReadsWhatTheFileStatesOrRefusesItWithItsReason)
{
    // The temporary folder and all written into it are removed when pasta goes out of scope.
    QTemporaryDir pasta;
    const RCaso &caso = GetParam();
    // The path is built from Nome; the error text checked below must contain this full path.
    const QString arquivo = pasta.filePath(QString::fromLatin1(caso.Nome));
    WriteFileBytes(arquivo, caso.Dados());
    const RImagemFolhaLida lida = LeitorImagemFolha::LerArquivo(arquivo);
    // Erro and Detalhe are streamed only when the failure kind differs, to show the reader's
    // reason.
    EXPECT_EQ(lida.Falha, caso.Falha) << lida.Erro.toStdString() << " / " << lida.Detalhe.toStdString();
    EXPECT_EQ(lida.DpiX, caso.DpiX);
    EXPECT_EQ(lida.DpiY, caso.DpiY);
    // On success, the pixels must be RGB32 whatever the file's format, and Erro must be empty. The
    // size is checked only where the case gives one; for the quarter-turn cases it is the swapped
    // 200 × 300.
    if (caso.Falha == TFalhaLeitura::Nenhuma) {
        ASSERT_TRUE(lida.Valida());
        EXPECT_EQ(lida.Imagem.format(), QImage::Format_RGB32);
        EXPECT_TRUE(lida.Erro.isEmpty());
        if (!caso.Tamanho.isEmpty()) {
            EXPECT_EQ(lida.Imagem.size(), caso.Tamanho);
        }
    } else {
        // A refused file leaves a null image and an error that names the full path.
        EXPECT_TRUE(lida.Imagem.isNull());
        EXPECT_TRUE(lida.Erro.contains(arquivo)) << lida.Erro.toStdString();
    }
}

// NomeDeCaso turns each file name into the instance name, because gtest allows only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Arquivos, LeitorImagemFolhaTest, ::testing::ValuesIn(Casos),
                         [](const ::testing::TestParamInfo<RCaso> &info) { return NomeDeCaso(info.param.Nome); });

// The turn is applied once: the light red left half is on top after a
// clockwise quarter turn, at the bottom after an anticlockwise one.
TEST(LeitorImagemFolha, AppliesTheExifOrientationOnceToThePixels)
{
    // Matches the light red (255, 200, 200) of Folha's left half after JPEG loss. A high red with
    // green between 150 and 230 tells it from white and from the black diagonal.
    const auto vermelho = [](QRgb c) { return qRed(c) > 230 && qGreen(c) < 230 && qGreen(c) > 150; };
    const RImagemFolhaLida seis = LeitorImagemFolha::LerDados(ComExif(JpegJfif(1, 150, 150), 6, 0, 0, 0, false), QStringLiteral("6"));
    ASSERT_TRUE(seis.Valida());
    // After orientation 6, the 300 × 200 sheet stands 200 × 300, so (150, 20) is near the top and
    // (150, 280) near the bottom. Orientation 8 below expects the reverse.
    EXPECT_TRUE(vermelho(seis.Imagem.pixel(150, 20)));
    EXPECT_FALSE(vermelho(seis.Imagem.pixel(150, 280)));
    const RImagemFolhaLida oito = LeitorImagemFolha::LerDados(ComExif(JpegJfif(1, 150, 150), 8, 0, 0, 0, false), QStringLiteral("8"));
    ASSERT_TRUE(oito.Valida());
    EXPECT_FALSE(vermelho(oito.Imagem.pixel(150, 20)));
    EXPECT_TRUE(vermelho(oito.Imagem.pixel(150, 280)));
}

// The screen's density (120 dpi here, QT_FONT_DPI) is what Qt gives an
// image without one; the reader never takes it.
TEST(LeitorImagemFolha, TheScreenDensityNeverBecomesTheSheets)
{
    QByteArray png = Gravar(Folha(), "png");
    // Strips the 21-byte pHYs chunk, as in the sem-phys.png case.
    png.remove(png.indexOf("pHYs") - 4, 21);
    // Qt's own reader fills in a density a sheet could have (the screen's).
    const QImage qt = QImage::fromData(png);
    ASSERT_FALSE(qt.isNull());
    // Qt's own load reports a density that DpiPlausivel accepts, so the value alone does not give
    // it away. The reader must still report no resolution.
    EXPECT_TRUE(LeitorImagemFolha::DpiPlausivel(qt.dotsPerMeterX() * 0.0254));
    const RImagemFolhaLida lida = LeitorImagemFolha::LerDados(png, QStringLiteral("p.png"));
    ASSERT_TRUE(lida.Valida());
    EXPECT_FALSE(lida.TemResolucao());
}

TEST(LeitorImagemFolha, OnlyRegularFilesAreReadAndNothingBlocks)
{
    QTemporaryDir pasta;
    const QString fifo = pasta.filePath(QStringLiteral("fifo.jpg"));
    // A FIFO with no writer; opening it to read would wait forever, which the timing check below
    // would catch.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkFifo = pasta.filePath(QStringLiteral("link-fifo.jpg"));
    ASSERT_TRUE(QFile::link(fifo, linkFifo));
    const QString zero = pasta.filePath(QStringLiteral("zero.jpg"));
    // A link to the endless /dev/zero device, which is not a regular file either.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString subpasta = pasta.filePath(QStringLiteral("pasta.jpg"));
    // A directory named like a JPEG, expected to be reported as a folder rather than as not
    // regular.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("pasta.jpg")));
    const QString quebrado = pasta.filePath(QStringLiteral("quebrado.jpg"));
    // A dangling link to a path never created counts as missing, like a plain absent file.
    ASSERT_TRUE(QFile::link(pasta.filePath(QStringLiteral("nada")), quebrado));

    struct RNaoLido
    {
        QString Arquivo;
        TFalhaLeitura Falha;
        QString Mensagem;
    };
    const RNaoLido casos[] = {
        {fifo, TFalhaLeitura::NaoRegular, QStringLiteral("não é um arquivo comum")},
        {linkFifo, TFalhaLeitura::NaoRegular, QStringLiteral("não é um arquivo comum")},
        {zero, TFalhaLeitura::NaoRegular, QStringLiteral("não é um arquivo comum")},
        {subpasta, TFalhaLeitura::NaoRegular, QStringLiteral("é uma pasta")},
        {quebrado, TFalhaLeitura::NaoEncontrado, QStringLiteral("não existe")},
        {pasta.filePath(QStringLiteral("ausente.jpg")), TFalhaLeitura::NaoEncontrado, QStringLiteral("não existe")},
    };
    for (const RNaoLido &caso : casos) {
        SCOPED_TRACE(caso.Arquivo.toStdString());
        QElapsedTimer relogio;
        relogio.start();
        const RImagemFolhaLida lida = LeitorImagemFolha::LerArquivo(caso.Arquivo);
        EXPECT_LT(relogio.elapsed(), 5000); // a FIFO without a writer would block open() for ever
        EXPECT_EQ(lida.Falha, caso.Falha);
        // Each message must carry both its reason text and the path, whatever the failure kind.
        EXPECT_TRUE(lida.Erro.contains(caso.Mensagem)) << lida.Erro.toStdString();
        EXPECT_TRUE(lida.Erro.contains(caso.Arquivo));
    }
}

// The largest sheet opens; one pixel more is refused before any decoding,
// with its size in the message.
TEST(LeitorImagemFolha, SheetsUpToA3At600DpiOpenAndLargerOnesAreRefusedWithTheirSize)
{
    // 7016 × 9921 at 600 dpi is expected to open in full with its resolution. JpegDeclarando(9921,
    // 7017) below is larger and must fail with its own size and this limit in the message, both
    // written with dot thousands separators.
    const QByteArray a3 = Gravar(QImage(7016, 9921, QImage::Format_Grayscale8), "jpeg", 600, 600, 50);
    const RImagemFolhaLida lida = LeitorImagemFolha::LerDados(a3, QStringLiteral("a3.jpg"));
    ASSERT_TRUE(lida.Valida()) << lida.Erro.toStdString();
    EXPECT_EQ(lida.Imagem.size(), QSize(7016, 9921));
    EXPECT_EQ(lida.DpiX, 600);

    const RImagemFolhaLida a4 = LeitorImagemFolha::LerDados(
        Gravar(QImage(4961, 7016, QImage::Format_Grayscale8), "jpeg", 600, 600, 50), QStringLiteral("a4.jpg"));
    ASSERT_TRUE(a4.Valida());
    EXPECT_EQ(a4.Imagem.size(), QSize(4961, 7016));

    const RImagemFolhaLida grande = LeitorImagemFolha::LerDados(JpegDeclarando(9921, 7017), QStringLiteral("g.jpg"));
    EXPECT_EQ(grande.Falha, TFalhaLeitura::GrandeDemais);
    EXPECT_TRUE(grande.Erro.contains(QStringLiteral("9.921 × 7.017 pixels"))) << grande.Erro.toStdString();
    EXPECT_TRUE(grande.Erro.contains(QStringLiteral("7.016 × 9.921 pixels")));
}

TEST(LeitorImagemFolha, APreviewIsDecodedSmallerWithTheFullImagesResolution)
{
    // ROpcoes with QSize(300, 300) asks for a preview. The decoded width must fall between 300 and
    // the original 1240, while TamanhoOriginal and the resolution still describe the full file.
    const RImagemFolhaLida previa =
        LeitorImagemFolha::LerDados(JpegGrande(), QStringLiteral("p.jpg"), LeitorImagemFolha::ROpcoes{QSize(300, 300)});
    ASSERT_TRUE(previa.Valida());
    EXPECT_EQ(previa.TamanhoOriginal, QSize(1240, 1754));
    EXPECT_LT(previa.Imagem.width(), 1240);
    EXPECT_GE(previa.Imagem.width(), 300);
    EXPECT_EQ(previa.DpiX, 150);
}

// The resolution is written into the stored JPEG; its compressed data stays
// as it was, so the pixels read back are the same.
TEST(LeitorImagemFolha, WritesTheResolutionIntoAStoredJpegWithoutReencodingIt)
{
    QTemporaryDir pasta;
    // Two JPEGs with no usable resolution. The first is a JFIF whose unit is 0. In the second, the
    // JFIF segment was replaced by an EXIF block that holds only the orientation.
    for (const QByteArray &original : {JpegJfif(0, 1, 1), ComExif(Gravar(Folha(), "jpeg"), 1, 0, 0, 0, true)}) {
        const QString arquivo = pasta.filePath(QStringLiteral("1ZZ[1].jpg"));
        WriteFileBytes(arquivo, original);
        const RImagemFolhaLida antes = LeitorImagemFolha::LerArquivo(arquivo);
        ASSERT_TRUE(antes.Valida());
        ASSERT_FALSE(antes.TemResolucao());
        // An empty string from GravarResolucao means success; any text is the error.
        EXPECT_EQ(LeitorImagemFolha::GravarResolucao(arquivo, 200, 200), QString());
        const RImagemFolhaLida depois = LeitorImagemFolha::LerArquivo(arquivo);
        ASSERT_TRUE(depois.Valida()) << depois.Erro.toStdString() << " / " << depois.Detalhe.toStdString();
        EXPECT_EQ(depois.DpiX, 200);
        EXPECT_EQ(depois.DpiY, 200);
        // The pixels read before and after must match exactly.
        EXPECT_EQ(depois.Imagem, antes.Imagem);
        const QByteArray bytes = ReadFileBytes(arquivo);
        // The original's bytes from its first 0xff 0xda pair to its end must close the rewritten
        // file unchanged. So only the bytes in front of that pair may differ.
        EXPECT_TRUE(bytes.endsWith(original.mid(original.indexOf(QByteArray("\xff\xda", 2)))));
        QFile::remove(arquivo);
    }
    // PNG and BMP keep it in their own header fields.
    QByteArray semPhys = Gravar(Folha(), "png");
    semPhys.remove(semPhys.indexOf("pHYs") - 4, 21);
    // A PNG without pHYs, a PNG at 96 dpi and a BMP at 30 dpi, each stored under a name with no
    // extension and rewritten to 300 × 150 dpi.
    for (const QByteArray &original : {semPhys, Gravar(Folha(), "png", 96, 96), Gravar(Folha(), "bmp", 30, 30)}) {
        const QString arquivo = pasta.filePath(QStringLiteral("folha"));
        WriteFileBytes(arquivo, original);
        const RImagemFolhaLida antes = LeitorImagemFolha::LerArquivo(arquivo);
        EXPECT_EQ(LeitorImagemFolha::GravarResolucao(arquivo, 300, 150), QString());
        const RImagemFolhaLida depois = LeitorImagemFolha::LerArquivo(arquivo);
        ASSERT_TRUE(depois.Valida()) << depois.Erro.toStdString();
        EXPECT_EQ(depois.DpiX, 300);
        EXPECT_EQ(depois.DpiY, 150);
        EXPECT_EQ(depois.Imagem, antes.Imagem);
    }
    const QString tif = pasta.filePath(QStringLiteral("a.tif"));
    WriteFileBytes(tif, Gravar(Folha(), "tiff"));
    const QByteArray tiffAntes = ReadFileBytes(tif);
    // TIFF is refused with a message at a normal density and at a low one, and the file's bytes
    // must stay as they were.
    EXPECT_TRUE(LeitorImagemFolha::GravarResolucao(tif, 150, 150).contains(QStringLiteral("não grava a resolução")));
    EXPECT_FALSE(LeitorImagemFolha::GravarResolucao(tif, 40, 40).isEmpty());
    EXPECT_EQ(ReadFileBytes(tif), tiffAntes);
}

// A read that never ends: the caller hears of it at the time limit and is
// not held by the thread, which ends later on its own.
TEST(TarefaSemEspera, ReportsTheTimeLimitAndDropsTheLateResult)
{
    // The semaphore is held through a shared_ptr captured by value, so it lives as long as the
    // worker waiting on it.
    auto liberar = std::make_shared<QSemaphore>();
    QObject contexto;
    std::vector<bool> avisos;
    // The work blocks until it is released, so with a 100 ms limit the callback must fire first,
    // with false.
    TarefaSemEspera::Iniciar(&contexto, [liberar] { liberar->acquire(); }, [&](bool concluida) { avisos.push_back(concluida); }, 100);
    QElapsedTimer relogio;
    relogio.start();
    // The callback is seen only while events are processed here, so the loop pumps events for up
    // to 5 s.
    while (avisos.empty() && relogio.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(avisos, std::vector<bool>{false});
    // Releasing lets the worker finish. The following 300 ms of event processing checks that its
    // late result adds no second notice.
    liberar->release();
    QElapsedTimer depois;
    depois.start();
    while (depois.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(avisos, std::vector<bool>{false});

    // Work that returns at once under a 5 s limit is reported as completed, with true.
    TarefaSemEspera::Iniciar(&contexto, [] {}, [&](bool concluida) { avisos.push_back(concluida); }, 5000);
    relogio.restart();
    while (avisos.size() < 2 && relogio.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(avisos, (std::vector<bool>{false, true}));
}

} // namespace
