/*
 * Checks an assessment's interpretation list: lookup by type that creates a missing entry, refusal
 * of a second entry of one type, dirty marking and trimming in the setters, equality, and the two
 * display names of each type. Refusals come out as ETesteInvalido messages and must leave both the
 * list and its Dirty flag unchanged.
 */
#include "TestSupport.h"

#include "model/Avaliacao.h"
#include "model/Interpretacao.h"
#include "model/ModelExceptions.h"

#include <gtest/gtest.h>

namespace {

using TI = TTipoDeInterpretacao;

TEST(Interpretacao, AskingForAMissingTypeAddsOneEmptyInterpretation)
{
    TAvaliacao a;
    TInterpretacoes &lista = a.GetInterpretacoes();
    // ObterInterpretacaoPeloTipo adds an empty interpretation of the asked type when none exists
    // and returns the existing one on later calls, while FindInterpretacaoPeloTipo only looks and
    // returns null when nothing matches.
    TInterpretacao *i = lista.ObterInterpretacaoPeloTipo(TI::Agressividade);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(lista.GetCount(), 1);
    EXPECT_EQ(i->GetTipoDeInterpretacao(), TI::Agressividade);
    EXPECT_TRUE(i->GetDescricao().isEmpty());
    EXPECT_EQ(i->GetOwner(), &lista);
    EXPECT_EQ(lista.GetAvaliacao(), &a);

    EXPECT_EQ(lista.ObterInterpretacaoPeloTipo(TI::Agressividade), i);
    EXPECT_EQ(lista.GetCount(), 1);
    EXPECT_EQ(lista.FindInterpretacaoPeloTipo(TI::Emotividade), nullptr);

    // A created interpretation can leave its list by itself.
    i->Delete();
    EXPECT_EQ(lista.GetCount(), 0);
}

TEST(Interpretacao, ASecondInterpretationOfOneTypeIsRefused)
{
    struct Caso
    {
        TI Existente;
        std::function<void(TInterpretacoes &)> Acrescenta;
        const char *Mensagem;
    };
    // Each case first gives the list one interpretation of the Existente type, then tries to add a
    // second one either through Create or through Add.
    const Caso casos[] = {
        // A new interpretation is Indefinido while another Indefinido one waits.
        {TI::Indefinido, [](TInterpretacoes &l) { TInterpretacao::Create(l); },
         "Já existe uma Interpretação do tipo ? na avaliação."},
        {TI::ReacaoVivencial,
         [](TInterpretacoes &l) {
             auto i = std::make_unique<TInterpretacao>();
             i->SetTipoDeInterpretacao(TI::ReacaoVivencial);
             l.Add(std::move(i));
         },
         "Já existe uma Interpretação do tipo Reação Vivencial na avaliação."},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Mensagem);
        TInterpretacoes lista;
        TInterpretacao *primeira = TInterpretacao::Create(lista);
        primeira->SetTipoDeInterpretacao(caso.Existente);
        // Cleared so the case can show that the refused addition leaves the list unmarked.
        lista.Dirty = false;
        try {
            caso.Acrescenta(lista);
            // Reached only if nothing was thrown; the catch below expects ETesteInvalido carrying
            // the case's message.
            FAIL() << "the second interpretation was accepted";
        } catch (const ETesteInvalido &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(caso.Mensagem));
        }
        // The first interpretation stays the list's only item.
        EXPECT_EQ(lista.GetCount(), 1);
        EXPECT_EQ(lista.GetItems(0), primeira);
        EXPECT_FALSE(lista.Dirty);
    }
}

TEST(Interpretacao, SettersAlwaysMarkDirtyAndTheTextIsTrimmed)
{
    TInterpretacao i;
    // Leading and trailing spaces, tabs and line breaks are dropped, while the CRLF inside the
    // text stays.
    i.SetDescricao(QStringLiteral(" \r\n  Texto da análise.\r\nSegunda linha. \n\t"));
    EXPECT_EQ(i.GetDescricao(), QStringLiteral("Texto da análise.\r\nSegunda linha."));
    EXPECT_TRUE(i.Dirty);
    i.Dirty = false;
    // Setting the same text, or the Indefinido type, still sets Dirty, unlike the sheet setters,
    // which mark only on a change.
    i.SetDescricao(i.GetDescricao());
    EXPECT_TRUE(i.Dirty);
    i.Dirty = false;
    i.SetTipoDeInterpretacao(TI::Indefinido);
    EXPECT_TRUE(i.Dirty);
}

TEST(Interpretacao, EqualsComparesTypeAndText)
{
    TInterpretacao a;
    TInterpretacao b;
    // Two interpretations are equal while both type and description match; a difference in either
    // one breaks equality.
    a.SetTipoDeInterpretacao(TI::TonusVital);
    b.SetTipoDeInterpretacao(TI::TonusVital);
    EXPECT_TRUE(a.Equals(&b));
    b.SetDescricao(QStringLiteral("x"));
    EXPECT_FALSE(a.Equals(&b));
    a.SetDescricao(QStringLiteral("x"));
    a.SetTipoDeInterpretacao(TI::Emotividade);
    EXPECT_FALSE(a.Equals(&b));
}

TEST(Interpretacao, BothNamesOfEveryType)
{
    struct Caso
    {
        TI Tipo;
        const char *Nome;
        const char *Analise;
    };
    // Every type has a short name and an analysis name; Indefinido shows as ? and as Nenhum.
    const Caso casos[] = {
        {TI::Indefinido, "?", "Nenhum"},
        {TI::TonusVital, "Tônus Vital", "Elação-Depressão"},
        {TI::Agressividade, "Agressividade", "Hetero-Agressividade"},
        {TI::ReacaoVivencial, "Reação Vivencial", "Extra-Intratensão"},
        {TI::Emotividade, "Emotividade", "Emotividade"},
        {TI::DimensaoTensional, "Dimensão Tensional", "Excitação-Inibição"},
        {TI::PredominioTensional, "Predomínio Tensional", "Impulsividade-Rigidez"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(NomeTipoDeInterpretacao(c.Tipo), QString::fromUtf8(c.Nome));
        EXPECT_EQ(NomeAnaliseTipoDeInterpretacao(c.Tipo), QString::fromUtf8(c.Analise));
    }
}

} // namespace
