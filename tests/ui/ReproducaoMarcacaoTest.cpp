/*
 * Checks TReproducaoMarcacao, which replays a truth file of marks through the step 3 screen and
 * returns the first problem as a string, or an empty string on success. The truth file is JSON
 * with the sheet's type, number and resolution and, for each sub-test, its type, sub-type, hand,
 * area corners, marks and expected values, all in sheet pixels. The tests play it with
 * ReproduzirFolha, which also opens the sheet, or with ReproduzirSubteste on a sheet already open.
 * They then compare the saved test's variables with those of a test built straight from the same
 * elements in millimetres. Other cases cover value rounding, scrolling, the resolution question
 * and skipping sub-tests already held.
 */
#include "TestSupport.h"

#include "Passo3Teste.h"

#include "analysis/FolhaDeTesteController.h"
#include "model/Teste.h"
#include "ui/ajuda/ReproducaoMarcacao.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLocale>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using T = TTiposDeTeste;
using S = TSubTiposDeTeste;

// Converts pixels of the 150 dpi test images to the millimetres the elements take: Mm(150) is
// 25.4.
double Mm(int pixels)
{
    return pixels * 25.4 / 150;
}

class ReproducaoMarcacaoTest : public Passo3Fixture, public ::testing::Test
{
protected:
    // Writes the JSON under the throw-away installation's root, overwriting the same file on each
    // call, and returns its path.
    QString Verdade(const QString &json)
    {
        const QString arquivo = Instalacao.Raiz + QStringLiteral("/verdade.json");
        WriteFileBytes(arquivo, json.toUtf8());
        return arquivo;
    }

    // The values of a test of the same kind built straight from elements.
    static QStringList Valores(TTeste &teste)
    {
        QStringList v;
        for (const RVariavelTeste &r : teste.ListaVariaveis())
            v << r.Nome + QStringLiteral("=") + QString::number(r.Valor, 'f', 6);
        return v;
    }

    // Returns the first test of the sheet with that type and hand, or nullptr; the sub-type is not
    // checked.
    TTeste *TesteSalvo(TFolhaDeTeste &folha, T tipo, TMao mao)
    {
        for (int i = 0; i < folha.GetTestes().GetCount(); ++i) {
            TTeste *t = folha.GetTestes().GetItems(i);
            if (t->GetTipoDeTeste() == tipo && t->GetMao() == mao)
                return t;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(ReproducaoMarcacaoTest, ReadsTheTruthFileAndRefusesBrokenOnes)
{
    // The file uses every mark kind: a line of four numbers, vertices as point pairs, a click of
    // one point and a rectangle of four.
    const RFolhaVerdade v = RFolhaVerdade::Ler(Verdade(QStringLiteral(R"({
        "folha": {"tipo": "ZZ", "numero": 76635, "dpi": [150, 150], "largura": 1240, "altura": 1754},
        "subtestes": [{"tipo": "ZZ", "subtipo": "EP", "mao": "E", "area": [10, 20, 300, 400],
                       "marcas": [{"reta": [1, 2, 3, 4]}, {"vertices": [[5, 6], [7, 8], [9, 10]]}, {"clique": [11, 12]},
                                  {"retangulo": [13, 14, 15, 16]}],
                       "valores": {"DPv": -1.5}}]})")));
    EXPECT_EQ(v.TipoFolha, TTipoFolha::ZigueZague);
    EXPECT_EQ(v.Numero, 76635);
    EXPECT_EQ(v.DpiY, 150);
    ASSERT_EQ(v.Subtestes.size(), 1u);
    const RSubtesteVerdade &s = v.Subtestes[0];
    EXPECT_EQ(s.Tipo, T::ZigueZague);
    EXPECT_EQ(s.SubTipo, S::Egocipeto);
    EXPECT_EQ(s.Mao, TMao::Esquerda);
    // The area's four numbers are read as two corner points, not as a position and a size.
    EXPECT_EQ(s.Area, QRect(QPoint(10, 20), QPoint(300, 400)));
    ASSERT_EQ(s.Marcas.size(), 4u);
    EXPECT_EQ(s.Marcas[1].Tipo, RMarcaVerdade::Vertices);
    EXPECT_EQ(s.Marcas[1].Pontos, (QVector<QPoint>{{5, 6}, {7, 8}, {9, 10}}));
    EXPECT_EQ(s.Marcas[2].Pontos, (QVector<QPoint>{{11, 12}}));
    EXPECT_EQ(s.Valores.value(QStringLiteral("DPv")), -1.5);
    // The truth file sits beside the image, with the extension replaced by .json.
    EXPECT_EQ(RFolhaVerdade::ArquivoDaImagem(QStringLiteral("/a/b/1LG[837509].jpg")), QStringLiteral("/a/b/1LG[837509].json"));

    // Refused, in order: malformed JSON, an unknown sheet type, an area of three numbers and a
    // line of only two.
    for (const char *ruim : {"{", R"({"folha": {"tipo": "XX"}, "subtestes": []})",
                             R"({"folha": {"tipo": "LG"}, "subtestes": [{"tipo": "LG", "subtipo": "HO", "mao": "D", "area": [1, 2, 3], "marcas": []}]})",
                             R"({"folha": {"tipo": "LG"}, "subtestes": [{"tipo": "LG", "subtipo": "HO", "mao": "D", "area": [1, 2, 3, 4], "marcas": [{"reta": [1, 2]}]}]})"}) {
        EXPECT_THROW(RFolhaVerdade::Ler(Verdade(QString::fromUtf8(ruim))), EAppAbstractException) << ruim;
    }
    // A missing file throws the same exception.
    EXPECT_THROW(RFolhaVerdade::Ler(Instalacao.Raiz + QStringLiteral("/nao-existe.json")), EAppAbstractException);
}

TEST_F(ReproducaoMarcacaoTest, PlaysLinesThroughTheScreenAndConfirms)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    // Marks in pixels of the whole sheet; the area starts at (50, 50).
    const RFolhaVerdade v = RFolhaVerdade::Ler(Verdade(QStringLiteral(R"({
        "folha": {"tipo": "LG", "numero": 837509, "dpi": [150, 150]},
        "subtestes": [{"tipo": "LG", "subtipo": "HO", "mao": "D", "area": [50, 50, 849, 649],
                       "marcas": [{"reta": [168, 404, 759, 404]}, {"reta": [209, 375, 623, 371]}]}]})")));
    // ReproduzirFolha opens the sheet itself, so no Abrir call comes before it.
    TReproducaoMarcacao reproducao(*Tela);
    EXPECT_EQ(reproducao.ReproduzirFolha(*folha, v), QString());

    // After confirming, the screen is back at an open sheet, and the test's ID is no longer -1.
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
    TTeste *salvo = TesteSalvo(*folha, T::Lineogramas, TMao::Direita);
    ASSERT_NE(salvo, nullptr);
    EXPECT_NE(salvo->GetID(), -1);
    // The saved test keeps the area's corners in sheet pixels.
    EXPECT_EQ(salvo->GetX1(), 50);
    EXPECT_EQ(salvo->GetY2(), 649);

    TFolhaDeTeste *outra = arvore::NovaFolha(Avaliacao(), TTipoFolha::Lineogramas, 1);
    TTeste *esperado = arvore::NovoTeste(*outra, T::Lineogramas, TMao::Direita, S::Horizontais);
    // Marks are made relative to the area's corner: 168 - 50 = 118 and 404 - 50 = 354, and are
    // then converted with Mm.
    esperado->GetElementos().Add(std::make_unique<TReta>(Mm(118), Mm(354), Mm(709), Mm(354)));
    esperado->GetElementos().Add(std::make_unique<TReta>(Mm(159), Mm(325), Mm(573), Mm(321)));
    EXPECT_EQ(Valores(*salvo), Valores(*esperado));
    // The user's messages are shown again once the replay ends.
    EXPECT_TRUE(Mensagens->Mensagens().empty());
}

TEST_F(ReproducaoMarcacaoTest, TurnsTheMarksOfLeftHandCirclesWithTheImage)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::EscadasECirculos, 837510);
    Mostrar();
    // Needed here because ReproduzirSubteste plays on the sheet already open.
    Abrir(folha);
    // Boxes seen from the turned image: (118,118)-(236,236) and
    // (136,94)-(254,213) of the 450 x 350 area, given on the sheet.
    RSubtesteVerdade s;
    s.Tipo = T::Circulos;
    s.Mao = TMao::Esquerda;
    s.Area = QRect(QPoint(0, 0), QPoint(449, 349));
    // Within the area the marks turn half round: each (x, y) maps to (449 - x, 349 - y), so (331,
    // 231) becomes (118, 118) and (213, 113) becomes (236, 236).
    s.Marcas = {{RMarcaVerdade::Retangulo, {{331, 231}, {213, 113}}}, {RMarcaVerdade::Retangulo, {{313, 255}, {195, 136}}}};
    TReproducaoMarcacao reproducao(*Tela);
    EXPECT_EQ(reproducao.ReproduzirSubteste(s), QString());

    TTeste *salvo = TesteSalvo(*folha, T::Circulos, TMao::Esquerda);
    ASSERT_NE(salvo, nullptr);
    TFolhaDeTeste *outra = arvore::NovaFolha(Avaliacao(), TTipoFolha::EscadasECirculos, 1);
    TTeste *esperado = arvore::NovoTeste(*outra, T::Circulos, TMao::Esquerda, S::Nenhum);
    esperado->GetElementos().Add(std::make_unique<TQuadrado>(Mm(118), Mm(118), Mm(236), Mm(236)));
    esperado->GetElementos().Add(std::make_unique<TQuadrado>(Mm(136), Mm(94), Mm(254), Mm(213)));
    EXPECT_EQ(Valores(*salvo), Valores(*esperado));
}

TEST_F(ReproducaoMarcacaoTest, StopsAtTheFirstMessageTheScreenShows)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::EscadasECirculos, 837510);
    Mostrar();
    Abrir(folha);
    // A third box is refused by the circles test.
    RSubtesteVerdade s;
    s.Tipo = T::Circulos;
    s.Mao = TMao::Direita;
    s.Area = QRect(QPoint(0, 0), QPoint(449, 349));
    s.Marcas = {{RMarcaVerdade::Retangulo, {{118, 118}, {236, 236}}},
                {RMarcaVerdade::Retangulo, {{136, 94}, {254, 213}}},
                {RMarcaVerdade::Retangulo, {{300, 200}, {340, 240}}}};
    TReproducaoMarcacao reproducao(*Tela);
    // The replay stops at the refused third box and returns the screen's message, prefixed with
    // the sub-test and the stage.
    const QString falha = reproducao.ReproduzirSubteste(s);
    EXPECT_TRUE(falha.startsWith(QStringLiteral("Círculos da Mão Direita: ao marcar: "))) << falha.toStdString();
    // The screen is left mid-marking, and the message went to the replay rather than to the
    // presenter.
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoMarcando);
    EXPECT_TRUE(Mensagens->Mensagens().empty());

    // A test analysed already is disabled in the menu.
    Tela->btUndo->click();
    s.Marcas.pop_back();
    EXPECT_EQ(reproducao.ReproduzirSubteste(s), QString());
    // Once the sheet holds the sub-test, a second replay fails because its menu item is disabled.
    EXPECT_EQ(reproducao.ReproduzirSubteste(s),
              QStringLiteral("Círculos da Mão Direita: O item \"Círculos\" está desabilitado no menu."));
}

namespace {

// A lineogram of the right hand on the 900 x 700 test sheet: the area from
// (50, 50), the model line and the trace on odd pixels.
RSubtesteVerdade LineogramaHorizontal(TMao mao)
{
    RSubtesteVerdade s;
    s.Tipo = T::Lineogramas;
    s.SubTipo = S::Horizontais;
    s.Mao = mao;
    s.Area = QRect(QPoint(50, 50), QPoint(849, 649));
    // Relative to the area these are (119, 355)-(707, 355) and (161, 327)-(573, 321), the elements
    // ValoresDoLineograma builds.
    s.Marcas = {{RMarcaVerdade::Reta, {{169, 405}, {757, 405}}}, {RMarcaVerdade::Reta, {{211, 377}, {623, 371}}}};
    return s;
}

// The values of those marks computed from elements, by name, on a sheet of
// no assessment (the examinee's would then hold the sub-test).
QMap<QString, double> ValoresDoLineograma()
{
    TFolhasDeTeste folhas;
    // The list folhas owns the sheet and is destroyed on return, so only the copied values
    // survive.
    TFolhaDeTeste *outra = TFolhaDeTeste::Create(folhas);
    outra->SetTipoFolha(TTipoFolha::Lineogramas);
    TTeste *esperado = arvore::NovoTeste(*outra, T::Lineogramas, TMao::Direita, S::Horizontais);
    esperado->GetElementos().Add(std::make_unique<TReta>(Mm(119), Mm(355), Mm(707), Mm(355)));
    esperado->GetElementos().Add(std::make_unique<TReta>(Mm(161), Mm(327), Mm(573), Mm(321)));
    QMap<QString, double> valores;
    for (const RVariavelTeste &v : esperado->ListaVariaveis()) {
        // NaN values are left out, since NaN never equals itself and would make the map
        // comparisons fail.
        if (!std::isnan(v.Valor))
            valores.insert(v.Nome, v.Valor);
    }
    return valores;
}

} // namespace

TEST_F(ReproducaoMarcacaoTest, ComparesTheListedValuesWithTheTruthToTheRoundingShown)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    Abrir(folha);
    const QMap<QString, double> calculados = ValoresDoLineograma();
    ASSERT_TRUE(calculados.contains(QStringLiteral("DPh")));
    // What the screen lists: one decimal.
    const QLocale local;
    QMap<QString, double> listados;
    for (auto it = calculados.begin(); it != calculados.end(); ++it)
        listados.insert(it.key(), local.toDouble(TfrmPasso3::FormatarValor(it.value())));

    TReproducaoMarcacao reproducao(*Tela);
    reproducao.SetConfirmar(false);
    const struct
    {
        double Desvio;
        bool Aceito;
    } casos[] = {{0.0, true}, {0.049, true}, {-0.049, true}, {0.051, false}, {-0.051, false}, {1.0, false}};
    for (const auto &caso : casos) {
        RSubtesteVerdade s = LineogramaHorizontal(TMao::Direita);
        s.Valores = listados;
        // Only DPh is moved; the other values stay equal to the listed ones.
        s.Valores[QStringLiteral("DPh")] += caso.Desvio;
        const QString falha = reproducao.ReproduzirSubteste(s);
        if (caso.Aceito) {
            EXPECT_EQ(falha, QString()) << caso.Desvio;
            continue;
        }
        // The message gives the computed value as the screen lists it and the truth's value with
        // three decimals in the locale.
        EXPECT_EQ(falha, QStringLiteral("Lineogramas Horizontais da Mão Direita: A análise listou DPh = %1, e o arquivo de marcações dá %2.")
                             .arg(TfrmPasso3::FormatarValor(calculados.value(QStringLiteral("DPh"))),
                                  local.toString(s.Valores.value(QStringLiteral("DPh")), 'f', 3)))
            << caso.Desvio;
        // Undo brings the screen back to the open sheet before the next case.
        Tela->btUndo->click();
        ASSERT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
    }

    // A truth none of whose values the screen lists is no match either.
    RSubtesteVerdade s = LineogramaHorizontal(TMao::Direita);
    // Neither DPh nor any other listed value is present, so there is nothing to compare.
    s.Valores = {{QStringLiteral("DPv"), 1.0}};
    EXPECT_EQ(reproducao.ReproduzirSubteste(s),
              QStringLiteral("Lineogramas Horizontais da Mão Direita: A análise não listou nenhum dos valores do arquivo de marcações (DPv)."));
}

TEST_F(ReproducaoMarcacaoTest, EachMarkLandsOnItsPixelWhenTheAreaIsLargerThanTheView)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    // A view smaller than the area and than each line, shown zoomed out:
    // the area and the marks need scrolling at 100 %.
    Janela->resize(800, 640);
    QApplication::processEvents();
    Abrir(folha);
    // The view is zoomed out to 25 %; the assertion below keeps the viewport narrower than 588
    // pixels, the first line's length (757 - 169).
    View().SetZoom(25);
    ASSERT_LT(View().viewport()->width(), 588);
    RFolhaVerdade v;
    v.TipoFolha = TTipoFolha::Lineogramas;
    v.DpiX = v.DpiY = 150;
    v.Subtestes = {LineogramaHorizontal(TMao::Direita)};
    v.Subtestes[0].Valores = ValoresDoLineograma();
    TReproducaoMarcacao reproducao(*Tela);
    EXPECT_EQ(reproducao.ReproduzirFolha(*folha, v), QString());

    TTeste *salvo = TesteSalvo(*folha, T::Lineogramas, TMao::Direita);
    ASSERT_NE(salvo, nullptr);
    // The area is saved exactly, and every non-NaN value equals the one computed from elements, so
    // the scrolling shifted no mark.
    EXPECT_EQ(QRect(QPoint(salvo->GetX1(), salvo->GetY1()), QPoint(salvo->GetX2(), salvo->GetY2())), v.Subtestes[0].Area);
    QMap<QString, double> valores;
    for (const RVariavelTeste &r : salvo->ListaVariaveis()) {
        if (!std::isnan(r.Valor))
            valores.insert(r.Nome, r.Valor);
    }
    EXPECT_EQ(valores, v.Subtestes[0].Valores);
}

TEST_F(ReproducaoMarcacaoTest, AnswersTheResolutionQuestionWithTheTruthsDpi)
{
    // The question as the screen asks it while a sheet opens: a modal
    // dialog with the resolution's field and an OK button.
    TFolhaDeTeste *lineogramas = Folha(TTipoFolha::Lineogramas, 837509);
    TFolhaDeTeste *zigueZague = Folha(TTipoFolha::ZigueZague, 76635);
    Mostrar();
    int resultado = -1;
    int resposta = -1;
    // Clicking a sheet in the tree opens a modal dialog with the object names of the screen's
    // resolution question and its field at 72, within 50 to 2400.
    QObject::connect(Tela->tvFolhasDeTeste, &QTreeWidget::itemClicked, Tela, [&] {
        QDialog dialogo(Tela);
        dialogo.setObjectName(QStringLiteral("frmResolucaoImagem"));
        auto *campo = new QSpinBox(&dialogo);
        campo->setObjectName(QStringLiteral("edtResolucao"));
        campo->setRange(50, 2400);
        campo->setValue(72);
        auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
        QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
        QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
        auto *layout = new QVBoxLayout(&dialogo);
        layout->addWidget(campo);
        layout->addWidget(botoes);
        // exec blocks until the replay answers it; the outcome and the field's final value are
        // then recorded for the checks.
        resultado = dialogo.exec();
        resposta = campo->value();
    });
    // With 300 dpi the replay fills in the field and accepts; with 0 it cancels the dialog and
    // fails the sheet with a message naming its file.
    const struct
    {
        TFolhaDeTeste *Folha;
        int Dpi;
        int Resultado;
        QString Falha;
    } casos[] = {
        {lineogramas, 300, QDialog::Accepted, QString()},
        {zigueZague, 0, QDialog::Rejected,
         QStringLiteral("A tela perguntou a resolução da imagem da folha %1, mas o arquivo de marcações não a informa.")
             .arg(zigueZague->GetNomeArquivo())},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Folha->GetNomeArquivo().toStdString());
        // Reset for each case, so a case in which no dialog opens leaves both at -1.
        resultado = resposta = -1;
        RFolhaVerdade v;
        v.TipoFolha = caso.Folha->GetTipoFolha();
        v.DpiX = v.DpiY = caso.Dpi;
        QStringList informados;
        TReproducaoMarcacao reproducao(*Tela);
        reproducao.SetAoInformar([&](const QString &linha) { informados << linha; });
        EXPECT_EQ(reproducao.ReproduzirFolha(*caso.Folha, v), caso.Falha);
        EXPECT_EQ(resultado, caso.Resultado);
        if (caso.Resultado == QDialog::Accepted) {
            EXPECT_EQ(resposta, caso.Dpi);
            // Only an answered question is reported as a line; a cancelled one gives the failure
            // instead.
            EXPECT_EQ(informados, QStringList{QStringLiteral("Folha %1: a tela perguntou a resolução da imagem; respondida com 300 dpi.")
                                                  .arg(caso.Folha->GetNomeArquivo())});
        } else {
            EXPECT_EQ(informados, QStringList());
        }
    }
}

TEST_F(ReproducaoMarcacaoTest, LeavesOutWhatTheAssessmentHoldsOnlyWhenToldAndNeverEverything)
{
    TFolhaDeTeste *folha = Folha(TTipoFolha::Lineogramas, 837509);
    Mostrar();
    Abrir(folha);
    TReproducaoMarcacao reproducao(*Tela);
    // The right-hand sub-test is played first, so the assessment already holds it.
    ASSERT_EQ(reproducao.ReproduzirSubteste(LineogramaHorizontal(TMao::Direita)), QString());

    RFolhaVerdade v;
    v.TipoFolha = TTipoFolha::Lineogramas;
    v.DpiX = v.DpiY = 150;
    v.Subtestes = {LineogramaHorizontal(TMao::Direita), LineogramaHorizontal(TMao::Esquerda)};
    QStringList informados;
    reproducao.SetAoInformar([&](const QString &linha) { informados << linha; });
    // Without leaving out, a held sub-test fails the whole sheet before anything plays: none is
    // counted and the left hand is not saved.
    EXPECT_EQ(reproducao.ReproduzirFolha(*folha, v),
              QStringLiteral("Lineogramas Horizontais da Mão Direita: a avaliação já tem este subteste."));
    EXPECT_EQ(reproducao.GetQtdReproduzidos(), 0);
    EXPECT_EQ(TesteSalvo(*folha, T::Lineogramas, TMao::Esquerda), nullptr);

    // With leaving out on, the held sub-test is skipped, listed and reported, and only the left
    // hand is played.
    reproducao.SetDeixarDeForaOsJaAnalisados(true);
    EXPECT_EQ(reproducao.ReproduzirFolha(*folha, v), QString());
    EXPECT_EQ(reproducao.GetQtdReproduzidos(), 1);
    EXPECT_EQ(reproducao.GetDeixadosDeFora(), QStringList{QStringLiteral("Lineogramas Horizontais da Mão Direita")});
    EXPECT_EQ(informados, QStringList{QStringLiteral("Folha %1: Lineogramas Horizontais da Mão Direita deixado de fora; a avaliação "
                                                     "já tem este subteste.")
                                          .arg(folha->GetNomeArquivo())});
    EXPECT_NE(TesteSalvo(*folha, T::Lineogramas, TMao::Esquerda), nullptr);

    // Played again, the sheet has nothing left to play: that is no success.
    EXPECT_EQ(reproducao.ReproduzirFolha(*folha, v),
              QStringLiteral("Nenhum subteste da folha pôde ser marcado: a avaliação já tem todos (Lineogramas Horizontais da Mão "
                             "Direita, Lineogramas Horizontais da Mão Esquerda)."));
    // The count restarts with each sheet, so it is 0 once both sub-tests are held.
    EXPECT_EQ(reproducao.GetQtdReproduzidos(), 0);
}
