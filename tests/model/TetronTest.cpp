/*
 * Checks the tetron value accessors. A default-constructed tetron throws a not-found exception and
 * logs one error line when read. A value set anywhere in -12..12 reads back with nothing logged.
 * Table codes on both the tetron and the tetron table are cut to three characters.
 */
#include "model/ModelExceptions.h"
#include "model/TabelaTetrons.h"
#include "model/Tetron.h"
#include "core/LoggingConfigurator.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


TEST(Tetron, ReadingATetronThatWasNotFoundLogsAndRaises)
{
    TTetron t;
    // The capture is opened before the read, so the error that GetValorTetron logs is in its text.
    TCapturaDeLog log(QStringLiteral("ALL"));
    try {
        t.GetValorTetron();
        FAIL() << "no exception";
    } catch (const ETetronNaoEncontrado &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Tetron não encontrado na tabela de tetrons."));
    }
    // The simple layout writes "LEVEL - message".
    EXPECT_EQ(log.Texto(), QStringLiteral("ERROR - Tetron não encontrado na tabela de tetrons.\n"));
}

TEST(Tetron, ATetronFoundIsReturnedWithoutLogging)
{
    // 0 is a real class; -12 and 12 are the ends of the scale.
    for (int32_t valor : {0, -12, 12}) {
        TTetron t;
        t.SetValorTetron(valor);
        // Opened after SetValorTetron, so the empty check covers only what the read logs.
        TCapturaDeLog log(QStringLiteral("ALL"));
        EXPECT_EQ(t.GetValorTetron(), valor);
        EXPECT_TRUE(log.Texto().isEmpty());
    }
}

TEST(Tetron, TableCodesKeepThreeCharacters)
{
    TTetron t;
    t.SetTabela(QStringLiteral("ABCD"));
    EXPECT_EQ(t.GetTabela(), QStringLiteral("ABC"));
    TTabelaTetrons tabela;
    tabela.SetTabela(QStringLiteral("N01X"));
    EXPECT_EQ(tabela.GetTabela(), QStringLiteral("N01"));
    // Setting the code on the table also marks it changed.
    EXPECT_TRUE(tabela.Dirty);
}

} // namespace
