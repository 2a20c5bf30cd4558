/*
 * Turns one description of sheets into real .xlsx files by two separate routes: libxlsxwriter
 * called in this process, and openpyxl run in a Python child process. Both routes walk the same
 * sheets, rows and cells by position and test the cell variant in the same order, so one
 * TPeerSheet list yields comparable workbooks from either. The Python route first turns the cells
 * into JSON, which its script reads from standard input. Both report failure by returning false,
 * and splitReference serves only the merged ranges of the first route.
 */
#include "PeerWriters.h"

#include "import/SheetTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <xlsxwriter.h>

namespace qv::test {

namespace {

// Cell references such as "B12" as zero-based (row, column).
bool splitReference(const QString& aReference, int& aRow, int& aColumn)
{
    // Letters count as base-26 digits from 1 to 26, not 0 to 25: "AB12" gives 1 * 26 + 2 = 28, so
    // the zero-based column is 27 and the row 11.
    int column = 0;
    qsizetype i = 0;
    while (i < aReference.size() && aReference[i].isLetter())
        column = column * 26 + (aReference[i++].toUpper().unicode() - 'A' + 1);
    // A reference without digits fails in toInt, one without letters leaves column at -1, and "A0"
    // gives row -1; all three return false. The outputs are written even then, so callers must
    // test the result first.
    bool ok = false;
    aRow = aReference.mid(i).toInt(&ok) - 1;
    aColumn = column - 1;
    return ok && aRow >= 0 && aColumn >= 0;
}

} // namespace

TPeerRow headerRow(const QString& aLanguage)
{
    TPeerRow row;
    // One cell per template column in template order, so a cell's index is its template column
    // number.
    for (int column = 0; column < kTemplateColumnCount; ++column)
        row.push_back(templateHeader(column, aLanguage));
    return row;
}

bool writeWithXlsxWriter(const QString& aPath, const std::vector<TPeerSheet>& aSheets, bool aConstantMemory)
{
    const QByteArray path = aPath.toLocal8Bit();
    lxw_workbook_options options{};
    // In constant memory mode libxlsxwriter flushes a row once a later one begins, so cells must
    // arrive in row order, as the loops below deliver them.
    options.constant_memory = aConstantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        return false;
    // Formats belong to the workbook, which frees them on closing; one of each serves all the
    // sheets.
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* boldFormat = workbook_add_format(workbook);
    format_set_bold(boldFormat);
    for (const TPeerSheet& sheet : aSheets) {
        const QByteArray name = sheet.Name.toUtf8();
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, name.constData());
        // An empty variant or an unformatted blank matches no branch below, so the file holds no
        // cell at that place, while the following cells keep their columns.
        for (size_t r = 0; r < sheet.Rows.size(); ++r) {
            for (size_t c = 0; c < sheet.Rows[r].size(); ++c) {
                const TPeerCell& cell = sheet.Rows[r][c];
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                if (const auto* text = std::get_if<QString>(&cell)) {
                    worksheet_write_string(worksheet, row, col, text->toUtf8().constData(), nullptr);
                } else if (const auto* number = std::get_if<double>(&cell)) {
                    worksheet_write_number(worksheet, row, col, *number, nullptr);
                } else if (const auto* date = std::get_if<QDate>(&cell)) {
                    // With the time left at zero the stored serial is a whole number: 2020-01-15
                    // becomes 43845.
                    lxw_datetime value{date->year(), date->month(), date->day(), 0, 0, 0.0};
                    worksheet_write_datetime(worksheet, row, col, &value, dateFormat);
                } else if (const auto* blank = std::get_if<TBlankCell>(&cell); blank && blank->Formatted) {
                    // The library ignores a blank without a format, so the bold format is what
                    // makes this cell exist in the file.
                    worksheet_write_blank(worksheet, row, col, boldFormat);
                }
            }
        }
        // Merging comes after the cells because worksheet_merge_range writes the text of the first
        // cell itself. "A5:B5" becomes (4, 0) to (4, 1); a range that does not parse is skipped
        // without failing the call.
        for (const QString& range : sheet.Merged) {
            int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
            const QStringList ends = range.split(QLatin1Char(':'));
            if (ends.size() != 2 || !splitReference(ends[0], firstRow, firstCol) || !splitReference(ends[1], lastRow, lastCol))
                continue;
            // The merged range carries the text of its first cell.
            QString text;
            if (size_t(firstRow) < sheet.Rows.size() && size_t(firstCol) < sheet.Rows[size_t(firstRow)].size())
                if (const auto* value = std::get_if<QString>(&sheet.Rows[size_t(firstRow)][size_t(firstCol)]))
                    text = *value;
            worksheet_merge_range(worksheet, lxw_row_t(firstRow), lxw_col_t(firstCol), lxw_row_t(lastRow),
                                  lxw_col_t(lastCol), text.toUtf8().constData(), nullptr);
        }
    }
    // Closing is what assembles and writes the file, so output errors show up here. It also frees
    // the workbook, which must not be used afterwards.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool writeWithOpenpyxl(const QString& aPath, const std::vector<TPeerSheet>& aSheets, QString* aError)
{
    QJsonArray sheets;
    for (const TPeerSheet& sheet : aSheets) {
        QJsonArray rows;
        for (const TPeerRow& row : sheet.Rows) {
            QJsonArray cells;
            for (const TPeerCell& cell : row) {
                // Texts and numbers travel as plain JSON values. Dates and formatted blanks become
                // objects, so the script can tell a date from a text that looks like one, and null
                // holds the column of an absent cell.
                if (const auto* text = std::get_if<QString>(&cell))
                    cells.append(*text);
                else if (const auto* number = std::get_if<double>(&cell))
                    cells.append(*number);
                else if (const auto* date = std::get_if<QDate>(&cell))
                    cells.append(QJsonObject{{QStringLiteral("date"), date->toString(Qt::ISODate)}});
                else if (const auto* blank = std::get_if<TBlankCell>(&cell); blank && blank->Formatted)
                    cells.append(QJsonObject{{QStringLiteral("blank"), true}});
                else
                    cells.append(QJsonValue::Null);
            }
            rows.append(cells);
        }
        sheets.append(QJsonObject{{QStringLiteral("name"), sheet.Name},
                                  {QStringLiteral("rows"), rows},
                                  {QStringLiteral("merged"), QJsonArray::fromStringList(sheet.Merged)}});
    }
    // The script reads the sheets as JSON from standard input.
    static const char kScript[] = R"PY(
import datetime, json, sys
import openpyxl
from openpyxl.styles import Font
spec = json.load(sys.stdin)
book = openpyxl.Workbook()
book.remove(book.active)
for sheet in spec["sheets"]:
    ws = book.create_sheet(sheet["name"])
    for r, row in enumerate(sheet["rows"], start=1):
        for c, value in enumerate(row, start=1):
            if value is None:
                continue
            if isinstance(value, dict) and "date" in value:
                cell = ws.cell(row=r, column=c, value=datetime.date.fromisoformat(value["date"]))
                cell.number_format = "yyyy-mm-dd"
            elif isinstance(value, dict):
                ws.cell(row=r, column=c).font = Font(bold=True)
            else:
                ws.cell(row=r, column=c, value=value)
    for merged in sheet["merged"]:
        ws.merge_cells(merged)
book.save(sys.argv[1])
)PY";
    // The arguments go to Python without a shell, so the path needs no quoting. With -c the
    // script's argv[0] is "-c" and the path is argv[1].
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), aPath});
    if (!python.waitForStarted(30000)) {
        if (aError)
            *aError = QStringLiteral("/usr/bin/python3 does not start");
        return false;
    }
    python.write(QJsonDocument(QJsonObject{{QStringLiteral("sheets"), sheets}}).toJson());
    // json.load reads until end of input, so the child would wait until the timeout without this.
    // Qt closes the channel only after the buffered JSON has been written.
    python.closeWriteChannel();
    const bool finished = python.waitForFinished(60000);
    // The exit code means something only after a normal exit, hence the order of the tests. A
    // Python exception ends with code 1 and its traceback on standard error, which becomes the
    // reason.
    if (!finished || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        if (aError)
            *aError = QString::fromUtf8(python.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace qv::test
