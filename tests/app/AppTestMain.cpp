/*
 * Runs every linked Google Test inside a TDorvApplication, on the offscreen platform unless
 * QT_QPA_PLATFORM is already set.
 */
#include "TestSupport.h"

#include "ui/aplicacao/DorvApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TDorvApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    PrepareTestRun();
    return RUN_ALL_TESTS();
}
