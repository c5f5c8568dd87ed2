/*
 * Reads an image file's format, its declared resolution, its orientation and its pixel size
 * straight from the raw bytes of JPEG, PNG, TIFF or BMP data. It can also write a resolution back
 * into JPEG, PNG or BMP data. Every read goes through TBytes, which returns 0 for any offset
 * outside the buffer, so cut data yields zeros instead of reads past the end. LerCabecalhoImagem
 * picks the format from the leading bytes and hands it to one reader per format, which fills
 * RCabecalhoImagem and names the source in Origem. JPEG reading and writing share one segment
 * walk, and TIFF and EXIF share one directory reader.
 */
#include "CabecalhoImagem.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double CmPorPolegada = 2.54;
constexpr double MetrosPorPolegada = 0.0254;

// Bounds-checked reads of a byte buffer; out of range reads give 0 and mark
// the reader as failed, so a cut or lying header states nothing.
class TBytes
{
public:
    TBytes(const uchar *dados, qsizetype tamanho, bool bigEndian = true)
        : FDados(dados), FTamanho(tamanho), FBig(bigEndian)
    {
    }
    void SetBigEndian(bool big) { FBig = big; }
    qsizetype Tamanho() const { return FTamanho; }
    // Comparing n with FTamanho - pos avoids the overflow of pos + n: with a size of 10 and pos =
    // 8, n = 2 fits and n = 3 does not.
    bool Cabe(qsizetype pos, qsizetype n) const { return pos >= 0 && n >= 0 && pos <= FTamanho && n <= FTamanho - pos; }
    uint32_t U8(qsizetype pos) const { return Cabe(pos, 1) ? FDados[pos] : 0; }
    uint32_t U16(qsizetype pos) const
    {
        if (!Cabe(pos, 2))
            return 0;
        // Bytes 01 02 read as 258 big-endian and 513 little-endian.
        return FBig ? (uint32_t(FDados[pos]) << 8) | FDados[pos + 1] : (uint32_t(FDados[pos + 1]) << 8) | FDados[pos];
    }
    uint32_t U32(qsizetype pos) const
    {
        if (!Cabe(pos, 4))
            return 0;
        return FBig ? (U16(pos) << 16) | U16(pos + 2) : (U16(pos + 2) << 16) | U16(pos);
    }
    bool Igual(qsizetype pos, const char *texto, qsizetype n) const
    {
        return Cabe(pos, n) && std::memcmp(FDados + pos, texto, size_t(n)) == 0;
    }
    // Em is unchecked; its one caller passes a segment offset that the JPEG walk has already
    // checked fits.
    const uchar *Em(qsizetype pos) const { return FDados + pos; }

private:
    const uchar *FDados;
    qsizetype FTamanho;
    bool FBig;
};

// The tags of a TIFF structure's first directory that matter here, from a
// TIFF file or the EXIF block of a JPEG.
struct RIfd
{
    qint64 Largura = 0;
    qint64 Altura = 0;
    double ResX = 0;
    double ResY = 0;
    int Unidade = 2; // TIFF's default: inches
    int Orientacao = 0;
};

// A directory entry is 12 bytes: type at +2, count at +4, value or offset at +8. Only the first
// value is read. A RATIONAL 300/1 gives 300, and a zero denominator or an unlisted type gives 0.
double ValorNumerico(const TBytes &b, qsizetype entrada, qsizetype inicio)
{
    const uint32_t tipo = b.U16(entrada + 2);
    const uint32_t quantidade = b.U32(entrada + 4);
    if (quantidade < 1)
        return 0;
    switch (tipo) {
    case 3: // SHORT, in the value field
        return b.U16(entrada + 8);
    case 4: // LONG
        return b.U32(entrada + 8);
    case 5: { // RATIONAL, at an offset
        const qsizetype pos = inicio + qsizetype(b.U32(entrada + 8));
        if (!b.Cabe(pos, 8))
            return 0;
        const uint32_t num = b.U32(pos);
        const uint32_t den = b.U32(pos + 4);
        return den == 0 ? 0 : double(num) / double(den);
    }
    default:
        return 0;
    }
}

// 'inicio' is where the TIFF header starts inside the buffer.
bool LerIfd0(TBytes b, qsizetype inicio, RIfd &ifd)
{
    // The reader is a copy, so changing its byte order leaves the caller's reader as it was.
    if (b.Igual(inicio, "II", 2))
        b.SetBigEndian(false);
    else if (b.Igual(inicio, "MM", 2))
        b.SetBigEndian(true);
    else
        return false;
    if (b.U16(inicio + 2) != 42)
        return false;
    const qsizetype dir = inicio + qsizetype(b.U32(inicio + 4));
    const uint32_t n = b.U16(dir);
    // All n entries of 12 bytes are checked at once, so n = 3 needs 36 bytes after the count; n =
    // 0 reads nothing and succeeds with the defaults.
    if (!b.Cabe(dir + 2, qsizetype(n) * 12))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        const qsizetype e = dir + 2 + qsizetype(i) * 12;
        // An entry that repeats a tag overwrites the value read earlier.
        switch (b.U16(e)) {
        case 0x0100:
            ifd.Largura = static_cast<qint64>(ValorNumerico(b, e, inicio));
            break;
        case 0x0101:
            ifd.Altura = static_cast<qint64>(ValorNumerico(b, e, inicio));
            break;
        case 0x011A:
            ifd.ResX = ValorNumerico(b, e, inicio);
            break;
        case 0x011B:
            ifd.ResY = ValorNumerico(b, e, inicio);
            break;
        case 0x0128:
            ifd.Unidade = static_cast<int>(ValorNumerico(b, e, inicio));
            break;
        case 0x0112:
            ifd.Orientacao = static_cast<int>(ValorNumerico(b, e, inicio));
            break;
        default:
            break;
        }
    }
    return true;
}

// Dots per inch of a TIFF or EXIF directory; false when it states none.
bool DpiDoIfd(const RIfd &ifd, double &x, double &y)
{
    double fator = 0;
    // Without a unit tag the default 2 reads as inches; unit 3 gives per-centimetre values, so
    // 118.11 becomes 300 dpi; any other unit gives false.
    if (ifd.Unidade == 2)
        fator = 1;
    else if (ifd.Unidade == 3)
        fator = CmPorPolegada;
    if (fator == 0 || ifd.ResX <= 0 || ifd.ResY <= 0)
        return false;
    x = ifd.ResX * fator;
    y = ifd.ResY * fator;
    return true;
}

int OrientacaoValida(int o)
{
    // An out-of-range orientation is treated the same as one that is absent.
    return o >= 1 && o <= 8 ? o : 0;
}

// Walks a JPEG's segments up to the start of the scan; calls 'f' with the
// marker, the offset of its data (after the length) and the data length.
template <typename F>
void PercorrerSegmentosJpeg(const TBytes &b, F f)
{
    // The walk starts after the first two bytes, which FormatoPelosBytes has already matched.
    qsizetype pos = 2;
    while (b.Cabe(pos, 2)) {
        if (b.U8(pos) != 0xFF)
            return;
        // Repeated 0xFF fill bytes are skipped, stopping at the last byte that still fits.
        while (b.U8(pos) == 0xFF && b.Cabe(pos, 2))
            ++pos;
        const uint32_t marcador = b.U8(pos);
        ++pos;
        // These markers carry no length, so they are stepped over without reading one.
        if (marcador == 0xD8 || marcador == 0x01 || (marcador >= 0xD0 && marcador <= 0xD7))
            continue;
        if (marcador == 0xDA || marcador == 0xD9)
            return;
        // The length counts its own two bytes: a length of 16 means 14 bytes of data at pos + 2,
        // and pos + 16 is where the next marker starts.
        const uint32_t comprimento = b.U16(pos);
        if (comprimento < 2 || !b.Cabe(pos, comprimento))
            return;
        // A callback that returns false ends the walk early.
        if (!f(marcador, pos + 2, qsizetype(comprimento) - 2, pos - 2))
            return;
        pos += comprimento;
    }
}

void LerJpeg(const TBytes &b, RCabecalhoImagem &c)
{
    bool jfif = false, exif = false;
    double jfifX = 0, jfifY = 0, exifX = 0, exifY = 0;
    int jfifUnidade = -1;
    PercorrerSegmentosJpeg(b, [&](uint32_t marcador, qsizetype dados, qsizetype n, qsizetype) {
        const bool inicioDeQuadro = marcador >= 0xC0 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 && marcador != 0xCC;
        // At least 5 bytes are needed for the reads at +1 to +4; the first frame that gives a
        // non-zero width wins.
        if (inicioDeQuadro && n >= 5 && c.Largura == 0) {
            c.Altura = b.U16(dados + 1);
            c.Largura = b.U16(dados + 3);
        } else if (marcador == 0xE0 && !jfif && n >= 12 && b.Igual(dados, "JFIF\0", 5)) {
            jfif = true;
            jfifUnidade = static_cast<int>(b.U8(dados + 7));
            // Unit 1 is taken as dots per inch and unit 2 as per centimetre, so a density of 118
            // gives 299.72; any other unit gives factor 0 and zero densities.
            const double fator = jfifUnidade == 1 ? 1 : jfifUnidade == 2 ? CmPorPolegada : 0;
            jfifX = b.U16(dados + 8) * fator;
            jfifY = b.U16(dados + 10) * fator;
        } else if (marcador == 0xE1 && !exif && n >= 14 && b.Igual(dados, "Exif\0\0", 6)) {
            RIfd ifd;
            // The directory is read inside the segment only.
            const TBytes segmento(b.Em(dados), n);
            // The TIFF header starts 6 bytes into the segment data, after the signature. Only a
            // directory that parses sets exif, so a later APP1 segment can still be tried.
            if (LerIfd0(segmento, 6, ifd)) {
                exif = true;
                c.Orientacao = OrientacaoValida(ifd.Orientacao);
                DpiDoIfd(ifd, exifX, exifY);
            }
        }
        return true;
    });
    // JFIF first, as the decoders do; EXIF when JFIF states no unit.
    if (jfifX > 0 && jfifY > 0) {
        c.DpiX = jfifX;
        c.DpiY = jfifY;
        c.Origem = QStringLiteral("JFIF");
    } else if (exifX > 0 && exifY > 0) {
        c.DpiX = exifX;
        c.DpiY = exifY;
        c.Origem = QStringLiteral("EXIF");
    } else if (jfif) {
        // A JFIF segment was found but gave no usable density.
        c.Origem = jfifUnidade == 0 ? QStringLiteral("JFIF sem unidade (só a proporção)") : QStringLiteral("JFIF com densidade 0");
    } else {
        c.Origem = QStringLiteral("JPEG sem JFIF nem EXIF");
    }
}

void LerPng(const TBytes &b, RCabecalhoImagem &c)
{
    // The default source is set first, so every early return leaves a meaningful Origem.
    c.Origem = QStringLiteral("PNG sem pHYs");
    // IHDR is fixed right after the 8-byte signature and its own length, so the width is at 16 and
    // the height at 20.
    if (b.Igual(12, "IHDR", 4)) {
        c.Largura = b.U32(16);
        c.Altura = b.U32(20);
    }
    // A chunk is a length, a type, the data and a 4-byte CRC, so the next one is at pos + 12 + n;
    // the search stops at the image data.
    qsizetype pos = 8;
    while (b.Cabe(pos, 8)) {
        const qsizetype n = b.U32(pos);
        if (b.Igual(pos + 4, "IDAT", 4) || b.Igual(pos + 4, "IEND", 4))
            return;
        if (b.Igual(pos + 4, "pHYs", 4) && n == 9 && b.Cabe(pos + 8, 9)) {
            if (b.U8(pos + 16) == 1) {
                // Pixels per metre times 0.0254 gives dpi: 11811 becomes about 300.
                c.DpiX = b.U32(pos + 8) * MetrosPorPolegada;
                c.DpiY = b.U32(pos + 12) * MetrosPorPolegada;
                c.Origem = QStringLiteral("pHYs");
            } else {
                c.Origem = QStringLiteral("pHYs sem unidade (só a proporção)");
            }
            return;
        }
        pos += 12 + n;
    }
}

void LerTiff(const TBytes &b, RCabecalhoImagem &c)
{
    RIfd ifd;
    c.Origem = QStringLiteral("TIFF sem resolução");
    if (!LerIfd0(b, 0, ifd))
        return;
    c.Orientacao = OrientacaoValida(ifd.Orientacao);
    c.Largura = ifd.Largura;
    c.Altura = ifd.Altura;
    if (DpiDoIfd(ifd, c.DpiX, c.DpiY))
        c.Origem = QStringLiteral("TIFF");
}

void LerBmp(TBytes b, RCabecalhoImagem &c)
{
    b.SetBigEndian(false);
    c.Origem = QStringLiteral("BMP sem resolução");
    // The header size at 14 selects the layout; sizes 12 and 40 or more are read, and any other
    // size leaves only Origem set.
    if (b.U32(14) == 12) { // the old OS/2 header: 16-bit sides
        c.Largura = b.U16(18);
        c.Altura = b.U16(20);
        return;
    }
    if (b.U32(14) < 40)
        return;
    // The sides are signed 32-bit values, and their absolute value is kept.
    c.Largura = std::abs(static_cast<qint64>(static_cast<int32_t>(b.U32(18))));
    c.Altura = std::abs(static_cast<qint64>(static_cast<int32_t>(b.U32(22)))); // negative: stored top-down
    const auto x = static_cast<int32_t>(b.U32(38));
    const auto y = static_cast<int32_t>(b.U32(42));
    // Both densities must be positive: 2835 pixels per metre gives about 72 dpi.
    if (x > 0 && y > 0) {
        c.DpiX = x * MetrosPorPolegada;
        c.DpiY = y * MetrosPorPolegada;
        c.Origem = QStringLiteral("BMP");
    }
}

} // namespace

TFormatoImagem FormatoPelosBytes(const QByteArray &dados)
{
    const TBytes b(reinterpret_cast<const uchar *>(dados.constData()), dados.size());
    // Empty data is Desconhecido; any other data that matches no signature is Outro.
    if (b.Tamanho() == 0)
        return TFormatoImagem::Desconhecido;
    if (b.Igual(0, "\xFF\xD8\xFF", 3))
        return TFormatoImagem::Jpeg;
    if (b.Igual(0, "\x89PNG\r\n\x1A\n", 8))
        return TFormatoImagem::Png;
    if (b.Igual(0, "II*\0", 4) || b.Igual(0, "MM\0*", 4))
        return TFormatoImagem::Tiff;
    // At least 26 bytes are required, enough for the BMP sides read at 18 and 22.
    if (b.Igual(0, "BM", 2) && b.Cabe(0, 26))
        return TFormatoImagem::Bmp;
    return TFormatoImagem::Outro;
}

RCabecalhoImagem LerCabecalhoImagem(const QByteArray &dados)
{
    RCabecalhoImagem c;
    c.Formato = FormatoPelosBytes(dados);
    const TBytes b(reinterpret_cast<const uchar *>(dados.constData()), dados.size());
    switch (c.Formato) {
    case TFormatoImagem::Jpeg:
        LerJpeg(b, c);
        break;
    case TFormatoImagem::Png:
        LerPng(b, c);
        break;
    case TFormatoImagem::Tiff:
        LerTiff(b, c);
        break;
    case TFormatoImagem::Bmp:
        LerBmp(b, c);
        break;
    case TFormatoImagem::Outro:
        c.Origem = QStringLiteral("formato sem resolução");
        break;
    case TFormatoImagem::Desconhecido:
        // Desconhecido leaves Origem empty.
        break;
    }
    return c;
}

namespace {

uint32_t Crc32(const QByteArray &dados)
{
    // PNG's CRC (ISO 3309), bit by bit: a chunk of 13 bytes is all it covers here.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : dados) {
        crc ^= static_cast<uchar>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void EscreverU32(QByteArray &b, qsizetype pos, uint32_t v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        // Big-endian puts the highest byte first: 9 is written as 00 00 00 09.
        const int deslocamento = bigEndian ? 8 * (3 - i) : 8 * i;
        b[pos + i] = char((v >> deslocamento) & 0xFF);
    }
}

// Every read from b happens before png is modified, since replace and insert can move png's
// buffer.
bool DefinirPhys(QByteArray &png, int dpiX, int dpiY)
{
    const TBytes b(reinterpret_cast<const uchar *>(png.constData()), png.size());
    if (!b.Igual(12, "IHDR", 4))
        return false;
    QByteArray pedaco("pHYs", 4);
    pedaco.resize(4 + 9);
    // Densities become pixels per metre, rounded: 300 dpi is 11811.02, stored as 11811.
    EscreverU32(pedaco, 4, static_cast<uint32_t>(std::lround(dpiX / MetrosPorPolegada)), true);
    EscreverU32(pedaco, 8, static_cast<uint32_t>(std::lround(dpiY / MetrosPorPolegada)), true);
    pedaco[12] = char(1); // metre
    QByteArray completo(4, '\0');
    EscreverU32(completo, 0, 9, true);
    completo += pedaco;
    completo.resize(completo.size() + 4);
    // The CRC covers the type and the data but not the length field.
    EscreverU32(completo, completo.size() - 4, Crc32(pedaco), true);
    qsizetype pos = 8;
    while (b.Cabe(pos, 8)) {
        const qsizetype n = b.U32(pos);
        if (b.Igual(pos + 4, "IDAT", 4) || b.Igual(pos + 4, "IEND", 4))
            break;
        if (b.Igual(pos + 4, "pHYs", 4)) {
            // An existing pHYs chunk found before the image data is replaced whole, all 12 + n
            // bytes of it.
            png.replace(pos, 12 + n, completo);
            return true;
        }
        pos += 12 + n;
    }
    // With the usual IHDR length of 13, the new chunk goes in at offset 33.
    png.insert(8 + 12 + b.U32(8), completo); // after IHDR
    return true;
}

bool DefinirBmp(QByteArray &bmp, int dpiX, int dpiY)
{
    const TBytes b(reinterpret_cast<const uchar *>(bmp.constData()), bmp.size(), false);
    // The 12-byte old header has no density fields, so it is refused.
    if (b.U32(14) < 40 || !b.Cabe(38, 8))
        return false;
    // 96 dpi is 3779.53 pixels per metre, stored as 3780.
    EscreverU32(bmp, 38, static_cast<uint32_t>(std::lround(dpiX / MetrosPorPolegada)), false);
    EscreverU32(bmp, 42, static_cast<uint32_t>(std::lround(dpiY / MetrosPorPolegada)), false);
    return true;
}

bool DefinirJfif(QByteArray &jpeg, int dpiX, int dpiY)
{
    qsizetype jfif = -1;
    const TBytes b(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size());
    // Only the first JFIF segment is looked for; returning false stops the walk once it is found.
    PercorrerSegmentosJpeg(b, [&](uint32_t marcador, qsizetype dados, qsizetype n, qsizetype) {
        if (marcador == 0xE0 && n >= 12 && b.Igual(dados, "JFIF\0", 5)) {
            jfif = dados;
            return false;
        }
        return true;
    });
    const auto escrever = [&jpeg](qsizetype dados, int x, int y) {
        // The unit byte is set to 1 and each density is stored as two big-endian bytes, so 300 is
        // stored as 01 2C; DefinirResolucao has already capped the values at 0xFFFF.
        jpeg[dados + 7] = char(1);
        jpeg[dados + 8] = char(x >> 8);
        jpeg[dados + 9] = char(x & 0xFF);
        jpeg[dados + 10] = char(y >> 8);
        jpeg[dados + 11] = char(y & 0xFF);
    };
    if (jfif >= 0) {
        escrever(jfif, dpiX, dpiY);
        return true;
    }
    // JFIF 1.01, no thumbnail, right after the start marker.
    QByteArray segmento("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x01\x00\x01\x00\x01\x00\x00", 18);
    jpeg.insert(2, segmento);
    // The segment was inserted at 2; its data starts after 2 bytes of marker and 2 bytes of
    // length.
    escrever(2 + 4, dpiX, dpiY);
    return true;
}

} // namespace

bool DefinirResolucao(QByteArray &dados, int dpiX, int dpiY)
{
    // The 0xFFFF cap comes from JFIF's two-byte densities and applies to every format; TIFF and
    // unknown data fall to false below.
    if (dpiX <= 0 || dpiY <= 0 || dpiX > 0xFFFF || dpiY > 0xFFFF)
        return false;
    switch (FormatoPelosBytes(dados)) {
    case TFormatoImagem::Jpeg:
        return DefinirJfif(dados, dpiX, dpiY);
    case TFormatoImagem::Png:
        return DefinirPhys(dados, dpiX, dpiY);
    case TFormatoImagem::Bmp:
        return DefinirBmp(dados, dpiX, dpiY);
    default:
        return false;
    }
}
