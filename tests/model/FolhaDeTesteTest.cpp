/*
 * Exercises the test-sheet model with gtest. Each case builds a TFolhasDeTeste fixture list, adds
 * sheets with NovaFolha and tests with NovoTesteFalso, and then checks what the list, sheet or
 * test reports back. The rules covered are the seven-digit sheet number, refusal of a second sheet
 * with the same type and number, and refusal of a type change that existing tests would not fit.
 * Also covered are dirty marking, the per-hand lists of available tests, partner lookup across
 * sheets, and joining file names onto the evaluation folder set through TConfiguracaoDeTeste.
 * Errors are read as messages through MensagemDe and MensagemDeAssercao.
 */
#include "TesteFixtures.h"

#include "model/Avaliacao.h"

#include <QDir>

namespace {

class FolhaDeTesteTest : public ::testing::Test
{
protected:
    // Each TEST_F gets a fresh list, so sheets made in one case never take part in another case's
    // duplicate checks.
    TFolhasDeTeste folhas;
};

} // namespace

TEST_F(FolhaDeTesteTest, NumeroFolhaHasAtLeastSevenDigits)
{
    struct Caso
    {
        int32_t numero;
        const char *texto;
    };
    // Each case pairs a number with the string GetNumeroFolhaAsString must return, padded on the
    // left with zeros to seven characters. For example, 97742 has five digits, so two zeros give
    // 0097742, while an eight-digit number comes back unchanged.
    const Caso casos[] = {
        {97742, "0097742"},    // five digits: two leading zeros
        {837509, "0837509"},   // six digits: one
        {1234567, "1234567"},
        {12345678, "12345678"}, // longer numbers are not cut
        {0, "0000000"},
    };
    TFolhaDeTeste folha;
    // One sheet is reused, so each SetNumeroFolha overwrites the previous number, and the streamed
    // number names the failing case.
    for (const Caso &c : casos) {
        folha.SetNumeroFolha(c.numero);
        EXPECT_EQ(folha.GetNumeroFolhaAsString(), QString::fromLatin1(c.texto)) << c.numero;
    }
}

TEST_F(FolhaDeTesteTest, SameTypeAndNumberIsRefusedAndTheSheetKeepsItsType)
{
    // Two Cadeias sheets with different numbers coexist; only the third sheet, given 97742 again,
    // meets the duplicate rule when its type becomes Cadeias.
    NovaFolha(folhas, TTipoFolha::Cadeias, 97742);
    NovaFolha(folhas, TTipoFolha::Cadeias, 97421); // same type, another number: accepted
    // Create puts the sheet into the list before its number and type are set, and it starts as
    // Lineogramas, which is the type the refused change leaves in place.
    TFolhaDeTeste *terceira = TFolhaDeTeste::Create(folhas);
    terceira->SetNumeroFolha(97742);
    EXPECT_EQ(MensagemDe<ETipoDeFolhaInvalido>([&] { terceira->SetTipoFolha(TTipoFolha::Cadeias); }),
              QStringLiteral("Já existe uma folha do tipo Cadeias na avaliação com o mesmo número de identificação."));
    EXPECT_EQ(terceira->GetTipoFolha(), TTipoFolha::Lineogramas);
    // The refused sheet stays in the list because the rule blocks only the type change, not
    // membership, so the count is three.
    EXPECT_EQ(folhas.GetCount(), 3);
}

TEST_F(FolhaDeTesteTest, CreateRefusesASecondFreshSheetAndKeepsTheList)
{
    // Both would be Lineogramas with number 0.
    TFolhaDeTeste *primeira = TFolhaDeTeste::Create(folhas);
    EXPECT_EQ(primeira->GetOwner(), &folhas);
    // A sheet from Create starts as Lineogramas with number 0, so a second Create on the same list
    // clashes with the first. The exception comes out of Create, and the list keeps a single
    // entry.
    EXPECT_EQ(MensagemDe<ETipoDeFolhaInvalido>([&] { TFolhaDeTeste::Create(folhas); }),
              QStringLiteral("Já existe uma folha do tipo Lineogramas na avaliação com o mesmo número de identificação."));
    EXPECT_EQ(folhas.GetCount(), 1);
    // Setting its own type again does not count itself as a duplicate.
    EXPECT_NO_THROW(primeira->SetTipoFolha(TTipoFolha::Lineogramas));
}

TEST_F(FolhaDeTesteTest, TypeChangeIsRefusedWhileATestWouldNotFit)
{
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::Lineogramas, 1);
    // Attaches a right-hand horizontal Lineogramas test, which a Zigue-Zague sheet cannot hold.
    NovoTesteFalso(*folha, TTiposDeTeste::Lineogramas, TMao::Direita, TSubTiposDeTeste::Horizontais);
    // Dirty is cleared first so the case can tell that the refused change leaves the flag alone,
    // while the accepted change to the same type still sets it.
    folha->Dirty = false;
    EXPECT_EQ(MensagemDe<ETipoDeFolhaInvalido>([&] { folha->SetTipoFolha(TTipoFolha::ZigueZague); }),
              QStringLiteral("Não é possível alterar o tipo de folha para Zigue-Zague, pois já existem testes associados a esta folha."));
    EXPECT_EQ(folha->GetTipoFolha(), TTipoFolha::Lineogramas);
    EXPECT_FALSE(folha->Dirty);
    EXPECT_NO_THROW(folha->SetTipoFolha(TTipoFolha::Lineogramas));
    EXPECT_TRUE(folha->Dirty); // the type setter marks the sheet even without a change
}

TEST_F(FolhaDeTesteTest, ATestWithoutSubTypeBlocksEveryTypeChange)
{
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::Lineogramas, 1);
    // With subtype Indefinido the test fits no sheet type, so even setting the current type again
    // throws.
    NovoTesteFalso(*folha, TTiposDeTeste::Lineogramas, TMao::Direita, TSubTiposDeTeste::Indefinido);
    EXPECT_THROW(folha->SetTipoFolha(TTipoFolha::Lineogramas), ETipoDeFolhaInvalido);
}

TEST_F(FolhaDeTesteTest, AFreeSheetChangesTypeWithoutChecks)
{
    // A sheet built directly has no owning list, and the setter then runs neither the duplicate
    // check nor the fit check, so the Lineogramas test does not stop the change to Cadeias.
    TFolhaDeTeste folha;
    auto teste = std::make_unique<TTesteFalso>(TTiposDeTeste::Lineogramas);
    folha.GetTestes().Add(std::move(teste));
    EXPECT_NO_THROW(folha.SetTipoFolha(TTipoFolha::Cadeias));
    EXPECT_EQ(folha.GetTipoFolha(), TTipoFolha::Cadeias);
}

TEST_F(FolhaDeTesteTest, SettersMarkDirtyOnlyOnChange)
{
    TFolhaDeTeste folha;
    // Setting the values a new sheet already holds, number 0 and a null file name, leaves Dirty
    // false; a real change to either value sets it.
    folha.SetNumeroFolha(0);
    folha.SetNomeArquivo(QString());
    EXPECT_FALSE(folha.Dirty);
    folha.SetNumeroFolha(5);
    EXPECT_TRUE(folha.Dirty);
    folha.Dirty = false;
    folha.SetNomeArquivo(QStringLiteral("1LG[5].jpg"));
    EXPECT_TRUE(folha.Dirty);
}

TEST_F(FolhaDeTesteTest, ChainsSheetWithTheLeftHandOnlyIsIncomplete)
{
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::Cadeias, 97742);
    // The four Cadeias subtypes in the order the sheet lists them; the same array gives the
    // expected order for both hand lists.
    const TSubTiposDeTeste sub[] = {TSubTiposDeTeste::Egocifugo, TSubTiposDeTeste::Egocipeto, TSubTiposDeTeste::Ascendentes,
                                    TSubTiposDeTeste::Descendentes};
    TTeste *esquerda[4];
    for (int i = 0; i < 4; ++i)
        esquerda[i] = NovoTesteFalso(*folha, TTiposDeTeste::Cadeias, TMao::Esquerda, sub[i]);

    // Only the left hand is filled, so the sheet is not complete yet; here completeness takes all
    // four subtypes on both hands.
    EXPECT_FALSE(folha->EstaCompleta());
    // For the empty right hand every entry is free, carries no test, and has a name built from
    // type and subtype.
    const TListaTestesDisponiveis direita = folha->ListaTestesDisponiveis(TMao::Direita);
    const char *nomes[] = {"Cadeias Egocífugas", "Cadeias Egocípetas", "Cadeias Ascendentes", "Cadeias Descendentes"};
    ASSERT_EQ(direita.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(direita[i].Nome, QString::fromUtf8(nomes[i]));
        EXPECT_EQ(direita[i].TipoTeste, TTiposDeTeste::Cadeias);
        EXPECT_EQ(direita[i].SubTipo, sub[i]);
        EXPECT_TRUE(direita[i].Disponivel);
        EXPECT_EQ(direita[i].Teste, nullptr);
    }
    // For the left hand each entry is taken and points at the very test created above at the same
    // index.
    const TListaTestesDisponiveis lista = folha->ListaTestesDisponiveis(TMao::Esquerda);
    ASSERT_EQ(lista.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(lista[i].Disponivel);
        EXPECT_EQ(lista[i].Teste, esquerda[i]);
    }

    // Filling the right hand with the same four subtypes completes the sheet.
    for (TSubTiposDeTeste s : sub)
        NovoTesteFalso(*folha, TTiposDeTeste::Cadeias, TMao::Direita, s);
    EXPECT_TRUE(folha->EstaCompleta());
}

TEST_F(FolhaDeTesteTest, AvailableTestsFollowTypeThenSubTypeOrder)
{
    TFolhaDeTeste *lineogramas = NovaFolha(folhas, TTipoFolha::Lineogramas, 1);
    // This sheet holds tests of two different types, so its list shows how types are ordered
    // against each other.
    TFolhaDeTeste *paralelas = NovaFolha(folhas, TTipoFolha::ParalelasEgocifugasEUsVerticais, 2);
    // Reduces a list to its names so the whole order can be compared in one expectation.
    auto nomes = [](const TListaTestesDisponiveis &lista) {
        QStringList n;
        for (const auto &item : lista)
            n << item.Nome;
        return n;
    };
    EXPECT_EQ(nomes(lineogramas->ListaTestesDisponiveis(TMao::Esquerda)),
              QStringList({"Lineogramas Verticais", "Lineogramas Horizontais", "Lineogramas Sagitais"}));
    // Us comes before Paralelas in the test-type order.
    EXPECT_EQ(nomes(paralelas->ListaTestesDisponiveis(TMao::Direita)),
              QStringList({"Us Verticais", QString::fromUtf8("Paralelas Egocífugas")}));
}

TEST_F(FolhaDeTesteTest, ATestOnAnotherSheetOfTheSameTypeCountsForBoth)
{
    TFolhaDeTeste *a = NovaFolha(folhas, TTipoFolha::EscadasECirculos, 1);
    TFolhaDeTeste *b = NovaFolha(folhas, TTipoFolha::EscadasECirculos, 2);
    // The Escadas test goes on sheet b only, yet sheet a of the same type reports it as taken,
    // because availability is looked up across the whole list by type, subtype and hand.
    TTeste *escadas = NovoTesteFalso(*b, TTiposDeTeste::Escadas, TMao::Direita, TSubTiposDeTeste::Nenhum);
    const TListaTestesDisponiveis lista = a->ListaTestesDisponiveis(TMao::Direita);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].Teste, escadas);
    EXPECT_FALSE(lista[0].Disponivel);
    EXPECT_TRUE(lista[1].Disponivel); // Círculos
    // The list-wide lookup finds the test for the right hand only; the left hand has none.
    EXPECT_EQ(folhas.FindTesteByTipoESubTipoEMao(TTiposDeTeste::Escadas, TSubTiposDeTeste::Nenhum, TMao::Direita), escadas);
    EXPECT_EQ(folhas.FindTesteByTipoESubTipoEMao(TTiposDeTeste::Escadas, TSubTiposDeTeste::Nenhum, TMao::Esquerda), nullptr);
}

TEST_F(FolhaDeTesteTest, AvailableTestsNeedTheSheetList)
{
    TFolhaDeTeste folha;
    // Without an owner list the call fails an assertion instead of returning a list, and
    // MensagemDeAssercao captures the assertion's message.
    EXPECT_EQ(MensagemDeAssercao([&] { folha.ListaTestesDisponiveis(TMao::Direita); }),
              QStringLiteral("O Owner (TFolhasDeTeste) não existe."));
}

TEST_F(FolhaDeTesteTest, CapturedSheetsListOneEntryPerType)
{
    // The configuration supplies the evaluation folder that full file names are built on.
    TConfiguracaoDeTeste config;
    config.SetDirAvaliacao(QStringLiteral("/dados/"));
    TFolhaDeTeste *lineogramas = NovaFolha(folhas, TTipoFolha::Lineogramas, 837509);
    lineogramas->SetNomeArquivo(QStringLiteral("1LG[837509].jpg"));
    // An earlier Cadeias sheet without a file name; the later 97742 sheet of the same type
    // overwrites its entry.
    NovaFolha(folhas, TTipoFolha::Cadeias, 1);
    TFolhaDeTeste *cadeias = NovaFolha(folhas, TTipoFolha::Cadeias, 97742);
    cadeias->SetNomeArquivo(QStringLiteral("1CA[97742].jpg"));

    // The list has one entry per sheet type, indexed by the type's enum value, so lista[0] is
    // Lineogramas and lista[3] is Cadeias, as the casts below assume.
    const TListaFolhasDisponiveis lista = folhas.ListaFolhasDisponiveis();
    for (TTipoFolha tipo : TODOS_TIPOS_FOLHA) {
        const RItemFolhaDisponivel &item = lista[static_cast<std::size_t>(tipo)];
        EXPECT_EQ(item.TipoFolha, tipo);
        EXPECT_EQ(item.Nome, NomeTipoFolha(tipo));
        const bool capturada = tipo == TTipoFolha::Lineogramas || tipo == TTipoFolha::Cadeias;
        // A type is available only while no sheet of it exists, and an untaken type carries an
        // empty number and an empty file name.
        EXPECT_EQ(item.Disponivel, !capturada) << item.Nome.toStdString();
        if (!capturada) {
            EXPECT_TRUE(item.NumeroFolha.isEmpty());
            EXPECT_TRUE(item.NomeArquivoCompleto.isEmpty());
        }
    }
    // The number is padded to seven digits here too, and the file name gets the folder in front.
    EXPECT_EQ(lista[0].NumeroFolha, QStringLiteral("0837509"));
    EXPECT_EQ(lista[0].NomeArquivoCompleto, QStringLiteral("/dados/1LG[837509].jpg"));
    // Of two sheets of one type the later one's values remain.
    EXPECT_EQ(lista[3].NumeroFolha, QStringLiteral("0097742"));
    EXPECT_EQ(lista[3].NomeArquivoCompleto, QStringLiteral("/dados/1CA[97742].jpg"));
}

TEST_F(FolhaDeTesteTest, FullFileNameAddsTheSeparatorOnlyWhenMissing)
{
    // GetNomeArquivoCompleto reads the folder set on the configuration, so one sheet can be
    // checked against several folders in turn.
    TConfiguracaoDeTeste config;
    TFolhaDeTeste folha;
    folha.SetNomeArquivo(QStringLiteral("1LG[837509].jpg"));
    const QString sep = QDir::separator();
    struct Caso
    {
        const char *pasta;
        QString esperado;
    };
    const Caso casos[] = {
        {"C:\\Dados", QStringLiteral("C:\\Dados") + sep + QStringLiteral("1LG[837509].jpg")},
        {"C:\\Dados\\", QStringLiteral("C:\\Dados\\1LG[837509].jpg")},
        {"/dados", QStringLiteral("/dados") + sep + QStringLiteral("1LG[837509].jpg")},
        {"/dados/", QStringLiteral("/dados/1LG[837509].jpg")},
    };
    for (const Caso &c : casos) {
        config.SetDirAvaliacao(QString::fromLatin1(c.pasta));
        EXPECT_EQ(folha.GetNomeArquivoCompleto(), c.esperado) << c.pasta;
    }
}

TEST_F(FolhaDeTesteTest, ToStringWritesBothFileNames)
{
    TConfiguracaoDeTeste config;
    config.SetDirAvaliacao(QStringLiteral("/dados/"));
    TFolhaDeTeste folha;
    folha.SetNomeArquivo(QStringLiteral("a.jpg"));
    // Indent level 1 puts two spaces before the header and four before each field. Lines end in
    // CRLF, and every field, the last one included, is followed by a comma.
    EXPECT_EQ(folha.ToString(1), QStringLiteral("  FolhaDeTeste: {\r\n    NomeArquivo: \"a.jpg\",\r\n"
                                                "    NomeArquivoCompleto: \"/dados/a.jpg\",\r\n  }"));
}

TEST_F(FolhaDeTesteTest, EqualsComparesTheFileName)
{
    TFolhaDeTeste a, b;
    a.SetNomeArquivo(QStringLiteral("x.jpg"));
    b.SetNomeArquivo(QStringLiteral("x.jpg"));
    b.SetNumeroFolha(3); // not compared
    EXPECT_TRUE(a.Equals(&b));
    b.SetNomeArquivo(QStringLiteral("y.jpg"));
    EXPECT_FALSE(a.Equals(&b));
    b.SetNomeArquivo(QStringLiteral("x.jpg"));
    // A different ID also makes the sheets unequal, even when the file names match.
    b.SetID(4);
    EXPECT_FALSE(a.Equals(&b));
}

TEST_F(FolhaDeTesteTest, PartnerTestIsSearchedOverAllSheets)
{
    // The two Paralelas subtypes sit on different sheets, so the partner lookup has to search
    // every sheet in the list.
    TFolhaDeTeste *f1 = NovaFolha(folhas, TTipoFolha::ParalelasEgocifugasEUsVerticais, 1);
    TFolhaDeTeste *f2 = NovaFolha(folhas, TTipoFolha::ParalelasEgocipetasEUsSagitais, 2);
    TTeste *egocifugo = NovoTesteFalso(*f1, TTiposDeTeste::Paralelas, TMao::Direita, TSubTiposDeTeste::Egocifugo);
    NovoTesteFalso(*f1, TTiposDeTeste::Us, TMao::Direita, TSubTiposDeTeste::Verticais);
    // A left-hand Egocípeto does not pair with a right-hand Egocífugo.
    NovoTesteFalso(*f2, TTiposDeTeste::Paralelas, TMao::Esquerda, TSubTiposDeTeste::Egocipeto);
    EXPECT_EQ(egocifugo->FindOutroTesteDaMao(), nullptr); // the other hand does not count
    TTeste *egocipeto = NovoTesteFalso(*f2, TTiposDeTeste::Paralelas, TMao::Direita, TSubTiposDeTeste::Egocipeto);
    // Once both tests are on the same hand, the pairing is found from either side.
    EXPECT_EQ(egocifugo->FindOutroTesteDaMao(), egocipeto);
    EXPECT_EQ(egocipeto->FindOutroTesteDaMao(), egocifugo);
}

TEST_F(FolhaDeTesteTest, ChainsPairOnlyWithTheirPartnerDirection)
{
    TFolhaDeTeste *folha = NovaFolha(folhas, TTipoFolha::Cadeias, 1);
    // Adds a right-hand Cadeias test of the given subtype to the single sheet.
    auto nova = [&](TSubTiposDeTeste s) { return NovoTesteFalso(*folha, TTiposDeTeste::Cadeias, TMao::Direita, s); };
    TTeste *ascendentes = nova(TSubTiposDeTeste::Ascendentes);
    TTeste *egocifugo = nova(TSubTiposDeTeste::Egocifugo);
    // Ascendentes comes first in the list but is not Egocífugo's partner.
    EXPECT_EQ(egocifugo->FindOutroTesteDaMao(), nullptr);
    EXPECT_EQ(ascendentes->FindOutroTesteDaMao(), nullptr);
    // The partners are Egocífugo with Egocípeto and Ascendentes with Descendentes, whatever order
    // the tests were added in.
    TTeste *descendentes = nova(TSubTiposDeTeste::Descendentes);
    TTeste *egocipeto = nova(TSubTiposDeTeste::Egocipeto);
    EXPECT_EQ(egocifugo->FindOutroTesteDaMao(), egocipeto);
    EXPECT_EQ(egocipeto->FindOutroTesteDaMao(), egocifugo);
    EXPECT_EQ(ascendentes->FindOutroTesteDaMao(), descendentes);
    EXPECT_EQ(descendentes->FindOutroTesteDaMao(), ascendentes);
}

TEST_F(FolhaDeTesteTest, PartnerSearchNeedsSheetAndSheetList)
{
    TFolhaDeTeste folha; // not in a list
    // The test's owner is the sheet's test list, whose owner in turn would be the sheet list. A
    // lone sheet has no list, so the search asserts with a message naming that two-step path.
    TTeste *teste = NovoTesteFalso(folha, TTiposDeTeste::Cadeias, TMao::Direita, TSubTiposDeTeste::Indefinido);
    EXPECT_EQ(MensagemDeAssercao([&] { teste->FindOutroTesteDaMao(); }),
              QStringLiteral("O Owner.Owner (TFolhasDeTeste) do teste Cadeias não existe."));
    // A test list with no sheet at all fails one step earlier, at its own owner.
    TTestes semFolha;
    EXPECT_EQ(MensagemDeAssercao([&] { semFolha.FindOutroTesteDaMao(teste); }), QStringLiteral("O Owner (TFolhaDeTeste) não existe."));
}

TEST_F(FolhaDeTesteTest, AssessmentOwnsItsSheetList)
{
    TAvaliacao avaliacao;
    TFolhasDeTeste &lista = avaliacao.GetFolhasDeTeste();
    // Checks each back pointer along the chain: assessment to sheet list, sheet list to sheet, and
    // sheet to its test list.
    EXPECT_EQ(lista.GetAvaliacao(), &avaliacao);
    TFolhaDeTeste *folha = NovaFolha(lista, TTipoFolha::ZigueZague, 10);
    EXPECT_EQ(folha->GetFolhas(), &lista);
    EXPECT_EQ(folha->GetTestes().GetFolha(), folha);
}
