// Confirming an analysed sub-test saves the whole examinee through the
// business service, into a real database of a throw-away installation.

#include "MarcacaoFixture.h"

#include "services/InstalacaoNegocio.h"

#include "persistence/DAOFacade.h"
#include "persistence/DBError.h"
#include "persistence/PersistenceTestSupport.h"
#include "model/Avaliacao.h"
#include "services/QVT2Business.h"

namespace {

using S = TSubTiposDeTeste;
using T = TTiposDeTeste;
constexpr TMao D = TMao::Direita;

class ConfirmacaoTest : public MarcacaoFixture, public ::testing::Test
{
protected:
    TInstalacaoNegocio I;

    void SetUp() override { DAOFacade(); }

    QList<QVariantList> Linhas(const QString &sql) { return TRawDb(I.Banco).Rows(sql); }

    static TTeste *Achar(TCandidato &c, T tipo, S sub)
    {
        const TFolhasDeTeste &folhas = c.GetAvaliacao()->GetFolhasDeTeste();
        for (int f = 0; f < folhas.GetCount(); ++f) {
            const TTestes &testes = folhas.GetItems(f)->GetTestes();
            for (int i = 0; i < testes.GetCount(); ++i) {
                TTeste *t = testes.GetItems(i);
                if (t->GetTipoDeTeste() == tipo && t->GetSubTipo() == sub)
                    return t;
            }
        }
        return nullptr;
    }

    // A vertical U of the right hand, marked and analysed: DP 3, DS 4.
    void MarcarU()
    {
        Iniciar(T::Us, D, S::Verticais);
        Linha(40, 100, 80, 100);
        Linha(44, 97, 84, 97);
        Ctl().Calcular();
    }
};

} // namespace

TEST_F(ConfirmacaoTest, ConfirmingSavesTheExamineeWithTheTestAndItsMarks)
{
    MarcarU();
    TTeste *teste = &Teste();
    folhaController->SalvarTeste();

    EXPECT_FALSE(folhaController->PossuiTesteAtivo());
    EXPECT_EQ(v.ObjectsCount(), 0);
    ASSERT_NE(candidato->GetID(), -1);
    EXPECT_NE(teste->GetID(), -1);
    EXPECT_FALSE(teste->Dirty);
    EXPECT_EQ(teste->GetElementos().GetItems(0)->GetIDObjeto(), TElementoGrafico::IDObjetoNaoExibido);

    const QList<QVariantList> linhas = Linhas(QStringLiteral("SELECT Tipo, SubTipo, Mao, DP, DS, X1, Y1, X2, Y2 FROM Teste"));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0], (QVariantList{"UU", "VE", "D", 3.0, 4.0, 10, 20, 1010, 1020}));

    auto lido = TQVT2Business::LoadCandidato(candidato->GetID());
    TTeste *u = Achar(*lido, T::Us, S::Verticais);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->GetMao(), D);
    ASSERT_EQ(u->GetElementos().GetCount(), 2);
    ExpectCantos(u->GetElementos().GetItems(0), 40, 100, 80, 100);
    ExpectCantos(u->GetElementos().GetItems(1), 44, 97, 84, 97);
}

TEST_F(ConfirmacaoTest, ConfirmingALineogramStoresTheHandsMeanLengthOnTheOthers)
{
    // CL 80, 90 and 80: once the third is confirmed every right-hand
    // lineogram stores MCL 250 / 3 (in CLMax).
    struct Caso
    {
        S sub;
        double modelo[4], desenho[4];
    } casos[] = {
        {S::Verticais, {60, 20, 60, 120}, {65, 25, 65, 105}},
        {S::Horizontais, {10, 50, 110, 50}, {5, 45, 95, 45}},
        {S::Sagitais, {60, 20, 60, 120}, {57, 25, 57, 105}},
    };
    for (const Caso &c : casos) {
        Iniciar(T::Lineogramas, D, c.sub);
        Linha(c.modelo[0], c.modelo[1], c.modelo[2], c.modelo[3]);
        Linha(c.desenho[0], c.desenho[1], c.desenho[2], c.desenho[3]);
        Ctl().Calcular();
        folhaController->SalvarTeste();
    }
    const QList<QVariantList> linhas = Linhas(QStringLiteral("SELECT SubTipo, CLMax, CLMin FROM Teste ORDER BY ID"));
    ASSERT_EQ(linhas.size(), 3);
    const double cls[] = {80, 90, 80};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(linhas[i][1].toDouble(), 250.0 / 3, 1e-9) << linhas[i][0].toString().toStdString();
        EXPECT_NEAR(linhas[i][2].toDouble(), cls[i], 1e-9);
    }
}

TEST_F(ConfirmacaoTest, AFailedSaveKeepsTheTestActive)
{
    TRawDb(I.Banco).ExecStatement(
        QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON Teste BEGIN SELECT RAISE(ABORT, 'falha injetada'); END"));
    TFolhaDeTeste &folha = Folha(TTipoFolha::ParalelasEgocifugasEUsVerticais);
    MarcarU();
    TTeste *teste = &Teste();
    EXPECT_EQ(MensagemDe<EDBError>([&] { folhaController->SalvarTeste(); }),
              QStringLiteral("Falha ao inserir na tabela Teste. [falha injetada]"));
    ASSERT_TRUE(folhaController->PossuiTesteAtivo());
    EXPECT_EQ(&folhaController->ObterTesteAtivo(), teste);
    EXPECT_EQ(teste->GetID(), -1);
    EXPECT_EQ(folha.GetTestes().GetCount(), 1);
    EXPECT_TRUE(Linhas(QStringLiteral("SELECT ID FROM Candidato WHERE Nome LIKE 'João%'")).isEmpty());

    // Confirmed again once the database takes it.
    TRawDb(I.Banco).ExecStatement(QStringLiteral("DROP TRIGGER falha"));
    folhaController->SalvarTeste();
    EXPECT_FALSE(folhaController->PossuiTesteAtivo());
    EXPECT_EQ(Linhas(QStringLiteral("SELECT count(*) FROM Teste"))[0][0].toInt(), 1);
}

TEST_F(ConfirmacaoTest, AFailedSaveCanStillBeDiscarded)
{
    TRawDb(I.Banco).ExecStatement(
        QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON ElementoGrafico BEGIN SELECT RAISE(ABORT, 'falha injetada'); END"));
    TFolhaDeTeste &folha = Folha(TTipoFolha::ParalelasEgocifugasEUsVerticais);
    MarcarU();
    EXPECT_THROW(folhaController->SalvarTeste(), EDBError);
    folhaController->DescartarTeste();
    EXPECT_FALSE(folhaController->PossuiTesteAtivo());
    EXPECT_EQ(folha.GetTestes().GetCount(), 0);
    EXPECT_EQ(v.ObjectsCount(), 0);
}

// The primary deviations that compare a drawing with its partner of the same
// hand, confirmed one after the other; the first confirmed stores it again.
TEST_F(ConfirmacaoTest, PartnersOfAHandShareTheirPrimaryDeviation)
{
    // Zigzags, starting lines at y 150 (Egocífugo) and 50 (Egocípeto), far
    // lines at 50 and 150. Egocífugo vertices (20 | 80, 150 - 9i): the click
    // at i = 12 (y 42) ends it; 12 strokes inside the band, 6 angles.
    // Egocípeto (20 | 80, 50 + 13i): the click at i = 8 (y 154) ends it; 8
    // strokes, 4 angles. The fourth angle's vertex of the Egocífugo, V7 at
    // y 87, lies 37 mm from its far line; it has the more angles: DPs -37.
    for (TMao mao : {TMao::Direita, TMao::Esquerda}) {
        SCOPED_TRACE(NomeMao(mao).toStdString());
        const double a = mao == TMao::Direita ? 20 : 80;
        const double b = 100 - a;
        Iniciar(T::ZigueZague, mao, S::Egocifugo);
        Linha(0, 150, 200, 150);
        for (int i = 0; i <= 12; ++i)
            Clique(i % 2 == 0 ? a : b, 150 - 9 * i);
        ASSERT_EQ(Teste().GetElementos().GetCount(), 3);
        Ctl().Calcular();
        EXPECT_TRUE(std::isnan(Valor("DPs")));
        folhaController->SalvarTeste();
        Iniciar(T::ZigueZague, mao, S::Egocipeto);
        Linha(0, 50, 200, 50);
        for (int i = 0; i <= 8; ++i)
            Clique(i % 2 == 0 ? a : b, 50 + 13 * i);
        ASSERT_EQ(Teste().GetElementos().GetCount(), 3);
        Ctl().Calcular();
        EXPECT_NEAR(Valor("DPs"), -37, 1e-9);
        folhaController->SalvarTeste();
    }
    // Parallels of the right hand, both bands 100 mm: eight lines of the
    // Egocífugo (y 140 to 70), nine of the Egocípeto (y 70 to 150); its
    // eighth (y 140) lies 20 mm from its far line (y 160): DPs +20.
    Iniciar(T::Paralelas, D, S::Egocifugo);
    Linha(0, 200, 200, 200);
    Clique(100, 150);
    for (int i = 0; i < 8; ++i)
        Linha(40, 140 - 10 * i, 120, 140 - 10 * i);
    Ctl().Calcular();
    folhaController->SalvarTeste();
    Iniciar(T::Paralelas, D, S::Egocipeto);
    Linha(0, 10, 200, 10);
    Clique(100, 60);
    for (int i = 0; i < 9; ++i)
        Linha(40, 70 + 10 * i, 120, 70 + 10 * i);
    Ctl().Calcular();
    EXPECT_NEAR(Valor("DPs"), 20, 1e-9);
    folhaController->SalvarTeste();
    // Chains of the right hand, bands 50 mm: seven links of the Egocífugo
    // every 7 mm from y 117 up to 82, then 71; five of the Egocípeto from y 55
    // down. Its fifth link's upper side (y 87) lies 17 mm from its far line
    // (y 70): DPs = -2 * 17 * 50 / 50 = -34.
    Iniciar(T::Cadeias, D, S::Egocifugo);
    Linha(40, 120, 50, 130);
    for (double y : {117, 110, 103, 96, 89, 82, 71})
        Linha(43, y - 2, 47, y + 2);
    Ctl().Calcular();
    folhaController->SalvarTeste();
    Iniciar(T::Cadeias, D, S::Egocipeto);
    Linha(40, 40, 50, 50);
    for (double y : {55, 62, 69, 76, 83})
        Linha(43, y - 2, 47, y + 2);
    Ctl().Calcular();
    EXPECT_NEAR(Valor("DPs"), -34, 1e-9);
    folhaController->SalvarTeste();

    EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
    const QList<QVariantList> linhas = Linhas(QStringLiteral("SELECT Tipo, SubTipo, Mao, DP FROM Teste ORDER BY ID"));
    const QList<QVariantList> esperadas = {
        {"ZZ", "EF", "D", -37.0}, {"ZZ", "EP", "D", -37.0}, {"ZZ", "EF", "E", -37.0}, {"ZZ", "EP", "E", -37.0},
        {"PP", "EF", "D", 20.0},  {"PP", "EP", "D", 20.0},  {"CA", "EF", "D", -34.0}, {"CA", "EP", "D", -34.0},
    };
    ASSERT_EQ(linhas.size(), esperadas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].mid(0, 3), esperadas[i].mid(0, 3));
        EXPECT_NEAR(linhas[i][3].toDouble(), esperadas[i][3].toDouble(), 1e-9) << i;
    }
}
