/*
 * Exercises the sheet view end to end: loading image files with separate horizontal and vertical
 * resolutions, a later load or a clear replacing a load still running, the EXIF orientation,
 * drawing, selecting, moving and resizing vector marks, cropping and turning, zoom, the magnifier,
 * scrolling, panning and the status text. Each test builds a shown window around the view and
 * drives it with real mouse, wheel and key events from the helper in VisualizadorTeste.h. It then
 * checks results through the view's getters and a text log of its signals. Test images are red on
 * the left half and white on the right, so Vermelho at chosen pixels shows where that half ended
 * up after a turn, crop or orientation. Points given to the click and drag helpers are image
 * pixels, mapped to screen positions at the current zoom.
 */
#include "VisualizadorTeste.h"

#include "core/Exceptions.h"

#include <QBuffer>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An image whose left half is red and right half white, stored with its own
// resolution in each direction.
QImage ImagemMeioVermelha(int largura, int altura, int dpiX, int dpiY)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    // Columns 0 to largura / 2 - 1 are red: for a width of 320, columns 0 to 159.
    QPainter(&imagem).fillRect(0, 0, largura / 2, altura, QColor(255, 0, 0));
    // Qt keeps the resolution in dots per metre, so dpi is divided by 0.0254. For example, 300 dpi
    // gives 11811.02, rounded to 11811, and Carregar turns that back into 11811 × 0.0254 =
    // 299.9994, rounded to 300.
    imagem.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    imagem.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    return imagem;
}

// A JPEG with an EXIF block whose only entry is the orientation.
QByteArray JpegComOrientacao(const QImage &imagem, quint16 orientacao)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(imagem.save(&buffer, "JPEG", 95));
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2a\0\0\0\x08", 8);
    exif += QByteArray("\0\x01", 2);
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);
    // The orientation goes into the payload high byte first, to match the big-endian order of the
    // rest of the block.
    exif += static_cast<char>(orientacao >> 8);
    exif += static_cast<char>(orientacao & 0xff);
    exif += QByteArray("\0\0\0\0\0\0", 6);
    QByteArray segmento("\xff\xe1", 2);
    // The JPEG segment length counts its own two length bytes as well as the payload: the 32
    // payload bytes built above give 34.
    const int comprimento = static_cast<int>(exif.size()) + 2;
    segmento += static_cast<char>(comprimento >> 8);
    segmento += static_cast<char>(comprimento & 0xff);
    segmento += exif;
    // After SOI and the JFIF segment that holds the density.
    EXPECT_EQ(static_cast<uchar>(jpeg[2]), 0xff);
    EXPECT_EQ(static_cast<uchar>(jpeg[3]), 0xe0);
    // The APP0 length at bytes 4 and 5 is big-endian and counts itself, so 4 plus it is the offset
    // just past that segment, where the new segment goes.
    const int fimApp0 = 4 + (static_cast<uchar>(jpeg[4]) << 8 | static_cast<uchar>(jpeg[5]));
    jpeg.insert(fimApp0, segmento);
    return jpeg;
}

bool Vermelho(QRgb cor)
{
    // The loose limits let JPEG colour loss still count as red, while white, with green and blue
    // near 255, never does.
    return qRed(cor) > 200 && qGreen(cor) < 80 && qBlue(cor) < 80;
}

TEST(TVisualizadorFolha, LoadsFilesWithTheirOwnResolutionInEachDirection)
{
    QTemporaryDir pasta;
    struct RCaso
    {
        const char *Nome;
        const char *Formato;
        int DpiX;
        int DpiY;
    };
    const RCaso casos[] = {{"a.png", "PNG", 300, 200}, {"b.jpg", "JPEG", 150, 300}, {"c.jpg", "JPEG", 150, 150},
                           {"d.bmp", "BMP", 96, 72}};
    // One window serves all cases, so each load replaces the image of the one before, and the bad
    // file later is checked against the last good image.
    TJanelaVisualizador janela;
    for (const RCaso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const QString arquivo = pasta.filePath(QString::fromLatin1(caso.Nome));
        ASSERT_TRUE(ImagemMeioVermelha(320, 240, caso.DpiX, caso.DpiY).save(arquivo, caso.Formato));
        // A new spy for each case, so the count below is for this load alone.
        QSignalSpy carregada(janela.View, &TVisualizadorFolha::ImagemCarregada);
        janela.View->AbrirArquivo(arquivo);
        // Right after AbrirArquivo the view still reports Carregando, so the read has not finished
        // by the time the call returns and the wait below is needed.
        EXPECT_TRUE(janela.View->Carregando());
        ASSERT_TRUE(janela.View->EsperarCarregamento()) << janela.View->GetErroCarregamento().toStdString();
        ASSERT_EQ(carregada.count(), 1);
        // The signal's first argument is true for a load that succeeded.
        EXPECT_TRUE(carregada.at(0).at(0).toBool());
        EXPECT_EQ(janela.View->GetImagem().size(), QSize(320, 240));
        EXPECT_EQ(janela.View->GetDpiX(), caso.DpiX);
        EXPECT_EQ(janela.View->GetDpiY(), caso.DpiY);
    }

    // A file that is no image leaves the view as it was and says why.
    const QString ruim = pasta.filePath(QStringLiteral("ruim.jpg"));
    WriteFileBytes(ruim, "not an image");
    janela.View->AbrirArquivo(ruim);
    // The failed wait leaves an error that names the file, and the image is still the 320 × 240
    // one from the last case.
    EXPECT_FALSE(janela.View->EsperarCarregamento());
    EXPECT_TRUE(janela.View->GetErroCarregamento().contains(ruim));
    EXPECT_EQ(janela.View->GetImagem().size(), QSize(320, 240));
}

TEST(TVisualizadorFolha, ALaterLoadOrAClearSupersedesALoadStillRunning)
{
    QTemporaryDir pasta;
    const QString a = pasta.filePath(QStringLiteral("a.png"));
    const QString b = pasta.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(ImagemMeioVermelha(300, 200, 300, 300).save(a));
    ASSERT_TRUE(ImagemMeioVermelha(120, 80, 150, 100).save(b));
    TJanelaVisualizador janela;
    QSignalSpy carregada(janela.View, &TVisualizadorFolha::ImagemCarregada);

    // Both reads start before either result can arrive: only the last counts.
    janela.View->AbrirArquivo(a);
    // The second open comes before control goes back to the event loop, so the first read's result
    // can only arrive late and must be dropped.
    janela.View->AbrirArquivo(b);
    ASSERT_TRUE(janela.View->EsperarCarregamento());
    // Gives a stale result from the first read time to come in; the spy must still count one
    // signal, and the image must be b's 120 × 80.
    QTest::qWait(300);
    EXPECT_EQ(carregada.count(), 1);
    EXPECT_EQ(janela.View->GetImagem().size(), QSize(120, 80));
    EXPECT_EQ(janela.View->GetDpiX(), 150);

    // Cleared while reading: the wait ends and the image never shows.
    janela.View->AbrirArquivo(a);
    // Clearing with no event loop run since the open: the wait must report failure and no image
    // may show.
    janela.View->Limpar();
    EXPECT_FALSE(janela.View->EsperarCarregamento());
    QTest::qWait(300);
    EXPECT_FALSE(janela.View->TemImagem());
    EXPECT_EQ(carregada.count(), 1);

    // Cleared by something else while waiting: the wait ends all the same.
    janela.View->AbrirArquivo(a);
    // A zero-delay timer can only fire while EsperarCarregamento runs the event loop, so this
    // clears the view from inside the wait itself.
    QTimer::singleShot(0, janela.View, [&janela] { janela.View->Limpar(); });
    EXPECT_FALSE(janela.View->EsperarCarregamento());
    EXPECT_FALSE(janela.View->TemImagem());
}

TEST(TVisualizadorFolha, AppliesTheExifOrientationOnceAndSwapsTheResolutions)
{
    QTemporaryDir pasta;
    struct RCaso
    {
        quint16 Orientacao;
        QSize Tamanho;
        int DpiX;
        int DpiY;
        QPoint PontoVermelho;
        QPoint PontoBranco;
    };
    // Stored 300 x 200 at 300 x 150 dpi, red on the left half.
    const RCaso casos[] = {
        {1, {300, 200}, 300, 150, {50, 100}, {250, 100}},
        {3, {300, 200}, 300, 150, {250, 100}, {50, 100}},   // 180 degrees
        {6, {200, 300}, 150, 300, {100, 50}, {100, 250}},   // 90 clockwise: left goes to the top
        {8, {200, 300}, 150, 300, {100, 250}, {100, 50}},   // 90 anticlockwise: left goes to the bottom
    };
    for (const RCaso &caso : casos) {
        SCOPED_TRACE(caso.Orientacao);
        const QString arquivo = pasta.filePath(QStringLiteral("o%1.jpg").arg(caso.Orientacao));
        WriteFileBytes(arquivo, JpegComOrientacao(ImagemMeioVermelha(300, 200, 300, 150), caso.Orientacao));
        // Static read with no view involved, so the orientation is checked on the decoded result
        // alone.
        const RImagemFolhaLida lida = TVisualizadorFolha::LerImagem(arquivo);
        ASSERT_TRUE(lida.Valida()) << lida.Erro.toStdString();
        EXPECT_EQ(lida.Imagem.size(), caso.Tamanho);
        EXPECT_EQ(lida.DpiX, caso.DpiX);
        EXPECT_EQ(lida.DpiY, caso.DpiY);
        EXPECT_TRUE(Vermelho(lida.Imagem.pixel(caso.PontoVermelho)));
        EXPECT_FALSE(Vermelho(lida.Imagem.pixel(caso.PontoBranco)));
    }
}

TEST(TVisualizadorFolha, DrawsALineWithTheReleaseReportedBeforeTheNewObject)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(1200, 900, 300, 200));
    // The log starts after the image is set, so only the drawing's events are recorded.
    TRegistroEventos eventos(*janela.View);
    janela.View->SetModoMouse(TModoMouseFolha::Reta);

    janela.Arrastar({100, 100}, {400, 300});
    ASSERT_EQ(janela.View->QtdObjetos(), 1);
    const int h = janela.View->ObjetoNaPosicao(0);
    // The release signal must come before NovoObjeto, and the handle in NovoObjeto must equal the
    // object at position 0.
    EXPECT_EQ(eventos.Linhas, QStringList({QStringLiteral("solto 400,300"), QStringLiteral("novo %1").arg(h)}));
    EXPECT_EQ(janela.View->GetTipo(h), TTipoObjetoVetorial::Reta);
    EXPECT_EQ(janela.View->GetPontos(h), QVector<QPoint>({{100, 100}, {400, 300}}));
    EXPECT_EQ(janela.View->GetCorCaneta(h), janela.View->GetCorDesenho());

    // A click without a drag makes no object but is still a release.
    eventos.Linhas.clear();
    janela.Clicar({600, 600});
    EXPECT_EQ(janela.View->QtdObjetos(), 1);
    EXPECT_EQ(eventos.Linhas, QStringList({QStringLiteral("solto 600,600")}));

    // A box dragged from its lower right corner keeps the upper left first.
    eventos.Linhas.clear();
    janela.View->SetModoMouse(TModoMouseFolha::Retangulo);
    // Drag from (500, 400) up-left to (450, 350); the stored corners are expected as (450, 350)
    // and (500, 400).
    janela.Arrastar({500, 400}, {450, 350});
    ASSERT_EQ(janela.View->QtdObjetos(), 2);
    const int caixa = janela.View->ObjetoNaPosicao(1);
    EXPECT_EQ(eventos.Linhas, QStringList({QStringLiteral("solto 450,350"), QStringLiteral("novo %1").arg(caixa)}));
    EXPECT_EQ(janela.View->GetTipo(caixa), TTipoObjetoVetorial::Retangulo);
    QPoint p1;
    QPoint p2;
    janela.View->GetCantos(caixa, p1, p2);
    EXPECT_EQ(p1, QPoint(450, 350));
    EXPECT_EQ(p2, QPoint(500, 400));
}

TEST(TVisualizadorFolha, HandlersThatChangeTheViewDuringTheReleaseAreSafe)
{
    // The marking removes a refused object, or all of them, from inside the
    // handlers; the view must not report an object that is gone.
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(1200, 900, 300, 300));
    janela.View->SetModoMouse(TModoMouseFolha::Reta);
    TRegistroEventos eventos(*janela.View);
    // The handler deletes every object while the view is still handling the release that made the
    // line, so NovoObjeto must not be emitted for it.
    QObject::connect(janela.View, &TVisualizadorFolha::MouseSolto, janela.View,
                     [&janela](Qt::MouseButton, const QPoint &) { janela.View->RemoverTodosObjetos(); });
    janela.Arrastar({100, 100}, {200, 100});
    EXPECT_EQ(janela.View->QtdObjetos(), 0);
    // Only the release is logged, and no object is left.
    EXPECT_EQ(eventos.Linhas, QStringList({QStringLiteral("solto 200,100")}));
}

TEST(TVisualizadorFolha, PolylineGrowsClickByClickAndEndsWhenTheModeIsSwitchedOff)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(1200, 900, 300, 200));
    TRegistroEventos eventos(*janela.View);
    janela.View->SetModoMouse(TModoMouseFolha::PoliLinha);

    const QVector<QPoint> cliques = {{100, 500}, {200, 300}, {300, 500}, {400, 250}};
    for (const QPoint &p : cliques)
        janela.Clicar(p);
    // Each click is a release over the image; none is a new object.
    EXPECT_EQ(eventos.Linhas, QStringList({QStringLiteral("solto 100,500"), QStringLiteral("solto 200,300"),
                                           QStringLiteral("solto 300,500"), QStringLiteral("solto 400,250")}));
    ASSERT_EQ(janela.View->QtdObjetos(), 1);
    // UltimoObjetoInserido stands for the newest object, so the polyline is read back without
    // knowing its handle.
    EXPECT_EQ(janela.View->GetTipo(TVisualizadorFolha::UltimoObjetoInserido), TTipoObjetoVetorial::PoliLinha);
    EXPECT_EQ(janela.View->GetPontos(TVisualizadorFolha::UltimoObjetoInserido), cliques);

    // As the marking does: the last click's handler switches the mode off
    // and the polyline is complete by then.
    QVector<QPoint> lidos;
    // The handler turns the mode off and reads the points during the fifth click's release; the
    // expected five vertices show the click's point was added before MouseSolto fired.
    QObject::connect(janela.View, &TVisualizadorFolha::MouseSolto, janela.View, [&](Qt::MouseButton, const QPoint &) {
        janela.View->SetModoMouse(TModoMouseFolha::Nenhum);
        lidos = janela.View->GetPontos(TVisualizadorFolha::UltimoObjetoInserido);
    });
    janela.Clicar({500, 600});
    EXPECT_EQ(lidos, cliques + QVector<QPoint>({{500, 600}}));

    // Clicks after that belong to no polyline.
    janela.Clicar({700, 600});
    EXPECT_EQ(janela.View->QtdObjetos(), 1);
    EXPECT_EQ(janela.View->GetPontos(TVisualizadorFolha::UltimoObjetoInserido).size(), 5);

    // A new polyline mode starts a new polyline.
    janela.View->SetModoMouse(TModoMouseFolha::PoliLinha);
    janela.Clicar({10, 10});
    EXPECT_EQ(janela.View->QtdObjetos(), 2);
    EXPECT_EQ(janela.View->GetPontos(TVisualizadorFolha::UltimoObjetoInserido), QVector<QPoint>({{10, 10}}));
}

TEST(TVisualizadorFolha, DoubleClickIsReportedAndAddsNoEmptySegment)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(1200, 900, 300, 200));
    janela.View->SetModoMouse(TModoMouseFolha::PoliLinha);
    TRegistroEventos eventos(*janela.View);
    janela.Clicar({100, 100});
    janela.DuploClique({300, 100});
    // DuploClique sends press, release, double-click and release. So two releases at (300, 100)
    // are logged around the double-click report, yet the polyline gets only one vertex there and
    // no zero-length segment.
    EXPECT_EQ(eventos.Linhas, QStringList({QStringLiteral("solto 100,100"), QStringLiteral("solto 300,100"),
                                           QStringLiteral("duplo 300,100"), QStringLiteral("solto 300,100")}));
    EXPECT_EQ(janela.View->GetPontos(TVisualizadorFolha::UltimoObjetoInserido), QVector<QPoint>({{100, 100}, {300, 100}}));
}

// Moving a mark: by one of its handles or by its body, at any zoom; the
// handles keep their size on screen.
TEST(TVisualizadorFolha, MovesAndResizesASelectedMarkWithItsHandles)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(1200, 900, 300, 200));
    // Zoom is in percent; 30, 100 and 400 show that grabbing marks and handles works whether a
    // pixel is smaller or larger than a screen pixel.
    for (double zoom : {30.0, 100.0, 400.0}) {
        SCOPED_TRACE(zoom);
        janela.View->RemoverTodosObjetos();
        const int reta = janela.View->AdicionarObjeto(TTipoObjetoVetorial::Reta);
        janela.View->SetPontos(reta, {{200, 200}, {260, 230}});
        const int caixa = janela.View->AdicionarObjeto(TTipoObjetoVetorial::Retangulo);
        janela.View->SetPontos(caixa, {{300, 300}, {340, 330}});
        janela.View->SetZoom(zoom);
        // Centring on (270, 260) keeps both marks on screen at 400 %.
        janela.View->centerOn(270, 260);
        janela.View->SetModoMouse(TModoMouseFolha::SelecionarObjetos);
        // A fresh log each time round; it is destroyed at the end of the iteration, so earlier
        // logs stop recording.
        TRegistroEventos eventos(*janela.View);

        // Selecting the line by a click on its middle.
        janela.Clicar({230, 215});
        ASSERT_EQ(janela.View->QtdSelecionados(), 1);
        EXPECT_EQ(janela.View->SelecionadoNaPosicao(0), reta);
        EXPECT_EQ(eventos.Linhas, QStringList({QStringLiteral("selecionado %1").arg(reta), QStringLiteral("solto 230,215")}));

        // Its second end dragged by the handle's edge, a few screen pixels off
        // the end point whatever the zoom.
        eventos.Linhas.clear();
        // MeioLadoAlca is added after mapping to the screen, so the press lands on the handle's
        // edge the same number of screen pixels from the end point at every zoom. The end still
        // moves by exactly (20, 20) image pixels.
        const QPointF alca = janela.View->PosicaoNaTela({260, 230}) + QPointF(TVisualizadorFolha::MeioLadoAlca, 0);
        const QPointF destino = janela.View->PosicaoNaTela({280, 250}) + QPointF(TVisualizadorFolha::MeioLadoAlca, 0);
        janela.ArrastarNaTela(alca, destino);
        EXPECT_EQ(janela.View->GetPontos(reta), QVector<QPoint>({{200, 200}, {280, 250}}));
        ASSERT_EQ(eventos.Linhas.size(), 2);
        EXPECT_EQ(eventos.Linhas[0], QStringLiteral("movido %1").arg(reta));
        EXPECT_TRUE(eventos.Linhas[1].startsWith(QStringLiteral("solto ")));

        // The box moved by its body, then its right edge handle.
        eventos.Linhas.clear();
        // (320, 300) is on the box's top edge, not on a handle, so the whole box moves by (10, 10)
        // to (310, 310)–(350, 340).
        janela.Arrastar({320, 300}, {330, 310});
        EXPECT_EQ(janela.View->GetPontos(caixa), QVector<QPoint>({{310, 310}, {350, 340}}));
        // After the move, (350, 325) is the middle of the right edge, since (310 + 340) / 2 = 325.
        // Dragging it 10 to the right moves only that side, to x = 360.
        janela.Arrastar({350, 325}, {360, 325});
        EXPECT_EQ(janela.View->GetPontos(caixa), QVector<QPoint>({{310, 310}, {360, 340}}));
        EXPECT_EQ(eventos.Linhas.count(QStringLiteral("movido %1").arg(caixa)), 2);
        EXPECT_EQ(janela.View->QtdSelecionados(), 1);

        // A click on nothing clears the selection and moves nothing.
        eventos.Linhas.clear();
        // (900, 800) is far from both marks, so the click hits nothing.
        janela.Clicar({900, 800});
        EXPECT_EQ(janela.View->QtdSelecionados(), 0);
        EXPECT_EQ(eventos.Linhas, QStringList({QStringLiteral("solto 900,800")}));
    }
}

TEST(TVisualizadorFolha, ShiftClickSelectsSeveralMarks)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(1200, 900, 300, 200));
    const int a = janela.View->AdicionarObjeto(TTipoObjetoVetorial::Reta);
    janela.View->SetPontos(a, {{100, 100}, {300, 100}});
    const int b = janela.View->AdicionarObjeto(TTipoObjetoVetorial::Reta);
    janela.View->SetPontos(b, {{100, 400}, {300, 400}});
    janela.View->SetModoMouse(TModoMouseFolha::SelecionarObjetos);
    janela.Clicar({200, 100});
    // Shift adds the second line to the selection instead of replacing it. SelecionadoNaPosicao
    // returns the lines in the order they were selected.
    janela.Clicar({200, 400}, Qt::ShiftModifier);
    ASSERT_EQ(janela.View->QtdSelecionados(), 2);
    EXPECT_EQ(janela.View->SelecionadoNaPosicao(0), a);
    EXPECT_EQ(janela.View->SelecionadoNaPosicao(1), b);
    janela.View->DesselecionarObjetos();
    EXPECT_EQ(janela.View->QtdSelecionados(), 0);
}

TEST(TVisualizadorFolha, AreaSelectionIncludesItsLastPixelAndCropKeepsTheResolution)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(1200, 900, 300, 200));
    janela.View->SetModoMouse(TModoMouseFolha::SelecionarArea);
    QSignalSpy mudou(janela.View, &TVisualizadorFolha::SelecaoAlterada);

    // Dragged from the lower right to the upper left; the selection is normalised and keeps both
    // end pixels, so the width is 650 − 550 + 1 = 101 and the height 500 − 300 + 1 = 201.
    janela.Arrastar({650, 500}, {550, 300});
    EXPECT_EQ(mudou.count(), 1);
    EXPECT_EQ(janela.View->GetSelecao(), QRect(QPoint(550, 300), QPoint(650, 500)));
    EXPECT_EQ(janela.View->GetSelecao().width(), 101);

    // A mark inside goes along with the crop.
    const int reta = janela.View->AdicionarObjeto(TTipoObjetoVetorial::Reta);
    janela.View->SetPontos(reta, {{560, 310}, {640, 490}});
    // Cropping moves marks by minus the selection's top-left corner: (560, 310) becomes (10, 10).
    // The dpi pair stays as it was.
    ASSERT_TRUE(janela.View->RecortarSelecao());
    EXPECT_EQ(mudou.count(), 2);
    EXPECT_FALSE(janela.View->TemSelecao());
    EXPECT_EQ(janela.View->GetImagem().size(), QSize(101, 201));
    EXPECT_EQ(janela.View->GetDpiX(), 300);
    EXPECT_EQ(janela.View->GetDpiY(), 200);
    // Column 550 lies in the red half, which is columns 0 to 599 of the 1200-pixel image; column
    // 650 lies in the white half.
    EXPECT_TRUE(Vermelho(janela.View->GetImagem().pixel(0, 0)));          // column 550 was red
    EXPECT_FALSE(Vermelho(janela.View->GetImagem().pixel(100, 200)));     // column 650 was white
    EXPECT_EQ(janela.View->GetPontos(reta), QVector<QPoint>({{10, 10}, {90, 190}}));
    // With the selection gone after the crop, a second crop does nothing and returns false.
    EXPECT_FALSE(janela.View->RecortarSelecao());

    // A click clears a selection, once.
    janela.Arrastar({10, 10}, {20, 20});
    EXPECT_EQ(mudou.count(), 3);
    // The first plain click after an area is selected clears it and emits SelecaoAlterada. A
    // second click with nothing selected emits nothing.
    janela.Clicar({50, 50});
    EXPECT_EQ(mudou.count(), 4);
    EXPECT_FALSE(janela.View->TemSelecao());
    janela.Clicar({60, 60});
    EXPECT_EQ(mudou.count(), 4);
}

TEST(TVisualizadorFolha, TurnsChangeTheImageDataResolutionAndMarksNeverTheViewTransform)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(400, 300, 300, 200));
    const int reta = janela.View->AdicionarObjeto(TTipoObjetoVetorial::Reta);
    janela.View->SetPontos(reta, {{10, 20}, {110, 20}});
    const int caixa = janela.View->AdicionarObjeto(TTipoObjetoVetorial::Retangulo);
    janela.View->SetPontos(caixa, {{10, 20}, {30, 60}});

    // A quarter turn swaps the sides and the dpi pair, and maps each mark point (x, y) to (h − 1 −
    // y, x) with h = 300.
    janela.View->Girar(90);
    EXPECT_EQ(janela.View->GetImagem().size(), QSize(300, 400));
    EXPECT_EQ(janela.View->GetDpiX(), 200);
    EXPECT_EQ(janela.View->GetDpiY(), 300);
    EXPECT_TRUE(Vermelho(janela.View->GetImagem().pixel(150, 10)));     // the red left half is now on top
    EXPECT_FALSE(Vermelho(janela.View->GetImagem().pixel(150, 390)));
    // (x, y) -> (h - 1 - y, x): the horizontal line becomes vertical.
    EXPECT_EQ(janela.View->GetPontos(reta), QVector<QPoint>({{279, 10}, {279, 110}}));
    // The box corners map to (279, 10) and (239, 30), then are normalised to upper-left (239, 10)
    // and lower-right (279, 30).
    EXPECT_EQ(janela.View->GetPontos(caixa), QVector<QPoint>({{239, 10}, {279, 30}}));
    // The turn is done on the image data, so the view's transform keeps only its zoom scale and
    // never a rotation.
    EXPECT_TRUE(janela.View->transform().isScaling() || janela.View->transform().isIdentity());
    EXPECT_FALSE(janela.View->transform().isRotating());

    // A half turn on the 300 × 400 image maps (x, y) to (299 − x, 399 − y): (279, 10) becomes (20,
    // 389), and the sides and dpi stay as they are.
    janela.View->Girar(180);
    EXPECT_EQ(janela.View->GetImagem().size(), QSize(300, 400));
    EXPECT_EQ(janela.View->GetDpiX(), 200);
    EXPECT_EQ(janela.View->GetDpiY(), 300);
    EXPECT_EQ(janela.View->GetPontos(reta), QVector<QPoint>({{20, 389}, {20, 289}}));

    // Turning back a quarter maps (x, y) to (y, 299 − x): (20, 389) becomes (389, 279), and the
    // sides and dpi return to the loaded ones.
    janela.View->Girar(-90);
    EXPECT_EQ(janela.View->GetImagem().size(), QSize(400, 300));
    EXPECT_EQ(janela.View->GetDpiX(), 300);
    EXPECT_EQ(janela.View->GetDpiY(), 200);
    // Three turns adding up to 180 degrees: the line is the original turned half round.
    EXPECT_EQ(janela.View->GetPontos(reta), QVector<QPoint>({{389, 279}, {289, 279}}));
    EXPECT_TRUE(Vermelho(janela.View->GetImagem().pixel(390, 150)));
    EXPECT_FALSE(janela.View->transform().isRotating());
}

TEST(TVisualizadorFolha, ZoomStepsFitAndRealSizeFromButtonsAndKeys)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(2000, 1000, 300, 300));
    // Fit: the whole image shows, as large as the view allows.
    const QSize area = janela.View->viewport()->size();
    // Loading fits the image: the zoom is the smaller of the two viewport-to-image ratios, in
    // percent.
    EXPECT_NEAR(janela.View->GetZoom(), 100.0 * std::min(area.width() / 2000.0, area.height() / 1000.0), 1e-9);
    const QPointF canto1 = janela.View->PosicaoNaTela({0, 0});
    const QPointF canto2 = janela.View->PosicaoNaTela({1999, 999});
    // One pixel of slack on each side allows for rounding at the image corners.
    EXPECT_GE(canto1.x(), -1);
    EXPECT_GE(canto1.y(), -1);
    EXPECT_LE(canto2.x(), area.width() + 1);
    EXPECT_LE(canto2.y(), area.height() + 1);

    const double fit = janela.View->GetZoom();
    // Each step adds or removes exactly 10 percentage points from the current zoom, fitted or not.
    janela.View->ZoomMais();
    EXPECT_NEAR(janela.View->GetZoom(), fit + 10, 1e-9);
    janela.View->ZoomMenos();
    janela.View->ZoomMenos();
    EXPECT_NEAR(janela.View->GetZoom(), fit - 10, 1e-9);

    // Keyboard shortcuts on the view: Ctrl+1 sets 100 %, Ctrl+Plus steps up by 10, and Ctrl+0 goes
    // back to the fitted zoom.
    QTest::keyClick(janela.View, Qt::Key_1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(janela.View->GetZoom(), 100.0);
    QTest::keyClick(janela.View, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(janela.View->GetZoom(), 110.0);
    QTest::keyClick(janela.View, Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(janela.View->GetZoom(), fit, 1e-9);
    EXPECT_FALSE(janela.View->transform().isRotating());
}

TEST(TVisualizadorFolha, TheMarkingFitGivesEveryImagePixelAScreenPixelThroughTurnsAndResizes)
{
    TJanelaVisualizador janela(QSize(800, 600));
    TVisualizadorFolha &view = *janela.View;
    auto ajuste = [&view] {
        const QSize tela = view.viewport()->size();
        const QSize imagem = view.GetImagem().size();
        // Fitted zoom for the current image and viewport, in percent, the same formula as in the
        // zoom test.
        return 100.0 * std::min(static_cast<double>(tela.width()) / imagem.width(), static_cast<double>(tela.height()) / imagem.height());
    };
    auto centro = [&view] { return view.PixelEm(QRectF(view.viewport()->rect()).center()); };
    const QSize tela = view.viewport()->size();
    // AjustarParaMarcar is expected to use the fitted zoom only when it is at least 100 %, and
    // otherwise 100 %. The first case would fit at about 0.8 screen pixel per image pixel, so it
    // must stay at 100 %.
    const struct { QSize imagem; bool cabe; } casos[] = {
        {QSize(tela.width() + 200, tela.height() / 2), false},   // fitted it would show 0.8 screen px a pixel
        {QSize(tela.width() / 3, tela.height() / 4), true},      // 3 screen px a pixel and more
        {QSize(tela.width() - 30, tela.height() - 30), true},    // a little more than one
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.imagem.width()).arg(c.imagem.height()).toStdString());
        janela.Carregar(ImagemMeioVermelha(c.imagem.width(), c.imagem.height(), 150, 150));
        view.AjustarParaMarcar();
        EXPECT_NEAR(view.GetZoom(), c.cabe ? ajuste() : 100.0, 1e-9);
        const QPoint meio(c.imagem.width() / 2, c.imagem.height() / 2);
        // Whatever the zoom, the image's middle pixel must sit within two pixels of the viewport
        // centre.
        EXPECT_LE((centro() - meio).manhattanLength(), 2);
        if (c.cabe) {
            EXPECT_TRUE(view.viewport()->rect().contains(view.PosicaoNaTela({0, 0}).toPoint()));
            EXPECT_TRUE(view.viewport()->rect().contains(view.PosicaoNaTela({c.imagem.width() - 1, c.imagem.height() - 1}).toPoint()));
        }
    }

    // Wide and low: a quarter turn makes it narrow and too high, still 100 %.
    janela.Carregar(ImagemMeioVermelha(tela.width() + 200, tela.height() / 2, 150, 150));
    view.AjustarParaMarcar();
    // After the turn the image is taller than the viewport, so the zoom must stay at 100 %.
    view.Girar(90);
    EXPECT_GT(view.GetImagem().height(), tela.height());
    EXPECT_NEAR(view.GetZoom(), 100.0, 1e-9);
    // A view grown to hold it fits it whole, larger than 100 %.
    janela.Janela.resize(2 * tela.height() + 100, 2 * tela.width() + 500);
    QApplication::processEvents();
    EXPECT_GT(ajuste(), 100.0);
    EXPECT_NEAR(view.GetZoom(), ajuste(), 1e-9);
    // A zoom set by hand stays through a resize.
    view.SetZoom(150);
    janela.Janela.resize(800, 600);
    QApplication::processEvents();
    EXPECT_NEAR(view.GetZoom(), 150.0, 1e-9);
}

TEST(TVisualizadorFolha, TheMagnifierKeepsClearOfThePointerAndInsideTheView)
{
    TJanelaVisualizador janela(QSize(800, 600));
    TVisualizadorFolha &view = *janela.View;
    janela.Carregar(ImagemMeioVermelha(2000, 1500, 150, 150));
    view.SetZoom(100);
    view.SetModoMouse(TModoMouseFolha::Reta);
    const QRect tela = view.viewport()->rect();
    // Pressing in line mode shows the magnifier.
    janela.Pressionar(view.PixelEm(tela.center()));
    ASSERT_TRUE(view.LupaVisivel());
    const QRect lupa = view.GetRetanguloLupa();
    // The magnifier and its gap fit twice over in each direction, so it can always go on the side
    // of the pointer that has room.
    ASSERT_LT(2 * (lupa.width() + TVisualizadorFolha::LupaAfastamento), tela.width());
    ASSERT_LT(2 * (lupa.height() + TVisualizadorFolha::LupaAfastamento), tela.height());
    // Below and right of the pointer, above or left of it near those edges.
    const struct { QPoint ponteiro; bool aDireita; bool abaixo; } casos[] = {
        {QPoint(5, 5), true, true},
        {QPoint(tela.width() - 5, 5), false, true},
        {QPoint(5, tela.height() - 5), true, false},
        {QPoint(tela.width() - 5, tela.height() - 5), false, false},
        {tela.center(), true, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.ponteiro.x()).arg(c.ponteiro.y()).toStdString());
        // Moves with the left button held, aimed at the centre of the screen pixel, so PixelEm
        // gives the same pixel the magnifier reports.
        janela.Enviar(QEvent::MouseMove, QPointF(c.ponteiro) + QPointF(0.5, 0.5), Qt::NoButton, Qt::LeftButton);
        const QRect r = view.GetRetanguloLupa();
        EXPECT_TRUE(tela.contains(r));
        // Each pair of checks requires the magnifier to lie wholly on one side of the pointer in
        // that axis: right when aDireita, left otherwise, and likewise for below.
        EXPECT_EQ(r.left() > c.ponteiro.x(), c.aDireita);
        EXPECT_EQ(r.right() < c.ponteiro.x(), !c.aDireita);
        EXPECT_EQ(r.top() > c.ponteiro.y(), c.abaixo);
        EXPECT_EQ(r.bottom() < c.ponteiro.y(), !c.abaixo);
        EXPECT_EQ(view.GetPixelLupa(), view.PixelEm(QPointF(c.ponteiro) + QPointF(0.5, 0.5)));
    }
}

TEST(TVisualizadorFolha, CtrlWheelZoomsAroundThePointUnderTheEventEvenAtTheImageEdge)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(2480, 3508, 300, 300));
    const QPoint pixels[] = {{1200, 1700}, {0, 0}, {2479, 3507}, {2400, 100}};
    for (const QPoint &pixel : pixels) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y()).toStdString());
        // Each pixel starts from the fitted zoom, including the corner pixels (0, 0) and (2479,
        // 3507), where the image cannot scroll further.
        janela.View->AjustarNaTela();
        const QPointF posicao = janela.View->PosicaoNaTela(pixel);
        // The pixel stays under the event's position within one screen pixel,
        // at every step: no drift builds up.
        auto distancia = [&] {
            const QPointF d = janela.View->PosicaoNaTela(pixel) - posicao;
            return std::hypot(d.x(), d.y());
        };
        // Twelve 120-unit Ctrl+wheel steps zoom in. The distance is measured from the starting
        // position after every step, so drift that builds up would fail a later step.
        for (int passo = 0; passo < 12; ++passo) {
            janela.Roda(posicao, 120, Qt::ControlModifier);
            EXPECT_LE(distancia(), 1.0) << passo;
        }
        EXPECT_GT(janela.View->GetZoom(), 200.0);
        // After zooming in, the pixel under the event position must still be exactly the one
        // chosen.
        EXPECT_EQ(janela.View->PixelEm(posicao), pixel);
        for (int passo = 0; passo < 6; ++passo) {
            janela.Roda(posicao, -120, Qt::ControlModifier);
            EXPECT_LE(distancia(), 1.0) << passo;
        }
    }
}

TEST(TVisualizadorFolha, WheelScrollsAndMiddleOrSpaceDragPans)
{
    TJanelaVisualizador janela;
    janela.Carregar(ImagemMeioVermelha(2480, 3508, 300, 300));
    janela.View->SetZoom(100);
    janela.View->centerOn(1240, 1754);
    QScrollBar *h = janela.View->horizontalScrollBar();
    QScrollBar *v = janela.View->verticalScrollBar();
    const QPointF meio = QRectF(janela.View->viewport()->rect()).center();

    int h0 = h->value();
    int v0 = v->value();
    // A plain wheel turn scrolls vertically only; with Shift it scrolls horizontally only. Neither
    // changes the zoom.
    janela.Roda(meio, -120);
    EXPECT_EQ(h->value(), h0);
    EXPECT_GT(v->value(), v0);
    v0 = v->value();
    janela.Roda(meio, -120, Qt::ShiftModifier);
    EXPECT_GT(h->value(), h0);
    EXPECT_EQ(v->value(), v0);
    EXPECT_DOUBLE_EQ(janela.View->GetZoom(), 100.0);

    // Panning keeps the grabbed image point under the mouse and draws nothing.
    janela.View->SetModoMouse(TModoMouseFolha::Reta);
    TRegistroEventos eventos(*janela.View);
    const QPoint agarrado = janela.View->PixelEm(meio);
    // A middle-button drag pans, so the pixel grabbed at the start must end up under the pointer's
    // final position.
    janela.ArrastarNaTela(meio, meio + QPointF(-80, 60), Qt::MiddleButton);
    EXPECT_EQ(janela.View->PixelEm(meio + QPointF(-80, 60)), agarrado);
    // With Space held, a left drag pans instead of drawing a line, so no object is made and no
    // signal is logged.
    QTest::keyPress(janela.View, Qt::Key_Space);
    janela.ArrastarNaTela(meio, meio + QPointF(50, 50));
    QTest::keyRelease(janela.View, Qt::Key_Space);
    EXPECT_EQ(janela.View->QtdObjetos(), 0);
    EXPECT_TRUE(eventos.Linhas.isEmpty());
    // Without Space the same drag draws again.
    janela.ArrastarNaTela(meio, meio + QPointF(50, 50));
    EXPECT_EQ(janela.View->QtdObjetos(), 1);
}

TEST(TVisualizadorFolha, StatusTextShowsTheLengthOrSizeBeingDrawnInMillimetres)
{
    TJanelaVisualizador janela;
    // 300 dpi across, 200 dpi down: 300 pixels across and 200 down are both 25.4 mm.
    janela.Carregar(ImagemMeioVermelha(1200, 900, 300, 200));
    janela.View->SetModoMouse(TModoMouseFolha::Reta);
    janela.Mover({300, 200});
    EXPECT_EQ(janela.View->GetTextoStatus(), QStringLiteral("Posição: x = 25.4 mm, y = 25.4 mm"));
    janela.Pressionar({0, 200});
    janela.Mover({300, 400});
    // From (0, 200) to (300, 400) is 25.4 mm across and 25.4 mm down, and the hypotenuse of the
    // two is 35.92, shown as 35.9.
    EXPECT_EQ(janela.View->GetTextoStatus(), QStringLiteral("Comprimento: 35.9 mm   Posição: x = 25.4 mm, y = 50.8 mm"));
    janela.Soltar({300, 400});
    janela.View->SetModoMouse(TModoMouseFolha::Retangulo);
    janela.Pressionar({0, 0});
    janela.Mover({600, 100});
    // 600 pixels at 300 dpi is 50.8 mm, and 100 pixels at 200 dpi is 12.7 mm.
    EXPECT_EQ(janela.View->GetTextoStatus(),
              QStringLiteral("Largura: 50.8 mm, altura: 12.7 mm   Posição: x = 50.8 mm, y = 12.7 mm"));
    janela.Soltar({600, 100});
}

TEST(TVisualizadorFolha, UnknownHandlesAreAssertions)
{
    TJanelaVisualizador janela;
    // Asking for the newest object when there are none, removing a handle twice, and indexing an
    // empty list each throw EAssertionFailed.
    EXPECT_THROW(janela.View->GetPontos(TVisualizadorFolha::UltimoObjetoInserido), EAssertionFailed);
    const int h = janela.View->AdicionarObjeto(TTipoObjetoVetorial::Reta);
    janela.View->RemoverObjeto(h);
    EXPECT_THROW(janela.View->RemoverObjeto(h), EAssertionFailed);
    EXPECT_THROW(janela.View->ObjetoNaPosicao(0), EAssertionFailed);
}

} // namespace
