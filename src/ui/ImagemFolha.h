#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Sheet images on disk: reading the files a user opens, the resolution
// every millimetre depends on, and the JPEG a sheet is stored as.
namespace ImagemFolha {

inline constexpr int QualidadeJpeg = 70;
inline constexpr double LarguraA4Mm = 210.0;

struct RResolucao
{
    int X = 0; // dots per inch
    int Y = 0;
};

// The resolution the image states, in whole dots per inch; none when it
// states none, or only the 72 or 96 dpi that screen tools write (Qt gives
// 72 to files without one), or less than 50 dpi, which no sheet is scanned at.
std::optional<RResolucao> ResolucaoDeclarada(const QImage &imagem);
// The resolution that makes the image's shorter side an A4 page's width.
int ResolucaoPropostaA4(const QSize &tamanho);
void DefinirResolucao(QImage &imagem, int xdpi, int ydpi);

// The open dialog's filters: every raster format Qt reads here, each format
// by its own, and all files.
QStringList FiltrosAbrir();

struct RImagemLida
{
    QImage Imagem;
    QString Erro; // empty on success
};
// Reads an image file (turned by its EXIF orientation). Safe off the GUI thread.
RImagemLida LerArquivo(const QString &arquivo);

// Writes the sheet as JPEG with quality 70 and the image's resolution as
// JFIF density. The file appears whole or not at all. Raises
// EFolhaDeTesteFileError when the file exists already or cannot be written.
void GravarJpeg(const QImage &imagem, const QString &arquivo);

} // namespace ImagemFolha
