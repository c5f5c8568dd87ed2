/*
 * Tests the shared behaviour of tests kept in a sheet's test list: the defaults of a new test, the
 * sheet and duplicate checks on hand and sub-type, the Dirty and pending-recalculation flags, how
 * calculation failures are wrapped, the variable list, auxiliary lines, equality, naming, the
 * factory, deletion, debug logging and the line-set base. A fixture builds one lineogram sheet and
 * creates fake tests on it through the fixture helpers. Each case then drives a test through its
 * setters and Calcular and checks flags, counts and whole message texts. The fake exposes a
 * measurement counter (Calculos) and failure hooks (FalhaNoCalculo, FalhaNaValidacao,
 * FalhaNoValor), so every failure path can be forced.
 */
#include "TesteFixtures.h"

#include "geometry/GeometryExceptions.h"
#include "model/CreateNewTeste.h"

#include <cmath>
#include <stdexcept>

namespace {

class TesteTest : public ::testing::Test
{
protected:
    TFolhasDeTeste folhas;
    // Members are initialised in declaration order, so folhas already exists when NovaFolha adds
    // this sheet to it.
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::Lineogramas, 1);

    // Every helper-made test is a Lineogramas test on the fixture sheet, so two calls with the
    // same hand and sub-type collide as duplicates.
    TTesteFalso *NovoTeste(TMao mao = TMao::Direita, TSubTiposDeTeste sub = TSubTiposDeTeste::Verticais)
    {
        return NovoTesteFalso(*folha, TTiposDeTeste::Lineogramas, mao, sub);
    }
};

} // namespace

TEST_F(TesteTest, ANewTestHasNoSubTypeAndTheLeftHand)
{
    auto teste = std::make_unique<TTesteFalso>(TTiposDeTeste::Us);
    EXPECT_EQ(teste->GetSubTipo(), TSubTiposDeTeste::Indefinido);
    EXPECT_EQ(teste->GetMao(), TMao::Esquerda);
    EXPECT_TRUE(teste->GetRecalculoPendente());
    EXPECT_EQ(teste->GetElementos().GetCount(), 0);
    // "?" is not checked against the sheet: a Us test joins a lineogram sheet.
    EXPECT_NO_THROW(folha->GetTestes().Add(std::move(teste)));
    EXPECT_EQ(folha->GetTestes().GetCount(), 1);
    // Add links the test back to the list that owns it; the setters need that link (see
    // ListsWithoutSheetAreAProgrammingError).
    EXPECT_EQ(folha->GetTestes().GetItems(0)->GetTestes(), &folha->GetTestes());
}

TEST_F(TesteTest, SubTypeTheSheetDoesNotAdmitIsRefusedAndNothingChanges)
{
    // The sheet type is changed first so that a Verticais Us test is admitted, which leaves
    // Sagitais as the only refused step.
    folha->SetTipoFolha(TTipoFolha::ParalelasEgocifugasEUsVerticais);
    auto *us = NovoTesteFalso(*folha, TTiposDeTeste::Us, TMao::Direita, TSubTiposDeTeste::Verticais);
    // Clearing Dirty and calculating give a clean baseline, so the false checks after the refusal
    // prove that the refused call touched nothing.
    us->Dirty = false;
    ASSERT_NO_THROW(us->Calcular());
    EXPECT_EQ(MensagemDe<ESubTipoDeTesteInvalido>([&] { us->SetSubTipo(TSubTiposDeTeste::Sagitais); }),
              QString::fromUtf8("O teste do tipo Us  do sub-tipo Sagitais não é permitido para a folha Paralelas Egocífugas e Us Verticais."));
    EXPECT_EQ(us->GetSubTipo(), TSubTiposDeTeste::Verticais);
    EXPECT_FALSE(us->Dirty);
    EXPECT_FALSE(us->GetRecalculoPendente());
}

TEST_F(TesteTest, SettingTheCurrentValueChecksNothingButTheAreaAlwaysMarksDirty)
{
    TTesteFalso *teste = NovoTeste();
    teste->Dirty = false;
    teste->Calcular();
    // Both calls pass the values the test already has, so neither runs a check or raises a flag.
    teste->SetMao(TMao::Direita);
    teste->SetSubTipo(TSubTiposDeTeste::Verticais);
    EXPECT_FALSE(teste->Dirty);
    EXPECT_FALSE(teste->GetRecalculoPendente());

    // Even an unchanged coordinate raises Dirty, unlike an unchanged hand or sub-type.
    teste->SetX1(teste->GetX1());
    EXPECT_TRUE(teste->Dirty);
    EXPECT_FALSE(teste->GetRecalculoPendente()); // the area is never measured

    teste->Dirty = false;
    teste->SetSubTipo(TSubTiposDeTeste::Sagitais);
    EXPECT_TRUE(teste->Dirty);
    EXPECT_TRUE(teste->GetRecalculoPendente());
}

TEST_F(TesteTest, DuplicateOnTheSameSheetIsRefusedOnAnotherSheetAccepted)
{
    NovoTeste(TMao::Direita, TSubTiposDeTeste::Verticais);
    // The second test starts as Esquerda with sub-type Indefinido, which differs from the first
    // (Direita, Verticais), so Add accepts it. Moving it to Direita is also accepted; only the
    // final Verticais would match the first test.
    auto segundo = std::make_unique<TTesteFalso>(TTiposDeTeste::Lineogramas);
    TTesteFalso *s = segundo.get();
    folha->GetTestes().Add(std::move(segundo));
    s->SetMao(TMao::Direita);
    EXPECT_EQ(MensagemDe<ETesteDuplicado>([&] { s->SetSubTipo(TSubTiposDeTeste::Verticais); }),
              QString::fromUtf8("Já existe um teste do tipo Lineogramas da mão Direita do sub-tipo Verticais para este Candidato."));
    EXPECT_EQ(s->GetSubTipo(), TSubTiposDeTeste::Indefinido);

    // The same hand change also runs the duplicate check.
    s->SetMao(TMao::Esquerda);
    s->SetSubTipo(TSubTiposDeTeste::Verticais);
    // From Esquerda/Verticais, the hand change would produce Direita/Verticais, which matches the
    // first test, so it is refused and the hand stays Esquerda.
    EXPECT_THROW(s->SetMao(TMao::Direita), ETesteDuplicado);
    EXPECT_EQ(s->GetMao(), TMao::Esquerda);

    TFolhaDeTeste *outra = NovaFolha(folhas, TTipoFolha::Lineogramas, 2);
    // The duplicate check looks only at the list of the test's own sheet, so sheet 2 takes the
    // same combination.
    EXPECT_NO_THROW(NovoTesteFalso(*outra, TTiposDeTeste::Lineogramas, TMao::Direita, TSubTiposDeTeste::Verticais));
}

TEST_F(TesteTest, AddRefusesADuplicateAndDestroysIt)
{
    // Esquerda with Indefinido are exactly a fresh test's defaults, so a second fresh Lineogramas
    // test matches it when added.
    NovoTeste(TMao::Esquerda, TSubTiposDeTeste::Indefinido);
    // A second fresh test of the type: same hand (Esquerda) and sub-type "?".
    EXPECT_THROW(folha->GetTestes().Add(std::make_unique<TTesteFalso>(TTiposDeTeste::Lineogramas)), ETesteDuplicado);
    // Add took ownership of the refused test; the unchanged count shows the list did not keep it.
    EXPECT_EQ(folha->GetTestes().GetCount(), 1);
    // Another type is not a duplicate.
    EXPECT_NO_THROW(folha->GetTestes().Add(std::make_unique<TTesteFalso>(TTiposDeTeste::Escadas)));
}

TEST_F(TesteTest, ListsWithoutSheetAreAProgrammingError)
{
    TTestes testes;
    // A bare TTestes has no sheet, so Add fails an assertion; a test never added has no owner
    // list, so even SetMao asserts.
    EXPECT_EQ(MensagemDeAssercao([&] { testes.Add(std::make_unique<TTesteFalso>(TTiposDeTeste::Us)); }),
              QStringLiteral("Folha de Teste não associada ao teste"));
    TTesteFalso solto(TTiposDeTeste::Us);
    EXPECT_EQ(MensagemDeAssercao([&] { solto.SetMao(TMao::Direita); }), QStringLiteral("O Owner (TTestes) do teste não existe."));
}

TEST_F(TesteTest, CalcularRunsTheMeasurementOnlyWhenSomethingChanged)
{
    TTesteFalso *teste = NovoTeste();
    teste->Calcular();
    EXPECT_EQ(teste->Calculos, 1);
    // The fake's measurement leaves exactly one auxiliary element, which gives the identity check
    // below something to compare.
    ASSERT_EQ(teste->GetElementosTemporarios().GetCount(), 1);
    TElementoGrafico *aux = teste->GetElementosTemporarios().GetItems(0);

    teste->Calcular();
    EXPECT_EQ(teste->Calculos, 1);
    EXPECT_EQ(teste->GetElementosTemporarios().GetCount(), 1);
    // The same pointer shows that the second Calcular skipped the measurement and did not rebuild
    // the temporary list.
    EXPECT_EQ(teste->GetElementosTemporarios().GetItems(0), aux);

    teste->Recalcular();
    teste->Calcular();
    EXPECT_EQ(teste->Calculos, 2);
    EXPECT_EQ(teste->GetElementosTemporarios().GetCount(), 1); // rebuilt, not accumulated
}

TEST_F(TesteTest, EveryChangeOfTheElementsAsksForARecalculation)
{
    TTesteFalso *teste = NovoTeste();
    TElementosTeste &elementos = teste->GetElementos();
    // The element list points back at its test; the temporary list, checked at the end, points at
    // none.
    EXPECT_EQ(elementos.GetTeste(), teste);
    // The order matters: Delete(1) removes the square added just before it, Remove then takes the
    // only line left, and Clear empties a list that holds one point.
    const std::function<void()> mudancas[] = {
        [&] { elementos.Add(std::make_unique<TReta>(0, 0, 0, 10)); },
        [&] { static_cast<TReta *>(elementos.GetItems(0))->GetP2().SetY(20); }, // a point moved
        [&] { elementos.Add(std::make_unique<TQuadrado>(0, 0, 2, 2)); },
        [&] { elementos.Delete(1); },
        [&] { elementos.Remove(elementos.GetItems(0)); },
        [&] { elementos.Add(std::make_unique<TPonto>(1, 1)); },
        [&] { elementos.Clear(); },
    };
    int i = 0;
    for (const auto &mudanca : mudancas) {
        // Calcular before each change clears the pending flag, so each change is judged from a
        // clean state; the ASSERT ends the loop if that reset failed.
        teste->Calcular();
        ASSERT_FALSE(teste->GetRecalculoPendente());
        mudanca();
        EXPECT_TRUE(teste->GetRecalculoPendente()) << "change " << i;
        ++i;
    }
    // The auxiliary lines belong to no test: drawing them asks for nothing.
    EXPECT_EQ(teste->GetElementosTemporarios().GetTeste(), nullptr);
}

TEST_F(TesteTest, BusinessAndRunTimeFailuresAreWrappedAndTheTestStaysPending)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> falha;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"incompleto", [] { throw ETesteIncompleto(QStringLiteral("O teste precisa de 2 retas para ser calculado.")); },
         "Falha ao calcular os valores do teste: O teste precisa de 2 retas para ser calculado."},
        {"regra", [] { throw ETesteInvalido(QStringLiteral("Não existem retas válidas.")); },
         "Falha ao calcular os valores do teste: Não existem retas válidas."},
        {"execucao", [] { throw std::runtime_error("falhou"); }, "Falha ao calcular os valores do teste: falhou"},
    };
    for (const Caso &c : casos) {
        // Each case needs a fresh Direita/Verticais test; the Delete at the end of the loop
        // removes it, so the next one is not a duplicate.
        TTesteFalso *teste = NovoTeste(TMao::Direita, TSubTiposDeTeste::Verticais);
        teste->FalhaNoCalculo = c.falha;
        // Incomplete, rule and run-time failures all come out as ETesteInvalido with the same
        // prefix, followed by the original text.
        EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { teste->Calcular(); }), QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_TRUE(teste->GetRecalculoPendente()) << c.nome;
        // The next read tries again.
        teste->FalhaNoCalculo = nullptr;
        teste->Calcular();
        // The count is 2, so the failed attempt was counted too: the calculation hook runs inside
        // the measurement.
        EXPECT_EQ(teste->Calculos, 2) << c.nome;
        EXPECT_FALSE(teste->GetRecalculoPendente());
        teste->Delete();
    }
}

TEST_F(TesteTest, TechnicalFailuresPassUnchanged)
{
    TTesteFalso *teste = NovoTeste();
    teste->FalhaNoCalculo = [] { throw EPosicaoDoPontoIndeterminada(QStringLiteral("vertical")); };
    // Geometry exceptions are not wrapped: both type and text reach the caller as thrown.
    EXPECT_EQ(MensagemDe<EPosicaoDoPontoIndeterminada>([&] { teste->Calcular(); }), QStringLiteral("vertical"));
    EXPECT_TRUE(teste->GetRecalculoPendente());
}

TEST_F(TesteTest, ElementRulesPassUnwrappedAndSkipTheMeasurement)
{
    TTesteFalso *teste = NovoTeste();
    teste->FalhaNaValidacao = [] { throw ETesteInvalido(QStringLiteral("O primeiro elemento deve ser uma Reta")); };
    // A validation failure keeps its own text with no prefix, and the zero count shows the
    // measurement never started.
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { teste->Calcular(); }), QStringLiteral("O primeiro elemento deve ser uma Reta"));
    EXPECT_EQ(teste->Calculos, 0);
    EXPECT_TRUE(teste->GetRecalculoPendente());
}

TEST_F(TesteTest, OnlyTheMayBeStoredFamilyIsListedAsNaN)
{
    TTesteFalso *teste = NovoTeste();
    // 1.5 is the fake's normal value for its first variable.
    EXPECT_EQ(teste->ListaVariaveis()[0].Valor, 1.5);
    teste->FalhaNoValor = [] { throw EPropriedadeDoTesteInexistente(QStringLiteral("sem parceiro")); };
    // Only EPropriedadeDoTesteInexistente becomes NaN; any other ETesteInvalido from a value
    // escapes ListaVariaveis.
    EXPECT_TRUE(std::isnan(teste->ListaVariaveis()[0].Valor));
    teste->FalhaNoValor = [] { throw ETesteInvalido(QStringLiteral("Problema na marcação")); };
    EXPECT_THROW(teste->ListaVariaveis(), ETesteInvalido);
}

TEST_F(TesteTest, AuxiliaryLineIsACopyWithNameColourAndStyle)
{
    TTesteFalso *teste = NovoTeste();
    // Calcular first clears the pending flag, and the Clear drops the measurement's own line, so
    // index 0 is the new line and the final check means something.
    teste->Calcular();
    teste->GetElementosTemporarios().Clear();
    TPonto p1(1, 2), p2(3, 4);
    TReta *r = teste->CriarRetaTemporaria(p1, p2, 255, TPenStyle::psDot, QStringLiteral("RetaDY"));
    ASSERT_EQ(teste->GetElementosTemporarios().GetCount(), 1);
    EXPECT_EQ(teste->GetElementosTemporarios().GetItems(0), r);
    EXPECT_EQ(r->GetNome(), QStringLiteral("RetaDY"));
    EXPECT_EQ(r->GetCor(), 255);
    EXPECT_EQ(r->GetEstilo(), TPenStyle::psDot);
    p1.SetX(50); // a copy: the line does not follow the point
    EXPECT_EQ(r->GetP1().GetX(), 1);
    EXPECT_EQ(r->GetP2().GetY(), 4);
    EXPECT_FALSE(teste->GetRecalculoPendente()); // only the test's own elements count
}

TEST_F(TesteTest, EqualsComparesTypeSubTypeHandAndAreaButNotElements)
{
    TFolhaDeTeste *outra = NovaFolha(folhas, TTipoFolha::Lineogramas, 2);
    // b sits on another sheet, so giving it the same type, hand and sub-type as a is not refused
    // as a duplicate.
    TTesteFalso *a = NovoTeste(TMao::Direita, TSubTiposDeTeste::Verticais);
    TTesteFalso *b = NovoTesteFalso(*outra, TTiposDeTeste::Lineogramas, TMao::Direita, TSubTiposDeTeste::Verticais);
    // b gets an extra element that a lacks, yet they still compare equal.
    b->GetElementos().Add(std::make_unique<TReta>(0, 0, 0, 1));
    EXPECT_TRUE(a->Equals(b));
    const std::function<void()> diferencas[] = {
        [&] { b->SetX1(1); }, [&] { b->SetY1(1); }, [&] { b->SetX2(1); }, [&] { b->SetY2(1); },
        [&] { b->SetMao(TMao::Esquerda); }, [&] { b->SetSubTipo(TSubTiposDeTeste::Sagitais); },
    };
    for (const auto &diferenca : diferencas) {
        diferenca();
        EXPECT_FALSE(a->Equals(b));
        // After each single difference, a is brought back to b field by field, so every iteration
        // compares pairs that differ in one field only.
        a->SetX1(b->GetX1());
        a->SetY1(b->GetY1());
        a->SetX2(b->GetX2());
        a->SetY2(b->GetY2());
        a->SetMao(b->GetMao());
        a->SetSubTipo(b->GetSubTipo());
        EXPECT_TRUE(a->Equals(b));
    }
    // Tests that belong to no list can still be compared; the type alone makes these two unequal.
    TTesteFalso escadas(TTiposDeTeste::Escadas);
    TTesteFalso lineogramas(TTiposDeTeste::Lineogramas);
    EXPECT_FALSE(escadas.Equals(&lineogramas));
}

TEST_F(TesteTest, NameAndSuffixComeFromTheSubType)
{
    struct Caso
    {
        TTiposDeTeste tipo;
        TSubTiposDeTeste sub;
        const char *nome;
        const char *sufixo;
    };
    const Caso casos[] = {
        {TTiposDeTeste::Lineogramas, TSubTiposDeTeste::Verticais, "Lineogramas Verticais", "v"},
        {TTiposDeTeste::Lineogramas, TSubTiposDeTeste::Horizontais, "Lineogramas Horizontais", "h"},
        {TTiposDeTeste::Us, TSubTiposDeTeste::Sagitais, "Us Sagitais", "s"},
        {TTiposDeTeste::Paralelas, TSubTiposDeTeste::Egocifugo, "Paralelas Egocífugas", "e"},
        {TTiposDeTeste::ZigueZague, TSubTiposDeTeste::Egocipeto, "Zigue-Zague Egocípeto", "e"},
    };
    for (const Caso &c : casos) {
        // Each case gets its own sheet with an empty list, so no earlier case can cause a
        // duplicate.
        TFolhaDeTeste folhaLivre;
        for (TTipoFolha tf : TODOS_TIPOS_FOLHA) {
            if (TesteAdmitido(tf, c.tipo, c.sub))
                folhaLivre.SetTipoFolha(tf);
        }
        TTesteFalso *t = NovoTesteFalso(folhaLivre, c.tipo, TMao::Direita, TSubTiposDeTeste::Indefinido);
        t->SetSubTipo(c.sub);
        EXPECT_EQ(t->GetNome(), QString::fromUtf8(c.nome));
        EXPECT_EQ(t->SufixoSubTipo(), QString::fromUtf8(c.sufixo));
    }
}

TEST_F(TesteTest, FactoryRefusesATypeWithoutClass)
{
    // 99 is cast in as a type the factory has no case for; it throws, and the zero count shows
    // nothing was added to the list.
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { CreateNewTeste(static_cast<TTiposDeTeste>(99), folha->GetTestes()); }),
              QString::fromUtf8("Erro interno. Tipo de teste indefinido para a fábrica de teste."));
    EXPECT_EQ(folha->GetTestes().GetCount(), 0);
}

TEST_F(TesteTest, MarkingDependentsIsANoOpInTheBase)
{
    TTesteFalso *teste = NovoTeste();
    TTesteFalso *outro = NovoTeste(TMao::Esquerda);
    outro->Dirty = false;
    // The base version marks nothing, so another test on the same sheet keeps Dirty false.
    teste->MarcarTestesDependentes();
    EXPECT_FALSE(outro->Dirty);
}

TEST_F(TesteTest, DeleteRemovesTheTestFromItsSheet)
{
    TTesteFalso *teste = NovoTeste();
    teste->SetID(12);
    teste->Delete();
    EXPECT_EQ(folha->GetTestes().GetCount(), 0);
    // With an ID set, the deleted test goes to the deleted list rather than simply vanishing.
    EXPECT_EQ(folha->GetTestes().GetDeletedCount(), 1); // stored: its row goes at the next save
}

// ---------------------------------------------------------------- debug log

namespace {

// Counts how often its text form is asked for.
class TElementoContado : public TAbstractObject
{
public:
    // Counting calls lets the log test prove whether the element's text was built; mutable lets
    // this const override change the count.
    QString ToString(int) const override
    {
        ++Chamadas;
        return QStringLiteral("{ X: \"1\" }");
    }
    mutable int Chamadas = 0;
};

} // namespace

TEST_F(TesteTest, DebugLinesAreWrittenOnlyWithTheDebugLevel)
{
    TTesteFalso *teste = NovoTeste(TMao::Direita, TSubTiposDeTeste::Sagitais);
    TElementoContado elemento;

    // Log off: nothing is built, not even the element's text.
    teste->LogInicioCalcularMedidas();
    teste->LogSubTipoEMao();
    TTesteFalso::LogElemento("Reta Base: %s", elemento);
    teste->LogFimCalcularMedidas();
    EXPECT_EQ(elemento.Chamadas, 0);

    // While this capture exists, debug lines are written and collected; the expected text shows
    // LogSubTipoEMao writes the sub-type before the hand, and the start and end lines carry the
    // test's class name.
    TCapturaDeLog log;
    teste->LogInicioCalcularMedidas();
    teste->LogSubTipoEMao();
    TTesteFalso::LogElemento("Reta Base: %s", elemento);
    teste->LogFimCalcularMedidas();
    EXPECT_EQ(elemento.Chamadas, 1);
    EXPECT_EQ(log.Texto(), QString::fromUtf8("DEBUG - Início da CalcularMedidas do teste TTesteFalso\n"
                                             "DEBUG - SubTipo: Sagitais\n"
                                             "DEBUG - Mao: Direita\n"
                                             "DEBUG - Reta Base: { X: \"1\" }\n"
                                             "DEBUG - Fim da CalcularMedidas do teste TTesteFalso\n"));
}

// ---------------------------------------------------------------- line sets

namespace {

// Valid lines: the segments of at least 2 mm, in element order.
class TConjuntoFalso : public TTesteConjuntoRetas
{
public:
    void ValidarElementos() override {}
    TVariaveisTeste ListaVariaveis() override { return {}; }
    double GetDPS() override { return 0; }
    double GetDSS() override { return 0; }
    // The search starts at 0 when primeira is set, otherwise just after posicao, and skips
    // anything that is not a line or is shorter than 2. It writes the index found into posicao and
    // returns null when none is left. With lengths 1, 5, 9, the first call returns index 1.
    TReta *ObtemProximaReta(int &posicao, bool primeira) override
    {
        for (int i = primeira ? 0 : posicao + 1; i < GetElementos().GetCount(); ++i) {
            auto *r = dynamic_cast<TReta *>(GetElementos().GetItems(i));
            if (r != nullptr && r->Comprimento() >= 2) {
                posicao = i;
                return r;
            }
        }
        return nullptr;
    }
};

class TConjuntoDeLineogramas : public TConjuntoFalso
{
public:
    // Supplying a type is what lets this subclass join a sheet's list; TConjuntoFalso alone throws
    // when asked for its type.
    TTiposDeTeste GetTipoDeTeste() const override { return TTiposDeTeste::Lineogramas; }
};

} // namespace

TEST_F(TesteTest, LineSetKeepsTheEarlierOfEqualLines)
{
    auto novo = std::make_unique<TConjuntoDeLineogramas>();
    TConjuntoDeLineogramas *t = novo.get();
    folha->GetTestes().Add(std::move(novo));
    TElementosTeste &e = t->GetElementos();
    e.Add(std::make_unique<TReta>(0, 0, 1, 0));  // 1 mm: not valid
    e.Add(std::make_unique<TReta>(0, 0, 3, 4));  // 5
    e.Add(std::make_unique<TReta>(0, 0, 0, 9));  // 9
    e.Add(std::make_unique<TReta>(0, 0, 0, 3));  // 3
    e.Add(std::make_unique<TReta>(1, 1, 1, 10)); // 9, tie with position 2
    e.Add(std::make_unique<TReta>(5, 5, 5, 8));  // 3, tie with position 3
    // Valid lengths are 5, 9, 3, 9 and 3, so the maximum is 9, the minimum 3, the difference 6 and
    // the count 5.
    EXPECT_EQ(t->GetCLMax(), 9);
    EXPECT_EQ(t->GetCLMin(), 3);
    EXPECT_EQ(t->GetDifCL(), 6);
    EXPECT_EQ(t->GetQtdRetasCandidato(), 5);
    // The 9 mm lines tie at elements 2 and 4, and the 3 mm lines at 3 and 5; the earlier position
    // wins each tie.
    EXPECT_EQ(t->GetPosicaoRetaMaior(), 2);
    EXPECT_EQ(t->GetPosicaoRetaMenor(), 3);
    // ObterReta counts valid lines from 1. Here only element 0 is invalid, so the nth valid line
    // is element n, and 6 is past the end.
    EXPECT_EQ(t->ObterReta(1), e.GetItems(1));
    EXPECT_EQ(t->ObterReta(5), e.GetItems(5));
    EXPECT_EQ(t->ObterReta(6), nullptr);
    EXPECT_EQ(MensagemDeAssercao([&] { t->ObterReta(0); }), QStringLiteral("Indice da reta das paralelas inválido"));
}

TEST_F(TesteTest, LineSetWithoutValidLines)
{
    auto novo = std::make_unique<TConjuntoDeLineogramas>();
    TConjuntoDeLineogramas *t = novo.get();
    folha->GetTestes().Add(std::move(novo));
    t->GetElementos().Add(std::make_unique<TReta>(0, 0, 1, 0));
    // With no valid line, the maximum stays 0, the minimum keeps the largest 32-bit int and both
    // positions stay -1; only the count asserts.
    EXPECT_EQ(t->GetCLMax(), 0);
    EXPECT_EQ(t->GetCLMin(), 2147483647.0);
    EXPECT_EQ(t->GetPosicaoRetaMaior(), -1);
    EXPECT_EQ(t->GetPosicaoRetaMenor(), -1);
    EXPECT_EQ(MensagemDeAssercao([&] { t->GetQtdRetasCandidato(); }),
              QStringLiteral("A quantidade de retas desenhadas pelo Candidato deve ser maior que 0."));
}

TEST_F(TesteTest, BaseClassesHaveNoType)
{
    TConjuntoFalso semTipo;
    // A line-set class that does not override GetTipoDeTeste throws from the base.
    EXPECT_EQ(MensagemDe<ETesteInvalido>([&] { semTipo.GetTipoDeTeste(); }), QStringLiteral("Erro interno. Tipo de teste indefinido."));
}
