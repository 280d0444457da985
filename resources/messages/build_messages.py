#!/usr/bin/env python3
"""Builds the English message texts of en.tsv into the plug-in's forms.

  build_messages.py              writes ../VEXA_Strings_General_English.fm (the English
                                 general-strings language document, committed)
  build_messages.py --check      fails when that document differs from what en.tsv gives
  build_messages.py --cpp OUT    writes a C++ source with the built-in English texts, against
                                 which translated formats are checked

The document holds one table titled "General Strings": a heading row, then one body row per
message with the id in column 1 and the text in column 2, one paragraph per line of the text.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "en.tsv")
DOCUMENT = os.path.join(HERE, "..", "VEXA_Strings_General_English.fm")


def read_messages():
    messages = []
    seen = set()
    with open(SOURCE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if "\t" not in line:
                sys.exit(f"{SOURCE}:{number}: no tab between id and text")
            key, text = line.split("\t", 1)
            if key.upper() in seen:
                sys.exit(f"{SOURCE}:{number}: {key} appears twice")
            seen.add(key.upper())
            messages.append((key, text.replace("\\n", "\n")))
    return messages


def document(messages):
    uid = [100]

    def next_uid():
        uid[0] += 1
        return uid[0]

    def para(text):
        if not text:
            return f'<element tag="P" unique-id="{next_uid()}"/>'
        return (f'<element tag="P" unique-id="{next_uid()}"><text unique-id="{next_uid()}">'
                f'<run t={quoteattr(text)}/></text></element>')

    def row(key, text):
        cells = [para(key)], [para(line) for line in text.split("\n")]
        out = [f'          <element tag="Row" unique-id="{next_uid()}">']
        for paragraphs in cells:
            out.append(f'            <element tag="Cell" unique-id="{next_uid()}">' + "".join(paragraphs) + "</element>")
        out.append("          </element>")
        return out

    lines = [
        '<?xml version="1.0"?>',
        '<vexa-document version="1" next-unique-id="1">',
        '  <paragraph-formats><format name="Body"/><format name="CellBody"/></paragraph-formats>',
        '  <table-formats><table-format name="TranslationTable"/></table-formats>',
        '  <element-definitions>',
        '    <definition tag="LanguageFile" type="1"/>',
        '    <definition tag="Table" type="8"/>',
        '    <definition tag="TableTitle" type="9" paragraph-format="Body"/>',
        '    <definition tag="TableHead" type="10"/>',
        '    <definition tag="TableBody" type="11"/>',
        '    <definition tag="Row" type="13"/>',
        '    <definition tag="Cell" type="14"/>',
        '    <definition tag="P" type="1" paragraph-format="CellBody"/>',
        '  </element-definitions>',
        '  <flow name="A" main="1" structured="1">',
        f'    <element tag="LanguageFile" unique-id="{next_uid()}">',
        f'      <element tag="Table" unique-id="{next_uid()}" table-format="TranslationTable">',
        f'        <element tag="TableTitle" unique-id="{next_uid()}"><text unique-id="{next_uid()}">'
        '<run t="General Strings"/></text></element>',
        f'        <element tag="TableHead" unique-id="{next_uid()}">',
    ]
    lines += ["  " + l for l in row("Message id", "English")]
    lines += ["        </element>", f'        <element tag="TableBody" unique-id="{next_uid()}">']
    for key, text in messages:
        lines += row(key, text)
    lines += ["        </element>", "      </element>", "    </element>", "  </flow>", "</vexa-document>", ""]
    lines[1] = f'<vexa-document version="1" next-unique-id="{uid[0] + 1}">'
    return "\n".join(lines)


def cpp_literal(text):
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def cpp_source(messages):
    lines = [
        "// Generated from resources/messages/en.tsv by build_messages.py; do not edit.",
        '#include "plugin/vexa_english_messages.h"',
        "",
        "const VexaEnglishMessage vexa_englishMessages[] = {",
    ]
    lines += [f"    {{{cpp_literal(k)}, {cpp_literal(t)}}}," for k, t in messages]
    lines += ["};", f"const int vexa_englishMessageCount = {len(messages)};", ""]
    return "\n".join(lines)


def main(argv):
    messages = read_messages()
    if len(argv) >= 2 and argv[0] == "--cpp":
        text = cpp_source(messages)
        if not os.path.exists(argv[1]) or open(argv[1], encoding="utf-8").read() != text:
            with open(argv[1], "w", encoding="utf-8") as f:
                f.write(text)
        return 0
    text = document(messages)
    if argv and argv[0] == "--check":
        current = open(DOCUMENT, encoding="utf-8").read() if os.path.exists(DOCUMENT) else ""
        if current != text:
            print(f"{DOCUMENT} is out of date: run {sys.argv[0]}", file=sys.stderr)
            return 1
        return 0
    with open(DOCUMENT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
