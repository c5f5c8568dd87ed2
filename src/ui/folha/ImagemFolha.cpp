/*
 * Supplies the sheet image helpers: an A4-based resolution proposal, the open dialog's filter
 * list, and the JPEG writer. The filter list is built from the formats the installed Qt image
 * plugins can read. The writer stores a sheet with a given resolution, refuses names that already
 * exist, and goes through QSaveFile so that a failed write leaves no partial file.
 */
#include "ui/folha/ImagemFolha.h"

#include "ui/aplicacao/UiExceptions.h"

#include "core/Exceptions.h"
#include "imagem/LeitorImagemFolha.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>

namespace ImagemFolha {

namespace {

int DotsPerMeter(int dpi)
{
    // QImage keeps density as dots per metre: 300 dpi becomes 300 / 0.0254 ≈ 11811.02, rounded to
    // 11811.
    return static_cast<int>(std::lround(dpi / 0.0254));
}

} // namespace

int ResolucaoPropostaA4(const QSize &tamanho)
{
    const int lado = std::min(tamanho.width(), tamanho.height());
    // The shorter side is used, so a landscape scan proposes the same as a portrait one. At least
    // 1 is returned, so even an empty size yields a positive value.
    return std::max(1, static_cast<int>(std::lround(lado * 25.4 / LarguraA4Mm)));
}

QStringList FiltrosAbrir()
{
    // Names for the formats people know; the others go by their suffix.
    static const std::map<QByteArray, QString> nomes = {
        {"jpeg", QStringLiteral("JPEG")}, {"png", QStringLiteral("PNG")}, {"tiff", QStringLiteral("TIFF")},
        {"bmp", QStringLiteral("Bitmap do Windows")}, {"gif", QStringLiteral("GIF")}, {"webp", QStringLiteral("WebP")},
        {"pcx", QStringLiteral("PCX")}, {"ppm", QStringLiteral("Portable Pixmap")}, {"pgm", QStringLiteral("Portable Graymap")},
        {"pbm", QStringLiteral("Portable Bitmap")}, {"tga", QStringLiteral("Targa")}, {"xpm", QStringLiteral("X Pixmap")},
        {"xbm", QStringLiteral("X Bitmap")}, {"wbmp", QStringLiteral("Wireless Bitmap")}, {"icns", QStringLiteral("Apple Icon")},
        {"ico", QStringLiteral("Ícone do Windows")}, {"cur", QStringLiteral("Cursor do Windows")},
        {"svg", QStringLiteral("SVG")}, {"svgz", QStringLiteral("SVG comprimido")}};
    // Suffixes of one format that Qt lists separately.
    static const std::map<QByteArray, QByteArray> sinonimos = {{"jpg", "jpeg"}, {"tif", "tiff"}};

    std::map<QByteArray, QStringList> sufixos;
    for (const QByteArray &formato : QImageReader::supportedImageFormats()) {
        const auto s = sinonimos.find(formato);
        // Synonym suffixes share one key, so jpg and jpeg end up in one list, giving a filter such
        // as JPEG (*.jpeg *.jpg).
        sufixos[s != sinonimos.end() ? s->second : formato] << QStringLiteral("*.") + QString::fromLatin1(formato);
    }
    QStringList todos;
    QStringList filtros;
    // std::map iterates in key order, so the per-format filters come out alphabetical by format
    // key. They sit between the combined filter, put first, and the all-files filter, put last.
    for (auto &[formato, lista] : sufixos) {
        lista.removeDuplicates();
        // The key's own suffix is added when Qt listed only a synonym, so a reader offering just
        // jpg still matches .jpeg files.
        if (!lista.contains(QStringLiteral("*.") + QString::fromLatin1(formato)))
            lista.prepend(QStringLiteral("*.") + QString::fromLatin1(formato));
        todos << lista;
        const auto n = nomes.find(formato);
        const QString nome = n != nomes.end() ? n->second : QString::fromLatin1(formato).toUpper();
        filtros << QStringLiteral("%1 (%2)").arg(nome, lista.join(QLatin1Char(' ')));
    }
    filtros.prepend(QStringLiteral("Todas as imagens (%1)").arg(todos.join(QLatin1Char(' '))));
    filtros << QStringLiteral("Todos os arquivos (*)");
    return filtros;
}

void GravarJpeg(const QImage &imagem, int dpiX, int dpiY, const QString &arquivo)
{
    DORV_ASSERT(LeitorImagemFolha::DpiPlausivel(dpiX) && LeitorImagemFolha::DpiPlausivel(dpiY),
                QStringLiteral("Resolução da folha inválida: %1 x %2 dpi").arg(dpiX).arg(dpiY));
    QImage comResolucao = imagem; // shares the pixels
    comResolucao.setDotsPerMeterX(DotsPerMeter(dpiX));
    comResolucao.setDotsPerMeterY(DotsPerMeter(dpiY));
    // exists follows links and reports false for a link to nothing, so links are checked
    // separately and a dangling link is refused too.
    if (QFileInfo::exists(arquivo) || QFileInfo(arquivo).isSymLink())
        throw EFolhaDeTesteFileError(
            QStringLiteral("Falha ao incluir o arquivo [%1]. Já existe um arquivo com este nome na pasta.").arg(arquivo));
    QSaveFile arquivoSalvo(arquivo);
    bool ok = arquivoSalvo.open(QIODevice::WriteOnly);
    if (ok) {
        QImageWriter escritor(&arquivoSalvo, "jpeg");
        escritor.setQuality(QualidadeJpeg);
        // QSaveFile writes to a temporary file and replaces the target only on commit, which runs
        // only after a successful write. cancelWriting discards the temporary on failure, so the
        // name is never left holding a partial JPEG.
        ok = escritor.write(comResolucao) && arquivoSalvo.commit();
    }
    if (!ok) {
        arquivoSalvo.cancelWriting();
        throw EFolhaDeTesteFileError(
            QStringLiteral("Falha ao copiar o arquivo [%1]. Verifique a permissão de acesso a esta pasta.").arg(arquivo));
    }
}

} // namespace ImagemFolha
