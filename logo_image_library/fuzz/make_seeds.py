#!/usr/bin/env python3
"""Writes the generated seed inputs of the fuzz targets into corpus/<target>/.

The picture targets take six geometry bytes before the file (see
fuzz_settings.h); the machine-info target takes the INI text itself. Inputs
the fuzzer found are added beside these seeds under their own names.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def prefix(width, height, left=0, top=0, total_height=0):
    return struct.pack("<HBBBB", width, height - 1, left, top, total_height)


def pattern(width, height):
    return [[x == y or x == 0 or x == width - 1 or y == height - 1 for x in range(width)] for y in range(height)]


def pack_row(row, length, set_means_black):
    out = bytearray(length)
    for x, black in enumerate(row):
        if black == set_means_black:
            out[x // 8] |= 0x80 >> (x % 8)
    return out


def bmp(picture, magic=b"BM", white_first=True, info_size=40, bits=1):
    height, width = len(picture), len(picture[0]) if picture else 0
    stride = (width + 31) // 32 * 4
    data_offset = 14 + info_size + 8
    header = magic + struct.pack("<IHHI", data_offset + stride * height, 0, 0, data_offset)
    info = struct.pack("<IiiHH", info_size, width, height, 1, bits) + bytes(info_size - 16)
    white, black = b"\xff\xff\xff\x00", b"\x00\x00\x00\x00"
    palette = white + black if white_first else black + white
    rows = b"".join(pack_row(row, stride, white_first) for row in reversed(picture))
    return header + info + palette + rows


def pcx(picture, planes=1, runs=True):
    height, width = len(picture), len(picture[0])
    per_line = (width + 15) // 16 * 2
    header = bytearray(128)
    header[0:4] = bytes([10, 5, 1, 1])
    header[4:12] = struct.pack("<HHHH", 0, 0, width - 1, height - 1)
    header[65] = planes
    header[66:68] = struct.pack("<H", per_line)
    data = bytearray()
    for row in picture:
        line = pack_row(row, per_line, False)
        for x in range(width, per_line * 8):
            line[x // 8] |= 0x80 >> (x % 8)
        data += line + bytes(per_line) * (planes - 1)
    out, i = bytearray(header), 0
    while i < len(data):
        run = 1
        while runs and i + run < len(data) and data[i + run] == data[i] and run < 63:
            run += 1
        if run > 1 or data[i] >= 0xC0:
            out.append(0xC0 | run)
        out.append(data[i])
        i += run
    return bytes(out)


def logo(width=288, height=130):
    return [[x < 80 or 60 <= y < 73 for x in range(width)] for y in range(height)]


def write(target, name, content):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(content if isinstance(content, bytes) else content.encode())


def bmp_seeds():
    t = "sarvix_bmp_reader"
    write(t, "seed-default-logo", prefix(288, 130) + bmp(logo()))
    write(t, "seed-dummies", prefix(20, 6, 3, 2, 9) + bmp(pattern(20, 6)))
    write(t, "seed-kb-long-header-black-first", prefix(20, 6) + bmp(pattern(20, 6), b"KB", False, 108))
    write(t, "seed-four-bits", prefix(20, 6) + bmp(pattern(20, 6), bits=4))
    write(t, "seed-short-data", (prefix(20, 6) + bmp(pattern(20, 6)))[:-3])
    write(t, "seed-top-dummy-clips", prefix(33, 40, 63, 31, 45) + bmp(pattern(33, 40)))


def pcx_seeds():
    t = "sarvix_pcx_reader"
    write(t, "seed-default-logo", prefix(288, 130) + pcx(logo()))
    write(t, "seed-three-planes", prefix(20, 6, 13, 1, 8) + pcx(pattern(20, 6), planes=3))
    write(t, "seed-literal-bytes", prefix(20, 6) + pcx(pattern(20, 6), runs=False))
    crossing = bytearray(pcx([[False] * 16] * 3))[:128] + bytes([0xC6, 0xFF])
    write(t, "seed-run-across-lines", prefix(16, 3) + bytes(crossing))
    zero_run = bytearray(pcx([[False] * 16] * 3))[:128]
    zero_run[65:68] = bytes([255, 0xFF, 0xFF])
    write(t, "seed-zero-count-runs", prefix(16, 3) + bytes(zero_run) + bytes([0xC0, 0x00]) * 4)
    write(t, "seed-short-data", (prefix(20, 6) + pcx(pattern(20, 6)))[:-2])


def machine_info_seeds():
    t = "sarvix_machine_info"
    with open(os.path.join(HERE, "..", "..", "data", "Kestrin.ini"), "rb") as shipped:
        write(t, "seed-shipped", shipped.read())
    write(t, "seed-info-dummies-second-logo",
          "[SECTION]\r\nMachineName=Test\r\nImageLogoNum=2\r\n[MACHINE INFO]\r\nINFODATA=01, 02,,FF -1 0x7F\r\n"
          "[IMAGE LOGO]\r\nSTARTPAGE=1\r\nSTARTADRESS=FFC0\r\nTOTALWIDTH=304\r\nTOTALHEIGHT=140\r\n"
          "LEFTDMYLEN=13\r\nTOPDMYLEN=10\r\nTOTALWIDTH2=512\r\nTOTALHEIGHT2=179\r\nDATAWIDTH2=500\r\n"
          "DATAHEIGHT2=170\r\nSTARTADRESS2=E8 00h\r\n[PerLimit]\r\nPrinterDotLimit=1\r\nlinelimit=0\r\n"
          "toppeakrange=65535\r\nbtmpeakrange=65535\r\npeaklimit=0\r\n")
    write(t, "seed-odd-values",
          "[image logo]\nTOTALWIDTH=12abc\nTOTALHEIGHT=65537\nDATAWIDTH=-1\nDATAHEIGHT=NULL\nSTARTPAGE=\n"
          "STARTADRESS=0xE800\n[perlimit]\nPrinterDotLimit=\"170\"\n")
    write(t, "seed-refused", "[IMAGE LOGO]\nTOTALHEIGHT=301\n[PerLimit]\nPrinterDotLimit=0\n")


if __name__ == "__main__":
    bmp_seeds()
    pcx_seeds()
    machine_info_seeds()
