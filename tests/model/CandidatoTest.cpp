/*
 * Tests the rules of the examinee, assessment and group models. It covers which lines
 * ValidateMessages adds and in what order, how Validate turns the first line into an exception,
 * and the document and date checks. It also covers setter trimming, cutting and dirty marking, a
 * new assessment's defaults, and what Equals compares. Most tests use a fixture that fixes today's
 * date through SetTodayProvider and offers helpers that fill an object validly, so a test can
 * break one field and expect exactly one line. Lines take the form Field=message, with * where no
 * single field is meant.
 */
#include "TestSupport.h"

#include "model/Candidato.h"
#include "model/Grupo.h"
#include "model/ModelExceptions.h"
#include "core/General.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Every test here runs on a fixed "today" so dates around it are exact.
class ModeloComDataFixa : public ::testing::Test
{
protected:
    // Relative dates in the tests are built from this day with addDays, so they stay exact however
    // long the run takes.
    static QDate Hoje() { return QDate(2023, 5, 17); }
    void SetUp() override
    {
        // Installed before each test and cleared in TearDown, so the fixed day is not seen by
        // tests outside this fixture.
        SetTodayProvider([] { return Hoje(); });
    }
    void TearDown() override { SetTodayProvider(nullptr); }

    // An examinee and an assessment with every field filled in validly.
    static void Preencher(TCandidato &c)
    {
        c.SetNome(QStringLiteral("Maria da Silva"));
        c.SetTipoDocumento(QStringLiteral("RG"));
        c.SetDocumento(QStringLiteral("123456789"));
        c.SetDataNascimento(QDateTime(QDate(1990, 2, 3), QTime(0, 0)));
        c.SetNaturalidade(QStringLiteral("Recife"));
        // Set because a new examinee's sex is reported as missing.
        c.SetSexo(TSexo::Feminino);
        c.SetEstadoCivil(QStringLiteral("Solteira"));
        c.SetGrauDeInstrucao(QStringLiteral("Superior"));
        c.SetProfissao(QStringLiteral("Engenheira"));
    }
    static void Preencher(TAvaliacao &a)
    {
        a.SetComportamentoDuranteTeste(QStringLiteral("Calma"));
        a.SetNomeAvaliador(QStringLiteral("Pedro"));
        a.SetPsicologoResponsavel(QStringLiteral("Ana"));
        a.SetCRP(QStringLiteral("06/12345"));
        a.SetMotivoAvaliacao(QStringLiteral("Trânsito"));
        a.SetDuracaoAplicacao(QStringLiteral("00:45"));
        // Set to one day, since the default of 0 is reported as missing.
        a.SetQtdDiasAplicacao(1);
        a.SetHorarioAplicacao(QStringLiteral("09:30"));
        // Set to Nao rather than the default Indefinido, which counts as not answered.
        a.SetCompreendeuAsIntrucoesDoTeste(TTipoSimNao::Nao);
    }
    static QStringList Mensagens(TMyObject &o)
    {
        QStringList m;
        // The bool result is dropped, since the tests compare the lines, order included.
        o.ValidateMessages(m);
        return m;
    }
};

using Candidato = ModeloComDataFixa;
using Avaliacao = ModeloComDataFixa;

TEST_F(Candidato, NewExamineeReportsEveryMissingFieldInOrderThenItsAssessment)
{
    TCandidato c;
    // Nine lines in field order, each prefixed with the field name and =.
    const QStringList candidato = {
        QStringLiteral("Nome=O Nome do Candidato é obrigatório!"),
        QStringLiteral("TipoDocumento=O Tipo de Documento do Candidato é obrigatório!"),
        QStringLiteral("Documento=O Documento do Candidato é obrigatório!"),
        QStringLiteral("DataNascimento=A Data de Nascimento do Candidato é obrigatória!"),
        QStringLiteral("Naturalidade=A Naturalidade do Candidato é obrigatória!"),
        QStringLiteral("Sexo=O Sexo do Candidato é obrigatório!"),
        QStringLiteral("EstadoCivil=O Estado Civil do Candidato é obrigatório!"),
        QStringLiteral("GrauDeInstrucao=A Escolaridade do Candidato é obrigatória!"),
        QStringLiteral("Profissao=A Profissao do Candidato é obrigatória!"),
    };
    QStringList m;
    EXPECT_FALSE(c.ValidateMessages(m));
    EXPECT_EQ(m, candidato);

    // A new assessment is dated now, so neither date rule fires; the Outros
    // rule needs a motive, which is empty.
    TAvaliacao::Create(c);
    const QStringList avaliacao = {
        QStringLiteral("ComportamentoDuranteTeste=O comportamento durante o teste do candidato é obrigatório!"),
        QStringLiteral("NomeAvaliador=O nome do avaliador é obrigatório!"),
        QStringLiteral("PsicologoResponsavel=O nome do psicólogo responsável é obrigatório!"),
        QStringLiteral("CRP=O CRP do psicólogo responsável é obrigatório!"),
        QStringLiteral("MotivoAvaliacao=O motivo da avaliação é obrigatório!"),
        QStringLiteral("DuracaoAplicacao=A Duração do teste é obrigatória!"),
        QStringLiteral("QtdDiasAplicacao=Quantidade de Dias de Aplicação do Teste é obrigatório!"),
        QStringLiteral("HorarioAplicacao=O Horário de Aplicação do teste é obrigatório!"),
        QStringLiteral("CompreendeuAsIntrucoesDoTeste=A informação Compreendeu As Intruções Do Teste é obrigatória!"),
    };
    EXPECT_EQ(Mensagens(c), candidato + avaliacao);

    try {
        // Validate raises EAppBusinessException with the first line's message, without its field
        // prefix. FAIL covers the case where Validate returns normally.
        c.Validate();
        FAIL() << "Validate did not raise";
    } catch (const EAppBusinessException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O Nome do Candidato é obrigatório!"));
    }
}

TEST_F(Candidato, FilledExamineeAndAssessmentPass)
{
    TCandidato c;
    Preencher(c);
    // Create returns the attached assessment, which is filled through the pointer.
    Preencher(*TAvaliacao::Create(c));
    QStringList m;
    EXPECT_TRUE(c.ValidateMessages(m)) << m.join(QLatin1Char('\n')).toStdString();
    EXPECT_NO_THROW(c.Validate());
}

TEST_F(Candidato, LinesAlreadyInTheListMakeValidationFail)
{
    TCandidato c;
    Preencher(c);
    // A line already in the list makes the result false even though the filled examinee adds none,
    // and the list keeps only that line.
    QStringList m = {QStringLiteral("*=anterior")};
    EXPECT_FALSE(c.ValidateMessages(m));
    EXPECT_EQ(m.size(), 1);
}

TEST_F(Candidato, DocumentCheckOnlyForCpfInExactCase)
{
    // 529.982.247-25: 5*10+2*9+9*8+9*7+8*6+2*5+2*4+4*3+7*2 = 295, 295 mod 11 = 9, 11-9 = 2;
    // then weights 11..2 over the ten digits give 347, 347 mod 11 = 6, 11-6 = 5.
    struct Caso
    {
        const char *Tipo;
        const char *Documento;
        bool Invalido;
    };
    // Only a type equal to CPF after trimming is checked, so cpf and Cpf pass with bad numbers.
    // For 11111111111 the sums are 54 and 65, both leaving 10 mod 11, so both check digits come
    // out 1, yet the number is refused.
    const Caso casos[] = {
        {"CPF", "52998224725", false},
        {"CPF", "52998224726", true},  // second check digit wrong
        {"CPF", "11111111111", true},  // all equal, though its check digits would match
        {" CPF ", "52998224725", false},
        {"CPF", "5299822472", true},   // ten digits
        {"CPF", "529.982.247", true},  // eleven characters, not all digits
        {"RG", "11111111111", false},
        {"cpf", "11111111111", false},
        {"Cpf", "52998224726", false},
    };
    const QString linha = QStringLiteral("Documento=O Documento do Candidato é inválido.");
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.Tipo) + " " + caso.Documento);
        TCandidato c;
        Preencher(c);
        c.SetTipoDocumento(QString::fromLatin1(caso.Tipo));
        c.SetDocumento(QString::fromLatin1(caso.Documento));
        // A valid document adds no line, and an invalid one adds exactly one.
        EXPECT_EQ(Mensagens(c), caso.Invalido ? QStringList{linha} : QStringList{});
    }
}

TEST_F(Candidato, EmptyCpfReportsBothTheMissingAndTheInvalidDocument)
{
    TCandidato c;
    Preencher(c);
    c.SetTipoDocumento(QStringLiteral("CPF"));
    c.SetDocumento(QStringLiteral("   "));
    // Both lines come, missing before invalid, since three blanks trim to empty and an empty CPF
    // also fails the check.
    EXPECT_EQ(Mensagens(c), (QStringList{QStringLiteral("Documento=O Documento do Candidato é obrigatório!"),
                                         QStringLiteral("Documento=O Documento do Candidato é inválido.")}));
}

TEST_F(Candidato, MedicationsMustBeDescribedWhenTheExamineeTakesSome)
{
    TCandidato c;
    Preencher(c);
    c.SetUtilizaAlgumMedicamento(true);
    // Only the description line appears while the examinee takes medication and nothing is
    // described.
    EXPECT_EQ(Mensagens(c), QStringList{QStringLiteral("MedicamentosUtilizados=Descreva os medicamentos utilizados pelo Candidato.")});
    c.SetMedicamentosUtilizados(QStringLiteral("Nenhum relevante"));
    EXPECT_TRUE(Mensagens(c).isEmpty());
}

TEST_F(Avaliacao, OtherMotiveRequiredForOutrosTrimmedInAnyCase)
{
    struct Caso
    {
        const char *Motivo;
        const char *Outro;
        bool Falta;
    };
    // Outros matches after trimming and in any case, but only as the whole motive. A blank other
    // motive counts as missing.
    const Caso casos[] = {
        {"OUTROS", "", true},
        {"  outros  ", "", true},
        {"Outros", "   ", true},
        {"Outros", "Concurso", false},
        {"Outros motivos", "", false},
        {"Trânsito", "", false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Motivo);
        TAvaliacao a;
        Preencher(a);
        a.SetMotivoAvaliacao(QString::fromUtf8(caso.Motivo));
        a.SetOutroMotivo(QString::fromUtf8(caso.Outro));
        const QStringList esperado = caso.Falta
            ? QStringList{QStringLiteral("OutroMotivo=Para o motivo de avaliação Outros o campo outro motivo é obrigatório!")}
            : QStringList{};
        EXPECT_EQ(Mensagens(a), esperado);
    }
}

TEST_F(Avaliacao, EmptyDurationAndTimeOfApplication)
{
    // What an "HH:MM" field holds: "" or the bare mask ":" when nothing was typed.
    struct Caso
    {
        const char *Valor;
        bool Falta;
    };
    // 00:00 counts as missing, like the empty mask, and 00:01 is the smallest value accepted. Both
    // fields follow the same rule, checked on separate objects.
    const Caso casos[] = {
        {"", true}, {"  ", true}, {":", true}, {" : ", true}, {"00:00", true}, {"00:01", false}, {"10:00", false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Valor);
        TAvaliacao duracao;
        Preencher(duracao);
        duracao.SetDuracaoAplicacao(QString::fromLatin1(caso.Valor));
        EXPECT_EQ(Mensagens(duracao), caso.Falta ? QStringList{QStringLiteral("DuracaoAplicacao=A Duração do teste é obrigatória!")}
                                                 : QStringList{});
        TAvaliacao horario;
        Preencher(horario);
        horario.SetHorarioAplicacao(QString::fromLatin1(caso.Valor));
        EXPECT_EQ(Mensagens(horario), caso.Falta ? QStringList{QStringLiteral("HorarioAplicacao=O Horário de Aplicação do teste é obrigatório!")}
                                                 : QStringList{});
    }
}

TEST_F(Avaliacao, DateOfApplication)
{
    struct Caso
    {
        const char *Nome;
        QDateTime Data;
        QStringList Esperado;
    };
    // Tomorrow is refused with a line bound to no field. Today at midnight and yesterday's last
    // second pass. A null date gives the required-field line instead.
    const Caso casos[] = {
        {"tomorrow", QDateTime(Hoje().addDays(1), QTime(0, 0)),
         {QStringLiteral("*=Data de Aplicação do Teste não pode ser maior que hoje!")}},
        {"today at midnight", QDateTime(Hoje(), QTime(0, 0)), {}},
        {"yesterday", QDateTime(Hoje().addDays(-1), QTime(23, 59, 59)), {}},
        {"not given", QDateTime(), {QStringLiteral("DataAplicacaoDoTeste=A data de Aplicação do Teste é obrigatória!")}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TAvaliacao a;
        Preencher(a);
        a.SetDataAplicacaoDoTeste(caso.Data);
        EXPECT_EQ(Mensagens(a), caso.Esperado);
    }

    TAvaliacao a;
    Preencher(a);
    // A null inclusion date gets its own required-field line.
    a.SetDataInclusao(QDateTime());
    EXPECT_EQ(Mensagens(a), QStringList{QStringLiteral("DataInclusao=A data de Inclusão do Teste é obrigatória!")});
}

TEST_F(Avaliacao, NewAssessmentDefaults)
{
    TAvaliacao a;
    // The application date is today's, with milliseconds dropped, and the inclusion date starts
    // equal to it.
    EXPECT_EQ(a.GetDataAplicacaoDoTeste().date(), Hoje());
    EXPECT_EQ(a.GetDataAplicacaoDoTeste().time().msec(), 0);
    EXPECT_EQ(a.GetDataInclusao(), a.GetDataAplicacaoDoTeste());
    EXPECT_EQ(a.GetTipoAplicacao(), TTipoAplicacao::Coletiva);
    EXPECT_EQ(a.GetCompreendeuAsIntrucoesDoTeste(), TTipoSimNao::Indefinido);
    EXPECT_EQ(a.GetStatus(), TStatusAvaliacao::Incompleta);
    // Group 1 and zero days are the starting values. Both lists are owned by the assessment and
    // start empty, and no examinee is attached until Create.
    EXPECT_EQ(a.GetGrupo_ID(), 1);
    EXPECT_EQ(a.GetQtdDiasAplicacao(), 0);
    EXPECT_FALSE(a.GetBloqueada());
    EXPECT_EQ(a.GetFolhasDeTeste().GetOwner(), &a);
    EXPECT_EQ(a.GetInterpretacoes().GetOwner(), &a);
    EXPECT_EQ(a.GetFolhasDeTeste().GetCount(), 0);
    EXPECT_EQ(a.GetCandidato(), nullptr);
    // Construction itself leaves the object clean.
    EXPECT_FALSE(a.Dirty);
}

TEST_F(Avaliacao, SecondAssessmentForOneExamineeIsRefused)
{
    TCandidato c;
    // Create links both ways: the examinee holds the assessment, and the assessment has the
    // examinee as owner and candidate.
    TAvaliacao *primeira = TAvaliacao::Create(c);
    EXPECT_EQ(c.GetAvaliacao(), primeira);
    EXPECT_EQ(primeira->GetOwner(), &c);
    EXPECT_EQ(primeira->GetCandidato(), &c);
    // A CRP is set so the checks after the refused call show that the first assessment kept its
    // data.
    primeira->SetCRP(QStringLiteral("06/1"));
    try {
        TAvaliacao::Create(c);
        FAIL() << "a second assessment was created";
    } catch (const ECandidatoJaPossuiAvaliacao &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Candidado já possui uma avaliação associada a ele."));
    }
    EXPECT_EQ(c.GetAvaliacao(), primeira);
    EXPECT_EQ(c.GetAvaliacao()->GetCRP(), QStringLiteral("06/1"));
}

// Text setters (SetTabelaTetronID cuts first and has its own test): a differing text is trimmed, cut and marks the object dirty;
// the same text again changes nothing.
struct SetterDeTexto
{
    // Names the field in traces; objetoDe also picks the class by it.
    const char *Nome;
    int Tamanho; // -1: no limit
    // Type-erased calls, so one loop can drive setters of three classes.
    std::function<void(TMyObject &, const QString &)> Set;
    std::function<QString(TMyObject &)> Get;
};

// Wraps a class's setter and getter member pointers into calls on TMyObject. The static_cast
// assumes the object is a C, so objetoDe must supply that class for each name.
template<typename C>
SetterDeTexto setter(const char *nome, int tamanho, void (C::*set)(const QString &), const QString &(C::*get)() const)
{
    return {nome, tamanho, [set](TMyObject &o, const QString &v) { (static_cast<C &>(o).*set)(v); },
            [get](TMyObject &o) { return (static_cast<C &>(o).*get)(); }};
}

const std::vector<SetterDeTexto> &settersDeTexto()
{
    // Built once, on the first call. Each size is the limit the setter cuts to, or -1 where it
    // keeps the whole text.
    static const std::vector<SetterDeTexto> s = {
        setter("Nome", 100, &TCandidato::SetNome, &TCandidato::GetNome),
        setter("TipoDocumento", 50, &TCandidato::SetTipoDocumento, &TCandidato::GetTipoDocumento),
        setter("Documento", 20, &TCandidato::SetDocumento, &TCandidato::GetDocumento),
        setter("Naturalidade", 50, &TCandidato::SetNaturalidade, &TCandidato::GetNaturalidade),
        setter("EstadoCivil", 50, &TCandidato::SetEstadoCivil, &TCandidato::GetEstadoCivil),
        setter("GrauDeInstrucao", 50, &TCandidato::SetGrauDeInstrucao, &TCandidato::GetGrauDeInstrucao),
        setter("Profissao", 50, &TCandidato::SetProfissao, &TCandidato::GetProfissao),
        setter("ParaQueFez", 100, &TCandidato::SetParaQueFez, &TCandidato::GetParaQueFez),
        setter("MedicamentosUtilizados", -1, &TCandidato::SetMedicamentosUtilizados, &TCandidato::GetMedicamentosUtilizados),
        setter("NomeGrupo", 100, &TGrupo::SetNomeGrupo, &TGrupo::GetNomeGrupo),
        setter("ComportamentoDuranteTeste", -1, &TAvaliacao::SetComportamentoDuranteTeste, &TAvaliacao::GetComportamentoDuranteTeste),
        setter("NomeAvaliador", 100, &TAvaliacao::SetNomeAvaliador, &TAvaliacao::GetNomeAvaliador),
        setter("HorarioAplicacao", 5, &TAvaliacao::SetHorarioAplicacao, &TAvaliacao::GetHorarioAplicacao),
        setter("DuracaoAplicacao", 5, &TAvaliacao::SetDuracaoAplicacao, &TAvaliacao::GetDuracaoAplicacao),
        setter("MotivoAvaliacao", -1, &TAvaliacao::SetMotivoAvaliacao, &TAvaliacao::GetMotivoAvaliacao),
        setter("OutroMotivo", -1, &TAvaliacao::SetOutroMotivo, &TAvaliacao::GetOutroMotivo),
        setter("Observacao", -1, &TAvaliacao::SetObservacao, &TAvaliacao::GetObservacao),
        setter("PsicologoResponsavel", 100, &TAvaliacao::SetPsicologoResponsavel, &TAvaliacao::GetPsicologoResponsavel),
        setter("CRP", 10, &TAvaliacao::SetCRP, &TAvaliacao::GetCRP),
    };
    return s;
}

std::unique_ptr<TMyObject> objetoDe(const char *nome)
{
    const QString n = QString::fromLatin1(nome);
    // NomeGrupo is the only group field, assessment fields are listed by name, and any other name
    // gets a TCandidato. A new assessment setter added to the table must also be added to this
    // list.
    if (n == QLatin1String("NomeGrupo"))
        return std::make_unique<TGrupo>();
    static const QStringList avaliacao = {
        QStringLiteral("ComportamentoDuranteTeste"), QStringLiteral("NomeAvaliador"), QStringLiteral("HorarioAplicacao"),
        QStringLiteral("DuracaoAplicacao"), QStringLiteral("MotivoAvaliacao"), QStringLiteral("OutroMotivo"),
        QStringLiteral("Observacao"), QStringLiteral("PsicologoResponsavel"), QStringLiteral("CRP")};
    if (avaliacao.contains(n))
        return std::make_unique<TAvaliacao>();
    return std::make_unique<TCandidato>();
}

TEST_F(Candidato, TextSettersTrimCutAndMarkDirtyOnlyOnChange)
{
    for (const SetterDeTexto &s : settersDeTexto()) {
        SCOPED_TRACE(s.Nome);
        auto o = objetoDe(s.Nome);
        ASSERT_FALSE(o->Dirty);

        // Blanks around a short value are removed.
        s.Set(*o, QStringLiteral("  ab \t"));
        EXPECT_EQ(s.Get(*o), QStringLiteral("ab"));
        EXPECT_TRUE(o->Dirty);

        // The stored value again: nothing happens.
        o->Dirty = false;
        s.Set(*o, QStringLiteral("ab"));
        EXPECT_FALSE(o->Dirty);

        // A text differing only by blanks is a change: stored trimmed, dirty.
        s.Set(*o, QStringLiteral(" ab"));
        EXPECT_EQ(s.Get(*o), QStringLiteral("ab"));
        EXPECT_TRUE(o->Dirty);

        // Longer than the field: cut after trimming, so the leading blank does
        // not take a place.
        const int n = s.Tamanho < 0 ? 300 : s.Tamanho;
        const QString longo = QString(n, QLatin1Char('x')) + QStringLiteral("yz");
        s.Set(*o, QStringLiteral(" ") + longo);
        EXPECT_EQ(s.Get(*o), s.Tamanho < 0 ? longo : QString(n, QLatin1Char('x')));
    }
}

TEST_F(Candidato, TabelaTetronIDKeepsTheFirstThreeCharactersBeforeTrimming)
{
    TAvaliacao a;
    a.SetTabelaTetronID(QStringLiteral("ABCD"));
    EXPECT_EQ(a.GetTabelaTetronID(), QStringLiteral("ABC"));
    // " A B" -> first three " A " -> trimmed "A".
    a.SetTabelaTetronID(QStringLiteral(" A B"));
    EXPECT_EQ(a.GetTabelaTetronID(), QStringLiteral("A"));
    // "ABCD" cut to "ABC" differs from "A": stored.
    a.Dirty = false;
    a.SetTabelaTetronID(QStringLiteral("ABCD"));
    EXPECT_TRUE(a.Dirty);
    // "ABCE" cuts to the stored "ABC": no change.
    a.Dirty = false;
    a.SetTabelaTetronID(QStringLiteral("ABCE"));
    EXPECT_FALSE(a.Dirty);
}

TEST_F(Candidato, ComparedSettersMarkDirtyOnlyOnChangeAndPlainSettersAlways)
{
    struct Caso
    {
        const char *Nome;
        std::function<void(TCandidato &, TAvaliacao &, TGrupo &)> Set;
        std::function<TAbstractObject &(TCandidato &, TAvaliacao &, TGrupo &)> Alvo;
        bool Sujo;
    };
    auto cand = [](TCandidato &c, TAvaliacao &, TGrupo &) -> TAbstractObject & { return c; };
    auto aval = [](TCandidato &, TAvaliacao &a, TGrupo &) -> TAbstractObject & { return a; };
    auto grupo = [](TCandidato &, TAvaliacao &, TGrupo &g) -> TAbstractObject & { return g; };
    // Compared setters leave Dirty false when given the value a fresh object already holds; plain
    // setters mark it even then. Each case starts from new objects, so one case's marking cannot
    // reach the next.
    const Caso casos[] = {
        // The values each field holds after construction.
        {"DataNascimento null", [](auto &c, auto &, auto &) { c.SetDataNascimento(QDateTime()); }, cand, false},
        {"QtdDiasAplicacao 0", [](auto &, auto &a, auto &) { a.SetQtdDiasAplicacao(0); }, aval, false},
        {"Grupo_ID 1", [](auto &, auto &a, auto &) { a.SetGrupo_ID(1); }, aval, false},
        {"Status Incompleta", [](auto &, auto &a, auto &) { a.SetStatus(TStatusAvaliacao::Incompleta); }, aval, false},
        {"GrupoPai -1", [](auto &, auto &, auto &g) { g.SetGrupoPai(-1); }, grupo, false},
        {"DataInclusao same", [](auto &, auto &a, auto &) { a.SetDataInclusao(a.GetDataInclusao()); }, aval, false},
        // Other values.
        {"DataNascimento", [](auto &c, auto &, auto &) { c.SetDataNascimento(QDateTime(QDate(2000, 1, 1), QTime(0, 0))); }, cand, true},
        {"QtdDiasAplicacao 2", [](auto &, auto &a, auto &) { a.SetQtdDiasAplicacao(2); }, aval, true},
        {"Grupo_ID 7", [](auto &, auto &a, auto &) { a.SetGrupo_ID(7); }, aval, true},
        {"Status Completa", [](auto &, auto &a, auto &) { a.SetStatus(TStatusAvaliacao::Completa); }, aval, true},
        {"GrupoPai 3", [](auto &, auto &, auto &g) { g.SetGrupoPai(3); }, grupo, true},
        // Plain setters, with the value already held.
        {"Sexo", [](auto &c, auto &, auto &) { c.SetSexo(TSexo::NaoInformado); }, cand, true},
        {"MaoDominante", [](auto &c, auto &, auto &) { c.SetMaoDominante(TMao::Direita); }, cand, true},
        {"JaFezOTeste", [](auto &c, auto &, auto &) { c.SetJaFezOTeste(false); }, cand, true},
        {"UtilizaAlgumMedicamento", [](auto &c, auto &, auto &) { c.SetUtilizaAlgumMedicamento(false); }, cand, true},
        {"TipoAplicacao", [](auto &, auto &a, auto &) { a.SetTipoAplicacao(TTipoAplicacao::Coletiva); }, aval, true},
        {"Compreendeu", [](auto &, auto &a, auto &) { a.SetCompreendeuAsIntrucoesDoTeste(TTipoSimNao::Indefinido); }, aval, true},
        {"Bloqueada", [](auto &, auto &a, auto &) { a.SetBloqueada(false); }, aval, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TCandidato c;
        TAvaliacao a;
        TGrupo g;
        caso.Set(c, a, g);
        // Only the object the case targets is checked.
        EXPECT_EQ(caso.Alvo(c, a, g).Dirty, caso.Sujo);
    }
}

TEST_F(Avaliacao, DatesDropTheirMillisecondsBeforeTheComparison)
{
    TAvaliacao a;
    const QDateTime sem(QDate(2023, 5, 10), QTime(14, 30, 15));
    // The 999 ms are dropped, not rounded up, so the stored value is the whole second.
    a.SetDataAplicacaoDoTeste(sem.addMSecs(999));
    EXPECT_EQ(a.GetDataAplicacaoDoTeste(), sem);
    a.Dirty = false;
    a.SetDataAplicacaoDoTeste(sem.addMSecs(1)); // 14:30:15.001 is 14:30:15 again
    EXPECT_FALSE(a.Dirty);
    // DataInclusao also drops milliseconds, and the result differs from the construction value, so
    // the object turns dirty.
    a.SetDataInclusao(sem.addMSecs(500));
    EXPECT_EQ(a.GetDataInclusao(), sem);
    EXPECT_TRUE(a.Dirty);
}

TEST_F(Candidato, EqualsComparesEveryFieldButTheAssessment)
{
    TCandidato a;
    TCandidato b;
    Preencher(a);
    Preencher(b);
    EXPECT_TRUE(a.Equals(&b)); // both new: ID -1 on both sides
    TAvaliacao::Create(a);
    // Attaching an assessment to one side only does not change equality.
    EXPECT_TRUE(a.Equals(&b));

    // Each change is made on a fresh filled examinee and must break equality in both directions.
    const std::vector<std::pair<const char *, std::function<void(TCandidato &)>>> mudancas = {
        {"Nome", [](TCandidato &c) { c.SetNome(QStringLiteral("Outra")); }},
        {"DataNascimento", [](TCandidato &c) { c.SetDataNascimento(c.GetDataNascimento().addSecs(1)); }},
        {"Sexo", [](TCandidato &c) { c.SetSexo(TSexo::Masculino); }},
        {"MaoDominante", [](TCandidato &c) { c.SetMaoDominante(TMao::Esquerda); }},
        {"JaFezOTeste", [](TCandidato &c) { c.SetJaFezOTeste(true); }},
        {"MedicamentosUtilizados", [](TCandidato &c) { c.SetMedicamentosUtilizados(QStringLiteral("x")); }},
        {"ID", [](TCandidato &c) { c.SetID(5); }},
    };
    for (const auto &[nome, muda] : mudancas) {
        SCOPED_TRACE(nome);
        TCandidato c;
        Preencher(c);
        muda(c);
        EXPECT_FALSE(c.Equals(&b));
        EXPECT_FALSE(b.Equals(&c));
    }
    TGrupo g;
    // An object of another class, or null, is not equal.
    EXPECT_FALSE(b.Equals(&g));
    EXPECT_FALSE(b.Equals(nullptr));
}

TEST_F(Avaliacao, EqualsComparesEveryFieldButTheLists)
{
    TAvaliacao a;
    TAvaliacao b;
    Preencher(a);
    Preencher(b);
    // The dates are copied from a, so the moments at which the two objects were built cannot make
    // them differ.
    b.SetDataAplicacaoDoTeste(a.GetDataAplicacaoDoTeste());
    b.SetDataInclusao(a.GetDataInclusao());
    EXPECT_TRUE(a.Equals(&b));
    // Using a's interpretation list still leaves the two equal.
    a.GetInterpretacoes().ObterInterpretacaoPeloTipo(TTipoDeInterpretacao::Emotividade);
    EXPECT_TRUE(a.Equals(&b));

    const std::vector<std::pair<const char *, std::function<void(TAvaliacao &)>>> mudancas = {
        {"DataAplicacaoDoTeste", [](TAvaliacao &x) { x.SetDataAplicacaoDoTeste(x.GetDataAplicacaoDoTeste().addSecs(-60)); }},
        {"TipoAplicacao", [](TAvaliacao &x) { x.SetTipoAplicacao(TTipoAplicacao::Individual); }},
        {"Status", [](TAvaliacao &x) { x.SetStatus(TStatusAvaliacao::Completa); }},
        {"Observacao", [](TAvaliacao &x) { x.SetObservacao(QStringLiteral("obs")); }},
        {"Bloqueada", [](TAvaliacao &x) { x.SetBloqueada(true); }},
        {"Grupo_ID", [](TAvaliacao &x) { x.SetGrupo_ID(2); }},
        {"TabelaTetronID", [](TAvaliacao &x) { x.SetTabelaTetronID(QStringLiteral("AB")); }},
    };
    for (const auto &[nome, muda] : mudancas) {
        SCOPED_TRACE(nome);
        TAvaliacao c;
        Preencher(c);
        c.SetDataAplicacaoDoTeste(a.GetDataAplicacaoDoTeste());
        c.SetDataInclusao(a.GetDataInclusao());
        // Asserted first, so each change alone explains the failure that follows.
        ASSERT_TRUE(c.Equals(&a));
        muda(c);
        EXPECT_FALSE(c.Equals(&a));
    }
}

TEST(Grupo, NameRequiredAndEquality)
{
    TGrupo g;
    // A new group has no parent (-1) and fails only for its missing name.
    EXPECT_EQ(g.GetGrupoPai(), -1);
    QStringList m;
    EXPECT_FALSE(g.ValidateMessages(m));
    EXPECT_EQ(m, QStringList{QStringLiteral("NomeGrupo=O nome do grupo é obrigatório.")});

    g.SetNomeGrupo(QStringLiteral("Empresa X"));
    m.clear();
    EXPECT_TRUE(g.ValidateMessages(m));

    TGrupo h;
    h.SetNomeGrupo(QStringLiteral("Empresa X"));
    EXPECT_TRUE(g.Equals(&h));
    // The parent group takes part in equality.
    h.SetGrupoPai(1);
    EXPECT_FALSE(g.Equals(&h));
}

TEST(ListaTipada, RefusesAMemberOfAnotherClass)
{
    TGrupos grupos;
    grupos.Add(std::make_unique<TGrupo>());
    // The group list refuses a TCandidato with EAssertionFailed, the count stays 1, and the first
    // member is unchanged.
    EXPECT_THROW(grupos.Add(std::make_unique<TCandidato>()), EAssertionFailed);
    EXPECT_EQ(grupos.GetCount(), 1);
    EXPECT_EQ(grupos.GetItems(0)->GetGrupoPai(), -1);
}

} // namespace
