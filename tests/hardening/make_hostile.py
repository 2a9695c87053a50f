#!/usr/bin/env python3
"""Writes the hostile files of hostile/ that the bad-input test opens.

Each is small; declared_size_beyond_data.xlsx, a fuzzer's find (a shared
strings part of 195 bytes that declares 755 MB), is kept as found. The test makes the large ones (a 10 MB line, a formula of
deep parentheses) itself. Run from this folder: python3 make_hostile.py
"""
import pathlib
import struct
import zipfile
import zlib

OUT = pathlib.Path(__file__).resolve().parent / "hostile"
FIXTURES = pathlib.Path(__file__).resolve().parent.parent / "spreadsheet" / "fixtures"
OUT.mkdir(exist_ok=True)


def write(name, data):
    (OUT / name).write_bytes(data)


# Data base files.
write("truncated_counts.tsdb", b"3\r\n")
write("binary.tsdb", bytes((i * 37 + 11) % 256 for i in range(600)))
write("huge_declared_counts.tsdb", b"2147483648\r\n2147483648\r\nU\r\n1\r\n2\r\n3\r\n")
write("count_beyond_limit.tsdb", b"99999999999999999999\r\n2\r\nU\r\n1\r\n")
write("negative_count.tsdb", b"-5\r\n2\r\nU\r\n1\r\n")
# UTF-8, Windows-1251 and UTF-16 bytes in one file, and a cell that is no number.
write("mixed_encodings.tsdb", "2\r\n3\r\nВремя\r\n1\r\n".encode("utf-8") + "Сила\r\n".encode("cp1251")
      + "2,5\r\n".encode("utf-16-le") + b"\r\n")
write("not_a_number.txt", b"U\r\n1,5\r\n2,5\r\n3..5\r\n")

# Workbooks.
write("text_named.xlsx", b"Time;U\r\n0;1,5\r\n")
write("binary.xls", bytes((i * 91 + 7) % 256 for i in range(2048)))
xls = (FIXTURES / "range_a1_c4.xls").read_bytes()
write("truncated.xls", xls[:1500])


def local(name, data, method, declared):
    crc = zlib.crc32(data)
    return struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 20, 0, method, 0, 0, crc, len(data), declared,
                       len(name), 0) + name


def central(name, data, method, declared, offset):
    crc = zlib.crc32(data)
    return struct.pack("<4sHHHHHHIIIHHHHHII", b"PK\x01\x02", 20, 20, 0, method, 0, 0, crc, len(data), declared,
                       len(name), 0, 0, 0, 0, 0, offset) + name


def zip_of(parts):
    """parts: (name, stored bytes, method, declared unpacked size)."""
    body, directory = b"", b""
    for name, data, method, declared in parts:
        directory += central(name.encode(), data, method, declared, len(body))
        body += local(name.encode(), data, method, declared) + data
    end = struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, len(parts), len(parts), len(directory), len(body), 0)
    return body + directory + end


def deflated(data):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush()


# A zip bomb: a sheet that unpacks to 3 GiB, declared honestly, is refused
# by its declared size before anything is unpacked. 1 MiB of zeros deflated
# stand in for the 3 GiB, which nothing reads.
zeros = deflated(b"\0" * (1 << 20))
write("zip_bomb.xlsx", zip_of([("[Content_Types].xml", b"<Types/>", 0, 8),
                               ("xl/worksheets/sheet1.xml", zeros, 8, 3 << 30)]))
# The same bomb with its sizes lying small: the unpacked part is cut to what
# the directory declares, and the cut-off XML is damaged.
write("zip_bomb_lying_sizes.xlsx", zip_of([("[Content_Types].xml", b"<Types/>", 0, 8),
                                           ("_rels/.rels", zeros, 8, 1000)]))
with zipfile.ZipFile(OUT / "truncated_source.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", "<Types/>")
    z.writestr("xl/worksheets/sheet1.xml", "<worksheet>" + "<row><c><v>1</v></c></row>" * 200 + "</worksheet>")
data = (OUT / "truncated_source.xlsx").read_bytes()
(OUT / "truncated_source.xlsx").unlink()
write("truncated.xlsx", data[: len(data) // 2])


# Pictures.
def bmp_header(width, height, bits, data_size, compression=0):
    offset = 54
    return struct.pack("<2sIHHI", b"BM", offset + data_size, 0, 0, offset) + struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, bits, compression, data_size, 2835, 2835, 0, 0)


write("absurd_dimensions.bmp", bmp_header(100000, 100000, 24, 0) + b"\0" * 16)
write("within_limits_but_cut_short.bmp", bmp_header(20000, 7000, 24, 0) + b"\0" * 64)
write("binary.bmp", b"BM" + bytes((i * 53 + 3) % 256 for i in range(300)))
write("truncated_header.bmp", bmp_header(4, 4, 24, 48)[:30])

# Project and language files (read in the test, no batch line opens them).
write("truncated_header.tsp", b"2\r\n3\r\n0\r\n2\r\n")
write("binary.tsp", bytes((i * 29 + 5) % 256 for i in range(700)))
write("huge_counts.tsp", b"2147483648\r\n2147483648\r\n" + b"-1\r\n" * 31 + b"U\r\n1\r\n")
write("short.ln", "Open\r\nSave\r\n".encode("utf-8"))
write("binary.ln", bytes((i * 17 + 1) % 256 for i in range(400)))
