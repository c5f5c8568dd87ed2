// The application object itself, before the program starts (these tests
// run inside a TDorvApplication: AppTestMain).

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "ui/aplicacao/DorvApplication.h"

#include <gtest/gtest.h>

// Qt's own texts are Portuguese from the application's construction on,
// before any window or message: the file dialog's captions among them.
TEST(TDorvApplication, QtTextsArePortugueseFromTheStart)
{
    ASSERT_NE(qobject_cast<TDorvApplication *>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Computer"), QStringLiteral("Computador"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

TEST(TDorvApplication, TraduzirQtSetsPortugueseAsTheDefaultLocale)
{
    QTranslator tradutor;
    EXPECT_TRUE(TDorvApplication::TraduzirQt(tradutor));
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    EXPECT_FALSE(tradutor.isEmpty());
    QLocale::setDefault(QLocale::c());
}
