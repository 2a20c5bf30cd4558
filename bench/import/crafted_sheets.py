#!/usr/bin/python3
"""Crafted XLSX packages of at most 10 MB and the time and memory
quorvista-cli check-sheet takes on each.

  crafted_sheets.py --cli PATH/quorvista-cli [--out DIR] [--seconds 2] [--megabytes 256] [--only NAME]

Writes every package of the table below into DIR (a temporary folder by
default), runs check-sheet on each as its own process and measures the wall
time and the peak resident memory of that process (wait4). Exits 1 when any
package exceeds the bounds or its exit code is not the expected one, 0 else.
The bounds are generous on purpose: the script checks that nothing runs
away, not how fast the reader is (the benchmarks do that).

Needs only the Python standard library; the legitimate large sheet is written
by openpyxl's write-only mode when /usr/bin/python3 has openpyxl.
"""

import argparse
import io
import os
import subprocess
import sys
import tempfile
import time
import zipfile

MAIN = "application/vnd.openxmlformats-officedocument.spreadsheetml."
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
LIMIT = 10 * 1000 * 1000  # every crafted file stays below 10 MB

HEADER = ["First name*", "Middle name", "Last name*", "Position*", "Work phone #1", "Work phone #2", "Fax",
          "Mobile phone #1", "Mobile phone #2", "E-mail", "Subdivision*", "Location*", "HD*", "BD*", "Status"]


def content_types(sheets=1, extra=""):
    overrides = "".join(
        f'<Override PartName="/xl/worksheets/sheet{i}.xml" ContentType="{MAIN}worksheet+xml"/>'
        for i in range(1, sheets + 1))
    return (f'<Types><Override PartName="/xl/workbook.xml" ContentType="{MAIN}sheet.main+xml"/>{overrides}'
            f'<Override PartName="/xl/sharedStrings.xml" ContentType="{MAIN}sharedStrings+xml"/>{extra}</Types>')


def workbook_rels(sheets=1, targets=None, extra=""):
    targets = targets or [f"worksheets/sheet{i}.xml" for i in range(1, sheets + 1)]
    rels = "".join(f'<Relationship Id="rId{i}" Type="{RELS}/worksheet" Target="{t}"/>'
                   for i, t in enumerate(targets, 1))
    return (f'<Relationships>{rels}<Relationship Id="rId{len(targets) + 1}" Type="{RELS}/sharedStrings" '
            f'Target="sharedStrings.xml"/>{extra}</Relationships>')


def workbook(sheets=1):
    items = "".join(f'<sheet name="S{i}" sheetId="{i}" r:id="rId{i}"/>' for i in range(1, sheets + 1))
    return f"<workbook><sheets>{items}</sheets></workbook>"


def package(parts, stored=()):
    """parts: list of (name, bytes-or-str or a callable writing into a stream)."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        for name, data in parts:
            method = zipfile.ZIP_STORED if name in stored else zipfile.ZIP_DEFLATED
            info = zipfile.ZipInfo(name)
            info.compress_type = method
            if callable(data):
                with archive.open(info, "w", force_zip64=True) as stream:
                    data(stream)
            else:
                archive.writestr(info, data.encode() if isinstance(data, str) else data)
    return buffer.getvalue()


def one_sheet(worksheet, shared="<sst/>", sheets=1, rels=None, types=None, extra_parts=()):
    return package([("[Content_Types].xml", types or content_types(sheets)),
                    ("_rels/.rels", f'<Relationships><Relationship Id="rId1" Type="{RELS}/officeDocument" '
                                    f'Target="xl/workbook.xml"/></Relationships>'),
                    ("xl/_rels/workbook.xml.rels", rels or workbook_rels(sheets)),
                    ("xl/workbook.xml", workbook(sheets)),
                    ("xl/sharedStrings.xml", shared),
                    ("xl/worksheets/sheet1.xml", worksheet)] + list(extra_parts))


def full_package(types=None, rels=None, book=None, shared="<sst/>", sheets=None, count=1):
    sheets = sheets or [("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>")]
    return package([("[Content_Types].xml", types or content_types(count)),
                    ("_rels/.rels", f'<Relationships><Relationship Id="rId1" Type="{RELS}/officeDocument" '
                                    f'Target="xl/workbook.xml"/></Relationships>'),
                    ("xl/_rels/workbook.xml.rels", rels or workbook_rels(count)),
                    ("xl/workbook.xml", book or workbook(count)),
                    ("xl/sharedStrings.xml", shared)] + sheets)


def repeated(head, unit, count, tail):
    """A streamed part: head, unit × count, tail, written in blocks."""
    def write(stream):
        stream.write(head.encode())
        block = (unit * 4096).encode()
        left = count
        while left >= 4096:
            stream.write(block)
            left -= 4096
        stream.write((unit * left).encode())
        stream.write(tail.encode())
    return write


def header_row():
    cells = "".join(f'<c t="inlineStr"><is><t>{h}</t></is></c>' for h in HEADER)
    return f'<row r="1">{cells}</row>'


# name -> (builder, expected exit code of check-sheet or None for "any")
def crafted():
    table = {}

    # Inflation: one sheet part of ~2 GB of whitespace in a small file.
    table["deflate-bomb-sheet"] = (lambda: one_sheet(
        repeated("<worksheet><sheetData>", " " * 1024, 1 << 20, "</sheetData></worksheet>")), 3)
    # Many parts that each inflate a lot: budgets over the whole package.
    table["many-inflating-sheets"] = (lambda: full_package(
        types=content_types(40), rels=workbook_rels(40), book=workbook(40), count=40,
        sheets=[(f"xl/worksheets/sheet{i}.xml",
                 repeated("<worksheet><sheetData>", "<x/>" * 256, 20 << 10, "</sheetData></worksheet>"))
                for i in range(1, 41)]), 3)
    # One text of hundreds of megabytes (window growth, text held).
    table["one-huge-text"] = (lambda: one_sheet(
        repeated("<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>", "abcdefgh" * 128, 400 << 10,
                 "</t></is></c></row></sheetData></worksheet>")), 3)
    # Shared strings: millions of entries, and one long one used by every cell.
    table["many-shared-strings"] = (lambda: full_package(
        shared=repeated("<sst>", "<si><t>ab</t></si>", 8 << 20, "</sst>")), 3)
    table["shared-string-reused"] = (lambda: package(
        [("[Content_Types].xml", content_types()),
         ("_rels/.rels", f'<Relationships><Relationship Id="rId1" Type="{RELS}/officeDocument" '
                         f'Target="xl/workbook.xml"/></Relationships>'),
         ("xl/_rels/workbook.xml.rels", workbook_rels()),
         ("xl/workbook.xml", workbook()),
         ("xl/sharedStrings.xml", "<sst><si><t>" + "Long text " * 3000 + "</t></si></sst>"),
         ("xl/worksheets/sheet1.xml",
          repeated("<worksheet><sheetData>" + header_row(),
                   "<row>" + '<c t="s"><v>0</v></c>' * 15 + "</row>", 130000,
                   "</sheetData></worksheet>"))]), None)
    # Cells: a grid at the edge, merges over it again and again.
    table["edge-cell-and-merges"] = (lambda: one_sheet(
        repeated('<worksheet><sheetData><row r="1048576"><c r="XFD1048576"><v>1</v></c></row></sheetData>'
                 '<mergeCells>', '<mergeCell ref="A1:XFD1048576"/>', 200000, "</mergeCells></worksheet>")), 3)
    table["merges-over-used-cells"] = (lambda: one_sheet(
        repeated("<worksheet><sheetData>" + header_row() + "".join(
            f'<row r="{r}">' + '<c><v>1</v></c>' * 15 + "</row>" for r in range(2, 3001))
                 + "</sheetData><mergeCells>", '<mergeCell ref="A1:O3000"/>', 300000,
                 "</mergeCells></worksheet>")), 3)
    table["many-cells"] = (lambda: one_sheet(
        repeated("<worksheet><sheetData>", "<row>" + "<c><v>1</v></c>" * 200 + "</row>", 60000,
                 "</sheetData></worksheet>")), 3)
    table["tall-empty-rows-many-sheets"] = (lambda: package(
        [("[Content_Types].xml", content_types(200)),
         ("_rels/.rels", f'<Relationships><Relationship Id="rId1" Type="{RELS}/officeDocument" '
                         f'Target="xl/workbook.xml"/></Relationships>'),
         ("xl/_rels/workbook.xml.rels", workbook_rels(200)),
         ("xl/workbook.xml", workbook(200)),
         ("xl/sharedStrings.xml", "<sst/>")]
        + [(f"xl/worksheets/sheet{i}.xml",
            '<worksheet><sheetData><row r="1048576"/></sheetData></worksheet>') for i in range(1, 201)]), None)
    # Package structure: one part named by many relationships and overrides.
    table["one-part-many-relationships"] = (lambda: full_package(
        types=content_types(extra=''.join(
            '<Override PartName="/xl/_rels/workbook.xml.rels" ContentType="application/vnd.openxmlformats-'
            'package.relationships+xml"/>' for _ in range(20000))),
        rels=workbook_rels(targets=["worksheets/sheet1.xml"] * 30000),
        book="<workbook><sheets>" + "".join(
            f'<sheet name="S{i}" sheetId="{i}" r:id="rId{i}"/>' for i in range(1, 30001)) + "</sheets></workbook>",
        sheets=[("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + "".join(
            f"<row><c><v>{i}</v></c></row>" for i in range(20000)) + "</sheetData></worksheet>")]), None)
    table["many-parts-listed"] = (lambda: package(
        [("[Content_Types].xml", content_types(extra="".join(
            f'<Override PartName="/p{i}.xml" ContentType="{MAIN}worksheet+xml"/>' for i in range(60000)))),
         ("_rels/.rels", f'<Relationships><Relationship Id="rId1" Type="{RELS}/officeDocument" '
                         f'Target="xl/workbook.xml"/></Relationships>'),
         ("xl/_rels/workbook.xml.rels", workbook_rels(targets=[f"/p{i}.xml" for i in range(0, 60000, 7)])),
         ("xl/workbook.xml", workbook()),
         ("xl/sharedStrings.xml", "<sst/>"),
         ("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>")]
        + [(f"p{i}.xml", "<worksheet/>") for i in range(0, 60000, 7)]), None)
    # Tags: one tag with a million attributes of one name.
    table["attribute-flood"] = (lambda: one_sheet(
        repeated("<worksheet><sheetData><row><c ", 'r="A1" ', 1 << 20, "><v>1</v></c></row></sheetData></worksheet>")),
        None)
    table["deep-nesting"] = (lambda: one_sheet(
        repeated("<worksheet><sheetData>", "<row>", 2 << 20, "</sheetData></worksheet>")), None)
    table["cut-short"] = (lambda: one_sheet("<worksheet><sheetData>" + header_row() + "<row><c><v>1"), None)
    return table


def legitimate_large(path):
    """100 000 rows by openpyxl's write-only mode (inline strings): a 67 MB sheet part."""
    script = r'''
import sys, datetime, openpyxl
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Staff")
sheet.append(%r)
for i in range(100000):
    sheet.append(["Name%%d" %% i, "Middle", "Surname%%d" %% i, "Engineer of the department",
                  "+7 727 000 %%04d" %% (i %% 10000), "", "", "+7 701 000 %%04d" %% (i %% 10000), "",
                  "person%%d@example.kz" %% i, "Division %%d" %% (i %% 50), "Almaty",
                  datetime.date(2015, 1, 1), datetime.date(1985, 6, 1), ""])
book.save(sys.argv[1])
''' % (HEADER,)
    result = subprocess.run(["/usr/bin/python3", "-c", script, path], capture_output=True, text=True)
    return result.returncode == 0


def measure(cli, path, timeout=60):
    start = time.monotonic()
    with tempfile.TemporaryFile() as sink:
        process = subprocess.Popen([cli, "check-sheet", "--lang", "en", path], stdout=sink, stderr=subprocess.STDOUT)
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() - start > timeout:
                process.kill()  # runs away: measured as the time-out
                _, status, usage = os.wait4(process.pid, 0)
                break
            time.sleep(0.01)
        process.returncode = 0
        sink.seek(0)
        output = sink.read()
    seconds = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    return seconds, usage.ru_maxrss / 1024.0, code, output.decode(errors="replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--out")
    parser.add_argument("--seconds", type=float, default=2.0)
    parser.add_argument("--megabytes", type=float, default=256.0)
    parser.add_argument("--only")
    parser.add_argument("--no-large", action="store_true")
    args = parser.parse_args()

    folder = args.out or tempfile.mkdtemp(prefix="quorvista-crafted-")
    os.makedirs(folder, exist_ok=True)
    failures = 0
    rows = []
    for name, (build, expected) in crafted().items():
        if args.only and args.only != name:
            continue
        path = os.path.join(folder, name + ".xlsx")
        if os.path.exists(path):  # made by an earlier run into the same --out folder
            with open(path, "rb") as file:
                data = file.read()
        else:
            data = build()
        if len(data) > LIMIT:
            print(f"{name}: the crafted file is {len(data)} bytes, above 10 MB", file=sys.stderr)
            failures += 1
            continue
        with open(path, "wb") as file:
            file.write(data)
        seconds, megabytes, code, output = measure(args.cli, path)
        ok = seconds <= args.seconds and megabytes <= args.megabytes and (expected is None or code == expected)
        failures += not ok
        last = output.strip().splitlines()[-1] if output.strip() else ""
        rows.append((name, len(data), seconds, megabytes, code, ok, last))

    if not args.no_large and (not args.only or args.only == "openpyxl-100000-rows"):
        path = os.path.join(folder, "openpyxl-100000-rows.xlsx")
        if legitimate_large(path):
            seconds, megabytes, code, output = measure(args.cli, path)
            # Read and checked, not refused as unreadable; generous bounds for 100 000 rows.
            ok = code in (0, 1) and seconds <= 10 * args.seconds and megabytes <= 4 * args.megabytes
            failures += not ok
            last = output.strip().splitlines()[-1] if output.strip() else ""
            rows.append(("openpyxl-100000-rows", os.path.getsize(path), seconds, megabytes, code, ok, last))
        else:
            print("openpyxl-100000-rows: skipped (no openpyxl in /usr/bin/python3)")

    print(f"{'package':32} {'bytes':>9} {'seconds':>8} {'MB':>7} exit")
    for name, size, seconds, megabytes, code, ok, last in rows:
        print(f"{name:32} {size:9d} {seconds:8.2f} {megabytes:7.1f} {code:4d} {'ok' if ok else 'FAIL'}  {last[:70]}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
