/*
 * Drives the fixture's step-3 screen through assisted marking. The suggester and the feature
 * extractor are replaced by lambdas, so the test fixes every proposal and snap target, and each
 * request is counted in Pedidos, with the last one kept in UltimoPedido. The tests drag areas,
 * click buttons, press keys and move the mouse, then check the proposals shown, the screen state,
 * the mouse mode and the elements the active test stores in millimetres. The first test marks the
 * same truth marks twice, once by accepted proposals and once by replay by hand, and compares what
 * each stores.
 */
#include "TestSupport.h"

#include "Passo3Teste.h"

#include "analysis/FolhaDeTesteController.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/Teste.h"
#include "ui/ajuda/ReproducaoMarcacao.h"

#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using T = TTiposDeTeste;
using S = TSubTiposDeTeste;
constexpr TMao D = TMao::Direita;
constexpr TMao E = TMao::Esquerda;

// Converts a pixel of a 150 dpi sheet to the millimetres the stored elements are compared in: 354
// px gives 354 × 25.4 / 150 ≈ 59.94 mm.
double Mm(int pixels)
{
    return pixels * 25.4 / 150;
}

// What a test keeps: its area, each element's kind and points in
// millimetres, and its values.
QStringList Guardado(const TTeste &teste)
{
    QStringList linhas;
    linhas << QStringLiteral("area %1 %2 %3 %4").arg(teste.GetX1()).arg(teste.GetY1()).arg(teste.GetX2()).arg(teste.GetY2());
    // Fixed six decimals, so two tests compare equal when their coordinates agree to that many
    // places.
    auto p = [](const TPonto &ponto) { return QStringLiteral("(%1, %2)").arg(ponto.GetX(), 0, 'f', 6).arg(ponto.GetY(), 0, 'f', 6); };
    const TElementosTeste &elementos = teste.GetElementos();
    // One line per element in the test's order, so the comparison also requires both markings to
    // store elements in the same order.
    for (int i = 0; i < elementos.GetCount(); ++i) {
        const TElementoGrafico *e = elementos.GetItems(i);
        // An element of none of the four kinds becomes "outro", so a difference of kind shows as
        // different lines.
        if (const auto *reta = dynamic_cast<const TReta *>(e))
            linhas << QStringLiteral("reta ") + p(reta->GetP1()) + p(reta->GetP2());
        else if (const auto *quadrado = dynamic_cast<const TQuadrado *>(e))
            linhas << QStringLiteral("quadrado ") + p(quadrado->GetP1()) + p(quadrado->GetP2());
        else if (const auto *poliLinha = dynamic_cast<const TPoliLinha *>(e)) {
            QString texto = QStringLiteral("polilinha ");
            for (int k = 0; k < poliLinha->GetPontos().GetCount(); ++k)
                texto += p(*poliLinha->GetPontos().GetItems(k));
            linhas << texto;
        } else if (const auto *ponto = dynamic_cast<const TPonto *>(e))
            linhas << QStringLiteral("ponto ") + p(*ponto);
        else
            linhas << QStringLiteral("outro");
    }
    // ListaVariaveis is reached through a const_cast on the const test; the values are printed
    // with six decimals, like the points.
    for (const RVariavelTeste &v : const_cast<TTeste &>(teste).ListaVariaveis())
        linhas << v.Nome + QStringLiteral(" = ") + QString::number(v.Valor, 'f', 6);
    return linhas;
}

// Builds one proposed mark. The default confidence 0.9 is drawn in the plain proposal colour in
// the tests below, while 0.4 is drawn as doubtful.
assist::TMarcaProposta Marca(assist::TTipoMarca tipo, std::vector<assist::TPixel> pontos, double confianca = 0.9,
                             const std::string &descricao = "uma marcação")
{
    assist::TMarcaProposta m;
    m.Tipo = tipo;
    m.Pontos = std::move(pontos);
    m.Confianca = confianca;
    m.Descricao = descricao;
    return m;
}

// A proposed line from a to b, in pixels of the area shown.
assist::TMarcaProposta Reta(QPoint a, QPoint b, double confianca = 0.9, const std::string &descricao = "uma linha")
{
    return Marca(assist::TTipoMarca::Reta, {{a.x(), a.y()}, {b.x(), b.y()}}, confianca, descricao);
}

class MarcacaoAssistidaTest : public Passo3Fixture, public ::testing::Test
{
protected:
    // Both corners lie inside the rectangle, so the area is 800 by 600 pixels.
    const QRect Area{QPoint(50, 50), QPoint(849, 649)};

    // The switched-off test stores its choice for the user. Without this removal, later tests
    // would start with suggestions off.
    MarcacaoAssistidaTest()
    {
        // Each test starts from the setting's default (on).
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dorv"), QStringLiteral("Dorv"))
            .remove(QStringLiteral("Marcacao"));
    }

    // The screen with its proposals and snap targets given by the test.
    void MostrarCom(assist::TProposta proposta, assist::TFeicoes feicoes = {})
    {
        Mostrar();
        Propor(std::move(proposta));
        // The extractor ignores the image and both numbers, and returns the same copied features
        // for every request.
        Tela->SetExtratorFeicoes([feicoes](const assist::TImagemCinza &, double, double) { return feicoes; });
        Janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Janela.get()));
    }
    void Propor(assist::TProposta proposta)
    {
        // The proposal is copied into the lambda, so every request returns the same marks, whether
        // it comes from choosing a test, the button or F6.
        Tela->SetSugestor([this, proposta](const assist::TPedido &pedido) {
            ++Pedidos;
            UltimoPedido = pedido;
            return proposta;
        });
    }

    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        // The test's popup, closed, leaves the window to be activated again
        // (offscreen, once its own events are through).
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(5);
            if (QApplication::activeWindow() != Janela.get()) {
                Janela->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(Janela.get()));
            }
        }
        // The key goes to the focused widget, or to the view's viewport when nothing has focus.
        // Pending events are then processed so the screen's answer is in place for the next
        // assertion.
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : View().viewport(), tecla, modificadores);
        QApplication::processEvents();
    }

    // A press and release in the middle of the proposal's object: selects it.
    void SelecionarProposta(size_t i)
    {
        // Integer midpoint of the first and last points. For the line (118, 354)-(709, 150) it is
        // (413, 252), which lies on the line itself.
        const auto &pontos = Tela->GetPropostas().at(i).Pontos;
        const QPoint meio((pontos.front().X + pontos.back().X) / 2, (pontos.front().Y + pontos.back().Y) / 2);
        Clicar(meio);
    }

    // The test the controller is marking now; accepting proposals or drawing adds to its elements.
    const TTeste &Ativo() const { return Tela->GetController()->ObterTesteAtivo(); }

    // Requests since the last reset; a test resets it where only later requests count.
    int Pedidos = 0;
    assist::TPedido UltimoPedido;
};

// --- Accepting stores what the hand stores ----------------------------------------

struct RCaso
{
    // Name for SCOPED_TRACE, the sheet type to create, and the truth's subtest with its area and
    // marks in whole-sheet pixels.
    const char *Nome;
    TTipoFolha Folha;
    RSubtesteVerdade Subteste;
};

// Marks of generated sheets (whole sheet pixels), every kind of mark and both
// the plain and the turned area.
std::vector<RCaso> Casos()
{
    using M = RMarcaVerdade;
    std::vector<RCaso> casos;
    // Two lines, the first one horizontal, as the lineogram's base must be.
    casos.push_back({"lineograma", TTipoFolha::Lineogramas,
                     {T::Lineogramas, S::Horizontais, E, QRect(QPoint(71, 974), QPoint(601, 1210)),
                      {{M::Reta, {{181, 1092}, {492, 1092}}}, {M::Reta, {{202, 1081}, {531, 1078}}}}, {}}});
    // A line, then one vertices mark of eleven points.
    casos.push_back({"zigue-zague", TTipoFolha::ZigueZague,
                     {T::ZigueZague, S::Egocipeto, E, QRect(QPoint(118, 83), QPoint(412, 849)),
                      {{M::Reta, {{177, 142}, {354, 142}}},
                       {M::Vertices,
                        {{342, 134}, {228, 197}, {336, 253}, {220, 316}, {326, 383}, {211, 440}, {314, 501}, {201, 560}, {315, 627},
                         {191, 685}, {303, 748}}}},
                      {}}});
    // Each rectangle is given with its lower right corner first, and the proposal keeps that
    // order.
    casos.push_back({"círculos girados", TTipoFolha::EscadasECirculos,
                     {T::Circulos, S::Nenhum, E, QRect(QPoint(856, 177), QPoint(1180, 501)),
                      {{M::Retangulo, {{1075, 396}, {960, 281}}}, {M::Retangulo, {{1103, 380}, {978, 255}}}}, {}}});
    RSubtesteVerdade escadas{T::Escadas, S::Nenhum, E, QRect(QPoint(59, 118), QPoint(767, 590)), {{M::Reta, {{378, 522}, {378, 153}}}}, {}};
    // Nineteen clicks. (178, 291) and (360, 499) each appear twice, so repeated clicks on one
    // point are part of the case.
    for (const QPoint &p : {QPoint(178, 291), QPoint(360, 499), QPoint(106, 205), QPoint(142, 248), QPoint(178, 291), QPoint(214, 332),
                            QPoint(251, 371), QPoint(287, 412), QPoint(323, 453), QPoint(360, 499), QPoint(396, 499), QPoint(432, 463),
                            QPoint(469, 430), QPoint(505, 399), QPoint(541, 364), QPoint(578, 328), QPoint(614, 290), QPoint(650, 257),
                            QPoint(686, 220)})
        escadas.Marcas.push_back({M::Clique, {p}});
    casos.push_back({"escadas giradas", TTipoFolha::EscadasECirculos, escadas});
    // One line, one click, then ten more lines, so two kinds of mark alternate in one subtest.
    RSubtesteVerdade paralelas{T::Paralelas, S::Egocipeto, E, QRect(QPoint(59, 47), QPoint(530, 1080)),
                               {{M::Reta, {{130, 88}, {448, 88}}}, {M::Clique, {{289, 311}}}}, {}};
    for (const auto &[a, b] : std::vector<std::pair<QPoint, QPoint>>{{{157, 338}, {423, 337}}, {{160, 397}, {423, 394}},
                                                                     {{165, 453}, {427, 454}}, {{148, 507}, {452, 512}},
                                                                     {{182, 564}, {427, 566}}, {{159, 624}, {459, 621}},
                                                                     {{183, 678}, {441, 680}}, {{191, 736}, {431, 734}},
                                                                     {{206, 791}, {422, 791}}, {{204, 847}, {436, 848}}})
        paralelas.Marcas.push_back({M::Reta, {a, b}});
    casos.push_back({"paralelas", TTipoFolha::ParalelasEgocipetasEUsSagitais, paralelas});
    return casos;
}

// A blank A4 sheet at 150 dpi with a black square just inside the area's
// upper left corner, to tell where the turned area puts it.
TFolhaDeTeste *FolhaEmBranco(TAvaliacao &avaliacao, TTipoFolha tipo, int32_t numero, const QRect &area)
{
    // The sheet is created in the evaluation's tree, and its image is written as PNG under the
    // sheet's own file name, so opening the sheet loads this image.
    TFolhaDeTeste *folha = arvore::NovaFolha(avaliacao, tipo, numero);
    QImage imagem(1240, 1754, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    // The square covers pixels 5 to 14 right of and below the area's corner.
    p.fillRect(QRect(area.topLeft() + QPoint(5, 5), QSize(10, 10)), Qt::black);
    p.end();
    // 5906 dots per metre × 0.0254 ≈ 150.01 dpi, which the request's DpiX must carry as 150.
    imagem.setDotsPerMeterX(5906);
    imagem.setDotsPerMeterY(5906);
    EXPECT_TRUE(imagem.save(folha->GetNomeArquivoCompleto(), "PNG"));
    return folha;
}

const TTeste *TesteDaFolha(TFolhaDeTeste &folha)
{
    // Null unless the sheet holds exactly one test, so a second stored test also fails the checks.
    return folha.GetTestes().GetCount() == 1 ? folha.GetTestes().GetItems(0) : nullptr;
}

TEST_F(MarcacaoAssistidaTest, AcceptedProposalsStoreWhatTheSameHandMarksStore)
{
    // Set up without MostrarCom because each case installs its own proposal with Propor.
    Mostrar();
    Tela->SetExtratorFeicoes([](const assist::TImagemCinza &, double, double) { return assist::TFeicoes{}; });
    Janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Janela.get()));
    // A second examinee. The hand-marked sheets go into this examinee's evaluation, apart from the
    // assisted ones.
    auto outro = arvore::NovoCandidato(QStringLiteral("Maria Silva"));
    // Sheet numbers start at 5001 and grow by one per sheet, two per case.
    int32_t numero = 5000;
    for (const RCaso &caso : Casos()) {
        SCOPED_TRACE(caso.Nome);
        const RSubtesteVerdade &s = caso.Subteste;
        const bool girada = AreaGiradaParaMarcar(s.Mao, s.Tipo);
        // The truth's marks in pixels of the area the view shows.
        assist::TProposta proposta;
        for (const RMarcaVerdade &m : s.Marcas) {
            assist::TMarcaProposta marca;
            marca.Tipo = static_cast<assist::TTipoMarca>(m.Tipo);
            marca.Confianca = 0.9;
            for (const QPoint &p : m.Pontos) {
                // Plain: the lineogram point (181, 1092) minus the corner (71, 974) gives (110,
                // 118). Turned by half a turn, x becomes right minus x and y becomes bottom minus
                // y; in the circles' area, (1075, 396) would give (1180 − 1075, 501 − 396) = (105,
                // 105).
                const QPoint v = girada ? QPoint(s.Area.right() - p.x(), s.Area.bottom() - p.y()) : p - s.Area.topLeft();
                marca.Pontos.push_back({v.x(), v.y()});
            }
            proposta.Marcas.push_back(marca);
        }
        Propor(proposta);

        // Assisted: drag the area, the popup opens, choose the test, Enter, Enter.
        Tela->SetCandidato(Candidato.get());
        TFolhaDeTeste *assistida = FolhaEmBranco(Avaliacao(), caso.Folha, ++numero, s.Area);
        Tela->FormActivate();
        Abrir(assistida);
        // Reset after opening, so the count below covers only what the drag and the choice cause.
        Pedidos = 0;
        Arrastar(s.Area.topLeft(), s.Area.bottomRight());
        EXPECT_EQ(QApplication::activePopupWidget(), Tela->MenuTestes());
        ASSERT_TRUE(Tela->EscolherTeste(s.Mao, s.Tipo, s.SubTipo));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_EQ(Pedidos, 1);
        // The request: the area as shown (turned when the marking turns it),
        // the sheet's resolution and the test chosen.
        EXPECT_EQ(UltimoPedido.Imagem.Largura, s.Area.width());
        EXPECT_EQ(UltimoPedido.Imagem.Altura, s.Area.height());
        // The square spans 5 to 14 from the area's corner; turned, it spans width − 15 to width −
        // 6, so width − 11 lies inside it. For the lineogram, 531 pixels wide, that is column 520.
        const QPoint quadrado = girada ? QPoint(s.Area.width() - 11, s.Area.height() - 11) : QPoint(10, 10);
        // One byte per pixel at row × BytesPorLinha + column. A value below 60 is the black
        // square, which proves both the part of the sheet sent and its orientation.
        EXPECT_LT(UltimoPedido.Imagem.Pixels[quadrado.y() * UltimoPedido.Imagem.BytesPorLinha + quadrado.x()], 60);
        EXPECT_EQ(UltimoPedido.DpiX, 150);
        EXPECT_EQ(UltimoPedido.Tipo, static_cast<assist::TTipo>(s.Tipo));
        // Every case uses the left hand.
        EXPECT_EQ(UltimoPedido.Mao, assist::TMao::Esquerda);
        ASSERT_EQ(Tela->GetPropostas().size(), s.Marcas.size());
        // Return accepts the proposals: the test is analysed but not yet saved, so its ID is still
        // −1.
        Tecla(Qt::Key_Return);
        ASSERT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoAnalisado) << MensagensMostradas().join('|').toStdString();
        EXPECT_TRUE(Tela->btConfirmarAnalise->isDefault());
        EXPECT_TRUE(TesteDaFolha(*assistida) != nullptr && TesteDaFolha(*assistida)->GetID() == -1) << "não salvo antes de confirmar";
        // Enter now goes to the default confirm button, which saves the test and brings the screen
        // back to the open sheet.
        Tecla(Qt::Key_Enter);
        ASSERT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
        ASSERT_NE(TesteDaFolha(*assistida), nullptr);
        EXPECT_NE(TesteDaFolha(*assistida)->GetID(), -1);

        // By hand, the same pixels, on another examinee's sheet.
        Tela->SetSugestoesAutomaticas(false);
        TFolhaDeTeste *aMao = FolhaEmBranco(*outro->GetAvaliacao(), caso.Folha, ++numero, s.Area);
        Tela->SetCandidato(outro.get());
        Tela->FormActivate();
        Abrir(aMao);
        TReproducaoMarcacao reproducao(*Tela);
        // An empty message means every truth mark was replayed on the view.
        EXPECT_EQ(reproducao.ReproduzirSubteste(s), QString());
        Tela->SetSugestoesAutomaticas(true);
        ASSERT_NE(TesteDaFolha(*aMao), nullptr);
        // The same area, elements and values, to six decimals, from both ways of marking.
        EXPECT_EQ(Guardado(*TesteDaFolha(*assistida)), Guardado(*TesteDaFolha(*aMao)));
        EXPECT_TRUE(Mensagens->Mensagens().empty()) << MensagensMostradas().join('|').toStdString();
    }
}

// --- Fixing proposals ---------------------------------------------------------------

TEST_F(MarcacaoAssistidaTest, ARefusedProposalStopsTheFeedingAndAMovedHandleIsWhatIsStored)
{
    // The printed base line proposed askew: the marking wants it horizontal.
    assist::TProposta proposta;
    // The first line rises from y 354 to y 150, so the lineogram rule rejects it; its confidence
    // of 0.4 makes it the doubtful one.
    proposta.Marcas = {Reta({118, 354}, {709, 150}, 0.4, "a linha base impressa"), Reta({159, 325}, {573, 321})};
    MostrarCom(proposta);
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Tela->FormActivate();
    Abrir(folha);
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    ASSERT_EQ(Tela->GetPropostas().size(), 2u);
    EXPECT_EQ(View().GetModoMouse(), TModoMouseFolha::SelecionarObjetos);
    // The doubtful one in orange, named in the panel.
    EXPECT_EQ(View().GetCorCaneta(View().ObjetoNaPosicao(0)), TfrmPasso3::CorPropostaDuvidosa());
    // The proposal with confidence 0.9 uses the proposal colour, a dotted pen and its 1-based
    // number as label, here "2".
    EXPECT_EQ(View().GetCorCaneta(View().ObjetoNaPosicao(1)), TfrmPasso3::CorProposta());
    EXPECT_EQ(View().GetEstiloCaneta(View().ObjetoNaPosicao(1)), Qt::DotLine);
    EXPECT_EQ(View().GetRotulo(View().ObjetoNaPosicao(1)), QStringLiteral("2"));
    // The panel names the doubtful proposal by the same kind of number, 1, followed by its
    // description.
    EXPECT_TRUE(Tela->lblSugestoes->text().contains(QStringLiteral("1 (a linha base impressa)"))) << Tela->lblSugestoes->text().toStdString();

    // Accepting checks the proposals together. The rejection leaves the state, the elements (none)
    // and both proposals as they were.
    Tela->btAceitarMarcacoes->click();
    EXPECT_EQ(MensagensMostradas(), QStringList{QStringLiteral("A reta base do teste Lineograma deve ser horizontal.")});
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoTesteEscolhido);
    EXPECT_EQ(Ativo().GetElementos().GetCount(), 0);
    ASSERT_EQ(Tela->GetPropostas().size(), 2u);
    EXPECT_EQ(View().GetModoMouse(), TModoMouseFolha::SelecionarObjetos);

    // Its right end dragged down by its handle onto the line.
    SelecionarProposta(0);
    // The handle is at the end (709, 150); dropping it at y 354 makes the line horizontal.
    Arrastar(QPoint(709, 150), QPoint(709, 354));
    ASSERT_EQ(Tela->GetPropostas()[0].Pontos.size(), 2u);
    EXPECT_EQ(Tela->GetPropostas()[0].Pontos[1].Y, 354);
    // Cleared so that a failure below shows only the messages of the second attempt.
    Mensagens->ClearMensagens();
    Tela->btAceitarMarcacoes->click();
    ASSERT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoAnalisado) << MensagensMostradas().join('|').toStdString();
    // Accepted proposals leave the list and become elements of the active test.
    EXPECT_TRUE(Tela->GetPropostas().empty());
    const auto *base = dynamic_cast<const TReta *>(Ativo().GetElementos().GetItems(0));
    ASSERT_NE(base, nullptr);
    EXPECT_DOUBLE_EQ(base->GetP2().GetY(), Mm(354));
    // x is unchanged, because only the end's y was moved.
    EXPECT_DOUBLE_EQ(base->GetP2().GetX(), Mm(709));
}

TEST_F(MarcacaoAssistidaTest, ADeletedProposalIsDrawnAgainInItsPlace)
{
    assist::TProposta proposta;
    // Both lines are valid, so only the deletion and the redrawing decide what is stored.
    proposta.Marcas = {Reta({118, 354}, {709, 354}), Reta({159, 325}, {573, 321}, 0.9, "a última linha base feita pelo candidato")};
    MostrarCom(proposta);
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Tela->FormActivate();
    Abrir(folha);
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    ASSERT_EQ(Tela->GetPropostas().size(), 2u);

    // Midpoint of (159, 325) and (573, 321), that is (366, 323).
    SelecionarProposta(1);
    Tecla(Qt::Key_Delete);
    ASSERT_EQ(Tela->GetPropostas().size(), 1u);
    // With a proposal missing, the view switches to drawing lines, and the analysis text names the
    // mark to draw.
    EXPECT_EQ(View().GetModoMouse(), TModoMouseFolha::Reta);
    EXPECT_TRUE(Tela->AnaliseTIP->text().contains(QStringLiteral("a última linha base feita pelo candidato")));
    // The drawn line goes back into the proposals at index 1, the deleted one's place, and not
    // into the test.
    Arrastar(QPoint(170, 300), QPoint(600, 300));
    ASSERT_EQ(Tela->GetPropostas().size(), 2u);
    EXPECT_EQ(Tela->GetPropostas()[1].Pontos[0].X, 170);
    EXPECT_EQ(Tela->GetPropostas()[1].Pontos[1].X, 600);
    EXPECT_EQ(View().GetModoMouse(), TModoMouseFolha::SelecionarObjetos);
    // Nothing reached the marking yet.
    EXPECT_EQ(Ativo().GetElementos().GetCount(), 0);

    Tecla(Qt::Key_Return);
    ASSERT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoAnalisado) << MensagensMostradas().join('|').toStdString();
    // Element 1 is the redrawn line: 170 px ≈ 28.79 mm, 600 px = 101.6 mm, 300 px = 50.8 mm.
    const auto *ultima = dynamic_cast<const TReta *>(Ativo().GetElementos().GetItems(1));
    ASSERT_NE(ultima, nullptr);
    EXPECT_DOUBLE_EQ(ultima->GetP1().GetX(), Mm(170));
    EXPECT_DOUBLE_EQ(ultima->GetP2().GetX(), Mm(600));
    EXPECT_DOUBLE_EQ(ultima->GetP2().GetY(), Mm(300));
}

TEST_F(MarcacaoAssistidaTest, AProposalNotWholeNamesTheMissingMarkAndLeavesItToTheHand)
{
    assist::TProposta proposta;
    proposta.Marcas = {Reta({118, 354}, {709, 354})};
    // NaoEncontrada carries the description of the mark the suggester could not find, shown after
    // "Não foi encontrada".
    proposta.NaoEncontrada = "a última linha base feita pelo candidato";
    MostrarCom(proposta);
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Tela->FormActivate();
    Abrir(folha);
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    ASSERT_EQ(Tela->GetPropostas().size(), 1u);
    EXPECT_TRUE(Tela->lblSugestoes->isVisibleTo(Tela));
    EXPECT_TRUE(Tela->lblSugestoes->text().contains(QStringLiteral("Não foi encontrada a última linha base feita pelo candidato")))
        << Tela->lblSugestoes->text().toStdString();

    // The one found is marked; the rest waits for the hand, unanalysed.
    Tecla(Qt::Key_Return);
    // Accepting a partial proposal stores the found line but keeps the test in marking state, with
    // the line tool active.
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoMarcando);
    EXPECT_EQ(Ativo().GetElementos().GetCount(), 1);
    EXPECT_EQ(View().GetModoMouse(), TModoMouseFolha::Reta);
    EXPECT_TRUE(Tela->lblSugestoes->text().contains(QStringLiteral("marque-a à mão")));
    // The missing line drawn by hand becomes the second element directly, with no proposal step.
    Arrastar(QPoint(159, 325), QPoint(573, 321));
    EXPECT_EQ(Ativo().GetElementos().GetCount(), 2);
    EXPECT_TRUE(Mensagens->Mensagens().empty()) << MensagensMostradas().join('|').toStdString();

    // Nothing found at all: the panel says so and the marking starts by hand.
    Tela->btReiniciarAnalise->click();
    // No marks at all, only the name of the mark not found.
    Propor(assist::TProposta{{}, "a linha base impressa"});
    // The button asks the suggester; the empty result leaves accept disabled and the line tool
    // active.
    Tela->btSugerirMarcacoes->click();
    EXPECT_TRUE(Tela->GetPropostas().empty());
    EXPECT_FALSE(Tela->btAceitarMarcacoes->isEnabled());
    EXPECT_TRUE(Tela->lblSugestoes->text().contains(QStringLiteral("Não foi encontrada a linha base impressa: marque-a à mão")));
    EXPECT_EQ(View().GetModoMouse(), TModoMouseFolha::Reta);
}

// --- The setting ------------------------------------------------------------------------

TEST_F(MarcacaoAssistidaTest, SwitchedOffNothingComesByItselfAndTheButtonStillAsks)
{
    assist::TProposta proposta;
    proposta.Marcas = {Reta({118, 354}, {709, 354}), Reta({159, 325}, {573, 321})};
    MostrarCom(proposta);
    EXPECT_TRUE(Tela->GetSugestoesAutomaticas());
    EXPECT_TRUE(Tela->chkSugerirMarcacoes->isChecked());
    // Unchecking the box turns the setting off and stores it.
    Tela->chkSugerirMarcacoes->click();
    EXPECT_FALSE(Tela->GetSugestoesAutomaticas());
    // Kept for the user: a new screen starts switched off.
    {
        // A second screen built here reads the stored value.
        TfrmPasso3 outra;
        EXPECT_FALSE(outra.GetSugestoesAutomaticas());
        EXPECT_FALSE(outra.chkSugerirMarcacoes->isChecked());
    }

    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Tela->FormActivate();
    Abrir(folha);
    Arrastar(Area.topLeft(), Area.bottomRight());
    // Switched off, no popup is left open after the drag, so the test is chosen directly.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(Tela->EscolherTeste(D, T::Lineogramas, S::Horizontais));
    // No request is made: the proposal installed by MostrarCom is never asked for, and the line
    // tool is ready for marking by hand.
    EXPECT_EQ(Pedidos, 0);
    EXPECT_TRUE(Tela->GetPropostas().empty());
    EXPECT_EQ(View().GetModoMouse(), TModoMouseFolha::Reta);
    EXPECT_FALSE(Tela->btAceitarMarcacoes->isEnabled());
    // Enter is the wizard's while there is nothing to accept.
    Tecla(Qt::Key_Return);
    // The state stays on the chosen test, so Return did not analyse anything.
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoTesteEscolhido);

    ASSERT_TRUE(Tela->btSugerirMarcacoes->isEnabled());
    EXPECT_EQ(TfrmPasso3::TeclaSugerir(), QKeySequence(Qt::Key_F6));
    // F6, the suggest shortcut, asks once and shows both lines.
    Tecla(Qt::Key_F6);
    EXPECT_EQ(Pedidos, 1);
    EXPECT_EQ(Tela->GetPropostas().size(), 2u);
    EXPECT_TRUE(Tela->btAceitarMarcacoes->isEnabled());
    // "Reiniciar" drops them; the button asks again.
    Tela->btReiniciarAnalise->click();
    EXPECT_TRUE(Tela->GetPropostas().empty());
    // Restarting also removes the drawn proposal objects from the view.
    EXPECT_EQ(View().QtdObjetos(), 0);
    Tela->btSugerirMarcacoes->click();
    EXPECT_EQ(Tela->GetPropostas().size(), 2u);
}

// --- Snapping ------------------------------------------------------------------------------

TEST_F(MarcacaoAssistidaTest, APointPlacedByHandSnapsToTheNearestFeatureUnlessAltIsHeld)
{
    assist::TFeicoes feicoes;
    // Two snap points and one box from (100, 100) to (160, 160), in pixels of the area shown.
    feicoes.Pontos = {{118, 354}, {300, 200}};
    feicoes.Caixas = {{{100, 100}, {160, 160}}};
    // No proposal is made, so the view starts in the line tool.
    MostrarCom(assist::TProposta{{}, "a linha base impressa"}, feicoes);
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Tela->FormActivate();
    Abrir(folha);
    Escolher(Area, D, T::Lineogramas, S::Horizontais);
    // At 100 % one screen pixel is one image pixel, which fixes the snap distances below.
    View().SetZoom(100);
    View().centerOn(QPointF(400, 340));
    QApplication::processEvents();
    const QPoint perto(122, 357);   // 5 screen pixels away at 100 %

    // Before the click: a marker on the target, gone with Alt.
    Enviar(QEvent::MouseMove, NaTela(perto), Qt::NoButton, Qt::NoButton);
    // The distance from (122, 357) to (118, 354) is √(16 + 9) = 5, so the marker sits on that
    // feature.
    EXPECT_TRUE(View().MarcadorAtracaoVisivel());
    EXPECT_EQ(View().GetPixelAtracao(), QPoint(118, 354));
    Enviar(QEvent::MouseMove, NaTela(perto), Qt::NoButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(View().MarcadorAtracaoVisivel());
    // (160, 380) is about 49 pixels from (118, 354) and farther from the other targets, so no
    // marker shows.
    Enviar(QEvent::MouseMove, NaTela(QPoint(160, 380)), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(View().MarcadorAtracaoVisivel());

    // Press near the end: the line starts on it; the release far from any
    // target stays where it is.
    Arrastar(perto, QPoint(709, 354));
    ASSERT_EQ(Ativo().GetElementos().GetCount(), 1);
    const auto *base = dynamic_cast<const TReta *>(Ativo().GetElementos().GetItems(0));
    EXPECT_DOUBLE_EQ(base->GetP1().GetX(), Mm(118));
    EXPECT_DOUBLE_EQ(base->GetP1().GetY(), Mm(354));
    EXPECT_DOUBLE_EQ(base->GetP2().GetX(), Mm(709));

    // With Alt the pixels pressed and released are the mark's.
    const QPointF a = NaTela(QPoint(296, 203)), b = NaTela(QPoint(573, 321));
    Enviar(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    Enviar(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    Enviar(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    ASSERT_EQ(Ativo().GetElementos().GetCount(), 2);
    const auto *ultima = dynamic_cast<const TReta *>(Ativo().GetElementos().GetItems(1));
    EXPECT_DOUBLE_EQ(ultima->GetP1().GetX(), Mm(296));
    EXPECT_DOUBLE_EQ(ultima->GetP1().GetY(), Mm(203));
    // Undo removes this second line before the next sheet.
    Tela->btUndo->click();

    // In box mode a corner snaps to a feature box's corner.
    TFolhaDeTeste *circulos = Folha(TTipoFolha::EscadasECirculos, 837510);
    Tela->FormActivate();
    Abrir(circulos);
    Escolher(Area, D, T::Circulos, S::Nenhum);
    View().SetZoom(100);
    View().centerOn(QPointF(130, 130));
    QApplication::processEvents();
    ASSERT_EQ(View().GetModoMouse(), TModoMouseFolha::Retangulo);
    // The corners (103, 96) and (157, 163) are 5 and about 4.2 pixels from the box corners (100,
    // 100) and (160, 160), and each snaps to its box corner.
    Arrastar(QPoint(103, 96), QPoint(157, 163));
    ASSERT_EQ(Ativo().GetElementos().GetCount(), 1);
    const auto *caixa = dynamic_cast<const TQuadrado *>(Ativo().GetElementos().GetItems(0));
    ASSERT_NE(caixa, nullptr);
    EXPECT_DOUBLE_EQ(caixa->GetP1().GetX(), Mm(100));
    EXPECT_DOUBLE_EQ(caixa->GetP1().GetY(), Mm(100));
    EXPECT_DOUBLE_EQ(caixa->GetP2().GetX(), Mm(160));
    EXPECT_DOUBLE_EQ(caixa->GetP2().GetY(), Mm(160));
    EXPECT_TRUE(Mensagens->Mensagens().empty()) << MensagensMostradas().join('|').toStdString();
}

} // namespace
