/*
 * Reads and edits INI text that may be UTF-8 or Windows-1252. TIniFile decodes a whole file with
 * DecodeText, and Parse turns it into an ordered list of sections holding key/value pairs. The
 * lookups search that list without regard to case, and the first match wins. IniWriteValue works
 * on the raw bytes instead: it splits the file into lines that keep their endings and finds the
 * section and key with the same header and comment tests. It then rewrites or inserts one line,
 * encoded in the file's own encoding, and leaves every other byte as it was.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// The code points of Windows-1252 bytes 0x80..0x9F; the undefined ones map
// to the C1 control of the same value, as the system's converter does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes outside 0x80..0x9F become the code point of the same value, because Windows-1252 agrees
// with Latin-1 there; for example, 0xE9 becomes U+00E9.
QString decodeCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            out += QChar(kCp1252High[b - 0x80]);
        else
            out += QChar(b);
    }
    return out;
}

// Code points below 0x80 and in 0xA0..0xFF are written as one byte of the same value. The others
// are searched for in the 32 table entries, and a character the table lacks is written as '?', so
// the text may not read back exactly as it was.
QByteArray encodeCp1252(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == u) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

// Text after the first ']' is ignored, so "[Geral] ; x" names Geral. A line that starts with '['
// but has no ']' is not a header, and Parse then reads it as a key line when it contains '='.
bool isSectionHeader(const QString &trimmed, QString *name)
{
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// Only whole lines count as comments; a ';' after a value stays part of that value.
bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// Splits without losing bytes: each entry is a line with its own ending.
QList<QByteArray> splitKeepingEndings(const QByteArray &bytes)
{
    // For example, "a\r\nb" gives "a\r\n" and "b", and empty input gives an empty list.
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            lines << bytes.mid(start, i - start + 1);
            start = i + 1;
        }
    }
    // A last line with no '\n' is kept too, so joining the entries gives back the input exactly.
    if (start < bytes.size())
        lines << bytes.mid(start);
    return lines;
}

// Only "\n" or "\r\n" is treated as an ending; a lone '\r' stays in the body.
QByteArray chompEnding(const QByteArray &line, QByteArray *ending)
{
    QByteArray body = line;
    QByteArray end;
    if (body.endsWith('\n')) {
        body.chop(1);
        end = "\n";
        if (body.endsWith('\r')) {
            body.chop(1);
            end = "\r\n";
        }
    }
    if (ending)
        *ending = end;
    return body;
}

} // namespace

QString TIniFile::DecodeText(const QByteArray &bytes, bool *wasUtf8)
{
    QByteArray data = bytes;
    // The BOM is dropped before decoding, so it never shows up as a character at the start of the
    // first section name.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // Any invalid sequence anywhere sends the whole file to Windows-1252, so a file is never
    // decoded half one way and half the other. Empty input decodes without error and reports
    // UTF-8.
    if (!utf8.hasError()) {
        if (wasUtf8)
            *wasUtf8 = true;
        return text;
    }
    if (wasUtf8)
        *wasUtf8 = false;
    return decodeCp1252(data);
}

bool TIniFile::Load(const QString &fileName)
{
    // The sections are cleared before the open, so a failed Load leaves the object empty, as the
    // header promises.
    FSections.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Parse(DecodeText(f.readAll()));
    return true;
}

TIniFile TIniFile::FromBytes(const QByteArray &bytes)
{
    TIniFile ini;
    ini.Parse(DecodeText(bytes));
    return ini;
}

// Lines before the first header are dropped because current is still null. A repeated section name
// becomes a second entry that the lookups never reach, since FindSection returns the first.
void TIniFile::Parse(const QString &text)
{
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed(); // also drops a trailing CR
        if (line.isEmpty() || isComment(line))
            continue;
        QString name;
        if (isSectionHeader(line, &name)) {
            FSections.append({name, {}});
            // The pointer is taken again after every append, because an append can move the list's
            // elements.
            current = &FSections.last();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || current == nullptr)
            continue;
        // The line is split at the first '=', so "a = b = c" gives key "a" and value "b = c". A
        // repeated key is kept twice, and ReadString returns the first.
        current->Values.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

const TIniFile::Section *TIniFile::FindSection(const QString &section) const
{
    for (const Section &s : FSections) {
        if (s.Name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *s = FindSection(section);
    if (!s)
        return false;
    for (const auto &kv : s->Values) {
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Section *s = FindSection(section);
    if (!s)
        return def;
    for (const auto &kv : s->Values) {
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return kv.second;
    }
    return def;
}

QList<QPair<QString, QString>> TIniFile::ReadSection(const QString &section) const
{
    const Section *s = FindSection(section);
    return s ? s->Values : QList<QPair<QString, QString>>{};
}

bool IniWriteValue(const QString &fileName, const QString &section, const QString &key, const QString &value, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };

    // A missing file starts as empty bytes, so the call creates the file with the section and the
    // key.
    QByteArray original;
    {
        QFile f(fileName);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                return fail(f.errorString());
            original = f.readAll();
        }
    }

    bool utf8 = true;
    // The file is decoded here only to learn its encoding; the text is discarded, and new lines
    // use the same encoding.
    TIniFile::DecodeText(original, &utf8);
    auto encode = [utf8](const QString &s) { return utf8 ? s.toUtf8() : encodeCp1252(s); };
    auto decodeLine = [utf8](const QByteArray &b) { return utf8 ? QString::fromUtf8(b) : decodeCp1252(b); };

    const bool hasBom = original.startsWith("\xEF\xBB\xBF");
    QList<QByteArray> lines = splitKeepingEndings(hasBom ? original.mid(3) : original);
    // CRLF is used when the file uses it anywhere or is empty, otherwise LF. It is applied only to
    // new lines and to a last line that lacks an ending.
    const QByteArray eol = original.contains("\r\n") || original.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");

    int sectionLine = -1;  // header of the first matching section
    int lastValueLine = -1; // last key line of that section
    int keyLine = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = decodeLine(chompEnding(lines[i], nullptr)).trimmed();
        QString name;
        if (isSectionHeader(text, &name)) {
            if (inSection)
                break; // only the first matching section counts
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                inSection = true;
                sectionLine = i;
                // The header itself is the insertion point while the section has no key lines, so
                // a new key goes right under the header.
                lastValueLine = i;
            }
            continue;
        }
        if (!inSection || text.isEmpty() || isComment(text))
            continue;
        const int eq = text.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Only key lines move this, so a key added later lands after the last key line and before
        // any blank or comment lines that follow it.
        lastValueLine = i;
        if (text.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            keyLine = i;
            break;
        }
    }

    if (keyLine >= 0) {
        QByteArray ending;
        const QByteArray body = chompEnding(lines[keyLine], &ending);
        const QString bodyText = decodeLine(body);
        const int eq = bodyText.indexOf(QLatin1Char('='));
        // Keep the key as it was written, blanks included; replace the value only.
        int valueStart = eq + 1;
        while (valueStart < bodyText.size() && (bodyText.at(valueStart) == QLatin1Char(' ') || bodyText.at(valueStart) == QLatin1Char('\t')))
            ++valueStart;
        lines[keyLine] = encode(bodyText.left(valueStart) + value) + ending;
    } else if (sectionLine >= 0) {
        QByteArray &prev = lines[lastValueLine];
        // Without this, the inserted line would run on into a last line that has no ending.
        if (!prev.endsWith('\n'))
            prev += eol;
        lines.insert(lastValueLine + 1, encode(key + QLatin1Char('=') + value) + eol);
    } else {
        if (!lines.isEmpty() && !lines.last().endsWith('\n'))
            lines.last() += eol;
        lines << encode(QLatin1Char('[') + section + QLatin1Char(']')) + eol;
        lines << encode(key + QLatin1Char('=') + value) + eol;
    }

    // The BOM is written back only when the file had one.
    QByteArray out = hasBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QByteArray &l : lines)
        out += l;

    // QSaveFile writes to a temporary file and renames it on commit, so the old file stays whole
    // when any step fails.
    QSaveFile save(fileName);
    if (!save.open(QIODevice::WriteOnly))
        return fail(save.errorString());
    if (save.write(out) != out.size())
        return fail(save.errorString());
    if (!save.commit())
        return fail(save.errorString());
    return true;
}
