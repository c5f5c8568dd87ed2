#include "SaneDeTeste.h"

#include "ui/scanner/Scanner.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <sane/sane.h>

#include <cmath>

#include <gtest/gtest.h>

namespace {

struct RFim
{
    TResultadoAquisicao Resultado = TResultadoAquisicao::Falha;
    QImage Imagem;
    QString Mensagem;
    QList<int> Progressos;
};

RFim Digitalizar(TScanner &scanner, const RParametrosAquisicao &p, const std::function<void(int)> &aoProgredir = {})
{
    RFim fim;
    QObject contexto;
    QObject::connect(&scanner, &TScanner::Progresso, &contexto, [&](int v) {
        fim.Progressos << v;
        if (aoProgredir)
            aoProgredir(v);
    });
    QSignalSpy spy(&scanner, &TScanner::AquisicaoTerminada);
    scanner.Digitalizar(p);
    EXPECT_TRUE(spy.count() > 0 || spy.wait(30000));
    if (spy.isEmpty())
        return fim;
    fim.Resultado = spy.first().at(0).value<TResultadoAquisicao>();
    fim.Imagem = spy.first().at(1).value<QImage>();
    fim.Mensagem = spy.first().at(2).toString();
    return fim;
}

int Dpi(int dotsPerMeter)
{
    return static_cast<int>(std::lround(dotsPerMeter * 0.0254));
}

// Pixels of a length at a resolution, as the test device counts them.
int Pixels(double mm, double dpi)
{
    return static_cast<int>(mm / 25.4 * dpi);
}

} // namespace

TEST(TScanner, ListsTheTestDeviceByItsSaneName)
{
    TSaneDeTeste sane;
    TScanner scanner;
    QSignalSpy spy(&scanner, &TScanner::DispositivosListados);
    scanner.ListarDispositivos();
    EXPECT_TRUE(scanner.Ocupado());
    ASSERT_TRUE(spy.wait(30000));
    const auto lista = spy.first().at(0).value<QList<RDispositivoScanner>>();
    EXPECT_TRUE(spy.first().at(1).toString().isEmpty());
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].Nome, QStringLiteral("test:0"));
    EXPECT_EQ(lista[0].Fabricante, QStringLiteral("Noname"));
    EXPECT_EQ(lista[0].Modelo, QStringLiteral("frontend-tester"));
    EXPECT_FALSE(scanner.Ocupado());
    EXPECT_TRUE(TSaneDeTeste::SemAuxiliares());
}

// The device starts in grey at 50 dpi on an 80 x 100 mm area: the sheet
// still comes in colour, at 150 dpi, over the whole area (297 x 297 mm here),
// and reports its progress up to 100.
TEST(TScanner, AcquiresTheWholeAreaInColourAt150Dpi)
{
    TSaneDeTeste sane;
    TScanner scanner;
    const RFim fim = Digitalizar(scanner, {QStringLiteral("test:0"), 150, std::nullopt});
    ASSERT_EQ(fim.Resultado, TResultadoAquisicao::Sucesso) << fim.Mensagem.toStdString();
    EXPECT_EQ(fim.Imagem.size(), QSize(Pixels(297, 150), Pixels(297, 150)));
    EXPECT_EQ(fim.Imagem.format(), QImage::Format_RGB888);
    EXPECT_EQ(Dpi(fim.Imagem.dotsPerMeterX()), 150);
    EXPECT_EQ(Dpi(fim.Imagem.dotsPerMeterY()), 150);
    EXPECT_FALSE(fim.Imagem.allGray()); // the colour pattern, not grey
    ASSERT_FALSE(fim.Progressos.isEmpty());
    EXPECT_EQ(fim.Progressos.last(), 100);
    EXPECT_TRUE(std::is_sorted(fim.Progressos.begin(), fim.Progressos.end()));
    EXPECT_EQ(TScanner::UltimoDispositivo(), QStringLiteral("test:0"));
}

// A device that offers only hundreds of dpi takes 200 for the 150 asked: the
// page carries the 200 its pixels were scanned at.
TEST(TScanner, ThePageCarriesTheResolutionTheDeviceTookNotTheOneAsked)
{
    TSaneDeTeste sane({{QStringLiteral("resolution_min"), QStringLiteral("100.0")},
                       {QStringLiteral("resolution_max"), QStringLiteral("600.0")},
                       {QStringLiteral("resolution_quant"), QStringLiteral("100.0")}});
    TScanner scanner;
    const RFim fim = Digitalizar(scanner, {QStringLiteral("test:0"), 150, QRectF(0, 0, 60, 40)});
    ASSERT_EQ(fim.Resultado, TResultadoAquisicao::Sucesso) << fim.Mensagem.toStdString();
    EXPECT_EQ(fim.Imagem.size(), QSize(Pixels(60, 200), Pixels(40, 200)));
    EXPECT_EQ(Dpi(fim.Imagem.dotsPerMeterX()), 200);
    EXPECT_EQ(Dpi(fim.Imagem.dotsPerMeterY()), 200);
}

// A three-pass device sends red, green and blue one after the other; a hand
// scanner does not know its number of lines (the progress is then unknown).
TEST(TScanner, ThreePassFramesMakeTheSamePageAndUnknownLinesGiveIndeterminateProgress)
{
    QImage umaPassada;
    {
        TSaneDeTeste sane;
        TScanner scanner;
        umaPassada = Digitalizar(scanner, {QStringLiteral("test:0"), 75, QRectF(0, 0, 60, 40)}).Imagem;
    }
    {
        TSaneDeTeste sane({{QStringLiteral("three-pass"), QStringLiteral("true")}});
        TScanner scanner;
        const RFim fim = Digitalizar(scanner, {QStringLiteral("test:0"), 75, QRectF(0, 0, 60, 40)});
        ASSERT_EQ(fim.Resultado, TResultadoAquisicao::Sucesso) << fim.Mensagem.toStdString();
        EXPECT_EQ(fim.Imagem.size(), QSize(Pixels(60, 75), Pixels(40, 75)));
        EXPECT_EQ(fim.Imagem, umaPassada);
    }
    {
        TSaneDeTeste sane({{QStringLiteral("hand-scanner"), QStringLiteral("true")}});
        TScanner scanner;
        const RFim fim = Digitalizar(scanner, {QStringLiteral("test:0"), 75, std::nullopt});
        ASSERT_EQ(fim.Resultado, TResultadoAquisicao::Sucesso) << fim.Mensagem.toStdString();
        EXPECT_EQ(fim.Imagem.width(), Pixels(110, 75)); // a hand scanner's fixed width
        EXPECT_GT(fim.Imagem.height(), 0);
        EXPECT_TRUE(fim.Progressos.contains(-1));
    }
}

struct RCasoStatus
{
    const char *Codigo;
    QString Mensagem;
};

class StatusDoScanner : public ::testing::TestWithParam<RCasoStatus>
{
};

TEST_P(StatusDoScanner, EndsWithoutASheetAndWithItsMessage)
{
    TSaneDeTeste sane({{QStringLiteral("read-status-code"), QString::fromLatin1(GetParam().Codigo)}});
    TScanner scanner;
    const RFim fim = Digitalizar(scanner, {QStringLiteral("test:0"), 150, std::nullopt});
    EXPECT_EQ(fim.Resultado, TResultadoAquisicao::Falha);
    EXPECT_TRUE(fim.Imagem.isNull());
    EXPECT_EQ(fim.Mensagem, GetParam().Mensagem);
}

INSTANTIATE_TEST_SUITE_P(
    TScanner, StatusDoScanner,
    ::testing::Values(
        RCasoStatus{"SANE_STATUS_JAMMED", QStringLiteral("O papel atolou no scanner. Retire a folha presa e digitalize novamente.")},
        RCasoStatus{"SANE_STATUS_COVER_OPEN", QStringLiteral("A tampa do scanner está aberta. Feche a tampa e digitalize novamente.")},
        RCasoStatus{"SANE_STATUS_NO_DOCS", QStringLiteral("Não há folha no scanner. Coloque a folha de teste e digitalize novamente.")},
        RCasoStatus{"SANE_STATUS_DEVICE_BUSY", MensagemStatusScanner(SANE_STATUS_DEVICE_BUSY)},
        RCasoStatus{"SANE_STATUS_ACCESS_DENIED", MensagemStatusScanner(SANE_STATUS_ACCESS_DENIED)}));

TEST(TScanner, AnUnknownDeviceFailsWithAMessage)
{
    TSaneDeTeste sane;
    TScanner scanner;
    const RFim fim = Digitalizar(scanner, {QStringLiteral("test:7"), 150, std::nullopt});
    EXPECT_EQ(fim.Resultado, TResultadoAquisicao::Falha);
    EXPECT_EQ(fim.Mensagem, MensagemStatusScanner(SANE_STATUS_INVAL));
}

// A slowed scan, cancelled once data flow, twenty times in a row: each ends
// as cancelled without an image, no helper stays behind, and the event loop
// keeps running all along.
TEST(TScanner, ACancelledScanEndsWithoutAnImageTwentyTimesInARow)
{
    TSaneDeTeste sane({{QStringLiteral("read-limit"), QStringLiteral("true")},
                       {QStringLiteral("read-limit-size"), QStringLiteral("8192")},
                       {QStringLiteral("read-delay"), QStringLiteral("true")},
                       {QStringLiteral("read-delay-duration"), QStringLiteral("5000")}});
    TScanner scanner;
    QElapsedTimer relogio;
    qint64 ultimoTique = 0, maiorIntervalo = 0;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        maiorIntervalo = std::max(maiorIntervalo, relogio.elapsed() - ultimoTique);
        ultimoTique = relogio.elapsed();
    });
    relogio.start();
    tique.start(10);
    for (int i = 0; i < 20; ++i) {
        bool pedido = false;
        const RFim fim = Digitalizar(scanner, {QStringLiteral("test:0"), 150, std::nullopt}, [&](int v) {
            if (v > 0 && !pedido) {
                pedido = true;
                scanner.Cancelar();
            }
        });
        ASSERT_TRUE(pedido) << i;
        EXPECT_EQ(fim.Resultado, TResultadoAquisicao::Cancelada) << i;
        EXPECT_TRUE(fim.Imagem.isNull()) << i;
        EXPECT_LT(fim.Progressos.last(), 100) << i;
        EXPECT_FALSE(scanner.Ocupado());
    }
    EXPECT_TRUE(TSaneDeTeste::SemAuxiliares());
    EXPECT_LT(maiorIntervalo, 1000);
}

// A helper that does not answer the cancel in time is ended.
TEST(TScanner, AHelperThatDoesNotAnswerACancelInTimeIsEnded)
{
    TSaneDeTeste sane({{QStringLiteral("read-limit"), QStringLiteral("true")},
                       {QStringLiteral("read-limit-size"), QStringLiteral("4096")},
                       {QStringLiteral("read-delay"), QStringLiteral("true")},
                       {QStringLiteral("read-delay-duration"), QStringLiteral("200000")}});
    TScanner scanner;
    scanner.SetPrazoCancelamento(1);
    bool pedido = false;
    const RFim fim = Digitalizar(scanner, {QStringLiteral("test:0"), 150, std::nullopt}, [&](int) {
        if (!pedido) {
            pedido = true;
            scanner.Cancelar();
        }
    });
    EXPECT_TRUE(pedido);
    EXPECT_EQ(fim.Resultado, TResultadoAquisicao::Cancelada);
    EXPECT_TRUE(TSaneDeTeste::SemAuxiliares());
}

// What the device sends is checked against what it announced.
TEST(TMontadorImagemScanner, AcceptsAPageOnlyWhenEveryAnnouncedByteArrived)
{
    QString erro;
    const QByteArray linha(12, '\x7f'); // 4 RGB pixels
    {
        TMontadorImagemScanner m;
        ASSERT_TRUE(m.IniciarQuadro(SANE_FRAME_RGB, 12, 4, 3, 8, 150, 150, erro));
        EXPECT_TRUE(m.Adicionar(linha.constData(), 12, erro));
        EXPECT_TRUE(m.Adicionar(linha.constData(), 12, erro));
        EXPECT_EQ(m.Percentual(), 66);
        EXPECT_FALSE(m.FecharQuadro(erro)); // a normal end after two of three lines
        EXPECT_EQ(erro, QStringLiteral("A folha não chegou inteira do scanner (24 de 36 bytes). Digitalize a folha novamente."));
    }
    {
        TMontadorImagemScanner m;
        ASSERT_TRUE(m.IniciarQuadro(SANE_FRAME_GRAY, 4, 4, -1, 8, 200, 100, erro));
        EXPECT_EQ(m.Percentual(), -1);
        EXPECT_TRUE(m.Adicionar(linha.constData(), 10, erro));
        EXPECT_FALSE(m.FecharQuadro(erro)); // not a whole number of lines
    }
    {
        TMontadorImagemScanner m;
        ASSERT_TRUE(m.IniciarQuadro(SANE_FRAME_GRAY, 4, 4, -1, 8, 200, 100, erro));
        EXPECT_TRUE(m.Adicionar(linha.constData(), 12, erro));
        ASSERT_TRUE(m.FecharQuadro(erro));
        const QImage imagem = m.Imagem(erro);
        EXPECT_EQ(imagem.size(), QSize(4, 3));
        EXPECT_EQ(Dpi(imagem.dotsPerMeterX()), 200);
        EXPECT_EQ(Dpi(imagem.dotsPerMeterY()), 100);
    }
    {
        // Line art: a set bit is black.
        TMontadorImagemScanner m;
        ASSERT_TRUE(m.IniciarQuadro(SANE_FRAME_GRAY, 1, 8, 1, 1, 150, 150, erro));
        const char bits = '\xa0';
        EXPECT_TRUE(m.Adicionar(&bits, 1, erro));
        ASSERT_TRUE(m.FecharQuadro(erro));
        const QImage imagem = m.Imagem(erro);
        EXPECT_EQ(qGray(imagem.pixel(0, 0)), 0);
        EXPECT_EQ(qGray(imagem.pixel(1, 0)), 255);
        EXPECT_EQ(qGray(imagem.pixel(2, 0)), 0);
    }
    {
        TMontadorImagemScanner m;
        EXPECT_FALSE(m.IniciarQuadro(SANE_FRAME_RGB, 5, 4, 3, 8, 150, 150, erro)); // shorter than its pixels
    }
}

// Memory is reserved from what the helper declares: a helper that declares
// more than the largest sheet, or sends more than it declared, is refused
// before the bytes are kept.
TEST(TMontadorImagemScanner, RefusesDeclaredOrSentSizesBeyondTheLargestSheet)
{
    QString erro;
    {
        TMontadorImagemScanner m;
        EXPECT_FALSE(m.IniciarQuadro(SANE_FRAME_RGB, 3 * 20000, 20000, 20000, 8, 600, 600, erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("20000 × 20000 pixels"))) << erro.toStdString();
    }
    {
        TMontadorImagemScanner m;
        EXPECT_FALSE(m.IniciarQuadro(SANE_FRAME_GRAY, 2000000000, 4, 3, 8, 150, 150, erro)); // padding beyond reason
    }
    {
        TMontadorImagemScanner m;
        ASSERT_TRUE(m.IniciarQuadro(SANE_FRAME_GRAY, 4, 4, 2, 8, 150, 150, erro));
        const QByteArray tres(12, '\x10');
        EXPECT_FALSE(m.Adicionar(tres.constData(), 12, erro));
        EXPECT_EQ(erro, QStringLiteral("O scanner enviou mais dados do que a página que anunciou. Digitalize a folha novamente."));
    }
    {
        // Without a declared height, up to the largest sheet's pixels.
        TMontadorImagemScanner m;
        ASSERT_TRUE(m.IniciarQuadro(SANE_FRAME_GRAY, 7016, 7016, -1, 8, 600, 600, erro));
        const QByteArray linha(7016, '\x10');
        for (int i = 0; i < 9921; ++i)
            ASSERT_TRUE(m.Adicionar(linha.constData(), linha.size(), erro));
        EXPECT_FALSE(m.Adicionar(linha.constData(), linha.size(), erro));
    }
}

// An axis the scanner stated as 0 (unknown) or outside 50..1200 dpi reads as
// 0 dpi, not as the screen's density that Qt would otherwise keep.
TEST(TMontadorImagemScanner, KeepsOnlyAPlausibleStatedResolution)
{
    const struct
    {
        double X, Y;
        int DpiX, DpiY;
    } casos[] = {{0, 0, 0, 0}, {150, 0, 150, 0}, {0, 300, 0, 300}, {49, 1201, 0, 0}, {50, 1200, 50, 1200}, {75.6, 300, 76, 300}};
    for (const auto &c : casos) {
        QString erro;
        TMontadorImagemScanner m;
        ASSERT_TRUE(m.IniciarQuadro(SANE_FRAME_GRAY, 4, 4, 1, 8, c.X, c.Y, erro));
        EXPECT_TRUE(m.Adicionar("\x10\x20\x30\x40", 4, erro));
        ASSERT_TRUE(m.FecharQuadro(erro));
        const QImage imagem = m.Imagem(erro);
        ASSERT_FALSE(imagem.isNull()) << erro.toStdString();
        EXPECT_EQ(Dpi(imagem.dotsPerMeterX()), c.DpiX) << c.X << " x " << c.Y;
        EXPECT_EQ(Dpi(imagem.dotsPerMeterY()), c.DpiY) << c.X << " x " << c.Y;
    }
}
