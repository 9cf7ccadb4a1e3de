#!/usr/bin/env python3
"""Writes engine/run/code_page_tables.cpp: the characters of bytes 0x80..0xFF in each one-byte
code page the program reads, from Python's own codecs. A byte the code page leaves undefined, and
a C1 control code (0x80..0x9F of the ISO pages), stands as U+FFFD."""
import sys

PAGES = [("cp1252", "kWindows1252"), ("cp1250", "kWindows1250"), ("cp1251", "kWindows1251"),
         ("koi8_r", "kKoi8R"), ("iso8859_5", "kIso8859_5"), ("cp1253", "kWindows1253"),
         ("iso8859_7", "kIso8859_7")]


def characters(codec):
    out = []
    for b in range(0x80, 0x100):
        try:
            v = ord(bytes([b]).decode(codec))
        except UnicodeDecodeError:
            v = 0xFFFD
        out.append(0xFFFD if 0x80 <= v <= 0x9F else v)
    return out


def main():
    lines = ["// Written by tools/code_page_tables.py: do not edit by hand.",
             "#include \"engine/run/code_pages.h\"", "", "namespace korvelan {", "",
             "// Characters of the bytes 0x80..0xFF, in the order of CodePage."]
    lines.append("const std::array<CodePageTable, kCodePageCount> kCodePageTables = {{")
    for codec, name in PAGES:
        lines.append(f"    // {codec}")
        lines.append("    {{")
        vals = characters(codec)
        for i in range(0, 128, 8):
            lines.append("        " + ", ".join(f"0x{v:04X}" for v in vals[i:i + 8]) + ",")
        lines.append("    }},")
    lines += ["}};", "", "}  // namespace korvelan", ""]
    sys.stdout.write("\n".join(lines))


main()
