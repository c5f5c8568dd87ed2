#include "TestSupport.h"

#include "ui/aplicacao/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QString testKey(const char *name)
{
    return QStringLiteral("DorvTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(name));
}

TEST(SingleInstanceTest, SecondHolderOfAKeyIsRefusedAndReachesTheFirst)
{
    TSingleInstance first(testKey("a"));
    ASSERT_TRUE(first.TryBecomePrimary());
    QSignalSpy activations(&first, &TSingleInstance::activationRequested);

    TSingleInstance second(testKey("a"));
    EXPECT_FALSE(second.TryBecomePrimary());
    EXPECT_TRUE(second.ActivateRunning());
    EXPECT_TRUE(activations.wait(5000));
    EXPECT_EQ(activations.count(), 1);

    // Another installation or user has a key of its own.
    TSingleInstance other(testKey("b"));
    EXPECT_TRUE(other.TryBecomePrimary());
    EXPECT_EQ(activations.count(), 1);
}

TEST(SingleInstanceTest, KeyIsFreeAgainOnceTheFirstEnds)
{
    {
        TSingleInstance first(testKey("c"));
        ASSERT_TRUE(first.TryBecomePrimary());
    }
    TSingleInstance next(testKey("c"));
    EXPECT_TRUE(next.TryBecomePrimary());
}

TEST(SingleInstanceTest, ActivationWithNobodyRunningReportsFailure)
{
    TSingleInstance lonely(testKey("d"));
    EXPECT_FALSE(lonely.ActivateRunning(200));
}

// Where no lock file can be opened beside the data (here a folder lies under
// its name), the program still starts, once: a lock in the temporary folder
// keeps a second copy out.
TEST(SingleInstanceTest, WithoutALockFileBesideTheDataOneCopyStillStarts)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Dorv.dat.trava")));
    const QString ini = pasta.path() + QStringLiteral("/Dorv.ini");
    WriteFileBytes(ini, QStringLiteral("[Geral]\r\nDATFile=%1/Dorv.dat\r\n").arg(pasta.path()).toUtf8());

    TSingleInstance first(TSingleInstance::KeyFor(ini));
    EXPECT_TRUE(first.TryBecomePrimary());
    TSingleInstance second(TSingleInstance::KeyFor(ini));
    EXPECT_FALSE(second.TryBecomePrimary());
}

TEST(SingleInstanceTest, EachInstallationHasItsOwnKey)
{
    EXPECT_NE(TSingleInstance::KeyFor(QStringLiteral("/opt/dorv/Dorv.ini")), TSingleInstance::KeyFor(QStringLiteral("/home/ana/dorv/Dorv.ini")));
}

} // namespace
