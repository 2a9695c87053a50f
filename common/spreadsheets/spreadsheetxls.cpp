#include "spreadsheetxls.h"

#include "spreadsheetole2.h"

#include <QFile>
#include <freexl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The largest sheet of the legacy format; the library holds a cell record
// for every cell of the declared dimensions, so larger ones are damaged.
constexpr unsigned kMaxXlsRows = 65536;
constexpr unsigned kMaxXlsColumns = 256;

class Handle
{
public:
    ~Handle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void *get() const { return m_handle; }
    const void **out() { return &m_handle; }

private:
    const void *m_handle = nullptr;
};

QString reason(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("there is not enough memory to read the workbook");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_BIFF_INVALID_BOF:
        return QStringLiteral("the file holds no Excel workbook");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("the workbook's text is in an unknown character set");
    default:
        return QStringLiteral("the workbook is damaged (error %1 of the .xls reader)").arg(code);
    }
}

// A password-protected .xlsx is an OLE2 container with an encrypted package.
bool isEncryptedPackage(QByteArrayView bytes)
{
    static const char16_t name[] = u"EncryptedPackage";
    QByteArray pattern;
    for (const char16_t c : std::u16string_view(name)) {
        pattern.append(char(c & 0xFF));
        pattern.append(char(c >> 8));
    }
    return bytes.indexOf(pattern) >= 0;
}

// The library gives dates and times as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS"
// and "HH:MM:SS".
void addDateText(SheetCells &cells, unsigned row, unsigned column, const char *text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) >= 3) {
        cells.addDateTime(row, column, year, month, day, hour, minute, second);
    } else if (std::sscanf(text, "%d:%d:%d", &hour, &minute, &second) == 3) {
        cells.addNumber(row, column, (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
    } else {
        cells.addText(row, column, text);
    }
}

// What the library read, record by record, from the child process that ran
// it to the reader: a kind, then its fields in this process's byte order.
//   'O'                      the workbook counts dates from 1904
//   'N' row column double    a number
//   'T' row column text      a text (length, then UTF-8)
//   'D' row column text      a date or time as the library writes it
//   'E' text                 the library failed: why
//   'K'                      done
class RecordWriter
{
public:
    explicit RecordWriter(int fd) : m_fd(fd) {}
    ~RecordWriter() { flush(); }

    void origin1904() { put('O'); }
    void number(unsigned row, unsigned short column, double value)
    {
        put('N');
        cell(row, column);
        raw(&value, sizeof value);
    }
    void text(char kind, unsigned row, unsigned short column, const char *utf8)
    {
        put(kind);
        cell(row, column);
        string(utf8);
    }
    void failed(const QString &message)
    {
        put('E');
        string(message.toUtf8().constData());
    }
    void done() { put('K'); }

private:
    void put(char kind) { raw(&kind, 1); }
    void cell(unsigned row, unsigned short column)
    {
        raw(&row, sizeof row);
        raw(&column, sizeof column);
    }
    void string(const char *utf8)
    {
        const uint32_t length = uint32_t(std::strlen(utf8));
        raw(&length, sizeof length);
        raw(utf8, length);
    }
    void raw(const void *data, size_t size)
    {
        m_buffer.append(static_cast<const char *>(data), size);
        if (m_buffer.size() >= kFlushBytes)
            flush();
    }
    void flush()
    {
        for (size_t done = 0; done < m_buffer.size();) {
            const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                ::_exit(1); // the reader went away
            done += size_t(written);
        }
        m_buffer.clear();
    }

    static constexpr size_t kFlushBytes = 1 << 16;
    int m_fd;
    std::string m_buffer;
};

// Reads the first worksheet with the library, record by record into out.
// Returns false with the reason when the library fails.
bool readWithLibrary(const QByteArray &localPath, QByteArrayView bytes, RecordWriter &out, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };

    // The metadata pass allocates no cells, so the declared size is checked
    // before the library reserves memory for it.
    unsigned rows = 0;
    unsigned short columns = 0;
    {
        Handle info;
        const int opened = freexl_open_info(localPath.constData(), info.out());
        if (opened != FREEXL_OK) {
            if (isEncryptedPackage(bytes))
                return fail(QStringLiteral("the workbook is protected by a password"));
            return fail(reason(opened));
        }
        // The library opens an encrypted workbook without error but gives
        // no handle for it.
        if (!info.get())
            return fail(QStringLiteral("the workbook is protected by a password"));
        unsigned int value = 0;
        if (freexl_get_info(info.get(), FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
            return fail(QStringLiteral("the workbook is protected by a password"));
        if (freexl_get_info(info.get(), FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
            return fail(QStringLiteral("the workbook holds no worksheet"));
        const int selected = freexl_select_active_worksheet(info.get(), 0);
        if (selected != FREEXL_OK)
            return fail(reason(selected));
        const int measured = freexl_worksheet_dimensions(info.get(), &rows, &columns);
        if (measured != FREEXL_OK)
            return fail(reason(measured));
        if (rows > kMaxXlsRows || columns > kMaxXlsColumns)
            return fail(QStringLiteral("the workbook is damaged (its first worksheet declares %1 rows and %2 "
                                       "columns, more than an .xls worksheet holds)")
                            .arg(rows).arg(columns));
    }

    Handle workbook;
    const int opened = freexl_open(localPath.constData(), workbook.out());
    if (opened != FREEXL_OK)
        return fail(reason(opened));
    if (!workbook.get())
        return fail(QStringLiteral("the workbook is protected by a password"));
    unsigned int dateMode = 0;
    if (freexl_get_info(workbook.get(), FREEXL_BIFF_DATEMODE, &dateMode) == FREEXL_OK
        && dateMode == FREEXL_BIFF_DATEMODE_1904)
        out.origin1904();
    const int selected = freexl_select_active_worksheet(workbook.get(), 0);
    if (selected != FREEXL_OK)
        return fail(reason(selected));
    const int measured = freexl_worksheet_dimensions(workbook.get(), &rows, &columns);
    if (measured != FREEXL_OK)
        return fail(reason(measured));

    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            const int read = freexl_get_cell_value(workbook.get(), row, column, &cell);
            if (read != FREEXL_OK)
                return fail(reason(read));
            switch (cell.type) {
            case FREEXL_CELL_INT:
                out.number(row, column, cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                out.number(row, column, cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                out.text('T', row, column, cell.value.text_value ? cell.value.text_value : "");
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                out.text('D', row, column, cell.value.text_value ? cell.value.text_value : "");
                break;
            default:
                break;
            }
        }
    }
    return true;
}

// Turns the records into cells as they arrive. Returns false once a record
// says the library failed (error says why) or the cells reach a limit.
class RecordReader
{
public:
    explicit RecordReader(SheetCells &cells) : m_cells(cells) {}

    // Takes the next bytes; false when reading should stop.
    bool take(const char *data, size_t size)
    {
        m_pending.append(data, size);
        size_t used = 0;
        bool goOn = true;
        try {
            while (goOn && !m_done) {
                const size_t length = recordLength(used);
                if (length == 0)
                    break;
                goOn = apply(m_pending.data() + used);
                used += length;
            }
        } catch (const SheetCells::LimitError &e) {
            setError(QString::fromStdString(e.what()));
            goOn = false;
        }
        m_pending.erase(0, used);
        return goOn && !m_done;
    }
    // True once the last record arrived and said the library succeeded.
    bool succeeded() const { return m_done && m_succeeded; }
    // Why the records stopped short of success, when they said or a limit did.
    const QString &message() const { return m_message; }

private:
    static constexpr size_t kCellBytes = sizeof(unsigned) + sizeof(unsigned short);

    // The length of the complete record at offset, or 0 while it is incomplete.
    size_t recordLength(size_t offset) const
    {
        const size_t available = m_pending.size() - offset;
        if (available == 0)
            return 0;
        const char *p = m_pending.data() + offset;
        auto withText = [&](size_t before) -> size_t {
            if (available < 1 + before + sizeof(uint32_t))
                return 0;
            uint32_t textLength;
            std::memcpy(&textLength, p + 1 + before, sizeof textLength);
            const size_t total = 1 + before + sizeof textLength + textLength;
            return available >= total ? total : 0;
        };
        switch (p[0]) {
        case 'N':
            return available >= 1 + kCellBytes + sizeof(double) ? 1 + kCellBytes + sizeof(double) : 0;
        case 'T':
        case 'D':
            return withText(kCellBytes);
        case 'E':
            return withText(0);
        default:
            return 1; // 'O', 'K', and anything else ends the records
        }
    }

    // Applies one complete record; false when reading should stop.
    bool apply(const char *p)
    {
        // Only the cell records hold a row and a column.
        unsigned row = 0;
        unsigned short column = 0;
        if (p[0] == 'N' || p[0] == 'T' || p[0] == 'D') {
            std::memcpy(&row, p + 1, sizeof row);
            std::memcpy(&column, p + 1 + sizeof row, sizeof column);
        }
        auto textAt = [](const char *q) {
            uint32_t length;
            std::memcpy(&length, q, sizeof length);
            return std::string(q + sizeof length, length);
        };
        switch (p[0]) {
        case 'O':
            m_cells.setOriginDate(1904, 1, 1);
            return true;
        case 'N': {
            double value;
            std::memcpy(&value, p + 1 + kCellBytes, sizeof value);
            m_cells.addNumber(row, column, value);
            return true;
        }
        case 'T':
            m_cells.addText(row, column, textAt(p + 1 + kCellBytes));
            return true;
        case 'D':
            addDateText(m_cells, row, column, textAt(p + 1 + kCellBytes).c_str());
            return true;
        case 'E':
            setError(QString::fromStdString(textAt(p + 1)));
            m_done = true;
            return false;
        case 'K':
            m_done = m_succeeded = true;
            return true;
        default:
            return false;
        }
    }

    void setError(const QString &message) { m_message = message; }

    SheetCells &m_cells;
    QString m_message;
    std::string m_pending;
    bool m_done = false;
    bool m_succeeded = false;
};

} // namespace

bool readXlsWorkbook(const QString &path, QByteArrayView bytes, SheetCells &cells, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QByteArray localPath = QFile::encodeName(path);
    if (const QString damage = inspectOle2Directory(bytes); !damage.isEmpty())
        return fail(isEncryptedPackage(bytes) ? QStringLiteral("the workbook is protected by a password") : damage);

    // The library (FreeXL 1.0.6) trusts the lengths inside the workbook's
    // records and reads past its buffers on a damaged file, which can end the
    // process. So it runs in a child process of its own: a workbook it cannot
    // read is reported as damaged, and the program goes on.
    int channel[2];
    if (::pipe(channel) != 0)
        return fail(QStringLiteral("the .xls reader cannot be started (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return fail(QStringLiteral("the .xls reader cannot be started (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (child == 0) {
        ::close(channel[0]);
        // A fault of the library ends the child quietly, whatever handlers
        // the program installed: the parent reports the workbook as damaged.
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            ::signal(fault, SIG_DFL);
        {
            RecordWriter out(channel[1]);
            QString reasonText;
            if (readWithLibrary(localPath, bytes, out, &reasonText))
                out.done();
            else
                out.failed(reasonText);
        }
        // No exit handlers: they belong to the parent.
        ::_exit(0);
    }
    ::close(channel[1]);

    RecordReader reader(cells);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || !reader.take(buffer, size_t(got)))
            break;
    }
    ::close(channel[0]);
    // Done, failed or stopped at a limit: the child has nothing more to say.
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (reader.succeeded())
        return true;
    return fail(reader.message().isEmpty() ? QStringLiteral("the workbook is damaged (the .xls reader failed on it)")
                                           : reader.message());
}
