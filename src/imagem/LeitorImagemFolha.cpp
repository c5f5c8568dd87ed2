/*
 * Turns a sheet's file or pixels into an opaque RGB32 image with its resolution, or into a failure
 * kind with a Portuguese message. LerArquivo gets the bytes through LerDoDisco and hands them to
 * LerDados. LerDados reads the header and refuses an oversized sheet before any decoding. It then
 * sends JPEG to TurboJPEG and every other format to QImageReader, and applies the EXIF orientation
 * and the stated resolution. DaImagem runs the same size, opacity and resolution checks on scanner
 * pixels, and GravarResolucao rewrites a file's header after reading it through the same disk
 * reader.
 */
#include "LeitorImagemFolha.h"

#include "core/Logger.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>

#include <turbojpeg.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace LeitorImagemFolha {

namespace {

// Qt's plugins refuse to allocate more than this for one image: the largest
// sheet at 8 bytes a pixel (16-bit RGBA, the widest format they decode to).
// The pixel count is checked from the header before decoding; this bounds
// the formats whose header does not give it.
constexpr int LimiteAlocacaoMb = static_cast<int>((PixelsMaximos * 8 + (1 << 20) - 1) >> 20);

QString Formatado(qint64 n)
{
    // Thousands with a dot, as Portuguese readers expect.
    QString texto = QString::number(n);
    // Walks from the right in steps of three so the dots fall on thousands: 69605736 becomes
    // 69605.736, then 69.605.736, and 9921 becomes 9.921, while 992 is left as it is.
    for (qsizetype i = texto.size() - 3; i > 0; i -= 3)
        texto.insert(i, QLatin1Char('.'));
    return texto;
}

// Only the failure fields are filled in: the image stays null and TamanhoOriginal stays invalid
// unless the caller sets it afterwards.
RImagemFolhaLida Falha(TFalhaLeitura falha, const QString &erro, const QString &detalhe = {})
{
    RImagemFolhaLida r;
    r.Falha = falha;
    r.Erro = erro;
    r.Detalhe = detalhe;
    return r;
}

QString MensagemGrande(const QString &nome, const QSize &tamanho)
{
    // The limits shown come from LarguraMaxima and AlturaMaxima, so the message follows any change
    // to those constants.
    return QStringLiteral("A imagem do arquivo [%1] tem %2 × %3 pixels, mais do que o programa abre: uma folha vai até "
                          "%4 × %5 pixels (A3 a 600 dpi). Digitalize a folha com uma resolução menor.")
        .arg(nome, Formatado(tamanho.width()), Formatado(tamanho.height()), Formatado(LarguraMaxima), Formatado(AlturaMaxima));
}

QString MensagemIncompleto(const QString &nome)
{
    return QStringLiteral("O arquivo [%1] está incompleto: os dados da imagem terminam antes do fim da folha (o arquivo "
                          "foi cortado ou não foi copiado inteiro). Digitalize ou copie a folha novamente.")
        .arg(nome);
}

QString MensagemDanificado(const QString &nome)
{
    return QStringLiteral("A imagem do arquivo [%1] está danificada: os seus dados não formam uma imagem válida. "
                          "Digitalize ou copie a folha novamente.")
        .arg(nome);
}

QString MensagemSemMemoria(const QString &nome, const QSize &tamanho)
{
    return QStringLiteral("Faltou memória para abrir a imagem do arquivo [%1] (%2 × %3 pixels). Feche outros programas e "
                          "tente novamente.")
        .arg(nome, Formatado(tamanho.width()), Formatado(tamanho.height()));
}

QString MensagemFormato(const QString &nome)
{
    return QStringLiteral("O arquivo [%1] não é uma imagem num formato que o programa lê (JPEG, PNG, TIFF, BMP, GIF...).")
        .arg(nome);
}

// EXIF orientation 1..8 as the mirror, flip and quarter turn that undo it,
// in the order Qt's readers apply them: mirror and flip, then a quarter
// turn clockwise.
struct ROrientacao
{
    bool Espelhar = false; // left-right
    bool Inverter = false; // top-bottom
    bool Girar90 = false;
};

ROrientacao DaExif(int o)
{
    // Orientation 1, 0 and every value outside 2..8 leave the image as decoded.
    switch (o) {
    case 2: return {true, false, false};
    case 3: return {true, true, false};
    case 4: return {false, true, false};
    case 5: return {false, true, true};
    case 6: return {false, false, true};
    case 7: return {true, false, true};
    case 8: return {true, true, true};
    default: return {};
    }
}

QImage Orientada(QImage imagem, int orientacao)
{
    const ROrientacao o = DaExif(orientacao);
    if (o.Espelhar || o.Inverter)
        imagem = std::move(imagem).mirrored(o.Espelhar, o.Inverter);
    if (o.Girar90)
        imagem = imagem.transformed(QTransform().rotate(90));
    // A null image from transformed, when its buffer can't be allocated, is passed back unchanged;
    // LerDados turns it into SemMemoria.
    return imagem;
}

// The smallest reduction the decoder offers that still covers 'previa'.
tjscalingfactor EscalaDaPrevia(int largura, int altura, const QSize &previa)
{
    // Starts at full size, so an invalid preview, or no factor that covers it, decodes the whole
    // image.
    tjscalingfactor melhor{1, 1};
    if (!previa.isValid())
        return melhor;
    int n = 0;
    const tjscalingfactor *fatores = tjGetScalingFactors(&n);
    for (int i = 0; fatores != nullptr && i < n; ++i) {
        const tjscalingfactor f = fatores[i];
        // Only 1/2, 1/4 and 1/8: the other factors cost more than a full decode.
        if (f.num != 1 || f.denom < 2)
            continue;
        const int w = TJSCALED(largura, f);
        const int h = TJSCALED(altura, f);
        // For 4960 × 7016 with a preview of 800 × 600: 1/2 gives 2480 × 3508, 1/4 gives 1240 ×
        // 1754 and 1/8 gives 620 × 877, whose height still reaches 600. So 1/8 is kept; TJSCALED
        // rounds up.
        const bool cobre = w >= previa.width() || h >= previa.height();
        // Comparing widths is enough because every candidate has numerator 1: a smaller width
        // means a larger denominator.
        if (cobre && w < TJSCALED(largura, melhor))
            melhor = f;
    }
    return melhor;
}

// A JPEG that failed is taken as cut when libjpeg says the file ended early
// or when its end-of-image marker is missing; a marker met inside the data
// ("premature end of data segment") of a whole file is damage.
bool Cortado(const QString &detalhe, const QByteArray &dados)
{
    // The end-of-image marker is looked for only in the last 16 bytes of the data.
    return detalhe.contains(QLatin1String("Premature end of JPEG file"))
           || !dados.right(16).contains(QByteArray("\xFF\xD9", 2));
}

struct RLiberarTj
{
    void operator()(void *h) const { tjDestroy(h); }
};

RImagemFolhaLida DecodificarJpeg(const QByteArray &dados, const QString &nome, const ROpcoes &opcoes)
{
    // The deleter calls tjDestroy, so the handle is freed on every return below, failures
    // included.
    std::unique_ptr<void, RLiberarTj> tj(tjInitDecompress());
    if (!tj)
        return Falha(TFalhaLeitura::SemMemoria, MensagemSemMemoria(nome, {}), QString::fromLocal8Bit(tjGetErrorStr2(nullptr)));
    const auto *bytes = reinterpret_cast<const unsigned char *>(dados.constData());
    const auto tamanho = static_cast<unsigned long>(dados.size());
    int largura = 0, altura = 0, subamostragem = 0, cores = 0;
    // Only the header is read here (size, subsampling, colour space), so an oversized sheet is
    // refused before any pixel buffer exists.
    if (tjDecompressHeader3(tj.get(), bytes, tamanho, &largura, &altura, &subamostragem, &cores) != 0) {
        const QString detalhe = QString::fromLocal8Bit(tjGetErrorStr2(tj.get()));
        const bool cortado = Cortado(detalhe, dados);
        return Falha(cortado ? TFalhaLeitura::Incompleto : TFalhaLeitura::Danificado,
                     cortado ? MensagemIncompleto(nome) : MensagemDanificado(nome), detalhe);
    }
    const QSize original(largura, altura);
    if (!TamanhoAceito(original)) {
        RImagemFolhaLida r = Falha(TFalhaLeitura::GrandeDemais, MensagemGrande(nome, original));
        r.TamanhoOriginal = original;
        return r;
    }
    // The size check above used the full dimensions; the output buffer below takes the scaled
    // ones.
    const tjscalingfactor escala = EscalaDaPrevia(largura, altura, opcoes.Previa);
    const int w = TJSCALED(largura, escala);
    const int h = TJSCALED(altura, escala);
    // Any warning of the decoder (corrupt data, premature end) refuses the
    // image: a sheet half grey must not be measured.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS | TJFLAG_ACCURATEDCT;
    QImage imagem;
    int resultado = 0;
    if (cores == TJCS_CMYK || cores == TJCS_YCCK) {
        // Print workflows write inverted CMYK (Adobe); Qt reads it the same way.
        QImage cmyk(w, h, QImage::Format_RGB32);
        if (cmyk.isNull())
            return Falha(TFalhaLeitura::SemMemoria, MensagemSemMemoria(nome, original));
        // The four CMYK bytes of each pixel are written straight into the RGB32 buffer, which has
        // the same bytes per pixel and stride; they are then converted in place.
        resultado = tjDecompress2(tj.get(), bytes, tamanho, cmyk.bits(), w, int(cmyk.bytesPerLine()), h, TJPF_CMYK, flags);
        if (resultado == 0) {
            for (int y = 0; y < h; ++y) {
                auto *linha = reinterpret_cast<QRgb *>(cmyk.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    const auto *p = reinterpret_cast<const uchar *>(linha + x);
                    const int k = p[3];
                    // Each channel is multiplied by K. With inverted CMYK the bytes already hold
                    // 255 minus the ink, so bytes (255, 128, 0, 255) give RGB (255, 128, 0), and a
                    // K byte of 0 gives black. Every byte is read before the store overwrites the
                    // pixel.
                    linha[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
                }
            }
        }
        // Moved even when decoding failed; the shared check below returns before the image is
        // used.
        imagem = std::move(cmyk);
    } else {
        imagem = QImage(w, h, QImage::Format_RGB32);
        if (imagem.isNull())
            return Falha(TFalhaLeitura::SemMemoria, MensagemSemMemoria(nome, original));
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        // Format_RGB32 keeps each pixel as a 32-bit 0xffRRGGBB word. In memory that is B, G, R, X
        // on little-endian and X, R, G, B on big-endian, hence the two pixel formats.
        const int formato = TJPF_BGRX;
#else
        const int formato = TJPF_XRGB;
#endif
        resultado = tjDecompress2(tj.get(), bytes, tamanho, imagem.bits(), w, int(imagem.bytesPerLine()), h, formato, flags);
    }
    // Both colour paths share this check. Because of TJFLAG_STOPONWARNING, a warning also lands
    // here, and Cortado splits the failures into cut and damaged.
    if (resultado != 0) {
        const QString detalhe = QString::fromLocal8Bit(tjGetErrorStr2(tj.get()));
        const bool cortado = Cortado(detalhe, dados);
        return Falha(cortado ? TFalhaLeitura::Incompleto : TFalhaLeitura::Danificado,
                     cortado ? MensagemIncompleto(nome) : MensagemDanificado(nome), detalhe);
    }
    RImagemFolhaLida r;
    r.Imagem = std::move(imagem);
    // TamanhoOriginal is the full size from the header, even when a preview scale made the image
    // smaller.
    r.TamanhoOriginal = original;
    return r;
}

QImage Opaca(QImage imagem)
{
    // Three cases: RGB32 is returned as it is, formats without alpha are converted, and images
    // with alpha are painted over white.
    if (imagem.format() == QImage::Format_RGB32)
        return imagem;
    if (!imagem.hasAlphaChannel())
        return std::move(imagem).convertToFormat(QImage::Format_RGB32);
    // Transparent parts are paper.
    QImage fundo(imagem.size(), QImage::Format_RGB32);
    // A failed allocation hands back the null image, which the caller reports as SemMemoria.
    if (fundo.isNull())
        return fundo;
    fundo.fill(Qt::white);
    QPainter pintor(&fundo);
    pintor.drawImage(0, 0, imagem);
    // Ends the painting so that fundo is complete before it is returned.
    pintor.end();
    return fundo;
}

RImagemFolhaLida DecodificarQt(const QByteArray &dados, const QString &nome, const ROpcoes &opcoes)
{
    // QBuffer needs a non-const array; the copy shares the same bytes through Qt's implicit
    // sharing.
    QByteArray copia = dados; // shared, not copied
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    leitor.setAutoTransform(false); // the orientation is applied once, below
    // The limit is set before canRead and read, so it bounds the whole decoding.
    leitor.setAllocationLimit(LimiteAlocacaoMb);
    if (!leitor.canRead())
        return Falha(TFalhaLeitura::FormatoDesconhecido, MensagemFormato(nome), leitor.errorString());
    // The size comes from the header and is invalid for formats that don't give one; such images
    // are checked only after decoding.
    const QSize tamanho = leitor.size();
    if (tamanho.isValid() && !TamanhoAceito(tamanho)) {
        RImagemFolhaLida r = Falha(TFalhaLeitura::GrandeDemais, MensagemGrande(nome, tamanho));
        r.TamanhoOriginal = tamanho;
        return r;
    }
    // Scales only when both sides exceed the preview. KeepAspectRatioByExpanding gives the
    // smallest size that still covers it, so 4960 × 7016 for a preview of 800 × 600 becomes 800 ×
    // 1131.
    if (opcoes.Previa.isValid() && tamanho.isValid()
        && (tamanho.width() > opcoes.Previa.width() && tamanho.height() > opcoes.Previa.height()))
        leitor.setScaledSize(tamanho.scaled(opcoes.Previa, Qt::KeepAspectRatioByExpanding));
    QImage imagem;
    if (!leitor.read(&imagem)) {
        const QString detalhe = leitor.errorString();
        // Every read error other than an unsupported format counts as damage.
        if (leitor.error() == QImageReader::UnsupportedFormatError)
            return Falha(TFalhaLeitura::FormatoDesconhecido, MensagemFormato(nome), detalhe);
        return Falha(TFalhaLeitura::Danificado, MensagemDanificado(nome), detalhe);
    }
    // Without a header size the decoded size stands for the original. A preview scale is only set
    // when the header size is valid, so original is never a scaled size.
    const QSize original = tamanho.isValid() ? tamanho : imagem.size();
    // Checking the decoded size as well bounds the formats whose header gave no size.
    if (!TamanhoAceito(original) || !TamanhoAceito(imagem.size())) {
        RImagemFolhaLida r = Falha(TFalhaLeitura::GrandeDemais, MensagemGrande(nome, original));
        r.TamanhoOriginal = original;
        return r;
    }
    RImagemFolhaLida r;
    r.Imagem = Opaca(std::move(imagem));
    // A null result means the buffer for the conversion or for the white background could not be
    // allocated.
    if (r.Imagem.isNull())
        return Falha(TFalhaLeitura::SemMemoria, MensagemSemMemoria(nome, original));
    r.TamanhoOriginal = original;
    return r;
}

int DpiInteiro(double dpi)
{
    // lround rounds halves away from zero: 299.5 gives 300 and 49.6 gives 50.
    return static_cast<int>(std::lround(dpi));
}

void Registrar(const QString &nome, const RImagemFolhaLida &r)
{
    // A success that has a plausible resolution is not logged; one without a resolution is logged
    // at Info, with the header's Origem.
    if (r.Falha == TFalhaLeitura::Nenhuma) {
        if (!r.TemResolucao())
            TLogger::GetInstance().Info(QStringLiteral("A imagem [%1] não informa uma resolução aceitável (%2).")
                                            .arg(nome, r.Cabecalho.Origem));
        return;
    }
    // Failures go to Warn, with the decoder's detail in parentheses when there is one.
    TLogger::GetInstance().Warn(QStringLiteral("Imagem da folha recusada: %1%2")
                                    .arg(r.Erro, r.Detalhe.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(r.Detalhe)));
}

QString MensagemErroSistema(const QString &nome, int erro)
{
    // ENOENT and ENOTDIR both mean the path leads to no file; any other errno is shown by its
    // number.
    if (erro == ENOENT || erro == ENOTDIR)
        return QStringLiteral("O arquivo [%1] não existe.").arg(nome);
    if (erro == EACCES || erro == EPERM)
        return QStringLiteral("O programa não tem permissão para ler o arquivo [%1].").arg(nome);
    return QStringLiteral("Não foi possível ler o arquivo [%1] (erro %2 do sistema).").arg(nome).arg(erro);
}

QString MensagemNaoRegular(const QString &nome, mode_t modo)
{
    if (S_ISDIR(modo))
        return QStringLiteral("[%1] é uma pasta, não uma imagem de folha.").arg(nome);
    return QStringLiteral("[%1] não é um arquivo comum (é um dispositivo, um pipe ou um soquete) e não pode ser lido como "
                          "imagem de folha.")
        .arg(nome);
}

RImagemFolhaLida LerDoDisco(const QString &arquivo, QByteArray &dados)
{
    const QByteArray caminho = QFile::encodeName(arquivo);
    struct stat info {};
    // stat follows links: a link to a device is a device.
    if (::stat(caminho.constData(), &info) != 0) {
        const int erro = errno;
        // Only a missing path maps to NaoEncontrado; every other stat error maps to ErroDeLeitura.
        return Falha(erro == ENOENT || erro == ENOTDIR ? TFalhaLeitura::NaoEncontrado : TFalhaLeitura::ErroDeLeitura,
                     MensagemErroSistema(arquivo, erro));
    }
    if (!S_ISREG(info.st_mode))
        return Falha(TFalhaLeitura::NaoRegular, MensagemNaoRegular(arquivo, info.st_mode));
    // Non-blocking: should the name become a FIFO meanwhile, open returns
    // at once; fstat below then refuses it.
    const int fd = ::open(caminho.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int erro = errno;
        return Falha(TFalhaLeitura::ErroDeLeitura, MensagemErroSistema(arquivo, erro));
    }
    // Closes fd on every return from here on.
    struct RFechar
    {
        int Fd;
        ~RFechar() { ::close(Fd); }
    } fechar{fd};
    // Checks the descriptor that was actually opened, since the name may now lead somewhere other
    // than what stat saw.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Falha(TFalhaLeitura::NaoRegular, MensagemNaoRegular(arquivo, info.st_mode));
    // Refused before any allocation, from the size fstat reports.
    if (info.st_size > BytesMaximos)
        return Falha(TFalhaLeitura::GrandeDemais,
                     QStringLiteral("O arquivo [%1] tem %2 MB, mais do que a imagem de uma folha ocupa.")
                         .arg(arquivo, Formatado(info.st_size >> 20)));
    // The buffer starts at the reported size, but the loop reads until read returns 0, because the
    // file may shrink or grow meanwhile.
    dados.resize(static_cast<qsizetype>(info.st_size));
    qsizetype lidos = 0;
    for (;;) {
        if (lidos == dados.size()) {
            // The file grew: read on, within the bound.
            if (dados.size() >= BytesMaximos)
                return Falha(TFalhaLeitura::GrandeDemais,
                             QStringLiteral("O arquivo [%1] é maior do que a imagem de uma folha ocupa.").arg(arquivo));
            // Grows 64 KiB at a time, up to BytesMaximos. A file that is still exactly its
            // reported size takes one such step just to reach its end.
            dados.resize(std::min<qsizetype>(BytesMaximos, dados.size() + 65536));
        }
        const ssize_t n = ::read(fd, dados.data() + lidos, size_t(dados.size() - lidos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int erro = errno;
            return Falha(TFalhaLeitura::ErroDeLeitura, MensagemErroSistema(arquivo, erro));
        }
        // read returning 0 is the end of the file. An empty file ends here with lidos at 0, which
        // LerDados reports as Vazio.
        if (n == 0)
            break;
        lidos += n;
    }
    // Drops the slack left by the last growth step or by a file that shrank.
    dados.resize(lidos);
    // A default result has Falha set to Nenhuma, which is what the callers test for.
    return {};
}

} // namespace

bool DpiPlausivel(double dpi)
{
    const int inteiro = DpiInteiro(dpi);
    // The rounded value is the one compared: 49.6 passes as 50, and 1200.5 fails as 1201.
    return dpi > 0 && inteiro >= DpiMinimo && inteiro <= DpiMaximo;
}

bool TamanhoAceito(const QSize &tamanho)
{
    // Tests the pixel count and the longer side. 9921 × 7016 (A3 landscape) passes, 8000 × 8000
    // passes at 64 million pixels, and 10000 × 100 fails on its longer side. The qint64 product
    // keeps int from overflowing.
    return tamanho.width() > 0 && tamanho.height() > 0
           && qint64(tamanho.width()) * tamanho.height() <= PixelsMaximos
           && std::max(tamanho.width(), tamanho.height()) <= AlturaMaxima;
}

RImagemFolhaLida LerDados(const QByteArray &dados, const QString &nome, const ROpcoes &opcoes)
{
    RImagemFolhaLida r;
    // Empty bytes are refused without reading a header.
    if (dados.isEmpty()) {
        r = Falha(TFalhaLeitura::Vazio, QStringLiteral("O arquivo [%1] está vazio.").arg(nome));
        Registrar(nome, r);
        return r;
    }
    const RCabecalhoImagem cabecalho = LerCabecalhoImagem(dados);
    // Refused before any decoding, from the header's own numbers.
    if (cabecalho.Largura > 0 && cabecalho.Altura > 0
        && (cabecalho.Largura > AlturaMaxima || cabecalho.Altura > AlturaMaxima
            || !TamanhoAceito(QSize(int(cabecalho.Largura), int(cabecalho.Altura))))) {
        // The sizes are clamped to INT_MAX only so they can be shown in the message.
        const QSize tamanho(int(std::min<qint64>(cabecalho.Largura, INT_MAX)), int(std::min<qint64>(cabecalho.Altura, INT_MAX)));
        r = Falha(TFalhaLeitura::GrandeDemais, MensagemGrande(nome, tamanho));
        r.TamanhoOriginal = tamanho;
        r.Cabecalho = cabecalho;
        Registrar(nome, r);
        return r;
    }
    try {
        // Every format other than JPEG, including an unrecognised one, goes to Qt, which then
        // reports FormatoDesconhecido.
        r = cabecalho.Formato == TFormatoImagem::Jpeg ? DecodificarJpeg(dados, nome, opcoes) : DecodificarQt(dados, nome, opcoes);
    } catch (const std::bad_alloc &) {
        // A std::bad_alloc thrown while decoding becomes SemMemoria with no size in the message.
        r = Falha(TFalhaLeitura::SemMemoria, MensagemSemMemoria(nome, {}));
    }
    // Every result that reaches this point keeps the header, for the log.
    r.Cabecalho = cabecalho;
    if (r.Falha == TFalhaLeitura::Nenhuma) {
        r.Imagem = Orientada(std::move(r.Imagem), cabecalho.Orientacao);
        if (r.Imagem.isNull()) {
            r = Falha(TFalhaLeitura::SemMemoria, MensagemSemMemoria(nome, r.TamanhoOriginal));
        } else if (DpiPlausivel(cabecalho.DpiX) && DpiPlausivel(cabecalho.DpiY)) {
            r.DpiX = DpiInteiro(cabecalho.DpiX);
            r.DpiY = DpiInteiro(cabecalho.DpiY);
            // A quarter turn swaps the axes the two resolutions belong to.
            if (DaExif(cabecalho.Orientacao).Girar90)
                std::swap(r.DpiX, r.DpiY);
        }
        // Transposed so that TamanhoOriginal describes the turned image: 4960 × 7016 with
        // orientation 6 becomes 7016 × 4960.
        if (DaExif(cabecalho.Orientacao).Girar90)
            r.TamanhoOriginal.transpose();
    }
    Registrar(nome, r);
    return r;
}

RImagemFolhaLida LerArquivo(const QString &arquivo, const ROpcoes &opcoes)
{
    QByteArray dados;
    RImagemFolhaLida r = LerDoDisco(arquivo, dados);
    // A disk failure is logged here, because LerDados, which logs every other outcome, is not
    // reached.
    if (r.Falha != TFalhaLeitura::Nenhuma) {
        Registrar(arquivo, r);
        return r;
    }
    return LerDados(dados, arquivo, opcoes);
}

RImagemFolhaLida DaImagem(const QImage &imagem, double dpiX, double dpiY, const QString &nome)
{
    RImagemFolhaLida r;
    if (imagem.isNull()) {
        r = Falha(TFalhaLeitura::Vazio, QStringLiteral("A imagem [%1] está vazia.").arg(nome));
    } else if (!TamanhoAceito(imagem.size())) {
        r = Falha(TFalhaLeitura::GrandeDemais, MensagemGrande(nome, imagem.size()));
        r.TamanhoOriginal = imagem.size();
    } else {
        // No orientation is applied here; the scanner's pixels are taken as they came.
        r.Imagem = Opaca(imagem);
        r.TamanhoOriginal = imagem.size();
        // The raw values and the origin go into the header so that Registrar can log what the
        // scanner gave.
        r.Cabecalho.DpiX = dpiX;
        r.Cabecalho.DpiY = dpiY;
        r.Cabecalho.Origem = QStringLiteral("scanner");
        if (r.Imagem.isNull()) {
            r = Falha(TFalhaLeitura::SemMemoria, MensagemSemMemoria(nome, imagem.size()));
        } else if (DpiPlausivel(dpiX) && DpiPlausivel(dpiY)) {
            r.DpiX = DpiInteiro(dpiX);
            r.DpiY = DpiInteiro(dpiY);
        }
    }
    Registrar(nome, r);
    return r;
}

QString GravarResolucao(const QString &arquivo, int dpiX, int dpiY)
{
    // The pair is checked before the file is read, so an out-of-range pair never touches the file.
    if (!DpiPlausivel(dpiX) || !DpiPlausivel(dpiY))
        return QStringLiteral("A resolução %1 × %2 dpi não é aceita (de %3 a %4 dpi).").arg(dpiX).arg(dpiY).arg(DpiMinimo).arg(DpiMaximo);
    QByteArray dados;
    // Uses the same rules as reading: a regular file, no larger than BytesMaximos.
    const RImagemFolhaLida lida = LerDoDisco(arquivo, dados);
    if (lida.Falha != TFalhaLeitura::Nenhuma)
        return lida.Erro;
    // DefinirResolucao edits the bytes in memory; false means the format is one it does not
    // handle.
    if (!DefinirResolucao(dados, dpiX, dpiY))
        return QStringLiteral("O arquivo [%1] está num formato em que o programa não grava a resolução.").arg(arquivo);
    QSaveFile saida(arquivo);
    // QSaveFile writes to a temporary file and replaces the original only on commit. A failed
    // open, a short write or a failed commit therefore leaves the original untouched.
    if (!saida.open(QIODevice::WriteOnly) || saida.write(dados) != dados.size() || !saida.commit()) {
        saida.cancelWriting();
        return QStringLiteral("Não foi possível gravar a resolução no arquivo [%1]. Verifique a permissão de acesso a esta pasta.")
            .arg(arquivo);
    }
    TLogger::GetInstance().Info(QStringLiteral("Resolução %1 × %2 dpi gravada no arquivo [%3].").arg(dpiX).arg(dpiY).arg(arquivo));
    return {};
}

} // namespace LeitorImagemFolha
