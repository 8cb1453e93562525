#!/usr/bin/env python3
"""ocdinfo map --svg against ocdinfo map: the picture is well-formed SVG and shows what
the text says, bank by bank, and its covered runs add up to the figures both give.

Usage: map_svg_check.py OCDINFO FIXTURE.ocd [--stdout]
(--stdout: the picture is asked for on standard output, "--svg -")."""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"
FIGURES = re.compile(r"^(section|function) .*, (\d+) bytes; line records cover (\d+)")


def fail(message):
    sys.exit("FAIL: " + message)


def text_map(ocdinfo, fixture):
    """The text map as [(bank line, [entry line, ...]), ...], "outside" lines left out."""
    out = subprocess.run([ocdinfo, "map", fixture], check=True, capture_output=True, text=True)
    banks = []
    for line in out.stdout.splitlines():
        if line.startswith("bank "):
            banks.append((line, []))
        elif line.strip() != "outside the sections:":
            banks[-1][1].append(line.strip())
    return banks


def picture(ocdinfo, fixture, to_stdout):
    if to_stdout:
        out = subprocess.run([ocdinfo, "map", fixture, "--svg", "-"], check=True,
                             capture_output=True)
        return ElementTree.fromstring(out.stdout)
    with tempfile.NamedTemporaryFile(suffix=".svg") as svg:
        subprocess.run([ocdinfo, "map", "--svg", svg.name, fixture], check=True,
                       capture_output=True)
        return ElementTree.parse(svg.name).getroot()


def main():
    ocdinfo, fixture = sys.argv[1], sys.argv[2]
    banks = text_map(ocdinfo, fixture)
    root = picture(ocdinfo, fixture, "--stdout" in sys.argv[3:])
    if root.tag != SVG + "svg":
        fail(f"root element {root.tag}")
    width = float(root.get("width"))
    rows = [g for g in root.iter(SVG + "g") if g.get("class") == "bank"]
    if len(rows) != len(banks) or not banks:
        fail(f"{len(rows)} banks drawn, the text has {len(banks)}")

    for row, (bank_line, entries) in zip(rows, banks):
        if row.find(SVG + "text").text != bank_line:
            fail(f"bank row says {row.find(SVG + 'text').text!r}, the text {bank_line!r}")
        bars = [r for r in row.iter(SVG + "rect") if r.get("class") in ("section", "function")]
        titles = [r.find(SVG + "title").text for r in bars]
        if titles != entries:
            fail(f"{bank_line}: bars {titles}, the text {entries}")
        for bar in bars:
            x, w = float(bar.get("x")), float(bar.get("width"))
            if x < 0 or x + w > width + 0.01:
                fail(f"{bar.get('data-name')} drawn outside the picture: {x}+{w}")
        counts = {kind: sum(1 for r in bars if r.get("class") == kind)
                  for kind in ("section", "function")}
        if (counts["section"], counts["function"]) != (int(row.get("data-sections")),
                                                       int(row.get("data-functions"))):
            fail(f"{bank_line}: {counts} bars, the row says {row.attrib}")

        # The covered runs, ascending and apart, hold the bytes that every bar and the
        # bank claim.
        runs = [(int(r.get("data-begin")), int(r.get("data-end")))
                for r in row.iter(SVG + "rect") if r.get("class") == "lines"]
        if any(b >= e for b, e in runs) or any(a[1] >= b[0] for a, b in zip(runs, runs[1:])):
            fail(f"{bank_line}: runs not ascending and apart: {runs}")

        def covered(begin, end):
            return sum(max(0, min(end, e) - max(begin, b)) for b, e in runs)

        in_sections = 0
        for bar, entry in zip(bars, entries):
            begin, end = int(bar.get("data-begin")), int(bar.get("data-end"))
            kind, size, cover = FIGURES.match(entry).groups()
            if (end - begin, covered(begin, end)) != (int(size), int(cover)):
                fail(f"{entry}: the runs cover {covered(begin, end)} of {begin}-{end}")
            if kind == "section":
                in_sections += int(cover)
        if in_sections != int(row.get("data-covered")):
            fail(f"{bank_line}: sections cover {in_sections}, the row {row.get('data-covered')}")
    print(f"{len(rows)} banks drawn as the text describes them")


if __name__ == "__main__":
    main()
