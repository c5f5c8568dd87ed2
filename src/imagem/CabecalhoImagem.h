#pragma once

#include <QByteArray>
#include <QString>

// What an image file's own header says, read from its bytes without
// decoding: the format, the resolution written in it and the EXIF
// orientation. Image libraries fill in a default density (the screen's, or
// 72 dpi) when a file states none; this never does.
enum class TFormatoImagem { Desconhecido, Jpeg, Png, Tiff, Bmp, Outro };

struct RCabecalhoImagem
{
    TFormatoImagem Formato = TFormatoImagem::Desconhecido;
    // Dots per inch of each axis of the stored pixel grid, as written; 0 when
    // the file states none (no field, no unit, a zero density).
    double DpiX = 0;
    double DpiY = 0;
    // Where the resolution came from ("JFIF", "EXIF", "pHYs", "TIFF",
    // "BMP"), or what was found instead, for the log.
    QString Origem;
    // EXIF/TIFF orientation 1..8; 0 when the file states none.
    int Orientacao = 0;
    // Pixels of the stored grid as the header gives them (before the
    // orientation); 0 when it could not be read.
    qint64 Largura = 0;
    qint64 Altura = 0;

    bool DeclaraResolucao() const { return DpiX > 0 && DpiY > 0; }
};

// Reads the header of the file's bytes. Never fails: what cannot be read is
// simply not stated.
RCabecalhoImagem LerCabecalhoImagem(const QByteArray &dados);

// The format by the file's first bytes (the name's suffix is not trusted).
TFormatoImagem FormatoPelosBytes(const QByteArray &dados);

// Writes the resolution into the file's own header, the image data copied
// untouched: a JPEG's JFIF segment (added after the start marker when there
// is none), a PNG's pHYs chunk (added after IHDR), a BMP's pixels per metre.
// False for the other formats.
bool DefinirResolucao(QByteArray &dados, int dpiX, int dpiY);
