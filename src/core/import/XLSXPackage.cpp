#include "import/XLSXPackage.h"

#include "import/XMLReader.h"
#include "import/XMLText.h"
#include "import/XZipArchive.h"
#include "platform/SafeRead.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qv {

namespace {

// Part kinds of the content-type table.
enum : int {
    kWorksheet = 0,
    kStyles = 1,
    kWorkbook = 2,
    kRelationships = 3,
    kSharedStrings = 4,
    kUnknownKind = 255
};

struct TXContentRow {
    int Kind;
    std::string_view ContentType;
    std::string_view RelationType;
};

// Searched top-down: a part's kind by its content type, a relationship's kind
// by its relationship type (so one to the shared strings gets kind 2).
constexpr TXContentRow kContentTable[] = {
    {kWorksheet, "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"},
    {kStyles, "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"},
    {kWorkbook, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"},
    {kWorkbook, "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"},
    {kRelationships, "application/vnd.openxmlformats-package.relationships+xml",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"},
    {kSharedStrings, "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml",
     "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"},
};

int kindOfContentType(std::string_view aType)
{
    for (const TXContentRow& row : kContentTable)
        if (row.ContentType == aType)
            return row.Kind;
    return kUnknownKind;
}

int kindOfRelationType(std::string_view aType)
{
    for (const TXContentRow& row : kContentTable)
        if (row.RelationType == aType)
            return row.Kind;
    return kUnknownKind;
}

struct TXItem {
    std::string name;
    std::string original; // the part name as listed, with its leading "/"
    int ftype;
};

struct TXRelations {
    std::string id;
    int ftype = kUnknownKind;
    std::string target;
    int fileid = -1;
    std::string name;
    std::string state;
    long long sheetid = 0;
};

// The read cannot go on: the archive, a part or a limit failed (status 2).
struct TXReadAbort {
    TXLimit Limit = TXLimit::None;
    qint64 Value = 0;
};

// A sheet read row by row came back to a row already handed over.
struct TXRowsNotInOrder {};

// What a sheet read row by row keeps of its rows for the merged ranges at
// its end: the columns each row used, so that a range counts the cells it
// makes exactly as a sheet holding every cell would.
class TXUsedColumns {
public:
    void clear()
    {
        FColumns.clear();
        FStart.clear();
        FTouched.clear();
    }
    // The cells of aRow, the rows in ascending order.
    template <class Columns> void addRow(int aRow, const Columns& aColumns)
    {
        while (FStart.size() <= size_t(aRow))
            FStart.push_back(quint32(FColumns.size()));
        for (const int column : aColumns) {
            if (column > 0xFFFF)
                throw TXRowsNotInOrder(); // beyond what this index holds: the sheet is read whole
            FColumns.push_back(quint16(column));
        }
        FStart.push_back(quint32(FColumns.size()));
    }
    // Marks (aCol, aRow) merged; true when the position held no cell yet.
    bool markMerged(int aCol, int aRow)
    {
        auto [entry, added] = FTouched.try_emplace(aRow);
        TTouched& touched = entry->second;
        if (added && size_t(aRow) + 1 < FStart.size())
            touched.Used.assign(FColumns.begin() + FStart[size_t(aRow)],
                                FColumns.begin() + FStart[size_t(aRow) + 1]);
        if (aCol < 16)
            touched.Mask |= quint16(1u << aCol);
        const auto place = std::lower_bound(touched.Used.begin(), touched.Used.end(), aCol);
        if (place != touched.Used.end() && *place == aCol)
            return false;
        touched.Used.insert(place, quint16(aCol));
        return true;
    }
    // The touched rows with merged columns below 16, by row.
    std::vector<std::pair<int, quint16>> mergedRows() const
    {
        std::vector<std::pair<int, quint16>> rows;
        for (const auto& [row, touched] : FTouched)
            if (touched.Mask != 0)
                rows.emplace_back(row, touched.Mask);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

private:
    struct TTouched {
        std::vector<quint16> Used; // ordered
        quint16 Mask = 0;
    };
    std::vector<quint16> FColumns;
    std::vector<quint32> FStart; // row r's columns lie in [FStart[r], FStart[r + 1])
    std::unordered_map<int, TTouched> FTouched;
};

std::string entryNameOf(const std::string& aPartName)
{
    return !aPartName.empty() && aPartName.front() == '/' ? aPartName.substr(1) : aPartName;
}

// aTarget relative to the folder that the relationship part aRelsEntry describes.
std::string resolveTarget(const std::string& aRelsEntry, const std::string& aTarget)
{
    if (!aTarget.empty() && aTarget.front() == '/')
        return aTarget.substr(1);
    std::string folder = aRelsEntry.substr(0, aRelsEntry.rfind('/') + 1); // "xl/_rels/"
    if (folder.size() >= 6 && folder.compare(folder.size() - 6, 6, "_rels/") == 0)
        folder.resize(folder.size() - 6);
    std::vector<std::string> parts;
    const std::string path = folder + aTarget;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += (result.empty() ? "" : "/") + part;
    return result;
}

std::string lowerCase(std::string aText)
{
    std::transform(aText.begin(), aText.end(), aText.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return aText;
}

// The number after the "rId" prefix, or -1.
long long relationNumber(const std::string& aId)
{
    long long value = 0;
    if (aId.size() <= 3 || !parseInteger(std::string_view(aId).substr(3), value) || value < 0)
        return -1;
    return value;
}

// Where the cells of one row have got to.
struct TXRowState {
    int Column = 0;
    int Widest = 0;
    bool HasData = false;
};

class TXPackageReader {
public:
    // Parts run to megabytes: larger reads cost fewer calls into the inflater.
    static constexpr int kReadLength = 64 << 10;

    TXPackageReader(TXWorkBook& aBook, TXZipArchive& aZip, const TXReadLimits& aLimits, TXReadReport& aReport,
                    IXRowSink* aSink = nullptr)
        : FBook(aBook), FZip(aZip), FLimits(aLimits), FReport(aReport),
          FShortcutCells(!aLimits.TagByTagCells), FSink(aSink)
    {
        FReader.setMaxBufferLength(kReadLength);
        FReader.setMaxTokenBytes(aLimits.MaxTokenBytes);
    }

    int run();

private:
    template <class Handler> bool readPart(const std::string& aEntry, Handler&& aHandler);

    void readContentTypes();
    void addFallbackRelationParts();
    bool readRelations(const TXItem& aItem);
    bool readSharedStrings(const TXItem& aItem);
    bool readWorkbookPart(const TXItem& aItem);
    void orderRelations();
    bool readWorksheet(const std::string& aEntry, const QString& aTitle);
    void readColumns(TXSheet& aSheet);
    void readSheetData(TXSheet& aSheet);
    void readMergedCells(TXSheet& aSheet);
    void rowDone(TXSheet& aSheet, long long aRow, qsizetype aTextMark);
    const std::string& cellText();
    TXTextSpan storeText(std::string_view aText);
    template <class TextOf>
    void takeCell(TXSheet& aSheet, long long aRow, TXRowState& aState, std::string_view aRef, bool aHasType,
                  std::string_view aType, TextOf&& aTextOf);
    TXCell* cellAt(TXSheet& aSheet, int aCol, int aRow);
    void growRows(TXSheet& aSheet, long long aCount);
    void growCols(TXSheet& aSheet, long long aCount);
    void visitCell();
    void checkText();
    [[noreturn]] static void stop(TXLimit aLimit, qint64 aValue) { throw TXReadAbort{aLimit, aValue}; }

    TXWorkBook& FBook;
    TXZipArchive& FZip;
    TXReadLimits FLimits;
    TXReadReport& FReport;
    bool FShortcutCells;
    IXRowSink* FSink;        // set: rows are handed over and freed as they are read
    TXUsedColumns FUsed;     // of the sheet being read row by row
    long long FLastRow = -1; // the row handed over last in that sheet
    bool FSheetDataSeen = false;
    qint64 FTextFreed = 0; // units of row texts freed again: they count against the budget all the same
    TXMLReader FReader;
    std::vector<TXItem> FItems;
    std::vector<TXRelations> FWorkbookRelations;
    std::string FWorkbookRelsEntry;
    bool FHaveWorkbookRelations = false;
    std::vector<TXTextSpan> FSharedStrings; // decoded once, shared by every cell that uses them
    std::string FText;                      // the text being gathered, kept to reuse its memory
    qsizetype FCells = 0;
    qint64 FInflated = 0;                         // over every part read so far
    qint64 FVisits = 0;                           // cells read or marked merged
    qint64 FGridRows = 0;                         // rows made over all sheets
    std::unordered_set<std::string> FReadEntries; // lower-case: each part is read once
};

// Streams one archive entry through the tag reader. False when the part is
// not the XML it should be (aHandler found no root element); a missing,
// damaged or oversized entry aborts the whole read.
template <class Handler> bool TXPackageReader::readPart(const std::string& aEntry, Handler&& aHandler)
{
    std::unique_ptr<TXZipEntry> entry = FZip.openEntry(aEntry, FLimits.MaxInflatedBytes - FInflated);
    if (!entry)
        throw TXReadAbort();
    FReader.EndRead();
    FReader.BeginReadStream(entry.get());
    const bool parsed = aHandler();
    const bool readFailed = FReader.ReadFailed();
    const bool tokenTooLong = FReader.TokenTooLong();
    FReader.EndRead();
    const bool finished = entry->finish();
    FInflated += entry->total();
    if (entry->tooLarge())
        stop(TXLimit::InflatedBytes, FLimits.MaxInflatedBytes);
    if (tokenTooLong)
        stop(TXLimit::TokenBytes, FLimits.MaxTokenBytes);
    if (readFailed || !finished)
        throw TXReadAbort();
    return parsed;
}

void TXPackageReader::readContentTypes()
{
    std::unordered_set<std::string> listed;
    readPart("[Content_Types].xml", [&] {
        while (FReader.ReadTag()) {
            if (!FReader.isClosed("Override"))
                continue;
            const int kind = kindOfContentType(FReader.Attributes().value("ContentType"));
            if (kind == kUnknownKind)
                continue;
            const std::string part(FReader.Attributes().value("PartName"));
            // A part listed again is the same part: it is read once.
            if (listed.insert(part).second)
                FItems.push_back({part, part, kind});
        }
        return true;
    });
}

// Packages that declare their relationship parts only by extension.
void TXPackageReader::addFallbackRelationParts()
{
    if (std::any_of(FItems.begin(), FItems.end(),
                    [](const TXItem& aItem) { return aItem.ftype == kRelationships; }))
        return;
    std::vector<std::string> candidates{"_rels/.rels", "xl/_rels/workbook.xml.rels"};
    for (const TXItem& item : FItems) {
        if (item.ftype != kWorkbook)
            continue;
        const std::string entry = entryNameOf(item.original);
        const size_t slash = entry.rfind('/') + 1;
        candidates.push_back(entry.substr(0, slash) + "_rels/" + entry.substr(slash) + ".rels");
        break;
    }
    for (const std::string& candidate : candidates) {
        const std::string part = "/" + candidate;
        const bool listed = std::any_of(FItems.begin(), FItems.end(),
                                        [&](const TXItem& aItem) { return aItem.original == part; });
        if (!listed && FZip.contains(candidate))
            FItems.push_back({part, part, kRelationships});
    }
}

bool TXPackageReader::readRelations(const TXItem& aItem)
{
    std::vector<TXRelations> relations;
    const std::string entry = entryNameOf(aItem.original);
    const bool parsed = readPart(entry, [&] {
        bool root = false;
        while (FReader.ReadTag()) {
            if (FReader.TagName() == "Relationships")
                root = true;
            if (!FReader.isClosed("Relationship"))
                continue;
            const TXAttributes& attributes = FReader.Attributes();
            const int kind = kindOfRelationType(attributes.value("Type"));
            if (kind == kUnknownKind)
                continue;
            TXRelations relation;
            relation.id = attributes.value("Id");
            relation.ftype = kind;
            relation.target = attributes.value("Target");
            relations.push_back(std::move(relation));
        }
        return root;
    });
    if (!parsed)
        return false;
    if (std::none_of(relations.begin(), relations.end(),
                     [](const TXRelations& aRelation) { return aRelation.ftype <= kWorkbook; }))
        return true;
    // Worksheet targets found through an index of the listed parts, by the
    // entry each target resolves to (no scan of the parts per relationship).
    std::unordered_map<std::string, int> byEntry;
    for (size_t i = 0; i < FItems.size(); ++i)
        byEntry.emplace(lowerCase(entryNameOf(FItems[i].original)), int(i));
    for (TXRelations& relation : relations) {
        if (relation.ftype != kWorksheet || relation.target.empty())
            continue;
        const auto found = byEntry.find(lowerCase(resolveTarget(entry, relation.target)));
        if (found != byEntry.end())
            relation.fileid = found->second;
    }
    FWorkbookRelations = std::move(relations);
    FWorkbookRelsEntry = entry;
    FHaveWorkbookRelations = true;
    return true;
}

bool TXPackageReader::readSharedStrings(const TXItem& aItem)
{
    return readPart(entryNameOf(aItem.original), [this] {
        bool root = false;
        while (FReader.ReadTag()) {
            if (FReader.isStart("sst") || FReader.isClosed("sst")) {
                root = true;
                long long count = 0;
                if (parseInteger(FReader.Attributes().value("count"), count) && count >= 0)
                    FSharedStrings.reserve(size_t(std::min<long long>(count, FLimits.MaxSharedStrings) + 1));
                continue;
            }
            const bool closedItem = FReader.isClosed("si");
            if (!FReader.isStart("si") && !closedItem)
                continue;
            if (qsizetype(FSharedStrings.size()) >= FLimits.MaxSharedStrings)
                stop(TXLimit::SharedStrings, FLimits.MaxSharedStrings);
            FText.clear();
            int phonetic = 0; // runs of a phonetic guide are not part of the text
            while (!closedItem && FReader.readToEnd("si")) {
                if (FReader.isStart("rPh"))
                    ++phonetic;
                else if (FReader.isEnd("rPh") && phonetic > 0)
                    --phonetic;
                else if (FReader.isEnd("t") && phonetic == 0)
                    FText += FReader.TextBeforeTag();
                if (qint64(FText.size()) > FLimits.MaxTextChars)
                    stop(TXLimit::TextChars, FLimits.MaxTextChars);
            }
            FSharedStrings.push_back(storeText(FText));
            checkText();
        }
        return root;
    });
}

bool TXPackageReader::readWorkbookPart(const TXItem& aItem)
{
    // Sheets find their relationship through an index by id (the first of
    // equal ids, as a scan would), not a scan per sheet.
    std::unordered_map<std::string, size_t> byId;
    for (size_t i = 0; i < FWorkbookRelations.size(); ++i)
        byId.emplace(FWorkbookRelations[i].id, i);
    return readPart(entryNameOf(aItem.original), [&] {
        bool root = false;
        while (FReader.ReadTag()) {
            if (FReader.TagName() == "workbook")
                root = true;
            if (!FReader.isClosed("sheet"))
                continue;
            const TXAttributes& attributes = FReader.Attributes();
            int idIndex = attributes.indexOf("r:id");
            for (int i = 0; idIndex < 0 && i < attributes.count(); ++i) {
                const std::string_view name = attributes.name(i);
                if (name.size() > 3 && name.compare(name.size() - 3, 3, ":id") == 0)
                    idIndex = i; // the relationships namespace under another prefix
            }
            if (idIndex < 0)
                continue;
            const auto found = byId.find(std::string(attributes.value(idIndex)));
            if (found != byId.end()) {
                TXRelations& relation = FWorkbookRelations[found->second];
                relation.name = decodeEntities(attributes.value("name"));
                long long sheetId = 0;
                relation.sheetid = parseInteger(attributes.value("sheetId"), sheetId) ? sheetId : -1;
                relation.state = std::string(attributes.value("state"));
            }
        }
        return root;
    });
}

// Sheets come out in the order of their relationship ids: by the number after
// "rId", ascending; ids without a number after those with one, as texts.
void TXPackageReader::orderRelations()
{
    std::stable_sort(FWorkbookRelations.begin(), FWorkbookRelations.end(),
                     [](const TXRelations& a, const TXRelations& b) {
                         const long long left = relationNumber(a.id);
                         const long long right = relationNumber(b.id);
                         if (left >= 0 && right >= 0)
                             return left < right;
                         if ((left >= 0) != (right >= 0))
                             return left >= 0;
                         return a.id < b.id;
                     });
}

void TXPackageReader::growRows(TXSheet& aSheet, long long aCount)
{
    if (aCount > FLimits.MaxRows)
        stop(TXLimit::SheetSize, FLimits.MaxRows);
    if (aCount > aSheet.RowCount()) {
        FGridRows += aCount - aSheet.RowCount();
        if (FGridRows > FLimits.MaxGridRows)
            stop(TXLimit::GridRows, FLimits.MaxGridRows);
        aSheet.setRowCount(int(aCount));
    }
}

void TXPackageReader::visitCell()
{
    if (++FVisits > FLimits.MaxCellVisits)
        stop(TXLimit::CellVisits, FLimits.MaxCellVisits);
}

void TXPackageReader::checkText()
{
    if (FBook.Texts.size() + FTextFreed > FLimits.MaxTextChars)
        stop(TXLimit::TextChars, FLimits.MaxTextChars);
}

void TXPackageReader::growCols(TXSheet& aSheet, long long aCount)
{
    if (aCount > FLimits.MaxCols)
        stop(TXLimit::SheetSize, FLimits.MaxCols);
    if (aCount > aSheet.ColCount())
        aSheet.setColCount(int(aCount));
}

TXCell* TXPackageReader::cellAt(TXSheet& aSheet, int aCol, int aRow)
{
    if (!aSheet.contains(aCol, aRow))
        return nullptr;
    const qsizetype before = aSheet.cellObjectCount();
    TXCell* cell = aSheet.GetCell(aCol, aRow);
    if (aSheet.cellObjectCount() != before && ++FCells > FLimits.MaxCells)
        stop(TXLimit::Cells, FLimits.MaxCells);
    return cell;
}

void TXPackageReader::readColumns(TXSheet& aSheet)
{
    long long index = 0;
    while (FReader.readToEnd("cols")) {
        if (FReader.TagName() != "col" || (FReader.TagType() != xttStart && FReader.TagType() != xttClosed))
            continue;
        if (FReader.Attributes().has("width"))
            growCols(aSheet, index + 1);
        ++index;
    }
}

// The text of the current "c" element: the texts before its "v" and "t" end
// tags, joined with CR LF.
const std::string& TXPackageReader::cellText()
{
    FText.clear();
    bool first = true;
    while (FReader.readToEnd("c")) {
        if (FReader.TagType() != xttEnd || (FReader.TagName() != "v" && FReader.TagName() != "t"))
            continue;
        if (!first)
            FText += "\r\n";
        FText += FReader.TextBeforeTag();
        first = false;
        if (qint64(FText.size()) > FLimits.MaxTextChars)
            stop(TXLimit::TextChars, FLimits.MaxTextChars);
    }
    return FText;
}

// A text as written, with its entities and character references decoded,
// added to the workbook's texts.
TXTextSpan TXPackageReader::storeText(std::string_view aText)
{
    if (aText.find('&') == std::string_view::npos)
        return FBook.Texts.addUtf8(aText);
    return FBook.Texts.addUtf8(decodeEntities(aText));
}

void TXPackageReader::readSheetData(TXSheet& aSheet)
{
    // A second sheetData goes back to rows already handed over.
    if (FSink && std::exchange(FSheetDataSeen, true))
        throw TXRowsNotInOrder();
    growRows(aSheet, 1);
    long long row = 0;
    long long lastRowWithData = 0;
    int widest = 0;
    TXSimpleCell simple;
    while (FReader.readToEnd("sheetData")) {
        const bool closedRow = FReader.isClosed("row");
        if (!FReader.isStart("row") && !closedRow)
            continue;
        TXRowState state;
        long long number = 0;
        if (parseInteger(FReader.Attributes().value("r"), number) && number >= 1) {
            row = number - 1;
            growRows(aSheet, number);
        } else if (row >= FLimits.MaxRows) {
            throw TXReadAbort(); // a row after the last one a sheet can have
        }
        if (FSink && row <= FLastRow)
            throw TXRowsNotInOrder();
        const qsizetype textMark = FBook.Texts.size();
        while (!closedRow) {
            if (FShortcutCells && !FReader.isEnd("row") && FReader.takeSimpleCell(simple)) {
                takeCell(aSheet, row, state, simple.Ref, simple.HasType, simple.Type,
                         [&simple]() { return simple.Text; });
                continue;
            }
            if (!FReader.readToEnd("row"))
                break;
            const bool closedCell = FReader.isClosed("c");
            if (!FReader.isStart("c") && !closedCell)
                continue;
            const TXAttributes& attributes = FReader.Attributes();
            const int typeIndex = attributes.indexOf("t");
            takeCell(aSheet, row, state, attributes.value("r"), typeIndex >= 0,
                     typeIndex >= 0 ? attributes.value(typeIndex) : std::string_view(),
                     [&]() -> std::string_view {
                         if (closedCell) {
                             FText.clear();
                             return FText;
                         }
                         return cellText();
                     });
        }
        widest = std::max(widest, state.Widest);
        if (state.HasData)
            lastRowWithData = row;
        if (FSink)
            rowDone(aSheet, row, textMark);
        ++row;
        // The row after the last one is not made (row 1 048 576 is legal).
        growRows(aSheet, std::min<long long>(row + 1, FLimits.MaxRows));
    }
    aSheet.setColCount(widest);
    aSheet.setRowCount(int(lastRowWithData + 1));
}

// A row read row by row is complete: the sink takes it, then its cells and
// texts are freed (the header row's stay for the sheet's end).
void TXPackageReader::rowDone(TXSheet& aSheet, long long aRow, qsizetype aTextMark)
{
    const int row = int(aRow);
    FLastRow = aRow;
    std::array<int, 32> few{};
    std::vector<int> columns;
    qsizetype count = 0;
    aSheet.forEachUsedCell(row, [&](const TXCell& aCell) {
        if (count < qsizetype(few.size()))
            few[size_t(count)] = aCell.Col();
        else
            columns.push_back(aCell.Col());
        ++count;
    });
    if (count <= qsizetype(few.size())) {
        FUsed.addRow(row, std::span<const int>(few.data(), size_t(count)));
    } else {
        columns.insert(columns.begin(), few.begin(), few.end());
        FUsed.addRow(row, columns);
    }
    FSink->rowRead(aSheet, row);
    if (row == 0)
        return;
    aSheet.releaseRow(row);
    FTextFreed += FBook.Texts.size() - aTextMark;
    FBook.Texts.truncate(aTextMark);
}

// One cell of the row: its reference and type are used before aTextOf reads
// its text, as the tag reader's views of them end there.
template <class TextOf>
void TXPackageReader::takeCell(TXSheet& aSheet, long long aRow, TXRowState& aState, std::string_view aRef,
                               bool aHasType, std::string_view aType, TextOf&& aTextOf)
{
    int refColumn = 0;
    int refRow = 0;
    if (parseCellReference(aRef, refColumn, refRow))
        aState.Column = refColumn;
    growCols(aSheet, qint64(aState.Column) + 1); // beyond the last column: the read stops
    visitCell();
    // t="n" spells out the default type: a number, as without t.
    const bool typed = aHasType && aType != "n";
    const bool shared = aType == "s";
    TXCell* cell = cellAt(aSheet, aState.Column, int(aRow));
    const std::string_view text = aTextOf();
    long long index = -1;
    const bool sharedText =
        shared && parseInteger(text, index) && index >= 0 && index < qsizetype(FSharedStrings.size());
    if (cell) {
        if (!typed)
            cell->CellType = XCommon;
        else if (shared)
            cell->CellType = XString;
        // A shared string is used where it lies, never copied per cell.
        if (sharedText) {
            cell->setTextSpan(FSharedStrings[size_t(index)]);
        } else {
            cell->setTextSpan(storeText(text));
            checkText();
        }
    }
    if (sharedText ? !FSharedStrings[size_t(index)].empty() : !text.empty())
        aState.HasData = true;
    ++aState.Column;
    // The column after the last one is not made (column XFD is legal).
    growCols(aSheet, std::min<qint64>(qint64(aState.Column) + 1, FLimits.MaxCols));
    aState.Widest = std::max(aState.Widest, aState.Column);
}

void TXPackageReader::readMergedCells(TXSheet& aSheet)
{
    while (FReader.readToEnd("mergeCells")) {
        if (!FReader.isClosed("mergeCell"))
            continue;
        const std::string_view ref = FReader.Attributes().value("ref");
        const size_t colon = ref.find(':');
        if (colon == std::string_view::npos)
            continue;
        int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
        if (!parseCellReference(ref.substr(0, colon), col1, row1)
            || !parseCellReference(ref.substr(colon + 1), col2, row2))
            continue;
        // Only the part inside the grid is marked.
        const int left = std::max(std::min(col1, col2), 0);
        const int right = std::min(std::max(col1, col2), aSheet.ColCount() - 1);
        const int top = std::max(std::min(row1, row2), 0);
        const int bottom = std::min(std::max(row1, row2), aSheet.RowCount() - 1);
        // Every cell a range touches counts, new or already made.
        for (int row = top; row <= bottom; ++row)
            for (int col = left; col <= right; ++col) {
                visitCell();
                if (FSink) {
                    // The rows are gone: the sink applies the ranges at the
                    // sheet's end; a new cell counts as it would have.
                    if (FUsed.markMerged(col, row) && ++FCells > FLimits.MaxCells)
                        stop(TXLimit::Cells, FLimits.MaxCells);
                } else if (TXCell* cell = cellAt(aSheet, col, row)) {
                    cell->IsMerged = true;
                }
            }
    }
}

bool TXPackageReader::readWorksheet(const std::string& aEntry, const QString& aTitle)
{
    TXSheet* sheet = FBook.Sheets.add(aTitle);
    FUsed.clear();
    FLastRow = -1;
    FSheetDataSeen = false;
    bool data = false;
    bool cutShort = false;
    const bool parsed = readPart(aEntry, [&] {
        bool root = false;
        while (FReader.ReadTag()) {
            if (FReader.TagName() == "worksheet")
                root = true;
            if (FReader.isStart("cols")) {
                readColumns(*sheet);
            } else if (FReader.isStart("sheetData") || FReader.isClosed("sheetData")) {
                data = true;
                if (FReader.isStart("sheetData"))
                    readSheetData(*sheet);
            } else if (FReader.isStart("mergeCells")) {
                readMergedCells(*sheet);
            }
        }
        // The stream ended inside an element (or inside a tag): the XML was cut short.
        cutShort = FReader.TagCount() > 0 || !FReader.RawTextTag().empty();
        return root;
    });
    if (!data)
        FReport.SheetsWithoutData.append(aTitle);
    if (cutShort)
        FReport.SheetsCutShort.append(aTitle);
    if (FSink)
        FSink->sheetRead(*sheet, FUsed.mergedRows());
    return parsed;
}

int TXPackageReader::run()
{
    readContentTypes();
    addFallbackRelationParts();
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].ftype == kRelationships
            && FReadEntries.insert(lowerCase(entryNameOf(FItems[i].original))).second
            && !readRelations(FItems[i]))
            return xlsRelationsError;

    auto firstOfKind = [this](int aKind) -> const TXItem* {
        for (const TXItem& item : FItems)
            if (item.ftype == aKind)
                return &item;
        return nullptr;
    };
    if (const TXItem* strings = firstOfKind(kSharedStrings); strings && !readSharedStrings(*strings))
        return xlsPartError;
    if (!FHaveWorkbookRelations)
        return xlsRead;
    if (const TXItem* workbook = firstOfKind(kWorkbook); workbook && !readWorkbookPart(*workbook))
        return xlsPartError;
    orderRelations();

    int status = xlsRead;
    for (const TXRelations& relation : FWorkbookRelations) {
        if (relation.sheetid <= 0 || relation.ftype != kWorksheet)
            continue;
        // A worksheet that no listed part matches is looked up by its target.
        const std::string entry = relation.fileid >= 0 ? entryNameOf(FItems[size_t(relation.fileid)].original)
                                                       : resolveTarget(FWorkbookRelsEntry, relation.target);
        // A part that more relationships name is read (and shown) once.
        if (!FReadEntries.insert(lowerCase(entry)).second)
            continue;
        if (!readWorksheet(entry, QString::fromStdString(relation.name)))
            status |= xlsRelationsError;
    }
    return status;
}

} // namespace

namespace {

std::optional<int> readPackage(TXWorkBook& aBook, QIODevice* aDevice, const TXReadLimits& aLimits,
                               TXReadReport* aReport, IXRowSink* aSink)
{
    TXReadReport report;
    TXReadReport& target = aReport ? *aReport : report;
    target = {};
    aBook.Sheets.setCount(0);
    TXZipArchive zip(aDevice);
    if (!zip.isOpen())
        return xlsArchiveError;
    try {
        TXPackageReader reader(aBook, zip, aLimits, target, aSink);
        return reader.run();
    } catch (const TXReadAbort& abort) {
        target.Limit = abort.Limit;
        target.LimitValue = abort.Value;
        return xlsArchiveError;
    } catch (const TXRowsNotInOrder&) {
        target = {};
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return xlsArchiveError;
    }
}

} // namespace

int loadWorkbook(TXWorkBook& aBook, QIODevice* aDevice, const TXReadLimits& aLimits, TXReadReport* aReport)
{
    return *readPackage(aBook, aDevice, aLimits, aReport, nullptr);
}

std::optional<int> streamWorkbook(TXWorkBook& aBook, const QString& aFileName, IXRowSink& aSink,
                                  const TXReadLimits& aLimits, TXReadReport* aReport)
{
    if (aReport)
        *aReport = {};
    aBook.Sheets.setCount(0);
    QFile file;
    if (!openRegularFile(file, aFileName))
        return xlsArchiveError;
    return readPackage(aBook, &file, aLimits, aReport, &aSink);
}

int loadWorkbook(TXWorkBook& aBook, const QString& aFileName, const TXReadLimits& aLimits,
                 TXReadReport* aReport)
{
    if (aReport)
        *aReport = {};
    aBook.Sheets.setCount(0);
    QFile file;
    // A read-only handle leaves the file free for a spreadsheet program that
    // has it open; only a regular file is read (a FIFO or a device answers
    // at once as unreadable).
    if (!openRegularFile(file, aFileName))
        return xlsArchiveError;
    return loadWorkbook(aBook, &file, aLimits, aReport);
}

} // namespace qv
