/*
 * Turns lists of cells into an .xlsx by handing each cell to the libxlsxwriter call for its kind.
 * One workbook handle runs through it all and owns the sheets and the date format;
 * workbook_close() writes the file out and frees them, so nothing may use them afterwards. A
 * failure to create or to close the workbook ends the process through qFatal().
 */
#include "workbookfile.h"

#include <QFile>
#include <QtGlobal>
#include <xlsxwriter.h>

void writeWorkbook(const QString &path, const std::vector<WorkbookSheet> &sheets, bool inlineTexts)
{
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one begins, and its texts go into the cells, so
    // the cells have to come in row order.
    options.constant_memory = inlineTexts ? LXW_TRUE : LXW_FALSE;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    if (!workbook)
        qFatal("cannot create workbook %s", name.constData());
    lxw_format *dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm");
    for (const WorkbookSheet &sheet : sheets) {
        lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
        for (const WorkbookCell &cell : sheet.cells) {
            const auto row = lxw_row_t(cell.row);
            const auto column = lxw_col_t(cell.column);
            switch (cell.kind) {
            case WorkbookCell::Kind::Text:
                worksheet_write_string(worksheet, row, column, cell.text.c_str(), nullptr);
                break;
            case WorkbookCell::Kind::Number:
                worksheet_write_number(worksheet, row, column, cell.number, nullptr);
                break;
            case WorkbookCell::Kind::Bool:
                worksheet_write_boolean(worksheet, row, column, int(cell.number), nullptr);
                break;
            // Stored as a plain number; only the format makes it a date, so that 43832.5 shows as
            // 2020-01-02 12:00.
            case WorkbookCell::Kind::Date:
                worksheet_write_number(worksheet, row, column, cell.number, dateFormat);
                break;
            // libxlsxwriter calculates no formulas, so the result a reader finds is the one given
            // here.
            case WorkbookCell::Kind::NumberFormula:
                worksheet_write_formula_num(worksheet, row, column, cell.text.c_str(), nullptr, cell.number);
                break;
            case WorkbookCell::Kind::TextFormula:
                worksheet_write_formula_str(worksheet, row, column, cell.text.c_str(), nullptr,
                                            cell.cachedText.c_str());
                break;
            }
        }
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        qFatal("cannot write workbook %s", name.constData());
}
