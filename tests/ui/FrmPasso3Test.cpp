/*
 * Drives the third step's screen, TfrmPasso3, through simulated mouse, key and button events using
 * GoogleTest and QTest. It checks the enabled buttons, the instruction text, zoom, the magnifier,
 * stored and confirmed subtests, deletion, undo and the database rows the screen writes. Each test
 * first builds sheets with Folha, shows the screen with Mostrar and opens a sheet with Abrir. It
 * then selects an area and picks a test before marking, which walks the screen through its states
 * from EstadoSemFolha to EstadoAnalisado. Positions given in millimetres go through Px at 150 dpi,
 * and the messages the screen raises are recorded and answered through Mensagens.
 */
#include "Passo3Teste.h"

#include "analysis/FolhaDeTesteController.h"
#include "analysis/TesteController.h"
#include "model/Teste.h"
#include "persistence/PersistenceTestSupport.h"
#include "services/QVT2Business.h"
#include "ui/assistente/FrmAdicionarTeste.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using T = TTiposDeTeste;
using S = TSubTiposDeTeste;
constexpr TMao D = TMao::Direita;
constexpr TMao E = TMao::Esquerda;

// Millimetres of the marked image to its pixels at 150 dpi.
QPoint Px(double xmm, double ymm)
{
    // Each millimetre is 150 / 25.4 ≈ 5.9 pixels, rounded half away from zero. For example, Px(20,
    // 60) gives (118.11, 354.33), which becomes (118, 354), and Px(120, 60) gives (709, 354).
    return QPoint(static_cast<int>(std::lround(xmm * 150 / 25.4)), static_cast<int>(std::lround(ymm * 150 / 25.4)));
}

// The fixture's helpers and members (Tela, View, Mensagens, Candidato) are shared by every test
// below. The wizard test rebinds Tela, so those helpers then act on the wizard's page.
class FrmPasso3Test : public Passo3Fixture, public ::testing::Test
{
protected:
    // Both corners are inclusive, so the area is 800 × 600 pixels. The zoom test relies on this
    // being larger than the view.
    const QRect Area{QPoint(50, 50), QPoint(849, 649)};

    void ExpectBotoes(uint8_t estado)
    {
        // Labels every failure below with the state being checked, because the helper is called
        // many times per test.
        SCOPED_TRACE(estado);
        EXPECT_EQ(Tela->GetEstadoDoTeste(), estado);
        TfrmPasso3::TBotoesEstado b{};
        // BotoesDoEstado fills one flag per button for the state and returns false for a state it
        // has no entry for.
        ASSERT_TRUE(TfrmPasso3::BotoesDoEstado(estado, b));
        // The order of this array must match the index order of TBotoesEstado, because each widget
        // is compared with the flag at its own index.
        const QWidget *botoes[] = {Tela->btUndo, Tela->btConfirmarAnalise, Tela->btExecutarAnalise, Tela->btReiniciarAnalise,
                                   Tela->btExcluirTeste, Tela->btGirarEsquerda, Tela->btGirarDireita, Tela->btZoomMais,
                                   Tela->btZoomMenos, Tela->btAjustarNaTela, Tela->btTamanhoReal, Tela->imgSelect};
        // Only the first QtdBotoesPasso3 entries are compared, so that count must not exceed the
        // twelve widgets listed.
        for (int i = 0; i < TfrmPasso3::QtdBotoesPasso3; ++i)
            EXPECT_EQ(botoes[i]->isEnabled(), b[static_cast<size_t>(i)]) << botoes[i]->objectName().toStdString();
    }

    QString Tip() const
    {
        QString tip = Tela->GetController()->ObterTesteControllerAtivo().GetTip();
        // The controller's tip may contain '\r'. Turning it into '\n' lets it be compared with the
        // label text, which uses '\n'.
        return tip.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

    // Model line (20,60)-(120,60) and the drawn one (27,55)-(97,55).
    void MarcarLineogramaHorizontal()
    {
        // In pixels, the model line runs (118, 354)-(709, 354) and the drawn one runs (159,
        // 325)-(573, 325).
        Arrastar(Px(20, 60), Px(120, 60));
        Arrastar(Px(27, 55), Px(97, 55));
    }

    // Box around the model circle, then around the drawn one.
    void MarcarCirculos()
    {
        // In pixels, the boxes are (118, 118)-(236, 236) and (136, 94)-(254, 213).
        Arrastar(Px(20, 20), Px(40, 40));
        Arrastar(Px(23, 16), Px(43, 36));
    }
};

} // namespace

TEST_F(FrmPasso3Test, ButtonsAndInstructionFollowTheScreenState)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    // With no sheet opened yet, the view stays disabled and the label asks for a sheet.
    ExpectBotoes(TfrmPasso3::EstadoSemFolha);
    EXPECT_EQ(Tela->AnaliseTIP->text(), QStringLiteral("Selecione no painel à esquerda a folha que você irá analisar."));
    EXPECT_FALSE(View().isEnabled());

    Abrir(folha);
    ExpectBotoes(TfrmPasso3::EstadoFolhaAberta);
    EXPECT_TRUE(View().isEnabled());
    // The opened sheet's node in the list is shown in bold.
    EXPECT_TRUE(Tela->NodeDaFolha(folha)->font(0).bold());
    EXPECT_TRUE(Tela->AnaliseTIP->text().startsWith(
        QStringLiteral("Selecione a área correspondente ao teste que será analisado.\nClique com o botão esquerdo")));

    // Dragging corner to corner over the whole sheet selects Area and moves to
    // EstadoAreaSelecionada.
    Arrastar(Area.topLeft(), Area.bottomRight());
    ExpectBotoes(TfrmPasso3::EstadoAreaSelecionada);
    EXPECT_TRUE(Tela->AnaliseTIP->text().startsWith(QStringLiteral("Defina qual o teste será analisado.\n")));

    ASSERT_TRUE(Tela->EscolherTeste(D, T::Lineogramas, S::Horizontais));
    ExpectBotoes(TfrmPasso3::EstadoTesteEscolhido);
    // The chosen test's image is the 800 × 600 cut of the area, still at 150 dpi, so Px applies to
    // it directly.
    EXPECT_EQ(View().GetImagem().size(), Area.size());
    EXPECT_EQ(View().GetDpiX(), 150);
    // From here on the label shows the active test controller's tip rather than a fixed text.
    EXPECT_EQ(Tela->AnaliseTIP->text(), Tip());
    EXPECT_TRUE(Tip().startsWith(QStringLiteral("Desenhe a linha base do lineograma impressa na folha de teste.\n")));

    // The first drag sets the model line. The tip then asks for the candidate's line while the
    // state stays EstadoMarcando.
    Arrastar(Px(20, 60), Px(120, 60));
    ExpectBotoes(TfrmPasso3::EstadoMarcando);
    EXPECT_TRUE(Tela->AnaliseTIP->text().startsWith(QStringLiteral("Desenhe a última linha base feita pelo candidato.\n")));
    Arrastar(Px(27, 55), Px(97, 55));
    ExpectBotoes(TfrmPasso3::EstadoMarcando);

    // The lengths are derived from the pixels. The drawn line spans 573 − 159 = 414 px, and 414 ×
    // 25.4 / 150 ≈ 70.1 mm, giving CLh. It lies 354 − 325 = 29 px from the model, about 4.9 mm,
    // giving DSh.
    Tela->btExecutarAnalise->click();
    ExpectBotoes(TfrmPasso3::EstadoAnalisado);
    EXPECT_TRUE(Tela->AnaliseTIP->text().startsWith(QStringLiteral("Clique no botão Confirmar Análise")));
    // The drawn line lies 5 mm above the model, 70 mm long (pixels at 150 dpi).
    EXPECT_EQ(Textos(Tela->NodeTesteAtual()), (QStringList{"DPh = -8.0", "DSh = 4.9", "CLh = 70.1"}));

    // The select button toggles. The first click enters EstadoSelecao with the select command and
    // sinks btAjustarElemento2; the second click restores EstadoAnalisado and raises it again.
    Tela->imgSelect->click();
    ExpectBotoes(TfrmPasso3::EstadoSelecao);
    EXPECT_EQ(Tela->btAjustarElemento2->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(Tela->Vetorizador().GetComando(), TComandoDesenho::cdSelecionar);
    Tela->imgSelect->click();
    ExpectBotoes(TfrmPasso3::EstadoAnalisado);
    EXPECT_EQ(Tela->btAjustarElemento2->frameShadow(), QFrame::Raised);
    // The joined text of any shown messages is printed so a failure names them.
    EXPECT_TRUE(Mensagens->Mensagens().empty()) << MensagensMostradas().join(QLatin1Char('|')).toStdString();
}

TEST_F(FrmPasso3Test, TheInstructionsSwitchShowsThemWithItsKnobToTheRight)
{
    Mostrar();
    QSlider *chave = Tela->btnInfo;
    // The switch starts at its maximum, which is the position that shows the instructions panel.
    EXPECT_EQ(chave->value(), chave->maximum());
    EXPECT_TRUE(Tela->pnlInstrucao->isVisible());
    // The arrow keys move the knob the way it shows on screen.
    chave->setFocus();
    // With the knob at the maximum, Left moves it to the minimum and hides the panel; Right brings
    // the panel back.
    QTest::keyClick(chave, Qt::Key_Left);
    EXPECT_EQ(chave->value(), chave->minimum());
    EXPECT_FALSE(Tela->pnlInstrucao->isVisible());
    QTest::keyClick(chave, Qt::Key_Right);
    EXPECT_TRUE(Tela->pnlInstrucao->isVisible());
    // As an assistive tool sets it, without a key or a click.
    chave->setValue(chave->minimum());
    EXPECT_FALSE(Tela->pnlInstrucao->isVisible());
    chave->setValue(chave->maximum());
    EXPECT_TRUE(Tela->pnlInstrucao->isVisible());
}

TEST_F(FrmPasso3Test, ChoosingATestZoomsSoThatTheMouseReachesEveryPixelOfTheArea)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::EscadasECirculos, 837510);
    Mostrar();
    Abrir(folha);
    // Fitted, the whole sheet shows each pixel smaller than a screen pixel.
    ASSERT_LT(View().GetZoom(), 100.0);
    // Returns the fitted zoom in percent, 100 × the smaller of the width and height ratios of
    // viewport to image. For a 200 × 150 image in an 800 × 600 viewport, for example, it would be
    // 400.
    auto ajuste = [this] {
        const QSize tela = View().viewport()->size();
        const QSize imagem = View().GetImagem().size();
        return 100.0 * std::min(static_cast<double>(tela.width()) / imagem.width(), static_cast<double>(tela.height()) / imagem.height());
    };
    // The small area is 200 × 150 pixels. The left-hand case checks that the half turn keeps the
    // same size and zoom.
    const struct { QRect area; TMao mao; } casos[] = {
        {Area, D},                                      // larger than the view: 100 %, scrolled by the user
        {QRect(QPoint(300, 200), QPoint(499, 349)), D}, // small: the whole area, enlarged
        {QRect(QPoint(300, 200), QPoint(499, 349)), E}, // the same, turned half-way round
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.area.width());
        // Each case starts by waiting for the sheet image and ends with Undo, so every choice
        // starts from the opened sheet.
        ASSERT_TRUE(Tela->EsperarImagem());
        Escolher(c.area, c.mao, T::Circulos, S::Nenhum);
        ASSERT_EQ(View().GetImagem().size(), c.area.size());
        // When the area fits at 100 % or more it is shown whole, enlarged to the fitted zoom.
        // Otherwise zoom stays at exactly 100 %, so no image pixel is skipped.
        const bool cabe = ajuste() >= 100.0;
        EXPECT_EQ(cabe, c.area != Area);
        EXPECT_NEAR(View().GetZoom(), cabe ? ajuste() : 100.0, 1e-9);
        // Two neighbouring pixels never share a screen pixel.
        EXPECT_GE(View().PosicaoNaTela({11, 0}).x() - View().PosicaoNaTela({10, 0}).x(), 1.0);
        // For the small area the middle is (100, 75). The viewport's centre must map within 2
        // pixels of it, so the view is centred on the area.
        const QPoint meio(c.area.width() / 2, c.area.height() / 2);
        EXPECT_LE((View().PixelEm(QRectF(View().viewport()->rect()).center()) - meio).manhattanLength(), 2);
        Tela->btUndo->click();
    }
}

TEST_F(FrmPasso3Test, TheMagnifierShowsOnlyWhileAPointIsPlacedWithThatPixelAndItsPosition)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    Abrir(folha);
    // Selecting the area is no point of a mark.
    const QRect area(QPoint(60, 40), QPoint(259, 189));
    // Raw press, move and release events are used so the magnifier can be checked mid-drag.
    const QPointF a = NaTela(area.topLeft()), b = NaTela(area.bottomRight());
    Enviar(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    Enviar(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(View().LupaVisivel());
    Enviar(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(Tela->EscolherTeste(D, T::Lineogramas, S::Horizontais));
    // Lets the view process the change of image before the pointer events below.
    QApplication::processEvents();

    // The corner of the black block lies at (59, 39) of the area.
    const QPoint inicio(20, 39), fim(59, 39);
    // Hovering with no button pressed in the default mode shows no magnifier.
    Enviar(QEvent::MouseMove, NaTela(fim), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(View().LupaVisivel());
    EXPECT_TRUE(View().GetRetanguloLupa().isEmpty());
    Enviar(QEvent::MouseButtonPress, NaTela(inicio), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(View().LupaVisivel());
    Enviar(QEvent::MouseMove, NaTela(fim), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(View().LupaVisivel());
    // The magnifier follows the pointer to the exact image pixel under it.
    EXPECT_EQ(View().GetPixelLupa(), fim);
    const QLocale local;
    // The position is in millimetres with one decimal in the current locale. For (59, 39), that is
    // 59 × 25.4 / 150 ≈ 9.99, shown as "10.0", and 39 × 25.4 / 150 ≈ 6.6.
    EXPECT_EQ(View().GetTextoLupa(), QStringLiteral("x = %1 mm\ny = %2 mm")
                                         .arg(local.toString(fim.x() * 25.4 / 150, 'f', 1), local.toString(fim.y() * 25.4 / 150, 'f', 1)));
    // The magnifier's rectangle is placed so it does not cover the point being placed.
    EXPECT_FALSE(View().GetRetanguloLupa().contains(NaTela(fim).toPoint()));
    // On screen: the pixels around it enlarged, each one a square of its colour.
    const QImage tela = View().viewport()->grab().toImage();
    const QRect ampliada = View().GetAmpliacaoLupa();
    // The enlarged region is LupaPixels image pixels on each side, each drawn LupaAmpliacao screen
    // pixels wide.
    ASSERT_EQ(ampliada.size(), QSize(TVisualizadorFolha::LupaPixels, TVisualizadorFolha::LupaPixels) * TVisualizadorFolha::LupaAmpliacao);
    const int meio = TVisualizadorFolha::LupaPixels / 2;
    int escuros = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // Finds the square for pixel (dx, dy) around the centre, and the (2, 2) offset samples
            // inside the square rather than on its edge.
            const QPoint naLupa = ampliada.topLeft() + QPoint(meio + dx, meio + dy) * TVisualizadorFolha::LupaAmpliacao + QPoint(2, 2);
            const QRgb esperada = View().GetImagem().pixel(fim + QPoint(dx, dy));
            // Only the RGB bits are compared, because the grabbed screen and the image may differ
            // in alpha.
            EXPECT_EQ(tela.pixel(naLupa) & 0xffffff, esperada & 0xffffff) << dx << "," << dy;
            escuros += qGray(esperada) < 100;
        }
    }
    // Requiring some dark and some light pixels among the nine proves the neighbourhood straddles
    // the block's corner, so a shifted magnifier would fail.
    EXPECT_GT(escuros, 0);
    EXPECT_LT(escuros, 9);

    // The release takes the pixel it showed, and it goes.
    Enviar(QEvent::MouseButtonRelease, NaTela(fim), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(View().LupaVisivel());
    ASSERT_EQ(View().QtdObjetos(), 1);
    // The release ends the line at the pixel the magnifier showed, not at some rounded neighbour.
    EXPECT_EQ(View().GetPontos(View().ObjetoNaPosicao(0)).last(), fim);

    // In polyline mode every click places a vertex: it shows as the pointer
    // moves, and goes when the pointer leaves the view.
    View().SetModoMouse(TModoMouseFolha::PoliLinha);
    // In polyline mode the magnifier shows on a plain hover, with no button pressed.
    Enviar(QEvent::MouseMove, NaTela(QPoint(100, 100)), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(View().LupaVisivel());
    EXPECT_EQ(View().GetPixelLupa(), QPoint(100, 100));
    QEvent saida(QEvent::Leave);
    QApplication::sendEvent(View().viewport(), &saida);
    EXPECT_FALSE(View().LupaVisivel());
}

TEST_F(FrmPasso3Test, ConfirmedSubtestsShowFaintlyWhereTheyWereMarkedAndTakeNoClick)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::EscadasECirculos, 837510);
    Mostrar();
    Abrir(folha);
    // A freshly opened sheet with nothing stored has no confirmed subtests to draw.
    EXPECT_TRUE(View().GetTestesConfirmados().empty());
    // Each hand's circles in its own half; the left hand's are turned.
    const struct { TMao mao; QRect area; } casos[] = {
        {D, QRect(QPoint(450, 100), QPoint(849, 649))},
        {E, QRect(QPoint(20, 100), QPoint(419, 649))},
    };
    QStringList nomes;
    for (const auto &c : casos) {
        SCOPED_TRACE(NomeMao(c.mao).toStdString());
        // Each pass waits for the sheet image that confirming the previous pass reloads.
        ASSERT_TRUE(Tela->EsperarImagem());
        Escolher(c.area, c.mao, T::Circulos, S::Nenhum);
        EXPECT_TRUE(View().GetTestesConfirmados().empty());
        MarcarCirculos();
        Tela->btExecutarAnalise->click();
        Tela->btConfirmarAnalise->click();
        ASSERT_TRUE(Mensagens->Mensagens().empty()) << MensagensMostradas().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(Tela->EsperarImagem());

        // Confirmed subtests are named "<test name> da Mão <hand>", and they are listed in the
        // order they were confirmed.
        nomes << NomeTeste(T::Circulos, S::Nenhum) + QStringLiteral(" da Mão ") + NomeMao(c.mao);
        const std::vector<RTesteConfirmado> &confirmados = View().GetTestesConfirmados();
        ASSERT_EQ(static_cast<int>(confirmados.size()), nomes.size());
        const RTesteConfirmado &ultimo = confirmados.back();
        EXPECT_EQ(ultimo.Nome, nomes.last());
        EXPECT_EQ(ultimo.Area, c.area);
        // The sheet's pixels the boxes were dragged on.
        const bool girada = c.mao == E;
        auto naFolha = [&](const QPoint &p) {
            return girada ? QPoint(c.area.right() - p.x(), c.area.bottom() - p.y()) : p + c.area.topLeft();
        };
        auto caixa = [&](const QPoint &p1, const QPoint &p2) {
            const QPoint a = naFolha(p1), b = naFolha(p2);
            // The half turn swaps which dragged corner is top-left, so each box is normalised to
            // its minimum and maximum corners before comparing.
            return QVector<QPoint>{QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))};
        };
        ASSERT_EQ(ultimo.Formas.size(), 2u);
        EXPECT_EQ(ultimo.Formas[0].Tipo, TTipoObjetoVetorial::Retangulo);
        EXPECT_EQ(ultimo.Formas[0].Pontos, caixa(Px(20, 20), Px(40, 40)));
        EXPECT_EQ(ultimo.Formas[1].Pontos, caixa(Px(23, 16), Px(43, 36)));
    }
    QStringList mostrados;
    for (const RTesteConfirmado &t : View().GetTestesConfirmados())
        mostrados << t.Nome;
    EXPECT_EQ(mostrados, nomes);

    // Drawn, in a pale tint of the marks' colour, and no object of the view.
    EXPECT_EQ(View().QtdObjetos(), 0);
    const QPoint canto = View().GetTestesConfirmados()[0].Formas[0].Pontos[0];
    const QImage tela = View().viewport()->grab().toImage();
    int tingidos = 0;
    // Checks the 3 × 3 screen pixels around the first box's corner. A pale mark tint has green
    // well above red with red still above 60.
    const QPoint c = NaTela(canto).toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor cor = tela.pixelColor(c + QPoint(dx, dy));
            tingidos += cor.green() - cor.red() > 40 && cor.red() > 60;
        }
    EXPECT_GT(tingidos, 0);

    // A click on a mark selects nothing; a drag from it selects an area.
    Clicar(canto);
    // In the default mode, a click on a confirmed mark leaves the state at EstadoFolhaAberta.
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
    View().SetModoMouse(TModoMouseFolha::SelecionarObjetos);
    Clicar(canto);
    EXPECT_EQ(View().QtdSelecionados(), 0);
    // With area selection on, a drag that starts on a mark still selects an area and creates no
    // object.
    Tela->Vetorizador().SetSelecaoDeArea(true);
    Arrastar(canto, canto + QPoint(150, 150));
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoAreaSelecionada);
    EXPECT_EQ(View().QtdObjetos(), 0);
    EXPECT_TRUE(Mensagens->Mensagens().empty()) << MensagensMostradas().join(QLatin1Char('|')).toStdString();
}

TEST_F(FrmPasso3Test, OpeningASheetShowsItsStoredSubtestsAndDeletingOneTakesItAway)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    // Stored in millimetres of the area (10, 20)-(310, 420).
    arvore::MarcarLineogramas(*folha, D, S::Horizontais);
    arvore::MarcarLineogramas(*folha, E, S::Verticais);
    TQVT2Business::SaveCandidato(*Candidato);
    Mostrar();
    Abrir(folha);
    const std::vector<RTesteConfirmado> &confirmados = View().GetTestesConfirmados();
    ASSERT_EQ(confirmados.size(), 2u);
    EXPECT_EQ(confirmados[0].Nome, QStringLiteral("Lineogramas Horizontais da Mão Direita"));
    EXPECT_EQ(confirmados[1].Nome, QStringLiteral("Lineogramas Verticais da Mão Esquerda"));
    EXPECT_EQ(confirmados[0].Area, QRect(QPoint(10, 20), QPoint(310, 420)));
    // The model line (20, 60)-(120, 60) mm at 150 dpi, from the area's corner.
    ASSERT_EQ(confirmados[0].Formas.size(), 2u);
    // Millimetres of the area become sheet pixels at 150 dpi plus the area's corner. For example,
    // Px(20, 60) = (118, 354) becomes (128, 374).
    EXPECT_EQ(confirmados[0].Formas[0].Pontos, (QVector<QPoint>{Px(20, 60) + QPoint(10, 20), Px(120, 60) + QPoint(10, 20)}));

    // This is the first test under the first hand node of the analysis tree.
    Tela->tvFolhaAnalise->setCurrentItem(Tela->tvFolhaAnalise->topLevelItem(0)->child(0)->child(0));
    // Answers the confirmation with 6, which the assertions below show lets the deletion go
    // through.
    Mensagens->QueueAnswer(6);
    Tela->btExcluirTeste->click();
    ASSERT_EQ(View().GetTestesConfirmados().size(), 1u);
    EXPECT_EQ(View().GetTestesConfirmados()[0].Nome, QStringLiteral("Lineogramas Verticais da Mão Esquerda"));
}

TEST_F(FrmPasso3Test, ValuesHaveAlwaysOneDecimalTiesToEvenWithTheLocaleSeparator)
{
    const QLocale antes;
    // The default locale is changed for the formatting checks and restored at the end, so later
    // tests see the one they started with.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // 12.25, 0.25 and 0.75 are exact in binary, so they are true ties: 12.25 rounds to 12.2, 0.25
    // to 0.2 and 0.75 to 0.8. The value −0.04 prints as 0,0 without a sign.
    const struct { double valor; const char *texto; } casos[] = {
        {12.25, "12,2"}, {2.46, "2,5"}, {3.0, "3,0"}, {6, "6,0"}, {0.25, "0,2"}, {0.75, "0,8"}, {-4.56, "-4,6"},
        {1234.5, "1234,5"}, {-0.04, "0,0"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TfrmPasso3::FormatarValor(c.valor), QString::fromUtf8(c.texto)) << c.valor;
    // In the C locale the separator becomes a point, which shows the separator is taken from the
    // default locale.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TfrmPasso3::FormatarValor(2.46), QStringLiteral("2.5"));
    QLocale::setDefault(antes);
}

TEST_F(FrmPasso3Test, ConfirmingTheLastMissingTestMakesTheSheetComplete)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::EscadasECirculos, 837510);
    // Three of the sheet's four subtests are stored beforehand, so only the right hand's circles
    // are missing.
    arvore::MarcarEscadas(*folha, E, S::Nenhum);
    arvore::MarcarEscadas(*folha, D, S::Nenhum);
    arvore::MarcarCirculos(*folha, E, S::Nenhum);
    Mostrar();
    // The sheet node's UserRole + 1 value stays 1 until the last missing subtest is confirmed, and
    // then it turns to 0.
    EXPECT_EQ(Tela->NodeDaFolha(folha)->data(0, Qt::UserRole + 1).toInt(), 1);
    Abrir(folha);
    // Both hand nodes already exist from the stored subtests, listed left hand first.
    EXPECT_EQ(Textos(Tela->tvFolhaAnalise->topLevelItem(0)), (QStringList{"Mão Esquerda", "Mão Direita"}));

    Escolher(Area, D, T::Circulos, S::Nenhum);
    MarcarCirculos();
    Tela->btExecutarAnalise->click();
    EXPECT_EQ(Tela->NodeDaFolha(folha)->data(0, Qt::UserRole + 1).toInt(), 1);
    Tela->btConfirmarAnalise->click();

    EXPECT_TRUE(Mensagens->Mensagens().empty()) << MensagensMostradas().join(QLatin1Char('|')).toStdString();
    // After confirmation the screen goes back to the opened sheet: no active test, the whole image
    // of Largura × Altura reloaded, and no drawn objects.
    ExpectBotoes(TfrmPasso3::EstadoFolhaAberta);
    EXPECT_EQ(Tela->NodeDaFolha(folha)->data(0, Qt::UserRole + 1).toInt(), 0);
    EXPECT_FALSE(Tela->GetController()->PossuiTesteAtivo());
    ASSERT_TRUE(Tela->EsperarImagem());
    EXPECT_EQ(View().GetImagem().size(), QSize(Largura, Altura));
    EXPECT_EQ(View().QtdObjetos(), 0);
    // Saved with the examinee: the circles of the right hand are in the database.
    ASSERT_NE(Candidato->GetID(), -1);
    // The rows are sorted by hand, so 'D' comes before 'E'. The right hand's new row is first, and
    // its DP is about 4.0.
    const auto linhas = TRawDb(Instalacao.Banco).Rows(QStringLiteral("SELECT Tipo, Mao, DP FROM Teste WHERE Tipo = 'CI' ORDER BY Mao"));
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0][1].toString(), QStringLiteral("D"));
    EXPECT_NEAR(linhas[0][2].toDouble(), 4.0, 0.2);
}

TEST_F(FrmPasso3Test, AnAnalysedTestIsDisabledInThePopupForThatHandOnAnySheet)
{
    TFolhaDeTeste *primeira = Folha(TTipoFolha::Lineogramas, 837509);
    TFolhaDeTeste *segunda = Folha(TTipoFolha::Lineogramas, 837600);
    // The horizontal lines are stored on the first sheet only, yet the popup for the second sheet
    // must still disable them for the right hand.
    arvore::MarcarLineogramas(*primeira, D, S::Horizontais);
    Mostrar();
    Abrir(segunda);
    Arrastar(Area.topLeft(), Area.bottomRight());

    const QString horizontais = NomeTeste(T::Lineogramas, S::Horizontais);
    ASSERT_NE(ItemDoMenu(D, horizontais), nullptr);
    // The same test stays enabled for the other hand, as does the other subtype for the same hand.
    EXPECT_FALSE(ItemDoMenu(D, horizontais)->isEnabled());
    EXPECT_TRUE(ItemDoMenu(E, horizontais)->isEnabled());
    EXPECT_TRUE(ItemDoMenu(D, NomeTeste(T::Lineogramas, S::Verticais))->isEnabled());
    // The popup has one entry per hand, with the left hand first.
    EXPECT_EQ(Tela->MenuTestes()->actions().size(), 2);
    EXPECT_EQ(Tela->MenuTestes()->actions()[0]->text(), QStringLiteral("Mão Esquerda"));
    // Choosing a disabled entry directly is refused as well, not just greyed out in the popup.
    EXPECT_FALSE(Tela->EscolherTeste(D, T::Lineogramas, S::Horizontais));

    // Dropping the selection takes the popup away.
    Clicar(QPoint(5, 5));
    // (5, 5) lies outside Area, which starts at (50, 50). Clicking there drops the selection and
    // empties the popup.
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
    EXPECT_TRUE(Tela->MenuTestes()->isEmpty());
}

TEST_F(FrmPasso3Test, LeftHandStairsAndCirclesAreTurnedHalfWayRound)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::EscadasECirculos, 837510);
    Mostrar();
    Abrir(folha);
    // The black block lies in the upper left corner of the sheet.
    const QRect area(QPoint(0, 0), QPoint(449, 349));
    // The area is 450 × 350 pixels. Turned half-way round, image pixel (10, 10) comes from sheet
    // pixel (449 − 10, 349 − 10) = (439, 339), so the dark block appears at the opposite corner
    // for the left hand.
    const struct { TMao mao; T tipo; bool girada; } casos[] = {
        {E, T::Escadas, true}, {D, T::Escadas, false}, {E, T::Circulos, true}, {D, T::Circulos, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE((NomeMao(c.mao) + NomeTipoDeTeste(c.tipo)).toStdString());
        ASSERT_TRUE(Tela->EsperarImagem());
        Escolher(area, c.mao, c.tipo, S::Nenhum);
        const QImage &imagem = View().GetImagem();
        ASSERT_EQ(imagem.size(), area.size());
        EXPECT_EQ(View().GetDpiY(), 150);
        EXPECT_EQ(qGray(imagem.pixel(10, 10)) < 100, !c.girada);
        EXPECT_EQ(qGray(imagem.pixel(439, 339)) < 100, c.girada);
        // Undo right after the choice returns to the opened sheet and leaves no test on the sheet.
        Tela->btUndo->click();
        EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
        EXPECT_EQ(folha->GetTestes().GetCount(), 0);
    }
}

TEST_F(FrmPasso3Test, SelectingTwoMarksWarnsAndClearsTheSelection)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    Abrir(folha);
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    MarcarLineogramaHorizontal();
    // As an assistive tool switches it, without a click.
    Tela->imgSelect->setChecked(true);
    ASSERT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoSelecao);

    // (70, 60) mm lies on the model line. (60, 55) mm, clicked with Shift, lies on the drawn line,
    // so the selection would grow to two.
    Clicar(Px(70, 60));
    EXPECT_EQ(Tela->Vetorizador().QtdObjetosSelecionados(), 1);
    EXPECT_TRUE(Mensagens->Mensagens().empty());
    Clicar(Px(60, 55), Qt::ShiftModifier);

    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens->Mensagens()[0].Texto, QStringLiteral("Só é permitido selecionar um elemento gráfico de cada vez."));
    EXPECT_EQ(Mensagens->Mensagens()[0].Tipo, TTipoMensagem::tmAlerta);
    // The alert also clears the selection while the screen stays in EstadoSelecao.
    EXPECT_EQ(Tela->Vetorizador().QtdObjetosSelecionados(), 0);
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoSelecao);
}

TEST_F(FrmPasso3Test, MovingAMarkAfterTheAnalysisListsTheValuesAgain)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    Abrir(folha);
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    MarcarLineogramaHorizontal();
    Tela->btExecutarAnalise->click();
    const QStringList antes = Textos(Tela->NodeTesteAtual());
    Tela->imgSelect->click();

    // Drag the drawn line 5 mm further from the model: its deviation grows.
    Clicar(Px(60, 55));
    // Moving the drawn line from 55 to 50 mm moves it a further 5 mm from the model at 60 mm.
    Arrastar(Px(60, 55), Px(60, 50));
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoSelecao);
    EXPECT_TRUE(Mensagens->Mensagens().empty()) << MensagensMostradas().join(QLatin1Char('|')).toStdString();
    const QStringList depois = Textos(Tela->NodeTesteAtual());
    EXPECT_EQ(depois.size(), antes.size());
    EXPECT_NE(depois, antes);
    // Element 1 is the second marked element, the drawn line. Its coordinates are in millimetres.
    const auto *reta = dynamic_cast<const TReta *>(Tela->GetController()->ObterTesteAtivo().GetElementos().GetItems(1));
    ASSERT_NE(reta, nullptr);
    // One pixel is about 0.17 mm, so 0.3 mm allows for rounding in both the drag and Px.
    EXPECT_NEAR(reta->GetP1().GetY(), 50, 0.3);
}

TEST_F(FrmPasso3Test, UndoInState1KeepsTheTreeAndInState3DropsTheTest)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    arvore::MarcarLineogramas(*folha, E, S::Verticais);
    Mostrar();
    Abrir(folha);
    QTreeWidgetItem *raiz = Tela->tvFolhaAnalise->topLevelItem(0);
    // The root's and first hand's texts are captured, so the tree can be shown unchanged after the
    // undo.
    const QStringList arvoreAntes = Textos(raiz) + Textos(raiz->child(0));

    Arrastar(Area.topLeft(), Area.bottomRight());
    Tela->btUndo->click();
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
    // The same root item pointer shows the tree was kept rather than rebuilt.
    EXPECT_EQ(Tela->tvFolhaAnalise->topLevelItem(0), raiz);
    EXPECT_EQ(Textos(raiz) + Textos(raiz->child(0)), arvoreAntes);
    EXPECT_FALSE(Tela->Vetorizador().PossuiAreaSelecionada());

    ASSERT_TRUE(Tela->EsperarImagem());
    // Choosing a test for the right hand adds its hand node next to the stored left hand's node.
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    EXPECT_EQ(Textos(Tela->tvFolhaAnalise->topLevelItem(0)), (QStringList{"Mão Esquerda", "Mão Direita"}));
    Arrastar(Px(20, 60), Px(120, 60));
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoMarcando);
    // Marking the first line already holds the new test on the sheet, next to the stored one.
    EXPECT_EQ(folha->GetTestes().GetCount(), 2);
    // Undo while marking drops the whole new test: it is removed from the sheet, its hand node and
    // the current node go, and the full sheet image is reloaded.
    Tela->btUndo->click();

    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
    EXPECT_EQ(folha->GetTestes().GetCount(), 1);
    EXPECT_EQ(Textos(Tela->tvFolhaAnalise->topLevelItem(0)), (QStringList{"Mão Esquerda"}));
    EXPECT_EQ(Tela->NodeTesteAtual(), nullptr);
    EXPECT_EQ(View().QtdObjetos(), 0);
    ASSERT_TRUE(Tela->EsperarImagem());
    EXPECT_EQ(View().GetImagem().size(), QSize(Largura, Altura));
}

TEST_F(FrmPasso3Test, DeletingTheLastTestOfAHandRemovesTheHandNode)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    arvore::MarcarLineogramas(*folha, D, S::Horizontais);
    arvore::MarcarLineogramas(*folha, E, S::Verticais);
    TQVT2Business::SaveCandidato(*Candidato);
    Mostrar();
    Abrir(folha);
    QTreeWidgetItem *raiz = Tela->tvFolhaAnalise->topLevelItem(0);
    ASSERT_EQ(Textos(raiz), (QStringList{"Mão Direita", "Mão Esquerda"}));
    QTreeWidgetItem *teste = raiz->child(0)->child(0);
    // Nothing is selected in the tree yet, so deletion is disabled.
    EXPECT_FALSE(Tela->btExcluirTeste->isEnabled());

    // A hand node cannot be deleted; a test node can, in state 0.
    Tela->tvFolhaAnalise->setCurrentItem(raiz->child(0));
    EXPECT_FALSE(Tela->btExcluirTeste->isEnabled());
    Tela->tvFolhaAnalise->setCurrentItem(teste);
    ASSERT_TRUE(Tela->btExcluirTeste->isEnabled());

    // "Não" keeps it.
    Mensagens->QueueAnswer(7);
    // The question names the test, and its default is the second button.
    Tela->btExcluirTeste->click();
    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens->Mensagens()[0].Texto,
              QStringLiteral("Confirma a exclusão do teste: Lineogramas Horizontais da Mão Direita?"));
    EXPECT_EQ(Mensagens->Mensagens()[0].Padrao, TBotaoPadrao::bpSegundo);
    EXPECT_EQ(folha->GetTestes().GetCount(), 2);

    // The test node is fetched again from the tree rather than reusing the earlier pointer.
    Tela->tvFolhaAnalise->setCurrentItem(Tela->tvFolhaAnalise->topLevelItem(0)->child(0)->child(0));
    Mensagens->QueueAnswer(6);
    Tela->btExcluirTeste->click();
    EXPECT_EQ(folha->GetTestes().GetCount(), 1);
    EXPECT_EQ(Textos(Tela->tvFolhaAnalise->topLevelItem(0)), (QStringList{"Mão Esquerda"}));
    // The deletion reaches the database, which is left with the left hand's row only.
    EXPECT_EQ(TRawDb(Instalacao.Banco).Rows(QStringLiteral("SELECT Mao FROM Teste")),
              (QList<QVariantList>{QVariantList{QStringLiteral("E")}}));
}

TEST_F(FrmPasso3Test, ARefusedMarkLeavesTheViewWithItsMessage)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::EscadasECirculos, 837510);
    Mostrar();
    Abrir(folha);
    Escolher(Area, D, T::Circulos, S::Nenhum);
    MarcarCirculos();
    ASSERT_EQ(View().QtdObjetos(), 2);
    // A third box on the circles test is refused with an error. The view and the active test keep
    // their two elements, and marking goes on.
    Arrastar(Px(60, 60), Px(70, 70));

    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens->Mensagens()[0].Tipo, TTipoMensagem::tmErro);
    EXPECT_FALSE(Mensagens->Mensagens()[0].Texto.isEmpty());
    EXPECT_EQ(View().QtdObjetos(), 2);
    EXPECT_EQ(Tela->GetController()->ObterTesteAtivo().GetElementos().GetCount(), 2);
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoMarcando);
}

TEST_F(FrmPasso3Test, LeavingOrSwitchingSheetsMidAnalysisAsksFirst)
{
    TFolhaDeTeste *primeira = Folha(TTipoFolha::Lineogramas, 837509);
    TFolhaDeTeste *segunda = Folha(TTipoFolha::ZigueZague, 76635);
    Mostrar();
    Abrir(primeira);
    bool allow = false;
    // With no analysis in progress, leaving is allowed without a question.
    Tela->BeforeCancel(allow);
    EXPECT_TRUE(allow);
    EXPECT_TRUE(Mensagens->Mensagens().empty());

    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    Arrastar(Px(20, 60), Px(120, 60));
    // Answering 7 to the question keeps the first sheet, its state and its half-marked test.
    Mensagens->QueueAnswer(7);
    Tela->AbrirFolha(segunda);
    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens->Mensagens()[0].Texto,
              QStringLiteral("Você está no meio da análise de um teste, deseja sair assim mesmo?"));
    EXPECT_EQ(Mensagens->Mensagens()[0].Padrao, TBotaoPadrao::bpSegundo);
    EXPECT_EQ(Tela->GetFolhaAtual(), primeira);
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoMarcando);
    EXPECT_EQ(primeira->GetTestes().GetCount(), 1);

    // Answering 6 switches sheets and discards the half-marked test. The bold mark moves to the
    // new sheet.
    Mensagens->QueueAnswer(6);
    Tela->AbrirFolha(segunda);
    ASSERT_TRUE(Tela->EsperarImagem());
    EXPECT_EQ(Tela->GetFolhaAtual(), segunda);
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
    EXPECT_EQ(primeira->GetTestes().GetCount(), 0);
    EXPECT_FALSE(Tela->NodeDaFolha(primeira)->font(0).bold());
    EXPECT_TRUE(Tela->NodeDaFolha(segunda)->font(0).bold());

    QString anterior, proximo;
    // The screen supplies the wizard's captions for the previous and next steps.
    Tela->GetButtonCaption(anterior, proximo);
    EXPECT_EQ(anterior, QStringLiteral("Captura das Folhas"));
    EXPECT_EQ(proximo, QStringLiteral("Resultado da Mensuração"));
}

TEST_F(FrmPasso3Test, EscDropsTheDrawingInProgress)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    Abrir(folha);
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    const QPointF a = NaTela(Px(20, 60)), b = NaTela(Px(120, 60));
    // Esc arrives between the press and the release, while a line is being dragged.
    Enviar(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    Enviar(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&View(), &esc);
    // Esc is accepted, and the later release draws nothing, so the state stays at
    // EstadoTesteEscolhido.
    EXPECT_TRUE(esc.isAccepted());
    Enviar(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(View().QtdObjetos(), 0);
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoTesteEscolhido);
    EXPECT_TRUE(Mensagens->Mensagens().empty());
    // The next drag draws as usual.
    Arrastar(Px(20, 60), Px(120, 60));
    EXPECT_EQ(View().QtdObjetos(), 1);
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoMarcando);

    // A polyline being clicked goes away; with nothing to drop, Esc goes on
    // to the window.
    View().SetModoMouse(TModoMouseFolha::PoliLinha);
    Clicar(Px(30, 30));
    Clicar(Px(40, 40));
    // The two clicks start a polyline, which counts as a second object next to the line drawn
    // before.
    ASSERT_EQ(View().QtdObjetos(), 2);
    QKeyEvent esc2(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&View(), &esc2);
    // The first Esc removes only the polyline in progress.
    EXPECT_EQ(View().QtdObjetos(), 1);
    QKeyEvent esc3(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&View(), &esc3);
    // With nothing left to drop, Esc is not accepted, so it propagates to the window.
    EXPECT_FALSE(esc3.isAccepted());
}

TEST_F(FrmPasso3Test, InTheWizardMovingOnMidAnalysisAsksAndSavesNoHalfMarkedTest)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    TQVT2Business::SaveCandidato(*Candidato);
    // The examinee is saved first, so the wizard builds its pages for a stored candidate.
    TfrmAdicionarTeste wizard(*Candidato);
    wizard.resize(1008, 612);
    wizard.show();
    // Page index 2 is this screen. The fixture's Tela is repointed to the wizard's own page, so
    // the helpers act on it.
    wizard.MostrarPasso(2);
    QApplication::processEvents();
    Tela = dynamic_cast<TfrmPasso3 *>(wizard.GetPaginaAtual());
    ASSERT_NE(Tela, nullptr);
    EXPECT_EQ(wizard.windowTitle().left(20), QStringLiteral("Análise Quantitativa"));
    EXPECT_EQ(Tela->GetCandidatoDaTela(), Candidato.get());
    ASSERT_NE(Tela->NodeDaFolha(folha), nullptr);
    Abrir(folha);
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    Arrastar(Px(20, 60), Px(120, 60));
    auto *proximo = wizard.findChild<QPushButton *>(QStringLiteral("btnProximo"));
    ASSERT_NE(proximo, nullptr);

    // Answering 7 keeps the wizard on page 2.
    Mensagens->QueueAnswer(7);
    proximo->click();
    EXPECT_EQ(wizard.PaginaAtual(), 2);
    ASSERT_EQ(Mensagens->Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens->Mensagens()[0].Texto,
              QStringLiteral("Você está no meio da análise de um teste, deseja sair assim mesmo?"));

    // Answering 6 moves on to page 3, and the half-marked test is neither kept on the sheet nor
    // written to the database.
    Mensagens->QueueAnswer(6);
    proximo->click();
    EXPECT_EQ(wizard.PaginaAtual(), 3);
    EXPECT_EQ(folha->GetTestes().GetCount(), 0);
    EXPECT_TRUE(TRawDb(Instalacao.Banco).Rows(QStringLiteral("SELECT ID FROM Teste")).isEmpty());
}

TEST_F(FrmPasso3Test, EveryControlHasItsNameAndTheTabOrderFollowsTheReading)
{
    Mostrar();
    // Accessible names match the visible captions so assistive tools read the same words.
    const struct { QWidget *controle; const char *nome; } nomes[] = {
        {Tela->btUndo, "Desfazer Marcações"},
        {Tela->btConfirmarAnalise, "Confirmar Análise"},
        {Tela->btExecutarAnalise, "Analisar"},
        {Tela->btExcluirTeste, "Excluir Análise"},
        {Tela->btReiniciarAnalise, "Reiniciar Análise"},
        {Tela->btGirarEsquerda, "Girar a imagem para esquerda"},
        {Tela->btGirarDireita, "Girar a imagem para direita"},
        {Tela->btZoomMais, "Mais Zoom"},
        {Tela->btZoomMenos, "Menos Zoom"},
        {Tela->btAjustarNaTela, "Ajustar a imagem na tela"},
        {Tela->btTamanhoReal, "Imagem no tamanho real"},
        {Tela->imgSelect, "Selecionar Marcações"},
    };
    for (const auto &n : nomes)
        EXPECT_EQ(n.controle->accessibleName(), QString::fromUtf8(n.nome)) << n.controle->objectName().toStdString();
    // Picture buttons show their shortcut in the hint.
    EXPECT_EQ(Tela->btZoomMais->toolTip(), QStringLiteral("Mais Zoom (Ctrl++)"));
    // Picture buttons show their shortcut in parentheses after the name in the hint.
    EXPECT_EQ(Tela->btTamanhoReal->toolTip(), QStringLiteral("Imagem no tamanho real (Ctrl+1)"));
    EXPECT_FALSE(Tela->btnInfo->accessibleName().isEmpty());
    EXPECT_FALSE(View().accessibleName().isEmpty());

    // Walks the focus chain from the sheet list, keeping each tab-focusable widget of this screen
    // once. The viewport is skipped because the view itself stands for it.
    QWidgetList ordem;
    QWidget *w = Tela->tvFolhasDeTeste;
    // The focus chain is circular, so the 500-step cap ends the walk.
    for (int i = 0; i < 500 && w != nullptr; ++i, w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && !ordem.contains(w) && Tela->isAncestorOf(w) && w != View().viewport())
            ordem << w;
    }
    const QWidgetList esperada = {Tela->tvFolhasDeTeste, Tela->tvFolhaAnalise, &View(), Tela->btExecutarAnalise,
                                  Tela->btConfirmarAnalise, Tela->btReiniciarAnalise, Tela->btUndo, Tela->btExcluirTeste};
    // Only the leading widgets are compared, so controls after the last listed button may follow
    // in any order.
    EXPECT_EQ(ordem.mid(0, esperada.size()), esperada);
}
