#include "spreadsheetxls.h"

#include "spreadsheetbiff.h"
#include "spreadsheetole2.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The workbook is read from its stored cell records rather than through a
// library that turns numbers into dates and times by their formats and
// gives no formula results: a cell reads as the number the file holds, as
// in the .xlsx and .ods readers.

namespace {

namespace record {
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSharedStrings = 0x00FC;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kRichLabel = 0x00D6;
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kSharedFormula = 0x04BC;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kTable = 0x0236;
} // namespace record

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kBiff5 = 0x0500;
constexpr uint8_t kWorksheet = 0x00; // the sheet kind of a BOUNDSHEET record

const QString kPassword = QStringLiteral("the workbook is protected by a password");

QString damaged(const QString &what)
{
    return QStringLiteral("the workbook is damaged (%1)").arg(what);
}

// An RK number: 30 bits of either a signed integer or the high bits of a
// double, optionally to be divided by 100.
double rkValue(uint32_t rk)
{
    double value;
    if (rk & 0x02) {
        value = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

const char *errorText(uint8_t code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    case 0x2B: return "#GETTING_DATA";
    default: return nullptr;
    }
}

// The character set of a BIFF5 workbook's byte strings, by its code page.
QByteArray codePageName(uint16_t codePage)
{
    switch (codePage) {
    case 367: return "US-ASCII";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000:
    case 32768: return "macintosh";
    case 32769: return "windows-1252";
    default:
        break;
    }
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
        return "windows-" + QByteArray::number(codePage);
    return "cp" + QByteArray::number(codePage);
}

class WorkbookReader
{
public:
    WorkbookReader(std::string_view stream, bool bookStream, SheetCells &cells)
        : m_stream(stream), m_bookStream(bookStream), m_cells(cells)
    {
    }

    // Empty when the first worksheet was read, otherwise why it was not.
    // Throws BiffError on a damaged record, SheetCells::LimitError at a
    // limit.
    QString read()
    {
        size_t sheetOffset = 0;
        if (QString refusal = readGlobals(sheetOffset); !refusal.isEmpty())
            return refusal;
        readSheet(sheetOffset);
        return QString();
    }

private:
    QString readGlobals(size_t &sheetOffset)
    {
        BiffRecords records(m_stream, 0);
        BiffRecord r;
        if (!records.next(r))
            return damaged(QStringLiteral("its workbook stream is empty"));
        if (r.type != biff::kBof)
            return damaged(QStringLiteral("its workbook stream does not begin with a BOF record"));
        const uint16_t version = BiffReader(r).u16();
        m_biff5 = version == kBiff5 || (version != kBiff8 && m_bookStream);

        std::optional<size_t> firstWorksheet;
        while (records.next(r) && r.type != biff::kEof) {
            BiffReader in(r);
            switch (r.type) {
            case record::kFilePass:
                // What follows is encrypted.
                return kPassword;
            case record::kCodePage:
                m_codePage = in.u16();
                break;
            case record::kBoundSheet: {
                const uint32_t offset = in.u32();
                in.u8(); // shown or hidden: a hidden worksheet is still the first one
                if (in.u8() == kWorksheet && !firstWorksheet)
                    firstWorksheet = offset;
                break;
            }
            case record::kSharedStrings:
                if (!m_biff5)
                    readSharedStrings(in);
                break;
            default:
                break;
            }
        }
        if (!firstWorksheet)
            return QStringLiteral("the workbook holds no worksheet");
        if (m_biff5) {
            m_decoder = QStringDecoder(codePageName(m_codePage).constData(), QStringDecoder::Flag::Stateless);
            if (!m_decoder.isValid())
                return QStringLiteral("the workbook's text is in an unknown character set (code page %1)").arg(m_codePage);
        }
        sheetOffset = *firstWorksheet;
        return QString();
    }

    // XLUnicodeRichExtendedString after XLUnicodeRichExtendedString, as many
    // as the table says it holds or its records carry.
    void readSharedStrings(BiffReader &in)
    {
        in.u32(); // how many cells refer to the table
        const uint32_t unique = in.u32();
        for (uint32_t i = 0; i < unique && in.remaining() > 0; ++i) {
            in.richExtendedString(m_strings);
            if (m_strings.size() > m_cells.limits().textBytes)
                throw SheetCells::LimitError(QStringLiteral("the workbook's string table holds more than %1 bytes")
                                                 .arg(m_cells.limits().textBytes)
                                                 .toStdString());
            m_stringEnds.push_back(m_strings.size());
        }
    }

    std::string_view sharedString(uint32_t index, uint16_t row, uint16_t column) const
    {
        if (index >= m_stringEnds.size())
            throw BiffError(QStringLiteral("cell %1 refers to string %2 of a table of %3")
                                .arg(cellName(row, column)).arg(index).arg(m_stringEnds.size())
                                .toStdString());
        const size_t begin = index == 0 ? 0 : m_stringEnds[index - 1];
        return std::string_view(m_strings).substr(begin, m_stringEnds[index] - begin);
    }

    // A LABEL's or STRING's text: a BIFF8 string, or BIFF5 bytes in the
    // workbook's code page.
    const std::string &labelText(BiffReader &in)
    {
        m_text.clear();
        if (!m_biff5) {
            in.unicodeString(m_text);
            return m_text;
        }
        in.bytes(in.u16(), m_bytes);
        const bool ascii = std::all_of(m_bytes.begin(), m_bytes.end(), [](char c) { return (c & 0x80) == 0; });
        if (ascii) {
            m_text.swap(m_bytes);
        } else {
            const QString decoded = m_decoder.decode(QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())));
            m_text = decoded.toStdString();
        }
        m_bytes.clear();
        return m_text;
    }

    void addError(uint16_t row, uint16_t column, uint8_t code)
    {
        const char *text = errorText(code);
        if (!text)
            throw BiffError(QStringLiteral("cell %1 holds the unknown error code %2")
                                .arg(cellName(row, column)).arg(code).toStdString());
        m_cells.addText(row, column, text);
    }

    // The worksheet's cell records up to its EOF. A chart drawn on the
    // sheet is a substream of its own (BOF ... EOF) among them, whose
    // records are the chart's, not cells.
    void readSheet(size_t offset)
    {
        if (offset >= m_stream.size())
            throw BiffError("its first worksheet lies beyond the workbook stream");
        BiffRecords records(m_stream, offset);
        BiffRecord r;
        if (!records.next(r) || r.type != biff::kBof)
            throw BiffError("its first worksheet does not begin where the list of sheets says");
        int depth = 1;
        // A formula whose text result is in the STRING record after it.
        std::optional<std::pair<uint16_t, uint16_t>> pendingText;
        while (depth > 0 && records.next(r)) {
            if (r.type == biff::kBof) {
                ++depth;
                continue;
            }
            if (r.type == biff::kEof) {
                --depth;
                continue;
            }
            if (depth != 1)
                continue;
            if (r.type == record::kString) {
                if (pendingText) {
                    BiffReader in(r);
                    m_cells.addText(pendingText->first, pendingText->second, labelText(in));
                    pendingText.reset();
                }
                continue;
            }
            if (r.type == record::kSharedFormula || r.type == record::kArray || r.type == record::kTable)
                continue; // a formula's own records, which may stand before its STRING
            pendingText.reset();
            readCell(r, pendingText);
        }
    }

    void readCell(const BiffRecord &r, std::optional<std::pair<uint16_t, uint16_t>> &pendingText)
    {
        BiffReader in(r);
        switch (r.type) {
        case record::kNumber: {
            const auto [row, column] = position(in);
            m_cells.addNumber(row, column, in.f64());
            break;
        }
        case record::kRk: {
            const auto [row, column] = position(in);
            m_cells.addNumber(row, column, rkValue(in.u32()));
            break;
        }
        case record::kMulRk: {
            const uint16_t row = in.u16();
            const uint16_t first = in.u16();
            // Pairs of a format and a number, then the last column.
            const size_t count = in.remaining() >= 2 ? (in.remaining() - 2) / 6 : 0;
            for (size_t i = 0; i < count; ++i) {
                in.u16();
                m_cells.addNumber(row, int64_t(first) + int64_t(i), rkValue(in.u32()));
            }
            break;
        }
        case record::kLabelSst: {
            const auto [row, column] = position(in);
            m_cells.addText(row, column, sharedString(in.u32(), row, column));
            break;
        }
        case record::kLabel:
        case record::kRichLabel: {
            const auto [row, column] = position(in);
            m_cells.addText(row, column, labelText(in));
            break;
        }
        case record::kBoolErr: {
            const auto [row, column] = position(in);
            const uint8_t value = in.u8();
            if (in.u8() != 0)
                addError(row, column, value);
            else
                m_cells.addBool(row, column, value != 0);
            break;
        }
        case record::kFormula: {
            const auto [row, column] = position(in);
            // The cached result: a number, or when its last two bytes are
            // FFFF, a kind (0 text, 1 boolean, 2 error, 3 empty text) and
            // its value.
            const uint32_t low = in.u32();
            const uint64_t bits = low | (uint64_t(in.u32()) << 32);
            const uint8_t kind = uint8_t(bits);
            const uint8_t value = uint8_t(bits >> 16);
            if ((bits >> 48) != 0xFFFF) {
                double number;
                std::memcpy(&number, &bits, sizeof number);
                m_cells.addNumber(row, column, number);
            } else if (kind == 0) {
                pendingText = std::pair(row, column);
            } else if (kind == 1) {
                m_cells.addBool(row, column, value != 0);
            } else if (kind == 2) {
                addError(row, column, value);
            }
            break;
        }
        default:
            break;
        }
    }

    static std::pair<uint16_t, uint16_t> position(BiffReader &in)
    {
        const uint16_t row = in.u16();
        const uint16_t column = in.u16();
        in.u16(); // the cell's format, which the grid does not show
        return {row, column};
    }

    std::string_view m_stream;
    bool m_bookStream;
    SheetCells &m_cells;
    bool m_biff5 = false;
    // Byte strings of a workbook without a code page are taken as the
    // Cyrillic ANSI code page, as the suite's text files are.
    uint16_t m_codePage = 1251;
    QStringDecoder m_decoder;
    std::string m_strings;          // the string table, one string after another
    std::vector<size_t> m_stringEnds;
    std::string m_text, m_bytes;    // the text being read
};

} // namespace

bool readXlsWorkbook(QByteArrayView bytes, SheetCells &cells, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const Ole2Container container(bytes);
    if (!container.error().isEmpty())
        return fail(container.error());
    // A password-protected .xlsx is an OLE2 container with an encrypted package.
    if (container.hasStream(u"EncryptedPackage"))
        return fail(kPassword);
    // BIFF8 lives in "Workbook", BIFF5 in "Book".
    const bool bookStream = !container.hasStream(u"Workbook");
    if (bookStream && !container.hasStream(u"Book"))
        return fail(QStringLiteral("the file holds no Excel workbook"));
    try {
        QString reason;
        const std::optional<std::string> stream = container.readStream(bookStream ? u"Book" : u"Workbook", &reason);
        if (!stream)
            return fail(reason);
        WorkbookReader reader(*stream, bookStream, cells);
        if (const QString refusal = reader.read(); !refusal.isEmpty())
            return fail(refusal);
    } catch (const SheetCells::LimitError &e) {
        return fail(QString::fromStdString(e.what()));
    } catch (const BiffError &e) {
        return fail(damaged(QString::fromStdString(e.what())));
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("there is not enough memory to read the workbook"));
    }
    return true;
}
