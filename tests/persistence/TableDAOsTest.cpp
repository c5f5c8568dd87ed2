/*
 * Exercises the table data-access objects against a test database. Each test builds model objects
 * with helpers, saves them through the facade's DAOs, then checks the rows with raw SQL and reads
 * them back with FindByPK. The fixture's TBancoDeTeste gives both the facade and a raw connection
 * to the same database. TAbstractDAO's shared statement counter lets a test prove that a call
 * issued no statement. Expected engine messages are chosen per engine with
 * ServidorDeTeste::PorMotor, and UpdateTest adds a helper that saves a dirty object and demands
 * that every listed column changed.
 */
#include "ArvoreDeTeste.h"
#include "BancoDeTeste.h"

#include "geometry/PoliLinha.h"
#include "model/Grupo.h"
#include "model/Interpretacao.h"
#include "model/TesteCirculos.h"
#include "model/TesteLineogramas.h"
#include "persistence/CodigosArmazenados.h"
#include "persistence/DBError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace arvore;

// Fixture whose TBancoDeTeste member is built anew for each test, as gtest does for fixture
// members. The demonstration rows already hold examinees 1 and 2 and root group 1, so the first
// examinee a test stores, and its assessment, get identifier 3.
class TableDAOsTest : public ::testing::Test
{
protected:
    // Examinee, assessment and one sheet of the given type, stored.
    TFolhaDeTeste *Armazenar(TCandidato &c, TTipoFolha tipo = TTipoFolha::Lineogramas)
    {
        // Owners are stored before what they own (examinee, then assessment, then sheet) because
        // each child row carries its owner's identifier, and the tests show foreign keys are
        // enforced.
        F().GetCandidatoDAO().Save(c);
        F().GetAvaliacaoDAO().Save(*c.GetAvaliacao());
        // The sheet number 4242 ends up both in NumeroFolha and inside the stored file name, as
        // the sheet test checks.
        TFolhaDeTeste *folha = NovaFolha(*c.GetAvaliacao(), tipo, 4242);
        F().GetFolhaDeTesteDAO().Save(*folha);
        return folha;
    }

    // First row of the query as column values; value(0) yields an empty list when nothing matches,
    // so a comparison fails rather than indexing out of range.
    QVariantList Linha(const QString &sql) { return B.Raw().Rows(sql).value(0); }

    // Called through the class, so the count is shared by every DAO; tests read it before and
    // after a call to prove the call executed zero statements.
    uint64_t Comandos() const { return TAbstractDAO::GetQtdComandosExecutados(); }

    TDAOFacade &F() { return B.F(); }

    // Gives access to the facade (F) and to raw SQL (Raw) on the same database, so DAO writes are
    // visible to the checking queries.
    TBancoDeTeste B;
};


TEST_F(TableDAOsTest, ParameterEncodingsForTextsAndDates)
{
    TRawDb raw = B.Raw();
    // SQLite orders by its implicit rowid; the other engine gets a SERIAL column named rowid, so
    // "ORDER BY rowid" returns insertion order on both.
    raw.Exec(ServidorDeTeste::PorMotor(QStringLiteral("CREATE TABLE Amostra (T TEXT, D DATETIME)"), QStringLiteral("CREATE TABLE Amostra (T TEXT, D TEXT, rowid SERIAL)")));
    // The query uses the facade's connection, so the raw reads below see these inserts.
    TDAOQuery q(F().GetConnection());
    q.SetSQL(QStringLiteral("INSERT INTO Amostra (T, D) VALUES (:T, :D)"));
    const struct
    {
        QString texto;
        QDateTime data;
    } casos[] = {
        {QStringLiteral("   "), QDateTime()},                         // blanks only, date 0: both NULL
        {QStringLiteral("  a b  "), Data(2020, 2, 29, 23, 59, 58)},   // blanks kept around other characters
        {QString(), Data(1899, 12, 30)},                              // no text at all
        {QStringLiteral("\t\r\n"), QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5, 678))},
    };
    // One prepared INSERT is reused: each pass rebinds both parameters before executing, so no
    // value leaks from one case into the next.
    for (const auto &caso : casos) {
        TAbstractDAO::SetParamAsString(q, QStringLiteral("T"), caso.texto);
        TAbstractDAO::SetParamAsDateTime(q, QStringLiteral("D"), caso.data);
        q.ExecSQL();
    }
    const QList<QVariantList> rows = raw.Rows(QStringLiteral("SELECT T, D FROM Amostra ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 4);
    // Text made only of blanks and an invalid QDateTime() are both bound as NULL rather than as an
    // empty string or a zero date.
    EXPECT_EQ(rows[0], (QVariantList{QVariant(), QVariant()}));
    // Dates are stored as "yyyy-MM-dd hh:mm:ss" text; inner and surrounding blanks survive when
    // the text has other characters.
    EXPECT_EQ(rows[1], (QVariantList{QStringLiteral("  a b  "), QStringLiteral("2020-02-29 23:59:58")}));
    // A null QString also becomes NULL, while 1899-12-30 at midnight is an ordinary valid date and
    // is stored as text.
    EXPECT_EQ(rows[2], (QVariantList{QVariant(), QStringLiteral("1899-12-30 00:00:00")}));
    // Milliseconds are not part of the stored form.
    EXPECT_EQ(rows[3], (QVariantList{QVariant(), QStringLiteral("2021-01-02 03:04:05")}));
}

// A new object is inserted on Save, with its stored codes and dates checked column by column. It
// is then read back equal and clean, and a lookup of a missing key is tested.
TEST_F(TableDAOsTest, ExamineeIsInsertedWithItsStoredFormsAndReadBackEqual)
{
    auto c = NovoCandidato();
    // A blank medication text is expected to be stored as NULL, matching the parameter rule tested
    // above.
    c->SetMedicamentosUtilizados(QStringLiteral("   "));
    int32_t idNaNotificacao = 0;
    int notificacoes = 0;
    // Records how many times the insert notification fires and which identifier the sender had at
    // that moment.
    c->OnInsert = [&](TAbstractObject *sender) {
        ++notificacoes;
        idNaNotificacao = static_cast<TMyObject *>(sender)->GetID();
    };
    F().GetCandidatoDAO().Save(*c);

    // The demonstration examinees hold identifiers 1 and 2.
    EXPECT_EQ(c->GetID(), 3);
    // A successful save clears Dirty, so a second Save right after would issue nothing.
    EXPECT_FALSE(c->Dirty);
    EXPECT_EQ(notificacoes, 1);
    EXPECT_EQ(idNaNotificacao, -1); // told before the identifier is set
    // The name with an apostrophe and the profession with a semicolon and quotes come back
    // verbatim, since values are bound as parameters, not spliced into SQL.
    EXPECT_EQ(Linha(QStringLiteral("SELECT Nome, DataNascimento, Sexo, MaoDominante, JaFezOTeste, UtilizaAlgumMedicamento, "
                                   "MedicamentosUtilizados, Profissao FROM Candidato WHERE ID = 3")),
              (QVariantList{QStringLiteral("João D'Ávila"), QStringLiteral("1990-03-14 00:00:00"), QStringLiteral("M"),
                            QStringLiteral("E"), QStringLiteral("Y"), QStringLiteral("N"), QVariant(),
                            QStringLiteral("Técnico; \"sênior\"")}));

    TCandidato lido;
    ASSERT_TRUE(F().GetCandidatoDAO().FindByPK(3, lido));
    // Equals compares field values, so the object read back matches the one saved even though they
    // are different instances.
    EXPECT_TRUE(lido.Equals(c.get()));
    EXPECT_FALSE(lido.Dirty);
    TCandidato ausente;
    // FindByPK reports absence with false and leaves the target as constructed: identifier -1 and
    // an empty name.
    EXPECT_FALSE(F().GetCandidatoDAO().FindByPK(99, ausente));
    EXPECT_EQ(ausente.GetID(), -1);
    EXPECT_TRUE(ausente.GetNome().isEmpty());
}

// A required column left blank becomes NULL, the engine's NOT NULL refusal is wrapped with the
// table name, and the object keeps its new, dirty state.
TEST_F(TableDAOsTest, ABlankRequiredTextFailsTheInsertWithTheTableNameAndEngineMessage)
{
    auto c = NovoCandidato();
    c->SetDocumento(QStringLiteral("  "));
    // Insert is called directly rather than through Save; the wrapped message puts the engine's
    // own text in brackets.
    const QString msg = MensagemDe<EDBError>([&] { F().GetCandidatoDAO().Insert(*c); });
    EXPECT_EQ(msg, QStringLiteral("Falha ao inserir na tabela Candidato. [%1]").arg(ServidorDeTeste::PorMotor(QStringLiteral("NOT NULL constraint failed: Candidato.Documento"), QStringLiteral("null value in column \"documento\" of relation \"candidato\" violates not-null constraint"))));
    // On failure the identifier stays -1 and Dirty stays true, so the object can be corrected and
    // saved again as a new row.
    EXPECT_EQ(c->GetID(), -1);
    EXPECT_TRUE(c->Dirty);
    // Still only the two demonstration examinees: the failed insert left no row.
    EXPECT_EQ(B.Raw().Scalar(QStringLiteral("SELECT count(*) FROM Candidato")).toInt(), 2);
}

// Save issues nothing for a clean object and an UPDATE for a dirty one. An UPDATE whose row has
// vanished raises an error.
TEST_F(TableDAOsTest, SaveUpdatesOnlyDirtyObjectsAndAnUpdatedRowThatIsGoneFails)
{
    auto c = NovoCandidato();
    F().GetCandidatoDAO().Save(*c);
    int atualizacoes = 0;
    c->OnUpdate = [&](TAbstractObject *) { ++atualizacoes; };

    const uint64_t antes = Comandos();
    // The object was just saved and is clean, so Save returns without any statement and without
    // firing OnUpdate.
    F().GetCandidatoDAO().Save(*c);
    EXPECT_EQ(Comandos(), antes); // clean: no statement at all
    EXPECT_EQ(atualizacoes, 0);

    c->SetNaturalidade(QStringLiteral("Belém"));
    F().GetCandidatoDAO().Save(*c);
    EXPECT_EQ(atualizacoes, 1);
    EXPECT_FALSE(c->Dirty);
    EXPECT_EQ(B.Raw().Scalar(QStringLiteral("SELECT Naturalidade FROM Candidato WHERE ID = 3")), QVariant(QStringLiteral("Belém")));

    // The row is deleted behind the DAO's back; the object still holds identifier 3 and is treated
    // as stored.
    B.Raw().Exec(QStringLiteral("DELETE FROM Candidato WHERE ID = 3"));
    c->SetNaturalidade(QStringLiteral("Natal"));
    // The UPDATE matches no row, so the DAO raises its own message, with no bracketed engine text
    // because the engine reported no error.
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetCandidatoDAO().Save(*c); }), QStringLiteral("Falha ao atualizar na tabela Candidato."));
    // The failed save leaves Dirty set, so the change is not lost.
    EXPECT_TRUE(c->Dirty);
}

// Delete is a no-op for a never-stored object. It removes a stored row and fires OnDelete, errors
// on a row already gone, and lets foreign-key refusals through unchanged.
TEST_F(TableDAOsTest, DeleteOfNewStoredAndGoneObjects)
{
    auto c = NovoCandidato();
    int exclusoes = 0;
    c->OnDelete = [&](TAbstractObject *) { ++exclusoes; };
    const uint64_t antes = Comandos();
    // An object with identifier -1 has no row, so Delete neither executes a statement nor fires
    // OnDelete.
    F().GetCandidatoDAO().Delete(*c); // never stored: nothing happens
    EXPECT_EQ(Comandos(), antes);
    EXPECT_EQ(exclusoes, 0);

    F().GetCandidatoDAO().Save(*c);
    F().GetCandidatoDAO().Delete(*c);
    EXPECT_EQ(exclusoes, 1);
    // Deleting keeps the object's identifier (3) while its row is gone.
    EXPECT_EQ(c->GetID(), 3);
    EXPECT_EQ(B.Raw().Scalar(QStringLiteral("SELECT count(*) FROM Candidato WHERE ID = 3")).toInt(), 0);
    // A second delete finds no row and fails with the DAO's own message, and OnDelete is not fired
    // again.
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetCandidatoDAO().Delete(*c); }), QStringLiteral("Falha ao excluir na tabela Candidato."));
    EXPECT_EQ(exclusoes, 1);

    // The engine's refusal reaches the caller unwrapped: examinee 1 has an assessment.
    TCandidato demo;
    ASSERT_TRUE(F().GetCandidatoDAO().FindByPK(1, demo));
    // Unlike insert and update failures, the delete path reports the engine's message alone,
    // without the table prefix.
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetCandidatoDAO().Delete(demo); }), ServidorDeTeste::PorMotor(QStringLiteral("FOREIGN KEY constraint failed"), QStringLiteral("update or delete on table \"candidato\" violates foreign key constraint \"candidatoavaliacao\" on table \"avaliacao\"")));
}

// The assessment is stored and read back through a different owner, and an undecided yes/no answer
// is refused by the database.
TEST_F(TableDAOsTest, AssessmentRoundTripAndItsRefusedUndecidedAnswer)
{
    auto c = NovoCandidato();
    F().GetCandidatoDAO().Save(*c);
    TAvaliacao &a = *c->GetAvaliacao();
    // An empty identifier here is stored as '' (see the expected row), unlike texts bound through
    // SetParamAsString, which become NULL.
    a.SetTabelaTetronID(QString());
    a.SetBloqueada(true);
    a.SetObservacao(QStringLiteral("Linha 1\r\nLinha 2"));
    F().GetAvaliacaoDAO().Save(a);
    EXPECT_EQ(Linha(QStringLiteral("SELECT Candidato_ID, Status, TipoAplicacao, CompreendeuAsIntrucoesDoTeste, Bloqueada, "
                                   "TabelaTetron_ID, DataAplicacaoDoTeste, DataInclusao, OutroMotivo FROM Avaliacao WHERE ID = 3")),
              (QVariantList{3, QStringLiteral("I"), QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral(""),
                            QStringLiteral("2023-05-10 09:30:00"), QStringLiteral("2023-05-10 11:02:03"), QVariant()}));

    auto outro = std::make_unique<TCandidato>();
    // The assessment that is read back belongs to a separate examinee held by the unique_ptr, so
    // it outlives the lookup and shares nothing with the original.
    TAvaliacao *lida = TAvaliacao::Create(*outro);
    ASSERT_TRUE(F().GetAvaliacaoDAO().FindByPK(3, *lida));
    EXPECT_TRUE(lida->Equals(&a));

    auto indeciso = NovoCandidato();
    F().GetCandidatoDAO().Save(*indeciso);
    // Indefinido passes the model but violates the column's CHECK, so the insert fails with the
    // engine's text; the table name in the message is "Avaliação", with accents.
    indeciso->GetAvaliacao()->SetCompreendeuAsIntrucoesDoTeste(TTipoSimNao::Indefinido);
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetAvaliacaoDAO().Save(*indeciso->GetAvaliacao()); }),
              QStringLiteral("Falha ao inserir na tabela Avaliação. [%1]").arg(ServidorDeTeste::PorMotor(QStringLiteral("CHECK constraint failed: vrSimNao"), QStringLiteral("new row for relation \"avaliacao\" violates check constraint \"avaliacao_compreendeuasintrucoesdoteste_check\""))));
}

// The group's parent column is written as an integer: a NULL parent reads back as 0, and writing 0
// breaks the foreign key.
TEST_F(TableDAOsTest, GroupsAreWrittenWithAnIntegerParentNeverNull)
{
    TGrupo raiz;
    ASSERT_TRUE(F().GetGrupoDAO().FindByPK(1, raiz));
    EXPECT_EQ(raiz.GetNomeGrupo(), QStringLiteral("QVT"));
    EXPECT_EQ(raiz.GetGrupoPai(), 0); // NULL parent reads as 0

    // No parent is set, and the insert fails on the foreign key instead of storing NULL.
    TGrupo orfao;
    orfao.SetNomeGrupo(QStringLiteral("Sem pai"));
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetGrupoDAO().Save(orfao); }),
              QStringLiteral("Falha ao inserir na tabela Grupo. [%1]").arg(ServidorDeTeste::PorMotor(QStringLiteral("FOREIGN KEY constraint failed"), QStringLiteral("insert or update on table \"grupo\" violates foreign key constraint \"grupo_pai\""))));

    TGrupo filho;
    // Quotes, a semicolon and a non-ASCII character in the name are stored exactly, as the row
    // check confirms.
    filho.SetNomeGrupo(QStringLiteral("Turma 'A'; 2º"));
    filho.SetGrupoPai(1);
    F().GetGrupoDAO().Save(filho);
    EXPECT_EQ(Linha(QStringLiteral("SELECT NomeGrupo, GrupoPai FROM Grupo WHERE ID = %1").arg(filho.GetID())),
              (QVariantList{QStringLiteral("Turma 'A'; 2º"), 1}));

    // Rewriting the root stores parent 0, which names no group.
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetGrupoDAO().Update(raiz); }),
              QStringLiteral("Falha ao atualizar na tabela Grupo. [%1]").arg(ServidorDeTeste::PorMotor(QStringLiteral("FOREIGN KEY constraint failed"), QStringLiteral("insert or update on table \"grupo\" violates foreign key constraint \"grupo_pai\""))));
}

// Sheet and interpretation rows carry their assessment's identifier (3) and stored type codes; an
// interpretation of undefined type is refused by the CHECK constraint.
TEST_F(TableDAOsTest, SheetAndInterpretationRowsCarryTheirAssessmentAndCodes)
{
    auto c = NovoCandidato();
    // The sheet type chosen here is stored as the code "US", along with a file name built from the
    // sheet number 4242.
    TFolhaDeTeste *folha = Armazenar(*c, TTipoFolha::ParalelasEgocipetasEUsSagitais);
    EXPECT_EQ(Linha(QStringLiteral("SELECT Avaliacao_ID, TipoFolha, NomeArquivo, NumeroFolha FROM FolhaDeTeste WHERE ID = %1")
                        .arg(folha->GetID())),
              (QVariantList{3, QStringLiteral("US"), QStringLiteral("05[4242].jpg"), 4242}));

    // Interpretations of each type already exist on the assessment; this one is looked up by type,
    // given text and inserted.
    TInterpretacao *interpretacao = c->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Emotividade);
    interpretacao->SetDescricao(QStringLiteral("Texto; com 'aspas' e acentuação"));
    F().GetInterpretacaoDAO().Save(*interpretacao);
    EXPECT_EQ(Linha(QStringLiteral("SELECT Avaliacao_ID, TipoDeInterpretacao, Descricao FROM Interpretacao WHERE ID = %1")
                        .arg(interpretacao->GetID())),
              (QVariantList{3, QStringLiteral("EM"), QStringLiteral("Texto; com 'aspas' e acentuação")}));

    // A freshly created interpretation has no type set, which the database's CHECK rejects.
    TInterpretacao *indefinida = TInterpretacao::Create(c->GetAvaliacao()->GetInterpretacoes());
    indefinida->SetDescricao(QStringLiteral("x"));
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetInterpretacaoDAO().Save(*indefinida); }),
              QStringLiteral("Falha ao inserir na tabela Interpretacao. [%1]").arg(ServidorDeTeste::PorMotor(QStringLiteral("CHECK constraint failed: vrTipoInterpretacao"), QStringLiteral("new row for relation \"interpretacao\" violates check constraint \"interpretacao_tipodeinterpretacao_check\""))));
}

// A sub-test with no sub-type is refused by the DAO itself, before any SQL runs.
TEST_F(TableDAOsTest, SubTestWithoutSubTypeIsRefusedBeforeAnyStatement)
{
    auto c = NovoCandidato();
    TFolhaDeTeste *folha = Armazenar(*c);
    // CreateNewTeste builds a lineogram test in the sheet's list without a sub-type, unlike the
    // Marcar helpers.
    TTeste *teste = CreateNewTeste(TTiposDeTeste::Lineogramas, folha->GetTestes());
    const uint64_t antes = Comandos();
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetTesteDAO().Save(*teste); }),
              QStringLiteral("Não é permitido salvar testes sem o SubTipo definido."));
    // The unchanged counter shows the check happens before any statement, and the identifier stays
    // -1.
    EXPECT_EQ(Comandos(), antes);
    EXPECT_EQ(teste->GetID(), -1);
}

// Measure columns differ by kind of test, and a value that needs tests not yet present is stored
// as NULL, then filled in on a later save.
TEST_F(TableDAOsTest, MeasureColumnsPerKindWithNullForWhatCannotBeComputedYet)
{
    auto c = NovoCandidato();
    TFolhaDeTeste *lg = Armazenar(*c);
    TTeste *vertical = MarcarLineogramas(*lg, TMao::Direita, TSubTiposDeTeste::Verticais);
    F().GetTesteDAO().Save(*vertical);
    // Right hand: model (60,20)-(60,120), drawn (65,30)-(65,110): DS 5, DP 0,
    // CL 80; the hand's MCL needs all three lineograms, so CLMax is NULL.
    const QVariantList linha = Linha(QStringLiteral("SELECT Folha_ID, Tipo, SubTipo, Mao, abs(DP), DS, CLMax, CLMin, X1, Y1, X2, Y2 "
                                                    "FROM Teste WHERE ID = %1")
                                         .arg(vertical->GetID()));
    // abs(DP) makes the check independent of DP's sign; X1 to Y2 are the sub-test's stored
    // rectangle.
    EXPECT_EQ(linha, (QVariantList{lg->GetID(), QStringLiteral("LG"), QStringLiteral("VE"), QStringLiteral("D"), 0.0, 5.0, QVariant(),
                                   80.0, 10, 20, 310, 420}));

    // With the other two lineograms of the hand (horizontal CL 70): MCL =
    // (80 + 80 + 70) / 3.
    MarcarLineogramas(*lg, TMao::Direita, TSubTiposDeTeste::Horizontais);
    MarcarLineogramas(*lg, TMao::Direita, TSubTiposDeTeste::Sagitais);
    // Adding the other two lineograms does not dirty the vertical one, so Dirty is set by hand to
    // make Save rewrite it with the now computable CLMax.
    vertical->Dirty = true;
    F().GetTesteDAO().Save(*vertical);
    // Worked: (80 + 80 + 70) / 3 = 230 / 3 ≈ 76.67, compared as a double.
    EXPECT_DOUBLE_EQ(B.Raw().Scalar(QStringLiteral("SELECT CLMax FROM Teste WHERE ID = %1").arg(vertical->GetID())).toDouble(),
                     230.0 / 3);

    // Circles and stairs need their own sheet type, so a second sheet (number 4243) is stored
    // under the same assessment.
    TFolhaDeTeste *ec = NovaFolha(*c->GetAvaliacao(), TTipoFolha::EscadasECirculos, 4243);
    F().GetFolhaDeTesteDAO().Save(*ec);
    TTeste *circulos = MarcarCirculos(*ec, TMao::Esquerda, TSubTiposDeTeste::Nenhum);
    TTeste *escadas = MarcarEscadas(*ec, TMao::Esquerda, TSubTiposDeTeste::Nenhum);
    F().GetTesteDAO().Save(*circulos);
    F().GetTesteDAO().Save(*escadas);
    // Circles: centres (30,30) and (33,26): DPv 4, DSv 3.
    EXPECT_EQ(Linha(QStringLiteral("SELECT Tipo, SubTipo, Mao, DP, DS, CLMax, CLMin FROM Teste WHERE ID = %1").arg(circulos->GetID())),
              (QVariantList{QStringLiteral("CI"), QStringLiteral("NE"), QStringLiteral("E"), 4.0, 3.0, QVariant(), QVariant()}));
    // For stairs only the presence of DP is checked ("IS NOT NULL" yields 1); DS and both length
    // columns must be NULL.
    const QVariantList linhaEscadas =
        Linha(QStringLiteral("SELECT Tipo, DP IS NOT NULL, DS, CLMax, CLMin FROM Teste WHERE ID = %1").arg(escadas->GetID()));
    EXPECT_EQ(linhaEscadas, (QVariantList{QStringLiteral("ES"), 1, QVariant(), QVariant(), QVariant()}));
}

// A sub-test that cannot be measured aborts the save with ETesteInvalido from the calculation, and
// no Teste row is written.
TEST_F(TableDAOsTest, AnIncompleteSubTestStopsTheSave)
{
    auto c = NovoCandidato();
    TFolhaDeTeste *folha = Armazenar(*c);
    // NovoTeste creates an empty sub-test; adding only the model line leaves the drawn line
    // missing, so the calculation has one of the two lines it needs.
    TTeste *teste = NovoTeste(*folha, TTiposDeTeste::Lineogramas, TMao::Direita, TSubTiposDeTeste::Verticais);
    teste->GetElementos().Add(std::make_unique<TReta>(60, 20, 60, 120));
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { F().GetTesteDAO().Save(*teste); }),
              QStringLiteral("Falha ao calcular os valores do teste: O teste dos Lineogramas Verticais, Horizontais e Sagitais "
                             "precisa de 2 retas para ser calculado."));
    EXPECT_EQ(B.Raw().Scalar(QStringLiteral("SELECT count(*) FROM Teste")).toInt(), 0);
}

// FindByPK fills an object of the same kind and leaves it equal and clean. It refuses a target
// whose kind differs from the stored Tipo.
TEST_F(TableDAOsTest, SubTestReadBackMustBeOfTheStoredKind)
{
    auto c = NovoCandidato();
    TFolhaDeTeste *folha = Armazenar(*c, TTipoFolha::EscadasECirculos);
    TTeste *circulos = MarcarCirculos(*folha, TMao::Direita, TSubTiposDeTeste::Nenhum);
    F().GetTesteDAO().Save(*circulos);

    auto c2 = NovoCandidato();
    // The target sheet belongs to another examinee and is never saved; the lookup only needs a
    // test object of the right kind to fill.
    TFolhaDeTeste *outra = NovaFolha(*c2->GetAvaliacao(), TTipoFolha::EscadasECirculos, 1);
    TTeste *lido = CreateNewTeste(TTiposDeTeste::Circulos, outra->GetTestes());
    ASSERT_TRUE(F().GetTesteDAO().FindByPK(circulos->GetID(), *lido));
    EXPECT_TRUE(lido->Equals(circulos));
    EXPECT_FALSE(lido->Dirty);

    TTeste *escadas = CreateNewTeste(TTiposDeTeste::Escadas, outra->GetTestes());
    // Reading a circles row into a stairs object trips an assertion comparing the object's kind
    // with the stored one; only the message prefix is checked because the rest varies.
    const QString msg = MensagemDe<EAssertionFailed>([&] { F().GetTesteDAO().FindByPK(circulos->GetID(), *escadas); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O Tipo de Teste do Objeto não corresponde ao do banco de dados ("))) << msg.toStdString();
}

// Elements of every kind are stored with their pen, name, order and coordinates. Polyline vertices
// go to their own table, and rows are read back into objects of the matching kind.
TEST_F(TableDAOsTest, ElementsOfEveryKindWithTheirCoordinatesOrderAndVertices)
{
    auto c = NovoCandidato();
    TFolhaDeTeste *folha = Armazenar(*c, TTipoFolha::EscadasECirculos);
    // MarcarCirculos already puts two elements in the test, so the line, point and polyline added
    // below get Ordem 2, 3 and 4.
    TTeste *teste = MarcarCirculos(*folha, TMao::Direita, TSubTiposDeTeste::Nenhum);
    F().GetTesteDAO().Save(*teste);
    TElementosTeste &e = teste->GetElementos();
    e.Add(std::make_unique<TReta>(1.5, 2.25, 3, 4));
    e.Add(std::make_unique<TPonto>(-7.125, 1e-9));
    std::vector<std::unique_ptr<TPonto>> vertices;
    vertices.push_back(std::make_unique<TPonto>(0, 0));
    vertices.push_back(std::make_unique<TPonto>(10, 5));
    vertices.push_back(std::make_unique<TPonto>(20, 0.1));
    // The polyline takes ownership of its three vertices; they become the PoliLinhaPonto rows
    // checked below.
    e.Add(std::make_unique<TPoliLinha>(std::move(vertices)));
    e.GetItems(1)->SetNome(QStringLiteral("Pessoa"));
    e.GetItems(2)->SetEstilo(TPenStyle::psDashDotDot);
    // The colour is stored as a plain integer, so 0x00FF8040 reads back as 0xFF8040.
    e.GetItems(2)->SetCor(0x00FF8040);
    e.GetItems(2)->SetEspessura(3);
    // Elements are saved before vertices because each vertex row refers to its polyline's
    // identifier.
    for (int i = 0; i < e.GetCount(); ++i)
        F().GetElementoGraficoDAO().Save(*e.GetItems(i));
    // Index 4 is the polyline, the last element added.
    auto *poli = static_cast<TPoliLinha *>(e.GetItems(4));
    for (int i = 0; i < poli->GetPontos().GetCount(); ++i)
        F().GetPoliLinhaPontoDAO().Save(*poli->GetPontos().GetItems(i));

    const QList<QVariantList> rows = B.Raw().Rows(QStringLiteral(
        "SELECT Teste_ID, Tipo, Estilo, Cor, Nome, Espessura, Ordem, X1, Y1, X2, Y2 FROM ElementoGrafico ORDER BY ID"));
    const QVariant id = teste->GetID();
    ASSERT_EQ(rows.size(), 5);
    // Ordem is each element's position in the list: 0 to 4, in insertion order.
    EXPECT_EQ(rows[0], (QVariantList{id, QStringLiteral("Q"), QStringLiteral("SO"), 0, QVariant(), 0, 0, 20.0, 20.0, 40.0, 40.0}));
    EXPECT_EQ(rows[1], (QVariantList{id, QStringLiteral("Q"), QStringLiteral("SO"), 0, QStringLiteral("Pessoa"), 0, 1, 23.0, 16.0, 43.0,
                                     36.0}));
    EXPECT_EQ(rows[2], (QVariantList{id, QStringLiteral("R"), QStringLiteral("D3"), 0xFF8040, QVariant(), 3, 2, 1.5, 2.25, 3.0, 4.0}));
    // A point uses only X1/Y1 and a polyline no coordinate columns; the unused ones are NULL.
    EXPECT_EQ(rows[3], (QVariantList{id, QStringLiteral("P"), QStringLiteral("SO"), 0, QVariant(), 0, 3, -7.125, 1e-9, QVariant(),
                                     QVariant()}));
    EXPECT_EQ(rows[4], (QVariantList{id, QStringLiteral("M"), QStringLiteral("SO"), 0, QVariant(), 0, 4, QVariant(), QVariant(),
                                     QVariant(), QVariant()}));
    // Each vertex row carries the polyline's identifier and its position as Ordem, starting at 0.
    EXPECT_EQ(B.Raw().Rows(QStringLiteral("SELECT Elemento_ID, Ordem, X, Y FROM PoliLinhaPonto ORDER BY ID")),
              (QList<QVariantList>{{poli->GetID(), 0, 0.0, 0.0}, {poli->GetID(), 1, 10.0, 5.0}, {poli->GetID(), 2, 20.0, 0.1}}));

    // Read back by identifier into an element of the stored kind.
    TReta reta;
    ASSERT_TRUE(F().GetElementoGraficoDAO().FindByPK(e.GetItems(2)->GetID(), reta));
    EXPECT_TRUE(reta.Equals(e.GetItems(2)));
    TPonto ponto;
    ASSERT_TRUE(F().GetElementoGraficoDAO().FindByPK(e.GetItems(3)->GetID(), ponto));
    EXPECT_TRUE(ponto.Equals(e.GetItems(3)));
    TPonto vertice;
    ASSERT_TRUE(F().GetPoliLinhaPontoDAO().FindByPK(poli->GetPontos().GetItems(1)->GetID(), vertice));
    EXPECT_EQ(vertice.GetX(), 10.0);
    EXPECT_EQ(vertice.GetY(), 5.0);
    // Reading the line's row into a point fails the same kind check seen for sub-tests.
    const QString msg = MensagemDe<EAssertionFailed>([&] { F().GetElementoGraficoDAO().FindByPK(e.GetItems(2)->GetID(), ponto); });
    EXPECT_TRUE(msg.contains(QStringLiteral("não corresponde ao do banco de dados"))) << msg.toStdString();

    // After the first element goes, the former third is stored with Ordem 1
    // once it is dirty.
    e.Delete(0);
    e.GetItems(1)->DoDirty();
    F().GetElementoGraficoDAO().Save(*e.GetItems(1));
    EXPECT_EQ(B.Raw().Scalar(QStringLiteral("SELECT Ordem FROM ElementoGrafico WHERE ID = %1").arg(e.GetItems(1)->GetID())).toInt(), 1);
}

// Writing needs an owner chain up to a sub-test, and each DAO checks the class of the object it is
// given; all three failures are assertions.
TEST_F(TableDAOsTest, AnElementOutsideASubTestCannotBeWritten)
{
    // A line with no list fails first on the element's missing owner.
    TReta solta(0, 0, 1, 1);
    EXPECT_TRUE(MensagemDe<EAssertionFailed>([&] { F().GetElementoGraficoDAO().Save(solta); })
                    .startsWith(QStringLiteral("A classe TElementoGrafico deve ter um Owner associado (")));
    // A list with no owning sub-test fails one level up, naming the list class instead.
    TElementosGraficos semTeste;
    semTeste.Add(std::make_unique<TReta>(0, 0, 1, 1));
    EXPECT_TRUE(MensagemDe<EAssertionFailed>([&] { F().GetElementoGraficoDAO().Save(*semTeste.GetItems(0)); })
                    .startsWith(QStringLiteral("A classe TElementosGraficos deve ter um Owner associado (")));
    TGrupo grupo;
    // Save takes a general object, so passing a group to the examinee DAO is caught at run time by
    // a class check.
    EXPECT_TRUE(MensagemDe<EAssertionFailed>([&] { F().GetCandidatoDAO().Save(grupo); })
                    .startsWith(QStringLiteral("O objeto deve ser da classe TCandidato. (")));
}

// A code read from the database that matches no enum member raises EConversaoInvalida, naming the
// field and the raw value.
TEST_F(TableDAOsTest, AStoredCodeThatMatchesNoMemberIsAConversionError)
{
    auto c = NovoCandidato();
    TFolhaDeTeste *folha = Armazenar(*c, TTipoFolha::EscadasECirculos);
    TTeste *teste = MarcarCirculos(*folha, TMao::Direita, TSubTiposDeTeste::Nenhum);
    F().GetTesteDAO().Save(*teste);
    F().GetElementoGraficoDAO().Save(*teste->GetElementos().GetItems(0));
    const int32_t id = teste->GetElementos().GetItems(0)->GetID();
    // Estilo has no CHECK constraint; the sex code needs the checks off.
    B.Raw().Exec(QStringLiteral("UPDATE ElementoGrafico SET Estilo = 'xx' WHERE ID = %1").arg(id));
    TQuadrado q;
    // Any element class works as the target here; the conversion of Estilo fails before the row is
    // applied.
    EXPECT_EQ(MensagemDe<EConversaoInvalida>([&] { F().GetElementoGraficoDAO().FindByPK(id, q); }),
              QStringLiteral("Valor inválido para o campo Estilo do Elemento Gráfico: [xx]"));

    TRawDb raw = B.Raw();
    // Both statements run in one Exec: first the engine-specific command that disables the sex
    // check, then the update that stores 'X'.
    raw.Exec(ServidorDeTeste::PorMotor(QStringLiteral("PRAGMA ignore_check_constraints = 1"), QStringLiteral("ALTER TABLE Candidato DROP CONSTRAINT candidato_sexo_check")) + QStringLiteral("; UPDATE Candidato SET Sexo = 'X' WHERE ID = 3"));
    TCandidato lido;
    EXPECT_EQ(MensagemDe<EConversaoInvalida>([&] { F().GetCandidatoDAO().FindByPK(3, lido); }),
              QStringLiteral("Valor inválido para o campo Sexo: [X]"));
}

// A failure from the engine itself, here a missing table, is wrapped like a constraint failure:
// the insert message with the table name and the engine's text.
TEST_F(TableDAOsTest, AMissingTableIsReportedAsAFailedInsertNamingTheTable)
{
    auto c = NovoCandidato();
    Armazenar(*c);
    B.Raw().Exec(QStringLiteral("DROP TABLE Interpretacao"));
    // The interpretation's type is already set, so this is a plain insert that reaches the
    // database.
    TInterpretacao *i = c->GetAvaliacao()->GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::TonusVital);
    i->SetDescricao(QStringLiteral("texto"));
    EXPECT_EQ(MensagemDe<EDBError>([&] { F().GetInterpretacaoDAO().Save(*i); }),
              QStringLiteral("Falha ao inserir na tabela Interpretacao. [%1]").arg(ServidorDeTeste::PorMotor(QStringLiteral("no such table: Interpretacao"), QStringLiteral("relation \"interpretacao\" does not exist"))));
    // The identifier stays -1 after the failed insert, as in the examinee case.
    EXPECT_EQ(i->GetID(), -1);
}

// ------------------------------------------------------- update round trips
//
// Each mapper's UPDATE, checked by what it stores: every field of a stored
// object is changed, the object saved again, and every column must hold the
// new value (a column left out of the UPDATE keeps the old one) and the row
// read back must equal the object.

class UpdateTest : public TableDAOsTest
{
protected:
    // The first arg call fills %1 with the column list and %2 with the table, and the second fills
    // %3 with the identifier; value(0) gives an empty list when no row exists.
    QVariantList Valores(const QString &tabela, const QStringList &colunas, int32_t id)
    {
        return B.Raw().Rows(QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(colunas.join(QStringLiteral(", ")), tabela).arg(id)).value(0);
    }

    // Saves the changed object and checks that every column took a new value.
    void SalvarEConferir(TAbstractTableDAO &dao, TMyObject &objeto, const QString &tabela, const QStringList &colunas,
                         const QVariantList &antes)
    {
        // The object must be dirty, or Save would do nothing and every column would wrongly look
        // unchanged; ASSERT here ends only this helper.
        ASSERT_TRUE(objeto.Dirty);
        dao.Save(objeto);
        EXPECT_FALSE(objeto.Dirty);
        const QVariantList depois = Valores(tabela, colunas, objeto.GetID());
        // These size checks protect the indexing below if a column was missing or the row could
        // not be read.
        ASSERT_EQ(antes.size(), colunas.size());
        ASSERT_EQ(depois.size(), colunas.size());
        for (int i = 0; i < colunas.size(); ++i)
            EXPECT_NE(depois[i], antes[i]) << tabela.toStdString() << "." << colunas[i].toStdString() << " kept its old value";
    }
};

// An examinee, assessment, sheet and interpretation are each stored, changed in every listed
// column, saved again and read back equal.
TEST_F(UpdateTest, ExamineeAssessmentSheetAndInterpretation)
{
    auto c = NovoCandidato();
    TFolhaDeTeste *folha = Armazenar(*c);
    TAvaliacao &a = *c->GetAvaliacao();
    TInterpretacao *interpretacao = a.GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::TonusVital);
    interpretacao->SetDescricao(QStringLiteral("Primeira"));
    F().GetInterpretacaoDAO().Save(*interpretacao);
    TGrupo grupo;
    grupo.SetNomeGrupo(QStringLiteral("Clínica"));
    grupo.SetGrupoPai(1);
    // A second group under the root is created so the assessment can be moved to a group that
    // exists.
    F().GetGrupoDAO().Save(grupo);

    const QStringList colunasCandidato = {QStringLiteral("Nome"),        QStringLiteral("TipoDocumento"),
                                          QStringLiteral("Documento"),   QStringLiteral("DataNascimento"),
                                          QStringLiteral("Naturalidade"), QStringLiteral("Sexo"),
                                          QStringLiteral("EstadoCivil"), QStringLiteral("GrauDeInstrucao"),
                                          QStringLiteral("Profissao"),   QStringLiteral("MaoDominante"),
                                          QStringLiteral("JaFezOTeste"), QStringLiteral("ParaQueFez"),
                                          QStringLiteral("UtilizaAlgumMedicamento"), QStringLiteral("MedicamentosUtilizados")};
    const QVariantList candidatoAntes = Valores(QStringLiteral("Candidato"), colunasCandidato, c->GetID());
    c->SetNome(QStringLiteral("Maria Souza"));
    c->SetTipoDocumento(QStringLiteral("CPF"));
    c->SetDocumento(QStringLiteral("98765432100"));
    c->SetDataNascimento(Data(1985, 12, 22));
    c->SetNaturalidade(QStringLiteral("Recife"));
    c->SetSexo(TSexo::Feminino);
    c->SetEstadoCivil(QStringLiteral("Casado (a)"));
    c->SetGrauDeInstrucao(QStringLiteral("Ensino Superior Completo"));
    c->SetProfissao(QStringLiteral("Motorista"));
    c->SetMaoDominante(TMao::Direita);
    c->SetJaFezOTeste(false);
    c->SetParaQueFez(QStringLiteral("Renovação"));
    c->SetUtilizaAlgumMedicamento(true);
    c->SetMedicamentosUtilizados(QStringLiteral("Nenhum contínuo"));
    SalvarEConferir(F().GetCandidatoDAO(), *c, QStringLiteral("Candidato"), colunasCandidato, candidatoAntes);
    TCandidato candidatoLido;
    ASSERT_TRUE(F().GetCandidatoDAO().FindByPK(c->GetID(), candidatoLido));
    EXPECT_TRUE(candidatoLido.Equals(c.get()));

    const QStringList colunasAvaliacao = {
        QStringLiteral("Status"),          QStringLiteral("DataAplicacaoDoTeste"),          QStringLiteral("DataInclusao"),
        QStringLiteral("HorarioAplicacao"), QStringLiteral("DuracaoAplicacao"),             QStringLiteral("NomeAvaliador"),
        QStringLiteral("CompreendeuAsIntrucoesDoTeste"), QStringLiteral("Bloqueada"),      QStringLiteral("ComportamentoDuranteTeste"),
        QStringLiteral("MotivoAvaliacao"), QStringLiteral("OutroMotivo"),                  QStringLiteral("PsicologoResponsavel"),
        QStringLiteral("CRP"),             QStringLiteral("Observacao"),                   QStringLiteral("Grupo_ID"),
        QStringLiteral("TabelaTetron_ID"), QStringLiteral("QtdDiasAplicacao"),             QStringLiteral("TipoAplicacao")};
    const QVariantList avaliacaoAntes = Valores(QStringLiteral("Avaliacao"), colunasAvaliacao, a.GetID());
    // Status, Bloqueada and TipoAplicacao are flipped relative to their current values, so each
    // differs whatever the starting object held.
    a.SetStatus(a.GetStatus() == TStatusAvaliacao::Completa ? TStatusAvaliacao::Incompleta : TStatusAvaliacao::Completa);
    a.SetDataAplicacaoDoTeste(Data(2024, 1, 15));
    a.SetDataInclusao(Data(2024, 1, 15, 16, 20, 5));
    a.SetHorarioAplicacao(QStringLiteral("14:10"));
    a.SetDuracaoAplicacao(QStringLiteral("01:05"));
    a.SetNomeAvaliador(QStringLiteral("Outro avaliador"));
    a.SetCompreendeuAsIntrucoesDoTeste(TTipoSimNao::Sim);
    a.SetBloqueada(!a.GetBloqueada());
    a.SetComportamentoDuranteTeste(QStringLiteral("Ansioso"));
    a.SetMotivoAvaliacao(QStringLiteral("Porte de arma"));
    a.SetOutroMotivo(QStringLiteral("Pedido judicial"));
    a.SetPsicologoResponsavel(QStringLiteral("Dr. Psicólogo"));
    a.SetCRP(QStringLiteral("05/54321"));
    a.SetObservacao(QStringLiteral("Sem observações"));
    // Grupo_ID points at the group just saved, so the foreign key holds.
    a.SetGrupo_ID(grupo.GetID());
    a.SetTabelaTetronID(QStringLiteral("XYZ"));
    a.SetQtdDiasAplicacao(2);
    a.SetTipoAplicacao(a.GetTipoAplicacao() == TTipoAplicacao::Coletiva ? TTipoAplicacao::Individual : TTipoAplicacao::Coletiva);
    SalvarEConferir(F().GetAvaliacaoDAO(), a, QStringLiteral("Avaliacao"), colunasAvaliacao, avaliacaoAntes);
    TCandidato dono;
    // The assessment that is read back is created under an empty examinee; only its own columns
    // are compared by Equals.
    TAvaliacao &avaliacaoLida = *TAvaliacao::Create(dono);
    ASSERT_TRUE(F().GetAvaliacaoDAO().FindByPK(a.GetID(), avaliacaoLida));
    EXPECT_TRUE(avaliacaoLida.Equals(&a));

    const QStringList colunasFolha = {QStringLiteral("TipoFolha"), QStringLiteral("NomeArquivo"), QStringLiteral("NumeroFolha")};
    const QVariantList folhaAntes = Valores(QStringLiteral("FolhaDeTeste"), colunasFolha, folha->GetID());
    // Type, file name and number all change together, so each of the three columns differs.
    folha->SetTipoFolha(TTipoFolha::Cadeias);
    folha->SetNomeArquivo(QStringLiteral("3CA[97742].jpg"));
    folha->SetNumeroFolha(97742);
    SalvarEConferir(F().GetFolhaDeTesteDAO(), *folha, QStringLiteral("FolhaDeTeste"), colunasFolha, folhaAntes);
    TFolhasDeTeste folhasLidas;
    TFolhaDeTeste *folhaLida = TFolhaDeTeste::Create(folhasLidas);
    ASSERT_TRUE(F().GetFolhaDeTesteDAO().FindByPK(folha->GetID(), *folhaLida));
    EXPECT_TRUE(folhaLida->Equals(folha));

    const QStringList colunasInterpretacao = {QStringLiteral("TipoDeInterpretacao"), QStringLiteral("Descricao")};
    const QVariantList interpretacaoAntes = Valores(QStringLiteral("Interpretacao"), colunasInterpretacao, interpretacao->GetID());
    // Changing the type to one the assessment may already hold is fine here; only this row is
    // rewritten.
    interpretacao->SetTipoDeInterpretacao(TTipoDeInterpretacao::Agressividade);
    interpretacao->SetDescricao(QStringLiteral("Segunda"));
    SalvarEConferir(F().GetInterpretacaoDAO(), *interpretacao, QStringLiteral("Interpretacao"), colunasInterpretacao,
                    interpretacaoAntes);
    TInterpretacao interpretacaoLida;
    ASSERT_TRUE(F().GetInterpretacaoDAO().FindByPK(interpretacao->GetID(), interpretacaoLida));
    EXPECT_TRUE(interpretacaoLida.Equals(interpretacao));
}

// A child group moves from parent A to parent B under a new name; both parents sit under the root,
// so each parent value is valid.
TEST_F(UpdateTest, Group)
{
    TGrupo a, b, filho;
    for (TGrupo *g : {&a, &b}) {
        g->SetNomeGrupo(g == &a ? QStringLiteral("A") : QStringLiteral("B"));
        g->SetGrupoPai(1);
        F().GetGrupoDAO().Save(*g);
    }
    filho.SetNomeGrupo(QStringLiteral("Filho"));
    filho.SetGrupoPai(a.GetID());
    F().GetGrupoDAO().Save(filho);

    const QStringList colunas = {QStringLiteral("NomeGrupo"), QStringLiteral("GrupoPai")};
    const QVariantList antes = Valores(QStringLiteral("Grupo"), colunas, filho.GetID());
    filho.SetNomeGrupo(QStringLiteral("Filho de B"));
    filho.SetGrupoPai(b.GetID());
    SalvarEConferir(F().GetGrupoDAO(), filho, QStringLiteral("Grupo"), colunas, antes);
    TGrupo lido;
    ASSERT_TRUE(F().GetGrupoDAO().FindByPK(filho.GetID(), lido));
    EXPECT_TRUE(lido.Equals(&filho));
}

// A sub-test moves to another hand and sub-type and gets a new rectangle and drawn line, so all
// its stored columns change. Then an element and a polyline vertex are changed and reordered.
TEST_F(UpdateTest, SubTestElementAndVertex)
{
    // Both hands: horizontal and sagittal lineograms. The right sagittal one
    // becomes the left vertical one, with a new drawn line: sub-type, hand,
    // rectangle and all four measures change (CLMax, the hand's mean
    // length, exists only once the left hand has all three).
    auto c = NovoCandidato();
    TFolhaDeTeste *folha = Armazenar(*c);
    for (TSubTiposDeTeste s : {TSubTiposDeTeste::Horizontais, TSubTiposDeTeste::Sagitais})
        MarcarLineogramas(*folha, TMao::Direita, s);
    for (TSubTiposDeTeste s : {TSubTiposDeTeste::Horizontais, TSubTiposDeTeste::Sagitais})
        MarcarLineogramas(*folha, TMao::Esquerda, s);
    TTestes &testes = folha->GetTestes();
    for (int i = 0; i < testes.GetCount(); ++i)
        F().GetTesteDAO().Save(*testes.GetItems(i));
    // Right horizontal was marked first, so index 1 is the right sagittal test, as the assertion
    // confirms.
    TTeste *t = testes.GetItems(1);
    ASSERT_EQ(t->GetSubTipo(), TSubTiposDeTeste::Sagitais);
    // A known rectangle is stored first, so each coordinate set below differs from the captured
    // value by one.
    t->SetX1(10);
    t->SetY1(20);
    t->SetX2(300);
    t->SetY2(400);
    F().GetTesteDAO().Save(*t);

    const QStringList colunasTeste = {QStringLiteral("SubTipo"), QStringLiteral("Mao"), QStringLiteral("DP"), QStringLiteral("DS"),
                                      QStringLiteral("CLMax"),   QStringLiteral("CLMin"), QStringLiteral("X1"), QStringLiteral("Y1"),
                                      QStringLiteral("X2"),      QStringLiteral("Y2")};
    const QVariantList testeAntes = Valores(QStringLiteral("Teste"), colunasTeste, t->GetID());
    t->SetSubTipo(TSubTiposDeTeste::Verticais);
    t->SetMao(TMao::Esquerda);
    t->SetX1(11);
    t->SetY1(21);
    t->SetX2(301);
    t->SetY2(401);
    // Index 1 is the drawn line; moving its ends changes the measures recomputed on save.
    auto *desenhada = static_cast<TReta *>(t->GetElementos().GetItems(1));
    desenhada->SetCoordenadas(70, 40, 70, 80);
    SalvarEConferir(F().GetTesteDAO(), *t, QStringLiteral("Teste"), colunasTeste, testeAntes);
    TFolhasDeTeste folhasLidas;
    TFolhaDeTeste *folhaLida = TFolhaDeTeste::Create(folhasLidas);
    // The reading sheet is given the lineogram type before a lineogram test is created in it for
    // the lookup.
    folhaLida->SetTipoFolha(TTipoFolha::Lineogramas);
    TTeste *lido = CreateNewTeste(TTiposDeTeste::Lineogramas, folhaLida->GetTestes());
    ASSERT_TRUE(F().GetTesteDAO().FindByPK(t->GetID(), *lido));
    EXPECT_EQ(lido->GetMao(), TMao::Esquerda);
    EXPECT_EQ(lido->GetSubTipo(), TSubTiposDeTeste::Verticais);
    EXPECT_EQ((std::vector<int32_t>{lido->GetX1(), lido->GetY1(), lido->GetX2(), lido->GetY2()}), (std::vector<int32_t>{11, 21, 301, 401}));

    // Elements: the two lines of the test swap places (Ordem), and the
    // drawn one changes pen, name and ends.
    TElementosTeste &elementos = t->GetElementos();
    // All elements are stored first, so the drawn line has a row and an identifier to compare
    // against.
    for (int i = 0; i < elementos.GetCount(); ++i)
        F().GetElementoGraficoDAO().Save(*elementos.GetItems(i));
    const QStringList colunasElemento = {QStringLiteral("Estilo"), QStringLiteral("Cor"), QStringLiteral("Nome"),
                                         QStringLiteral("Espessura"), QStringLiteral("Ordem"), QStringLiteral("X1"),
                                         QStringLiteral("Y1"),     QStringLiteral("X2"),  QStringLiteral("Y2")};
    const QVariantList elementoAntes = Valores(QStringLiteral("ElementoGrafico"), colunasElemento, desenhada->GetID());
    // Swapping moves the drawn line from position 1 to 0, so its Ordem changes along with its pen
    // and ends.
    elementos.Exchange(0, 1);
    // Style is toggled between two values so it always changes; colour, name and thickness are
    // derived from their current values for the same reason.
    desenhada->SetEstilo(desenhada->GetEstilo() == TPenStyle::psDot ? TPenStyle::psDash : TPenStyle::psDot);
    desenhada->SetCor(desenhada->GetCor() + 1);
    desenhada->SetNome(desenhada->GetNome() + QStringLiteral(" movida"));
    desenhada->SetEspessura(desenhada->GetEspessura() + 2);
    desenhada->SetCoordenadas(71, 41, 72, 81);
    SalvarEConferir(F().GetElementoGraficoDAO(), *desenhada, QStringLiteral("ElementoGrafico"), colunasElemento, elementoAntes);
    TReta retaLida;
    ASSERT_TRUE(F().GetElementoGraficoDAO().FindByPK(desenhada->GetID(), retaLida));
    EXPECT_TRUE(retaLida.Equals(desenhada));

    // A vertex moves and changes place in its polyline.
    elementos.Add(PoliLinha({{1, 1}, {2, 2}, {3, 3}}));
    auto *poli = static_cast<TPoliLinha *>(elementos.GetItems(2));
    F().GetElementoGraficoDAO().Save(*poli);
    for (int i = 0; i < poli->GetPontos().GetCount(); ++i)
        F().GetPoliLinhaPontoDAO().Save(*poli->GetPontos().GetItems(i));
    TPonto *vertice = poli->GetPontos().GetItems(0);
    const QStringList colunasVertice = {QStringLiteral("Ordem"), QStringLiteral("X"), QStringLiteral("Y")};
    const QVariantList verticeAntes = Valores(QStringLiteral("PoliLinhaPonto"), colunasVertice, vertice->GetID());
    // Swapping the first and last vertices moves this vertex from Ordem 0 to 2, while its
    // coordinates change as well.
    poli->GetPontos().Exchange(0, 2);
    vertice->SetX(4.5);
    vertice->SetY(5.5);
    SalvarEConferir(F().GetPoliLinhaPontoDAO(), *vertice, QStringLiteral("PoliLinhaPonto"), colunasVertice, verticeAntes);
    TPonto verticeLido;
    ASSERT_TRUE(F().GetPoliLinhaPontoDAO().FindByPK(vertice->GetID(), verticeLido));
    EXPECT_EQ(verticeLido.GetX(), 4.5);
    EXPECT_EQ(verticeLido.GetY(), 5.5);
}

} // namespace
