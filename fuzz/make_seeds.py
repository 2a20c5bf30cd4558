#!/usr/bin/env python3
"""Writes the seed corpora of the two fuzz targets.

  python3 fuzz/make_seeds.py [--out build-fuzz]

OUT/corpus-xlsx gets small hostile packages (the kinds the crafted-sheet bench
reads, scaled down so each stays a few kilobytes and libFuzzer's length limit
stays low) plus every committed fixture of tests/data/import. OUT/corpus-xml
gets each XML part of those packages for the tag reader, with the two setting
bytes in front (buffer size; quotes, attributes and end-tag search), and a few
hand-written parts aimed at the tag reader itself.

Python standard library only; the package helpers come from
bench/import/crafted_sheets.py. Existing files in the corpus folders are kept,
so a corpus grown by earlier runs is not lost.
"""

import argparse
import glob
import io
import os
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench", "import"))

from crafted_sheets import (  # noqa: E402
    RELS, content_types, full_package, header_row, one_sheet, package, repeated, workbook,
    workbook_rels)

MAX_SEED = 64 << 10  # bytes of one crafted package seed
MAX_XML_PART = 16 << 10  # bytes of one XML part taken as a tag reader seed


def staff_rows(count, first=2):
    rows = []
    for r in range(first, first + count):
        cells = "".join(f'<c r="{col}{r}" t="inlineStr"><is><t>v{r}{col}</t></is></c>'
                        for col in "ABCDEFGHIJKLMNO")
        rows.append(f'<row r="{r}">{cells}</row>')
    return "".join(rows)


def hostile():
    """name -> package bytes: the hostile kinds, small."""
    rels_root = (f'<Relationships><Relationship Id="rId1" Type="{RELS}/officeDocument" '
                 f'Target="xl/workbook.xml"/></Relationships>')
    table = {}
    # Inflation over the fuzz target's 4 MiB budget: one part, then many parts.
    table["deflate-bomb-sheet"] = one_sheet(
        repeated("<worksheet><sheetData>", " " * 1024, 6 << 10, "</sheetData></worksheet>"))
    table["many-inflating-sheets"] = full_package(
        types=content_types(12), rels=workbook_rels(12), book=workbook(12), count=12,
        sheets=[(f"xl/worksheets/sheet{i}.xml",
                 repeated("<worksheet><sheetData>", "<x/>" * 256, 400, "</sheetData></worksheet>"))
                for i in range(1, 13)])
    table["one-huge-text"] = one_sheet(
        repeated('<worksheet><sheetData><row><c t="inlineStr"><is><t>', "abcdefgh" * 128, 3 << 10,
                 "</t></is></c></row></sheetData></worksheet>"))
    # Shared strings: more entries than the target allows, and one long one used everywhere.
    table["many-shared-strings"] = full_package(
        shared=repeated("<sst>", "<si><t>ab</t></si>", 70000, "</sst>"))
    table["shared-string-reused"] = full_package(
        shared="<sst><si><t>" + "Long text " * 300 + "</t></si></sst>",
        sheets=[("xl/worksheets/sheet1.xml",
                 repeated("<worksheet><sheetData>" + header_row(),
                          "<row>" + '<c t="s"><v>0</v></c>' * 15 + "</row>", 3000,
                          "</sheetData></worksheet>"))])
    # Merged ranges: the whole grid over and over, over used cells, and odd references.
    table["edge-cell-and-merges"] = one_sheet(
        repeated('<worksheet><sheetData><row r="1048576"><c r="XFD1048576"><v>1</v></c></row></sheetData>'
                 "<mergeCells>", '<mergeCell ref="A1:XFD1048576"/>', 3000, "</mergeCells></worksheet>"))
    table["merges-over-used-cells"] = one_sheet(
        "<worksheet><sheetData>" + header_row() + staff_rows(20) + "</sheetData><mergeCells>"
        + '<mergeCell ref="A1:O21"/>' * 200 + '<mergeCell ref="B2:C3"/><mergeCell ref="C3:B2"/>'
        + "</mergeCells></worksheet>")
    table["odd-merges"] = one_sheet(
        "<worksheet><sheetData>" + header_row() + staff_rows(3) + "</sheetData><mergeCells>"
        + "".join(f'<mergeCell ref="{ref}"/>' for ref in
                  ["A1", "A1:", ":B2", "A0:B2", "XFE1:XFE2", "A1048577:A1048578", "a1:b2", "$A$1:$B$2",
                   "B2:A1", "A1:B2:C3", "AAAAAAAAAAAAAA1:B2", "A99999999999:B1", ""])
        + "</mergeCells></worksheet>")
    # Cells: more than the target allows, tall empty rows over many sheets.
    table["many-cells"] = one_sheet(
        repeated("<worksheet><sheetData>", "<row>" + "<c><v>1</v></c>" * 200 + "</row>", 340,
                 "</sheetData></worksheet>"))
    table["tall-empty-rows-many-sheets"] = package(
        [("[Content_Types].xml", content_types(20)), ("_rels/.rels", rels_root),
         ("xl/_rels/workbook.xml.rels", workbook_rels(20)), ("xl/workbook.xml", workbook(20)),
         ("xl/sharedStrings.xml", "<sst/>")]
        + [(f"xl/worksheets/sheet{i}.xml",
            '<worksheet><sheetData><row r="1048576"/></sheetData></worksheet>') for i in range(1, 21)])
    # Package structure: one part named by many relationships and overrides, many parts listed.
    table["one-part-many-relationships"] = full_package(
        types=content_types(extra="".join(
            '<Override PartName="/xl/_rels/workbook.xml.rels" ContentType="application/vnd.openxmlformats-'
            'package.relationships+xml"/>' for _ in range(200))),
        rels=workbook_rels(targets=["worksheets/sheet1.xml"] * 300),
        book="<workbook><sheets>" + "".join(
            f'<sheet name="S{i}" sheetId="{i}" r:id="rId{i}"/>' for i in range(1, 301)) + "</sheets></workbook>",
        sheets=[("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + "".join(
            f"<row><c><v>{i}</v></c></row>" for i in range(200)) + "</sheetData></worksheet>")])
    table["many-parts-listed"] = package(
        [("[Content_Types].xml", content_types(extra="".join(
            f'<Override PartName="/p{i}.xml" ContentType="application/vnd.openxmlformats-officedocument.'
            f'spreadsheetml.worksheet+xml"/>' for i in range(600)))),
         ("_rels/.rels", rels_root),
         ("xl/_rels/workbook.xml.rels", workbook_rels(targets=[f"/p{i}.xml" for i in range(0, 600, 7)])),
         ("xl/workbook.xml", workbook()), ("xl/sharedStrings.xml", "<sst/>"),
         ("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>")]
        + [(f"p{i}.xml", "<worksheet/>") for i in range(0, 600, 7)])
    # Tags: many attributes of one name, deep nesting, a part cut short.
    table["attribute-flood"] = one_sheet(
        repeated("<worksheet><sheetData><row><c ", 'r="A1" ', 8000, "><v>1</v></c></row></sheetData></worksheet>"))
    table["deep-nesting"] = one_sheet(repeated("<worksheet><sheetData>", "<row>", 20000, "</sheetData></worksheet>"))
    table["cut-short"] = one_sheet("<worksheet><sheetData>" + header_row() + "<row><c><v>1")
    # A plain staff sheet, deflated and stored (stored parts let byte mutations reach the XML).
    staff = ("<worksheet><sheetData>" + header_row() + staff_rows(4)
             + '<row r="7"><c r="A7" t="s"><v>0</v></c><c r="B7" t="b"><v>1</v></c><c r="C7"><v>42.5</v></c>'
             + '<c r="D7" t="str"><f>A1</f><v>x&amp;y&#65;&#x42;</v></c><c r="E7" t="e"><v>#N/A</v></c></row>'
             + '</sheetData><mergeCells count="1"><mergeCell ref="A3:B4"/></mergeCells></worksheet>')
    table["staff-sheet"] = one_sheet(staff, shared="<sst><si><t>shared</t></si><si><r><t>ri</t></r>"
                                                   "<r><t xml:space=\"preserve\"> ch</t></r></si></sst>")
    stored = {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml",
              "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}
    with zipfile.ZipFile(io.BytesIO(table["staff-sheet"])) as archive:
        table["staff-sheet-stored"] = package([(n, archive.read(n)) for n in archive.namelist()], stored=stored)
    return table


XML_SEEDS = [
    b'<?xml version="1.0" encoding="UTF-8"?><a x="1" y=\'2\' z = "3"><b/>text &amp; &lt;&gt;&quot;&apos;'
    b"&#65;&#x42;&#0;&#x110000;&bogus;&</a>",
    b"<!-- comment --><a><![CDATA[<not a tag>]]></a><?pi data?><!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>",
    b'<row r="1"><c r="A1" t="s"><v>0</v></c><c r="XFD1048576"/><c r="XFE1"/><c r="A0"/><c r="$A$1"/>'
    b'<c r="a1"/><c r="1A"/><c r=""/></row>',
    b"<a " + b'n="v" ' * 300 + b"/>",
    b"<" + b"n" * 2000 + b"></" + b"n" * 2000 + b">",
    b"<a>" + b"x" * 3000 + b"</a>",
    b"<a><b><c></a></b></c><d",
    b'<a b="unterminated><c/>',
    b"<x:a xmlns:x=\"u\"><x:b x:c=\"1\"/></x:a>",
    b"\xef\xbb\xbf<a>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xff\xfe</a>",
]
SETTINGS = [b"\0\0", b"\0\7", b"\xff\3", b"\x10\4"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(ROOT, "build-fuzz"))
    args = parser.parse_args()
    xlsx_dir = os.path.join(args.out, "corpus-xlsx")
    xml_dir = os.path.join(args.out, "corpus-xml")
    os.makedirs(xlsx_dir, exist_ok=True)
    os.makedirs(xml_dir, exist_ok=True)

    packages = {}
    for name, data in hostile().items():
        if len(data) > MAX_SEED:
            sys.exit(f"{name}: {len(data)} bytes, above the {MAX_SEED}-byte seed size")
        packages["crafted-" + name] = data
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "data", "import", "*.xlsx"))):
        with open(path, "rb") as file:
            packages["fixture-" + os.path.splitext(os.path.basename(path))[0]] = file.read()
    for name, data in packages.items():
        with open(os.path.join(xlsx_dir, name + ".xlsx"), "wb") as file:
            file.write(data)

    xml = 0
    for name, data in packages.items():
        try:
            archive = zipfile.ZipFile(io.BytesIO(data))
        except zipfile.BadZipFile:
            continue
        for entry in archive.infolist():
            if entry.file_size > MAX_XML_PART:
                continue  # the inflated bombs: their repeated units come in the hand-written seeds
            part = archive.read(entry)
            safe = entry.filename.replace("/", "_").replace("[", "").replace("]", "")
            settings = SETTINGS if name.startswith("crafted-staff") else SETTINGS[:1]
            for index, setting in enumerate(settings):
                with open(os.path.join(xml_dir, f"{name}-{safe}-{index}"), "wb") as file:
                    file.write(setting + part)
                xml += 1
    for index, seed in enumerate(XML_SEEDS):
        for setting_index, setting in enumerate(SETTINGS):
            with open(os.path.join(xml_dir, f"hand-{index}-{setting_index}"), "wb") as file:
                file.write(setting + seed)
            xml += 1
    print(f"{len(packages)} packages in {xlsx_dir}, {xml} XML parts in {xml_dir}")


if __name__ == "__main__":
    main()
