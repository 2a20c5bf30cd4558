#!/usr/bin/python3
"""The sheet check as a whole process beside the cost of inflating the same
file: quorvista-cli check-sheet on a 10 000-row, 15-column staff sheet
written by openpyxl, against `unzip -p` of that file to /dev/null (inflating
alone, the floor any reader of the file pays).

  sheet_check_process.py --cli PATH/quorvista-cli [--rounds 21] [--rows 10000] [--memory-rows 100000]

Runs the two commands alternately, so a change in the machine's load hits
both alike, and prints the fastest and the median wall time of each, the
processor time (user + system) of each and the ratios (ours / unzip). Then
the resident memory: the peak resident size of check-sheet on a sheet of
--memory-rows rows beside the size of that sheet's XML as inflated (0 rows
skips it). Exits 1
when the sheet does not pass the check (every row must be valid, or the
comparison means nothing); says so and exits 0 when openpyxl or unzip is
missing, as the other benchmarks do without their peer.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HEADER = ["First name*", "Middle name", "Last name*", "Position*", "Work phone #1", "Work phone #2", "Fax",
          "Mobile phone #1", "Mobile phone #2", "E-mail", "Subdivision*", "Location*", "HD*", "BD*", "Status"]

WRITER = r'''
import sys, datetime, openpyxl
header, rows = eval(sys.argv[2]), int(sys.argv[3])
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Staff"
sheet.append(header)
for i in range(rows):
    sheet.append(["Anna" + chr(97 + i % 26), "Maria", "Smith-" + chr(97 + (i // 26) % 26), "Engineer %d" % i,
                  "+7 727 123-%d" % i, "", "", "+7 701 000 %04d" % (i % 10000), "", "user%d@example.kz" % i,
                  "Division %d" % (i % 40), "Almaty", datetime.date(2010, 1, 1) + datetime.timedelta(days=i % 4000),
                  datetime.date(1970, 1, 1) + datetime.timedelta(days=i % 9000), "On leave" if i % 3 == 0 else ""])
book.save(sys.argv[1])
'''


def run(command, peak=None):
    """Wall seconds and processor seconds (user + system) of one whole process;
    its peak resident size in bytes goes to peak[0] when a list is given."""
    with open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=sink, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if peak is not None:
        peak[0] = usage.ru_maxrss * 1024
    return wall, usage.ru_utime + usage.ru_stime, process.returncode


def write_sheet(path, rows):
    """True when openpyxl wrote the staff sheet of rows rows to path."""
    written = subprocess.run(["/usr/bin/python3", "-c", WRITER, path, repr(HEADER), str(rows)],
                             capture_output=True, text=True)
    return written.returncode == 0


def memory(cli, unzip, folder, rows):
    """Peak resident size of check-sheet on a sheet of rows rows beside its inflated sheet XML."""
    path = os.path.join(folder, "large.xlsx")
    if not write_sheet(path, rows):
        return "resident memory: not measured without openpyxl"
    with subprocess.Popen([unzip, "-p", path, "xl/worksheets/sheet1.xml"], stdout=subprocess.PIPE) as inflating:
        xml = sum(len(chunk) for chunk in iter(lambda: inflating.stdout.read(1 << 20), b""))
    peaks = []
    for _ in range(3):
        peak = [0]
        _, _, code = run([cli, "check-sheet", "--lang", "en", path], peak)
        if code != 0:
            return f"resident memory: check-sheet exits {code} on the {rows}-row sheet"
        peaks.append(peak[0])
    peak = min(peaks)
    return (f"resident memory of check-sheet on {rows} rows: peak {peak / 1048576:.1f} MiB beside the inflated sheet"
          f" XML of {xml / 1048576:.1f} MiB: ratio {peak / xml:.2f} (goal: at most 1.50)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--rows", type=int, default=10000)
    parser.add_argument("--memory-rows", type=int, default=100000)
    args = parser.parse_args()
    unzip = shutil.which("unzip")
    if not unzip:
        print("sheet_check_process: not available without unzip")
        return 0
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "staff.xlsx")
        if not write_sheet(path, args.rows):
            print("sheet_check_process: not available without openpyxl in /usr/bin/python3 (python3-openpyxl)")
            return 0
        ours = [args.cli, "check-sheet", "--lang", "en", path]
        floor = [unzip, "-p", path]
        _, _, code = run(ours)
        if code != 0:
            print(f"sheet_check_process: check-sheet exits {code} on the sheet; every row must be valid")
            return 1
        run(floor)  # both files and programs in the page cache before timing
        times = {"ours": [], "floor": []}
        for _ in range(args.rounds):
            for name, command in (("ours", ours), ("floor", floor)):
                wall, processor, _ = run(command)
                times[name].append((wall, processor))
        memory_line = memory(args.cli, unzip, folder, args.memory_rows) if args.memory_rows > 0 else ""
    print(f"sheet check of {args.rows} rows x 15 columns (openpyxl file, {os.path.basename(args.cli)} check-sheet)"
          f" beside unzip -p of the same file, whole processes, {args.rounds} alternating rounds:")
    summary = {}
    for name, label in (("ours", "quorvista-cli check-sheet"), ("floor", "unzip -p (inflating, the floor)")):
        walls = [wall for wall, _ in times[name]]
        processors = [processor for _, processor in times[name]]
        summary[name] = (min(walls), statistics.median(walls), min(processors), statistics.median(processors))
        print(f"  {label:34} wall fastest {min(walls) * 1000:7.1f} ms  median {statistics.median(walls) * 1000:7.1f} ms"
              f"   cpu fastest {min(processors) * 1000:7.1f} ms  median {statistics.median(processors) * 1000:7.1f} ms")
    ratios = [summary["ours"][i] / summary["floor"][i] if summary["floor"][i] > 0 else float("inf") for i in range(4)]
    print(f"  ratio ours / unzip -p: wall fastest {ratios[0]:.2f}, wall median {ratios[1]:.2f}, "
          f"cpu fastest {ratios[2]:.2f}, cpu median {ratios[3]:.2f} (goal: at most 1.20)")
    if memory_line:
        print(memory_line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
