/*
 * Writes a temporary SANE configuration whose dll.conf loads only the test backend and whose
 * test.conf holds defaults merged with the test's options. It then points SANE_CONFIG_DIR at that
 * folder until destruction, when the earlier value is restored. It also counts live helper
 * processes named dorv-scanner that are children of this test program, and can wait for them to
 * end.
 */
#pragma once

// A private SANE configuration with only the "test" backend, whose scan area
// is raised to 297 mm (A4's height) so that a whole page fits. Options of
// the backend's configuration file may be changed per test (a jammed
// device, slow reads). Header-only.

#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

class TSaneDeTeste
{
public:
    explicit TSaneDeTeste(const QMap<QString, QString> &opcoes = {})
    {
        EXPECT_TRUE(FPasta.isValid());
        WriteFileBytes(FPasta.filePath(QStringLiteral("dll.conf")), "test\n");
        QMap<QString, QString> valores = {{QStringLiteral("number_of_devices"), QStringLiteral("1")},
                                          {QStringLiteral("mode"), QStringLiteral("Gray")},
                                          {QStringLiteral("depth"), QStringLiteral("8")},
                                          {QStringLiteral("resolution"), QStringLiteral("50.0")},
                                          {QStringLiteral("test-picture"), QStringLiteral("\"Color pattern\"")},
                                          {QStringLiteral("geometry_min"), QStringLiteral("0.0")},
                                          {QStringLiteral("geometry_max"), QStringLiteral("297.0")},
                                          {QStringLiteral("geometry_quant"), QStringLiteral("1.0")},
                                          {QStringLiteral("br_x"), QStringLiteral("80.0")},
                                          {QStringLiteral("br_y"), QStringLiteral("100.0")}};
        // Caller options replace defaults of the same key or add new ones.
        for (auto it = opcoes.begin(); it != opcoes.end(); ++it)
            valores[it.key()] = it.value();
        QByteArray conf;
        // Each line is the key, a space and the value; QMap iteration writes them in key order.
        for (auto it = valores.begin(); it != valores.end(); ++it)
            conf += it.key().toUtf8() + ' ' + it.value().toUtf8() + '\n';
        WriteFileBytes(FPasta.filePath(QStringLiteral("test.conf")), conf);
        // The earlier value is kept so the destructor can put it back.
        FAnterior = qgetenv("SANE_CONFIG_DIR");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(FPasta.path()));
    }

    ~TSaneDeTeste()
    {
        // With no earlier value, the variable is removed rather than set empty.
        if (FAnterior.isEmpty())
            qunsetenv("SANE_CONFIG_DIR");
        else
            qputenv("SANE_CONFIG_DIR", FAnterior);
    }

    // Helper processes of this test program still alive.
    static int AuxiliaresVivos()
    {
        int vivos = 0;
        const QString pai = QString::number(::getpid());
        const QDir proc(QStringLiteral("/proc"));
        // Entries of /proc that are not processes have no stat file to open and are skipped.
        for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QString texto = QString::fromLatin1(stat.readAll());
            // pid (comm) state ppid ...
            const int fim = texto.lastIndexOf(QLatin1Char(')'));
            // The command name may hold spaces or parentheses, so fields are counted from the last
            // ')': fim + 2 skips ") ", field 0 is the state and field 1 the parent's pid.
            const QStringList campos = texto.mid(fim + 2).split(QLatin1Char(' '));
            // Zombies, in state Z, have already exited and are not counted.
            if (texto.contains(QStringLiteral("(dorv-scanner)")) && campos.value(1) == pai && campos.value(0) != QStringLiteral("Z"))
                ++vivos;
        }
        return vivos;
    }

    // Waits, running the event loop, until no helper is left.
    static bool SemAuxiliares(int ms = 5000)
    {
        QElapsedTimer relogio;
        relogio.start();
        // Polls every 20 ms while events run, then counts once more, so after a timeout it returns
        // false only if helpers remain.
        while (AuxiliaresVivos() > 0 && relogio.elapsed() < ms)
            QTest::qWait(20);
        return AuxiliaresVivos() == 0;
    }

private:
    QTemporaryDir FPasta;
    QByteArray FAnterior;
};
