#include "ResultadosTeste.h"

#include "results/Diagnostico.h"

#include <gtest/gtest.h>

namespace {

using T = TTiposDeTeste;
using S = TSubTiposDeTeste;
using V = TVariavelTetron;
constexpr TMao E = TMao::Esquerda;
constexpr TMao D = TMao::Direita;

bool Preto(const QColor &c)
{
    return c.rgb() == qRgb(0, 0, 0);
}
bool VermelhoPuro(const QColor &c)
{
    return c.rgb() == qRgb(255, 0, 0);
}
bool AzulPuro(const QColor &c)
{
    return c.rgb() == qRgb(0, 0, 255);
}

TImagemDiagnostico Cabecalho(TDiagnostico &d, int largura = 730)
{
    TImagemDiagnostico imagem;
    imagem.Imagem = QImage(largura, 10, QImage::Format_RGB32);
    imagem.Left = 10;
    imagem.Top = 21;
    d.montarCabecalho(imagem);
    return imagem;
}

TImagemDiagnostico Dados(TDiagnostico &d)
{
    TImagemDiagnostico imagem;
    imagem.Imagem = QImage(730, 177, QImage::Format_RGB32);
    d.plotarDados(imagem);
    return imagem;
}

} // namespace

TEST(DesenhoDiagnostico, HeaderAtTheDesignWidth)
{
    TDiagnostico d;
    const TImagemDiagnostico imagem = Cabecalho(d);

    EXPECT_EQ(d.GetXDados(), 146);        // 730 * 0.2
    EXPECT_EQ(d.GetXGrafico(), 365);      // 146 + 730 * 0.3
    EXPECT_EQ(d.GetXFimEsquerda(), 253);  // (365 - 146) / 2 = 109, + 146 - 2
    EXPECT_EQ(d.GetXInicioDireita(), 257);
    EXPECT_EQ(d.GetXTetronEsquerda(), 199); // (253 - 146) / 2 = 53, + 146
    EXPECT_EQ(d.GetXTetronDireita(), 311);  // (365 - 257) / 2 = 54, + 257
    // Step (730 - 365) / 24 = 15.
    EXPECT_EQ(d.GetXEscala(-12), 365);
    EXPECT_EQ(d.GetXEscala(-11), 380);
    EXPECT_EQ(d.GetXEscala(0), 545);
    EXPECT_EQ(d.GetXEscala(12), 725);
    // The frame comes 5 pixels after the last tick.
    EXPECT_EQ(imagem.Imagem.width(), 730);
    EXPECT_EQ(imagem.Imagem.height(), 85);
    const RAreaImagem &area = d.GetAreaCabecalho();
    EXPECT_EQ(area.Top, 21);
    EXPECT_EQ(area.Height, 85);
    EXPECT_EQ(area.Left, 10);
    EXPECT_EQ(area.Width, 730);

    const QImage &img = imagem.Imagem;
    const auto preto = [&](int x, int y) { return Preto(QColor(img.pixel(x, y))); };
    // Column lines: XDados over the full height, the hand blocks from F = 28
    // down, the tetron columns from 2F = 56 down, the zero line between F and 2F.
    EXPECT_TRUE(preto(146, 10));
    EXPECT_TRUE(preto(365, 10));
    EXPECT_TRUE(preto(253, 40));
    EXPECT_FALSE(preto(253, 20));
    EXPECT_TRUE(preto(199, 70));
    EXPECT_FALSE(preto(199, 40));
    EXPECT_TRUE(preto(545, 40));
    EXPECT_FALSE(preto(545, 60));
    EXPECT_TRUE(preto(400, 28));
    EXPECT_TRUE(preto(400, 56));
    EXPECT_FALSE(preto(100, 28));
    // Ticks every 4 tetrons, 5 pixels high, at the foot.
    EXPECT_TRUE(preto(425, 82)); // -8: 365 + 4 * 15
    EXPECT_FALSE(preto(425, 78));
    EXPECT_FALSE(preto(410, 82)); // -9 has none
    EXPECT_TRUE(preto(725, 82));   // +12, clear of the frame
    EXPECT_FALSE(preto(727, 82));
    // The frame, 2 pixels wide on every side.
    for (int y : {10, 40, 70}) {
        EXPECT_TRUE(preto(0, y) && preto(1, y));
        EXPECT_TRUE(preto(728, y) && preto(729, y));
    }
    EXPECT_TRUE(preto(300, 0) && preto(300, 1) && preto(300, 84));
}

TEST(DesenhoDiagnostico, DrawingTheHeaderAgainNeverMakesItWider)
{
    TDiagnostico d;
    int largura = 730;
    for (int vez = 0; vez < 6; ++vez) {
        const TImagemDiagnostico imagem = Cabecalho(d, largura);
        EXPECT_EQ(imagem.Imagem.width(), 730);
        EXPECT_EQ(imagem.Imagem.width(), d.GetXEscala(12) + TDiagnostico::FOLGA_DIREITA_ESCALA);
        largura = imagem.Imagem.width();
    }
    // 725: XDados 145; 725 * 0.3 = 217.5, a half, goes to the even 218, so
    // XGrafico 363; step (725 - 5 - 363) / 24 = 14; last tick 363 + 336 = 699.
    TDiagnostico outro;
    EXPECT_EQ(Cabecalho(outro, 725).Imagem.width(), 704);
    EXPECT_EQ(outro.GetXGrafico(), 363);
    EXPECT_EQ(outro.GetXEscala(12), 699);
}

TEST(DesenhoDiagnostico, HandCaptionsTakeTheHandColours)
{
    for (TMao dominante : {TMao::Direita, TMao::Esquerda}) {
        SCOPED_TRACE(NomeMao(dominante).toStdString());
        TDiagnostico d;
        d.MaoDominante = dominante;
        const QImage img = Cabecalho(d).Imagem;
        // Bands F..2F: M.Esquerda in [146, 253], M.Direita in [257, 365],
        // Mão Temperamental in [365, 545], Mão Reacional in [545, 725].
        const QRect esquerda(148, 29, 103, 26);
        const QRect direita(259, 29, 104, 26);
        const bool destro = dominante == TMao::Direita;
        EXPECT_GT(ContarPixels(img, esquerda, destro ? Avermelhado : Azulado), 10);
        EXPECT_EQ(ContarPixels(img, esquerda, destro ? Azulado : Avermelhado), 0);
        EXPECT_GT(ContarPixels(img, direita, destro ? Azulado : Avermelhado), 10);
        EXPECT_EQ(ContarPixels(img, direita, destro ? Avermelhado : Azulado), 0);
        EXPECT_GT(ContarPixels(img, QRect(367, 29, 176, 26), Avermelhado), 10);
        EXPECT_EQ(ContarPixels(img, QRect(367, 29, 176, 26), Azulado), 0);
        EXPECT_GT(ContarPixels(img, QRect(547, 29, 176, 26), Azulado), 10);
        EXPECT_EQ(ContarPixels(img, QRect(547, 29, 176, 26), Avermelhado), 0);
    }
}

class DesenhoDados : public ::testing::Test
{
protected:
    DesenhoDados()
        : FInstalacao(BancoTetronsDemonstracao())
    {
    }

    // Analysis 1 on the demonstration table (DPv: tetron k covers 3k - 1 to
    // 3k + 1): rows Lineogramas (left -30 = -10, right 30 = 10), Escadas
    // (left -27 = -9, right 27 = 9), Círculos (right only, 24 = 8).
    QImage Desenhar(TMao dominante)
    {
        Desenhar(dominante, {{T::Lineogramas, S::Verticais, E, V::DPv, -30},
                             {T::Lineogramas, S::Verticais, D, V::DPv, 30},
                             {T::Escadas, S::Nenhum, E, V::DPv, -27},
                             {T::Escadas, S::Nenhum, D, V::DPv, 27},
                             {T::Circulos, S::Nenhum, D, V::DPv, 24}});
        EXPECT_EQ(FDiagnostico.GetQtdLinhas(), 3);
        return FImagem.Imagem;
    }

    QImage Desenhar(TMao dominante, const std::vector<RMedida> &medidas)
    {
        auto candidato = NovoCandidato(dominante);
        AdicionarMedidas(*candidato, medidas);
        FDiagnostico.MaoDominante = dominante;
        FCabecalho = Cabecalho(FDiagnostico);
        FDiagnostico.montarListaDeVariaveis(*candidato);
        FDiagnostico.definirTipoDeAnalise(1, QStringLiteral("DEM"));
        FImagem = Dados(FDiagnostico);
        return FImagem.Imagem;
    }

    // Separator of row k: 16 (k + 1) plus the height of an 8-point line.
    int Separacao(int k) const
    {
        for (int y = 16 * (k + 1) + 1; y < FImagem.Imagem.height(); ++y)
            if (Preto(QColor(FImagem.Imagem.pixel(200, y))) && Preto(QColor(FImagem.Imagem.pixel(600, y))))
                return y;
        ADD_FAILURE() << "no separator below row " << k;
        return -1;
    }

    TInstalacaoResultados FInstalacao;
    TDiagnostico FDiagnostico;
    TImagemDiagnostico FCabecalho;
    TImagemDiagnostico FImagem;
};

TEST_F(DesenhoDados, EachHandHasItsPolylineInItsColour)
{
    for (TMao dominante : {TMao::Direita, TMao::Esquerda}) {
        SCOPED_TRACE(NomeMao(dominante).toStdString());
        const QImage img = Desenhar(dominante);
        EXPECT_EQ(FImagem.Left, 10);
        EXPECT_EQ(FImagem.Top, 21 + 85 + 2);
        EXPECT_TRUE(FImagem.Visivel);
        EXPECT_EQ(img.width(), 730);
        EXPECT_EQ(img.height(), 177);

        const int s0 = Separacao(0);
        const int s1 = Separacao(1);
        const int s2 = Separacao(2);
        ASSERT_GT(s0, 16);
        ASSERT_EQ(s1 - s0, 16);
        ASSERT_EQ(s2 - s1, 16);
        const auto corEsquerda = dominante == TMao::Direita ? VermelhoPuro : AzulPuro;
        const auto corDireita = dominante == TMao::Direita ? AzulPuro : VermelhoPuro;
        const int meio01 = s0 + 8;
        const int meio12 = s1 + 8;
        // Left line from -10 (x 395) to -9 (x 410); right from 10 (695) to 9 (680),
        // then to 8 (665): the circles row has only a right point.
        EXPECT_GT(ContarPixels(img, QRect(395, meio01, 16, 1), corEsquerda), 0);
        EXPECT_GT(ContarPixels(img, QRect(680, meio01, 16, 1), corDireita), 0);
        EXPECT_GT(ContarPixels(img, QRect(665, meio12, 16, 1), corDireita), 0);
        EXPECT_EQ(ContarPixels(img, QRect(366, meio12, 359, 1), corEsquerda), 0);
        // The points lie on the separators, at the tetron's x.
        EXPECT_TRUE(corEsquerda(QColor(img.pixel(395, s0))));
        EXPECT_TRUE(corDireita(QColor(img.pixel(665, s2))));
    }
}

// A type with one value has no line to draw: its point still shows, a dot
// in the hand's colour around the tetron's place on the separator.
TEST_F(DesenhoDados, AOneValueGraphShowsItsPoint)
{
    Desenhar(TMao::Direita, {{T::Circulos, S::Nenhum, D, V::DPv, 24}});
    ASSERT_EQ(FDiagnostico.GetQtdLinhas(), 1);
    const QImage &img = FImagem.Imagem;
    const int s0 = Separacao(0);
    // Tetron 8 of the right hand lies at x 665.
    EXPECT_GE(ContarPixels(img, QRect(662, s0 - 3, 7, 7), AzulPuro), 9);
    EXPECT_TRUE(AzulPuro(QColor(img.pixel(665, s0 - 2))));
    EXPECT_EQ(ContarPixels(img, QRect(366, 0, 359, img.height()), VermelhoPuro), 0);
}

TEST_F(DesenhoDados, RunsAtBothEndsOfTheScaleShowBesideTheFrame)
{
    // Analysis 1, five rows: the left hand at -12 then +12, the right hand
    // the other way round (DPv 36 is tetron 12 in the demonstration table).
    const std::vector<std::pair<T, S>> testes = {{T::Lineogramas, S::Verticais},
                                                 {T::Escadas, S::Nenhum},
                                                 {T::Circulos, S::Nenhum},
                                                 {T::Cadeias, S::Ascendentes},
                                                 {T::Us, S::Verticais}};
    std::vector<RMedida> medidas;
    for (std::size_t k = 0; k < testes.size(); ++k) {
        const double esquerda = k < 2 ? -36 : 36;
        medidas.push_back({testes[k].first, testes[k].second, E, V::DPv, esquerda});
        medidas.push_back({testes[k].first, testes[k].second, D, V::DPv, -esquerda});
    }
    for (TMao dominante : {TMao::Direita, TMao::Esquerda}) {
        SCOPED_TRACE(NomeMao(dominante).toStdString());
        const QImage img = Desenhar(dominante, medidas);
        ASSERT_EQ(FDiagnostico.GetQtdLinhas(), 5);
        const auto corEsquerda = dominante == TMao::Direita ? VermelhoPuro : AzulPuro;
        const auto corDireita = dominante == TMao::Direita ? AzulPuro : VermelhoPuro;
        const int menos12 = FDiagnostico.GetXEscala(-12);
        const int mais12 = FDiagnostico.GetXEscala(12);
        const int largura = img.width();
        // The scale keeps its place; the frame comes a few pixels after +12.
        EXPECT_EQ(mais12, 725);
        EXPECT_GE(largura - mais12, 4);

        // Between the separators of rows 0 and 1 one hand runs down -12 and
        // the other +12; between rows 2 and 4 the other way round.
        const int s0 = Separacao(0);
        const int s1 = Separacao(1);
        const int s2 = Separacao(2);
        const int s3 = Separacao(3);
        const int s4 = Separacao(4);
        // Clear of the points' dots on the separators.
        const QRect naPrimeira(0, s0 + 4, largura, s1 - s0 - 8);
        const QRect naTerceira(0, s2 + 4, largura, s3 - s2 - 8);
        const QRect naUltima(0, s3 + 4, largura, s4 - s3 - 8);
        const auto coluna = [](const QRect &faixa, int x0, int x1) {
            return QRect(x0, faixa.top(), x1 - x0 + 1, faixa.height());
        };
        for (const auto &[faixa, emMenos12, emMais12] :
             {std::tuple{naPrimeira, corEsquerda, corDireita}, std::tuple{naTerceira, corDireita, corEsquerda},
              std::tuple{naUltima, corDireita, corEsquerda}}) {
            const int altura = faixa.height();
            ASSERT_GT(altura, 6);
            // The whole run shows, in each line of the band.
            EXPECT_EQ(ContarPixels(img, coluna(faixa, menos12 - 1, menos12 + 1), emMenos12), 2 * altura);
            EXPECT_EQ(ContarPixels(img, coluna(faixa, mais12 - 1, mais12 + 1), emMais12), 2 * altura);
            // Then a gap without hand colour, then the frame, untouched.
            EXPECT_EQ(ContarPixels(img, coluna(faixa, mais12 + 2, largura - 3), emMais12), 0);
            EXPECT_EQ(ContarPixels(img, coluna(faixa, largura - 2, largura - 1), Preto), 2 * altura);
        }
    }
}

TEST_F(DesenhoDados, ScaleLinesRunBetweenTheSeparatorsAndZeroIsBold)
{
    const QImage img = Desenhar(TMao::Direita);
    const int s0 = Separacao(0);
    const int s2 = Separacao(2);
    const int y = s0 + 5;
    const auto pretosEm = [&](int x0, int yy) { return ContarPixels(img, QRect(x0 - 2, yy, 5, 1), Preto); };
    EXPECT_EQ(pretosEm(545, y), 2); // tetron 0, pen 2
    EXPECT_EQ(pretosEm(560, y), 1); // tetron 1, pen 1
    EXPECT_EQ(pretosEm(470, y), 1); // tetron -5
    // Not above the first separator nor below the last.
    EXPECT_EQ(pretosEm(560, s0 - 3), 0);
    EXPECT_EQ(pretosEm(560, s2 + 3), 0);
    // Column lines over the full height.
    for (int x : {146, 199, 253, 257, 311, 365})
        EXPECT_TRUE(Preto(QColor(img.pixel(x, 170)))) << x;
}

TEST_F(DesenhoDados, WithoutRowsOnlyColumnsAndFrameAreDrawn)
{
    Desenhar(TMao::Direita);
    FDiagnostico.definirTipoDeAnalise(0, QStringLiteral("DEM"));
    const QImage img = Dados(FDiagnostico).Imagem;
    // Inside the frame, the graph area is white but for the XGrafico column.
    EXPECT_EQ(ContarPixels(img, QRect(367, 3, 355, 171), [](const QColor &c) { return c.rgb() != qRgb(255, 255, 255); }),
              0);
    EXPECT_EQ(ContarPixels(img, QRect(147, 3, 52, 171), Preto), 0);
    EXPECT_EQ(ContarPixels(img, QRect(365, 3, 1, 171), Preto), 171);
    EXPECT_EQ(ContarPixels(img, QRect(0, 80, 2, 1), Preto), 2);
}

TEST(DesenhoDiagnostico, AHighDensityScreenGetsTheSameLayoutWithMorePixels)
{
    TDiagnostico normal;
    const TImagemDiagnostico a = Cabecalho(normal);
    TDiagnostico denso;
    TImagemDiagnostico b;
    b.Imagem = QImage(730, 10, QImage::Format_RGB32);
    b.RazaoPixels = 2.0;
    denso.montarCabecalho(b);

    EXPECT_EQ(denso.GetXGrafico(), normal.GetXGrafico());
    EXPECT_EQ(denso.GetXEscala(12), normal.GetXEscala(12));
    EXPECT_EQ(denso.GetAreaCabecalho().Width, normal.GetAreaCabecalho().Width);
    EXPECT_EQ(b.Imagem.size(), a.Imagem.size() * 2);
    EXPECT_EQ(b.Imagem.devicePixelRatio(), 2.0);
    // The dark pixels of the lines and texts are the same drawing, only finer:
    // four times as many, within what antialiasing of the texts changes.
    const int pretosA = ContarPixels(a.Imagem, a.Imagem.rect(), [](const QColor &c) { return c.lightness() < 100; });
    const int pretosB = ContarPixels(b.Imagem, b.Imagem.rect(), [](const QColor &c) { return c.lightness() < 100; });
    EXPECT_GT(pretosB, 3 * pretosA);
    EXPECT_LT(pretosB, 5 * pretosA);

    TImagemDiagnostico dados;
    dados.Imagem = QImage(730, 177, QImage::Format_RGB32);
    dados.RazaoPixels = 2.0;
    denso.plotarDados(dados);
    EXPECT_EQ(dados.Imagem.size(), QSize(denso.GetAreaCabecalho().Width * 2, 177 * 2));
}
