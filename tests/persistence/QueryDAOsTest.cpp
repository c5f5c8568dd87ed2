/*
 * Checks the finders of TDAOFacade against the demonstration rows of TBancoDeTeste plus rows added
 * per test. The finders covered are the examinee searches, sheet-number counts, groups, tetron
 * tables, graphic elements, a single assessment and the tetron range lookup. Each finder fills a
 * caller's list: a second run moves the earlier objects to the list's deleted set, and a
 * conversion error stops the fill part way. Several tests insert rows through the raw connection,
 * bypassing the DAOs, to build states the DAOs would not write. The last suite is parameterised
 * over measure ranges.
 */
#include "ArvoreDeTeste.h"
#include "BancoDeTeste.h"

#include "model/Grupo.h"
#include "model/TabelaTetrons.h"
#include "model/Tetron.h"
#include "persistence/CodigosArmazenados.h"

#include <gtest/gtest.h>

namespace {

using namespace arvore;

class QueryDAOsTest : public ::testing::Test
{
protected:
    // Every test uses the same facade, owned by the fixture's test database.
    TDAOFacade &F() { return B.F(); }

    // "Nome/AvaliacaoID/Status" of each listed pair, in list order.
    static QStringList Resumo(const TCandidatos &lista)
    {
        QStringList r;
        for (int i = 0; i < lista.GetCount(); ++i) {
            const TCandidato *c = lista.GetItems(i);
            r << QStringLiteral("%1/%2/%3").arg(c->GetNome()).arg(c->GetAvaliacao()->GetID()).arg(StatusAvaliacaoToStr(c->GetAvaliacao()->GetStatus()));
        }
        return r;
    }

    // An examinee with an assessment in the group, applied at the date.
    int32_t Inserir(const QString &nome, const QDateTime &aplicacao, int32_t grupo = 1, TStatusAvaliacao status = TStatusAvaliacao::Incompleta)
    {
        auto c = NovoCandidato(nome);
        c->GetAvaliacao()->SetDataAplicacaoDoTeste(aplicacao);
        c->GetAvaliacao()->SetGrupo_ID(grupo);
        c->GetAvaliacao()->SetStatus(status);
        // The examinee is saved before its assessment, so the assessment can refer to the
        // examinee's new ID.
        F().GetCandidatoDAO().Save(*c);
        F().GetAvaliacaoDAO().Save(*c->GetAvaliacao());
        return c->GetID();
    }

    // A fresh database with the demonstration rows for each test, dropped when the fixture ends.
    TBancoDeTeste B;
};

TEST_F(QueryDAOsTest, DemonstrationExamineesByNameAndStatusFilter)
{
    TCandidatos lista;
    // The second argument picks the order and the third the status filter. Status 0 means every
    // status, 1 incomplete ('I') and 2 complete ('C'), as the SQL checked below shows.
    F().FindCandidatosAll(lista, 0, 0);
    EXPECT_EQ(Resumo(lista), (QStringList{QStringLiteral("Exemplo 1/1/I"), QStringLiteral("Exemplo 2/2/I")}));
    for (int i = 0; i < lista.GetCount(); ++i) {
        EXPECT_FALSE(lista.GetItems(i)->Dirty);
        EXPECT_FALSE(lista.GetItems(i)->GetAvaliacao()->Dirty);
        EXPECT_EQ(lista.GetItems(i)->GetID(), i + 1);
    }
    EXPECT_FALSE(lista.Dirty);
    EXPECT_EQ(lista.GetItems(1)->GetProfissao(), QStringLiteral("Motorista"));
    EXPECT_EQ(lista.GetItems(1)->GetAvaliacao()->GetHorarioAplicacao(), QStringLiteral("09:50"));

    // The two demonstration examinees are both incomplete, so the complete-only filter returns
    // none.
    F().FindCandidatosAll(lista, 0, 2);
    EXPECT_EQ(lista.GetCount(), 0);
    F().FindCandidatosAll(lista, 0, 1);
    EXPECT_EQ(lista.GetCount(), 2);

    Inserir(QStringLiteral("ana completa"), Data(2020, 1, 1), 1, TStatusAvaliacao::Completa);
    F().FindCandidatosAll(lista, 0, 2);
    // The new examinee is the only complete one, with assessment ID 3.
    EXPECT_EQ(Resumo(lista), QStringList{QStringLiteral("ana completa/3/C")});
    // Names compare without regard to letter case.
    F().FindCandidatosAll(lista, 0, 0);
    EXPECT_EQ(lista.GetItems(0)->GetNome(), QStringLiteral("ana completa"));
}

TEST_F(QueryDAOsTest, OrderByApplicationDate)
{
    Inserir(QStringLiteral("Zeca"), Data(2001, 5, 5));
    Inserir(QStringLiteral("Ana"), Data(2030, 1, 1, 8));
    TCandidatos lista;
    // Order 1 sorts by application date. Zeca (2001) and Ana (2030) bracket the two demonstration
    // rows (2016).
    F().FindCandidatosAll(lista, 1, 0);
    ASSERT_EQ(lista.GetCount(), 4);
    EXPECT_EQ(lista.GetItems(0)->GetNome(), QStringLiteral("Zeca"));
    EXPECT_EQ(lista.GetItems(3)->GetNome(), QStringLiteral("Ana"));
}

TEST_F(QueryDAOsTest, SearchesByNameDateSheetNumberAndGroup)
{
    TCandidatos lista;
    const auto nomes = [&lista] {
        QStringList r;
        for (int i = 0; i < lista.GetCount(); ++i)
            r << lista.GetItems(i)->GetNome();
        return r;
    };
    const QStringList ambos{QStringLiteral("Exemplo 1"), QStringLiteral("Exemplo 2")};

    // Matching ignores letter case: "exemplo" finds both.
    F().FindCandidatosByNome(lista, QStringLiteral("exemplo"), 0, 0);
    EXPECT_EQ(nomes(), ambos);
    F().FindCandidatosByNome(lista, QStringLiteral("Exemplo 2"), 0, 0);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("Exemplo 2")});
    F().FindCandidatosByNome(lista, QString(), 0, 0);
    EXPECT_EQ(nomes(), ambos);
    // An empty name is stored as the pattern "%", which matches every examinee.
    EXPECT_EQ(F().GetFindCandidatosByNome().GetNome(), QStringLiteral("%"));
    // "_" is LIKE's one-character wildcard, so "Exemplo _" matches "Exemplo 1" and "Exemplo 2".
    F().FindCandidatosByNome(lista, QStringLiteral("Exemplo _"), 0, 0);
    EXPECT_EQ(nomes(), ambos);
    // User text is a bound parameter: quotes and semicolons are just characters.
    F().FindCandidatosByNome(lista, QStringLiteral("x'; DROP TABLE Candidato; --"), 0, 0);
    EXPECT_EQ(lista.GetCount(), 0);
    Inserir(QStringLiteral("O'Brien; Souza"), Data(2020, 1, 1));
    // Quote, semicolon and case all pass through the bound parameter and match the stored name.
    F().FindCandidatosByNome(lista, QStringLiteral("o'brien;"), 0, 0);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("O'Brien; Souza")});

    F().FindCandidatosByDataAplicacao(lista, Data(2016, 2, 25), 0, 0);
    EXPECT_EQ(nomes(), ambos);
    // One second after midnight matches nothing, so the date filter compares the whole date-time,
    // not just the day.
    F().FindCandidatosByDataAplicacao(lista, Data(2016, 2, 25, 0, 0, 1), 0, 0);
    EXPECT_EQ(lista.GetCount(), 0);

    F().FindCandidatosByNumeroFolha(lista, 167059, 0, 0);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("Exemplo 2")});

    TGrupo sub;
    sub.SetNomeGrupo(QStringLiteral("Sub"));
    sub.SetGrupoPai(1);
    F().GetGrupoDAO().Save(sub);
    Inserir(QStringLiteral("No subgrupo"), Data(2020, 1, 1), sub.GetID());
    // Searching group 1 returns only examinees directly in it. The one in subgroup "Sub" is left
    // out, so the search does not descend into child groups.
    F().FindCandidatosByGroup(lista, 1, 0, 0);
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("Exemplo 1"), QStringLiteral("Exemplo 2"), QStringLiteral("O'Brien; Souza")}));
    F().FindCandidatosByGroup(lista, sub.GetID(), 0, 1);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("No subgrupo")});
}

TEST_F(QueryDAOsTest, ExamineeStatementEndsWithStatusConditionExtraConditionAndOrder)
{
    TCandidatos lista;
    F().FindCandidatosByNome(lista, QStringLiteral("a"), 0, 2);
    const QStringList linhas = F().GetFindCandidatosByNome().GetSQL().split(QLatin1Char('\n'));
    // The statement is built as ten lines: seven fixed lines of columns and join, then the status
    // condition, the finder's own condition and the ORDER BY.
    ASSERT_EQ(linhas.size(), 10);
    EXPECT_EQ(linhas[0], QStringLiteral("SELECT c.ID, c.Nome, c.TipoDocumento, c.Documento, c.DataNascimento,"));
    EXPECT_EQ(linhas[6], QStringLiteral("JOIN Avaliacao a On c.ID = a.Candidato_ID "));
    EXPECT_EQ(linhas.mid(7), (QStringList{QStringLiteral(" WHERE a.Status = 'C'"), QStringLiteral(" AND c.Nome LIKE :NomeCandidato"),
                                          QStringLiteral(" ORDER BY c.Nome COLLATE NOCASE")}));

    // Status 0 adds no status line, so the group condition opens the WHERE. Order 1 sorts by
    // application date.
    F().FindCandidatosByGroup(lista, 1, 1, 0);
    EXPECT_EQ(F().GetFindCandidatosByGroup().GetSQL().split(QLatin1Char('\n')).mid(7),
              (QStringList{QStringLiteral(" WHERE a.Grupo_ID = :GroupID"), QStringLiteral(" ORDER BY a.DataAplicacaoDoTeste")}));
    // Any order other than 1, 7 here, falls back to name order. Status 1 adds the 'I' condition.
    F().FindCandidatosAll(lista, 7, 1);
    EXPECT_EQ(F().GetCandidatosDAO().GetSQL().split(QLatin1Char('\n')).mid(7),
              (QStringList{QStringLiteral(" WHERE a.Status = 'I'"), QStringLiteral(" ORDER BY c.Nome COLLATE NOCASE")}));
}

TEST_F(QueryDAOsTest, RunningAFinderTwiceMovesTheStoredObjectsOfTheFirstRunToTheDeletedList)
{
    TCandidatos lista;
    F().FindCandidatosAll(lista, 0, 0);
    const TCandidato *primeiro = lista.GetItems(0);
    F().FindCandidatosAll(lista, 0, 0);
    EXPECT_EQ(lista.GetCount(), 2);
    ASSERT_EQ(lista.GetDeletedCount(), 2);
    // The list now holds new objects read again, and the first run's objects count as deleted, two
    // here, while their contents compare equal.
    EXPECT_NE(lista.GetItems(0), primeiro);
    EXPECT_TRUE(lista.GetItems(0)->Equals(primeiro));
}

TEST_F(QueryDAOsTest, SheetNumberCountCoversEveryAssessment)
{
    EXPECT_EQ(F().FindAvaliacoesByNumeroFolha(97742), 1);
    // The count covers every assessment with a sheet of that number. After one more sheet numbered
    // 97742 goes on assessment 2, the count rises from 1 to 2.
    EXPECT_EQ(F().FindAvaliacoesByNumeroFolha(0), 0);
    B.Raw().Exec(QStringLiteral("INSERT INTO FolhaDeTeste (Avaliacao_ID, TipoFolha, NomeArquivo, NumeroFolha) VALUES (2, 'LG', 'x.jpg', 97742)"));
    EXPECT_EQ(F().FindAvaliacoesByNumeroFolha(97742), 2);
}

TEST_F(QueryDAOsTest, GroupsAndTetronTablesComeInNameOrderWithoutRegardToCase)
{
    for (const char *nome : {"beta", "Alfa", "gama"}) {
        TGrupo g;
        g.SetNomeGrupo(QString::fromLatin1(nome));
        g.SetGrupoPai(1);
        F().GetGrupoDAO().Save(g);
    }
    TGrupos grupos;
    F().FindGruposAll(grupos);
    QStringList nomes;
    for (int i = 0; i < grupos.GetCount(); ++i)
        nomes << grupos.GetItems(i)->GetNomeGrupo() + QLatin1Char('/') + QString::number(grupos.GetItems(i)->GetGrupoPai());
    // Groups sort by name ignoring case, so "Alfa", "beta", "gama" come before the root group
    // "QVT" (ID 1, parent 0).
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Alfa/1"), QStringLiteral("beta/1"), QStringLiteral("gama/1"), QStringLiteral("QVT/0")}));
    EXPECT_EQ(grupos.GetItems(3)->GetID(), 1);

    TTabelasTetrons tabelas;
    F().FindTabelasTetronsAll(tabelas);
    ASSERT_EQ(tabelas.GetCount(), 3);
    EXPECT_EQ(tabelas.GetItems(0)->GetTabela(), QStringLiteral("ABC"));
    EXPECT_EQ(tabelas.GetItems(1)->GetTabela(), QStringLiteral("DEM")); // the code keeps 3 characters
    EXPECT_EQ(tabelas.GetItems(1)->GetDescricao(), QStringLiteral("Demonstração"));
    EXPECT_EQ(tabelas.GetItems(2)->GetTabela(), QStringLiteral("tst"));
}

TEST_F(QueryDAOsTest, ElementsAreAppendedInStoredOrderWhateverTheirIdentifiers)
{
    auto c = NovoCandidato();
    F().GetCandidatoDAO().Save(*c);
    F().GetAvaliacaoDAO().Save(*c->GetAvaliacao());
    TFolhaDeTeste *folha = NovaFolha(*c->GetAvaliacao(), TTipoFolha::EscadasECirculos, 1);
    F().GetFolhaDeTesteDAO().Save(*folha);
    TTeste *teste = MarcarCirculos(*folha, TMao::Direita, TSubTiposDeTeste::Nenhum);
    F().GetTesteDAO().Save(*teste);
    const int32_t id = teste->GetID();
    TRawDb raw = B.Raw();
    // The elements are stored with Ordem 2, 0, 1 for IDs 50, 51, 52, and the polyline points with
    // Ordem 1 then 0. Reading must follow Ordem, not ID.
    raw.Exec(QStringLiteral("INSERT INTO ElementoGrafico (ID, Teste_ID, Tipo, Estilo, Cor, Espessura, Ordem, X1, Y1, X2, Y2) "
                            "VALUES (50, %1, 'R', 'SO', 0, 1, 2, 1, 2, 3, 4);"
                            "INSERT INTO ElementoGrafico (ID, Teste_ID, Tipo, Estilo, Cor, Espessura, Ordem, X1, Y1, X2, Y2) "
                            "VALUES (51, %1, 'M', 'DO', 0, 1, 0, NULL, NULL, NULL, NULL);"
                            "INSERT INTO ElementoGrafico (ID, Teste_ID, Tipo, Estilo, Cor, Espessura, Ordem, X1, Y1, X2, Y2) "
                            "VALUES (52, %1, 'P', 'SO', 0, 1, 1, 5, 6, NULL, NULL);"
                            "INSERT INTO PoliLinhaPonto (Ordem, Elemento_ID, X, Y) VALUES (1, 51, 9, 9);"
                            "INSERT INTO PoliLinhaPonto (Ordem, Elemento_ID, X, Y) VALUES (0, 51, 8, 8)")
                 .arg(id));

    // A new, empty test object takes the saved ID, so the elements are loaded fresh instead of
    // sitting on the object that saved them.
    TTeste *lido = CreateNewTeste(TTiposDeTeste::Circulos, NovaFolha(*c->GetAvaliacao(), TTipoFolha::EscadasECirculos, 2)->GetTestes());
    lido->SetID(id);
    F().FindElementosGraficosByTesteID(*lido);
    TElementosTeste &e = lido->GetElementos();
    // By Ordem the result is 51 (polyline, style 'DO'), then 52 (point), then 50 (line).
    ASSERT_EQ(e.GetCount(), 3);
    EXPECT_EQ(e.GetItems(0)->GetID(), 51);
    EXPECT_EQ(e.GetItems(0)->GetEstilo(), TPenStyle::psDot);
    EXPECT_EQ(e.GetItems(1)->GetID(), 52);
    EXPECT_EQ(static_cast<TPonto *>(e.GetItems(1))->GetX(), 5.0);
    EXPECT_EQ(e.GetItems(2)->GetID(), 50);
    EXPECT_EQ(static_cast<TReta *>(e.GetItems(2))->GetP2().GetY(), 4.0);

    auto *poli = static_cast<TPoliLinha *>(e.GetItems(0));
    // Polyline points come from a separate call and follow their own Ordem, giving X 8 then 9.
    F().FindPontosByPoliLinhaID(*poli);
    ASSERT_EQ(poli->GetPontos().GetCount(), 2);
    EXPECT_EQ(poli->GetPontos().GetItems(0)->GetX(), 8.0);
    EXPECT_EQ(poli->GetPontos().GetItems(1)->GetX(), 9.0);
}

TEST_F(QueryDAOsTest, AConversionErrorStopsTheListingAndLeavesTheListDirty)
{
    Inserir(QStringLiteral("Zuleica"), Data(2020, 1, 1));
    TRawDb raw = B.Raw();
    raw.Exec(ServidorDeTeste::PorMotor(QStringLiteral("PRAGMA ignore_check_constraints = 1"), QStringLiteral("ALTER TABLE Candidato DROP CONSTRAINT IF EXISTS candidato_maodominante_check")) + QStringLiteral("; UPDATE Candidato SET MaoDominante = 'Z' WHERE ID = 3"));
    TCandidatos lista;
    try {
        F().FindCandidatosAll(lista, 0, 0); // Exemplo 1 and 2, then Zuleica
        FAIL() << "no conversion error";
    } catch (const EConversaoInvalida &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Valor inválido para o campo Mão: [Z]"));
    }
    // The two rows read before the failing one stay in the list, and Dirty marks the fill as
    // incomplete.
    EXPECT_EQ(lista.GetCount(), 2);
    EXPECT_TRUE(lista.Dirty);
    // The statement was closed: the next search runs.
    raw.Exec(ServidorDeTeste::PorMotor(QStringLiteral("PRAGMA ignore_check_constraints = 1"), QStringLiteral("ALTER TABLE Candidato DROP CONSTRAINT IF EXISTS candidato_maodominante_check")) + QStringLiteral("; UPDATE Candidato SET MaoDominante = 'd' WHERE ID = 3"));
    F().FindCandidatosAll(lista, 0, 0);
    // With a valid hand stored, the same finder runs again and reads all three rows.
    EXPECT_EQ(lista.GetCount(), 3);
    EXPECT_EQ(lista.GetItems(0)->GetMaoDominante(), TMao::Direita);
}

TEST_F(QueryDAOsTest, AssessmentOfAnExamineeIsFoundOnlyWhenThereIsExactlyOne)
{
    TCandidato c;
    c.SetID(2);
    TAvaliacao *a = TAvaliacao::Create(c);
    // Examinee 2 has one assessment, found with ID 2, its stored inclusion date, and not dirty.
    ASSERT_TRUE(F().FindAvaliacaoByCandidatoID(*a));
    EXPECT_EQ(a->GetID(), 2);
    EXPECT_EQ(a->GetDataInclusao(), Data(2016, 2, 25, 8, 34, 30));
    EXPECT_FALSE(a->Dirty);

    // A second assessment of the same examinee: none is taken.
    B.Raw().Exec(QStringLiteral("INSERT INTO Avaliacao (Candidato_ID, Status, DataAplicacaoDoTeste, DataInclusao, HorarioAplicacao, "
                                "DuracaoAplicacao, NomeAvaliador, CompreendeuAsIntrucoesDoTeste, Bloqueada, PsicologoResponsavel, CRP, "
                                "TabelaTetron_ID, QtdDiasAplicacao, TipoAplicacao) VALUES (2, 'C', '2020-01-01 00:00:00', "
                                "'2020-01-01 00:00:00', '10:00', '00:10', 'x', 'Y', 'N', 'p', '1', '', 1, 'I')"));
    TCandidato c2;
    c2.SetID(2);
    TAvaliacao *a2 = TAvaliacao::Create(c2);
    // With two assessments for the examinee, the finder reports nothing found and the object's ID
    // stays -1.
    EXPECT_FALSE(F().FindAvaliacaoByCandidatoID(*a2));
    EXPECT_EQ(a2->GetID(), -1);
}

TEST_F(QueryDAOsTest, TheAssessmentFinderServesOnlyOneObject)
{
    TFindAvaliacoesByCandidatoIDDAO finder(F().GetConnection());
    // With no row mapper set, Find goes through CreateObject, which refuses to run; this finder
    // only fills the assessment given to it.
    finder.SetMapRowToAvaliacao(nullptr);
    TCandidato c;
    c.SetID(1);
    finder.SetAvaliacao(TAvaliacao::Create(c));
    TMyList lista;
    try {
        finder.Find(lista);
        FAIL() << "Find created an object";
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Metodo TFindAvaliacoesByCandidatoIDDAO.CreateObject não pode ser utilizado (")))
            << e.Message().toStdString();
    }
    // The assertion fires before anything is appended.
    EXPECT_EQ(lista.GetCount(), 0);
}

// The range lookup against the ranges of TBancoDeTeste.
struct RBusca
{
    const char *tabela;
    TMao mao;
    int medida;
    bool achou;
    int tetron;
};

// Reuses the fixture's fresh database for each parameter.
class FindTetronTest : public QueryDAOsTest, public ::testing::WithParamInterface<RBusca>
{
};

TEST_P(FindTetronTest, MeasureFallsIntoOneInclusiveRange)
{
    const RBusca &b = GetParam();
    TTetron t;
    t.SetTabela(QString::fromLatin1(b.tabela));
    t.SetMao(b.mao);
    t.SetVariavel(TVariavelTetron::DPv);
    t.SetTipoTeste(TTiposDeTeste::Lineogramas);
    t.SetSubTipoTeste(TSubTiposDeTeste::Nenhum);
    t.SetMedida(b.medida);
    // FindTetron returns whether exactly one inclusive range of the table, hand, variable and test
    // type holds the measure. On a hit it stores the range's tetron value.
    EXPECT_EQ(F().FindTetron(t), b.achou);
    if (b.achou) {
        EXPECT_EQ(t.GetValorTetron(), b.tetron);
    } else {
        // A miss leaves the measure as it was.
        EXPECT_EQ(t.GetMedida(), b.medida);
        // Untouched: the value is still "not found".
        EXPECT_THROW(t.GetValorTetron(), ETetronNaoEncontrado);
    }
}

// The cases cover both bounds of a range, a one-value range, a gap between ranges, a measure in
// two ranges (not found), the other hand, a lower-case code and an unknown table.
INSTANTIATE_TEST_SUITE_P(Faixas, FindTetronTest,
                         ::testing::Values(RBusca{"TST", TMao::Direita, -5, true, -2},   // lower bound
                                           RBusca{"TST", TMao::Direita, -1, true, -2},   // upper bound
                                           RBusca{"TST", TMao::Direita, 0, true, 0},     // one-value range
                                           RBusca{"TST", TMao::Direita, 20, true, 15},
                                           RBusca{"TST", TMao::Direita, 21, false, 0},   // between ranges
                                           RBusca{"TST", TMao::Direita, 35, false, 0},   // two ranges match
                                           RBusca{"TST", TMao::Direita, 30, true, 7},
                                           RBusca{"TST", TMao::Esquerda, 9, true, -3},
                                           RBusca{"tst", TMao::Direita, 5, false, 0},    // the code is compared exactly
                                           RBusca{"XYZ", TMao::Direita, 5, false, 0}));

} // namespace
