#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Read-only view of an INI file as earlier installations wrote it: sections
// in brackets, one key=value per line, names matched without regard to case.
// Bytes that are not valid UTF-8 are read as Windows-1252.
class TIniFile
{
public:
    // False when the file cannot be read; the object is then empty.
    bool Load(const QString &fileName);
    static TIniFile FromBytes(const QByteArray &bytes);

    bool SectionExists(const QString &section) const;
    // The value of the first matching key of the first matching section.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // Keys as written and trimmed values, in file order.
    QList<QPair<QString, QString>> ReadSection(const QString &section) const;

    // Decodes file bytes: UTF-8 (with or without BOM) or else Windows-1252.
    static QString DecodeText(const QByteArray &bytes, bool *wasUtf8 = nullptr);

private:
    struct Section
    {
        QString Name;
        QList<QPair<QString, QString>> Values;
    };
    const Section *FindSection(const QString &section) const;
    void Parse(const QString &text);

    QList<Section> FSections;
};

// Replaces the value of one key in the file, leaving every other byte as it
// was; adds the key (or the section and the key) when missing. The file is
// replaced atomically, so a failure never leaves half a file. Returns false,
// with the reason in *error, when the file cannot be read or written.
bool IniWriteValue(const QString &fileName, const QString &section, const QString &key, const QString &value, QString *error = nullptr);
