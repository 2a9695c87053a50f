#include "textfile.h"

#include "atomicfile.h"
#include "parallelfor.h"
#include "prefault.h"

#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace textfile {

namespace {

enum class Encoding { Utf8, DamagedUtf8, Utf16Le, Utf16Be, Windows1251 };

bool isValidUtf8(const unsigned char *p, size_t n)
{
    size_t i = 0;
    while (i < n) {
        // ASCII 64 or 8 bytes at a time: most of a table is digits and commas.
#if defined(__SSE2__)
        if (i + 64 <= n) {
            __m128i highBits = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            for (int k = 1; k < 4; ++k)
                highBits = _mm_or_si128(highBits, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 16 * k)));
            if (_mm_movemask_epi8(highBits) == 0) {
                i += 64;
                continue;
            }
        }
#endif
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

// isValidUtf8 on every core for a large text: pieces of a fixed size, each
// moved on to the start of a character (past at most three continuation
// bytes), are valid each exactly when the whole text is, since a valid text
// cut at its characters' starts gives valid pieces and valid pieces joined
// give a valid text. A cut that meets a fourth continuation byte lies in no
// valid text.
bool isValidUtf8InPieces(const unsigned char *p, size_t n)
{
    constexpr size_t kPieceBytes = size_t(4) << 20;
    if (n <= kPieceBytes)
        return isValidUtf8(p, n);
    const auto isContinuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    std::vector<size_t> cuts{0};
    for (size_t at = kPieceBytes; at < n; at += kPieceBytes) {
        size_t cut = at;
        while (cut < n && cut < at + 3 && isContinuation(p[cut]))
            ++cut;
        if (cut < n && isContinuation(p[cut]))
            return false;
        cuts.push_back(std::max(cut, cuts.back()));
    }
    cuts.push_back(n);
    std::atomic<bool> valid{true};
    parallelFor(std::ptrdiff_t(cuts.size() - 1), [&](std::ptrdiff_t piece) {
        if (valid.load(std::memory_order_relaxed)
            && !isValidUtf8(p + cuts[size_t(piece)], cuts[size_t(piece) + 1] - cuts[size_t(piece)]))
            valid.store(false, std::memory_order_relaxed);
    });
    return valid.load();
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
        return isValidUtf8InPieces(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size())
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
    return isValidUtf8InPieces(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size())
        ? Encoding::Utf8
        : Encoding::Windows1251;
}

} // namespace

QString cannotOpenMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString TextSource::tooLongMessage(size_t lineNumber) const
{
    return QStringLiteral("File \"%1\", line %2 is longer than %3 bytes.")
        .arg(m_path).arg(lineNumber).arg(kMaxLineBytes);
}

bool TextSource::open(const QString &path, QString *error)
{
    m_path = path;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = cannotOpenMessage(path, m_file.errorString());
        return false;
    }
    std::string_view bytes;
    bool mapped = false;
    const qint64 size = m_file.size();
    if (size > 0) {
        if (uchar *mapping = m_file.map(0, size)) {
            bytes = std::string_view(reinterpret_cast<const char *>(mapping), size_t(size));
            mapped = true;
        } else {
            m_readBuffer = m_file.readAll();
            if (m_file.error() != QFileDevice::NoError) {
                if (error)
                    *error = cannotOpenMessage(path, m_file.errorString());
                return false;
            }
            bytes = std::string_view(m_readBuffer.constData(), size_t(m_readBuffer.size()));
        }
    }

    const Encoding encoding = detect(bytes);
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        QStringDecoder decoder(encoding == Encoding::Utf16Le ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE);
        const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        const QByteArray utf8 = text.toUtf8();
        m_decodedText.assign(utf8.constData(), size_t(utf8.size()));
        bytes = m_decodedText;
    } else if (encoding == Encoding::DamagedUtf8) {
        const QByteArray utf8 = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toUtf8();
        m_decodedText.assign(utf8.constData(), size_t(utf8.size()));
        bytes = m_decodedText;
    }
    m_windows1251 = encoding == Encoding::Windows1251;
    m_bytes = bytes;
    m_textIsMapped = mapped && (encoding == Encoding::Utf8 || encoding == Encoding::Windows1251);
    return true;
}

void TextSource::release([[maybe_unused]] size_t offset, [[maybe_unused]] size_t length)
{
#ifdef __linux__
    // Only a mapping: its pages come back from the file when read again,
    // where a text in the heap would read as zeros.
    if (!m_textIsMapped || length == 0)
        return;
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from = reinterpret_cast<uintptr_t>(m_bytes.data() + offset);
    const uintptr_t begin = (from + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (from + length) & ~(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
#endif
}

size_t lineStartAtOrAfter(std::string_view text, size_t offset)
{
    for (size_t p = offset; p < text.size(); ++p) {
        if (p == 0 || text[p - 1] == '\n' || (text[p - 1] == '\r' && text[p] != '\n'))
            return p;
    }
    return text.size();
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

char *Writer::addLineSpace(size_t bytes, bool ascii)
{
    m_ascii = m_ascii && ascii;
    const size_t at = m_utf8.size();
    if (m_utf8.capacity() < at + bytes)
        m_utf8.reserve(at + bytes);
    // The room's pages are faulted in on every core before it is cleared on
    // this one, which would otherwise fault in tens of megabytes alone.
    prefaultInParallel(m_utf8.data() + at, bytes);
    m_utf8.resize(at + bytes);
    return m_utf8.data() + at;
}

void Writer::addAsciiLines(std::string_view lines)
{
    m_utf8.append(lines);
}

void Writer::addLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    addLine(std::string_view(utf8.constData(), size_t(utf8.size())));
}

namespace {

// The bytes a file of this UTF-8 text holds: the text itself when it is
// ASCII, else Windows-1251 when every character fits, else UTF-8 with a mark.
QByteArray encodedForFile(QByteArrayView utf8)
{
    // A U+FEFF that begins the text is text, not a byte-order mark to drop.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(utf8);
    QByteArray converted;
    if (cp1251::canEncode(text))
        converted = cp1251::encode(text);
    // Windows-1251 bytes that also form valid UTF-8 ("Рџ" is the UTF-8 of
    // "П") would be read back as UTF-8, and bytes that begin like a byte-order
    // mark ("яю", "юя", "п»ї") as UTF-16 or UTF-8, so such a text keeps UTF-8
    // and a mark.
    const auto beginsLikeMark = [&converted] {
        return converted.startsWith("\xFF\xFE") || converted.startsWith("\xFE\xFF")
            || converted.startsWith("\xEF\xBB\xBF");
    };
    if (converted.isEmpty() || beginsLikeMark()
        || isValidUtf8(reinterpret_cast<const unsigned char *>(converted.constData()), size_t(converted.size()))) {
        converted = QByteArray("\xEF\xBB\xBF");
        converted.append(utf8);
    }
    return converted;
}

} // namespace

bool Writer::commit(const QString &path, QString *error) const
{
    const QByteArrayView bytes(m_utf8.data(), qsizetype(m_utf8.size()));
    if (m_ascii)
        return replaceFile(path, bytes, error);
    return replaceFile(path, encodedForFile(bytes), error);
}

StreamWriter::StreamWriter(const QString &path)
    : m_path(path)
    , m_file(path)
{
}

bool StreamWriter::fail(QString *error)
{
    if (error)
        *error = cannotSaveMessage(m_path, m_file.errorString());
    m_file.cancelWriting();
    return false;
}

bool StreamWriter::open(std::string_view firstLine, QString *error)
{
    // Unbuffered, as replaceFile() writes: a write the disk refuses fails
    // where it is made, not in commit().
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error);
    QByteArray line(firstLine.data(), qsizetype(firstLine.size()));
    line.append("\r\n");
    const QByteArray bytes = isAscii(firstLine) ? line : encodedForFile(line);
    return write(std::string_view(bytes.constData(), size_t(bytes.size())), error);
}

bool StreamWriter::write(std::string_view asciiLines, QString *error)
{
    if (m_file.write(asciiLines.data(), qint64(asciiLines.size())) != qint64(asciiLines.size()))
        return fail(error);
    return true;
}

bool StreamWriter::commit(QString *error)
{
    if (!m_file.commit()) {
        if (error)
            *error = cannotSaveMessage(m_path, m_file.errorString());
        return false;
    }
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
