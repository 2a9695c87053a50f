#pragma once
#include "atomicfile.h"
#include "cp1251.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Reading and writing the suite's text files.
//
// Reading: a byte-order mark selects UTF-8 or UTF-16 LE/BE; without one, bytes
// that are valid UTF-8 are read as UTF-8, anything else as Windows-1251. CR, LF
// and CR LF end a line; a final line break adds no empty line.
//
// Writing: CR LF after every line; Windows-1251 without a byte-order mark when
// every character fits, otherwise UTF-8 with one. The old file is replaced
// atomically (atomicfile.h): a failed save leaves it as it was.
namespace textfile {

// Longest line a reader accepts; a longer one is an error naming the line.
constexpr size_t kMaxLineBytes = size_t(64) << 20;

// The text of one file as UTF-8, ready to be split into lines: mapped when
// the system allows (a very large file stays out of the heap), decoded in
// full from UTF-16 or damaged UTF-8, from Windows-1251 line by line.
class TextSource
{
public:
    // False, with a message naming the file, when it cannot be read.
    bool open(const QString &path, QString *error);

    // Calls onLine(line, number) with each line as UTF-8 and its number (from
    // 1); the view is valid only during the call. onLine returns false to stop
    // reading. Returns false, with a message naming the file and the line,
    // for a line longer than kMaxLineBytes.
    template<typename Handler>
    bool forEachLine(Handler &&onLine, QString *error);

    // The text forEachLine splits: UTF-8, or Windows-1251 bytes when
    // isWindows1251() (forEachLine decodes each line). For readers that split
    // the lines themselves, a part of the text on each core.
    std::string_view text() const { return m_bytes; }
    bool isWindows1251() const { return m_windows1251; }
    // Where in text() the line after the last one forEachLine handed out
    // begins; text().size() when it handed out every line.
    size_t resumeOffset() const { return m_resumeOffset; }
    // Done with text()[offset, offset + length) for now: when the text is
    // the file's mapping, the part's whole pages leave the process's
    // resident memory (they stay in the page cache, and reading them again
    // brings them back). A reader of a file of a gigabyte that turns it into
    // numbers so holds the numbers and not the file as well. Does nothing
    // for a text in memory.
    void release(size_t offset, size_t length);
    // "File "%1", line %2 is longer than %3 bytes."
    QString tooLongMessage(size_t lineNumber) const;

private:
    QString m_path;
    QFile m_file;
    QByteArray m_readBuffer;
    std::string m_decodedText;
    std::string_view m_bytes;
    bool m_textIsMapped = false; // text() lies in the file's mapping
    bool m_windows1251 = false;
    size_t m_resumeOffset = 0;
};

// Reads the file line by line without holding its lines: TextSource::open,
// then TextSource::forEachLine. A template, so that a loader's handler is
// inlined into the loop over millions of lines.
template<typename Handler>
bool forEachLine(const QString &path, Handler &&onLine, QString *error)
{
    TextSource source;
    return source.open(path, error) && source.forEachLine(onLine, error);
}

// All lines of a small file (language files, project headers).
std::optional<QStringList> readLines(const QString &path, QString *error);

// "Cannot open file "%1". %2" with the full path and the system's reason.
QString cannotOpenMessage(const QString &path, const QString &reason);

// Collects lines and writes them in one piece.
class Writer
{
public:
    void addLine(std::string_view utf8);
    void addLine(const QString &line);
    // Room for lines that the caller writes itself, several threads at once
    // if it likes: bytes of UTF-8 text after the lines so far, each line
    // with its CR LF; ascii tells whether every byte will be ASCII. Valid
    // until the writer changes again.
    char *addLineSpace(size_t bytes, bool ascii);
    // Lines of ASCII text, each with its CR LF already.
    void addAsciiLines(std::string_view lines);
    // Reserves room for about this many bytes of text.
    void reserve(qsizetype bytes) { m_utf8.reserve(size_t(bytes)); }

    // Replaces the file through replaceFile() (atomicfile.h): atomically,
    // following a link, refusing a folder, device or pipe. On failure the old
    // file is intact and error names the file and the reason.
    bool commit(const QString &path, QString *error) const;

private:
    std::string m_utf8;
    bool m_ascii = true;
};

// A file too large to hold as one text, written as it is computed: its first
// line, then lines of ASCII text (numbers), through an AtomicFile that
// replaces the target at commit(). The bytes are those Writer would write for
// the same lines: the encoding follows from the first line alone, since
// ASCII reads the same in both.
class StreamWriter
{
public:
    explicit StreamWriter(const QString &path);
    // Opens the temporary file and writes the first line (UTF-8).
    bool open(std::string_view firstLine, QString *error);
    // Lines of ASCII text, each with its CR LF already.
    bool write(std::string_view asciiLines, QString *error);
    // Replaces the target; nothing changes there unless this succeeds.
    bool commit(QString *error);

private:
    bool fail(QString *error);

    QString m_path;
    AtomicFile m_file;
};

// Writes the lines as one file through Writer.
bool writeLines(const QString &path, const QStringList &lines, QString *error);

// The first line start at or after offset in text, or text.size() when no
// line starts there. A line starts at the text's start, after an LF, and
// after a CR that no LF follows (CR LF is one break).
size_t lineStartAtOrAfter(std::string_view text, size_t offset);

// Where the line after the one ending at lineEnd (a CR or LF) begins.
inline const char *afterBreak(const char *lineEnd, const char *end)
{
    const char *next = lineEnd + 1;
    if (*lineEnd == '\r' && next < end && *next == '\n')
        ++next;
    return next;
}

namespace detail {

// Bit i is set when p[i] is CR or LF, for the 64 bytes from p.
inline uint64_t breakMask(const char *p)
{
    uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
        mask |= uint64_t(uint32_t(_mm_movemask_epi8(breaks))) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i)
        mask |= uint64_t(p[i] == '\r' || p[i] == '\n') << i;
#endif
    return mask;
}

// Finds the line breaks of a text in order, 64 bytes at a time. Lines of a
// table are a few bytes long: a search per line would stop, and mispredict its
// loop's end, every few bytes.
class BreakFinder
{
public:
    BreakFinder(const char *begin, const char *end) : m_block(begin), m_end(end) { load(); }

    // The first CR or LF at or after from, or the end of the text. from never
    // goes back: it is the text's start or just after a break found before.
    const char *next(const char *from)
    {
        uint64_t ahead = aheadOf(from);
        while (ahead == 0) {
            if (m_end - m_block <= 64)
                return m_end;
            m_block += 64;
            load();
            ahead = aheadOf(from);
        }
        return m_block + std::countr_zero(ahead);
    }

private:
    uint64_t aheadOf(const char *from) const
    {
        const size_t offset = from > m_block ? size_t(from - m_block) : 0;
        return offset < 64 ? m_mask & (~uint64_t(0) << offset) : 0;
    }

    void load()
    {
        if (m_end - m_block >= 64) {
            m_mask = breakMask(m_block);
            return;
        }
        // The last, short block: its bytes in a zeroed copy, so nothing past
        // the text is read (a mapped file may end at the end of its page).
        char last[64] = {};
        if (m_end > m_block) // an empty text may have no bytes to point at
            std::memcpy(last, m_block, size_t(m_end - m_block));
        m_mask = breakMask(last);
    }

    const char *m_block; // start of the 64 bytes that m_mask describes
    const char *const m_end;
    uint64_t m_mask = 0;
};

} // namespace detail

template<typename Handler>
bool TextSource::forEachLine(Handler &&onLine, QString *error)
{
    // CR, LF and CR LF end a line; a final break ends the last line and
    // starts none.
    const char *pos = m_bytes.data();
    const char *const end = pos + m_bytes.size();
    detail::BreakFinder breaks(pos, end);
    std::string decodedLine;
    m_resumeOffset = m_bytes.size();
    for (size_t lineNumber = 1; pos < end; ++lineNumber) {
        const char *const lineEnd = breaks.next(pos);
        const std::string_view line(pos, size_t(lineEnd - pos));
        if (line.size() > kMaxLineBytes) {
            if (error)
                *error = tooLongMessage(lineNumber);
            return false;
        }
        bool goOn;
        if (m_windows1251) {
            decodedLine.clear();
            cp1251::decodeAppend(line, decodedLine);
            goOn = onLine(std::string_view(decodedLine), lineNumber);
        } else {
            goOn = onLine(line, lineNumber);
        }
        if (lineEnd == end)
            break;
        pos = afterBreak(lineEnd, end);
        if (!goOn) {
            m_resumeOffset = size_t(pos - m_bytes.data());
            break;
        }
    }
    return true;
}

} // namespace textfile
