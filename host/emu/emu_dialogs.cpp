// Dialogs built from the plug-in's resources: instances and items, their properties, modal runs
// driven by the scripted user, the modeless status window, closing.
#include <deque>

#include "../fdk_props.h"
#include "../fdk_props_ui.h"
#include "../fdk_ui.h"
#include "emu_control.h"
#include "emu_internal.h"
#include "emu_ui.h"

namespace emu {

namespace {

// Window style bits the emulation reads from the template.
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kDisabled = 0x08000000;
constexpr uint32_t kGroup = 0x00020000;

// Item types of the companion record.
enum ItemType { Box = 1, Button = 2, Popup = 3, Label = 4, CheckBox = 5, ScrollList = 8, TextBox = 9, Radio = 10 };

uint32_t kindOfType(int type) {
    switch (type) {
    case Box: return FDK_KIND_DLG_BOX;
    case Button: return FDK_KIND_DLG_BUTTON;
    case Popup: return FDK_KIND_DLG_POPUP;
    case Label: return FDK_KIND_DLG_LABEL;
    case CheckBox: return FDK_KIND_DLG_CHECKBOX;
    case ScrollList: return FDK_KIND_DLG_SCROLLLIST;
    case TextBox: return FDK_KIND_DLG_TEXTBOX;
    case Radio: return FDK_KIND_DLG_RADIO;
    }
    return 0;
}

struct Item : Object {
    FdkObjectId dialog = 0;
    int number = 0;
    int type = 0;
    std::string label;
    std::string text;
    int32_t state = 0;
    std::vector<std::string> entries;
    int32_t sensitive = 1;
    int32_t shown = 1;
    int linked = -1;
    int radioGroup = -1; // number of the radio button that starts its group
};

struct Dialog : Object {
    std::string resource;
    std::string title;
    std::vector<FdkObjectId> items; // by item number
    int okItem = -1, cancelItem = -1, focusItem = -1;
    int32_t doubleClick = 0;
    int32_t open = 0;
    bool running = false;
    bool modeless = false;
    int number = 0; // number of the run or modeless show
    StoredProps stored;
    std::map<int, std::string> statusShown; // a status window's lines as last written, by item
};

struct ScriptedRun {
    int number;
    std::vector<DialogAction> actions;
};

struct Dialogs {
    std::deque<ScriptedRun> runs;
    std::vector<std::string> modelessLog;
};

Dialogs &dialogs() {
    static Dialogs d;
    return d;
}

void resetDialogs() { dialogs() = Dialogs{}; }
EMU_ON_RESET(resetDialogs);

void checkRuns(std::vector<std::string> &problems) {
    for (const ScriptedRun &r : dialogs().runs)
        problems.push_back("scripted dialog " + std::to_string(r.number) + " never came");
}
UserCheckRegistrar checkRegistrar(checkRuns);

Item *itemOf(Dialog *d, int number) {
    if (!d || number < 0 || number >= static_cast<int>(d->items.size()))
        return nullptr;
    return objAs<Item>(d->items[static_cast<size_t>(number)]);
}

void logModeless(Dialog *d, const std::string &what) {
    if (d && d->modeless && d->open)
        dialogs().modelessLog.push_back(what);
}

Dialog *dialogOfItem(Object *o) { return objAs<Dialog>(static_cast<Item *>(o)->dialog); }

// A line of the status window (a modeless dialog that is up) comes to a text: written with the
// window's title when it shows something it did not show before; a line emptied, or set again to
// what it shows, writes nothing. The lines start afresh when the window is shown after a close.
void statusLine(Dialog *d, int item, std::string text) {
    if (!d || !d->modeless || !d->open)
        return;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (text.empty())
        return;
    std::string &was = d->statusShown[item];
    if (text != was)
        transcriptLines("status \"" + escapeControls(d->title) + "\": " + escapeControls(text));
    was = text;
}

// Builds a dialog instance from the resource pair; 0 and the code in *err when it cannot.
FdkObjectId instantiate(const std::string &name, int *err) {
    std::string stored;
    const std::vector<uint8_t> *tplBytes = findResource(name, FDK_RESOURCE_TYPE_DIALOG, &stored);
    const std::vector<uint8_t> *recBytes = findResource(name, FDK_RESOURCE_TYPE_COMPANION);
    if (!tplBytes || !recBytes) {
        *err = FDK_E_FILE_NOT_FOUND;
        return 0;
    }
    DialogTemplate tpl;
    CompanionRecord rec;
    if (!decodeDialogTemplate(*tplBytes, tpl).empty() || !decodeCompanionRecord(*recBytes, rec).empty() ||
        rec.items.size() != tpl.controls.size()) {
        *err = FDK_E_NOT_A_DOCUMENT;
        return 0;
    }
    // Radio groups follow the template's order: a radio button with the group bit starts a group.
    std::vector<const TemplateControl *> byNumber(rec.items.size(), nullptr);
    std::vector<int> groupOf(rec.items.size(), -1);
    int group = -1;
    for (const TemplateControl &c : tpl.controls) {
        int n = static_cast<int>(c.id) - 100;
        if (n < 0 || n >= static_cast<int>(rec.items.size()) || byNumber[static_cast<size_t>(n)]) {
            *err = FDK_E_NOT_A_DOCUMENT;
            return 0;
        }
        byNumber[static_cast<size_t>(n)] = &c;
        if (rec.items[static_cast<size_t>(n)].type == Radio) {
            if (group < 0 || (c.style & kGroup))
                group = n;
            groupOf[static_cast<size_t>(n)] = group;
        }
    }
    for (size_t n = 0; n < rec.items.size(); n++) {
        if (rec.items[n].controlId != 100 + n || !kindOfType(rec.items[n].type)) {
            *err = FDK_E_NOT_A_DOCUMENT;
            return 0;
        }
    }
    auto dlg = std::make_unique<Dialog>();
    dlg->resource = stored;
    dlg->title = tpl.title;
    dlg->okItem = rec.okItem;
    dlg->cancelItem = rec.cancelItem;
    dlg->focusItem = rec.focusItem;
    FdkObjectId dlgId = objAdd(FDK_KIND_DIALOG, std::move(dlg), 0);
    Dialog *d = objAs<Dialog>(dlgId);
    for (size_t n = 0; n < rec.items.size(); n++) {
        const CompanionItem &ci = rec.items[n];
        const TemplateControl &c = *byNumber[n];
        auto it = std::make_unique<Item>();
        it->dialog = dlgId;
        it->number = static_cast<int>(n);
        it->type = ci.type;
        it->label = c.text;
        if (ci.type == TextBox)
            it->text = c.text;
        it->state = (ci.type == Popup || ci.type == ScrollList) ? -1 : ci.state;
        it->sensitive = (c.style & kDisabled) ? 0 : 1;
        it->shown = (c.style & kVisible) ? 1 : 0;
        it->linked = ci.linked;
        it->radioGroup = groupOf[n];
        d->items.push_back(objAdd(kindOfType(ci.type), std::move(it), 0));
    }
    return dlgId;
}

void closeDialog(FdkObjectId id) {
    Dialog *d = objAs<Dialog>(id);
    if (!d)
        return;
    logModeless(d, "closed");
    for (FdkObjectId item : d->items)
        objRemove(item);
    objRemove(id);
}

// What the user sees of one item: its line ("3: pop-up: \"Book\"") and, for a pop-up or a scroll
// list, its entries, the chosen one marked ("  > 1 Book"). A hidden item shows nothing, nor does
// a label without text; a greyed one says so.
struct ItemView {
    std::string line;
    std::vector<std::string> entries;
    int chosen = -1;
    bool operator==(const ItemView &) const = default;
    // The entries as listed: numbered from 0, the chosen one marked.
    std::vector<std::string> entryLines() const {
        std::vector<std::string> lines;
        for (size_t i = 0; i < entries.size(); i++)
            lines.push_back(std::string(static_cast<int>(i) == chosen ? "  > " : "    ") + std::to_string(i) + " " +
                            entries[i]);
        return lines;
    }
};

ItemView viewOf(const Item *it) {
    ItemView v;
    if (!it || !it->shown)
        return v;
    switch (it->type) {
    case Button: v.line = "[" + it->label + "]"; break;
    case CheckBox: v.line = std::string(it->state == 1 ? "[x] " : "[ ] ") + it->label; break;
    case Radio: v.line = std::string(it->state == 1 ? "(o) " : "( ) ") + it->label; break;
    case TextBox: v.line = "text box: \"" + it->text + "\""; break;
    case Popup:
    case ScrollList: {
        bool popup = it->type == Popup;
        bool chosen = it->state >= 0 && it->state < static_cast<int>(it->entries.size());
        v.line = popup ? "pop-up: " : "list: ";
        if (it->entries.empty())
            v.line += popup ? "no entries" : "no rows";
        else if (chosen)
            v.line += "\"" + it->entries[static_cast<size_t>(it->state)] + "\"";
        else
            v.line += popup ? "nothing chosen" : "nothing selected";
        v.entries = it->entries;
        v.chosen = it->state;
        break;
    }
    default: v.line = it->label; break;
    }
    if (!v.line.empty())
        v.line = std::to_string(it->number) + ": " + v.line + (it->sensitive ? "" : " (greyed)");
    return v;
}

// The dialog's items as the user sees them, by item number.
std::vector<ItemView> viewsOf(Dialog *d) {
    std::vector<ItemView> views;
    for (FdkObjectId id : d->items)
        views.push_back(viewOf(objAs<Item>(id)));
    return views;
}

// The lines of the items shown: every item in full.
std::vector<std::string> visibleLines(Dialog *d) {
    std::vector<std::string> lines;
    for (const ItemView &v : viewsOf(d)) {
        if (v.line.empty())
            continue;
        lines.push_back(v.line);
        for (const std::string &e : v.entryLines())
            lines.push_back(e);
    }
    return lines;
}

// The lines of the items that differ from before: a pop-up or list with its entries when they
// changed, else its line alone; an item no longer shown as hidden. The item an action named is
// left out when it is just as the action left it (ownChange).
std::vector<std::string> changedLines(const std::vector<ItemView> &before, const std::vector<ItemView> &after,
                                      int actedOn, const ItemView &ownChange) {
    std::vector<std::string> lines;
    for (size_t n = 0; n < after.size() && n < before.size(); n++) {
        const ItemView &was = before[n], &now = after[n];
        if (was == now || (static_cast<int>(n) == actedOn && now == ownChange))
            continue;
        if (now.line.empty()) {
            lines.push_back(std::to_string(n) + ": (hidden)");
            continue;
        }
        lines.push_back(now.line);
        if (now.entries != was.entries || was.line.empty())
            for (const std::string &e : now.entryLines())
                lines.push_back(e);
    }
    return lines;
}

std::string asListing(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &l : lines)
        text += "    | " + escapeControls(l) + "\n";
    return text;
}

// A refused pick says which entries there are: 0 "Document", 1 "Book".
std::string entriesText(const Item *it) {
    if (it->entries.empty())
        return it->type == Popup ? "it has no entries" : "it has no rows";
    std::string text = it->type == Popup ? "its entries are " : "its rows are ";
    for (size_t i = 0; i < it->entries.size(); i++)
        text += (i ? ", " : "") + std::to_string(i) + " \"" + it->entries[i] + "\"";
    return text;
}

int entryIndex(const Item *it, const DialogAction &a) {
    if (a.index >= 0)
        return a.index < static_cast<int>(it->entries.size()) ? a.index : -1;
    for (size_t i = 0; i < it->entries.size(); i++)
        if (it->entries[i] == a.text)
            return static_cast<int>(i);
    return -1;
}

std::string actionText(const DialogAction &a) {
    switch (a.kind) {
    case DialogAction::Click: return "click " + std::to_string(a.item);
    case DialogAction::SetText: return "set " + std::to_string(a.item) + " \"" + a.text + "\"";
    case DialogAction::Pick:
        return "pick " + std::to_string(a.item) + " " + (a.index >= 0 ? std::to_string(a.index) : "\"" + a.text + "\"");
    case DialogAction::DoubleClick: return "double-click " + std::to_string(a.item) + " " + std::to_string(a.index);
    case DialogAction::CloseBox: return "close box";
    case DialogAction::Inspect: return "";
    }
    return "";
}

// Sends one event; the dialog closes after a button unless the handler kept it up, and always
// after the close box. Answers whether the run goes on (the dialog may be gone).
bool deliver(FdkObjectId dlgId, int number, int item, bool isButton) {
    int answer = callDialogEvent(number, item, 0);
    Dialog *d = objAs<Dialog>(dlgId);
    if (!d || !d->running)
        return false; // closed by the handler
    if (item == -1 || (isButton && answer != FDK_KEEP_DIALOG_OPEN)) {
        d->running = false;
        d->open = 0;
        return false;
    }
    return true;
}

enum class Outcome { GoesOn, Ended, Refused };

// Carries out one scripted action as the user does. A refused one (an item that is not there, is
// greyed or hidden, or has no such entry) changes nothing and says why in problem. The action's
// line is written before its event goes out, and after the event the items it changed (under the
// dialog's name again when something else was written in between).
Outcome perform(FdkObjectId dlgId, int number, const DialogAction &a, std::string &problem) {
    Dialog *d = objAs<Dialog>(dlgId);
    if (a.kind == DialogAction::Inspect) {
        if (a.inspect)
            a.inspect(dlgId);
        return Outcome::GoesOn;
    }
    const std::string title = d->title;
    const std::string what = "dialog " + std::to_string(number) + ": item " + std::to_string(a.item);
    auto refuse = [&](const std::string &why) {
        problem = why;
        transcriptLines("    -> " + escapeControls(actionText(a) + " (refused: " + why + ")"));
        return Outcome::Refused;
    };
    Item *it = nullptr;
    Item *box = nullptr; // the text box a text goes into
    int k = -1;          // the entry picked
    if (a.kind != DialogAction::CloseBox) {
        it = itemOf(d, a.item);
        if (!it)
            return refuse("dialog " + std::to_string(number) + " has no item " + std::to_string(a.item));
        if (!it->sensitive || !it->shown)
            return refuse(what + " is " + (it->shown ? "greyed" : "hidden") + " and cannot be used");
        if (a.kind == DialogAction::SetText) {
            // A drop-down takes typed text too: it goes into the pop-up's linked text box.
            Item *linked = it->type == Popup ? itemOf(d, it->linked) : nullptr;
            box = it->type == TextBox ? it : linked && linked->type == TextBox ? linked : nullptr;
            if (!box)
                return refuse(what + " is not a text box");
        }
        if (a.kind == DialogAction::Pick || a.kind == DialogAction::DoubleClick) {
            bool list = it->type == ScrollList;
            if (!list && (it->type != Popup || a.kind == DialogAction::DoubleClick))
                return refuse(what + (a.kind == DialogAction::Pick ? " is not a pop-up or list" : " is not a list"));
            k = entryIndex(it, a);
            if (k < 0)
                return refuse(what + " has no entry " + (a.index >= 0 ? std::to_string(a.index) : "\"" + a.text + "\"") +
                              "; " + entriesText(it));
        }
    }
    std::vector<ItemView> before = viewsOf(d);
    transcriptLines("    -> " + escapeControls(actionText(a)));
    const uint64_t mark = transcriptWrites();
    bool goesOn = true;
    ItemView own;
    switch (a.kind) {
    case DialogAction::CloseBox: goesOn = deliver(dlgId, number, -1, false); break;
    case DialogAction::SetText:
        box->text = a.text;
        own = viewOf(it);
        break;
    case DialogAction::Click:
        if (it->type == CheckBox) {
            it->state = it->state == 1 ? 0 : 1;
        } else if (it->type == Radio) {
            for (FdkObjectId id : d->items) {
                Item *other = objAs<Item>(id);
                if (other && other->type == Radio && other->radioGroup == it->radioGroup)
                    other->state = 0;
            }
            it->state = 1;
        }
        own = viewOf(it);
        goesOn = deliver(dlgId, number, a.item, it->type == Button);
        break;
    case DialogAction::Pick:
    case DialogAction::DoubleClick: {
        it->state = k;
        if (it->type == Popup) {
            // The pop-up's entry goes into its linked text box before the event.
            Item *linked = itemOf(d, it->linked);
            if (linked && linked->type == TextBox)
                linked->text = it->entries[static_cast<size_t>(k)];
        }
        own = viewOf(it);
        if (a.kind == DialogAction::DoubleClick)
            d->doubleClick = 1;
        goesOn = deliver(dlgId, number, a.item, false);
        if (Dialog *after = objAs<Dialog>(dlgId))
            after->doubleClick = 0;
        break;
    }
    default: break;
    }
    Dialog *after = objAs<Dialog>(dlgId);
    if (goesOn && after) {
        std::vector<std::string> lines = changedLines(before, viewsOf(after), a.item, own);
        if (!lines.empty() && transcriptWrites() != mark)
            transcriptLines(escapeControls("dialog " + std::to_string(number) + " \"" + title + "\" after " + actionText(a) + ":"));
        if (!lines.empty())
            transcriptLines(asListing(lines));
    }
    return goesOn ? Outcome::GoesOn : Outcome::Ended;
}

int32_t boolean(int32_t v) { return v ? 1 : 0; }

// ---------------------------------------------------------------- properties

EMU_REGISTER_PROPS(FDK_KIND_DIALOG) {
    using D = Dialog;
    PropRow title = rowString<D>(FDK_P_LABEL, &D::title);
    title.set = [](Object *o, const Value &v) {
        D *d = static_cast<D *>(o);
        d->title = v.s;
        logModeless(d, "title: " + v.s);
        return 0;
    };
    return {
        title,
        rowInt<D>(FDK_P_DLG_DOUBLE_CLICK, &D::doubleClick, false),
        {FDK_P_DLG_ITEM_COUNT, PropType::Int,
         [](Object *o, Value &v) {
             v.i = static_cast<int32_t>(static_cast<D *>(o)->items.size());
             return 0;
         },
         nullptr},
        rowStored(FDK_P_DLG_2344, PropType::Int, [](Object *o) { return &static_cast<D *>(o)->stored; }),
        rowInt<D>(FDK_P_DLG_OPEN, &D::open, false),
    };
}

std::vector<PropRow> itemRows(uint32_t kind) {
    using I = Item;
    PropRow label = rowString<I>(FDK_P_LABEL, &I::label);
    label.set = [](Object *o, const Value &v) {
        I *it = static_cast<I *>(o);
        it->label = v.s;
        logModeless(dialogOfItem(o), "item " + std::to_string(it->number) + ": " + v.s);
        statusLine(dialogOfItem(o), it->number, v.s);
        return 0;
    };
    PropRow state = rowInt<I>(FDK_P_ITEM_STATE, &I::state);
    state.set = [](Object *o, const Value &v) {
        I *it = static_cast<I *>(o);
        if ((it->type == Popup || it->type == ScrollList) &&
            (v.i < -1 || v.i >= static_cast<int32_t>(it->entries.size())))
            return static_cast<int>(FDK_E_BAD_ARGUMENT);
        it->state = v.i;
        return 0;
    };
    auto flag = [](int number, int32_t I::*field) {
        PropRow r = rowInt<I>(number, field);
        r.set = [field](Object *o, const Value &v) {
            static_cast<I *>(o)->*field = boolean(v.i);
            return 0;
        };
        return r;
    };
    std::vector<PropRow> rows = {label, state, flag(FDK_P_ITEM_SENSITIVE, &I::sensitive),
                                 flag(FDK_P_ITEM_SHOWN, &I::shown)};
    if (kind == FDK_KIND_DLG_TEXTBOX) {
        PropRow text = rowString<I>(FDK_P_ITEM_TEXT, &I::text);
        text.set = [](Object *o, const Value &v) {
            I *it = static_cast<I *>(o);
            it->text = v.s;
            logModeless(dialogOfItem(o), "item " + std::to_string(it->number) + " text: " + v.s);
            statusLine(dialogOfItem(o), it->number, v.s);
            return 0;
        };
        rows.push_back(text);
    }
    if (kind == FDK_KIND_DLG_POPUP || kind == FDK_KIND_DLG_SCROLLLIST) {
        rows.push_back({FDK_P_ITEM_ENTRIES, PropType::Strings,
                        [](Object *o, Value &v) {
                            v.ss = static_cast<I *>(o)->entries;
                            return 0;
                        },
                        [](Object *o, const Value &v) {
                            I *it = static_cast<I *>(o);
                            it->entries = v.ss;
                            if (it->state >= static_cast<int32_t>(it->entries.size()))
                                it->state = -1;
                            return 0;
                        }});
    }
    return rows;
}

const bool itemRowsRegistered = [] {
    for (uint32_t kind : {FDK_KIND_DLG_BOX, FDK_KIND_DLG_LABEL, FDK_KIND_DLG_CHECKBOX, FDK_KIND_DLG_SCROLLLIST,
                          FDK_KIND_DLG_TEXTBOX, FDK_KIND_DLG_RADIO, FDK_KIND_DLG_BUTTON, FDK_KIND_DLG_POPUP})
        propRegister(kind, itemRows(kind));
    registerCloser(FDK_KIND_DIALOG, [](FdkObjectId id, int flags) {
        (void)flags; // dialogs are closed with 0; nothing is asked
        closeDialog(id);
        return 0;
    });
    return true;
}();

} // namespace

void scriptDialog(int dialogNumber, std::vector<DialogAction> actions) {
    dialogs().runs.push_back(ScriptedRun{dialogNumber, std::move(actions)});
}

const std::vector<std::string> &modelessLog() { return dialogs().modelessLog; }

namespace act {
DialogAction click(int item) { return DialogAction{DialogAction::Click, item, -1, "", nullptr}; }
DialogAction setText(int item, std::string text) {
    return DialogAction{DialogAction::SetText, item, -1, std::move(text), nullptr};
}
DialogAction pick(int item, int index) { return DialogAction{DialogAction::Pick, item, index < 0 ? 0 : index, "", nullptr}; }
DialogAction pick(int item, std::string entry) {
    return DialogAction{DialogAction::Pick, item, -1, std::move(entry), nullptr};
}
DialogAction doubleClick(int item, int index) {
    return DialogAction{DialogAction::DoubleClick, item, index < 0 ? 0 : index, "", nullptr};
}
DialogAction closeBox() { return DialogAction{DialogAction::CloseBox, -1, -1, "", nullptr}; }
DialogAction inspect(std::function<void(FdkObjectId)> check) {
    return DialogAction{DialogAction::Inspect, -1, -1, "", std::move(check)};
}
} // namespace act

} // namespace emu

using emu::Dialog;

FdkObjectId FdkOpenResource(int kind, const char *name) {
    if (int injected = emu::enter("FdkOpenResource")) {
        emu::outcome(injected);
        return 0;
    }
    if (kind != FDK_RESOURCE_DIALOG || !name || !*name) {
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return 0;
    }
    // A resource with a live instance gives that instance.
    for (FdkObjectId id : emu::objList(FDK_KIND_DIALOG)) {
        Dialog *d = emu::objAs<Dialog>(id);
        if (d && FdkStrICmp(d->resource.c_str(), name) == 0) {
            emu::outcome(0);
            return id;
        }
    }
    int err = 0;
    FdkObjectId id = emu::instantiate(name, &err);
    emu::outcome(id ? 0 : err);
    return id;
}

FdkObjectId FdkGetDialogItemId(FdkObjectId dialog, int item) {
    if (int injected = emu::enter("FdkGetDialogItemId")) {
        emu::outcome(injected);
        return 0;
    }
    Dialog *d = emu::objAs<Dialog>(dialog);
    if (!d) {
        emu::outcome(FDK_E_BAD_OBJECT);
        return 0;
    }
    emu::Item *it = emu::itemOf(d, item);
    emu::outcome(it ? 0 : FDK_E_BAD_ARGUMENT);
    return it ? it->id : 0;
}

int FdkRunModalDialog(int dialogNumber, FdkObjectId dialog) {
    if (int injected = emu::enter("FdkRunModalDialog"))
        return emu::outcome(injected);
    Dialog *d = emu::objAs<Dialog>(dialog);
    if (!d)
        return emu::outcome(FDK_E_BAD_OBJECT);
    if (d->running || (d->modeless && d->open))
        return emu::outcome(FDK_E_OBJECT_BUSY);
    d->running = true;
    d->open = 1;
    d->modeless = false;
    d->number = dialogNumber;

    emu::Shown s;
    s.kind = emu::ShownKind::Dialog;
    s.text = d->title;
    s.number = dialogNumber;
    s.resource = d->resource;
    s.lines = emu::visibleLines(d);

    auto &runs = emu::dialogs().runs;
    std::vector<emu::DialogAction> actions;
    if (!runs.empty() && runs.front().number == dialogNumber) {
        actions = std::move(runs.front().actions);
        runs.pop_front();
    } else if (!emu::person().action) {
        s.unexpected = true;
        emu::userProblem("unexpected dialog " + std::to_string(dialogNumber) + " " + d->resource + " \"" +
                         d->title + "\"" +
                         (runs.empty() ? "" : " (the script expects dialog " + std::to_string(runs.front().number) + ")"));
    }
    bool unexpected = s.unexpected;
    std::string title = s.text;
    emu::transcriptLines(emu::describe(s));
    size_t logIndex = emu::recordShown(std::move(s));
    std::string done;
    size_t next = 0;
    emu::Outcome outcome = emu::Outcome::GoesOn;
    while (outcome == emu::Outcome::GoesOn && next < actions.size()) {
        const emu::DialogAction &a = actions[next++];
        std::string problem;
        outcome = emu::perform(dialog, dialogNumber, a, problem);
        std::string text = emu::actionText(a);
        if (!text.empty())
            done += (done.empty() ? "" : "; ") + text + (problem.empty() ? "" : " (refused)");
        if (!problem.empty()) {
            size_t left = actions.size() - next;
            emu::userProblem(problem + "; the dialog was closed with the close box" +
                             (left ? ", " + std::to_string(left) + " later scripted action(s) not carried out" : ""));
        }
    }
    // Still up with no scripted action left: the person at hand acts, one action at a time, until
    // it closes or they give no action (the close box); a refused action leaves it up.
    bool byPerson = outcome == emu::Outcome::GoesOn && emu::person().action;
    while (byPerson && outcome == emu::Outcome::GoesOn) {
        std::optional<emu::DialogAction> a = emu::person().action(dialogNumber);
        if (!a)
            break;
        std::string problem;
        outcome = emu::perform(dialog, dialogNumber, *a, problem);
        if (outcome == emu::Outcome::Refused)
            outcome = emu::Outcome::GoesOn;
        else if (std::string text = emu::actionText(*a); !text.empty())
            done += (done.empty() ? "" : "; ") + text;
    }
    if (outcome != emu::Outcome::Ended) {
        // Still up: with nothing left to do, or after a refused action, the user closes it.
        if (!unexpected && !byPerson && outcome == emu::Outcome::GoesOn)
            emu::userProblem("dialog " + std::to_string(dialogNumber) + " \"" + title +
                             "\" still open after its scripted actions: closed with the close box");
        done += std::string(done.empty() ? "" : "; ") + "close box";
        emu::transcriptLines(std::string("    -> close box") + (unexpected ? "  (unexpected)" : ""));
        emu::deliver(dialog, dialogNumber, -1, false);
    } else if (next < actions.size()) {
        emu::userProblem("dialog " + std::to_string(dialogNumber) + " \"" + title + "\" closed with " +
                         std::to_string(actions.size() - next) + " scripted action(s) left");
    }
    emu::setShownAnswer(logIndex, done);
    if (Dialog *after = emu::objAs<Dialog>(dialog)) {
        after->running = false;
        after->open = 0;
    }
    return emu::outcome(0);
}

int FdkShowModelessDialog(int dialogNumber, FdkObjectId dialog) {
    if (int injected = emu::enter("FdkShowModelessDialog"))
        return emu::outcome(injected);
    Dialog *d = emu::objAs<Dialog>(dialog);
    if (!d)
        return emu::outcome(FDK_E_BAD_OBJECT);
    if (d->running)
        return emu::outcome(FDK_E_OBJECT_BUSY);
    d->modeless = true;
    d->open = 1;
    d->number = dialogNumber;
    emu::Shown s;
    s.kind = emu::ShownKind::Modeless;
    s.text = d->title;
    s.number = dialogNumber;
    s.resource = d->resource;
    s.lines = emu::visibleLines(d);
    emu::recordShown(std::move(s));
    emu::logModeless(d, "shown " + std::to_string(dialogNumber) + " title: " + d->title);
    return emu::outcome(0);
}
