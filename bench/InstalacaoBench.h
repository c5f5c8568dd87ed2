#pragma once

#include "core/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cstdio>

// A throw-away installation in the folder raiz: the demonstration tetron
// database, an image folder and a Dorv.ini naming them, made the program's
// configuration. False (with the reason on stderr) when it cannot be made.
inline bool PrepararInstalacaoBench(const QString &raiz, const char *programa)
{
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral(DORV_SOURCE_DIR "/scripts/build-tetron-db"), raiz + QStringLiteral("/Tetrons.dat")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s: build-tetron-db failed: %s\n", programa, p.readAllStandardError().constData());
        return false;
    }
    QDir().mkpath(raiz + QStringLiteral("/Avaliacoes"));
    const QString ini = raiz + QStringLiteral("/Dorv.ini");
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("[Geral]\r\nDirAvaliacao=%1/Avaliacoes/\r\nDATFile=%1/Dorv.dat\r\nDATTetronFile=%1/Tetrons.dat\r\n")
                .arg(raiz)
                .toUtf8());
    f.close();
    SetIniFileName(ini);
    return true;
}
