#include "TestSupport.h"

#include "core/General.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

TScriptedMessagePresenter &InstallScriptedPresenter()
{
    auto presenter = std::make_unique<TScriptedMessagePresenter>();
    TScriptedMessagePresenter &ref = *presenter;
    SetMessagePresenter(std::move(presenter));
    return ref;
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void PrepareTestRun()
{
    QLocale::setDefault(QLocale::c());
    InstallScriptedPresenter();
}
