/*
 * Drives a TVetorizador over a test window holding a blank 1200 x 900 sheet, using simulated
 * drags, clicks and double clicks. Each handler the fixture installs appends a short text, so
 * tests check the order of notifications. Elements made with the mouse are read back in
 * millimetres through CriaElemento. Elements drawn by code are checked by the pixel points, type,
 * pen style and colour the view keeps. The tests also cover erasing, object and area selection,
 * cropping and turns.
 */
#include "VisualizadorTeste.h"

#include "analysis/AnalysisExceptions.h"
#include "core/Exceptions.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "ui/folha/Vetorizador.h"

#include <gtest/gtest.h>

namespace {

// A plain white sheet stored at dpiX across and dpiY down.
QImage Folha(int largura, int altura, int dpiX, int dpiY)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    // Dots per metre are dpi divided by 0.0254 m per inch: 300 dpi gives lround(11811.02) = 11811,
    // 200 dpi gives 7874.
    imagem.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    imagem.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    return imagem;
}

void ExpectPonto(const TPonto &p, double x, double y)
{
    EXPECT_NEAR(p.GetX(), x, 1e-9);
    EXPECT_NEAR(p.GetY(), y, 1e-9);
}

// The view at 300 dpi across and 200 dpi down: 300 pixels across and 200
// down are both 25.4 mm. Pen colours from a configuration of our own.
class VetorizadorTest : public ::testing::Test
{
protected:
    VetorizadorTest()
    {
        janela.Carregar(Folha(1200, 900, 300, 200));
        // OnNovoObjeto reads each new object into lidos at once; that is how the tests see
        // elements drawn with the mouse.
        v.Eventos.OnMouseUp = [this](Qt::MouseButton, int x, int y) { eventos << QStringLiteral("up %1,%2").arg(x).arg(y); };
        v.Eventos.OnNovoObjeto = [this](int32_t h) {
            eventos << QStringLiteral("novo");
            lidos.push_back(v.CriaElemento(h));
        };
        v.Eventos.OnDblClick = [this] { eventos << QStringLiteral("duplo"); };
        v.Eventos.OnObjetoMovidoRedimensionado = [this](int32_t h) { eventos << QStringLiteral("movido %1").arg(h); };
        v.Eventos.OnObjetoSelecionado = [this](int32_t h) { eventos << QStringLiteral("selecionado %1").arg(h); };
        v.Eventos.OnSelecaoDeObjetosAlterada = [this] { eventos << QStringLiteral("objetos"); };
        v.Eventos.OnAreaSelecionadaAlterada = [this] { eventos << QStringLiteral("area"); };
        v.Eventos.OnTextoDeStatus = [this](const QString &texto) { status = texto; };
    }

    // kAuxiliar, in the same layout, is blue 0, green 128, red 255: the QColor(255, 128, 0)
    // expected for elements drawn by code.
    static constexpr int32_t kPrincipal = 0x00FF8000;   // blue 255, green 128, red 0
    static constexpr int32_t kAuxiliar = 0x000080FF;
    // The first string is the principal colour, given to marks drawn with the mouse; the second is
    // the auxiliary colour, given to elements passed to Desenhar.
    TConfiguracaoCores configuracao{"$00FF8000", "$000080FF"};
    TJanelaVisualizador janela;
    // Declared after janela because members are built in declaration order, so janela.View already
    // exists here.
    TVetorizador v{*janela.View};
    QStringList eventos;
    std::vector<std::unique_ptr<TElementoGrafico>> lidos;
    QString status;
};

TEST_F(VetorizadorTest, ALineDrawnWithTheMouseIsReadInMillimetresAfterItsRelease)
{
    v.SetComando(TComandoDesenho::cdReta);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdReta);
    EXPECT_EQ(janela.View->GetCorDesenho(), QColor(0, 128, 255));
    // 300 pixels across at 300 dpi and 200 down at 200 dpi are both 25.4 mm.
    janela.Arrastar({0, 0}, {300, 200});
    EXPECT_EQ(eventos, QStringList({QStringLiteral("up 300,200"), QStringLiteral("novo")}));
    ASSERT_EQ(lidos.size(), 1u);
    auto *reta = dynamic_cast<TReta *>(lidos[0].get());
    ASSERT_NE(reta, nullptr);
    ExpectPonto(reta->GetP1(), 0, 0);
    ExpectPonto(reta->GetP2(), 25.4, 25.4);
    EXPECT_EQ(reta->GetIDObjeto(), janela.View->ObjetoNaPosicao(0));
    // Read once, the mark shows in the principal colour.
    EXPECT_EQ(janela.View->GetCorCaneta(reta->GetIDObjeto()), QColor(0, 128, 255));

    // The status told the length while the line was drawn.
    janela.Pressionar({600, 0});
    janela.Mover({900, 0}, Qt::LeftButton);
    EXPECT_TRUE(status.startsWith(QStringLiteral("Comprimento: 25.4 mm"))) << status.toStdString();
    // Release at (600, 400): 600 / 300 × 25.4 = 50.8 across and 400 / 200 × 25.4 = 50.8 down.
    janela.Soltar({600, 400});
    ASSERT_EQ(lidos.size(), 2u);
    ExpectPonto(dynamic_cast<TReta &>(*lidos[1]).GetP2(), 50.8, 50.8);

    // A click draws nothing: only the release is told.
    eventos.clear();
    janela.Clicar({100, 800});
    EXPECT_EQ(eventos, QStringList({QStringLiteral("up 100,800")}));
    EXPECT_EQ(v.ObjectsCount(), 2);
}

TEST_F(VetorizadorTest, ABoxIsReadAsARectangleFromItsUpperLeftCorner)
{
    v.SetComando(TComandoDesenho::cdQuadrado);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdQuadrado);
    // Dragged from lower right to upper left; the box still comes back with P1 as its upper-left
    // corner.
    janela.Arrastar({600, 400}, {300, 200});
    EXPECT_EQ(eventos, QStringList({QStringLiteral("up 300,200"), QStringLiteral("novo")}));
    ASSERT_EQ(lidos.size(), 1u);
    auto *quadrado = dynamic_cast<TQuadrado *>(lidos[0].get());
    ASSERT_NE(quadrado, nullptr);
    ExpectPonto(quadrado->GetP1(), 25.4, 25.4);
    ExpectPonto(quadrado->GetP2(), 50.8, 50.8);
}

TEST_F(VetorizadorTest, APolylineOfClicksIsTakenWhenTheControllerSwitchesTheModeOff)
{
    v.SetComando(TComandoDesenho::cdPoliLinha);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdPoliLinha);
    // As the zigzag controller does: the click beyond y = 600 ends the polyline.
    std::unique_ptr<TElementoGrafico> tomada;
    // Stands in for the controller: the click at y ≥ 600 switches the command off, then
    // UltimoElementoDesenhado hands over the polyline.
    v.Eventos.OnMouseUp = [&](Qt::MouseButton, int, int y) {
        eventos << QStringLiteral("up");
        if (y >= 600) {
            v.SetComando(TComandoDesenho::cdNenhum);
            tomada = v.UltimoElementoDesenhado();
        }
    };
    for (const QPoint &p : {QPoint(0, 100), QPoint(150, 300), QPoint(300, 100), QPoint(450, 700)})
        janela.Clicar(p);
    EXPECT_EQ(eventos, QStringList({QStringLiteral("up"), QStringLiteral("up"), QStringLiteral("up"), QStringLiteral("up")}));
    ASSERT_NE(tomada, nullptr);
    auto *poli = dynamic_cast<TPoliLinha *>(tomada.get());
    ASSERT_NE(poli, nullptr);
    ASSERT_EQ(poli->GetPontos().GetCount(), 4);
    // (0, 100) px is 0 mm across and 100 / 200 × 25.4 = 12.7 mm down; (450, 700) gives 38.1 and
    // 88.9.
    ExpectPonto(*poli->GetPontos().GetItems(0), 0, 12.7);
    ExpectPonto(*poli->GetPontos().GetItems(1), 12.7, 38.1);
    ExpectPonto(*poli->GetPontos().GetItems(3), 38.1, 88.9);
    EXPECT_EQ(poli->GetIDObjeto(), janela.View->ObjetoNaPosicao(0));
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdNenhum);
    // With the command off, a further click adds no object.
    janela.Clicar({600, 100});
    EXPECT_EQ(v.ObjectsCount(), 1);
}

TEST_F(VetorizadorTest, DrawsElementsInPixelsWithTheirStyleInTheAuxiliaryColour)
{
    // 300 pixels are 25.4 mm across; 100 mm are MyRound(300 x 100 / 25.4) = 1181 pixels.
    EXPECT_DOUBLE_EQ(v.DpiX_to_mm(300), 25.4);
    EXPECT_EQ(v.mm_to_DpiX(100), 1181);
    // Down uses 200 dpi: 200 × 100 / 25.4 = 787.4, giving 787.
    EXPECT_EQ(v.mm_to_DpiY(100), 787);
    EXPECT_EQ(v.GetDPI(), 300);

    TReta reta(0, 0, 25.4, 25.4);
    reta.SetNome(QStringLiteral("Base"));
    reta.SetEstilo(TPenStyle::psDot);
    v.Desenhar(reta);
    const int h = reta.GetIDObjeto();
    ASSERT_NE(h, TElementoGrafico::IDObjetoNaoExibido);
    EXPECT_EQ(janela.View->GetTipo(h), TTipoObjetoVetorial::Reta);
    // (25.4, 25.4) mm lands on (300, 200) px because of the two resolutions.
    EXPECT_EQ(janela.View->GetPontos(h), QVector<QPoint>({{0, 0}, {300, 200}}));
    EXPECT_EQ(janela.View->GetNome(h), QStringLiteral("Base"));
    EXPECT_EQ(janela.View->GetEstiloCaneta(h), Qt::DotLine);
    EXPECT_EQ(janela.View->GetCorCaneta(h), QColor(255, 128, 0));

    // Read back and drawn again: the same object, the same pixels.
    std::unique_ptr<TElementoGrafico> lida = v.CriaElemento(h);
    // The read-back element keeps the object's ID, so drawing it again updates that object instead
    // of adding one.
    v.Desenhar(*lida);
    EXPECT_EQ(lida->GetIDObjeto(), h);
    EXPECT_EQ(v.ObjectsCount(), 1);
    EXPECT_EQ(janela.View->GetPontos(h), QVector<QPoint>({{0, 0}, {300, 200}}));
    reta.SetCoordenadas(10, 20, 30, 40);
    v.Desenhar(reta);
    EXPECT_EQ(v.ObjectsCount(), 1);
    // 40 mm down is 314.96 pixels, yet the view keeps 314: drawn points drop the fraction (10 mm
    // across → 118.11 → 118).
    EXPECT_EQ(janela.View->GetPontos(h), QVector<QPoint>({{118, 157}, {354, 314}}));

    TPonto ponto(25.4, 25.4);
    v.Desenhar(ponto);
    // A point is kept as two equal pixel points.
    EXPECT_EQ(janela.View->GetPontos(ponto.GetIDObjeto()), QVector<QPoint>({{300, 200}, {300, 200}}));
    TQuadrado quadrado(25.4, 25.4, 50.8, 12.7);
    v.Desenhar(quadrado);
    EXPECT_EQ(janela.View->GetTipo(quadrado.GetIDObjeto()), TTipoObjetoVetorial::Retangulo);
    // The box's y values 25.4 and 12.7 mm become 200 and 100 px, and the view stores them upper
    // edge first.
    EXPECT_EQ(janela.View->GetPontos(quadrado.GetIDObjeto()), QVector<QPoint>({{300, 100}, {600, 200}}));
    std::vector<std::unique_ptr<TPonto>> vertices;
    vertices.push_back(std::make_unique<TPonto>(0, 0));
    vertices.push_back(std::make_unique<TPonto>(25.4, 25.4));
    vertices.push_back(std::make_unique<TPonto>(50.8, 0));
    TPoliLinha poli(std::move(vertices));
    v.Desenhar(poli);
    EXPECT_EQ(janela.View->GetPontos(poli.GetIDObjeto()), QVector<QPoint>({{0, 0}, {300, 200}, {600, 0}}));
    EXPECT_EQ(v.ObjectsCount(), 4);
    // Index 3 is the fourth object drawn, the polyline: indices follow drawing order.
    EXPECT_EQ(v.GetObjFromIndex(3), poli.GetIDObjeto());

    // A plain TElementoGrafico is none of the four allowed kinds, so Desenhar throws.
    TElementoGrafico outro;
    try {
        v.Desenhar(outro);
        ADD_FAILURE() << "no exception";
    } catch (const EElementoGraficoNaoPermitido &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Elemento gráfico não permitido somente são permitidos retas, pontos , polilinhas e quadrados."));
    }

    // Erasing the "not shown" ID leaves the count unchanged.
    v.Apagar(TElementoGrafico::IDObjetoNaoExibido);
    EXPECT_EQ(v.ObjectsCount(), 4);
    v.Apagar(ponto.GetIDObjeto());
    EXPECT_EQ(v.ObjectsCount(), 3);
    // A mark whose object was erased gets a new one when drawn again.
    v.Desenhar(ponto);
    EXPECT_EQ(v.ObjectsCount(), 4);
    v.ApagarTodosObjetos();
    EXPECT_EQ(v.ObjectsCount(), 0);
}

TEST_F(VetorizadorTest, MovingAMarkByItsHandleGivesTheChangedElement)
{
    TReta reta(0, 0, 25.4, 25.4);
    v.Desenhar(reta);
    const int h = reta.GetIDObjeto();
    v.SetComando(TComandoDesenho::cdSelecionar);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdSelecionar);
    std::unique_ptr<TElementoGrafico> mudada;
    v.Eventos.OnObjetoMovidoRedimensionado = [&](int32_t id) {
        eventos << QStringLiteral("movido");
        mudada = v.CriaElemento(id);
    };
    // (150, 100) is the line's midpoint; clicking it selects the line.
    janela.Clicar({150, 100});
    ASSERT_EQ(v.QtdObjetosSelecionados(), 1);
    EXPECT_EQ(v.IDObjetoSelecionado(0), h);
    // Dragging the end handle at (300, 200) to (600, 400) moves only P2, which becomes 50.8, 50.8
    // mm.
    janela.Arrastar({300, 200}, {600, 400});
    EXPECT_EQ(eventos, QStringList({QStringLiteral("objetos"), QStringLiteral("selecionado %1").arg(h),
                                    QStringLiteral("up 150,100"), QStringLiteral("movido"), QStringLiteral("up 600,400")}));
    ASSERT_NE(mudada, nullptr);
    ExpectPonto(dynamic_cast<TReta &>(*mudada).GetP1(), 0, 0);
    ExpectPonto(dynamic_cast<TReta &>(*mudada).GetP2(), 50.8, 50.8);
    v.LimparSelecaoDeObjetos();
    EXPECT_EQ(v.QtdObjetosSelecionados(), 0);
    // Clearing the selection also notifies the object-selection listener.
    EXPECT_EQ(eventos.last(), QStringLiteral("objetos"));
}

TEST_F(VetorizadorTest, AreaSelectionCropAndTurnsKeepMillimetresOnPaper)
{
    v.SetComando(TComandoDesenho::cdReta);
    v.SetSelecaoDeArea(true);
    EXPECT_TRUE(v.GetSelecaoDeArea());
    // The end pixel is included: 899 − 300 + 1 = 600 wide and 599 − 200 + 1 = 400 high.
    janela.Arrastar({300, 200}, {899, 599});
    EXPECT_EQ(eventos, QStringList({QStringLiteral("area"), QStringLiteral("up 899,599")}));
    ASSERT_TRUE(v.PossuiAreaSelecionada());
    EXPECT_EQ(v.AreaSelecionada(), QRect(300, 200, 600, 400));

    // Cropping consumes the selected area, so none remains afterwards.
    ASSERT_TRUE(janela.View->RecortarSelecao());
    EXPECT_FALSE(v.PossuiAreaSelecionada());
    EXPECT_TRUE(v.AreaSelecionada().isEmpty());
    // Leaving area selection returns the mouse to the line command chosen before.
    v.SetSelecaoDeArea(false);
    EXPECT_EQ(v.GetComando(), TComandoDesenho::cdReta);
    EXPECT_EQ(janela.View->GetModoMouse(), TModoMouseFolha::Reta);

    // The cropped image is 600 x 400 pixels at the same resolution.
    EXPECT_EQ(janela.View->GetImagem().size(), QSize(600, 400));
    // The crop keeps both resolutions, so 300 × 200 px still measures 25.4 mm each way.
    janela.Arrastar({0, 0}, {300, 200});
    ASSERT_EQ(lidos.size(), 1u);
    ExpectPonto(dynamic_cast<TReta &>(*lidos[0]).GetP2(), 25.4, 25.4);

    // A quarter turn swaps the resolutions: the same mark measures the same.
    janela.View->Girar(90);
    EXPECT_EQ(v.GetDpiX(), 200);
    EXPECT_EQ(v.GetDpiY(), 300);
    auto girada = v.CriaElemento(lidos[0]->GetIDObjeto());
    const TReta &r = dynamic_cast<TReta &>(*girada);
    // On the 400-pixel-wide turned sheet, (x, y) goes to (399 − y, x): (0, 0) → (399, 0) and (300,
    // 200) → (199, 300).
    EXPECT_EQ(janela.View->GetPontos(r.GetIDObjeto()), QVector<QPoint>({{399, 0}, {199, 300}}));
    EXPECT_NEAR(r.Comprimento(), std::hypot(25.4, 25.4), 1e-9);
    // A half turn from there does not swap the resolutions again.
    janela.View->Girar(180);
    EXPECT_EQ(v.GetDpiX(), 200);
    EXPECT_EQ(v.GetDpiY(), 300);
}

TEST_F(VetorizadorTest, CommandsOutsideTheTableAreAssertions)
{
    try {
        // 5 is expected to be outside the accepted commands, so SetComando fails an assertion.
        v.SetComando(static_cast<TComandoDesenho>(5));
        ADD_FAILURE() << "no exception";
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Valor não suportado no método TVetorizador.SetComando")));
    }
    v.SetComando(TComandoDesenho::cdNenhum);
    // With no command, the view's mouse mode is Nenhum and a drag creates nothing.
    EXPECT_EQ(janela.View->GetModoMouse(), TModoMouseFolha::Nenhum);
    janela.Arrastar({0, 0}, {100, 100});
    EXPECT_EQ(v.ObjectsCount(), 0);
}

TEST_F(VetorizadorTest, DoubleClickReachesTheListener)
{
    v.SetComando(TComandoDesenho::cdPoliLinha);
    // The double click is reported between the two releases of its clicks.
    janela.DuploClique({100, 100});
    EXPECT_EQ(eventos, QStringList({QStringLiteral("up 100,100"), QStringLiteral("duplo"), QStringLiteral("up 100,100")}));
}

} // namespace
