#!/usr/bin/env python3
"""Writes the small, deliberately odd XLSX packages that the import tests read.

Each package is put together part by part with zipfile, so that it holds
exactly the constructs a test is about. Run it from any folder:
    python3 tests/data/import/make_fixtures.py
"""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NS_PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
CT_WORKBOOK = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"
CT_SHEET = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"
CT_STRINGS = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"
CT_STYLES = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"
CT_RELS = "application/vnd.openxmlformats-package.relationships+xml"
REL_DOC = NS_REL + "/officeDocument"
REL_SHEET = NS_REL + "/worksheet"
REL_STRINGS = NS_REL + "/sharedStrings"
REL_STYLES = NS_REL + "/styles"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def content_types(overrides, rels_by_default=True):
    parts = [DECL, '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">']
    if rels_by_default:
        parts.append('<Default Extension="rels" ContentType="%s"/>' % CT_RELS)
    parts.append('<Default Extension="xml" ContentType="application/xml"/>')
    for name, ctype in overrides:
        parts.append('<Override PartName="%s" ContentType="%s"/>' % (name, ctype))
    parts.append("</Types>")
    return "".join(parts)


def relationships(rels):
    items = "".join('<Relationship Id="%s" Type="%s" Target="%s"/>' % r for r in rels)
    return DECL + '<Relationships xmlns="%s">%s</Relationships>' % (NS_PKG_REL, items)


def workbook(sheets):
    items = "".join('<sheet name="%s" sheetId="%s" r:id="%s"/>' % s for s in sheets)
    return (DECL + '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets></workbook>'
            % (NS_MAIN, NS_REL, items))


def worksheet(body):
    return DECL + '<worksheet xmlns="%s">%s</worksheet>' % (NS_MAIN, body)


def shared_strings(items):
    body = "".join(items)
    return DECL + '<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>' % (NS_MAIN, len(items), len(items), body)


def write(name, entries):
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as package:
        for entry, data in entries:
            package.writestr(entry, data.encode("utf-8") if isinstance(data, str) else data)


def package(sheet_parts, sheet_list, strings=None, extra_rels=(), rels_by_default=True, extra_overrides=()):
    """sheet_parts: [(rId, entry, xml)], sheet_list: [(name, sheetId, rId)] in workbook order."""
    overrides = [("/xl/workbook.xml", CT_WORKBOOK)]
    overrides += [("/" + entry, CT_SHEET) for _, entry, _ in sheet_parts]
    if strings is not None:
        overrides.append(("/xl/sharedStrings.xml", CT_STRINGS))
    overrides += list(extra_overrides)
    rels = [(rid, REL_SHEET, entry[len("xl/"):]) for rid, entry, _ in sheet_parts]
    if strings is not None:
        rels.append(("rId900", REL_STRINGS, "sharedStrings.xml"))
    rels += list(extra_rels)
    entries = [
        ("[Content_Types].xml", content_types(overrides, rels_by_default)),
        ("_rels/.rels", relationships([("rId1", REL_DOC, "xl/workbook.xml")])),
        ("xl/workbook.xml", workbook(sheet_list)),
        ("xl/_rels/workbook.xml.rels", relationships(rels)),
    ]
    entries += [(entry, xml) for _, entry, xml in sheet_parts]
    if strings is not None:
        entries.append(("xl/sharedStrings.xml", shared_strings(strings)))
    return entries


def simple_sheet(text):
    return worksheet('<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>%s</t></is></c></row></sheetData>' % text)


def main():
    # Relationship parts declared only through a Default element.
    write("defaults_only_rels.xlsx",
          package([("rId1", "xl/worksheets/sheet1.xml", simple_sheet("found"))], [("Only", "1", "rId1")]))

    # Sheets listed Ten, Two, One in the workbook; relationship ids rId10, rId2, rId1.
    write("rid_order.xlsx", package(
        [("rId10", "xl/worksheets/sheet10.xml", simple_sheet("ten")),
         ("rId2", "xl/worksheets/sheet2.xml", simple_sheet("two")),
         ("rId1", "xl/worksheets/sheet1.xml", simple_sheet("one"))],
        [("Ten", "3", "rId10"), ("Two", "2", "rId2"), ("One &amp; Only", "1", "rId1")],
        extra_rels=[("rId3", REL_STYLES, "styles.xml")],
        extra_overrides=[("/xl/styles.xml", CT_STYLES)]) + [("xl/styles.xml", DECL + '<styleSheet xmlns="%s"/>' % NS_MAIN)])

    # Cells of every kind the reader has to tell apart.
    strings = [
        "<si><t>zero</t></si>",
        "<si><r><t>Ru</t></r><r><rPr><b/></rPr><t>n</t></r><r><t>s</t></r></si>",
        "<si><t>Tom &amp;amp; Jerry</t><rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh></si>",
    ]
    cells = worksheet(
        '<cols><col min="1" max="1" width="9"/><col min="2" max="2"/><col min="3" max="3" width="9"/>'
        '<col min="4" max="4" width="9"/></cols>'
        "<sheetData>"
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>'
        '<c r="D1" t="s"><v>7</v></c></row>'
        '<row r="2" spans="1:3" s="1" customFormat="1"/>'
        '<row><c t="inlineStr"><is><t>a &amp; b</t></is></c><c><v>42</v></c><c t="inlineStr"><is><r><t>x</t></r><r><t>y</t></r></is></c></row>'
        '<row r="5"><c r="B5" t="str"><f>A1</f><v>&#38; &LT;tag&gt; &quot;q&quot; &apos;s&apos; &amp;amp;</v></c>'
        '<c t="b"><v>1</v></c><c r="E5" s="2"/></row>'
        '<row r="6"><c r="A6" t="inlineStr"><is><t>&amp &amp;x; ; end &amp</t></is></c></row>'
        '<row r="7"><c r="A7" t="inlineStr"><is><t>merged</t></is></c></row>'
        '<row r="8"><c r="A8" s="3"/><c r="B8" s="3"/></row>'
        '<row r="20"><c r="A20" s="3"><v></v></c></row>'
        "</sheetData>"
        '<mergeCells count="2"><mergeCell ref="A7:B8"/><mergeCell ref="C30:D40"/></mergeCells>')
    write("cells.xlsx", package([("rId1", "xl/worksheets/sheet1.xml", cells)], [("Cells", "1", "rId1")], strings))

    # A worksheet part that inflates to more than any sheet should (65 MiB of blanks).
    bomb_sheet = ('<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>' % NS_MAIN)
    bomb = bomb_sheet.encode() + b" " * (65 << 20) + b"</t></is></c></row></sheetData></worksheet>"
    entries = package([("rId1", "xl/worksheets/sheet1.xml", "")], [("Bomb", "1", "rId1")])
    entries = [(entry, bomb if entry == "xl/worksheets/sheet1.xml" else data) for entry, data in entries]
    with zipfile.ZipFile(os.path.join(HERE, "bomb.xlsx"), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
        for entry, data in entries:
            out.writestr(entry, data.encode("utf-8") if isinstance(data, str) else data)

    # Not a ZIP archive at all.
    with open(os.path.join(HERE, "not_zip.xlsx"), "wb") as out:
        out.write(b"First name*;Last name*\r\n" * 200)

    # The workbook names a worksheet whose entry is missing.
    entries = package([("rId1", "xl/worksheets/sheet1.xml", simple_sheet("kept")),
                       ("rId2", "xl/worksheets/sheet2.xml", simple_sheet("gone"))],
                      [("Kept", "1", "rId1"), ("Gone", "2", "rId2")])
    write("missing_sheet.xlsx", [e for e in entries if e[0] != "xl/worksheets/sheet2.xml"])

    # A workbook part that is no XML.
    entries = package([("rId1", "xl/worksheets/sheet1.xml", simple_sheet("x"))], [("S", "1", "rId1")])
    write("garbage_workbook.xlsx", [(e, "not xml at all" if e == "xl/workbook.xml" else d) for e, d in entries])

    # One of two worksheets is no XML: the other is still read.
    write("garbage_sheet.xlsx", package([("rId1", "xl/worksheets/sheet1.xml", "garbage"),
                                         ("rId2", "xl/worksheets/sheet2.xml", simple_sheet("fine"))],
                                        [("Bad", "1", "rId1"), ("Good", "2", "rId2")]))

    # Parts in UTF-16 (with a byte-order mark), UTF-32 (by its zero bytes) and windows-1251.
    utf16 = b"\xff\xfe" + simple_sheet("Ж utf16 😀").replace('encoding="UTF-8"', 'encoding="UTF-16"').encode("utf-16-le")
    utf32 = simple_sheet("Ж utf32").replace(DECL, "").encode("utf-32-be")
    cp1251 = simple_sheet("Ж cp1251").replace('encoding="UTF-8"', 'encoding="windows-1251"').encode("cp1251")
    entries = package([("rId1", "xl/worksheets/sheet1.xml", ""), ("rId2", "xl/worksheets/sheet2.xml", ""),
                       ("rId3", "xl/worksheets/sheet3.xml", "")],
                      [("A", "1", "rId1"), ("B", "2", "rId2"), ("C", "3", "rId3")])
    raw = {"xl/worksheets/sheet1.xml": utf16, "xl/worksheets/sheet2.xml": utf32, "xl/worksheets/sheet3.xml": cp1251}
    write("encodings.xlsx", [(e, raw.get(e, d)) for e, d in entries])


if __name__ == "__main__":
    main()
