/*
 * Reads one worksheet of a legacy .xls workbook into SheetCells through the freexl library. The
 * bytes serve for checks of the container and the path for the library, so both must belong to the
 * same file. readXlsWorkbook() opens the workbook twice: first for its metadata, to find passwords
 * and oversized dimensions, then in full to copy the cells. Numbers go over as they are, while
 * dates and times come as text and are taken apart by addDateText(). A failure can leave cells
 * partly filled.
 */
#include "spreadsheetxls.h"

#include "spreadsheetole2.h"

#include <QFile>
#include <freexl.h>

#include <cstdio>
#include <cstring>

namespace {

// The largest sheet of the legacy format; the library holds a cell record
// for every cell of the declared dimensions, so larger ones are damaged.
constexpr unsigned kMaxXlsRows = 65536;
constexpr unsigned kMaxXlsColumns = 256;

// Closes a freexl handle when its scope ends, on early returns too. An open call fills it through
// out(), once for each Handle, since a second call would overwrite a handle still to be closed. It
// may stay null even after a call that succeeded.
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
    // Codes that say something useful to a user get a sentence of their own; the others count as
    // damage and keep the number, so that the cause can still be looked up.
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
    // OLE2 directory names are UTF-16 with the low byte first, so "E" becomes 45 00. The whole
    // file is searched for the name without following the directory, so this works on a container
    // whose directory failed inspection. Callers use it just to word an error they already have.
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
    // sscanf returns how many fields it filled. "2024-03-05" fills 3 and leaves the time at
    // midnight; with a time it fills 6. "13:45:30" stops after the first number, as no dash
    // follows, and goes on to the next pattern.
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) >= 3) {
        cells.addDateTime(row, column, year, month, day, hour, minute, second);
    } else if (std::sscanf(text, "%d:%d:%d", &hour, &minute, &second) == 3) {
        // A time alone is a fraction of a day: 13:45:30 is 49530 seconds, and 49530 / 86400 is
        // about 0.5733.
        cells.addNumber(row, column, (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
    } else {
        cells.addText(row, column, text);
    }
}

} // namespace

bool readXlsWorkbook(const QString &path, QByteArrayView bytes, SheetCells &cells, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QByteArray localPath = QFile::encodeName(path);
    // An empty QString means the directory is in order. This comes before the library opens the
    // file.
    if (const QString damage = inspectOle2Directory(bytes); !damage.isEmpty())
        return fail(isEncryptedPackage(bytes) ? QStringLiteral("the workbook is protected by a password") : damage);

    // The metadata pass allocates no cells, so the declared size is checked
    // before the library reserves memory for it.
    unsigned rows = 0;
    unsigned short columns = 0;
    {
        // Lives in a block of its own, so the metadata handle is closed before the workbook is
        // opened in full.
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
        // Worksheet 0 is selected below, so there must be one at least.
        if (freexl_get_info(info.get(), FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
            return fail(QStringLiteral("the workbook holds no worksheet"));
        const int selected = freexl_select_active_worksheet(info.get(), 0);
        if (selected != FREEXL_OK)
            return fail(reason(selected));
        const int measured = freexl_worksheet_dimensions(info.get(), &rows, &columns);
        if (measured != FREEXL_OK)
            return fail(reason(measured));
        // The largest sheet passes, as these are counts and not indexes: 65536 rows by 256 columns
        // is still accepted.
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
    // Workbooks count days from 1900 or from 1904. The other origin is set before the first cell
    // is added; if the mode cannot be read, cells keeps the origin it has.
    if (freexl_get_info(workbook.get(), FREEXL_BIFF_DATEMODE, &dateMode) == FREEXL_OK
        && dateMode == FREEXL_BIFF_DATEMODE_1904)
        cells.setOriginDate(1904, 1, 1);
    // The selection belongs to a handle, so the one made on the metadata handle does not carry
    // over.
    const int selected = freexl_select_active_worksheet(workbook.get(), 0);
    if (selected != FREEXL_OK)
        return fail(reason(selected));
    // Measured again on this handle, and the loops below run to these figures.
    const int measured = freexl_worksheet_dimensions(workbook.get(), &rows, &columns);
    if (measured != FREEXL_OK)
        return fail(reason(measured));

    try {
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue cell;
                const int read = freexl_get_cell_value(workbook.get(), row, column, &cell);
                if (read != FREEXL_OK)
                    return fail(reason(read));
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    cells.addNumber(row, column, cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    cells.addNumber(row, column, cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    // A null text is passed on as an empty one, since both addText() and sscanf
                    // need a string.
                    cells.addText(row, column, cell.value.text_value ? cell.value.text_value : "");
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    addDateText(cells, row, column, cell.value.text_value ? cell.value.text_value : "");
                    break;
                // Cells of other types, such as empty ones, add nothing.
                default:
                    break;
                }
            }
        }
    } catch (const SheetCells::LimitError &e) {
        // Thrown when the cells pass a limit of SheetCells; its message becomes the error. The
        // handle is closed on return as on the other paths.
        return fail(QString::fromStdString(e.what()));
    }
    return true;
}
