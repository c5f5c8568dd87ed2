#include "TestSupport.h"

#include "Passo3Teste.h"

#include "analysis/FolhaDeTesteController.h"
#include "model/Teste.h"
#include "ui/ReproducaoMarcacao.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using T = TTiposDeTeste;
using S = TSubTiposDeTeste;

double Mm(int pixels)
{
    return pixels * 25.4 / 150;
}

class ReproducaoMarcacaoTest : public Passo3Fixture, public ::testing::Test
{
protected:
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
    EXPECT_EQ(s.Area, QRect(QPoint(10, 20), QPoint(300, 400)));
    ASSERT_EQ(s.Marcas.size(), 4u);
    EXPECT_EQ(s.Marcas[1].Tipo, RMarcaVerdade::Vertices);
    EXPECT_EQ(s.Marcas[1].Pontos, (QVector<QPoint>{{5, 6}, {7, 8}, {9, 10}}));
    EXPECT_EQ(s.Marcas[2].Pontos, (QVector<QPoint>{{11, 12}}));
    EXPECT_EQ(s.Valores.value(QStringLiteral("DPv")), -1.5);
    EXPECT_EQ(RFolhaVerdade::ArquivoDaImagem(QStringLiteral("/a/b/1LG[837509].jpg")), QStringLiteral("/a/b/1LG[837509].json"));

    for (const char *ruim : {"{", R"({"folha": {"tipo": "XX"}, "subtestes": []})",
                             R"({"folha": {"tipo": "LG"}, "subtestes": [{"tipo": "LG", "subtipo": "HO", "mao": "D", "area": [1, 2, 3], "marcas": []}]})",
                             R"({"folha": {"tipo": "LG"}, "subtestes": [{"tipo": "LG", "subtipo": "HO", "mao": "D", "area": [1, 2, 3, 4], "marcas": [{"reta": [1, 2]}]}]})"}) {
        EXPECT_THROW(RFolhaVerdade::Ler(Verdade(QString::fromUtf8(ruim))), EAppAbstractException) << ruim;
    }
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
    TReproducaoMarcacao reproducao(*Tela);
    EXPECT_EQ(reproducao.ReproduzirFolha(*folha, v), QString());

    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoFolhaAberta);
    TTeste *salvo = TesteSalvo(*folha, T::Lineogramas, TMao::Direita);
    ASSERT_NE(salvo, nullptr);
    EXPECT_NE(salvo->GetID(), -1);
    EXPECT_EQ(salvo->GetX1(), 50);
    EXPECT_EQ(salvo->GetY2(), 649);

    TFolhaDeTeste *outra = arvore::NovaFolha(Avaliacao(), TTipoFolha::Lineogramas, 1);
    TTeste *esperado = arvore::NovoTeste(*outra, T::Lineogramas, TMao::Direita, S::Horizontais);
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
    Abrir(folha);
    // Boxes seen from the turned image: (118,118)-(236,236) and
    // (136,94)-(254,213) of the 450 x 350 area, given on the sheet.
    RSubtesteVerdade s;
    s.Tipo = T::Circulos;
    s.Mao = TMao::Esquerda;
    s.Area = QRect(QPoint(0, 0), QPoint(449, 349));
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
    const QString falha = reproducao.ReproduzirSubteste(s);
    EXPECT_TRUE(falha.startsWith(QStringLiteral("Círculos da Mão Direita: ao marcar: "))) << falha.toStdString();
    EXPECT_EQ(Tela->GetEstadoDoTeste(), TfrmPasso3::EstadoMarcando);
    EXPECT_TRUE(Mensagens->Mensagens().empty());

    // A test analysed already is disabled in the menu.
    Tela->btUndo->click();
    s.Marcas.pop_back();
    EXPECT_EQ(reproducao.ReproduzirSubteste(s), QString());
    EXPECT_EQ(reproducao.ReproduzirSubteste(s),
              QStringLiteral("Círculos da Mão Direita: O item \"Círculos\" está desabilitado no menu."));
}
