#pragma once

// Image files as scanners, cameras and other programs write them, built in
// memory: resolutions stated in each format's own way, EXIF orientations,
// cut and damaged data, headers claiming huge sizes.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

namespace ArquivosDeImagem {

inline int Dpm(double dpi)
{
    return static_cast<int>(std::lround(dpi / 0.0254));
}

// A small sheet: white with a dark diagonal, the left half light red so a
// turn shows.
inline QImage Folha(int largura = 300, int altura = 200, QImage::Format formato = QImage::Format_RGB32)
{
    QImage imagem(largura, altura, formato);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.fillRect(0, 0, largura / 2, altura, QColor(255, 200, 200));
    pintor.setPen(QPen(Qt::black, 3));
    pintor.drawLine(0, 0, largura - 1, altura - 1);
    return imagem;
}

inline QByteArray Gravar(QImage imagem, const char *formato, double dpiX = 150, double dpiY = 150, int qualidade = 90)
{
    imagem.setDotsPerMeterX(Dpm(dpiX));
    imagem.setDotsPerMeterY(Dpm(dpiY));
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, formato);
    escritor.setQuality(qualidade);
    EXPECT_TRUE(escritor.write(imagem)) << escritor.errorString().toStdString();
    return dados;
}

// Qt's JPEG with its JFIF fields replaced.
inline QByteArray JpegJfif(int unidade, int x, int y, const QImage &imagem = Folha())
{
    QByteArray jpeg = Gravar(imagem, "jpeg");
    const qsizetype jfif = jpeg.indexOf(QByteArray("JFIF\0", 5));
    EXPECT_EQ(jfif, 6);
    jpeg[jfif + 7] = char(unidade);
    jpeg[jfif + 8] = char(x >> 8);
    jpeg[jfif + 9] = char(x & 0xff);
    jpeg[jfif + 10] = char(y >> 8);
    jpeg[jfif + 11] = char(y & 0xff);
    return jpeg;
}

// An EXIF block (big-endian) with the orientation and, when 'unidade' is
// not 0, the resolution; it replaces the JFIF segment, or follows it.
inline QByteArray ComExif(QByteArray jpeg, int orientacao, quint32 resX, quint32 resY, int unidade, bool semJfif)
{
    auto u16 = [](QByteArray &b, quint32 v) { b += char(v >> 8); b += char(v & 0xff); };
    auto u32 = [&](QByteArray &b, quint32 v) { u16(b, v >> 16); u16(b, v & 0xffff); };
    QByteArray tiff("MM\0\x2a", 4);
    u32(tiff, 8);
    const quint32 n = unidade != 0 ? 4 : 1;
    u16(tiff, n);
    const quint32 dados = 8 + 2 + n * 12 + 4;
    auto entrada = [&](quint32 tag, quint32 tipo, quint32 valor) {
        u16(tiff, tag);
        u16(tiff, tipo);
        u32(tiff, 1);
        if (tipo == 3) {
            u16(tiff, valor);
            u16(tiff, 0);
        } else {
            u32(tiff, valor);
        }
    };
    entrada(0x0112, 3, quint32(orientacao));
    if (unidade != 0) {
        entrada(0x011A, 5, dados);
        entrada(0x011B, 5, dados + 8);
        entrada(0x0128, 3, quint32(unidade));
    }
    u32(tiff, 0);
    if (unidade != 0) {
        u32(tiff, resX);
        u32(tiff, 1);
        u32(tiff, resY);
        u32(tiff, 1);
    }
    QByteArray segmento("\xff\xe1", 2);
    u16(segmento, quint32(6 + tiff.size() + 2));
    segmento += QByteArray("Exif\0\0", 6) + tiff;
    const int fimApp0 = 4 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5]));
    if (semJfif)
        jpeg.remove(2, fimApp0 - 2);
    jpeg.insert(semJfif ? 2 : fimApp0, segmento);
    return jpeg;
}

// A header that claims other dimensions than the data holds.
inline QByteArray JpegDeclarando(int largura, int altura)
{
    QByteArray jpeg = Gravar(Folha(64, 64), "jpeg");
    const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    EXPECT_GT(sof, 0);
    jpeg[sof + 5] = char(altura >> 8);
    jpeg[sof + 6] = char(altura & 0xff);
    jpeg[sof + 7] = char(largura >> 8);
    jpeg[sof + 8] = char(largura & 0xff);
    return jpeg;
}

inline QByteArray BmpDeclarando(int largura, int altura)
{
    QByteArray bmp = Gravar(Folha(64, 64), "bmp");
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = char((largura >> (8 * i)) & 0xff);
        bmp[22 + i] = char((altura >> (8 * i)) & 0xff);
    }
    return bmp;
}

inline QByteArray Cortado(const QByteArray &dados, double fracao)
{
    return dados.left(static_cast<qsizetype>(dados.size() * fracao));
}

// A sheet-like JPEG whose data is spread over the file.
inline const QByteArray &JpegGrande()
{
    static const QByteArray jpeg = [] {
        QImage imagem = Folha(1240, 1754);
        QPainter pintor(&imagem);
        pintor.setPen(QPen(Qt::darkBlue, 2));
        for (int i = 0; i < 60; ++i)
            pintor.drawLine(50, 30 * i, 1190, 30 * i + 20);
        pintor.end();
        return Gravar(imagem, "jpeg", 150, 150, 70);
    }();
    return jpeg;
}

} // namespace ArquivosDeImagem
