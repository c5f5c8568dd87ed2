// A whole sub-test of each kind marked through the real sheet view, the real
// bridge and the real controllers, with mouse events on an image drawn here
// with the reference lines where the marks go. The image is stored at 254 dpi
// across and 127 dpi down (10 and 5 pixels a millimetre), so a mark lands in
// other pixels in each direction and still means the same millimetres.
// Compared with the values worked out by hand for these marks and with the
// same gestures, in the same pixels, through the scripted view of the
// controllers' own tests.

#include "VisualizadorTeste.h"

#include "../analysis/MarcacaoFixture.h"

#include "analysis/FolhaDeTesteController.h"
#include "analysis/TesteController.h"
#include "core/Exceptions.h"
#include "geometry/PoliLinha.h"
#include "ui/folha/Vetorizador.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

using S = TSubTiposDeTeste;
using T = TTiposDeTeste;

constexpr int kDpiX = 254;
constexpr int kDpiY = 127;

QPoint Px(double x, double y)
{
    return QPoint(static_cast<int>(std::lround(x * kDpiX / 25.4)), static_cast<int>(std::lround(y * kDpiY / 25.4)));
}

// One gesture of the user, in millimetres on the sheet.
struct RGesto
{
    enum TTipo { Arrasto, Clique } Tipo;
    double X1, Y1, X2, Y2;
};

RGesto Arrasto(double x1, double y1, double x2, double y2)
{
    return {RGesto::Arrasto, x1, y1, x2, y2};
}

RGesto Clique(double x, double y)
{
    return {RGesto::Clique, x, y, x, y};
}

struct RCenario
{
    const char *Nome;
    T Tipo;
    S Sub;
    TMao Mao;
    std::vector<RGesto> Gestos;
    // Worked out by hand for these marks.
    std::map<QString, double> Valores;
};

void PrintTo(const RCenario &cenario, std::ostream *saida)
{
    *saida << cenario.Nome;
}

// What the analysis screen does with the bridge's events while a test is
// marked: a new object becomes a mark (a refused one leaves the view), a
// release is a click for the controller unless it ends a move of a mark,
// which the controller then takes over.
class TTela
{
public:
    TTela(TVetorizador &vetorizador, TFolhaDeTesteController &folha)
        : V(vetorizador)
        , C(folha)
    {
        V.Eventos.OnNovoObjeto = [this](int32_t h) {
            try {
                C.ObterTesteControllerAtivo().Adicionar(V.CriaElemento(h));
            } catch (const EAppException &e) {
                V.Apagar(h);
                Erros << e.Message();
            }
        };
        V.Eventos.OnMouseUp = [this](Qt::MouseButton, int x, int y) {
            if (!C.PossuiTesteAtivo())
                return;
            if (FMovido >= 0) {
                const int32_t h = FMovido;
                FMovido = -1;
                Tentar([&] { C.ObterTesteControllerAtivo().Alterar(h); });
                return;
            }
            Tentar([&] { C.ObterTesteControllerAtivo().MouseUp(x, y); });
        };
        V.Eventos.OnDblClick = [this] { C.ObterTesteControllerAtivo().DblClick(); };
        V.Eventos.OnObjetoMovidoRedimensionado = [this](int32_t h) {
            if (Tentar([&] { C.ObterTesteControllerAtivo().SelectObjeto(h); }))
                FMovido = h;
        };
    }

    bool Tentar(const std::function<void()> &f)
    {
        try {
            f();
            return true;
        } catch (const EAppException &e) {
            Erros << e.Message();
            return false;
        }
    }

    TVetorizador &V;
    TFolhaDeTesteController &C;
    QStringList Erros;

private:
    int32_t FMovido = -1;
};

// The sheet with the reference lines drawn where the gestures go: lines for
// drags (boxes for the kinds marked with boxes), crosses for clicks.
QImage DesenharFolha(const RCenario &cenario)
{
    QImage imagem(Px(220, 0).x(), Px(0, 230).y(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setPen(QPen(Qt::black, 2));
    const bool caixas = cenario.Tipo == T::Circulos || cenario.Tipo == T::Cadeias;
    for (const RGesto &g : cenario.Gestos) {
        const QPoint a = Px(g.X1, g.Y1);
        const QPoint b = Px(g.X2, g.Y2);
        if (g.Tipo == RGesto::Clique) {
            p.drawLine(a - QPoint(6, 0), a + QPoint(6, 0));
            p.drawLine(a - QPoint(0, 6), a + QPoint(0, 6));
        } else if (caixas) {
            p.drawRect(QRect(a, b).normalized());
        } else {
            p.drawLine(a, b);
        }
    }
    p.end();
    imagem.setDotsPerMeterX(static_cast<int>(std::lround(kDpiX / 0.0254)));
    imagem.setDotsPerMeterY(static_cast<int>(std::lround(kDpiY / 0.0254)));
    return imagem;
}

std::vector<RCenario> Cenarios()
{
    std::vector<RCenario> c;
    c.push_back({"Us", T::Us, S::Verticais, TMao::Direita,
                 {Arrasto(40, 100, 80, 100), Arrasto(44, 97, 84, 97)},
                 {{QStringLiteral("DPv"), 3}, {QStringLiteral("DSv"), 4}}});
    c.push_back({"Lineogramas", T::Lineogramas, S::Verticais, TMao::Direita,
                 {Arrasto(60, 20, 60, 120), Arrasto(65, 25, 65, 105)},
                 {{QStringLiteral("DPv"), 5}, {QStringLiteral("DSv"), 5}, {QStringLiteral("CLv"), 80}}});
    c.push_back({"Circulos", T::Circulos, S::Nenhum, TMao::Direita,
                 {Arrasto(10, 10, 30, 30), Arrasto(33, 28, 13, 8)},
                 {{QStringLiteral("DPv"), 2}, {QStringLiteral("DSv"), 3}}});
    c.push_back({"Paralelas", T::Paralelas, S::Egocifugo, TMao::Direita,
                 {Arrasto(0, 200, 200, 200), Clique(100, 150), Arrasto(40, 140, 120, 140), Arrasto(45, 100, 115, 100),
                  Arrasto(45, 60, 135, 60)},
                 {{QStringLiteral("DSs"), 10}, {QStringLiteral("CL max"), 90}, {QStringLiteral("CL min"), 70},
                  {QStringLiteral("Dif CL"), 20}}});
    c.push_back({"ZigueZague", T::ZigueZague, S::Egocifugo, TMao::Direita,
                 {Arrasto(0, 150, 200, 150), Clique(20, 140), Clique(80, 120), Clique(30, 100), Clique(90, 80), Clique(40, 10)},
                 {{QStringLiteral("DSs"), 10}, {QStringLiteral("CL max"), std::sqrt(4000.0)},
                  {QStringLiteral("CL min"), std::sqrt(2900.0)}}});
    RCenario escadas{"Escadas", T::Escadas, S::Nenhum, TMao::Direita,
                     {Arrasto(50, 0, 50, 100), Clique(20, 80), Clique(35, 30)},
                     {{QStringLiteral("DPv"), -10}}};
    for (const auto &[x, y] : {std::pair{10, 75}, {15, 65}, {20, 55}, {25, 45}, {30, 35}, {35, 25}, {60, 25}, {65, 35},
                               {70, 45}, {75, 55}, {80, 65}})
        escadas.Gestos.push_back(Clique(x, y));
    c.push_back(escadas);
    c.push_back({"Cadeias", T::Cadeias, S::Egocifugo, TMao::Direita,
                 {Arrasto(40, 120, 50, 130), Arrasto(43, 113, 47, 117), Arrasto(43, 98, 47, 102), Arrasto(47, 83, 51, 87)},
                 {{QStringLiteral("DSs"), 8}}});
    return c;
}

// Coordinates of an element in millimetres, for comparing two markings.
std::vector<double> Coordenadas(const TElementoGrafico &e)
{
    if (auto *r = dynamic_cast<const TReta *>(&e))
        return {r->GetP1().GetX(), r->GetP1().GetY(), r->GetP2().GetX(), r->GetP2().GetY()};
    // A box is the same box from whichever corner it was drawn.
    if (auto *q = dynamic_cast<const TQuadrado *>(&e))
        return {std::min(q->GetP1().GetX(), q->GetP2().GetX()), std::min(q->GetP1().GetY(), q->GetP2().GetY()),
                std::max(q->GetP1().GetX(), q->GetP2().GetX()), std::max(q->GetP1().GetY(), q->GetP2().GetY())};
    std::vector<double> v;
    if (auto *pl = dynamic_cast<const TPoliLinha *>(&e)) {
        for (int i = 0; i < pl->GetPontos().GetCount(); ++i) {
            v.push_back(pl->GetPontos().GetItems(i)->GetX());
            v.push_back(pl->GetPontos().GetItems(i)->GetY());
        }
    }
    return v;
}

// The same marking through the scripted view of the controllers' tests.
struct RReferencia
{
    TVariaveisTeste Variaveis;
    std::vector<std::vector<double>> Elementos;
};

RReferencia MarcarNaReferencia(const RCenario &cenario, const std::function<void(TVetorizadorDeTeste &, TTeste &)> &depois)
{
    std::unique_ptr<TCandidato> candidato = arvore::NovoCandidato();
    TFolhaDeTeste *folha = arvore::NovaFolha(*candidato->GetAvaliacao(), FolhaDoTeste(cenario.Tipo, cenario.Sub), 700001);
    TVetorizadorDeTeste v(kDpiX, kDpiY);
    TFolhaDeTesteController controller(*folha);
    TTelaDeTeste tela(v, controller);
    controller.CriarTeste(v, cenario.Tipo, 0, 0, 1010, 1020, cenario.Mao, cenario.Sub);
    for (const RGesto &g : cenario.Gestos) {
        if (g.Tipo == RGesto::Clique)
            v.Clicar(Px(g.X1, g.Y1));
        else
            v.Arrastar(Px(g.X1, g.Y1), Px(g.X2, g.Y2));
    }
    controller.ObterTesteControllerAtivo().Calcular();
    if (depois)
        depois(v, controller.ObterTesteAtivo());
    EXPECT_TRUE(tela.Erros.isEmpty()) << tela.Erros.join('\n').toStdString();
    RReferencia r;
    r.Variaveis = controller.ObterTesteAtivo().ListaVariaveis();
    const TElementosTeste &el = controller.ObterTesteAtivo().GetElementos();
    for (int i = 0; i < el.GetCount(); ++i)
        r.Elementos.push_back(Coordenadas(*el.GetItems(i)));
    return r;
}

class MarcacaoNaVista : public ::testing::TestWithParam<RCenario>
{
protected:
    MarcacaoNaVista()
    {
        InstallScriptedPresenter();
        candidato = arvore::NovoCandidato();
    }

    void Iniciar(const RCenario &cenario)
    {
        janela.Carregar(DesenharFolha(cenario));
        folha = arvore::NovaFolha(*candidato->GetAvaliacao(), FolhaDoTeste(cenario.Tipo, cenario.Sub), 700001);
        controller = std::make_unique<TFolhaDeTesteController>(*folha);
        tela = std::make_unique<TTela>(v, *controller);
        controller->CriarTeste(v, cenario.Tipo, 0, 0, 1010, 1020, cenario.Mao, cenario.Sub);
    }

    void Executar(const RGesto &g)
    {
        if (g.Tipo == RGesto::Clique)
            janela.Clicar(Px(g.X1, g.Y1));
        else
            janela.Arrastar(Px(g.X1, g.Y1), Px(g.X2, g.Y2));
    }

    TTeste &Teste() { return controller->ObterTesteAtivo(); }

    void CompararComReferencia(const RReferencia &referencia)
    {
        const TVariaveisTeste variaveis = Teste().ListaVariaveis();
        ASSERT_EQ(variaveis.size(), referencia.Variaveis.size());
        for (size_t i = 0; i < variaveis.size(); ++i) {
            SCOPED_TRACE(variaveis[i].Nome.toStdString());
            EXPECT_EQ(variaveis[i].Nome, referencia.Variaveis[i].Nome);
            if (std::isnan(referencia.Variaveis[i].Valor))
                EXPECT_TRUE(std::isnan(variaveis[i].Valor));
            else
                EXPECT_NEAR(variaveis[i].Valor, referencia.Variaveis[i].Valor, 1e-9);
        }
        const TElementosTeste &el = Teste().GetElementos();
        ASSERT_EQ(static_cast<size_t>(el.GetCount()), referencia.Elementos.size());
        for (int i = 0; i < el.GetCount(); ++i) {
            const std::vector<double> c = Coordenadas(*el.GetItems(i));
            ASSERT_EQ(c.size(), referencia.Elementos[static_cast<size_t>(i)].size()) << i;
            for (size_t k = 0; k < c.size(); ++k)
                EXPECT_NEAR(c[k], referencia.Elementos[static_cast<size_t>(i)][k], 1e-9) << "element " << i << " value " << k;
        }
    }

    double Valor(const QString &nome)
    {
        for (const RVariavelTeste &var : Teste().ListaVariaveis())
            if (var.Nome == nome)
                return var.Valor;
        ADD_FAILURE() << "no variable " << nome.toStdString();
        return std::nan("");
    }

    TConfiguracaoCores configuracao{"65280", "255"};
    TJanelaVisualizador janela{QSize(1000, 700)};
    TVetorizador v{*janela.View};
    std::unique_ptr<TCandidato> candidato;
    TFolhaDeTeste *folha = nullptr;
    std::unique_ptr<TFolhaDeTesteController> controller;
    std::unique_ptr<TTela> tela;
};

TEST_P(MarcacaoNaVista, GivesTheModelsValuesForTheSameMarks)
{
    const RCenario &cenario = GetParam();
    Iniciar(cenario);
    for (const RGesto &g : cenario.Gestos)
        Executar(g);
    ASSERT_TRUE(tela->Erros.isEmpty()) << tela->Erros.join('\n').toStdString();
    controller->ObterTesteControllerAtivo().Calcular();
    for (const auto &[nome, valor] : cenario.Valores)
        EXPECT_NEAR(Valor(nome), valor, 1e-9) << nome.toStdString();
    CompararComReferencia(MarcarNaReferencia(cenario, nullptr));

    // Every mark of the test that has an object shows where its millimetres
    // are, and the analysis's auxiliary lines are on the view too.
    const TElementosTeste &el = Teste().GetElementos();
    for (int i = 0; i < el.GetCount(); ++i) {
        const int32_t h = el.GetItems(i)->GetIDObjeto();
        if (h == TElementoGrafico::IDObjetoNaoExibido)
            continue;
        ASSERT_TRUE(janela.View->ExisteObjeto(h)) << i;
        std::unique_ptr<TElementoGrafico> lido = v.CriaElemento(h);
        const std::vector<double> a = Coordenadas(*lido);
        const std::vector<double> b = Coordenadas(*el.GetItems(i));
        if (dynamic_cast<TPonto *>(el.GetItems(i)) == nullptr) {
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k)
                EXPECT_NEAR(a[k], b[k], 25.4 / kDpiY + 1e-9) << "element " << i;
        }
    }
    for (int i = 0; i < Teste().GetElementosTemporarios().GetCount(); ++i)
        EXPECT_TRUE(janela.View->ExisteObjeto(Teste().GetElementosTemporarios().GetItems(i)->GetIDObjeto()));
}

INSTANTIATE_TEST_SUITE_P(TodosOsTipos, MarcacaoNaVista, ::testing::ValuesIn(Cenarios()),
                         [](const ::testing::TestParamInfo<RCenario> &info) { return std::string(info.param.Nome); });

// A mark moved by its handle in selection mode after the analysis: the
// controller takes the change over and the analysis runs again.
TEST_F(MarcacaoNaVista, AMarkMovedByItsHandleIsAnalysedAgain)
{
    const RCenario cenario = Cenarios()[1]; // lineograms
    Iniciar(cenario);
    for (const RGesto &g : cenario.Gestos)
        Executar(g);
    controller->ObterTesteControllerAtivo().Calcular();
    ASSERT_NEAR(Valor(QStringLiteral("CLv")), 80, 1e-9);

    v.SetComando(TComandoDesenho::cdSelecionar);
    janela.Clicar(Px(65, 60));
    ASSERT_EQ(v.QtdObjetosSelecionados(), 1);
    janela.Arrastar(Px(65, 105), Px(65, 115));
    EXPECT_TRUE(tela->Erros.isEmpty()) << tela->Erros.join('\n').toStdString();
    EXPECT_NEAR(Valor(QStringLiteral("CLv")), 90, 1e-9);

    CompararComReferencia(MarcarNaReferencia(cenario, [](TVetorizadorDeTeste &ref, TTeste &teste) {
        ref.Mover(teste.GetElementos().GetItems(1)->GetIDObjeto(), Px(65, 115) - Px(65, 105), true);
    }));
}

// A mark the test refuses leaves the view again, and the marking stays where it was.
TEST_F(MarcacaoNaVista, ARefusedMarkLeavesTheView)
{
    const RCenario cenario = Cenarios()[2]; // circles: two boxes, no third
    Iniciar(cenario);
    for (const RGesto &g : cenario.Gestos)
        Executar(g);
    ASSERT_EQ(v.ObjectsCount(), 2);
    const QString tip = controller->ObterTesteControllerAtivo().GetTip();
    Executar(Arrasto(50, 50, 70, 70));
    EXPECT_EQ(tela->Erros.size(), 1);
    EXPECT_EQ(v.ObjectsCount(), 2);
    EXPECT_EQ(Teste().GetElementos().GetCount(), 2);
    EXPECT_EQ(controller->ObterTesteControllerAtivo().GetTip(), tip);
}

} // namespace
