#include "TesteFixtures.h"

#include "model/TesteCadeias.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using S = TSubTiposDeTeste;
using Centros = std::vector<std::pair<double, double>>;

Centros Primeiros(const Centros &c, int n)
{
    return Centros(c.begin(), c.begin() + n);
}

// Chains used throughout, all links at x = 45 and 7 mm apart.
// Upwards: line 1 at y = 120, line 2 at y = 70 (band 50) or 72 (band 48).
// The 7th link (y = 71) lies inside a 50 mm band but beyond 48 mm.
const Centros kSobe = {{45, 117}, {45, 110}, {45, 103}, {45, 96}, {45, 89}, {45, 82}, {45, 71}};
// Downwards: line 1 at y = 50, line 2 at y = 100 (band 50) or 98 (band 48).
// The 7th link (y = 99) lies inside a 50 mm band but beyond 48 mm.
const Centros kDesce = {{45, 55}, {45, 62}, {45, 69}, {45, 76}, {45, 83}, {45, 90}, {45, 99}};

bool Sobe(S sub)
{
    return sub == S::Egocifugo || sub == S::Ascendentes;
}

class CadeiasTest : public ::testing::Test
{
protected:
    TFolhasDeTeste folhas;
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::Cadeias, 97742);

    TTesteCadeias *Novo(TMao mao, S sub, TFolhaDeTeste *naFolha = nullptr)
    {
        return NovoTeste<TTesteCadeias>(naFolha ? *naFolha : *folha, TTiposDeTeste::Cadeias, mao, sub);
    }

    // As the analysis marks it, each element checked as it is added: a
    // rectangle around the third link, the band lines at y1 and y2 across
    // x 0..90, then a 4 mm square around each link centre.
    TTesteCadeias *Marcado(TMao mao, S sub, double y1, double y2, const Centros &centros, TFolhaDeTeste *naFolha = nullptr)
    {
        TTesteCadeias *t = Novo(mao, sub, naFolha);
        TElementosTeste &e = t->GetElementos();
        auto adicionar = [&](std::unique_ptr<TElementoGrafico> el) {
            e.Add(std::move(el));
            EXPECT_NO_THROW(t->ValidarElementos());
        };
        adicionar(std::make_unique<TQuadrado>(40, y1 - 5, 50, y1 + 5));
        adicionar(std::make_unique<TReta>(0, y1, 90, y1));
        adicionar(std::make_unique<TReta>(0, y2, 90, y2));
        for (const auto &[x, y] : centros)
            adicionar(std::make_unique<TQuadrado>(x - 2, y - 2, x + 2, y + 2));
        return t;
    }

    // An upward chain has its band from y = 120 up, a downward one from y = 50 down.
    TTesteCadeias *Cadeia(TMao mao, S sub, double franja, const Centros &centros)
    {
        return Sobe(sub) ? Marcado(mao, sub, 120, 120 - franja, centros) : Marcado(mao, sub, 50, 50 + franja, centros);
    }
};

void ExpectReta(const TReta &r, double x1, double y1, double x2, double y2)
{
    EXPECT_DOUBLE_EQ(r.GetP1().GetX(), x1);
    EXPECT_DOUBLE_EQ(r.GetP1().GetY(), y1);
    EXPECT_DOUBLE_EQ(r.GetP2().GetX(), x2);
    EXPECT_DOUBLE_EQ(r.GetP2().GetY(), y2);
}

} // namespace

// ------------------------------------------------------------------ DP

namespace {

struct CasoDP
{
    const char *nome;
    double franjaSobe;
    Centros sobe;
    double franjaDesce;
    Centros desce;
    double dp; // reported by both chains of the pair
};

const CasoDP kCasosDP[] = {
    // 7 up against 5 down, both 50: the up chain's 5th link (y = 89, upper
    // side y = 87) against its line 2 (y = 70): 17 mm; -2 * 17 * 50 / 50 = -34.
    {"SeteContraCinco", 50, kSobe, 50, Primeiros(kDesce, 5), -34},
    // 5 up against 7 down: the down chain's 5th link (y = 83, lower side
    // y = 85) against its line 2 (y = 100): 15 mm; +2 * 15 * 50 / 50 = 30.
    {"CincoContraSete", 50, Primeiros(kSobe, 5), 50, kDesce, 30},
    {"CincoContraCinco", 50, Primeiros(kSobe, 5), 50, Primeiros(kDesce, 5), 0},
    // Bands 50 (up) and 48 (down): q = 48; the up chain counts 6 links within
    // 48 mm (y = 71 lies beyond y = 72) against 5; its 5th link's upper side
    // (y = 87) to the adjusted line y = 120 - 48 = 72: 15 mm;
    // -2 * 15 * 50 / 48 = -31.25.
    {"Franjas50e48", 50, kSobe, 48, Primeiros(kDesce, 5), -31.25},
    // The same, down chain with 6: 6 within 48 mm against 6, DP 0 (counting
    // the up chain's 7th link would give a deviation).
    {"Franjas50e48ContagemNaFranjaComum", 50, kSobe, 48, Primeiros(kDesce, 6), 0},
    // Bands 48 (up) and 50 (down): q = 48; the down chain counts 6 within
    // 48 mm (y = 99 lies beyond y = 98) against 5; its 5th link's lower side
    // (y = 85) to the adjusted line y = 50 + 48 = 98: 13 mm;
    // +2 * 13 * 50 / 48 = 1300 / 48.
    {"Franjas48e50", 48, Primeiros(kSobe, 5), 50, kDesce, 1300.0 / 48},
    {"Franjas48e50ContagemNaFranjaComum", 48, Primeiros(kSobe, 6), 50, kDesce, 0},
};

void PrintTo(const CasoDP &c, std::ostream *os)
{
    *os << c.nome;
}

class CadeiasDPTest : public CadeiasTest, public ::testing::WithParamInterface<CasoDP>
{
};

} // namespace

TEST_P(CadeiasDPTest, BothChainsOfThePairReportTheSameDeviation)
{
    const CasoDP &c = GetParam();
    struct Par
    {
        S sobe, desce;
        TVariavelTetron variavel;
        const char *nome;
    };
    const Par pares[] = {{S::Egocifugo, S::Egocipeto, TVariavelTetron::DPs, "DPs"},
                         {S::Ascendentes, S::Descendentes, TVariavelTetron::DPv, "DPv"}};
    // All eight chains on one sheet: each finds only its own partner.
    for (const Par &par : pares) {
        for (TMao mao : TODAS_MAOS) {
            SCOPED_TRACE(std::string(NomeSubTipoDeTeste(par.sobe).toStdString()) + " " + NomeMao(mao).toStdString());
            TTesteCadeias *sobe = Cadeia(mao, par.sobe, c.franjaSobe, c.sobe);
            TTesteCadeias *desce = Cadeia(mao, par.desce, c.franjaDesce, c.desce);
            EXPECT_DOUBLE_EQ(sobe->GetFranja(), c.franjaSobe);
            EXPECT_DOUBLE_EQ(desce->GetFranja(), c.franjaDesce);
            for (TTesteCadeias *t : {sobe, desce}) {
                EXPECT_DOUBLE_EQ(t->GetDP(), c.dp);
                const TVariaveisTeste v = t->ListaVariaveis();
                ASSERT_EQ(v.size(), 2u);
                EXPECT_EQ(v[0].Nome, QString::fromUtf8(par.nome));
                EXPECT_EQ(v[0].Variavel, par.variavel);
                EXPECT_DOUBLE_EQ(v[0].Valor, c.dp);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cadeias, CadeiasDPTest, ::testing::ValuesIn(kCasosDP),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(CadeiasTest, WiderBandCountsOnlyTheLinksWithinTheCommonWidth)
{
    TTesteCadeias *sobe = Cadeia(TMao::Direita, S::Egocifugo, 50, kSobe);
    TTesteCadeias *desce = Cadeia(TMao::Direita, S::Egocipeto, 50, kDesce);
    EXPECT_EQ(sobe->GetQtdElosCandidado(), 7);
    EXPECT_EQ(sobe->QtdElos(50), 7);
    EXPECT_EQ(sobe->QtdElos(48), 6);
    EXPECT_EQ(desce->QtdElos(48), 6);
    // Line 1 moved 48 mm in the chain's direction.
    ExpectReta(*sobe->GetRetaSuperiorAjustada(48), 0, 72, 90, 72);
    ExpectReta(*desce->GetRetaSuperiorAjustada(48), 0, 98, 90, 98);
}

TEST_F(CadeiasTest, OnlyThePartnerDirectionOfTheSameHandPairs)
{
    TTesteCadeias *egocifugo = Cadeia(TMao::Direita, S::Egocifugo, 50, kSobe);
    Cadeia(TMao::Direita, S::Ascendentes, 50, Primeiros(kSobe, 5));
    TTesteCadeias *descendentes = Cadeia(TMao::Direita, S::Descendentes, 50, Primeiros(kDesce, 5));
    Cadeia(TMao::Esquerda, S::Egocipeto, 50, Primeiros(kDesce, 5));

    // No Egocípeto of the right hand: DP is not available, DS still is.
    EXPECT_EQ(MensagemDe<EPropriedadeDoTesteInexistente>([&] { egocifugo->GetDP(); }),
              QString::fromUtf8("Impossível calcular o DPS (Desvio Primário Sagital) deste teste pois o outro teste da mesma mão "
                                "ainda não foi feito."));
    const TVariaveisTeste v = egocifugo->ListaVariaveis();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(std::isnan(v[0].Valor));
    EXPECT_EQ(v[1].Nome, QStringLiteral("DSs"));
    EXPECT_EQ(v[1].Variavel, TVariavelTetron::DSs);
    EXPECT_DOUBLE_EQ(v[1].Valor, 0); // all links on x = 45

    // 5 against 5: the vertical pair is found.
    EXPECT_DOUBLE_EQ(descendentes->GetDP(), 0);

    // The partner may be on another sheet of the same type.
    TFolhaDeTeste *outra = NovaFolha(folhas, TTipoFolha::Cadeias, 97421);
    Marcado(TMao::Direita, S::Egocipeto, 50, 100, Primeiros(kDesce, 5), outra);
    EXPECT_DOUBLE_EQ(egocifugo->GetDP(), -34); // as in SeteContraCinco
}

TEST_F(CadeiasTest, ChainWithoutLinksInTheCommonBandCannotBeMeasured)
{
    const QString modelo = QString::fromUtf8("Não foi possível medir o DP das %1, pois não existem elos válidos dentro da franja.\r\n"
                                             "Por favor, meça esse movimento manualmente.");
    {
        // The partner has its band but no link yet.
        TTesteCadeias *sobe = Cadeia(TMao::Direita, S::Egocifugo, 50, kSobe);
        Cadeia(TMao::Direita, S::Egocipeto, 50, {});
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { sobe->GetDP(); }), modelo.arg(QString::fromUtf8("Cadeias Egocípetas")));
        // Not listed as NaN: the error reaches the caller.
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { sobe->ListaVariaveis(); }), modelo.arg(QString::fromUtf8("Cadeias Egocípetas")));
    }
    {
        // This chain's links all lie beyond the partner's 48 mm (y < 72).
        TTesteCadeias *sobe = Cadeia(TMao::Esquerda, S::Ascendentes, 50, {{45, 71}, {45, 70.5}});
        Cadeia(TMao::Esquerda, S::Descendentes, 48, Primeiros(kDesce, 5));
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { sobe->GetDP(); }), modelo.arg(QStringLiteral("Cadeias Ascendentes")));
    }
}

TEST_F(CadeiasTest, PartnerNotMarkedYetLeavesDPUnavailable)
{
    TTesteCadeias *sobe = Cadeia(TMao::Direita, S::Egocifugo, 50, kSobe);
    // Only the rectangle around the third link: no band to compare with.
    Novo(TMao::Direita, S::Egocipeto)->GetElementos().Add(std::make_unique<TQuadrado>(40, 45, 50, 55));
    EXPECT_THROW(sobe->GetDP(), ETesteIncompletoMasPodeSalvar);
    const TVariaveisTeste v = sobe->ListaVariaveis();
    EXPECT_TRUE(std::isnan(v[0].Valor));
    EXPECT_DOUBLE_EQ(v[1].Valor, 0);
}

TEST_F(CadeiasTest, DPNeedsTheSheetList)
{
    TFolhaDeTeste livre; // a sheet outside any assessment
    TTeste *t = CreateNewTeste(TTiposDeTeste::Cadeias, livre.GetTestes());
    EXPECT_EQ(MensagemDeAssercao([&] { static_cast<TTesteCadeias *>(t)->GetDP(); }),
              QString::fromUtf8("O Owner.Owner.Owner (TFolhasDeTeste) do teste Cadeias não existe."));
}

TEST_F(CadeiasTest, MarkingAChainMarksItsPartnerOnly)
{
    TTesteCadeias *egocifugo = Novo(TMao::Direita, S::Egocifugo);
    EXPECT_NO_THROW(egocifugo->MarcarTestesDependentes()); // no partner yet
    TTesteCadeias *egocipeto = Novo(TMao::Direita, S::Egocipeto);
    TTesteCadeias *ascendentes = Novo(TMao::Direita, S::Ascendentes);
    TTesteCadeias *esquerda = Novo(TMao::Esquerda, S::Egocipeto);
    for (TTeste *t : {static_cast<TTeste *>(egocipeto), static_cast<TTeste *>(ascendentes), static_cast<TTeste *>(esquerda)})
        t->Dirty = false;
    egocifugo->MarcarTestesDependentes();
    EXPECT_TRUE(egocipeto->Dirty);
    EXPECT_FALSE(ascendentes->Dirty);
    EXPECT_FALSE(esquerda->Dirty);
}

// ------------------------------------------------------------------ DS

namespace {

struct CasoDS
{
    S sub;
    TMao mao;
    double dx; // the last link's offset from the first one's x
    double ds;
};

// Band 40 mm; the last link 4 mm beside RetaVertical: 2 * 4 * 50 / 40 = 10.
// Sagittal chains: left hand negative on or right of RetaVertical, right
// hand negative strictly left of it. Vertical chains carry no sign.
const CasoDS kCasosDS[] = {
    {S::Egocifugo, TMao::Esquerda, 4, -10},     {S::Egocifugo, TMao::Esquerda, -4, 10},
    {S::Egocifugo, TMao::Direita, 4, 10},       {S::Egocifugo, TMao::Direita, -4, -10},
    {S::Egocipeto, TMao::Esquerda, 4, -10},     {S::Egocipeto, TMao::Esquerda, -4, 10},
    {S::Egocipeto, TMao::Direita, 4, 10},       {S::Egocipeto, TMao::Direita, -4, -10},
    {S::Ascendentes, TMao::Esquerda, 4, 10},    {S::Ascendentes, TMao::Esquerda, -4, 10},
    {S::Ascendentes, TMao::Direita, 4, 10},     {S::Ascendentes, TMao::Direita, -4, 10},
    {S::Descendentes, TMao::Esquerda, 4, 10},   {S::Descendentes, TMao::Esquerda, -4, 10},
    {S::Descendentes, TMao::Direita, 4, 10},    {S::Descendentes, TMao::Direita, -4, 10},
};

} // namespace

TEST_F(CadeiasTest, DriftSignsForBothHands)
{
    for (const CasoDS &c : kCasosDS) {
        SCOPED_TRACE(NomeSubTipoDeTeste(c.sub).toStdString() + " " + NomeMao(c.mao).toStdString() + " dx "
                     + std::to_string(c.dx));
        // First and middle links on x = 45, the last one beside it.
        const Centros centros = Sobe(c.sub) ? Centros{{45, 115}, {45, 100}, {45 + c.dx, 85}}
                                            : Centros{{45, 55}, {45, 70}, {45 + c.dx, 85}};
        TTesteCadeias *t = Cadeia(c.mao, c.sub, 40, centros);
        EXPECT_DOUBLE_EQ(t->GetDS(), c.ds);
        const TVariaveisTeste v = t->ListaVariaveis();
        EXPECT_EQ(v[1].Nome, QStringLiteral("DS") + t->SufixoSubTipo());
        EXPECT_DOUBLE_EQ(v[1].Valor, c.ds);
        t->Delete();
    }
}

TEST_F(CadeiasTest, AuxiliaryLinesShowHowTheDriftWasTaken)
{
    TTesteCadeias *t = Cadeia(TMao::Direita, S::Egocifugo, 40, {{45, 115}, {45, 100}, {49, 85}});
    t->Calcular();
    EXPECT_EQ(NomesTemporarios(*t), QStringList({"RetaVertical", "RetaHorizontal"}));
    const TElementosTeste &aux = t->GetElementosTemporarios();
    // From the first link's centre to its foot on line 2 (y = 80).
    ExpectReta(*static_cast<const TReta *>(aux.GetItems(0)), 45, 115, 45, 80);
    // From the last link's centre to its foot on RetaVertical.
    ExpectReta(*static_cast<const TReta *>(aux.GetItems(1)), 49, 85, 45, 85);
    for (int i = 0; i < aux.GetCount(); ++i) {
        EXPECT_EQ(aux.GetItems(i)->GetCor(), 255);
        EXPECT_EQ(aux.GetItems(i)->GetEstilo(), TPenStyle::psDot);
    }
}

TEST_F(CadeiasTest, LinksOnTheBandLinesAreValidAndOthersDoNotCount)
{
    // Up chain, band 120..70: on line 1, inside, on line 2, then one just
    // beyond line 2 and one just before line 1.
    TTesteCadeias *t = Cadeia(TMao::Direita, S::Egocifugo, 50, {{45, 120}, {45, 95}, {41, 70}, {30, 69.9}, {30, 120.1}});
    EXPECT_EQ(t->GetQtdElosCandidado(), 3);
    TQuadrado *primeiro;
    TQuadrado *ultimo;
    EXPECT_EQ(t->ObtemQtdElosPrimUltQuadrados(primeiro, ultimo), 3);
    EXPECT_EQ(primeiro, t->ObterElo(1));
    EXPECT_EQ(ultimo, t->ObterElo(3));
    // The last valid link (41, 70) is 4 mm left of x = 45, right hand:
    // -2 * 4 * 50 / 50 = -8.
    EXPECT_DOUBLE_EQ(t->GetDS(), -8);
}

TEST_F(CadeiasTest, CalculationNeedsTwoDistinctValidLinks)
{
    const struct
    {
        Centros centros;
        const char *mensagem;
    } casos[] = {
        {{}, "Não existem quadrados válidos no teste Cadeias."},
        {{{45, 60}}, "Não existem quadrados válidos no teste Cadeias."}, // beyond line 2
        {{{45, 100}, {45, 60}}, "O primeira e o último quadrados do teste Cadeias não podem ser o mesmo."},
    };
    for (const auto &c : casos) {
        TTesteCadeias *t = Cadeia(TMao::Direita, S::Egocifugo, 50, c.centros);
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetDS(); }),
                  QStringLiteral("Falha ao calcular os valores do teste: ") + QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(t->GetRecalculoPendente());
        t->Delete();
    }
}

TEST_F(CadeiasTest, BandWithoutWidthIsRefusedInsteadOfDividingByZero)
{
    // Line 2 on line 1 passes the marking rules of an up chain (on counts as
    // above) and both links are inside; the drift would be 2 * 30 * 50 / 0.
    TTesteCadeias *t = Marcado(TMao::Direita, S::Egocifugo, 120, 120, {{30, 120}, {60, 120}});
    EXPECT_DOUBLE_EQ(t->GetFranja(), 0);
    const QString mensagem = QString::fromUtf8("A franja de mensuração do teste Cadeias Egocífugas não tem largura. As retas da franja "
                                               "devem estar a 50 mm uma da outra.");
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ListaVariaveis(); }),
              QStringLiteral("Falha ao calcular os valores do teste: ") + mensagem);

    // A partner whose band rounds to 0 mm (0.3 mm below line 1).
    TTesteCadeias *sobe = Cadeia(TMao::Esquerda, S::Egocifugo, 50, kSobe);
    Marcado(TMao::Esquerda, S::Egocipeto, 50, 50.3, {{30, 50.1}, {60, 50.2}});
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { sobe->GetDP(); }),
              QString::fromUtf8("A franja de mensuração do teste Cadeias Egocípetas não tem largura. As retas da franja devem "
                                "estar a 50 mm uma da outra."));
}

// ------------------------------------------------------------------ band

TEST_F(CadeiasTest, BandWidthIsRoundedToWholeMillimetres)
{
    const struct
    {
        double distancia;
        double franja;
    } casos[] = {{50, 50}, {49.6, 50}, {50.4, 50}, {47.5, 48}, {47.4, 47}, {0.4, 0}};
    for (const auto &c : casos) {
        TTesteCadeias *t = Marcado(TMao::Direita, S::Egocifugo, 120, 120 - c.distancia, {});
        EXPECT_DOUBLE_EQ(t->GetFranja(), c.franja) << c.distancia;
        t->Delete();
    }
}

TEST_F(CadeiasTest, AdjustedBandLine)
{
    // Line 2 shorter than line 1, so that its copy can be told from line 1 moved.
    auto marcar = [&](TMao mao, S sub, double y1, double y2) {
        TTesteCadeias *t = Novo(mao, sub);
        t->GetElementos().Add(std::make_unique<TQuadrado>(40, y1 - 5, 50, y1 + 5));
        t->GetElementos().Add(std::make_unique<TReta>(0, y1, 90, y1));
        t->GetElementos().Add(std::make_unique<TReta>(10, y2, 80, y2));
        return t;
    };
    TTesteCadeias *sobe = marcar(TMao::Direita, S::Ascendentes, 120, 70);
    TTesteCadeias *desce = marcar(TMao::Direita, S::Descendentes, 50, 100);
    const struct
    {
        TTesteCadeias *t;
        double x;
        double x1, y1, x2, y2; // expected ends
    } casos[] = {
        {sobe, 50, 10, 70, 80, 70},    // the band's own width: a copy of line 2
        {sobe, 49.95, 10, 70, 80, 70}, // within 0.1 of it
        {sobe, 49, 0, 71, 90, 71},     // line 1 moved 49 mm up
        {sobe, 0.5, 0, 119.5, 90, 119.5},
        {desce, 50, 10, 100, 80, 100},
        {desce, 48, 0, 98, 90, 98}, // line 1 moved 48 mm down
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.x);
        ExpectReta(*c.t->GetRetaSuperiorAjustada(c.x), c.x1, c.y1, c.x2, c.y2);
    }

    const QString invalido = QStringLiteral("Comprimento da franja invalido.");
    for (double x : {0.0, -1.0, 50.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { sobe->GetRetaSuperiorAjustada(x); }), invalido) << x;
    TTesteCadeias *estreita = marcar(TMao::Esquerda, S::Ascendentes, 120, 72);
    for (double x : {49.0, 50.0})
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { estreita->GetRetaSuperiorAjustada(x); }),
                  QString::fromUtf8("O comprimento da franja informado não pode ser maior que o comprimento da franja deste teste."))
            << x;
}

TEST_F(CadeiasTest, AdjustedLineIsKeptUntilTheMarkingChanges)
{
    TTesteCadeias *t = Cadeia(TMao::Direita, S::Egocifugo, 50, kSobe);
    TReta *ajustada = t->GetRetaSuperiorAjustada(48);
    EXPECT_EQ(t->GetRetaSuperiorAjustada(48.05), ajustada);
    EXPECT_DOUBLE_EQ(ajustada->GetP1().GetY(), 72);
    // Moving line 1 one millimetre up moves the adjusted line with it.
    t->GetRetaInferior()->SetCoordenadas(0, 119, 90, 119);
    ExpectReta(*t->GetRetaSuperiorAjustada(48), 0, 71, 90, 71);
}

// ------------------------------------------------------------------ marking rules

TEST_F(CadeiasTest, ElementRules)
{
    using Fabrica = std::function<std::unique_ptr<TElementoGrafico>()>;
    const Fabrica terceiro = [] { return std::make_unique<TQuadrado>(40, 115, 50, 125); };
    const Fabrica linha1 = [] { return std::make_unique<TReta>(0, 120, 90, 120); };
    const Fabrica acima = [] { return std::make_unique<TReta>(0, 70, 90, 70); };        // 50 mm above line 1
    const Fabrica abaixo = [] { return std::make_unique<TReta>(0, 170, 90, 170); };     // 50 mm below line 1
    const Fabrica inclinada = [] { return std::make_unique<TReta>(0, 70, 90, 60); };    // slope -1/9
    const Fabrica larga = [] { return std::make_unique<TReta>(0, 69.4, 90, 69.4); };    // 50.6 mm: 51
    const Fabrica justa = [] { return std::make_unique<TReta>(0, 69.6, 90, 69.6); };    // 50.4 mm: 50
    const Fabrica elo = [] { return std::make_unique<TQuadrado>(43, 98, 47, 102); };
    struct Regra
    {
        S sub;
        std::vector<Fabrica> elementos;
        const char *mensagem; // nullptr: accepted
    };
    const char *const direcao = "Delimitação da franja de mensuração feita de forma incorreta.";
    const Regra regras[] = {
        {S::Egocifugo, {linha1}, "O primeiro elemento gráfico do teste Cadeias deve ser um Quadrado"},
        {S::Egocifugo, {terceiro, terceiro}, "O segundo elemento gráfico do teste Cadeias deve ser uma Reta"},
        {S::Egocifugo, {terceiro, linha1, terceiro}, "O terceiro elemento gráfico do teste Cadeias deve ser uma Reta"},
        {S::Egocifugo, {terceiro, linha1, inclinada, linha1}, "As retas inferior e superior devem ser paralelas."},
        {S::Egocifugo, {terceiro, linha1, abaixo}, direcao},
        {S::Ascendentes, {terceiro, linha1, abaixo}, direcao},
        {S::Egocipeto, {terceiro, linha1, acima}, direcao},
        {S::Descendentes, {terceiro, linha1, acima}, direcao},
        {S::Egocipeto, {terceiro, linha1, linha1}, direcao}, // on line 1 is not below it
        {S::Indefinido, {terceiro, linha1, acima},
         "SubTipo inválido para o teste Cadeias. Defina o SubTipo como Egocífugo, Egocípeto, Ascendente ou Descendente."},
        {S::Egocifugo, {terceiro, linha1, larga}, "A franja de mensuração não pode ter mais do que 50 mm."},
        {S::Egocifugo, {terceiro, linha1, acima, elo, linha1},
         "A partir do terceiro elemento gráfico do teste Cadeias somente é permitido Quadrados"},
        {S::Egocifugo, {terceiro, linha1, justa, elo}, nullptr},
        {S::Egocifugo, {terceiro, linha1, linha1}, nullptr}, // on line 1 counts as above
        {S::Ascendentes, {terceiro, linha1, acima, elo}, nullptr},
        {S::Egocipeto, {terceiro, linha1, abaixo, elo}, nullptr},
        {S::Descendentes, {terceiro, linha1, abaixo, elo}, nullptr},
    };
    for (const Regra &r : regras) {
        TTesteCadeias *t = Novo(TMao::Direita, r.sub);
        for (const Fabrica &f : r.elementos)
            t->GetElementos().Add(f());
        SCOPED_TRACE(NomeSubTipoDeTeste(r.sub).toStdString() + " " + std::to_string(r.elementos.size()));
        if (r.mensagem == nullptr) {
            EXPECT_NO_THROW(t->ValidarElementos());
        } else {
            EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->ValidarElementos(); }), QString::fromUtf8(r.mensagem));
            // The calculation refuses the same marking with the same message.
            EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { t->GetDS(); }), QString::fromUtf8(r.mensagem));
        }
        t->Delete();
    }
}

TEST_F(CadeiasTest, LinkIndexOutsideTheMarkingIsABrokenPrecondition)
{
    // Two links: elements 3 and 4 of five. Indices 3 to 5 are within the
    // element count but name no link.
    TTesteCadeias *t = Cadeia(TMao::Direita, S::Egocifugo, 50, Primeiros(kSobe, 2));
    ASSERT_EQ(t->GetElementos().GetCount(), 5);
    for (int k : {-1, 0, 3, 4, 5, 6})
        EXPECT_EQ(MensagemDeAssercao([&] { t->ObterElo(k); }), QStringLiteral("Indice do elo da cadeia inválido")) << k;
    EXPECT_EQ(t->ObterElo(1), t->GetElementos().GetItems(3));
    EXPECT_EQ(t->ObterElo(2), t->GetElementos().GetItems(4));
}

TEST_F(CadeiasTest, SuffixFollowsTheDirection)
{
    const std::pair<S, const char *> casos[] = {
        {S::Egocifugo, "s"}, {S::Egocipeto, "s"}, {S::Ascendentes, "v"}, {S::Descendentes, "v"}, {S::Indefinido, ""}};
    for (const auto &[sub, sufixo] : casos)
        EXPECT_EQ(Novo(TMao::Direita, sub)->SufixoSubTipo(), QString::fromUtf8(sufixo)) << int(sub);
}

TEST_F(CadeiasTest, DebugLogOfTheCalculation)
{
    TTesteCadeias *t = Cadeia(TMao::Esquerda, S::Descendentes, 50, {{45, 55}, {45, 62}});
    TCapturaDeLog log;
    t->Calcular();
    EXPECT_EQ(log.Texto(), QString::fromUtf8("DEBUG - Início da CalcularMedidas do teste TTesteCadeias\n"
                                             "DEBUG - SubTipo: Descendentes\n"
                                             "DEBUG - Mao: Esquerda\n"
                                             "DEBUG - Primeiro Quadrado Valido: { P1: { X: \"43\", Y: \"53\"}, P2: { X: \"47\", Y: \"57\"} }\n"
                                             "DEBUG - Ultimo Quadrado Valido: { P1: { X: \"43\", Y: \"60\"}, P2: { X: \"47\", Y: \"64\"} }\n"
                                             "DEBUG - Fim da CalcularMedidas do teste TTesteCadeias\n"));
}
