#pragma once

#include "CabecalhoImagem.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Why a sheet image could not be read.
enum class TFalhaLeitura {
    Nenhuma,
    NaoEncontrado,   // no such file
    NaoRegular,      // a folder, device, FIFO or socket (or a link to one)
    ErroDeLeitura,   // the system refused to read it
    Vazio,
    FormatoDesconhecido,
    GrandeDemais,    // more pixels than the largest sheet
    Incompleto,      // the data ends before the image does
    Danificado,      // the compressed data is corrupt
    SemMemoria,
    TempoEsgotado    // the read did not finish in time (a hung share)
};

// A sheet image as every part of the program reads it: the pixels turned by
// the file's orientation, and the resolution of each axis as the file states
// it, or none.
struct RImagemFolhaLida
{
    QImage Imagem;      // Format_RGB32; null on failure
    int DpiX = 0;       // whole dots per inch; 0 when none plausible is stated
    int DpiY = 0;
    RCabecalhoImagem Cabecalho; // what the header said, for the log
    QSize TamanhoOriginal;      // pixels of the full image, before any preview scaling
    TFalhaLeitura Falha = TFalhaLeitura::Nenhuma;
    QString Erro;       // Portuguese, names the file; empty on success
    QString Detalhe;    // the decoder's own words, for the log

    bool Valida() const { return Falha == TFalhaLeitura::Nenhuma && !Imagem.isNull(); }
    bool TemResolucao() const { return DpiX > 0 && DpiY > 0; }
};

// The one reader of sheet images. JPEG goes through TurboJPEG, which reports
// damaged data instead of painting it grey; the other formats through Qt's
// plugins with a deliberate allocation limit. Safe on any thread.
namespace LeitorImagemFolha {

// Resolutions a sheet can have been scanned at; anything else is taken as
// none stated.
inline constexpr int DpiMinimo = 50;
inline constexpr int DpiMaximo = 1200;
// The largest sheet: A3 at 600 dpi.
inline constexpr int LarguraMaxima = 7016;
inline constexpr int AlturaMaxima = 9921;
inline constexpr qint64 PixelsMaximos = qint64(LarguraMaxima) * AlturaMaxima;
// Files larger than this are not sheets (an uncompressed 16-bit A3 page at
// 600 dpi is about 420 MB).
inline constexpr qint64 BytesMaximos = 512LL * 1024 * 1024;

bool DpiPlausivel(double dpi);
// A3 at 600 dpi either way up, by its pixel count.
bool TamanhoAceito(const QSize &tamanho);

struct ROpcoes
{
    // When valid, the image is decoded at the smallest size that still
    // covers it (a preview); the resolution is then that of the full image.
    QSize Previa;
};

// Reads a file: only a regular file (links followed), never blocking on a
// FIFO. Failures are logged with the decoder's reason.
RImagemFolhaLida LerArquivo(const QString &arquivo, const ROpcoes &opcoes = {});
// Reads the bytes of a file already in memory; 'nome' names it in messages.
RImagemFolhaLida LerDados(const QByteArray &dados, const QString &nome, const ROpcoes &opcoes = {});
// A page that arrived as pixels (the scanner's): the same checks of size and
// resolution as a file.
RImagemFolhaLida DaImagem(const QImage &imagem, double dpiX, double dpiY, const QString &nome);

// Writes the resolution into a stored sheet's header without touching its
// image data (JPEG, PNG, BMP); the file is replaced whole or not at all.
// Empty on success, otherwise the reason in Portuguese.
QString GravarResolucao(const QString &arquivo, int dpiX, int dpiY);

} // namespace LeitorImagemFolha
