#!/usr/bin/env python3
"""Writes the seed corpora that are not plain copies of test fixtures.

- fuzz_formula: the formulas of tests/plotwright/formulacases.h, one a file.
- fuzz_xlsx: small workbooks shaped as Excel and libxlsxwriter write them,
  with the parts stored, not deflated, so that the fuzzer's changes reach the
  XML readers instead of failing in the inflater.
- fuzz_bitmap: small pictures of the BMP kinds digitizing is given
  (24-bit, 32-bit, 8-bit with a palette, run-length coded, 1-bit).
- fuzz_ods: the .ods fixtures of tests/spreadsheet/fixtures repacked the same
  way (stored parts), plus the fixtures as they are.

Run from this folder: python3 make_seeds.py
"""
import pathlib
import re
import shutil
import struct
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
FIXTURES = HERE.parent / "spreadsheet" / "fixtures"


def formulas():
    text = (HERE.parent / "plotwright" / "formulacases.h").read_text(encoding="utf-8")
    found = re.findall(r'(?:value|error)\("[^"]*",\s*"((?:[^"\\]|\\.)*)"', text)
    out = CORPUS / "fuzz_formula"
    out.mkdir(parents=True, exist_ok=True)
    for i, formula in enumerate(dict.fromkeys(found)):
        (out / f"case{i:02}").write_bytes(formula.encode("utf-8").decode("unicode_escape").encode("utf-8"))
    for name, formula in {"nested": "(" * 40 + "x" + ")" * 40, "functions": "sin(cos(tan(ctg(log(x+2)))))^2",
                          "powers": "2^-x*3^(x/2)-,5x"}.items():
        (out / name).write_bytes(formula.encode())


CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>"""
PACKAGE_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>"""
WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr{date1904}/><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>"""
WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>"""
STRINGS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3"><si><t>Time</t></si><si><t xml:space="preserve"> U, В </t></si><si><r><t>rich</t></r><r><t>text</t></r></si></sst>"""
SHEET_HEAD = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="{ref}"/><sheetData>"""
SHEET_TAIL = "</sheetData></worksheet>"

SHEETS = {
    "strings_and_numbers": ("A1:C4",
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'
        '<row r="2"><c r="A2"><v>1.5</v></c><c r="B2"><v>-2E-7</v></c><c r="C2" t="b"><v>1</v></c></row>'
        '<row r="3"><c r="A3" t="str"><f>A2*2</f><v>3</v></c><c r="B3" t="e"><v>#DIV/0!</v></c></row>'
        '<row r="4"><c r="C4" t="inlineStr"><is><t>inline</t></is></c></row>'),
    "offset_cells": ("B3:D9", '<row r="3"><c r="B3"><v>7</v></c></row><row r="9"><c r="D9" s="1"><v>45000.25</v></c></row>'),
    "no_references": ("", '<row><c><v>1</v></c><c t="s"><v>0</v></c></row><row><c><v>2</v></c></row>'),
    "empty_sheet": ("A1", ""),
}


def xlsx():
    out = CORPUS / "fuzz_xlsx"
    out.mkdir(parents=True, exist_ok=True)
    for name, (ref, rows) in SHEETS.items():
        for date1904 in (False, True):
            if date1904 and name != "offset_cells":
                continue
            path = out / (name + ("_1904" if date1904 else "") + ".xlsx")
            with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
                z.writestr("[Content_Types].xml", CONTENT_TYPES)
                z.writestr("_rels/.rels", PACKAGE_RELS)
                z.writestr("xl/workbook.xml", WORKBOOK.format(date1904=' date1904="1"' if date1904 else ""))
                z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
                z.writestr("xl/sharedStrings.xml", STRINGS)
                z.writestr("xl/worksheets/sheet1.xml", SHEET_HEAD.format(ref=ref) + rows + SHEET_TAIL)
    # One deflated, as real workbooks are.
    with zipfile.ZipFile(out / "strings_and_numbers_deflated.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
        with zipfile.ZipFile(out / "strings_and_numbers.xlsx") as stored:
            for item in stored.infolist():
                z.writestr(item.filename, stored.read(item.filename))


def ods():
    out = CORPUS / "fuzz_ods"
    out.mkdir(parents=True, exist_ok=True)
    for fixture in sorted(FIXTURES.glob("*.ods")):
        if fixture.name in ("range_a1_c4.ods", "repeat_bomb.ods"):
            shutil.copy(fixture, out / fixture.name)
        with zipfile.ZipFile(fixture) as source, \
                zipfile.ZipFile(out / (fixture.stem + "_stored.ods"), "w", zipfile.ZIP_STORED) as z:
            for item in source.infolist():
                # Only what the reader looks at: the content and the manifest.
                if item.filename in ("mimetype", "content.xml", "META-INF/manifest.xml"):
                    z.writestr(item.filename, source.read(item.filename))


def bmp(width, height, bits, rows, palette=b"", compression=0):
    """rows: the pixel rows bottom-up, each already padded to 4 bytes."""
    pixels = b"".join(rows)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return header + info + palette + pixels


def bitmaps():
    out = CORPUS / "fuzz_bitmap"
    out.mkdir(parents=True, exist_ok=True)
    black, white, red = b"\0\0\0", b"\xff\xff\xff", b"\0\0\xff"
    row24 = lambda pixels: b"".join(pixels) + b"\0" * ((4 - len(pixels) * 3 % 4) % 4)
    (out / "curve_24bit.bmp").write_bytes(bmp(4, 3, 24, [row24([white, black, white, red]),
                                                         row24([black, white, white, white]),
                                                         row24([white, white, black, white])]))
    (out / "curve_32bit.bmp").write_bytes(bmp(2, 2, 32, [black + b"\0" + white + b"\0", white + b"\0" + black + b"\0"]))
    palette = b"\0\0\0\0" + b"\xff\xff\xff\0"
    (out / "palette_8bit.bmp").write_bytes(bmp(3, 2, 8, [b"\x01\x00\x01\0", b"\x00\x01\x01\0"], palette))
    (out / "rle8.bmp").write_bytes(bmp(4, 2, 8, [b"\x04\x01\x00\x00", b"\x02\x00\x02\x01\x00\x01"], palette, 1))
    (out / "mono_1bit.bmp").write_bytes(bmp(8, 2, 1, [b"\xa5\0\0\0", b"\x5a\0\0\0"], palette))


formulas()
bitmaps()
xlsx()
ods()
