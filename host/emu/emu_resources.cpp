// Resources the plug-in library embeds, and the decoders of the two dialog resources: the classic
// dialog template (type 5) and its companion record (type 500).
#include <cctype>
#include <map>

#include "../fdk_ui.h"
#include "emu_internal.h"
#include "emu_ui.h"

namespace emu {

namespace {

struct Resource {
    // The name with the case it had when last registered; the map key holds the upper-case form.
    std::string name; // as registered
    // Each resource type number has its own bytes, so one name can carry both a dialog template
    // (type 5) and its companion record (type 500).
    std::map<int, std::vector<uint8_t>> byType;
};

// Keyed by the upper-case name. Resources belong to the loaded libraries, not to a session: a
// session reset keeps them.
std::map<std::string, Resource> &resources() {
    // A function-local static is built on first use, so a registration made during static
    // initialisation still finds the map.
    static std::map<std::string, Resource> r;
    return r;
}

std::string upper(const std::string &s) {
    std::string u = s;
    for (char &c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Little-endian reader that remembers the first overrun.
struct Reader {
    // Holds a reference, so the vector must outlive the reader.
    const std::vector<uint8_t> &b;
    size_t pos = 0;
    // Sticky: once set, every later read returns 0 or an empty string, so a decoder can read a
    // whole record and check once at the end.
    bool bad = false;

    explicit Reader(const std::vector<uint8_t> &bytes) : b(bytes) {}

    bool need(size_t n) {
        // Once bad, this stays false for any n, even 0.
        if (bad || pos + n > b.size())
            bad = true;
        return !bad;
    }
    uint16_t u16() {
        if (!need(2))
            return 0;
        // Little-endian: the bytes 0x34 0x12 give 0x1234.
        uint16_t v = static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8));
        pos += 2;
        return v;
    }
    // Reinterprets the bits, so 0xFFFF reads as -1.
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        uint32_t lo = u16();
        uint32_t hi = u16();
        // Bytes 01 02 03 04 give 0x04030201; if the first half overran, both halves read 0.
        return lo | (hi << 16);
    }
    void align4() {
        // Rounds up to a multiple of 4: pos 13 becomes 16, and 16 stays 16. Past the end it sets
        // bad instead of moving.
        size_t p = (pos + 3) & ~static_cast<size_t>(3);
        if (p > b.size())
            bad = true;
        else
            pos = p;
    }
    // A NUL-terminated UTF-16LE string, as UTF-8.
    std::string utf16() {
        std::string out;
        for (;;) {
            uint32_t c = u16();
            if (bad || c == 0)
                return out;
            // A high surrogate must be followed by a low one. For 0xD83D then 0xDE00: 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            if (c >= 0xD800 && c < 0xDC00) {
                uint32_t lo = u16();
                if (lo < 0xDC00 || lo >= 0xE000) {
                    bad = true;
                    return out;
                }
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
            }
            appendUtf8(out, c);
        }
    }
    // A NUL-terminated byte string.
    std::string bytes0() {
        std::string out;
        for (;;) {
            if (!need(1))
                return out;
            // Bytes are copied as they are, with no check of their encoding.
            char c = static_cast<char>(b[pos++]);
            if (c == 0)
                return out;
            out += c;
        }
    }
    // A name-or-ordinal field: 0 none, 0xFFFF and an ordinal, or a string.
    std::string nameOrOrdinal(uint16_t *ordinal) {
        *ordinal = 0;
        if (!need(2))
            return "";
        // Peeks without advancing, because in the string case this unit is the text's first
        // character and utf16() must read it.
        uint16_t first = static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8));
        if (first == 0) {
            pos += 2;
            return "";
        }
        if (first == 0xFFFF) {
            pos += 2;
            *ordinal = u16();
            return "";
        }
        return utf16();
    }
};

// Any atom outside 0x80 to 0x85 gives null, which the decoder reports as an error.
const char *classOfAtom(uint16_t atom) {
    switch (atom) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    }
    return nullptr;
}

// The style bit saying that a point size and a font name follow the title.
constexpr uint32_t kSetFont = 0x40;

} // namespace

// Returns "" on success, else a message. Reads past the end yield zeros, so the steps run on and
// the overrun is reported once after the loop, and out may already hold the fields read before a
// failure.
std::string decodeDialogTemplate(const std::vector<uint8_t> &bytes, DialogTemplate &out) {
    out = DialogTemplate{};
    Reader r(bytes);
    out.style = r.u32();
    out.exStyle = r.u32();
    // The !r.bad test keeps a buffer too short for the style from being reported as the extended
    // form.
    if (!r.bad && (out.style & 0xFFFF0000u) == 0xFFFF0000u)
        return "an extended dialog template; only the classic form is read";
    uint16_t count = r.u16();
    out.x = r.i16();
    out.y = r.i16();
    out.cx = r.i16();
    out.cy = r.i16();
    uint16_t ordinal;
    std::string menu = r.nameOrOrdinal(&ordinal);
    // Any menu, whether named or given by ordinal, is refused.
    if (!menu.empty() || ordinal)
        return "the template names a menu";
    std::string cls = r.nameOrOrdinal(&ordinal);
    if (!cls.empty() || ordinal)
        return "the template names a window class";
    out.title = r.utf16();
    if (out.style & kSetFont) {
        out.pointSize = r.u16();
        out.font = r.utf16();
    }
    // Stops at the first overrun, so a bad count cannot push thousands of empty controls.
    for (uint16_t i = 0; i < count && !r.bad; i++) {
        // Each control record starts on a 4-byte boundary within the template.
        r.align4();
        TemplateControl c;
        c.style = r.u32();
        c.exStyle = r.u32();
        c.x = r.i16();
        c.y = r.i16();
        c.cx = r.i16();
        c.cy = r.i16();
        c.id = r.u16();
        uint16_t atom;
        c.className = r.nameOrOrdinal(&atom);
        if (atom) {
            const char *name = classOfAtom(atom);
            if (!name)
                return "control " + std::to_string(c.id) + " has an unknown class atom " + std::to_string(atom);
            c.className = name;
        }
        uint16_t textOrdinal;
        c.text = r.nameOrOrdinal(&textOrdinal);
        // An ordinal text becomes "#" and its number, so an ordinal of 101 gives "#101".
        if (textOrdinal)
            c.text = "#" + std::to_string(textOrdinal);
        uint16_t extra = r.u16();
        // Skips the control's extra data; if it runs past the end, bad is set and the loop stops.
        if (r.need(extra))
            r.pos += extra;
        out.controls.push_back(std::move(c));
    }
    if (r.bad)
        return "the template ends early";
    // The last control must end exactly at the buffer's end; three bytes left over give "has 3
    // bytes after its last control".
    if (r.pos != bytes.size())
        return "the template has " + std::to_string(bytes.size() - r.pos) + " bytes after its last control";
    return "";
}

// Unlike the template, this record is never aligned: fixed 16-bit fields followed by
// NUL-terminated byte strings, packed one after another.
std::string decodeCompanionRecord(const std::vector<uint8_t> &bytes, CompanionRecord &out) {
    out = CompanionRecord{};
    Reader r(bytes);
    out.okItem = r.i16();
    out.cancelItem = r.i16();
    out.defaultItem = r.i16();
    out.itemCount = r.i16();
    out.focusItem = r.i16();
    for (int16_t &v : out.reserved)
        v = r.i16();
    out.flag = r.i16();
    out.help = r.bytes0();
    if (r.bad)
        return "the companion record's header ends early";
    // Checked before the loop, because the loop's bound is this count.
    if (out.itemCount < 0)
        return "the companion record has a negative item count";
    for (int16_t i = 0; i < out.itemCount && !r.bad; i++) {
        CompanionItem it;
        it.controlId = r.u16();
        it.type = r.u16();
        it.state = r.i16();
        it.linked = r.i16();
        it.help = r.bytes0();
        out.items.push_back(std::move(it));
    }
    if (r.bad)
        return "the companion record ends before its " + std::to_string(out.itemCount) + " items";
    if (r.pos != bytes.size())
        return "the companion record has " + std::to_string(bytes.size() - r.pos) + " bytes after its last item";
    return "";
}

// Names match case-insensitively through the upper-case key. std::map nodes do not move on
// insertion, so the pointer stays valid while other resources are registered.
const std::vector<uint8_t> *findResource(const std::string &name, int type, std::string *storedName) {
    auto it = resources().find(upper(name));
    if (it == resources().end())
        return nullptr;
    auto t = it->second.byType.find(type);
    if (t == it->second.byType.end())
        return nullptr;
    if (storedName)
        *storedName = it->second.name;
    return &t->second;
}

std::vector<std::string> resourceNames() {
    std::vector<std::string> names;
    // Ordered by upper-case key, but each name is given as it was registered.
    for (const auto &[key, res] : resources())
        names.push_back(res.name);
    return names;
}

std::vector<uint8_t> resourceBytes(const std::string &name, int type) {
    const std::vector<uint8_t> *b = findResource(name, type);
    // Returns a copy; a missing resource and an empty one both give an empty vector.
    return b ? *b : std::vector<uint8_t>{};
}

} // namespace emu

void FdkRegisterResource(const char *name, int type, const unsigned char *data, size_t size) {
    // Null data is accepted only with size 0, which registers an empty resource.
    if (!name || !*name || (!data && size))
        return;
    // The same name in another case reaches the same entry: the spelling is updated, this type's
    // bytes are replaced and other types are kept.
    emu::Resource &r = emu::resources()[emu::upper(name)];
    r.name = name;
    r.byType[type].assign(data, data + size);
}
