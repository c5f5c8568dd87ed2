#pragma once

#include <QString>
#include <QByteArray>

class TScriptedMessagePresenter;

// Installs a fresh scripted presenter for MyMessageDlg and returns it.
TScriptedMessagePresenter &InstallScriptedPresenter();

// Writes bytes to a file, creating folders; fails the test on error.
void WriteFileBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadFileBytes(const QString &path);

// Common set-up of both test mains.
void PrepareTestRun();
