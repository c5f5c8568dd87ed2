#include "TesteFixtures.h"

#include "model/TesteParalelas.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A drawn line: x from x1 to x2 at height y.
struct Linha
{
    double x1, x2, y;
};

// The layouts used below. Egocífugo: base y = 200, line 1 y = 150, line 2
// franja mm above it. Egocípeto: base y = 10, line 1 y = 60, line 2 franja
// mm below it.
double YLinha1(TSubTiposDeTeste sub)
{
    return sub == TSubTiposDeTeste::Egocifugo ? 150 : 60;
}

double YLinha2(TSubTiposDeTeste sub, double franja)
{
    return sub == TSubTiposDeTeste::Egocifugo ? 150 - franja : 60 + franja;
}

// Lines 80 mm long centred on x = 80 at each height.
std::vector<Linha> LinhasEm(std::initializer_list<double> alturas)
{
    std::vector<Linha> linhas;
    for (double y : alturas)
        linhas.push_back({40, 120, y});
    return linhas;
}

class ParalelasTest : public ::testing::Test
{
protected:
    TFolhasDeTeste folhas;
    TFolhaDeTeste *folhaFugo = NovaFolha(folhas, TTipoFolha::ParalelasEgocifugasEUsVerticais, 1);
    TFolhaDeTeste *folhaPeto = NovaFolha(folhas, TTipoFolha::ParalelasEgocipetasEUsSagitais, 2);

    TTesteParalelas *Novo(TMao mao, TSubTiposDeTeste sub)
    {
        TFolhaDeTeste &folha = sub == TSubTiposDeTeste::Egocipeto ? *folhaPeto : *folhaFugo;
        return NovoTeste<TTesteParalelas>(folha, TTiposDeTeste::Paralelas, mao, sub);
    }

    // Base line, band lines and the drawn lines, as the user marks them.
    TTesteParalelas *Marcado(TMao mao, TSubTiposDeTeste sub, double franja, const std::vector<Linha> &linhas)
    {
        TTesteParalelas *t = Novo(mao, sub);
        const double yBase = sub == TSubTiposDeTeste::Egocifugo ? 200 : 10;
        t->GetElementos().Add(std::make_unique<TReta>(0, yBase, 200, yBase));
        t->GetElementos().Add(std::make_unique<TReta>(0, YLinha1(sub), 200, YLinha1(sub)));
        t->GetElementos().Add(std::make_unique<TReta>(0, YLinha2(sub, franja), 200, YLinha2(sub, franja)));
        for (const Linha &l : linhas)
            t->GetElementos().Add(std::make_unique<TReta>(l.x1, l.y, l.x2, l.y));
        return t;
    }
};

// ------------------------------------------------------------ DSS

struct CasoDSS
{
    const char *nome;
    TSubTiposDeTeste sub;
    TMao mao;
    double franja;
    double xUltima; // left end of the last line, 90 mm long
    double dss;
};

// The first drawn line (40..120) has its midpoint at x = 80, so RetaPS is
// x = 80. The middle line (45..115) is 70 mm long; the last, 90 mm long,
// starts at x 45 (midpoint x 90, right of RetaPS) or 25 (midpoint x 70, left):
// |drift| = 10. Right hand: negative when left; left hand: when on or right.
// Referred to 100 mm: 10 × 100 / 100 = 10; in a 96 mm band 10 × 100 / 96.
const CasoDSS kCasosDSS[] = {
    {"FugoMaoDireitaADireita", TSubTiposDeTeste::Egocifugo, TMao::Direita, 100, 45, 10},
    {"FugoMaoDireitaAEsquerda", TSubTiposDeTeste::Egocifugo, TMao::Direita, 100, 25, -10},
    {"FugoMaoEsquerdaADireita", TSubTiposDeTeste::Egocifugo, TMao::Esquerda, 100, 45, -10},
    {"FugoMaoEsquerdaAEsquerda", TSubTiposDeTeste::Egocifugo, TMao::Esquerda, 100, 25, 10},
    {"PetoMaoDireitaADireita", TSubTiposDeTeste::Egocipeto, TMao::Direita, 100, 45, 10},
    {"PetoMaoDireitaAEsquerda", TSubTiposDeTeste::Egocipeto, TMao::Direita, 100, 25, -10},
    {"PetoMaoEsquerdaADireita", TSubTiposDeTeste::Egocipeto, TMao::Esquerda, 100, 45, -10},
    {"PetoMaoEsquerdaAEsquerda", TSubTiposDeTeste::Egocipeto, TMao::Esquerda, 100, 25, 10},
    {"FugoFranja96", TSubTiposDeTeste::Egocifugo, TMao::Direita, 96, 45, 10 * 100 / 96.0},
    {"PetoFranja96", TSubTiposDeTeste::Egocipeto, TMao::Esquerda, 96, 45, -10 * 100 / 96.0},
};

class ParalelasDSSTest : public ParalelasTest, public ::testing::WithParamInterface<CasoDSS>
{
};

} // namespace

TEST_P(ParalelasDSSTest, DriftAndLengths)
{
    const CasoDSS &c = GetParam();
    // Lines 10, 50 and 90 mm into the band from line 1.
    const double passo = c.sub == TSubTiposDeTeste::Egocifugo ? -1 : 1;
    const double y1 = YLinha1(c.sub);
    TTesteParalelas *t =
        Marcado(c.mao, c.sub, c.franja, {{40, 120, y1 + 10 * passo}, {45, 115, y1 + 50 * passo}, {c.xUltima, c.xUltima + 90, y1 + 90 * passo}});
    EXPECT_EQ(t->GetFranja(), c.franja);
    EXPECT_DOUBLE_EQ(t->GetDSS(), c.dss);
    EXPECT_EQ(t->GetQtdRetasCandidato(), 3);
    EXPECT_DOUBLE_EQ(t->GetCLMax(), 90);
    EXPECT_DOUBLE_EQ(t->GetCLMin(), 70);
    EXPECT_DOUBLE_EQ(t->GetDifCL(), 20);
    EXPECT_EQ(t->GetPosicaoRetaMaior(), 5);
    EXPECT_EQ(t->GetPosicaoRetaMenor(), 4);
}

INSTANTIATE_TEST_SUITE_P(Sinais, ParalelasDSSTest, ::testing::ValuesIn(kCasosDSS),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ParalelasTest, FirstMarkedLineSetsTheAxisEvenWhenItIsNotValid)
{
    // Element 3 is 1.5 mm long (79.25..80.75 at y 140): not valid, yet its
    // midpoint (80,140) fixes RetaPS at x = 80. The line at y 45 lies beyond
    // line 2 (y 50): accepted, not valid, not the last line. The last valid
    // line (45..135 at y 60) has its midpoint at x 90: DSS = 10 × 100 / 100.
    TTesteParalelas *t = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, 100,
                                 {{79.25, 80.75, 140}, {45, 115, 100}, {45, 135, 60}, {0, 100, 45}});
    EXPECT_NO_THROW(t->ValidarElementos());
    EXPECT_DOUBLE_EQ(t->GetDSS(), 10);
    EXPECT_EQ(t->GetQtdRetasCandidato(), 2);
    EXPECT_EQ(t->GetUltimaReta(), t->GetElementos().GetItems(5));
    EXPECT_DOUBLE_EQ(t->GetCLMin(), 70);

    t->Calcular();
    ASSERT_EQ(NomesTemporarios(*t), QStringList({"RetaPS", "RetaZPS"}));
    // m3 = (80,140) to its foot on line 2 (y 50); mU = (90,60) to its foot on RetaPS.
    EXPECT_EQ(Extremos(t->GetElementosTemporarios().GetItems(0)), (std::vector<double>{80, 140, 80, 50}));
    EXPECT_EQ(Extremos(t->GetElementosTemporarios().GetItems(1)), (std::vector<double>{90, 60, 80, 60}));
    EXPECT_EQ(t->GetElementosTemporarios().GetItems(1)->GetCor(), 255);
    EXPECT_EQ(t->GetElementosTemporarios().GetItems(1)->GetEstilo(), TPenStyle::psDot);
}

// ------------------------------------------------------------ band

TEST_F(ParalelasTest, BandWidthIsAWholeNumberOfMillimetres)
{
    struct Caso
    {
        double distancia;
        double franja;
    };
    // MyRound: 99.6 -> 100, 100.4 -> 100, 96.5 -> 97 (halves away from zero), 0.4 -> 0.
    const Caso casos[] = {{99.6, 100}, {100.4, 100}, {96.5, 97}, {0.4, 0}};
    for (const Caso &c : casos) {
        TTesteParalelas *t = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, c.distancia, {});
        EXPECT_EQ(t->GetFranja(), c.franja) << c.distancia;
        t->Delete();
    }
    // A far line absurdly far away is a band far too wide, as for the chains
    // (a 64-bit rounding would wrap it to a negative width and let it pass).
    TTesteParalelas *t = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, 1e300, {});
    EXPECT_GT(t->GetFranja(), 100);
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ValidarElementos(); }),
              QStringLiteral("A franja de mensuração não pode ter mais do que 100mm."));
}

TEST_F(ParalelasTest, AdjustedUpperLine)
{
    TTesteParalelas *fugo = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, 96, LinhasEm({140}));
    TTesteParalelas *peto = Marcado(TMao::Direita, TSubTiposDeTeste::Egocipeto, 96, LinhasEm({70}));
    // Line 1 (y 150 or 60) moved by 40 mm: up for Egocífugo, down for Egocípeto.
    EXPECT_EQ(Extremos(fugo->GetRetaSuperiorAjustada(40)), (std::vector<double>{0, 110, 200, 110}));
    EXPECT_EQ(Extremos(peto->GetRetaSuperiorAjustada(40)), (std::vector<double>{0, 100, 200, 100}));
    // Within 0.1 of the cached width the same line is returned.
    TReta *cache = fugo->GetRetaSuperiorAjustada(40);
    EXPECT_EQ(fugo->GetRetaSuperiorAjustada(40.08), cache);
    EXPECT_EQ(Extremos(fugo->GetRetaSuperiorAjustada(40.25)), (std::vector<double>{0, 109.75, 200, 109.75}));
    // The test's own width gives a copy of line 2 (y 150 - 96 = 54).
    TReta *copia = fugo->GetRetaSuperiorAjustada(96);
    EXPECT_EQ(Extremos(copia), (std::vector<double>{0, 54, 200, 54}));
    EXPECT_NE(copia, fugo->GetRetaSuperior());

    // A change of the elements forgets the cached line: line 1 moved to y 148.
    fugo->GetRetaSuperiorAjustada(40);
    fugo->GetRetaInferior()->SetCoordenadas(0, 148, 200, 148);
    EXPECT_EQ(Extremos(fugo->GetRetaSuperiorAjustada(40)), (std::vector<double>{0, 108, 200, 108}));

    // Widths a caller must never ask for.
    const QString invalido = QStringLiteral("Comprimento da franja invalido.");
    for (double x : {0.0, -5.0, 100.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { peto->GetRetaSuperiorAjustada(x); }), invalido) << x;
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { peto->GetRetaSuperiorAjustada(97); }),
              QString::fromUtf8("O comprimento da franja informado não pode ser maior que o comprimento da franja deste teste."));
}

// ------------------------------------------------------------ DPS

namespace {

struct CasoDPS
{
    const char *nome;
    TMao mao;
    double franjaFugo;
    std::vector<double> linhasFugo; // heights of the drawn lines' midpoints
    double franjaPeto;
    std::vector<double> linhasPeto;
    double dps;
};

// Egocífugo: line 1 at y 150; Egocípeto: line 1 at y 60.
const std::vector<double> kFugo9em96 = {140, 130, 120, 110, 100, 90, 80, 70, 60, 52};
const std::vector<double> kPeto8 = {70, 80, 90, 100, 110, 120, 130, 140};
const std::vector<double> kFugo8 = {140, 130, 120, 110, 100, 90, 80, 70};
const std::vector<double> kPeto9 = {70, 80, 90, 100, 110, 120, 130, 140, 150};

const CasoDPS kCasosDPS[] = {
    // Bands 100 (Egocífugo) and 96 (Egocípeto): q = 96. The Egocífugo counts
    // its valid lines within 96 mm of line 1 (down to y 54): 9 of its 10 (the
    // one at y 52 lies between 54 and 50). The Egocípeto counts all 8.
    // 8 < 9: the Egocífugo's 8th valid line (y 70) to its adjusted line at
    // y 150 - 96 = 54 is 16 mm, negative for Egocífugo: DPS = -16 × 100 / 96.
    {"Franjas100e96MaoDireita", TMao::Direita, 100, kFugo9em96, 96, kPeto8, -16 * 100 / 96.0},
    {"Franjas100e96MaoEsquerda", TMao::Esquerda, 100, kFugo9em96, 96, kPeto8, -16 * 100 / 96.0},
    // The same bands, but two of the Egocífugo's 9 lines lie beyond 96 mm
    // (y 53 and 52): 7 inside the common band against the Egocípeto's 8. The
    // Egocípeto's 7th line (y 130) to its line 2 (y 156): 26, positive.
    {"FugoComRetasForaDaFranjaComum", TMao::Direita, 100, {140, 130, 120, 110, 100, 90, 80, 53, 52}, 96, kPeto8, 26 * 100 / 96.0},
    // Equal bands of 100, the Egocípeto has 9 lines against 8: its 8th line
    // (y 140) to its line 2 (y 160) is 20 mm, positive: DPS = 20 × 100 / 100.
    {"PetoComMaisRetasMaoDireita", TMao::Direita, 100, kFugo8, 100, kPeto9, 20},
    {"PetoComMaisRetasMaoEsquerda", TMao::Esquerda, 100, kFugo8, 100, kPeto9, 20},
    // The Egocípeto's band is the wider (100 against 96): q = 96, the
    // Egocípeto counts its lines down to y 60 + 96 = 156 (all 9), the
    // Egocífugo all 8. Its 8th line (y 140) to y 156: 16, DPS = 16 × 100 / 96.
    {"PetoComFranjaMaior", TMao::Direita, 96, kFugo8, 100, kPeto9, 16 * 100 / 96.0},
    // Equal counts: 0.
    {"MesmaQuantidade", TMao::Direita, 100, kFugo8, 100, kPeto8, 0},
};

class ParalelasDPSTest : public ParalelasTest, public ::testing::WithParamInterface<CasoDPS>
{
};

std::vector<Linha> Linhas(const std::vector<double> &alturas)
{
    std::vector<Linha> linhas;
    for (double y : alturas)
        linhas.push_back({40, 120, y});
    return linhas;
}

} // namespace

TEST_P(ParalelasDPSTest, BothPartnersReportTheSameDeviation)
{
    const CasoDPS &c = GetParam();
    TTesteParalelas *fugo = Marcado(c.mao, TSubTiposDeTeste::Egocifugo, c.franjaFugo, Linhas(c.linhasFugo));
    TTesteParalelas *peto = Marcado(c.mao, TSubTiposDeTeste::Egocipeto, c.franjaPeto, Linhas(c.linhasPeto));
    EXPECT_NEAR(fugo->GetDPS(), c.dps, 1e-12);
    EXPECT_NEAR(peto->GetDPS(), c.dps, 1e-12);
    EXPECT_NEAR(fugo->ListaVariaveis()[0].Valor, c.dps, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Parceiros, ParalelasDPSTest, ::testing::ValuesIn(kCasosDPS),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ParalelasTest, NoLineInTheCommonBandCannotBeMeasured)
{
    // Bands 100 (Egocífugo) and 40 (Egocípeto): q = 40. The Egocífugo's lines
    // lie 50 mm or more from line 1: none inside 40 mm. Both tests name it.
    TTesteParalelas *fugo = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, 100, LinhasEm({100, 80}));
    TTesteParalelas *peto = Marcado(TMao::Direita, TSubTiposDeTeste::Egocipeto, 40, LinhasEm({70, 90}));
    const QString mensagem = QString::fromUtf8("Não foi possível medir o DP das Paralelas Egocífugas, pois não existem retas válidas "
                                               "dentro da franja.\r\nPor favor, meça esse movimento manualmente.");
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { fugo->GetDPS(); }), mensagem);
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { peto->GetDPS(); }), mensagem);
    // Not a missing value: the list fails.
    EXPECT_THROW(peto->ListaVariaveis(), ETesteInvalido);
}

TEST_F(ParalelasTest, WithoutItsPartnerDPsIsNotAvailable)
{
    // Lines at y 140 and 100, 80 mm long, both on x = 80: DSS 0, CL 80 and 80.
    TTesteParalelas *fugo = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, 100, LinhasEm({140, 100}));
    // The other hand's parallels are not its partner.
    Marcado(TMao::Esquerda, TSubTiposDeTeste::Egocipeto, 100, LinhasEm({70}));
    const QString semParceiro = QString::fromUtf8("Impossível calcular o DPS (Desvio Primário Sagital) deste teste pois o outro teste "
                                                  "da mesma mão ainda não foi feito.");
    EXPECT_EQ(MensagemDe<EPropriedadeDoTesteInexistente>([&] { fugo->GetDPS(); }), semParceiro);
    const TVariaveisTeste v = fugo->ListaVariaveis();
    ASSERT_EQ(v.size(), 5u);
    const char *nomes[] = {"DPs", "DSs", "CL max", "CL min", "Dif CL"};
    const TVariavelTetron variaveis[] = {TVariavelTetron::DPs, TVariavelTetron::DSs, TVariavelTetron::CLmax, TVariavelTetron::CLmin,
                                         TVariavelTetron::DifCL};
    const double valores[] = {0, 0, 80, 80, 0};
    EXPECT_TRUE(std::isnan(v[0].Valor));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v[i].Nome, QString::fromLatin1(nomes[i]));
        EXPECT_EQ(v[i].Variavel, variaveis[i]);
        if (i > 0) {
            EXPECT_DOUBLE_EQ(v[i].Valor, valores[i]) << nomes[i];
        }
    }

    // A partner with its band but no drawn line yet is not done either.
    TTesteParalelas *peto = Marcado(TMao::Direita, TSubTiposDeTeste::Egocipeto, 100, {});
    EXPECT_EQ(MensagemDe<EPropriedadeDoTesteInexistente>([&] { fugo->GetDPS(); }), semParceiro);
    EXPECT_TRUE(std::isnan(fugo->ListaVariaveis()[0].Valor));
    // With one line against two (equal bands of 100): the Egocífugo's 1st
    // line (y 140) to its line 2 (y 50) is 90 mm, negative: DPS = -90 × 100 / 100.
    peto->GetElementos().Add(std::make_unique<TReta>(40, 70, 120, 70));
    EXPECT_DOUBLE_EQ(fugo->ListaVariaveis()[0].Valor, -90);
}

TEST_F(ParalelasTest, ConfirmingMarksThePartnerOnTheOtherSheet)
{
    TTesteParalelas *fugo = Novo(TMao::Direita, TSubTiposDeTeste::Egocifugo);
    TTesteParalelas *peto = Novo(TMao::Direita, TSubTiposDeTeste::Egocipeto);
    TTesteParalelas *outraMao = Novo(TMao::Esquerda, TSubTiposDeTeste::Egocipeto);
    for (TTeste *t : {static_cast<TTeste *>(fugo), static_cast<TTeste *>(peto), static_cast<TTeste *>(outraMao)})
        t->Dirty = false;
    peto->MarcarTestesDependentes();
    EXPECT_TRUE(fugo->Dirty);
    EXPECT_FALSE(peto->Dirty);
    EXPECT_FALSE(outraMao->Dirty);
}

// ------------------------------------------------------------ element rules and failures

TEST_F(ParalelasTest, ElementRules)
{
    using R = std::array<double, 4>;
    struct Caso
    {
        const char *nome;
        TSubTiposDeTeste sub;
        std::vector<R> retas;
        bool quadradoNoFim; // a rectangle after the lines
        const char *mensagem;
    };
    const auto fugo = TSubTiposDeTeste::Egocifugo;
    const auto peto = TSubTiposDeTeste::Egocipeto;
    const R base = {0, 200, 200, 200}, linha1 = {0, 150, 200, 150}, linha2 = {0, 50, 200, 50};
    const R basePeto = {0, 10, 200, 10}, linha1Peto = {0, 60, 200, 60};
    // Slope 0.175 is horizontal (below tan 10° = 0.1763); 0.18 is parallel to
    // it (within 0.006) but not horizontal.
    const R baseInclinada = {0, 200, 100, 217.5}, linha1Inclinada = {0, 150, 100, 167.5};
    const Caso casos[] = {
        {"PrimeiroNaoReta", fugo, {}, true, "O primeiro elemento gráfico do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta."},
        {"BaseNaoHorizontal", fugo, {{0, 200, 100, 220}}, false, "A reta base deve ser horizontal."},
        {"SegundoNaoReta", fugo, {base}, true, "O segundo elemento gráfico do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta."},
        {"SegundoNaoParalelo", fugo, {base, {0, 150, 100, 152}}, false, "A reta da 6a linha deve ser paralela a reta base."},
        {"SegundoNaoHorizontal", fugo, {baseInclinada, {0, 150, 100, 168}}, false, "A reta da 6a linha deve ser horizontal."},
        {"FugoSegundoAbaixo", fugo, {base, {0, 210, 200, 210}}, false, "A reta da 6a linha deve estar acima da reta base no teste Egocífugo."},
        {"PetoSegundoSobreABase", peto, {basePeto, {0, 10, 200, 10}}, false,
         "A reta da 6a linha deve estar abaixo da reta base no teste Egocípeto."},
        {"SemSubTipo", TSubTiposDeTeste::Indefinido, {base, linha1}, false,
         "SubTipo inválido para o teste Paralelas. Defina o SubTipo como Egocífugo ou Egocípeto."},
        {"TerceiroNaoReta", fugo, {base, linha1}, true, "O terceiro elemento gráfico do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta."},
        {"TerceiroNaoParalelo", fugo, {base, linha1, {0, 50, 100, 52}}, false, "A reta 10 cm deve ser paralela a reta base."},
        {"TerceiroNaoHorizontal", fugo, {baseInclinada, linha1Inclinada, {0, 50, 100, 68}}, false, "A reta 10 cm deve ser horizontal."},
        {"FugoTerceiroAbaixo", fugo, {base, linha1, {0, 160, 200, 160}}, false,
         "A reta da 10 cm deve estar acima da reta 6a linha no teste Egocífugo."},
        {"PetoTerceiroSobreASexta", peto, {basePeto, linha1Peto, linha1Peto}, false,
         "A reta da 10 cm deve estar abaixo da reta 6a linha no teste Egocípeto."},
        // 100.6 mm rounds to 101.
        {"FranjaDe101", fugo, {base, linha1, {0, 49.4, 200, 49.4}}, false, "A franja de mensuração não pode ter mais do que 100mm."},
        {"QuartoNaoReta", fugo, {base, linha1, linha2}, true,
         "O elemento gráfico de número 3 do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta."},
        {"QuintoNaoReta", fugo, {base, linha1, linha2, {40, 140, 120, 140}}, true,
         "O elemento gráfico de número 4 do teste Paralelas Egocífugas/Egocípetas deve ser uma Reta."},
        // Midpoint (80,151) strictly below line 1.
        {"FugoRetaAbaixoDaFranja", fugo, {base, linha1, linha2, {40, 151, 120, 151}}, false,
         "O ponto médio da reta desenhada deve estar dentro da franja de mensuração."},
        // Midpoint on line 1: not inside an Egocípeto band.
        {"PetoRetaSobreALinha1", peto, {basePeto, linha1Peto, {0, 160, 200, 160}, {40, 60, 120, 60}}, false,
         "O ponto médio da reta desenhada deve estar dentro da franja de mensuração."},
    };
    for (const Caso &c : casos) {
        TTesteParalelas *t = Novo(TMao::Direita, c.sub);
        for (const R &r : c.retas)
            t->GetElementos().Add(std::make_unique<TReta>(r[0], r[1], r[2], r[3]));
        if (c.quadradoNoFim)
            t->GetElementos().Add(std::make_unique<TQuadrado>(0, 0, 5, 5));
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ValidarElementos(); }), QString::fromUtf8(c.mensagem)) << c.nome;
        t->Delete();
    }

    // Accepted markings, checked after every element: a 99.6 mm band (100), a
    // 100.4 mm band (100), an Egocífugo line on line 1, a 1.5 mm line, a line
    // beyond line 2; an Egocípeto line just below its line 1.
    struct Aceito
    {
        TSubTiposDeTeste sub;
        std::vector<R> retas;
    };
    const Aceito aceitos[] = {
        {fugo, {base, linha1, {0, 50.4, 200, 50.4}, {40, 150, 120, 150}, {79.25, 140, 80.75, 140}, {40, 45, 120, 45}}},
        {fugo, {base, linha1, {0, 49.6, 200, 49.6}}},
        {peto, {basePeto, linha1Peto, {0, 160, 200, 160}, {40, 60.1, 120, 60.1}}},
    };
    for (const Aceito &a : aceitos) {
        TTesteParalelas *t = Novo(TMao::Direita, a.sub);
        EXPECT_NO_THROW(t->ValidarElementos());
        for (const R &r : a.retas) {
            t->GetElementos().Add(std::make_unique<TReta>(r[0], r[1], r[2], r[3]));
            EXPECT_NO_THROW(t->ValidarElementos()) << t->GetElementos().GetCount();
        }
        t->Delete();
    }
}

TEST_F(ParalelasTest, CalculationFailures)
{
    struct Caso
    {
        const char *nome;
        double franja;
        std::vector<Linha> linhas;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"SemRetasDesenhadas", 100, {},
         "O teste das Paralelas Egocífugas/Egocípetas precisa de pelo menos 4 retas para ser calculado"},
        // A 1.5 mm line and one beyond line 2: nothing valid, no last line.
        {"NenhumaRetaValida", 100, {{79.25, 80.75, 140}, {40, 120, 45}},
         "Não existem retas válidas dentro da franja de mensuração do teste Paralelas Egocífugas/Egocípetas. Marque as retas "
         "desenhadas pelo candidato que tenham pelo menos 2mm e o ponto médio entre a reta da 6a linha e a reta 10 cm."},
        // Line 2 on line 1: the band rounds to 0 mm and the drift could not
        // be referred to it.
        {"FranjaDeZero", 0, {{40, 120, 150}}, "A franja de mensuração não pode ter menos do que 1mm."},
    };
    for (const Caso &c : casos) {
        TTesteParalelas *t = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, c.franja, c.linhas);
        EXPECT_NO_THROW(t->ValidarElementos()) << c.nome;
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetDSS(); }),
                  QStringLiteral("Falha ao calcular os valores do teste: ") + QString::fromUtf8(c.mensagem))
            << c.nome;
        EXPECT_TRUE(t->GetRecalculoPendente()) << c.nome;
        EXPECT_THROW(t->ListaVariaveis(), ETesteInvalido) << c.nome;
        t->Delete();
    }
}

TEST_F(ParalelasTest, APartnerWithAZeroBandFailsInsteadOfDividingByZero)
{
    // The Egocípeto's line 2 lies 0.4 mm below its line 1 (band 0), the
    // Egocífugo's band is 100: the common band would be 0 mm wide.
    TTesteParalelas *fugo = Marcado(TMao::Direita, TSubTiposDeTeste::Egocifugo, 100, LinhasEm({140, 100}));
    TTesteParalelas *peto = Marcado(TMao::Direita, TSubTiposDeTeste::Egocipeto, 0.4, LinhasEm({60.2}));
    EXPECT_NO_THROW(peto->ValidarElementos());
    EXPECT_EQ(peto->GetFranja(), 0);
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { fugo->GetDPS(); }),
              QString::fromUtf8("Falha ao calcular os valores do teste: A franja de mensuração não pode ter menos do que 1mm."));
}

TEST_F(ParalelasTest, DebugTraceNamesTheElements)
{
    TTesteParalelas *t = Marcado(TMao::Esquerda, TSubTiposDeTeste::Egocipeto, 100, LinhasEm({70, 110}));
    TCapturaDeLog log;
    t->Calcular();
    EXPECT_EQ(log.Texto(), QString::fromUtf8("DEBUG - Início da CalcularMedidas do teste TTesteParalelas\n"
                                             "DEBUG - SubTipo: Egocípeto\n"
                                             "DEBUG - Mao: Esquerda\n"
                                             "DEBUG - Reta Apos 6 Linha: { P1: { X: \"40\", Y: \"70\"}, P2: { X: \"120\", Y: \"70\"} }\n"
                                             "DEBUG - Reta 10 cm: { P1: { X: \"0\", Y: \"160\"}, P2: { X: \"200\", Y: \"160\"} }\n"
                                             "DEBUG - Fim da CalcularMedidas do teste TTesteParalelas\n"));
}
