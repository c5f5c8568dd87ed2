#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Sheet images on disk: the open dialog's filters, the resolution proposed
// when a file states none, and the JPEG a sheet is stored as. Reading is
// the one reader's (imagem/LeitorImagemFolha.h).
namespace ImagemFolha {

inline constexpr int QualidadeJpeg = 70;
inline constexpr double LarguraA4Mm = 210.0;

// The resolution that makes the image's shorter side an A4 page's width.
int ResolucaoPropostaA4(const QSize &tamanho);

// The open dialog's filters: every raster format Qt reads here, each format
// by its own, and all files.
QStringList FiltrosAbrir();

// Writes the sheet as JPEG with quality 70 and the given resolution as JFIF
// density (the image's own density is not trusted: Qt gives one to every
// image). The file appears whole or not at all. Raises
// EFolhaDeTesteFileError when the file exists already or cannot be written,
// EAssertionFailed for a resolution no sheet has.
void GravarJpeg(const QImage &imagem, int dpiX, int dpiY, const QString &arquivo);

} // namespace ImagemFolha
