/*
 * Reads a program file's version block, a marker followed by NUL-separated "key=value" strings,
 * into a TVerInfo. The running program parses its own compiled-in block instead of opening the
 * file. Any other file is memory-mapped, or read whole when mapping fails, and then searched for
 * the marker. Ler parses what was found, and only a FileVersion of exactly four 16-bit numbers
 * turns the information on. Free functions build names from this version and compare dotted
 * versions.
 */
#include "ui/aplicacao/VerInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <functional>

#ifndef DORV_VERSION_MAJOR
#define DORV_VERSION_MAJOR 0
#define DORV_VERSION_MINOR 0
#define DORV_VERSION_PATCH 0
#define DORV_VERSION_TWEAK 0
#endif

// Two levels so that each macro's value, and not its name, is turned into a string.
#define DORV_STR2(x) #x
#define DORV_STR(x) DORV_STR2(x)

namespace {

#define DORV_VERSAO_ARQUIVO                                                                                            \
    DORV_STR(DORV_VERSION_MAJOR) "." DORV_STR(DORV_VERSION_MINOR) "." DORV_STR(DORV_VERSION_PATCH) "." DORV_STR(           \
        DORV_VERSION_TWEAK)

// The marker, then NUL-separated "key=value" strings, ended by an empty one.
// Language 0x0416 (Portuguese, Brazil), code page 0x04E4 (Windows-1252): the
// pair a Portuguese program declares.
[[gnu::used]] const char kBlocoVersao[] = "DORV-VERSIONINFO:\0"
                                          "Translation=041604E4\0"
                                          "FileVersion=" DORV_VERSAO_ARQUIVO "\0"
                                          "ProductName=Dorv\0"
                                          "CompanyName=Dorv Psicodiagnóstico\0"
                                          "FileDescription=Dorv\0";

// Put together at run time, so that the only copy of the whole marker in
// the file is the block's own.
QByteArray Marcador()
{
    return QByteArray("DORV-VERSION") + QByteArray("INFO:");
}

bool MesmoArquivo(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a file that does not exist, and two empty paths must not
    // count as the same file.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QByteArray TVerInfo::BlocoDoPrograma()
{
    // sizeof keeps the implicit final NUL, so the block ends in two NULs, the same shape the file
    // search cuts out.
    return QByteArray(kBlocoVersao, sizeof(kBlocoVersao));
}

TVerInfo::TVerInfo(const QString &fileName)
{
    // The running program answers from its own copy of the block, without reading the file.
    if (QCoreApplication::instance() && MesmoArquivo(fileName, QCoreApplication::applicationFilePath())) {
        Ler(BlocoDoPrograma());
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return;
    const qint64 size = file.size();
    // Mapping avoids copying a large executable; readAll is the fallback when map returns null.
    const uchar *dados = file.map(0, size);
    QByteArray copia;
    const char *inicio = nullptr;
    if (dados) {
        inicio = reinterpret_cast<const char *>(dados);
    } else {
        copia = file.readAll();
        inicio = copia.constData();
    }
    const char *fim = inicio + size;
    const QByteArray marcador = Marcador();
    // Boyer-Moore-Horspool search over the raw bytes; the first occurrence of the marker is taken.
    const char *achado = std::search(inicio, fim,
                                     std::boyer_moore_horspool_searcher(marcador.constBegin(), marcador.constEnd()));
    if (achado != fim) {
        // Up to the empty string that ends the block, within a sane length.
        const char *p = achado;
        const char *limite = std::min(fim, achado + 4096);
        // Stops on the first of two adjacent NULs, or at most 4096 bytes past the marker,
        // whichever comes first.
        while (p + 1 < limite && !(p[0] == '\0' && p[1] == '\0'))
            ++p;
        // The +1 keeps the NUL at p. The cut block therefore ends in a NUL and the split yields a
        // trailing empty part.
        Ler(QByteArray(achado, static_cast<int>(p - achado + 1)));
    }
}

void TVerInfo::Ler(const QByteArray &bloco)
{
    const QList<QByteArray> partes = bloco.split('\0');
    // A block that does not start with the marker leaves everything empty and FHasInfo false.
    if (partes.isEmpty() || partes.first() != Marcador())
        return;
    for (int i = 1; i < partes.size(); ++i) {
        const QString linha = QString::fromUtf8(partes[i]);
        const int igual = linha.indexOf(QLatin1Char('='));
        // Skips empty parts (indexOf gives -1) and parts with an empty key ("=x" gives 0).
        if (igual <= 0)
            continue;
        const QString chave = linha.left(igual);
        const QString valor = linha.mid(igual + 1);
        // Translation is kept apart, and every other key goes to FStrings, where a repeated key
        // keeps its last value.
        if (chave == QLatin1String("Translation"))
            FTranslation = valor;
        else
            FStrings.insert(chave, valor);
    }
    const QStringList numeros = FStrings.value(QStringLiteral("FileVersion")).split(QLatin1Char('.'));
    // Example: "1.2.3" has three parts, so FHasInfo stays false, even though FStrings and
    // FTranslation were filled; the getters below hide them.
    if (numeros.size() != 4)
        return;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint v = numeros[i].toUInt(&ok);
        // A part that is not a number, or is above 65535, drops the whole version: FFileVersion
        // may then be partly filled, but FHasInfo stays false.
        if (!ok || v > 0xFFFF)
            return;
        FFileVersion[static_cast<size_t>(i)] = static_cast<uint16_t>(v);
    }
    FHasInfo = true;
}

QString TVerInfo::FileVersionAsString() const
{
    if (!FHasInfo)
        return QString();
    return QString::asprintf("%d.%d.%d.%d", FFileVersion[0], FFileVersion[1], FFileVersion[2], FFileVersion[3]);
}

QString TVerInfo::GetString(const QString &key) const
{
    return FHasInfo ? FStrings.value(key) : QString();
}

QString TVerInfo::GetTranslation() const
{
    return FHasInfo ? FTranslation : QString();
}

QString GetProductFullVersionName(const QString &fileName)
{
    const TVerInfo info(fileName);
    if (!info.HasVersionInfo())
        return QString();
    return info.GetString(QStringLiteral("ProductName")) + QLatin1Char(' ') + info.FileVersionAsString();
}

QString GetApplicationFileVersion()
{
    // Built from the compile-time macros; no file is read.
    return QStringLiteral(DORV_VERSAO_ARQUIVO);
}

QString GetApplicationFullVersionName()
{
    return QStringLiteral("Dorv ") + GetApplicationFileVersion();
}

int CompareVersion(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const int n = std::max(pa.size(), pb.size());
    for (int i = 0; i < n; ++i) {
        // toLongLong yields 0 for a part that is not a number, so "1.a" equals "1.0".
        const long long va = i < pa.size() ? pa[i].trimmed().toLongLong() : 0;
        const long long vb = i < pb.size() ? pb[i].trimmed().toLongLong() : 0;
        if (va < vb)
            return -1;
        if (va > vb)
            return 1;
    }
    return 0;
}
