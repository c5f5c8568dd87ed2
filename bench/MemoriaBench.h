#pragma once

#include <QByteArray>
#include <QFile>

// The peak resident size of this process so far (VmHWM), in kilobytes; -1
// where /proc cannot tell.
inline long PicoResidenteKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : status.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
