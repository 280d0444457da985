#!/usr/bin/env python3
"""Resource compiler for the plug-in's dialogs.

Reads resource scripts (.rc): each dialog is a DIALOG statement (compiled into a classic dialog
template, resource type 5) and a type-500 statement with the companion record's raw data. Checks
that the two agree, and writes a C++ source that embeds every compiled resource and hands it to
the host when the library is loaded (FdkRegisterResource).

usage: rescomp.py -o OUTPUT.cpp SCRIPT.rc...
       rescomp.py --dump NAME SCRIPT.rc...   (prints the two compiled resources in hex)
"""

import re
import struct
import sys

TYPE_DIALOG = 5
TYPE_COMPANION = 500

CLASS_ATOMS = {"BUTTON": 0x80, "EDIT": 0x81, "STATIC": 0x82, "LISTBOX": 0x83, "SCROLLBAR": 0x84,
               "COMBOBOX": 0x85}

# Item types of the companion record and the control class each must be.
ITEM_CLASSES = {1: "STATIC", 2: "BUTTON", 3: "COMBOBOX", 4: "STATIC", 5: "BUTTON", 8: "LISTBOX",
                9: "EDIT", 10: "BUTTON"}
POPUP, TEXTBOX = 3, 9

DS_SETFONT = 0x40


class RcError(Exception):
    pass


TOKEN = re.compile(r'''
    (?P<ws>[ \t\r]+) |
    (?P<nl>\n) |
    (?P<comment>//[^\n]*|/\*.*?\*/) |
    (?P<string>"(?:[^"\\\n]|\\.|"")*") |
    (?P<number>-?(?:0[xX][0-9a-fA-F]+|[0-9]+)[lL]?) |
    (?P<word>[A-Za-z_][A-Za-z0-9_]*) |
    (?P<punct>[,|{}])
''', re.VERBOSE | re.DOTALL)


def tokenize(text, path):
    """Tokens as (kind, value, line)."""
    tokens = []
    pos, line = 0, 1
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            raise RcError(f"{path}:{line}: unexpected character {text[pos]!r}")
        kind = m.lastgroup
        value = m.group(kind)
        if kind == "string":
            tokens.append(("string", unescape(value[1:-1], path, line), line))
        elif kind == "number":
            tokens.append(("number", value, line))
        elif kind in ("word", "punct"):
            tokens.append((kind, value, line))
        line += value.count("\n")
        pos = m.end()
    return tokens


def unescape(body, path, line):
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == '"' and i + 1 < len(body) and body[i + 1] == '"':
            out.append('"')
            i += 2
            continue
        if c == "\\":
            if i + 1 >= len(body):
                raise RcError(f"{path}:{line}: a string ends in a backslash")
            e = body[i + 1]
            mapped = {"0": "\0", "n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"'}.get(e)
            if mapped is None:
                raise RcError(f"{path}:{line}: unknown escape \\{e}")
            out.append(mapped)
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


class Parser:
    def __init__(self, tokens, path):
        self.t = tokens
        self.i = 0
        self.path = path

    def where(self):
        line = self.t[self.i][2] if self.i < len(self.t) else (self.t[-1][2] if self.t else 1)
        return f"{self.path}:{line}"

    def peek(self, offset=0):
        j = self.i + offset
        return self.t[j] if j < len(self.t) else (None, None, None)

    def take(self, kind=None, value=None):
        tok = self.peek()
        if tok[0] is None:
            raise RcError(f"{self.where()}: the script ends early")
        if (kind and tok[0] != kind) or (value and tok[1].upper() != value):
            want = value or kind
            raise RcError(f"{self.where()}: expected {want}, found {tok[1]!r}")
        self.i += 1
        return tok

    def at_word(self, *words):
        tok = self.peek()
        return tok[0] == "word" and tok[1].upper() in words

    def comma(self):
        self.take("punct", ",")

    def integer(self):
        """A number, or numbers joined by |."""
        value = number_value(self.take("number")[1])
        while self.peek()[1] == "|":
            self.i += 1
            value |= number_value(self.take("number")[1])
        return value

    def begin(self):
        tok = self.peek()
        if tok[1] == "{" or (tok[0] == "word" and tok[1].upper() == "BEGIN"):
            self.i += 1
            return
        raise RcError(f"{self.where()}: expected BEGIN")

    def at_end(self):
        tok = self.peek()
        if tok[1] == "}" or (tok[0] == "word" and tok[1].upper() == "END"):
            self.i += 1
            return True
        return False


def number_value(text):
    return int(text.rstrip("lL"), 0)


def parse_script(text, path):
    """The resources of one script: {NAME: {type: data}} with their source positions."""
    p = Parser(tokenize(text, path), path)
    resources = {}
    while p.peek()[0] is not None:
        if p.at_word("LANGUAGE"):
            p.take()
            primary = p.integer()
            p.comma()
            sub = p.integer()
            if (sub << 10) | primary != 1033:
                raise RcError(f"{p.where()}: only language 1033 (LANGUAGE 9, 1) is shipped")
            continue
        name_tok = p.take("word")
        name = name_tok[1].upper()
        where = f"{path}:{name_tok[2]}"
        entry = resources.setdefault(name, {"where": where})
        if p.at_word("DIALOG"):
            p.take()
            if "dialog" in entry:
                raise RcError(f"{where}: a second DIALOG named {name}")
            entry["dialog"] = parse_dialog(p)
        elif p.peek()[0] == "number" and number_value(p.peek()[1]) == TYPE_COMPANION:
            p.take()
            if "companion" in entry:
                raise RcError(f"{where}: a second type-500 resource named {name}")
            entry["companion"] = parse_raw(p)
        else:
            raise RcError(f"{p.where()}: expected DIALOG or 500 after {name}")
    return resources


def parse_dialog(p):
    d = {"rect": [], "style": None, "exstyle": 0, "caption": "", "font": None, "controls": []}
    d["rect"].append(p.integer())
    for _ in range(3):
        p.comma()
        d["rect"].append(p.integer())
    while not (p.peek()[1] == "{" or p.at_word("BEGIN")):
        word = p.take("word")[1].upper()
        if word == "STYLE":
            d["style"] = p.integer()
        elif word == "EXSTYLE":
            d["exstyle"] = p.integer()
        elif word == "CAPTION":
            d["caption"] = p.take("string")[1]
        elif word == "FONT":
            size = p.integer()
            p.comma()
            d["font"] = (size, p.take("string")[1])
        else:
            raise RcError(f"{p.where()}: unknown dialog statement {word}")
    if d["style"] is None:
        raise RcError(f"{p.where()}: the dialog has no STYLE")
    p.begin()
    while not p.at_end():
        line = p.peek()[2]
        p.take("word", "CONTROL")
        text = p.take("string")[1]
        p.comma()
        cid = p.integer()
        p.comma()
        cls = p.take("string")[1].upper()
        p.comma()
        style = p.integer()
        rect = []
        for _ in range(4):
            p.comma()
            rect.append(p.integer())
        exstyle = 0
        if p.peek()[1] == ",":
            p.comma()
            exstyle = p.integer()
        d["controls"].append({"text": text, "id": cid, "class": cls, "style": style, "rect": rect,
                              "exstyle": exstyle, "line": line})
    return d


def parse_raw(p):
    """Raw data: numbers are 16-bit words (32-bit with an L suffix), strings their bytes."""
    out = bytearray()
    p.begin()
    first = True
    while not p.at_end():
        if not first:
            p.comma()
        first = False
        tok = p.peek()
        if tok[0] == "string":
            p.take()
            out += tok[1].encode("utf-8")
        elif tok[0] == "number":
            p.take()
            value = number_value(tok[1])
            if tok[1][-1] in "lL":
                out += struct.pack("<I", value & 0xFFFFFFFF)
            else:
                if not -0x8000 <= value <= 0xFFFF:
                    raise RcError(f"{p.where()}: {value} does not fit a 16-bit word")
                out += struct.pack("<H", value & 0xFFFF)
        else:
            raise RcError(f"{p.where()}: expected a number or a string, found {tok[1]!r}")
    return bytes(out)


def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def compile_dialog(d):
    """The classic dialog template: header, then each control aligned on 4 bytes."""
    x, y, cx, cy = d["rect"]
    style = d["style"]
    if d["font"]:
        style |= DS_SETFONT
    out = bytearray(struct.pack("<IIHhhhh", style, d["exstyle"], len(d["controls"]), x, y, cx, cy))
    out += b"\0\0"  # no menu
    out += b"\0\0"  # the default class
    out += utf16z(d["caption"])
    if d["font"]:
        out += struct.pack("<H", d["font"][0]) + utf16z(d["font"][1])
    for c in d["controls"]:
        while len(out) % 4:
            out += b"\0"
        out += struct.pack("<IIhhhhH", c["style"], c["exstyle"], *c["rect"], c["id"])
        atom = CLASS_ATOMS.get(c["class"])
        out += struct.pack("<HH", 0xFFFF, atom) if atom else utf16z(c["class"])
        out += utf16z(c["text"])
        out += b"\0\0"  # no creation data
    return bytes(out)


def decode_companion(data, where):
    def fail(msg):
        raise RcError(f"{where}: companion record: {msg}")

    pos = 0

    def i16():
        nonlocal pos
        if pos + 2 > len(data):
            fail("ends early")
        v = struct.unpack_from("<h", data, pos)[0]
        pos += 2
        return v

    def text():
        nonlocal pos
        end = data.find(b"\0", pos)
        if end < 0:
            fail("a help text has no terminating \\0")
        s = data[pos:end].decode("utf-8")
        pos = end + 1
        return s

    rec = {"ok": i16(), "cancel": i16(), "default": i16(), "count": i16(), "focus": i16(),
           "reserved": [i16() for _ in range(5)], "flag": i16(), "help": text(), "items": []}
    for _ in range(max(rec["count"], 0)):
        cid = i16() & 0xFFFF
        typ = i16() & 0xFFFF
        rec["items"].append({"id": cid, "type": typ, "state": i16(), "linked": i16(), "help": text()})
    if pos != len(data):
        fail(f"{len(data) - pos} bytes follow the last item")
    return rec


def check(name, entry):
    where = entry["where"]
    if "dialog" not in entry:
        raise RcError(f"{where}: {name} has a companion record but no DIALOG")
    if "companion" not in entry:
        raise RcError(f"{where}: {name} has no type-500 companion record")
    d = entry["dialog"]
    rec = decode_companion(entry["companion"], where)
    n = len(d["controls"])
    if rec["count"] != n:
        raise RcError(f"{where}: {name}: the companion record counts {rec['count']} items, the dialog has {n} controls")
    ids = sorted(c["id"] for c in d["controls"])
    if ids != list(range(100, 100 + n)):
        raise RcError(f"{where}: {name}: control ids must be 100 to {99 + n}, each once")
    if rec["reserved"] != [-1] * 5:
        raise RcError(f"{where}: {name}: the five reserved words must be -1")
    for field in ("ok", "cancel", "default", "focus"):
        if not -1 <= rec[field] < n:
            raise RcError(f"{where}: {name}: the {field} item {rec[field]} is not an item")
    controls = {c["id"]: c for c in d["controls"]}
    for number, item in enumerate(rec["items"]):
        if item["id"] != 100 + number:
            raise RcError(f"{where}: {name}: companion item {number} has control id {item['id']}")
        want = ITEM_CLASSES.get(item["type"])
        if not want:
            raise RcError(f"{where}: {name}: item {number} has an unknown type {item['type']}")
        control = controls[item["id"]]
        if control["class"] != want:
            raise RcError(f"{d_line(entry, control)}: {name}: item {number} of type {item['type']} "
                          f"must be a {want} control, not {control['class']}")
        if item["type"] == POPUP:
            linked = item["linked"]
            if not (0 <= linked < n and rec["items"][linked]["type"] == TEXTBOX
                    and rec["items"][linked]["linked"] == number):
                raise RcError(f"{where}: {name}: pop-up {number} must link a text box that links it back")
    return rec


def d_line(entry, control):
    return entry["where"].rsplit(":", 1)[0] + f":{control['line']}"


def compile_all(paths):
    """[(NAME, type, bytes)] in name order."""
    merged = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for name, entry in parse_script(text, path).items():
            if name in merged:
                raise RcError(f"{entry['where']}: {name} is also defined at {merged[name]['where']}")
            merged[name] = entry
    out = []
    for name in sorted(merged):
        entry = merged[name]
        check(name, entry)
        out.append((name, TYPE_DIALOG, compile_dialog(entry["dialog"])))
        out.append((name, TYPE_COMPANION, entry["companion"]))
    return out


def cpp_source(compiled, paths):
    lines = ["// Generated by tools/rescomp/rescomp.py from the dialog resource scripts; do not edit.",
             "// Sources: " + ", ".join(p.replace("\\", "/").rsplit("/", 1)[-1] for p in paths),
             '#include "host/fdk_ui.h"', "", "namespace {", ""]
    for k, (name, typ, data) in enumerate(compiled):
        lines.append(f"// {name}, type {typ}, {len(data)} bytes")
        lines.append(f"const unsigned char kResource{k}[] = {{")
        for i in range(0, len(data), 16):
            lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[i:i + 16]) + ",")
        lines.append("};")
        lines.append("")
    lines.append("// Hands every resource to the host when the library is loaded.")
    lines.append("struct Registrar {")
    lines.append("    Registrar() {")
    for k, (name, typ, _) in enumerate(compiled):
        lines.append(f'        FdkRegisterResource("{name}", {typ}, kResource{k}, sizeof kResource{k});')
    lines.append("    }")
    lines.append("} registrar;")
    lines.append("")
    lines.append("} // namespace")
    return "\n".join(lines) + "\n"


def usage():
    sys.stderr.write(__doc__.split("\n\n", 2)[2])


def main(argv):
    if len(argv) >= 3 and argv[0] == "-o":
        output, paths = argv[1], argv[2:]
        dump = None
    elif len(argv) >= 3 and argv[0] == "--dump":
        dump, paths = argv[1].upper(), argv[2:]
    else:
        usage()
        return 2
    try:
        compiled = compile_all(paths)
    except (RcError, OSError, UnicodeError) as e:
        sys.stderr.write(f"rescomp: {e}\n")
        return 1
    if dump:
        found = [c for c in compiled if c[0] == dump]
        if not found:
            sys.stderr.write(f"rescomp: no resource {dump}\n")
            return 1
        for name, typ, data in found:
            print(f"{name} type {typ} ({len(data)} bytes): {data.hex()}")
        return 0
    with open(output, "w", encoding="utf-8") as f:
        f.write(cpp_source(compiled, paths))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
