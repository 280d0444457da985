// Menus, commands and separators; the host's own menus; choosing a command as the user does.
#include <algorithm>
#include <map>
#include <set>

#include "../fdk_props.h"
#include "../fdk_props_ui.h"
#include "../fdk_ui.h"
#include "emu_control.h"
#include "emu_internal.h"
#include "emu_ui.h"

namespace emu {

namespace {

// The host's built-in menus, made by ensureHostMenus. Each one's label is its tag without the
// first character, so "!BookMainMenu" is labelled "BookMainMenu".
const char *const kHostMenus[] = {"!MakerMainMenu",         "!BookMainMenu",           "!ViewOnlyMainMenu",
                                  "!ViewOnlyBookMainMenu",  "!StructureContextMenu",   "!TableTextContextMenu",
                                  "!StructuredTextContextMenu"};

// entries holds object ids in display order. An id repeats only for separators (see append). host
// marks the built-in menus, the only roots onUserMenu searches from.
struct Menu : Object {
    std::string tag;
    std::string label;
    bool host = false;
    std::vector<FdkObjectId> entries;
    // Separator appends counted in the current definition pass (see append).
    uint64_t pass = 0;
    // How many times each separator was appended in pass m->pass. append clears it when it sees a
    // newer global pass.
    std::map<FdkObjectId, int> separatorAppends;
};

// number is what callCommand receives when the command is chosen.
struct Command : Object {
    int32_t number = 0;
    std::string tag;
    std::string label;
    std::string shortcut;
    std::vector<std::string> views; // empty: every view
};

struct Separator : Object {
    std::string name;
};

// State reset with every session. hostMenusMade guards ensureHostMenus. pass is the global
// definition pass. It starts at 1, so a new Menu (pass 0) is always stale at its first separator
// append.
struct Menus {
    bool hostMenusMade = false;
    uint64_t pass = 1;
};

Menus &menus() {
    static Menus m;
    return m;
}

// Back to defaults, so the host menus are made again on the next use after a reset.
void resetMenus() { menus() = Menus{}; }
EMU_ON_RESET(resetMenus);

// The host's menus exist from the start of a session; they are made on first use because a
// session reset drops every object after the modules' reset hooks ran.
void ensureHostMenus() {
    if (menus().hostMenusMade)
        return;
    menus().hostMenusMade = true;
    for (const char *name : kHostMenus) {
        auto m = std::make_unique<Menu>();
        m->tag = name;
        m->label = name + 1;
        m->host = true;
        // Host menus get docId 0 and are not pushed to session().menuObjects, so
        // FDK_P_MENU_NEXT_OBJECT never steps onto them.
        objAdd(FDK_KIND_MENU, std::move(m), 0);
    }
}

Menu *menuByTag(const std::string &tag) {
    // Host menus are made first, so a host tag is found even on the first lookup of a session. The
    // scan answers the first menu with that tag, or null.
    ensureHostMenus();
    for (FdkObjectId id : objList(FDK_KIND_MENU))
        if (Menu *m = objAs<Menu>(id); m && m->tag == tag)
            return m;
    return nullptr;
}

Command *commandByTag(const std::string &tag) {
    // A linear scan over every command object; null when no tag matches.
    for (FdkObjectId id : objList(FDK_KIND_COMMAND))
        if (Command *c = objAs<Command>(id); c && c->tag == tag)
            return c;
    return nullptr;
}

// Null is always invalid. UTF-8 validity is checked only while strictUtf8 is on.
bool validText(const char *s) { return s && (!strictUtf8 || FdkIsValidUtf8(s)); }

// A redefinition starts a new definition pass: the plug-in is defining its menus again.
void newPass() { menus().pass++; }

FdkObjectId defineMenu(const char *tag, const char *label, int *err) {
    // The tag must be valid, non-empty text. A null label is allowed and is stored as "".
    if (!validText(tag) || !*tag || (label && !validText(label))) {
        *err = FDK_E_BAD_ARGUMENT;
        return 0;
    }
    *err = 0;
    // An existing tag is a redefinition. It keeps its id and its entries, takes the new label, and
    // starts a new pass so separator appends are counted afresh.
    if (Menu *m = menuByTag(tag)) {
        newPass();
        m->label = label ? label : "";
        return m->id;
    }
    auto m = std::make_unique<Menu>();
    m->tag = tag;
    m->label = label ? label : "";
    FdkObjectId id = objAdd(FDK_KIND_MENU, std::move(m), 0);
    // Only menus defined here join menuObjects, the order FDK_P_MENU_NEXT_OBJECT walks.
    session().menuObjects.push_back(id);
    return id;
}

FdkObjectId defineCommand(int number, const char *tag, const char *label, const char *shortcut,
                          const FdkStrings *views, int *err) {
    if (!validText(tag) || !*tag || (label && !validText(label)) || (shortcut && !validText(shortcut))) {
        *err = FDK_E_BAD_ARGUMENT;
        return 0;
    }
    std::vector<std::string> viewList;
    // views may be null, meaning every view. Each entry is checked before anything is changed, so
    // a bad view leaves no command behind.
    for (uint32_t i = 0; views && i < views->len; i++) {
        if (!validText(views->val[i])) {
            *err = FDK_E_BAD_ARGUMENT;
            return 0;
        }
        viewList.emplace_back(views->val[i]);
    }
    *err = 0;
    // A redefinition updates only label and shortcut. The command's number and views stay as first
    // defined.
    if (Command *c = commandByTag(tag)) {
        newPass();
        c->label = label ? label : "";
        c->shortcut = shortcut ? shortcut : "";
        return c->id;
    }
    auto c = std::make_unique<Command>();
    c->number = number;
    c->tag = tag;
    c->label = label ? label : "";
    c->shortcut = shortcut ? shortcut : "";
    c->views = std::move(viewList);
    FdkObjectId id = objAdd(FDK_KIND_COMMAND, std::move(c), 0);
    session().menuObjects.push_back(id);
    // New commands also join session().commands, the chain FDK_P_CMD_NEXT walks.
    session().commands.push_back(id);
    return id;
}

// Whether menu `from` holds `target` somewhere below it (or is it).
bool reaches(FdkObjectId from, FdkObjectId target, std::set<FdkObjectId> &seen) {
    if (from == target)
        return true;
    // A menu met again ends that branch. This stops work on a submenu shared by several menus and
    // ends the walk on any loop.
    if (!seen.insert(from).second)
        return false;
    Menu *m = objAs<Menu>(from);
    if (!m)
        return false;
    for (FdkObjectId e : m->entries)
        if (FDK_KIND_OF(e) == FDK_KIND_MENU && reaches(e, target, seen))
            return true;
    return false;
}

// Appends an entry. A command or menu a menu already holds stays where it is (a second
// initialisation appends everything again). Separators may stand several times in one menu: the
// nth append of a separator within one definition pass is new only when the menu holds it fewer
// than n times.
int append(FdkObjectId to, FdkObjectId item, bool menusOnly) {
    ensureHostMenus();
    Menu *m = objAs<Menu>(to);
    Object *o = objFind(item);
    // Item 0 is refused even if objFind were to find an object for it.
    if (!m || !o || item == 0)
        return FDK_E_BAD_OBJECT;
    uint32_t kind = FDK_KIND_OF(item);
    // menusOnly is used by FdkAddMenuToMenu and FdkDefineAndAddMenu, which take only menus.
    // Otherwise menus, commands and separators are accepted.
    if (menusOnly ? kind != FDK_KIND_MENU
                  : (kind != FDK_KIND_MENU && kind != FDK_KIND_COMMAND && kind != FDK_KIND_MENU_SEPARATOR))
        return FDK_E_BAD_ARGUMENT;
    if (kind == FDK_KIND_MENU) {
        std::set<FdkObjectId> seen;
        // Example: if B already holds A somewhere below it, append(A, B) finds reaches(B, A) true
        // and is refused.
        if (reaches(item, to, seen))
            return FDK_E_BAD_ARGUMENT; // the menu tree would hold itself
    }
    // How many times the menu already holds the item, counted before this append.
    long held = std::count(m->entries.begin(), m->entries.end(), item);
    if (kind == FDK_KIND_MENU_SEPARATOR) {
        // The first separator append in a new pass drops the counts of the pass before.
        if (m->pass != menus().pass) {
            m->pass = menus().pass;
            m->separatorAppends.clear();
        }
        // Example: the menu holds separator S twice, and a new pass appends S three times. n=1 and
        // n=2 find held=2 and add nothing; n=3 exceeds held and adds a third S.
        int n = ++m->separatorAppends[item];
        if (held < n)
            m->entries.push_back(item);
    } else if (held == 0) {
        m->entries.push_back(item);
    }
    return 0;
}

FdkObjectId nextIn(const std::vector<FdkObjectId> &list, FdkObjectId id) {
    auto it = std::find(list.begin(), list.end(), id);
    // 0 when id is not in the list or is its last entry.
    return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
}

// ---------------------------------------------------------------- properties

PropRow nextObjectRow() {
    return {FDK_P_MENU_NEXT_OBJECT, PropType::Id,
            [](Object *o, Value &v) {
                // The id of the next menu or command in definition order, or 0 at the end.
                v.i = static_cast<int32_t>(nextIn(session().menuObjects, o->id));
                return 0;
            },
            nullptr};
}

EMU_REGISTER_PROPS(FDK_KIND_MENU) {
    return {rowString<Menu>(FDK_P_NAME, &Menu::tag, false), rowString<Menu>(FDK_P_LABEL, &Menu::label),
            nextObjectRow()};
}

EMU_REGISTER_PROPS(FDK_KIND_COMMAND) {
    return {rowString<Command>(FDK_P_NAME, &Command::tag, false),
            rowString<Command>(FDK_P_LABEL, &Command::label),
            nextObjectRow(),
            rowInt<Command>(FDK_P_CMD_NUMBER, &Command::number, false),
            {FDK_P_CMD_NEXT, PropType::Id,
             [](Object *o, Value &v) {
                 // Commands also have their own chain, which skips the menus that menuObjects
                 // holds between them.
                 v.i = static_cast<int32_t>(nextIn(session().commands, o->id));
                 return 0;
             },
             nullptr}};
}

EMU_REGISTER_PROPS(FDK_KIND_MENU_SEPARATOR) { return {rowString<Separator>(FDK_P_NAME, &Separator::name, false)}; }

// Named menus and separators live in the session: docId 0.
int sessionDocId(FdkObjectId docId) { return (strictDocIds && docId != 0) ? FDK_E_BAD_DOCID : 0; }

FdkObjectId separatorByName(const std::string &name) {
    // A linear scan by name; 0 when no separator has it.
    for (FdkObjectId id : objList(FDK_KIND_MENU_SEPARATOR))
        if (Separator *s = objAs<Separator>(id); s && s->name == name)
            return id;
    return 0;
}

// Runs once at static initialisation. For menus and for separators it registers two functions: one
// that finds an object by name (0 when none), and one that finds or makes it.
const bool namedKindsRegistered = [] {
    registerNamedKind(
        FDK_KIND_MENU,
        [](FdkObjectId docId, const std::string &name, FdkObjectId &out) {
            if (int e = sessionDocId(docId))
                return e;
            Menu *m = menuByTag(name);
            out = m ? m->id : 0;
            return 0;
        },
        [](FdkObjectId docId, const std::string &name, FdkObjectId &out) {
            if (int e = sessionDocId(docId))
                return e;
            if (Menu *m = menuByTag(name)) {
                out = m->id;
                return 0;
            }
            int err = 0;
            // A menu made by name uses the name as both tag and label, and joins menuObjects
            // through defineMenu.
            out = defineMenu(name.c_str(), name.c_str(), &err);
            return err;
        });
    registerNamedKind(
        FDK_KIND_MENU_SEPARATOR,
        [](FdkObjectId docId, const std::string &name, FdkObjectId &out) {
            if (int e = sessionDocId(docId))
                return e;
            out = separatorByName(name);
            return 0;
        },
        [](FdkObjectId docId, const std::string &name, FdkObjectId &out) {
            if (int e = sessionDocId(docId))
                return e;
            out = separatorByName(name);
            if (!out) {
                auto s = std::make_unique<Separator>();
                s->name = name;
                // A separator made by name is owned by the session (docId 0) and joins no ordering
                // list.
                out = objAdd(FDK_KIND_MENU_SEPARATOR, std::move(s), 0);
            }
            return 0;
        });
    return true;
}();

// ---------------------------------------------------------------- what the user sees

void dumpMenu(const Menu *m, int depth, std::string &out, std::set<FdkObjectId> &seen) {
    // seen holds only the menus on the current path (erased at the end), so a menu inside itself
    // stops the walk. A submenu placed under two branches is still printed under each.
    if (!seen.insert(m->id).second)
        return;
    // Two spaces per level. menuTree starts entries at depth 1, so they sit two spaces under the
    // root line.
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    for (FdkObjectId e : m->entries) {
        if (const Command *c = objAs<Command>(e)) {
            // A command prints as "Label [tag]", followed by " (shortcut)" when it has one.
            out += indent + c->label + " [" + c->tag + "]" + (c->shortcut.empty() ? "" : " (" + c->shortcut + ")") +
                   "\n";
        } else if (const Menu *sub = objAs<Menu>(e)) {
            out += indent + sub->label + " [" + sub->tag + "] >\n";
            dumpMenu(sub, depth + 1, out, seen);
        } else if (objAs<Separator>(e)) {
            out += indent + "----\n";
        }
    }
    seen.erase(m->id);
}

bool onUserMenu(FdkObjectId command) {
    ensureHostMenus();
    // A depth-first walk from each host menu, with a new seen set for each. Menus that are not
    // host menus count only through a host menu that reaches them.
    for (FdkObjectId id : objList(FDK_KIND_MENU)) {
        Menu *m = objAs<Menu>(id);
        if (!m || !m->host)
            continue;
        std::set<FdkObjectId> seen;
        std::vector<FdkObjectId> stack{id};
        while (!stack.empty()) {
            FdkObjectId cur = stack.back();
            stack.pop_back();
            if (!seen.insert(cur).second)
                continue;
            // Only ids that objAs<Menu> accepted are pushed, so cur always names a menu.
            for (FdkObjectId e : objAs<Menu>(cur)->entries) {
                if (e == command)
                    return true;
                if (FDK_KIND_OF(e) == FDK_KIND_MENU && objAs<Menu>(e))
                    stack.push_back(e);
            }
        }
    }
    return false;
}

// The checks run in order: defined, reachable from a host menu, available in the current view,
// plug-in loaded. It answers "" after callCommand, else the first failure's message.
std::string choose(Command *c, const std::string &what) {
    if (!c)
        return "no command " + what + " is defined";
    if (!onUserMenu(c->id))
        return "command " + c->tag + " is on no menu the user can reach";
    const std::string &view = session().view;
    // An empty views list means every view. Otherwise the session's view must be one of them.
    if (!c->views.empty() && std::find(c->views.begin(), c->views.end(), view) == c->views.end())
        return "command " + c->tag + " is not available in the " + view;
    if (!clientBound())
        return "no plug-in is loaded";
    callCommand(c->number);
    return "";
}

} // namespace

std::string chooseCommand(const std::string &tag) { return choose(commandByTag(tag), tag); }

std::string chooseCommand(int number) {
    // The first command of that number the user can reach, else the first defined.
    Command *found = nullptr;
    for (FdkObjectId id : objList(FDK_KIND_COMMAND)) {
        Command *c = objAs<Command>(id);
        if (!c || c->number != number)
            continue;
        if (onUserMenu(id))
            return choose(c, std::to_string(number));
        if (!found)
            found = c;
    }
    // found may be null, in which case choose reports that no command of that number is defined.
    return choose(found, std::to_string(number));
}

std::string menuTree(const std::string &menuName) {
    // An unknown tag gives "". Host menus exist for this lookup because menuByTag makes them
    // first.
    Menu *m = menuByTag(menuName);
    if (!m)
        return "";
    std::string out = m->label + " [" + m->tag + "]\n";
    std::set<FdkObjectId> seen;
    dumpMenu(m, 1, out, seen);
    return out;
}

} // namespace emu

FdkObjectId FdkDefineMenu(const char *tag, const char *label) {
    // A nonzero value from emu::enter becomes the call's outcome, and the call does nothing else.
    if (int injected = emu::enter("FdkDefineMenu")) {
        emu::outcome(injected);
        return 0;
    }
    int err;
    FdkObjectId id = emu::defineMenu(tag, label, &err);
    emu::outcome(err);
    return id;
}

FdkObjectId FdkDefineCommand(int number, const char *tag, const char *label, const char *shortcut,
                             const FdkStrings *views) {
    if (int injected = emu::enter("FdkDefineCommand")) {
        emu::outcome(injected);
        return 0;
    }
    int err;
    FdkObjectId id = emu::defineCommand(number, tag, label, shortcut, views, &err);
    emu::outcome(err);
    return id;
}

FdkObjectId FdkDefineAndAddCommand(int number, FdkObjectId menu, const char *tag, const char *label,
                                   const char *shortcut, const FdkStrings *views) {
    if (int injected = emu::enter("FdkDefineAndAddCommand")) {
        emu::outcome(injected);
        return 0;
    }
    emu::ensureHostMenus();
    // The host menus are made first so that their ids are valid targets here. A target that is not
    // a menu fails before any command is defined.
    if (!emu::objAs<emu::Menu>(menu)) {
        emu::outcome(FDK_E_BAD_OBJECT);
        return 0;
    }
    int err;
    FdkObjectId id = emu::defineCommand(number, tag, label, shortcut, views, &err);
    // If append fails, the command stays defined but the call answers 0 with append's error.
    if (id)
        err = emu::append(menu, id, false);
    emu::outcome(err);
    return err ? 0 : id;
}

FdkObjectId FdkDefineAndAddMenu(FdkObjectId parent, const char *tag, const char *label) {
    if (int injected = emu::enter("FdkDefineAndAddMenu")) {
        emu::outcome(injected);
        return 0;
    }
    emu::ensureHostMenus();
    if (!emu::objAs<emu::Menu>(parent)) {
        emu::outcome(FDK_E_BAD_OBJECT);
        return 0;
    }
    int err;
    FdkObjectId id = emu::defineMenu(tag, label, &err);
    // As with commands: a menu defined here stays defined even when appending it to parent fails.
    if (id)
        err = emu::append(parent, id, true);
    emu::outcome(err);
    return err ? 0 : id;
}

int FdkAddMenuToMenu(FdkObjectId toMenu, FdkObjectId menu) {
    if (int injected = emu::enter("FdkAddMenuToMenu"))
        return emu::outcome(injected);
    return emu::outcome(emu::append(toMenu, menu, true));
}

int FdkAddCommandToMenu(FdkObjectId toMenu, FdkObjectId item) {
    if (int injected = emu::enter("FdkAddCommandToMenu"))
        return emu::outcome(injected);
    return emu::outcome(emu::append(toMenu, item, false));
}
