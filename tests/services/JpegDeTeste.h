#pragma once

// Sheet images for the tests that need many of them, of exact sizes: real
// JPEG files (a restore reads every sheet back), distinct for each seed.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <algorithm>

// A real JPEG file of exactly that size, different for each seed: a tiny
// image whose comment segments carry noise (a restore reads every sheet
// image back).
inline QByteArray JpegDeTeste(quint32 semente, int tamanho)
{
    static const QByteArray pequena = [] {
        QImage imagem(8, 8, QImage::Format_RGB32);
        imagem.fill(QColor(200, 200, 200));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "JPEG", 50);
        return jpeg;
    }();
    QByteArray ruido(std::max<qsizetype>(0, tamanho - pequena.size()), Qt::Uninitialized);
    quint32 x = semente * 2654435761u + 1;
    for (qsizetype i = 0; i < ruido.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        ruido[i] = static_cast<char>(x);
    }
    // Comment segments right after the start marker, each up to 65,533
    // bytes of noise behind its four bytes of marker and length.
    QByteArray bytes = pequena.left(2);
    qsizetype usado = 0;
    qsizetype livre = ruido.size();
    while (livre > 4) {
        const qsizetype n = std::min<qsizetype>(65533, livre - 4);
        bytes += QByteArray("\xFF\xFE", 2);
        bytes += static_cast<char>((n + 2) >> 8);
        bytes += static_cast<char>((n + 2) & 0xFF);
        bytes += ruido.mid(usado, n);
        usado += n;
        livre -= n + 4;
    }
    bytes += pequena.mid(2);
    // What is left (under four bytes) pads the end, after the image.
    bytes += QByteArray(tamanho - bytes.size() > 0 ? tamanho - bytes.size() : 0, '\0');
    return bytes;
}
