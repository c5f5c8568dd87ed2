#pragma once

#include <QMap>
#include <QString>

#include <array>
#include <cstdint>

// The version information of a program file. Linux executables carry no
// version resource, so the build stamps one into the program: a block of
// "key=value" strings after a marker, which any built Dorv program holds and
// which this class finds again in the file (the running program answers from
// its own copy without reading anything). A file without the block has no
// version information.
class TVerInfo
{
public:
    explicit TVerInfo(const QString &fileName);

    bool HasVersionInfo() const { return FHasInfo; }
    // The four 16-bit parts of the file version; zeros without information.
    const std::array<uint16_t, 4> &FileVersion() const { return FFileVersion; }
    // "%d.%d.%d.%d" of the four parts; empty without information.
    QString FileVersionAsString() const;
    // A string of the first language/code-page pair ("ProductName",
    // "CompanyName", "FileVersion", ...); empty when missing.
    QString GetString(const QString &key) const;
    // The first language/code-page pair, "%4.4x%4.4x" (language, code page).
    QString GetTranslation() const;

    // The block the build stamped into this program, as it lies in the file.
    static QByteArray BlocoDoPrograma();

private:
    void Ler(const QByteArray &bloco);

    bool FHasInfo = false;
    std::array<uint16_t, 4> FFileVersion{};
    QString FTranslation;
    QMap<QString, QString> FStrings;
};

// The product name, a space and the file version ("Dorv 1.0.0.0"); empty for
// a file without version information.
QString GetProductFullVersionName(const QString &fileName);
// The running program's file version, "1.0.0.0".
QString GetApplicationFileVersion();
// The running program's "Dorv 1.0.0.0".
QString GetApplicationFullVersionName();

// Compares dotted versions part by part as integers (a part that is not a
// number counts as 0, missing parts as 0): -1, 0 or 1.
int CompareVersion(const QString &a, const QString &b);
