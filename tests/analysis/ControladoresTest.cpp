// The sheet controller's life cycle and the marking controllers' handling of
// refused marks, restarts, changes of marks and the view's bridge.

#include "MarcacaoFixture.h"

#include "analysis/AnalysisExceptions.h"
#include "analysis/TesteZigZagController.h"
#include "core/General.h"
#include "model/ModelExceptions.h"

#include "TestSupport.h"

namespace {

using S = TSubTiposDeTeste;
using T = TTiposDeTeste;
constexpr TMao D = TMao::Direita;
constexpr TMao E = TMao::Esquerda;

// Adds nothing of its own: each test works through the marking fixture's sheet controller, its
// view v and helpers such as Iniciar, Linha, Clique, Tip and Erros.
class ControladoresTest : public MarcacaoFixture, public ::testing::Test
{
};

} // namespace

// ------------------------------------------------------------ the bridge

TEST(VetorizadorAbstractTest, PixelsAndMillimetresFollowEachDirectionsResolution)
{
    // At 300 dpi a run of 300 pixels is one inch, so it converts to 25.4 mm.
    TVetorizadorDeTeste v(300, 300);
    EXPECT_DOUBLE_EQ(v.DpiX_to_mm(300), 25.4);
    EXPECT_EQ(v.mm_to_DpiX(100), 1181); // MyRound(300 * 100 / 25.4 = 1181.1)
    // Rounding is symmetric about zero: -1181.1 gives -1181, not -1182.
    EXPECT_EQ(v.mm_to_DpiY(-100), -1181);
    EXPECT_EQ(v.GetDPI(), 300);

    // X and Y have different resolutions here. A drag of 300 by 200 pixels is then one inch along
    // each axis, which shows that each axis is converted with its own resolution.
    TVetorizadorDeTeste w(300, 200);
    w.SetComando(TComandoDesenho::cdReta);
    std::unique_ptr<TElementoGrafico> lido;
    // The new-object event hands over the view's handle, and the element is read back from the
    // view into lido.
    w.Eventos.OnNovoObjeto = [&](int32_t h) { lido = w.CriaElemento(h); };
    w.Arrastar(QPoint(0, 0), QPoint(300, 200));
    ExpectCantos(lido.get(), 0, 0, 25.4, 25.4);
    // Drawn back it spans 300 by 200 pixels.
    lido->SetIDObjeto(TElementoGrafico::IDObjetoNaoExibido);
    // Clearing the object id first makes Desenhar create a new view object rather than update the
    // one the drag made. That new object is the one checked at the back of Objetos.
    w.Desenhar(*lido);
    EXPECT_EQ(w.Objetos.back().P2 - w.Objetos.back().P1, QPoint(300, 200));
    // The test expects 300 even though the two resolutions differ.
    EXPECT_EQ(w.GetDPI(), 300);
}

TEST(VetorizadorAbstractTest, ResolutionMustBePositive)
{
    // Only the X resolution is zero: X conversions raise an assertion, while Y conversions at 300
    // dpi still work.
    TVetorizadorDeTeste v(0, 300);
    EXPECT_EQ(MensagemDeAssercao([&] { v.DpiX_to_mm(10); }), QString::fromUtf8("Resolução da imagem inválida: 0 dpi"));
    EXPECT_DOUBLE_EQ(v.DpiY_to_mm(300), 25.4);
}

TEST(VetorizadorAbstractTest, ChecksForImplementations)
{
    TVetorizadorDeTeste v;
    // A command value cast from outside the handled commands raises an assertion naming
    // SetComando.
    EXPECT_EQ(MensagemDeAssercao([&] { v.SetComando(static_cast<TComandoDesenho>(5)); }),
              QString::fromUtf8("Valor não suportado no método TVetorizador.SetComando"));
    // A default-built element has no drawable kind, so the view refuses it with
    // EElementoGraficoNaoPermitido.
    TElementoGrafico semTipo;
    EXPECT_EQ(MensagemDe<EElementoGraficoNaoPermitido>([&] { v.Desenhar(semTipo); }),
              QString::fromUtf8("Elemento gráfico não permitido somente são permitidos retas, pontos , polilinhas e quadrados."));
    // Drawing an element without an object creates one; drawing it again updates it.
    TReta r(1, 2, 3, 4);
    v.Desenhar(r);
    ASSERT_EQ(v.ObjectsCount(), 1);
    // The view's handle is written back into the element. That is why the second Desenhar below
    // updates the same object instead of adding another.
    EXPECT_EQ(r.GetIDObjeto(), v.GetObjFromIndex(0));
    r.SetCoordenadas(5, 6, 7, 8);
    v.Desenhar(r);
    ASSERT_EQ(v.ObjectsCount(), 1);
    EXPECT_EQ(v.Objetos[0].P1, P(5, 6));
    // Erasing the not-shown id removes nothing; the one object stays.
    v.Apagar(TElementoGrafico::IDObjetoNaoExibido);
    EXPECT_EQ(v.ObjectsCount(), 1);
}

// ------------------------------------------------------ the sheet controller

TEST_F(ControladoresTest, WithoutAnActiveTest)
{
    // A controller made directly on a fresh sheet has had no test chosen.
    TFolhaDeTesteController c(Folha(TTipoFolha::Lineogramas));
    EXPECT_FALSE(c.PossuiTesteAtivo());
    // The controller and test getters give different texts for the same missing selection.
    EXPECT_EQ(MensagemDe<ETesteAtivoNaoSelecionado>([&] { c.ObterTesteControllerAtivo(); }),
              QString::fromUtf8("Nenhum teste foi selecionado. Favor selecionar um tipo de teste."));
    EXPECT_EQ(MensagemDe<ETesteAtivoNaoSelecionado>([&] { c.ObterTesteAtivo(); }),
              QString::fromUtf8("Nenhum teste foi selecionado. Favor selecionar um novo teste ou um já existente."));
    EXPECT_EQ(MensagemDe<ETesteAtivoNaoSelecionado>([&] { c.ReiniciarTesteAtivo(); }),
              QString::fromUtf8("Nenhum teste foi selecionado. Favor selecionar um tipo de teste."));
    // Discarding with nothing active is a no-op rather than an error.
    EXPECT_NO_THROW(c.DescartarTeste());
}

TEST_F(ControladoresTest, ChoosingTheActiveTestAgainKeepsItsMarking)
{
    Iniciar(T::Lineogramas, D, S::Verticais);
    Linha(60, 20, 60, 120);
    TTeste *teste = &Teste();
    TTesteController *ctl = &Ctl();
    // Same type, hand and subtype as the active test, but with other coordinates. The existing
    // test and controller are kept with their marks, and the new coordinates are ignored: X2 stays
    // 1010 as Iniciar set it, not 5.
    folhaController->CriarTeste(v, T::Lineogramas, 0, 0, 5, 5, D, S::Verticais);
    EXPECT_EQ(&Teste(), teste);
    EXPECT_EQ(&Ctl(), ctl);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 1);
    EXPECT_EQ(Teste().GetX2(), 1010);
    EXPECT_EQ(v.ObjectsCount(), 1);
}

TEST_F(ControladoresTest, ChoosingAnotherTestDropsTheUnconfirmedOne)
{
    TFolhaDeTeste &folha = Folha(TTipoFolha::Lineogramas);
    Iniciar(T::Lineogramas, D, S::Verticais);
    Linha(60, 20, 60, 120);
    // The other hand is another test: its marks must not be filed under this one.
    Iniciar(T::Lineogramas, E, S::Verticais);
    // Still one test on the sheet: the unconfirmed right-hand test was dropped, not kept beside
    // the new one.
    ASSERT_EQ(folha.GetTestes().GetCount(), 1);
    EXPECT_EQ(folha.GetTestes().GetItems(0), &Teste());
    EXPECT_EQ(Teste().GetMao(), E);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 0);
    EXPECT_EQ(v.ObjectsCount(), 0);
    // A change of subtype alone also replaces the test. The new one gets Iniciar's coordinates 10
    // and 1020.
    Iniciar(T::Lineogramas, E, S::Horizontais);
    ASSERT_EQ(folha.GetTestes().GetCount(), 1);
    EXPECT_EQ(Teste().GetSubTipo(), S::Horizontais);
    EXPECT_EQ(Teste().GetX1(), 10);
    EXPECT_EQ(Teste().GetY2(), 1020);
}

TEST_F(ControladoresTest, ATestTheSheetRefusesIsNotKept)
{
    TFolhaDeTeste &folha = Folha(TTipoFolha::Lineogramas);
    TFolhaDeTesteController c(folha);
    // Stairs do not belong on a lineogram sheet. The refusal leaves the sheet empty and no test
    // active.
    EXPECT_THROW(c.CriarTeste(v, T::Escadas, 0, 0, 10, 10, D, S::Nenhum), EAppException);
    EXPECT_EQ(folha.GetTestes().GetCount(), 0);
    EXPECT_FALSE(c.PossuiTesteAtivo());
    // A test already on the sheet (confirmed before) is not created twice.
    arvore::NovoTeste(folha, T::Lineogramas, D, S::Verticais);
    EXPECT_THROW(c.CriarTeste(v, T::Lineogramas, 0, 0, 10, 10, D, S::Verticais), ETesteDuplicado);
    ASSERT_EQ(folha.GetTestes().GetCount(), 1);
    EXPECT_EQ(folha.GetTestes().GetItems(0)->GetSubTipo(), S::Verticais);
    EXPECT_FALSE(c.PossuiTesteAtivo());
}

TEST_F(ControladoresTest, DestroyingTheSheetControllerDiscardsTheTestInProgress)
{
    TFolhaDeTeste &folha = Folha(TTipoFolha::EscadasECirculos);
    Iniciar(T::Circulos, D, S::Nenhum);
    Linha(10, 10, 30, 30);
    // The screen is released first, then the controller. Destroying the controller with an
    // unconfirmed test removes that test from the sheet and its marks from the view.
    tela.reset();
    folhaController.reset();
    EXPECT_EQ(folha.GetTestes().GetCount(), 0);
    EXPECT_EQ(v.ObjectsCount(), 0);
}

// ------------------------------------------------------------ refused marks

TEST_F(ControladoresTest, ARefusedMarkLeavesTheTestAsItWas)
{
    Iniciar(T::Circulos, D, S::Nenhum);
    Linha(10, 10, 30, 30);
    Linha(13, 8, 33, 28);
    // Clearing the flag lets the check below show that the refused mark set nothing.
    Teste().Dirty = false;
    const QString tip = Tip();
    // A third line in a Circles test, which takes only two elements.
    Linha(50, 50, 60, 60);
    EXPECT_EQ(Erros(), QStringList{QString::fromUtf8("No teste dos Círculos somente são permitidos 2 elementos")});
    EXPECT_EQ(Teste().GetElementos().GetCount(), 2);
    EXPECT_FALSE(Teste().Dirty);
    EXPECT_EQ(Tip(), tip);
    EXPECT_EQ(v.ObjectsCount(), 2); // the refused box left the view

    // An object of another kind is refused by the bridge.
    Iniciar(T::Us, D, S::Verticais);
    // An ellipse in a Us test is refused at the bridge. The view ends empty and the test gets no
    // element.
    v.DesenharElipse(P(1, 1), P(5, 5));
    EXPECT_EQ(Erros().last(), QString::fromUtf8("Elemento gráfico não permitido somente são permitidos retas e polilinhas."));
    EXPECT_EQ(v.ObjectsCount(), 0);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 0);
}

TEST_F(ControladoresTest, AClickWithoutDraggingMarksNothing)
{
    Iniciar(T::Us, D, S::Verticais);
    // A press and release at one point makes no mark and reports no error.
    Clique(40, 100);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 0);
    EXPECT_EQ(v.ObjectsCount(), 0);
    EXPECT_TRUE(Erros().isEmpty());
}

TEST_F(ControladoresTest, ARefusedBandIsNotKeptAndTheClickCanBeRepeated)
{
    Iniciar(T::Paralelas, D, S::Egocifugo);
    Linha(0, 200, 200, 200);
    const QString tip = Tip();
    // Below the base of an Egocífugo drawing: the band's start is refused.
    Clique(100, 210);
    EXPECT_EQ(Erros(), QStringList{QString::fromUtf8("A reta da 6a linha deve estar acima da reta base no teste Egocífugo.")});
    EXPECT_EQ(Teste().GetElementos().GetCount(), 1);
    EXPECT_EQ(v.ObjectsCount(), 1);
    EXPECT_EQ(Tip(), tip);
    // An accepted click adds two elements, taking the count from 1 to 3, in the test and in the
    // view.
    Clique(100, 150);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 3);
    EXPECT_EQ(v.ObjectsCount(), 3);
}

TEST_F(ControladoresTest, ARefusedStartingLineTakesItsBuiltLineAlong)
{
    // A starting line too steep for a zigzag: refused, nothing built.
    Iniciar(T::ZigueZague, D, S::Egocifugo);
    // From (0, 150) to (100, 100) the line rises 50 over 100. The command stays cdReta, so the
    // next drag draws a starting line again.
    Linha(0, 150, 100, 100);
    EXPECT_EQ(Erros(), QStringList{QString::fromUtf8("A reta base do teste ZigZag deve ser horizontal.")});
    EXPECT_EQ(Teste().GetElementos().GetCount(), 0);
    EXPECT_EQ(v.ObjectsCount(), 0);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdReta);
}

// ------------------------------------------------------------ stairs and zigzags

TEST_F(ControladoresTest, StairsTakeNoClickBeforeTheVerticalLine)
{
    Iniciar(T::Escadas, D, S::Nenhum);
    // A click before the vertical line is ignored.
    Clique(20, 80);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 0);
    // The release that ends the vertical line places nothing either.
    Linha(50, 0, 50, 100);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 1);
}

TEST_F(ControladoresTest, ZigzagDoubleClickWarnsAndChangesNothing)
{
    // The scripted presenter records each message instead of showing it, so its text, type and
    // buttons can be checked.
    TScriptedMessagePresenter &mensagens = InstallScriptedPresenter();
    Iniciar(T::ZigueZague, D, S::Egocifugo);
    Linha(0, 150, 200, 150);
    Clique(20, 140);
    // The double click only raises the error message: the command and the zigzag state stay as
    // they were.
    v.DuploClique();
    ASSERT_EQ(mensagens.Mensagens().size(), 1u);
    EXPECT_EQ(mensagens.Mensagens()[0].Texto,
              QString::fromUtf8("O sistema detectou um duplo clique enquanto você desenhava o Zigue-Zague. Esse procedimento "
                                "interfere no resultado da análise do movimento. Por favor, reinicie o teste e clique somente "
                                "uma vez em cada vértice."));
    EXPECT_EQ(mensagens.Mensagens()[0].Tipo, TTipoMensagem::tmErro);
    EXPECT_EQ(mensagens.Mensagens()[0].Botoes, TBotoesMensagem::bmOk);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdPoliLinha);
    EXPECT_EQ(dynamic_cast<TTesteZigZagController &>(Ctl()).GetEstadoZigZag(), TTesteZigZagController::ezDesenhandoZigZag);
}

TEST_F(ControladoresTest, AZigzagOfTooFewVerticesIsDrawnAgain)
{
    Iniciar(T::ZigueZague, D, S::Egocifugo);
    Linha(0, 150, 200, 150);
    Clique(20, 140);
    Clique(40, 40); // ends with two vertices
    EXPECT_EQ(Erros(), QStringList{QString::fromUtf8("A PoliLinha do teste ZigZag Egocífugo/Egocípeto deve ter no mínimo 3 pontos.")});
    // The two elements are the starting line and the line built from it; the short polyline was
    // dropped.
    EXPECT_EQ(Teste().GetElementos().GetCount(), 2);
    EXPECT_EQ(v.ObjectsCount(), 2); // the short polyline left the view
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdPoliLinha);
    EXPECT_TRUE(Tip().startsWith(QString::fromUtf8("Inicie o desenho dos vértices.")));
    // A first click already beyond the line: a polyline of one vertex.
    Clique(40, 40);
    EXPECT_EQ(Erros().size(), 2);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 2);
    EXPECT_EQ(v.ObjectsCount(), 2);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdPoliLinha);
    // With the far line at y 50, the click at y 40 ends a polyline of three vertices, which is
    // accepted. The tip then offers analysis or restart.
    for (const auto &p : {QPointF(20, 140), QPointF(80, 120), QPointF(30, 40)})
        Clique(p.x(), p.y());
    ASSERT_EQ(Teste().GetElementos().GetCount(), 3);
    EXPECT_EQ(Tip(), kAnalisarReiniciar);
}

// ------------------------------------------------------------ restart

TEST_F(ControladoresTest, RestartEmptiesTheTestAndStartsFromTheFirstStep)
{
    TFolhaDeTeste &folha = Folha(TTipoFolha::ZigueZague);
    Iniciar(T::ZigueZague, E, S::Egocipeto);
    const QString primeira = Tip();
    // An Egocípeto zigzag starting at y 50. The last click, at y 190, lies past its far line and
    // ends the polyline.
    Linha(0, 50, 200, 50);
    for (const auto &p : {QPointF(20, 60), QPointF(80, 80), QPointF(30, 100), QPointF(40, 190)})
        Clique(p.x(), p.y());
    Ctl().Calcular();
    ASSERT_GT(Teste().GetElementosTemporarios().GetCount(), 0);
    TTeste *teste = &Teste();

    // Restart keeps the same test object and its hand, subtype and place on the sheet. It empties
    // the marks and auxiliary lines, clears the view and the analysed flag, and returns the tip
    // and the command to the first step.
    folhaController->ReiniciarTesteAtivo();
    EXPECT_EQ(&Teste(), teste);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 0);
    EXPECT_EQ(Teste().GetElementosTemporarios().GetCount(), 0);
    EXPECT_EQ(v.ObjectsCount(), 0);
    EXPECT_EQ(Tip(), primeira);
    EXPECT_FALSE(Ctl().GetCalculado());
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdReta);
    EXPECT_EQ(Teste().GetMao(), E);
    EXPECT_EQ(Teste().GetSubTipo(), S::Egocipeto);
    EXPECT_EQ(folha.GetTestes().GetCount(), 1);
    // The marking goes on from the start.
    Linha(0, 50, 200, 50);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 2);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdPoliLinha);
}

// ------------------------------------------------------------ analysis

TEST_F(ControladoresTest, AnalysingAnIncompleteTestDrawsNothing)
{
    Iniciar(T::Us, D, S::Sagitais);
    Linha(40, 100, 80, 100);
    const QString tip = Tip();
    // A Sagittal Us with one line fails analysis with ETesteInvalido. Nothing is marked analysed,
    // the tip is kept, and only the line is shown.
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { Ctl().Calcular(); }),
              QString::fromUtf8("Falha ao calcular os valores do teste: O teste dos Us Verticais/Sagitais precisa de 2 retas para ser calculado"));
    EXPECT_FALSE(Ctl().GetCalculado());
    EXPECT_EQ(Tip(), tip);
    EXPECT_EQ(v.ObjectsCount(), 1);
}

TEST_F(ControladoresTest, AnalysingAgainKeepsTheAuxiliaryLinesShown)
{
    Iniciar(T::Us, D, S::Sagitais);
    Linha(40, 100, 80, 100);
    Linha(44, 97, 84, 97);
    Ctl().Calcular();
    const int auxiliares = Teste().GetElementosTemporarios().GetCount();
    // One analysis of a Us adds three auxiliary lines after the two marks.
    ASSERT_EQ(auxiliares, 3);
    EXPECT_EQ(v.ObjectsCount(), 2 + auxiliares);
    // A second analysis replaces the auxiliary lines rather than adding more: both counts stay the
    // same.
    Ctl().Calcular();
    EXPECT_EQ(Teste().GetElementosTemporarios().GetCount(), auxiliares);
    EXPECT_EQ(v.ObjectsCount(), 2 + auxiliares);
    // Objects from index 2 on are the auxiliary lines. Each is dotted and in the auxiliary colour.
    for (int i = 2; i < v.ObjectsCount(); ++i) {
        EXPECT_EQ(v.Objetos[i].Estilo, TPenStyle::psDot);
        EXPECT_EQ(v.Objetos[i].Cor, TVetorizadorDeTeste::CorAuxiliar);
    }
    // User marks read from the view show in the principal colour.
    EXPECT_EQ(v.Objetos[0].Cor, TVetorizadorDeTeste::CorPrincipal);
}

// ------------------------------------------------------------ changes of marks

TEST_F(ControladoresTest, AMovedMarkIsTakenOverAndAnalysedAgain)
{
    Iniciar(T::Circulos, D, S::Nenhum);
    Linha(10, 10, 30, 30);
    Linha(13, 8, 33, 28);
    Ctl().Calcular();
    // Before the move, the second line starts 3 mm right of and 2 mm above the first (y 8 against
    // y 10). The test expects DPv 2.
    ASSERT_NEAR(Valor("DPv"), 2, 1e-9);
    const int32_t h = Teste().GetElementos().GetItems(1)->GetIDObjeto();
    v.Mover(h, P(1, 3)); // 3 mm lower, 1 mm further right
    EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
    // After the move it starts 4 mm right of and 1 mm below the first (y 11 against y 10). The
    // test expects DPv -1 and DSv 4.
    ExpectCantos(Teste().GetElementos().GetItems(1), 14, 11, 34, 31);
    // The mark is updated in place and keeps its view handle.
    EXPECT_EQ(Teste().GetElementos().GetItems(1)->GetIDObjeto(), h);
    EXPECT_NEAR(Valor("DPv"), -1, 1e-9);
    EXPECT_NEAR(Valor("DSv"), 4, 1e-9);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 2);
}

TEST_F(ControladoresTest, AChangeThatBreaksTheAnalysisIsReverted)
{
    // Parallels analysed; the band's far line is then dragged 5 mm further
    // out, making the band wider than 100 mm.
    Iniciar(T::Paralelas, D, S::Egocifugo);
    Linha(0, 200, 200, 200);
    Clique(100, 150);
    // Element 2 is the band's far line at y 50, 100 mm from the click at y 150. Moving it 5 mm up
    // makes the band 105 mm, over the 100 mm limit.
    Linha(40, 140, 120, 140);
    Linha(45, 100, 115, 100);
    Linha(45, 60, 135, 60);
    Ctl().Calcular();
    const int auxiliares = Teste().GetElementosTemporarios().GetCount();
    ASSERT_GT(auxiliares, 0);
    const int32_t h = Teste().GetElementos().GetItems(2)->GetIDObjeto();
    v.Mover(h, P(0, -5));
    EXPECT_EQ(Erros(), QStringList{QString::fromUtf8("A franja de mensuração não pode ter mais do que 100mm.")});
    ExpectCantos(Teste().GetElementos().GetItems(2), 0, 50, 200, 50);
    // The refused change is undone both in the test and in the view object.
    EXPECT_EQ(v.Buscar(h)->P1, P(0, 50)); // the object is back where it was
    EXPECT_EQ(v.Buscar(h)->P2, P(200, 50));
    EXPECT_TRUE(Ctl().GetCalculado());
    // Analysed again with the old marks, its auxiliary lines shown.
    EXPECT_EQ(Teste().GetElementosTemporarios().GetCount(), auxiliares);
    // Six marks: the base, the two band elements and the three lines, plus the restored auxiliary
    // lines.
    EXPECT_EQ(v.ObjectsCount(), 6 + auxiliares);
    EXPECT_NEAR(Valor("DSs"), 10, 1e-9);
}

TEST_F(ControladoresTest, AChangeTheRulesRefuseBeforeTheAnalysisIsReverted)
{
    Iniciar(T::Us, D, S::Verticais);
    Linha(40, 100, 80, 100);
    const int32_t h = Teste().GetElementos().GetItems(0)->GetIDObjeto();
    // The far end moves from (80, 100) to (80, 130), a rise of 30 over 40 mm. The rule check
    // refuses this before any analysis runs.
    v.Mover(h, P(0, 30), true); // only the far end: steeper than 10 degrees
    EXPECT_EQ(Erros(), QStringList{QString::fromUtf8("A reta base deve ser horizontal.")});
    ExpectCantos(Teste().GetElementos().GetItems(0), 40, 100, 80, 100);
    EXPECT_EQ(v.Buscar(h)->P2, P(80, 100));
    EXPECT_FALSE(Ctl().GetCalculado());
}

TEST_F(ControladoresTest, OnlyMarksOfTheTestCanBeSelectedOrChanged)
{
    Iniciar(T::Us, D, S::Verticais);
    Linha(40, 100, 80, 100);
    Linha(44, 97, 84, 97);
    Ctl().Calcular();
    // A handle of an auxiliary line, which is not one of the test's marks.
    const int32_t auxiliar = Teste().GetElementosTemporarios().GetItems(0)->GetIDObjeto();
    EXPECT_EQ(MensagemDe<EFalhaAoAlterarElementoGrafico>([&] { Ctl().SelectObjeto(auxiliar); }),
              QString::fromUtf8("Elemento gráfico não pode ser selecionado."));
    EXPECT_EQ(MensagemDe<EFalhaAoAlterarElementoGrafico>([&] { Ctl().Alterar(auxiliar); }),
              QString::fromUtf8("Elemento gráfico não pode ser alterado."));
    EXPECT_NO_THROW(Ctl().SelectObjeto(Teste().GetElementos().GetItems(0)->GetIDObjeto()));
    // Moving an auxiliary line changes no mark and places nothing.
    v.Mover(auxiliar, P(1, 1));
    EXPECT_EQ(Erros(), QStringList{QString::fromUtf8("Elemento gráfico não pode ser selecionado.")});
    ExpectCantos(Teste().GetElementos().GetItems(1), 44, 97, 84, 97);
}

TEST_F(ControladoresTest, AControllerNeedsATestOfItsClass)
{
    TFolhaDeTeste &folha = Folha(TTipoFolha::Lineogramas);
    TTeste *lineograma = arvore::NovoTeste(folha, T::Lineogramas, D, S::Verticais);
    // Building a zigzag controller on a lineogram test fails its type assertion in the
    // constructor.
    EXPECT_EQ(MensagemDeAssercao([&] { TTesteZigZagController c(v, *lineograma); }),
              QString::fromUtf8("O Teste passado para a classe TTesteZigZagController não é do tipo TTesteZigZag"));
}
