// The clipboard and its stack. Copy, cut and paste reach a document's selection through the
// source the documents area registers; push saves a copy of the clipboard and leaves it as it
// was, pop restores the latest saved copy. The flags of copy, cut and paste are recorded.
#include "../fdk_ui.h"
#include "emu_internal.h"
#include "emu_user.h"

namespace emu {

namespace {

struct Clipboard {
    std::unique_ptr<ClipContent> content;
    std::vector<std::unique_ptr<ClipContent>> stack; // null entries save an empty clipboard
    std::vector<std::string> calls;                    // "copy 0", "cut 2", "paste 0"
};

Clipboard &board() {
    static Clipboard c;
    return c;
}

ClipboardSource &source() {
    static ClipboardSource s;
    return s;
}

void resetClipboard() { board() = Clipboard{}; }
EMU_ON_RESET(resetClipboard);

int take(const char *op, FdkObjectId docId, int flags, bool cut) {
    if (int injected = enter(op))
        return outcome(injected);
    board().calls.push_back((cut ? "cut " : "copy ") + std::to_string(flags));
    if (!source().take)
        return outcome(FDK_E_UNSUPPORTED);
    std::unique_ptr<ClipContent> content;
    int code = source().take(docId, flags, cut, content);
    if (code == 0 && !content)
        code = FDK_E_BAD_ARGUMENT;
    if (code == 0)
        board().content = std::move(content); // a failed copy leaves the clipboard as it was
    return outcome(code);
}

} // namespace

void registerClipboardSource(ClipboardSource s) { source() = std::move(s); }
const ClipContent *clipboard() { return board().content.get(); }
void setClipboard(std::unique_ptr<ClipContent> content) { board().content = std::move(content); }
size_t clipboardDepth() { return board().stack.size(); }
const std::vector<std::string> &clipboardCalls() { return board().calls; }

} // namespace emu

int FdkCopySelection(FdkObjectId docId, int flags) { return emu::take("FdkCopySelection", docId, flags, false); }

int FdkCutSelection(FdkObjectId docId, int flags) { return emu::take("FdkCutSelection", docId, flags, true); }

int FdkPasteClipboard(FdkObjectId docId, int flags) {
    if (int injected = emu::enter("FdkPasteClipboard"))
        return emu::outcome(injected);
    emu::board().calls.push_back("paste " + std::to_string(flags));
    if (!emu::source().paste)
        return emu::outcome(FDK_E_UNSUPPORTED);
    const emu::ClipContent *content = emu::clipboard();
    if (!content)
        return emu::outcome(FDK_E_BAD_ARGUMENT);
    return emu::outcome(emu::source().paste(docId, flags, *content));
}

int FdkPushClipboard(void) {
    if (int injected = emu::enter("FdkPushClipboard"))
        return emu::outcome(injected);
    const emu::ClipContent *content = emu::clipboard();
    emu::board().stack.push_back(content ? content->clone() : nullptr);
    return emu::outcome(0);
}

int FdkPopClipboard(void) {
    if (int injected = emu::enter("FdkPopClipboard"))
        return emu::outcome(injected);
    auto &stack = emu::board().stack;
    if (stack.empty())
        return emu::outcome(FDK_E_BAD_ARGUMENT);
    emu::board().content = std::move(stack.back());
    stack.pop_back();
    return emu::outcome(0);
}
