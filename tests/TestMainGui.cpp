#include "TestSupport.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The windows keep the user's choices (a window's size) in the user's
    // settings: a test run keeps them in a folder of its own.
    QTemporaryDir preferencias;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencias.path());
    ::testing::InitGoogleTest(&argc, argv);
    PrepareTestRun();
    return RUN_ALL_TESTS();
}
