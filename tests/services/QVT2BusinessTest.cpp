#include "InstalacaoNegocio.h"

#include "persistence/ArvoreDeTeste.h"

#include "core/Exceptions.h"
#include "model/Grupo.h"
#include "model/Interpretacao.h"
#include "model/ModelExceptions.h"
#include "model/TabelaTetrons.h"
#include "model/TesteZigZag.h"
#include "persistence/DBError.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace arvore;

// The tables Despejo reads, in this order. A table not listed here, such as the Registro table
// made by the insertion-order test, never affects a dump comparison.
const char *const kTabelas[] = {"Grupo", "Candidato", "Avaliacao", "FolhaDeTeste", "Teste", "ElementoGrafico", "PoliLinhaPonto",
                                "Interpretacao"};

class QVT2BusinessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DAOFacade(); // creates the main database
    }

    // Every row of every table of the main database (but those left out), as text.
    QStringList Despejo(const QString &omitida = QString())
    {
        // Each row becomes "Table:v1|v2|...", with NULL columns written as NULL. For example, row
        // (5, NULL, x) of Teste gives "Teste:5|NULL|x". ORDER BY ID makes two dumps of the same
        // data compare equal as lists.
        QStringList linhas;
        TRawDb raw(I.Banco);
        for (const char *tabela : kTabelas) {
            // Lets a caller skip a table that no longer exists, since selecting from it would
            // fail.
            if (QLatin1String(tabela) == omitida)
                continue;
            for (const QVariantList &row : raw.Rows(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(tabela)))) {
                QStringList campos;
                for (const QVariant &v : row)
                    campos << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                linhas << QLatin1String(tabela) + QLatin1Char(':') + campos.join(QLatin1Char('|'));
            }
        }
        return linhas;
    }

    // Runs one scalar query on the main database. A NULL result, such as max() over no rows,
    // converts to 0.
    int Contar(const QString &sql) { return TRawDb(I.Banco).Scalar(sql).toInt(); }

    // A complete assessment with its image files and two interpretations.
    std::unique_ptr<TCandidato> ArvoreCompleta()
    {
        // The tree comes from NovoCandidato and MarcarAvaliacao. This helper adds the image files
        // and the interpretation texts on top.
        auto c = NovoCandidato();
        MarcarAvaliacao(*c->GetAvaliacao());
        TFolhasDeTeste &folhas = c->GetAvaliacao()->GetFolhasDeTeste();
        // Each sheet's file holds its index as text ("0", "1", ...), so the image snapshots tell
        // the files apart.
        for (int i = 0; i < folhas.GetCount(); ++i)
            I.CriarImagem(folhas.GetItems(i)->GetNomeArquivo(), QByteArray::number(i));
        TInterpretacoes &interpretacoes = c->GetAvaliacao()->GetInterpretacoes();
        interpretacoes.ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::TonusVital)->SetDescricao(QStringLiteral("Tônus; 'alto'"));
        interpretacoes.ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Emotividade)->SetDescricao(QStringLiteral("Estável"));
        return c;
    }

    // Linear search. Returns the first sheet of that type, or nullptr when none matches.
    static TFolhaDeTeste *Folha(TCandidato &c, TTipoFolha tipo)
    {
        TFolhasDeTeste &folhas = c.GetAvaliacao()->GetFolhasDeTeste();
        for (int i = 0; i < folhas.GetCount(); ++i)
            if (folhas.GetItems(i)->GetTipoFolha() == tipo)
                return folhas.GetItems(i);
        return nullptr;
    }

    static TTeste *Teste(TCandidato &c, TTiposDeTeste tipo, TSubTiposDeTeste subTipo, TMao mao)
    {
        return c.GetAvaliacao()->GetFolhasDeTeste().FindTesteByTipoESubTipoEMao(tipo, subTipo, mao);
    }

    // Reads the stored Status column, not the object's field, so it shows what the save actually
    // wrote ("C" or "I" in these tests).
    QString Status(const TCandidato &c)
    {
        return TRawDb(I.Banco).Scalar(QStringLiteral("SELECT Status FROM Avaliacao WHERE ID = %1").arg(c.GetAvaliacao()->GetID())).toString();
    }

    // Compares the measures position by position. The lists must have the same length and order.
    static void ExpectVariaveisIguais(TTeste &a, TTeste &b)
    {
        const TVariaveisTeste va = a.ListaVariaveis();
        const TVariaveisTeste vb = b.ListaVariaveis();
        // ASSERT_EQ here returns only from this helper, which keeps the loop below from indexing
        // past the shorter list.
        ASSERT_EQ(va.size(), vb.size());
        for (std::size_t i = 0; i < va.size(); ++i) {
            EXPECT_EQ(va[i].Nome, vb[i].Nome);
            EXPECT_EQ(va[i].Variavel, vb[i].Variavel);
            // NaN never equals itself, so a NaN on one side passes only when the other side is NaN
            // too.
            if (std::isnan(va[i].Valor))
                EXPECT_TRUE(std::isnan(vb[i].Valor)) << va[i].Nome.toStdString();
            else
                EXPECT_EQ(va[i].Valor, vb[i].Valor) << va[i].Nome.toStdString();
        }
    }

    // The whole tree compares equal, level by level, measures included.
    static void ExpectArvoresIguais(TCandidato &a, TCandidato &b)
    {
        // Equals is checked on each object and on each child list separately, so a failure points
        // at the level that differs.
        EXPECT_TRUE(a.Equals(&b));
        TAvaliacao &aa = *a.GetAvaliacao();
        TAvaliacao &ab = *b.GetAvaliacao();
        EXPECT_TRUE(aa.Equals(&ab));
        // A count mismatch stops the comparison before GetItems is called with an index the other
        // tree lacks.
        ASSERT_EQ(aa.GetFolhasDeTeste().GetCount(), ab.GetFolhasDeTeste().GetCount());
        for (int i = 0; i < aa.GetFolhasDeTeste().GetCount(); ++i) {
            TFolhaDeTeste &fa = *aa.GetFolhasDeTeste().GetItems(i);
            TFolhaDeTeste &fb = *ab.GetFolhasDeTeste().GetItems(i);
            EXPECT_TRUE(fa.Equals(&fb));
            EXPECT_EQ(fa.GetTipoFolha(), fb.GetTipoFolha());
            EXPECT_EQ(fa.GetNumeroFolha(), fb.GetNumeroFolha());
            ASSERT_EQ(fa.GetTestes().GetCount(), fb.GetTestes().GetCount());
            for (int j = 0; j < fa.GetTestes().GetCount(); ++j) {
                TTeste &ta = *fa.GetTestes().GetItems(j);
                TTeste &tb = *fb.GetTestes().GetItems(j);
                EXPECT_TRUE(ta.Equals(&tb)) << ta.GetNome().toStdString();
                ASSERT_EQ(ta.GetElementos().GetCount(), tb.GetElementos().GetCount());
                for (int k = 0; k < ta.GetElementos().GetCount(); ++k)
                    EXPECT_TRUE(ta.GetElementos().GetItems(k)->Equals(tb.GetElementos().GetItems(k))) << ta.GetNome().toStdString();
                ExpectVariaveisIguais(ta, tb);
            }
        }
        EXPECT_TRUE(aa.GetInterpretacoes().Equals(&ab.GetInterpretacoes()));
    }

    // Gives the tests the main database (Banco), the tetron database (Tetrons), the log lines and
    // the image folder.
    TInstalacaoNegocio I;
};


TEST_F(QVT2BusinessTest, ANewTreeIsWrittenInTheStatedOrder)
{
    // The order is recorded by SQLite triggers.
    DORV_SOMENTE_SQLITE();
    TRawDb raw(I.Banco);
    // AUTOINCREMENT keeps Seq strictly increasing, so ordering by Seq gives the order of the
    // inserts.
    raw.Exec(QStringLiteral("CREATE TABLE Registro (Seq INTEGER PRIMARY KEY AUTOINCREMENT, Tabela TEXT, ID INTEGER)"));
    // Each pair is a table name and the letter its trigger records.
    const char *const registros[][2] = {{"Candidato", "C"}, {"Avaliacao", "A"}, {"FolhaDeTeste", "F"}, {"Teste", "T"},
                                        {"ElementoGrafico", "E"}, {"PoliLinhaPonto", "P"}, {"Interpretacao", "I"}};
    // For the first pair this creates regCandidato, which inserts ('C', NEW.ID) into Registro
    // after every insert on Candidato.
    for (const auto &r : registros)
        raw.ExecStatement(QStringLiteral("CREATE TRIGGER reg%1 AFTER INSERT ON %1 BEGIN INSERT INTO Registro (Tabela, ID) VALUES ('%2', "
                                         "NEW.ID); END")
                              .arg(QLatin1String(r[0]), QLatin1String(r[1])));

    // Two sheets: the zigzags (with polylines) and the lineograms.
    auto c = NovoCandidato();
    // The sheet numbers given here also feed the sheet's file name.
    TFolhaDeTeste *zz = NovaFolha(*c->GetAvaliacao(), TTipoFolha::ZigueZague, 76635);
    // The last argument is the vertex count of the zigzag's polyline, matching the 6 and 7 P in
    // the count below.
    MarcarZigZag(*zz, TMao::Direita, TSubTiposDeTeste::Egocifugo, 6);
    MarcarZigZag(*zz, TMao::Direita, TSubTiposDeTeste::Egocipeto, 7);
    TFolhaDeTeste *lg = NovaFolha(*c->GetAvaliacao(), TTipoFolha::Lineogramas, 837509);
    MarcarLineogramas(*lg, TMao::Esquerda, TSubTiposDeTeste::Horizontais);
    c->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Agressividade)->SetDescricao(QStringLiteral("a"));
    c->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Emotividade)->SetDescricao(QStringLiteral("b"));
    // Clears the log so that only the save's own lines reach the INFO check at the end.
    I.LimparLog();
    TQVT2Business::SaveCandidato(*c);

    // Examinee, assessment, each sheet followed by its sub-tests, each of them
    // followed by its elements and each polyline by its vertices; then the
    // interpretations.
    QStringList esperado;
    // Builds entries like "C12" from the IDs the save assigned, so the expected list can only be
    // built after SaveCandidato.
    const auto reg = [&esperado](const char *t, const TMyObject *o) { esperado << QStringLiteral("%1%2").arg(QLatin1String(t)).arg(o->GetID()); };
    reg("C", c.get());
    reg("A", c->GetAvaliacao());
    // The expected order is the in-memory order: each sheet, then each of its sub-tests with its
    // elements.
    for (TFolhaDeTeste *folha : {zz, lg}) {
        reg("F", folha);
        for (int i = 0; i < folha->GetTestes().GetCount(); ++i) {
            TTeste *teste = folha->GetTestes().GetItems(i);
            reg("T", teste);
            for (int j = 0; j < teste->GetElementos().GetCount(); ++j) {
                TElementoGrafico *e = teste->GetElementos().GetItems(j);
                reg("E", e);
                // Only polylines have vertices. Every other element contributes a single E.
                if (auto *poli = dynamic_cast<TPoliLinha *>(e))
                    for (int k = 0; k < poli->GetPontos().GetCount(); ++k)
                        reg("P", poli->GetPontos().GetItems(k));
            }
        }
    }
    // Only the two interpretations given a text are expected.
    for (int i = 0; i < c->GetAvaliacao()->GetInterpretacoes().GetCount(); ++i)
        reg("I", c->GetAvaliacao()->GetInterpretacoes().GetItems(i));
    QStringList gravado;
    for (const QVariantList &row : raw.Rows(QStringLiteral("SELECT Tabela, ID FROM Registro ORDER BY Seq")))
        gravado << row[0].toString() + row[1].toString();
    EXPECT_EQ(gravado, esperado);
    // C, A; F, T, E, E, E, 6 P, T, E, E, E, 7 P; F, T, E, E; I, I.
    EXPECT_EQ(gravado.size(), 2 + 1 + (1 + 3 + 6) + (1 + 3 + 7) + 1 + (1 + 2) + 2);
    // Only INFO lines are checked. Other levels may appear in the log without failing the test.
    const QStringList info = I.LinhasLog().filter(QRegularExpression(QStringLiteral("^INFO ")));
    EXPECT_EQ(info, (QStringList{QStringLiteral("INFO Salvando o Candidato..."), QStringLiteral("INFO Candidato salvo.")}));
}

// One status case. nome becomes the test-name suffix, alterar changes a complete tree before it is
// saved, and status is the expected stored code.
struct RCasoStatus
{
    const char *nome;
    std::function<void(TCandidato &)> alterar;
    const char *status;
};

// Shares the fixture so each case gets its own database and tree.
class StatusTest : public QVT2BusinessTest, public ::testing::WithParamInterface<RCasoStatus>
{
};

TEST_P(StatusTest, CompleteExactlyWhenValidWithEverySheetAndEverySubTest)
{
    auto c = ArvoreCompleta();
    GetParam().alterar(*c);
    TQVT2Business::SaveCandidato(*c);
    EXPECT_EQ(Status(*c), QLatin1String(GetParam().status));
    // The stored code and the in-memory status must agree: "C" means Completa and any other code
    // means Incompleta.
    EXPECT_EQ(c->GetAvaliacao()->GetStatus(), std::strcmp(GetParam().status, "C") == 0 ? TStatusAvaliacao::Completa : TStatusAvaliacao::Incompleta);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, StatusTest,
    ::testing::Values(RCasoStatus{"Completa", [](TCandidato &) {}, "C"},
                      RCasoStatus{"SexoNaoInformado", [](TCandidato &c) { c.SetSexo(TSexo::NaoInformado); }, "I"},
                      RCasoStatus{"OutrosSemOutroMotivo",
                                  [](TCandidato &c) { c.GetAvaliacao()->SetMotivoAvaliacao(QStringLiteral("Outros")); }, "I"},
                      RCasoStatus{"SemFolhaUS",
                                  [](TCandidato &c) {
                                      TFolhasDeTeste &f = c.GetAvaliacao()->GetFolhasDeTeste();
                                      // Removes the last sheet of the list, whichever type
                                      // ArvoreCompleta put there.
                                      f.Delete(f.GetCount() - 1);
                                  },
                                  "I"},
                      RCasoStatus{"SemUmEscadas",
                                  [](TCandidato &c) {
                                      // The pointer returned by the search is dereferenced
                                      // directly, so the sub-test must exist in the tree
                                      // ArvoreCompleta builds.
                                      c.GetAvaliacao()->GetFolhasDeTeste().FindTesteByTipoESubTipoEMao(TTiposDeTeste::Escadas, TSubTiposDeTeste::Nenhum, TMao::Esquerda)->Delete();
                                  },
                                  "I"}),
    [](const ::testing::TestParamInfo<RCasoStatus> &info) { return std::string(info.param.nome); });

// The status is recomputed on every save, not only when a tree is first stored.
TEST_F(QVT2BusinessTest, ACompleteAssessmentThatLosesASubTestBecomesIncomplete)
{
    auto c = ArvoreCompleta();
    TQVT2Business::SaveCandidato(*c);
    EXPECT_EQ(Status(*c), QStringLiteral("C"));
    // Delete only marks the sub-test. Its row goes away with the next SaveCandidato.
    Teste(*c, TTiposDeTeste::Us, TSubTiposDeTeste::Sagitais, TMao::Direita)->Delete();
    TQVT2Business::SaveCandidato(*c);
    EXPECT_EQ(Status(*c), QStringLiteral("I"));
}

TEST_F(QVT2BusinessTest, RemovedSubTestsElementsVerticesAndInterpretationsLoseTheirRows)
{
    auto c = ArvoreCompleta();
    TQVT2Business::SaveCandidato(*c);

    // A zigzag goes with its three elements and its polyline's vertices.
    TTeste *zigue = Teste(*c, TTiposDeTeste::ZigueZague, TSubTiposDeTeste::Egocifugo, TMao::Esquerda);
    const int32_t idZigue = zigue->GetID();
    // Element 2 of a zigzag is its polyline. The static_cast at the next use relies on the same
    // position.
    const int32_t idPoli = zigue->GetElementos().GetItems(2)->GetID();
    zigue->Delete();
    // One vertex of the other zigzag goes alone; the later ones move up.
    auto *poli = static_cast<TPoliLinha *>(Teste(*c, TTiposDeTeste::ZigueZague, TSubTiposDeTeste::Egocipeto, TMao::Direita)->GetElementos().GetItems(2));
    const int32_t idVertice = poli->GetPontos().GetItems(3)->GetID();
    const int qtdVertices = poli->GetPontos().GetCount();
    // After the save the remaining vertices are renumbered without a gap. With 7 vertices, 6 rows
    // remain with Ordem 0..5, so max(Ordem) is 7 - 2.
    poli->GetPontos().Delete(3);
    // The last link of a chain.
    TElementosTeste &elos = Teste(*c, TTiposDeTeste::Cadeias, TSubTiposDeTeste::Ascendentes, TMao::Direita)->GetElementos();
    const int32_t idElo = elos.GetLast()->GetID();
    // Deleting by index from the element list is the second way of removing an element, alongside
    // calling Delete on the object.
    elos.Delete(elos.GetCount() - 1);
    // An emptied interpretation, and a new one left empty.
    TInterpretacoes &interpretacoes = c->GetAvaliacao()->GetInterpretacoes();
    const int32_t idInterpretacao = interpretacoes.GetItems(0)->GetID();
    // A description of only spaces counts as empty, and the stored row is deleted.
    interpretacoes.GetItems(0)->SetDescricao(QStringLiteral("   "));
    // This creates the interpretation in memory with no text. The row count below shows it is
    // never inserted.
    interpretacoes.ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Agressividade);

    TQVT2Business::SaveCandidato(*c);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Teste WHERE ID = %1").arg(idZigue)), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM ElementoGrafico WHERE Teste_ID = %1").arg(idZigue)), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM PoliLinhaPonto WHERE Elemento_ID = %1").arg(idPoli)), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM PoliLinhaPonto WHERE ID = %1").arg(idVertice)), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM PoliLinhaPonto WHERE Elemento_ID = %1").arg(poli->GetID())), qtdVertices - 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT max(Ordem) FROM PoliLinhaPonto WHERE Elemento_ID = %1").arg(poli->GetID())), qtdVertices - 2);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM ElementoGrafico WHERE ID = %1").arg(idElo)), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Interpretacao WHERE ID = %1").arg(idInterpretacao)), 0);
    // ArvoreCompleta stored two interpretations. One is emptied and the new one is left blank, so
    // one row remains.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Interpretacao")), 1);
    // The save also drops both empty interpretations from the in-memory list and empties its
    // deleted list.
    EXPECT_EQ(interpretacoes.GetCount(), 1);
    EXPECT_EQ(interpretacoes.GetDeletedCount(), 0);
    // "I" because the removed zigzag leaves that sub-test missing.
    EXPECT_EQ(Status(*c), QStringLiteral("I"));

    // Reloading after the save proves the in-memory tree matches what was written.
    auto lido = TQVT2Business::LoadCandidato(c->GetID());
    ExpectArvoresIguais(*c, *lido);
}

TEST_F(QVT2BusinessTest, ASavedTreeLoadsBackEqualAndSavingItUnchangedRunsNoStatement)
{
    auto c = ArvoreCompleta();
    TQVT2Business::SaveCandidato(*c);
    auto lido = TQVT2Business::LoadCandidato(c->GetID());
    ExpectArvoresIguais(*c, *lido);
    EXPECT_EQ(lido->GetAvaliacao()->GetStatus(), TStatusAvaliacao::Completa);

    // A global count of the statements the DAOs have executed. An unchanged count means the save
    // sent nothing to the database.
    const uint64_t antes = TAbstractDAO::GetQtdComandosExecutados();
    TQVT2Business::SaveCandidato(*lido);
    EXPECT_EQ(TAbstractDAO::GetQtdComandosExecutados(), antes);
    // The tree saved first is clean as well.
    TQVT2Business::SaveCandidato(*c);
    EXPECT_EQ(TAbstractDAO::GetQtdComandosExecutados(), antes);
}

TEST_F(QVT2BusinessTest, DemonstrationExamineeAndUnknownIdentifier)
{
    // Examinee 2 and its assessment exist as soon as the database is created. Its seven sheets
    // have no sub-tests.
    auto demo = TQVT2Business::LoadCandidato(2);
    EXPECT_EQ(demo->GetID(), 2);
    EXPECT_EQ(demo->GetNome(), QStringLiteral("Exemplo 2"));
    TAvaliacao &a = *demo->GetAvaliacao();
    EXPECT_EQ(a.GetID(), 2);
    ASSERT_EQ(a.GetFolhasDeTeste().GetCount(), 7);
    TFolhaDeTeste *f13 = a.GetFolhasDeTeste().FindByID(13);
    ASSERT_NE(f13, nullptr);
    EXPECT_EQ(f13->GetTipoFolha(), TTipoFolha::ParalelasEgocifugasEUsVerticais);
    EXPECT_EQ(f13->GetNomeArquivo(), QStringLiteral("2UV[167059].jpg"));
    for (int i = 0; i < a.GetFolhasDeTeste().GetCount(); ++i)
        EXPECT_EQ(a.GetFolhasDeTeste().GetItems(i)->GetTestes().GetCount(), 0);

    // An empty tree would pass for a new examinee and be saved as a copy.
    EXPECT_EQ(MensagemDe<ECandidatoNaoEncontrado>([] { TQVT2Business::LoadCandidato(999); }),
              QStringLiteral("Candidato [999] não encontrado."));
}

TEST_F(QVT2BusinessTest, FailureInTheMiddleOfASaveLeavesDatabaseAndImagesAsBeforeAndTheTreeSaveableAgain)
{
    {
        auto c = ArvoreCompleta();
        TQVT2Business::SaveCandidato(*c);
    }
    TCandidatos lista;
    // Exactly one examinee whose name matches must be found, or the test stops here.
    TQVT2Business::GetCandidatosByNome(lista, QStringLiteral("João"), 0, 0);
    ASSERT_EQ(lista.GetCount(), 1);
    auto c = TQVT2Business::LoadCandidato(lista.GetItems(0)->GetID());

    // Changes at every level: a stored sheet and a stored sub-test removed,
    // an element moved, a new sheet with new sub-tests, a new interpretation.
    TFolhaDeTeste *cadeias = Folha(*c, TTipoFolha::Cadeias);
    // Kept before the sheet is deleted, to check later that its image goes only when a save
    // succeeds.
    const QString imagemCadeias = cadeias->GetNomeArquivo();
    ASSERT_TRUE(I.ExisteImagem(imagemCadeias));
    cadeias->Delete();
    TTeste *circulos = Teste(*c, TTiposDeTeste::Circulos, TSubTiposDeTeste::Nenhum, TMao::Direita);
    circulos->Delete();
    TElementoGrafico *movido = Teste(*c, TTiposDeTeste::Us, TSubTiposDeTeste::Verticais, TMao::Esquerda)->GetElementos().GetItems(1);
    static_cast<TReta *>(movido)->GetP1().SetX(31.5);
    // Moving a point marks its owning element dirty, so the element must be updated by the save.
    ASSERT_TRUE(movido->Dirty);
    TFolhaDeTeste *nova = TQVT2Business::CreateFolhaDeTeste(*c);
    nova->SetNumeroFolha(555);
    nova->SetTipoFolha(TTipoFolha::Cadeias);
    // Names the file after the examinee ID. The next test of names shows the pattern.
    TQVT2Business::DefinirNomeDoArquivo(*nova, c->GetID());
    for (TSubTiposDeTeste s : {TSubTiposDeTeste::Egocifugo, TSubTiposDeTeste::Egocipeto})
        MarcarCadeias(*nova, TMao::Direita, s);
    TInterpretacao *texto = c->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::PredominioTensional);
    texto->SetDescricao(QStringLiteral("novo"));

    // The insertion-order test shows interpretations are written last, so the failure comes after
    // the sheets, sub-tests and elements have already been sent.
    TRawDb(I.Banco).InjetarFalha(QStringLiteral("INSERT"), QStringLiteral("Interpretacao"), QStringLiteral("falha injetada"));
    // Snapshots taken after the fault is set up and before the save, to compare with after the
    // failure.
    const QStringList banco = Despejo();
    const QMap<QString, QByteArray> imagens = I.ArquivosDeImagem();

    EXPECT_EQ(MensagemDe<EDBError>([&] { TQVT2Business::SaveCandidato(*c); }),
              QStringLiteral("Falha ao inserir na tabela Interpretacao. [falha injetada]"));
    // Nothing stays written, and the deleted sheet's image is still in the folder.
    EXPECT_EQ(Despejo(), banco);
    EXPECT_EQ(I.ArquivosDeImagem(), imagens);

    // The tree is as it was before the save.
    EXPECT_EQ(nova->GetID(), -1);
    EXPECT_TRUE(nova->Dirty);
    for (int i = 0; i < nova->GetTestes().GetCount(); ++i) {
        EXPECT_EQ(nova->GetTestes().GetItems(i)->GetID(), -1);
        EXPECT_EQ(nova->GetTestes().GetItems(i)->GetElementos().GetItems(0)->GetID(), -1);
    }
    EXPECT_EQ(texto->GetID(), -1);
    EXPECT_TRUE(movido->Dirty);
    // The pending deletions are kept, so the retry still removes the sheet and the circles
    // sub-test.
    EXPECT_EQ(c->GetAvaliacao()->GetFolhasDeTeste().GetDeletedCount(), 1);
    EXPECT_EQ(Folha(*c, TTipoFolha::EscadasECirculos)->GetTestes().GetDeletedCount(), 1);
    // The status in memory is also left as it was before the failed save.
    EXPECT_EQ(c->GetAvaliacao()->GetStatus(), TStatusAvaliacao::Completa);

    TRawDb(I.Banco).RemoverFalha(QStringLiteral("Interpretacao"));
    TQVT2Business::SaveCandidato(*c);
    // The deleted sheet's image is removed only by the save that succeeds.
    EXPECT_FALSE(I.ExisteImagem(imagemCadeias));
    EXPECT_EQ(Status(*c), QStringLiteral("I")); // a circles sub-test is missing
    auto lido = TQVT2Business::LoadCandidato(c->GetID());
    ExpectArvoresIguais(*c, *lido);
    // 30 sub-tests, less the eight chains of the removed sheet and the
    // circles, plus the two new chains.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Teste")), 23);
    // The two interpretations from ArvoreCompleta plus PredominioTensional.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Interpretacao")), 3);
}

TEST_F(QVT2BusinessTest, AnEngineThatEndsTheTransactionItselfStillReportsTheCause)
{
    // SQLite's RAISE(ROLLBACK); a server never ends a transaction by itself.
    DORV_SOMENTE_SQLITE();
    auto c = ArvoreCompleta();
    TRawDb(I.Banco).ExecStatement(QStringLiteral(
        "CREATE TRIGGER falha BEFORE INSERT ON Interpretacao BEGIN SELECT RAISE(ROLLBACK, 'causa real'); END"));
    const QStringList banco = Despejo();

    // Collects the ERROR lines logged while it is alive, so the failed rollback can be checked.
    TCapturaDeLog log(QStringLiteral("ERROR"));
    EXPECT_EQ(MensagemDe<EDBError>([&] { TQVT2Business::SaveCandidato(*c); }),
              QStringLiteral("Falha ao inserir na tabela Interpretacao. [causa real]"));
    // The failed rollback is only logged. The exception still carries the trigger's own message.
    EXPECT_EQ(log.Texto(), QStringLiteral("ERROR - Falha ao desfazer uma transação. [cannot rollback - no transaction is active]\n"));
    EXPECT_EQ(Despejo(), banco);
    // The new tree keeps ID -1, as after any failed save.
    EXPECT_EQ(c->GetID(), -1);

    // The connection is usable again: the tree saves once the cause is gone.
    TRawDb(I.Banco).ExecStatement(QStringLiteral("DROP TRIGGER falha"));
    TQVT2Business::SaveCandidato(*c);
    EXPECT_GT(c->GetID(), 0);
}

TEST_F(QVT2BusinessTest, AnImageThatCannotBeRemovedRollsTheSaveBackWithEveryImageInPlace)
{
    auto c = ArvoreCompleta();
    TQVT2Business::SaveCandidato(*c);
    auto lido = TQVT2Business::LoadCandidato(c->GetID());
    TFolhaDeTeste *lg = Folha(*lido, TTipoFolha::Lineogramas);
    TFolhaDeTeste *us = Folha(*lido, TTipoFolha::ParalelasEgocipetasEUsSagitais);
    // A folder where the US sheet's image should be cannot be removed as a file.
    const QString caminhoUS = us->GetNomeArquivoCompleto();
    // A directory now sits at the image's path, so removing it as a file fails during the save.
    ASSERT_TRUE(QFile::remove(caminhoUS));
    ASSERT_TRUE(QDir().mkdir(caminhoUS));
    // Two sheets are deleted, so one image can be removed before the other fails. The image check
    // below requires both back in place.
    lg->Delete();
    us->Delete();
    const QStringList banco = Despejo();
    const QMap<QString, QByteArray> imagens = I.ArquivosDeImagem();

    // The file error is an EAppBusinessException with the full path, not an EDBError, and it still
    // rolls back the database.
    EXPECT_EQ(MensagemDe<EAppBusinessException>([&] { TQVT2Business::SaveCandidato(*lido); }),
              QStringLiteral("Falha ao excluir o arquivo [%1]. Verifique a permissão de acesso a este arquivo.").arg(caminhoUS));
    EXPECT_EQ(Despejo(), banco);
    EXPECT_EQ(I.ArquivosDeImagem(), imagens);

    ASSERT_TRUE(QDir().rmdir(caminhoUS)); // a missing image is no failure
    TQVT2Business::SaveCandidato(*lido);
    // Six sheets from ArvoreCompleta less the two deleted ones leave four.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM FolhaDeTeste WHERE Avaliacao_ID = %1").arg(c->GetAvaliacao()->GetID())), 4);
    EXPECT_EQ(I.ArquivosDeImagem().size(), imagens.size() - 2);
}

TEST_F(QVT2BusinessTest, AnImageWrittenForANewSheetByARolledBackSaveIsRemovedAndTheRetryWritesIt)
{
    auto c = NovoCandidato();
    // Saved first, so the two sheets below are new sheets of an examinee that is already stored.
    TQVT2Business::SaveCandidato(*c);
    // An image already in the folder under a new sheet's name is not the save's own.
    TFolhaDeTeste *alheia = TQVT2Business::CreateFolhaDeTeste(*c);
    alheia->SetNumeroFolha(11);
    alheia->SetTipoFolha(TTipoFolha::Cadeias);
    TQVT2Business::DefinirNomeDoArquivo(*alheia, c->GetID());
    // A file that exists before the save must survive the rollback, since the save did not write
    // it.
    I.CriarImagem(alheia->GetNomeArquivo(), QByteArrayLiteral("anterior"));
    TFolhaDeTeste *nova = TQVT2Business::CreateFolhaDeTeste(*c);
    nova->SetNumeroFolha(12);
    nova->SetTipoFolha(TTipoFolha::ZigueZague);
    TQVT2Business::DefinirNomeDoArquivo(*nova, c->GetID());
    // As the capture step does: the image is written when the row is inserted.
    int escritas = 0;
    // Runs when the sheet's row is inserted and counts the calls. Each insert writes the image
    // again.
    nova->OnInsert = [&](TAbstractObject *sender) {
        ++escritas;
        I.CriarImagem(static_cast<TFolhaDeTeste *>(sender)->GetNomeArquivo(), QByteArrayLiteral("folha"));
    };
    c->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Emotividade)->SetDescricao(
        QStringLiteral("x"));
    // Interpretations are written after the sheets, so the new sheet's image already exists when
    // the failure hits.
    TRawDb(I.Banco).InjetarFalha(QStringLiteral("INSERT"), QStringLiteral("Interpretacao"), QStringLiteral("falha injetada"));

    EXPECT_EQ(MensagemDe<EDBError>([&] { TQVT2Business::SaveCandidato(*c); }),
              QStringLiteral("Falha ao inserir na tabela Interpretacao. [falha injetada]"));
    // One insert attempt, so one image write during the failed save.
    EXPECT_EQ(escritas, 1);
    // The rollback removes the image this save wrote.
    EXPECT_FALSE(I.ExisteImagem(nova->GetNomeArquivo()));
    // The image that was there before the save keeps its bytes.
    EXPECT_EQ(ReadFileBytes(alheia->GetNomeArquivoCompleto()), QByteArrayLiteral("anterior"));

    TRawDb(I.Banco).RemoverFalha(QStringLiteral("Interpretacao"));
    TQVT2Business::SaveCandidato(*c);
    // The retry inserts the row again and runs the callback a second time.
    EXPECT_EQ(escritas, 2);
    EXPECT_EQ(ReadFileBytes(nova->GetNomeArquivoCompleto()), QByteArrayLiteral("folha"));
    // Both new sheets are stored: the one whose image already existed and the zigzag sheet.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM FolhaDeTeste WHERE Avaliacao_ID = %1").arg(c->GetAvaliacao()->GetID())), 2);
}

TEST_F(QVT2BusinessTest, DeletingAnExamineeRemovesTheWholeTreeAndItsImagesOrNothing)
{
    // The image of a sheet that belongs to a demonstration examinee. It must survive deleting
    // another examinee.
    I.CriarImagem(QStringLiteral("1LG[837509].jpg")); // a demonstration sheet's image
    auto c = ArvoreCompleta();
    TQVT2Business::SaveCandidato(*c);
    auto lido = TQVT2Business::LoadCandidato(c->GetID());

    // Deleting the examinee row fails after its children may already have been deleted inside the
    // transaction.
    TRawDb(I.Banco).InjetarFalha(QStringLiteral("DELETE"), QStringLiteral("Candidato"), QStringLiteral("não pode"));
    const QStringList banco = Despejo();
    const QMap<QString, QByteArray> imagens = I.ArquivosDeImagem();
    // The message of a failed delete is the injected text alone, not wrapped as an insert failure
    // is.
    EXPECT_EQ(MensagemDe<EDBError>([&] { TQVT2Business::DeleteCandidato(*lido); }), QStringLiteral("não pode"));
    EXPECT_EQ(Despejo(), banco);
    EXPECT_EQ(I.ArquivosDeImagem(), imagens);

    TRawDb(I.Banco).RemoverFalha(QStringLiteral("Candidato"));
    TQVT2Business::DeleteCandidato(*lido);
    // The demonstration data has no rows in these tables, so each count drops to zero.
    for (const char *tabela : {"Teste", "ElementoGrafico", "PoliLinhaPonto", "Interpretacao"})
        EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabela))), 0) << tabela;
    // The sheets and examinees that existed before ArvoreCompleta remain.
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM FolhaDeTeste")), 14);
    EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM Candidato")), 2);
    // Only the demonstration sheet's image is left. Every image of the deleted tree is gone.
    EXPECT_EQ(I.ArquivosDeImagem().keys(), QStringList{QStringLiteral("1LG[837509].jpg")});
}

TEST_F(QVT2BusinessTest, ADatabaseWithoutATableFailsWithItsMessageAndWritesNothing)
{
    auto guardado = ArvoreCompleta();
    TQVT2Business::SaveCandidato(*guardado);
    // The earlier save stored a tree with polylines, which the load at the end of the test needs.
    TRawDb(I.Banco).Exec(QStringLiteral("DROP TABLE PoliLinhaPonto"));
    // The dumps leave out the dropped table, which can no longer be read.
    const QStringList banco = Despejo(QStringLiteral("PoliLinhaPonto"));
    // Picks the expected engine text: the first for SQLite, the second for the server engine.
    const QString semTabela = ServidorDeTeste::PorMotor(QStringLiteral("no such table: PoliLinhaPonto"),
                                                        QStringLiteral("relation \"polilinhaponto\" does not exist"));

    auto c = ArvoreCompleta();
    EXPECT_EQ(MensagemDe<EDBError>([&] { TQVT2Business::SaveCandidato(*c); }),
              QStringLiteral("Falha ao inserir na tabela Polilinha Ponto. [%1]").arg(semTabela));
    EXPECT_EQ(Despejo(QStringLiteral("PoliLinhaPonto")), banco);
    // The new tree keeps ID -1 after the failed save.
    EXPECT_EQ(c->GetID(), -1);
    // Reading stops at the first polyline with the engine's message.
    EXPECT_EQ(MensagemDe<EDBError>([&] { TQVT2Business::LoadCandidato(guardado->GetID()); }), semTabela);
}

TEST_F(QVT2BusinessTest, SheetNumbersInUse)
{
    // Numbers not in use return without throwing.
    TQVT2Business::VerificaSeNumeroFolhaExiste(0);
    TQVT2Business::VerificaSeNumeroFolhaExiste(1234);
    EXPECT_EQ(MensagemDe<EAppBusinessException>([] { TQVT2Business::VerificaSeNumeroFolhaExiste(97742); }),
              QStringLiteral("O Numero da Folha [97742] já foi utilizado em outro teste. Favor trocar o número da folha"));
}

TEST_F(QVT2BusinessTest, NewSheetsAndTheirFileNames)
{
    // A new examinee comes with an assessment already attached, in group 1.
    auto c = TQVT2Business::CreateCandidato();
    ASSERT_NE(c->GetAvaliacao(), nullptr);
    EXPECT_EQ(c->GetAvaliacao()->GetGrupo_ID(), 1);
    TFolhaDeTeste *folha = TQVT2Business::CreateFolhaDeTeste(*c);
    folha->SetNumeroFolha(837509);
    TQVT2Business::DefinirNomeDoArquivo(*folha, 1);
    // The name is examinee ID, type code, sheet number in brackets and .jpg. Here the sheet type
    // is still the default, giving LG.
    EXPECT_EQ(folha->GetNomeArquivo(), QStringLiteral("1LG[837509].jpg"));
    folha->SetTipoFolha(TTipoFolha::ParalelasEgocifugasEUsVerticais);
    // Calling it again after a type change replaces the name with the new code and ID.
    TQVT2Business::DefinirNomeDoArquivo(*folha, 42);
    EXPECT_EQ(folha->GetNomeArquivo(), QStringLiteral("42UV[837509].jpg"));
    // CreateFolhaDeTeste installs an OnDelete handler on the sheet.
    EXPECT_TRUE(static_cast<bool>(folha->OnDelete));
}

TEST_F(QVT2BusinessTest, ValidationRaisesTheFirstMessageOfTheTree)
{
    auto c = NovoCandidato();
    // Naturalidade is checked before CRP, so it must be filled in before the CRP message can
    // appear.
    c->SetNaturalidade(QString());
    c->GetAvaliacao()->SetCRP(QString());
    EXPECT_EQ(MensagemDe<EAppBusinessException>([&] { TQVT2Business::ValidarCandidato(*c); }),
              QStringLiteral("A Naturalidade do Candidato é obrigatória!"));
    c->SetNaturalidade(QStringLiteral("Recife"));
    EXPECT_EQ(MensagemDe<EAppBusinessException>([&] { TQVT2Business::ValidarCandidato(*c); }),
              QStringLiteral("O CRP do psicólogo responsável é obrigatório!"));
}

TEST_F(QVT2BusinessTest, GroupsAreSavedEditedAndDeletedOutsideATransaction)
{
    TGrupo g;
    g.SetNomeGrupo(QStringLiteral("Turma"));
    g.SetGrupoPai(1);
    // Groups are saved through the business layer alone, with no examinee tree involved.
    TQVT2Business::SaveGrupo(g);
    g.SetNomeGrupo(QStringLiteral("Turma B"));
    // Clearing Dirty checks that EditGrupo writes regardless of the flag.
    g.Dirty = false;
    TQVT2Business::EditGrupo(g); // written whether dirty or not
    TGrupos grupos;
    TQVT2Business::GetAllGrupos(grupos);
    // The group present at creation plus the new one, which is listed second.
    ASSERT_EQ(grupos.GetCount(), 2);
    EXPECT_EQ(grupos.GetItems(1)->GetNomeGrupo(), QStringLiteral("Turma B"));
    TQVT2Business::DeleteGrupo(g);
    TQVT2Business::GetAllGrupos(grupos);
    EXPECT_EQ(grupos.GetCount(), 1);
}

TEST_F(QVT2BusinessTest, TetronTablesAreReadOnce)
{
    // The database has three tetron tables at creation.
    TTabelasTetrons &tabelas = TQVT2Business::GetAllTabelasTetrons();
    ASSERT_EQ(tabelas.GetCount(), 3);
    // Written straight to the tetron database, so a fresh read would see a fourth table.
    TRawDb(I.Tetrons).Exec(QStringLiteral("INSERT INTO TabTetrons VALUES ('NOV', 'Nova')"));
    // The same object is returned each time and its count stays 3, so the tables are read only
    // once.
    EXPECT_EQ(&TQVT2Business::GetAllTabelasTetrons(), &tabelas);
    EXPECT_EQ(TQVT2Business::GetAllTabelasTetrons().GetCount(), 3);
}

// One lookup case, with the inputs passed to GetTetron and the expected outcome.
struct RTetron
{
    const char *nome;
    TMao mao;
    TVariavelTetron variavel;
    TTiposDeTeste tipo;
    TSubTiposDeTeste subTipo;
    int medida;
    // Any value other than 99 is the tetron the lookup must return.
    int esperado; // 99: not found
    // Text that follows the fixed prefix of the logged line. It is empty for lookups that succeed.
    const char *log;   // the error line of a failed lookup
};

class GetTetronTest : public QVT2BusinessTest, public ::testing::WithParamInterface<RTetron>
{
};

TEST_P(GetTetronTest, LookupWithSubTypeSubstitutionAndLimits)
{
    const RTetron &t = GetParam();
    I.LimparLog();
    // A successful lookup must return the value and log nothing.
    if (t.esperado != 99) {
        EXPECT_EQ(TQVT2Business::GetTetron(QStringLiteral("TSTX"), t.mao, t.variavel, t.tipo, t.subTipo, t.medida), t.esperado);
        EXPECT_TRUE(I.LinhasLog().isEmpty());
        return;
    }
    // A failed lookup throws ETetronNaoEncontrado with a fixed message and logs one ERROR line
    // that names its inputs.
    EXPECT_EQ(MensagemDe<ETetronNaoEncontrado>([&] { TQVT2Business::GetTetron(QStringLiteral("TSTX"), t.mao, t.variavel, t.tipo, t.subTipo, t.medida); }),
              QStringLiteral("Nenhum Tetron foi encontrado na tabela de tetrons."));
    EXPECT_EQ(I.LinhasLog(), QStringList{QStringLiteral("ERROR Tetron não encontrado na tabela de tetrons. Tabela [TSTX], ") + QString::fromUtf8(t.log)});
}

// The ranges of TBancoDeTeste::CriarTetrons; the table code is cut to "TST".
INSTANTIATE_TEST_SUITE_P(
    Casos, GetTetronTest,
    ::testing::Values(
        RTetron{"LineogramaHorizontalBuscaNenhum", TMao::Direita, TVariavelTetron::DPv, TTiposDeTeste::Lineogramas, TSubTiposDeTeste::Horizontais, 5, 3, ""},
        RTetron{"LimiteInferiorDaFaixa", TMao::Direita, TVariavelTetron::DPv, TTiposDeTeste::Lineogramas, TSubTiposDeTeste::Verticais, -5, -2, ""},
        RTetron{"QuinzeViraDoze", TMao::Direita, TVariavelTetron::DPv, TTiposDeTeste::Lineogramas, TSubTiposDeTeste::Nenhum, 10, 12, ""},
        RTetron{"MenosVinteViraMenosDoze", TMao::Direita, TVariavelTetron::DPv, TTiposDeTeste::Lineogramas, TSubTiposDeTeste::Nenhum, -6, -12, ""},
        RTetron{"ParalelasUsamOSubTipo", TMao::Direita, TVariavelTetron::CLmax, TTiposDeTeste::Paralelas, TSubTiposDeTeste::Egocifugo, 200, 4, ""},
        RTetron{"ZigueZagueUsaOSubTipo", TMao::Esquerda, TVariavelTetron::DifCL, TTiposDeTeste::ZigueZague, TSubTiposDeTeste::Egocipeto, 0, -1, ""},
        RTetron{"DuasFaixas", TMao::Direita, TVariavelTetron::DPv, TTiposDeTeste::Lineogramas, TSubTiposDeTeste::Sagitais, 38, 99,
                "Mão [D], Variável [DPv], TipoDeTeste [LG], SubTipoDeTeste [NE], Medida [38]."},
        RTetron{"ForaDasFaixas", TMao::Esquerda, TVariavelTetron::DPv, TTiposDeTeste::Lineogramas, TSubTiposDeTeste::Nenhum, 10, 99,
                "Mão [E], Variável [DPv], TipoDeTeste [LG], SubTipoDeTeste [NE], Medida [10]."},
        RTetron{"ParalelasOutroSubTipo", TMao::Direita, TVariavelTetron::CLmax, TTiposDeTeste::Paralelas, TSubTiposDeTeste::Egocipeto, 150, 99,
                "Mão [D], Variável [CL Max], TipoDeTeste [PP], SubTipoDeTeste [EP], Medida [150]."}),
    [](const ::testing::TestParamInfo<RTetron> &info) { return std::string(info.param.nome); });

} // namespace
