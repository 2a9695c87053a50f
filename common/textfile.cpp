#include "textfile.h"

#include "cp1251.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace textfile {

namespace {

enum class Encoding { Utf8, DamagedUtf8, Utf16Le, Utf16Be, Windows1251 };

bool isValidUtf8(const unsigned char *p, size_t n)
{
    size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: most of a table is digits and commas.
        if (i + 8 <= n) {
            uint64_t chunk;
            std::memcpy(&chunk, p + i, 8);
            if ((chunk & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// True when no byte has its high bit set; eight bytes at a time, since the
// writers add millions of short number lines.
bool isAscii(std::string_view text)
{
    uint64_t highBits = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, text.data() + i, 8);
        highBits |= chunk;
    }
    for (; i < text.size(); ++i)
        highBits |= static_cast<unsigned char>(text[i]);
    return (highBits & 0x8080808080808080ull) == 0;
}

Encoding detect(std::string_view &bytes)
{
    auto starts = [&](const char *bom, size_t n) {
        return bytes.size() >= n && std::memcmp(bytes.data(), bom, n) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3)) {
        bytes.remove_prefix(3);
        // The mark promises UTF-8, but a damaged file can break the promise;
        // its bad bytes become U+FFFD, so that readers only ever see UTF-8.
        return isValidUtf8(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size())
            ? Encoding::Utf8
            : Encoding::DamagedUtf8;
    }
    if (starts("\xFF\xFE", 2)) {
        bytes.remove_prefix(2);
        return Encoding::Utf16Le;
    }
    if (starts("\xFE\xFF", 2)) {
        bytes.remove_prefix(2);
        return Encoding::Utf16Be;
    }
    return isValidUtf8(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size())
        ? Encoding::Utf8
        : Encoding::Windows1251;
}

// The first CR or LF at or after p, or end. Lines of a table are a few bytes
// long, so eight bytes are tested at once instead of calling memchr twice per
// line: a byte b of the word is a break when b ^ CR or b ^ LF is zero.
const char *findBreak(const char *p, const char *const end)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        const uint64_t cr = word ^ (kOnes * '\r');
        const uint64_t lf = word ^ (kOnes * '\n');
        // The lowest set high bit marks the first zero byte exactly.
        const uint64_t zeros = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighBits;
        if (zeros)
            return p + (std::countr_zero(zeros) >> 3);
        p += 8;
    }
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// Splits ASCII-compatible text at CR, LF and CR LF; a final break ends the
// last line and starts none.
template<typename Handle>
bool splitLines(std::string_view text, Handle handle)
{
    const char *pos = text.data();
    const char *const end = pos + text.size();
    while (pos < end) {
        const char *const lineEnd = findBreak(pos, end);
        if (!handle(std::string_view(pos, size_t(lineEnd - pos))))
            return false;
        if (lineEnd == end)
            break;
        pos = lineEnd + 1;
        if (*lineEnd == '\r' && pos < end && *pos == '\n')
            ++pos;
    }
    return true;
}

QString tooLongMessage(const QString &path, size_t lineNumber)
{
    return QStringLiteral("File \"%1\", line %2 is longer than %3 bytes.")
        .arg(path).arg(lineNumber).arg(kMaxLineBytes);
}

} // namespace

QString cannotOpenMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

bool forEachLine(const QString &path, const LineHandler &onLine, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = cannotOpenMessage(path, file.errorString());
        return false;
    }
    // Mapping keeps even a very large file out of the heap.
    QByteArray readBuffer;
    std::string_view bytes;
    const qint64 size = file.size();
    if (size > 0) {
        if (uchar *mapped = file.map(0, size)) {
            bytes = std::string_view(reinterpret_cast<const char *>(mapped), size_t(size));
        } else {
            readBuffer = file.readAll();
            if (file.error() != QFileDevice::NoError) {
                if (error)
                    *error = cannotOpenMessage(path, file.errorString());
                return false;
            }
            bytes = std::string_view(readBuffer.constData(), size_t(readBuffer.size()));
        }
    }

    const Encoding encoding = detect(bytes);
    std::string decodedText;
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        QStringDecoder decoder(encoding == Encoding::Utf16Le ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE);
        const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        const QByteArray utf8 = text.toUtf8();
        decodedText.assign(utf8.constData(), size_t(utf8.size()));
        bytes = decodedText;
    } else if (encoding == Encoding::DamagedUtf8) {
        const QByteArray utf8 = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toUtf8();
        decodedText.assign(utf8.constData(), size_t(utf8.size()));
        bytes = decodedText;
    }

    size_t lineNumber = 0;
    bool tooLong = false;
    std::string decodedLine;
    const bool finished = splitLines(bytes, [&](std::string_view line) {
        ++lineNumber;
        if (line.size() > kMaxLineBytes) {
            tooLong = true;
            return false;
        }
        if (encoding == Encoding::Windows1251) {
            decodedLine.clear();
            cp1251::decodeAppend(line, decodedLine);
            return onLine(decodedLine, lineNumber);
        }
        return onLine(line, lineNumber);
    });
    if (tooLong) {
        if (error)
            *error = tooLongMessage(path, lineNumber);
        return false;
    }
    Q_UNUSED(finished);
    return true;
}

std::optional<QStringList> readLines(const QString &path, QString *error)
{
    QStringList lines;
    const bool ok = forEachLine(path, [&](std::string_view line, size_t) {
        lines.append(QString::fromUtf8(line.data(), qsizetype(line.size())));
        return true;
    }, error);
    if (!ok)
        return std::nullopt;
    return lines;
}

void Writer::addLine(std::string_view utf8)
{
    m_ascii = m_ascii && isAscii(utf8);
    m_utf8.append(utf8);
    m_utf8.append("\r\n", 2);
}

void Writer::addLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    addLine(std::string_view(utf8.constData(), size_t(utf8.size())));
}

bool Writer::commit(const QString &path, QString *error) const
{
    QByteArrayView bytes(m_utf8.data(), qsizetype(m_utf8.size()));
    QByteArray converted;
    if (!m_ascii) {
        // A U+FEFF that begins the text is text, not a byte-order mark to drop.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder(bytes);
        if (cp1251::canEncode(text))
            converted = cp1251::encode(text);
        // Windows-1251 bytes that also form valid UTF-8 ("Рџ" is the UTF-8 of
        // "П") would be read back as UTF-8, so such a text keeps UTF-8 and a mark.
        if (converted.isEmpty()
            || isValidUtf8(reinterpret_cast<const unsigned char *>(converted.constData()), size_t(converted.size()))) {
            converted = QByteArray("\xEF\xBB\xBF");
            converted.append(bytes);
        }
        bytes = converted;
    }

    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot save file \"%1\". %2").arg(path, reason);
        return false;
    };
    // Unbuffered, so that a write the disk refuses (full, over quota) fails
    // here: a buffered one can fail in commit()'s flush and still replace the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool writeLines(const QString &path, const QStringList &lines, QString *error)
{
    Writer writer;
    for (const QString &line : lines)
        writer.addLine(line);
    return writer.commit(path, error);
}

} // namespace textfile
