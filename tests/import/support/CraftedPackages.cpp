/*
 * Builds .xlsx packages in memory for tests, without writing a file. sheetEntries lists the parts
 * of a minimal workbook with one sheet named S, and zipOf packs such a list, in its order, into
 * archive bytes through minizip working on a QBuffer. The two are separate, so a caller can alter
 * the parts before packing them.
 */
#include "CraftedPackages.h"

#include "files/ZipDevice.h"

#include <QBuffer>

#include <minizip/zip.h>

namespace qv::test {

// Returns an empty array, not a partial archive, if opening the archive or adding an entry fails.
// aStored keeps the data uncompressed: method and level 0 instead of deflate.
QByteArray zipOf(const TZipEntries& aEntries, bool aStored)
{
    QByteArray archive;
    QBuffer buffer(&archive);
    buffer.open(QIODevice::ReadWrite);
    zlib_filefunc64_def functions = zipDeviceFunctions(&buffer);
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        return {};
    for (const auto& [name, data] : aEntries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  aStored ? 0 : Z_DEFLATED, aStored ? 0 : Z_BEST_COMPRESSION, 1) != ZIP_OK
            || zipWriteInFileInZip(zip, data.data(), unsigned(data.size())) != ZIP_OK
            || zipCloseFileInZip(zip) != ZIP_OK) {
            zipClose(zip, nullptr);
            return {};
        }
    }
    // This writes the central directory, so the bytes are a complete archive only after it.
    zipClose(zip, nullptr);
    return archive;
}

// Both arguments go in unescaped, so they must already be valid XML unless a broken part is
// wanted. aThird becomes shared string index 2; index 1 is an empty one.
TZipEntries sheetEntries(const std::string& aWorksheet, const std::string& aThird)
{
    const std::string main = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return {
        {"[Content_Types].xml",
         "<Types><Override PartName=\"/xl/workbook.xml\" ContentType=\"" + main + "sheet.main+xml\"/>"
             + "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + main + "worksheet+xml\"/>"
             + "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + main + "sharedStrings+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rels
                            + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rels
             + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rels
             + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/sharedStrings.xml",
         "<sst count=\"3\"><si><t>zero</t></si><si><t/></si><si><t>" + aThird + "</t></si></sst>"},
        {"xl/worksheets/sheet1.xml", aWorksheet},
    };
}

} // namespace qv::test
