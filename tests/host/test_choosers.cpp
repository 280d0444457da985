// Prompts, choosers and Esc presses answered by the scripted user; the clipboard stack.
#include <unistd.h>

#include <filesystem>

#include "host/emu/emu_internal.h"
#include "host/emu/emu_user.h"
#include "support/emu_test.h"

namespace {

class Choosers : public EmuTest {};

TEST_F(Choosers, PromptsAndFileChoosersGiveTheAnswerOrACancel) {
    skipUserCheck(); // shows what goes differently than scripted on purpose
    // Answers are queued per kind and taken in order: the two prompt answers go to the next two
    // FdkPromptString calls, and the three chooser answers go to the next three FdkChooseFile or
    // FdkChooseFileEx calls. std::nullopt scripts a cancel.
    emu::answerPrompt("Listener");
    emu::answerPrompt(std::nullopt);
    emu::answerFileChooser("C:\\settings\\main.fm");
    emu::answerFileChooser("");
    emu::answerFileChooser(std::nullopt);
    char *out = nullptr;
    EXPECT_EQ(FdkPromptString(&out, "VEXA", "Client?"), 0);
    EXPECT_STREQ(out, "Listener");
    FdkFreeString(out);
    // The scripted nullopt makes the prompt return -1 and leave out as nullptr, so there is
    // nothing to free.
    EXPECT_EQ(FdkPromptString(&out, "", "Message?"), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(FdkChooseFile(&out, "Main settings file path", "", 0), 0);
    EXPECT_STREQ(out, "C:\\settings\\main.fm");
    FdkFreeString(out);
    // An empty string is an answer, not a cancel: the call returns 0 and hands over an empty
    // string that still has to be freed.
    EXPECT_EQ(FdkChooseFileEx(&out, "Target folder", "C:\\out", "", 4, nullptr, nullptr), 0);
    EXPECT_STREQ(out, "") << "an empty choice";
    FdkFreeString(out);
    // The third chooser answer, nullopt, cancels this call.
    EXPECT_EQ(FdkChooseFile(&out, "Pick", nullptr, 0), -1);
    EXPECT_EQ(out, nullptr);
    // No answer is left for this call, yet it fails with FDK_E_BAD_ARGUMENT. The count of five
    // below shows it is never shown to the user, and it is not reported as unscripted.
    EXPECT_EQ(FdkChooseFile(&out, "Pick", nullptr, 2), -1);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
    EXPECT_EQ(emu::userProblems(), "");
    // Five dialogs were shown: the two prompts and the three scripted choosers. Index 3 is the
    // folder chooser, whose first line gives the mode and the start folder.
    ASSERT_EQ(emu::shown().size(), 5u);
    EXPECT_EQ(emu::shown()[3].lines.at(0), "folder, start: C:\\out");
    // With the queue empty, a further prompt is still shown, then cancelled and reported among the
    // user problems.
    EXPECT_EQ(FdkPromptString(&out, "", "Unscripted?"), -1) << "an unscripted prompt is cancelled";
    EXPECT_NE(emu::userProblems().find("unexpected prompt \"Unscripted?\""), std::string::npos);
}

TEST_F(Choosers, ARelativeAnswerIsHandedOverAsTheFullPathFromTheCurrentFolder) {
    // As the host's chooser gives a path with its root: under root R, run in R/C/books (C:\books).
    namespace fs = std::filesystem;
    // The process id keeps this folder apart from other runs sharing the temporary folder.
    const fs::path root = fs::temp_directory_path() / ("vexa-choosers-" + std::to_string(::getpid()));
    fs::create_directories(root / "C" / "books");
    // A sibling folder beside the root, not under it, used for the last case.
    fs::create_directories(root.string() + "-outside");
    const fs::path was = fs::current_path();
    fs::current_path(root / "C" / "books");
    // With R as the root, the current folder R/C/books is what the host sees as C:\books, so
    // relative answers resolve against it.
    emu::setRoot(root.string());
    // Each scripted answer is paired with the path the chooser must hand over. For example,
    // "..\shared" goes up from C:\books to C:\shared, and "./a/../Main.fm" collapses to
    // C:\books\Main.fm.
    struct Case {
        const char *answer, *handed;
    } cases[] = {
        {"out/copyA", "C:\\books\\out\\copyA"},
        {"./a/../Main.fm", "C:\\books\\Main.fm"},
        {"..\\shared", "C:\\shared"},
        {"D:\\other\\Main.fm", "D:\\other\\Main.fm"}, // a full path as it is
        {"\\\\server\\share\\x", "\\\\server\\share\\x"},
        {"", ""}, // an empty choice stays empty
    };
    char *out = nullptr;
    for (const Case &c : cases) {
        emu::answerFileChooser(std::string(c.answer));
        EXPECT_EQ(FdkChooseFileEx(&out, "Folder", "", "", 4, nullptr, nullptr), 0) << c.answer;
        EXPECT_STREQ(out, c.handed) << c.answer;
        // The answer recorded for the shown dialog is the handed-over path in quotes, not the raw
        // answer.
        EXPECT_EQ(emu::shown().back().answer, "\"" + std::string(c.handed) + "\"") << "shown as handed over";
        FdkFreeString(out);
    }
    // Run in a folder outside the root, a relative path leads nowhere under it: kept as given, so
    // every file operation on it fails as for any path outside the root.
    fs::current_path(root.string() + "-outside");
    emu::answerFileChooser(std::string("out"));
    EXPECT_EQ(FdkChooseFile(&out, "File", nullptr, 0), 0);
    EXPECT_STREQ(out, "out");
    EXPECT_FALSE(emu::insideRoot(out));
    FdkFreeString(out);
    // The current folder belongs to the whole process, so it is put back before the folders are
    // removed.
    fs::current_path(was);
    fs::remove_all(root);
    fs::remove_all(root.string() + "-outside");
}

TEST_F(Choosers, ListChooserByIndexOrEntry) {
    skipUserCheck(); // shows what goes differently than scripted on purpose
    const char *paths[] = {"C:\\a.fm", "C:\\b.fm"};
    // FdkStrings takes a count and a char** array; the cast only adapts the type of the string
    // literals.
    FdkStrings list{2, const_cast<char **>(paths)};
    // Scripted answers in order: an index, an entry matched by its text, -1 for a cancel, and an
    // index the list does not have.
    emu::answerListChooser(1);
    emu::answerListChooser(std::string("C:\\a.fm"));
    emu::answerListChooser(-1);
    emu::answerListChooser(5);
    EXPECT_EQ(FdkChooseFromList("Select Open Configuration File", &list), 1);
    // The entry answer "C:\a.fm" is looked up in the list and returned as its index, 0.
    EXPECT_EQ(FdkChooseFromList("Select Open Configuration File", &list), 0);
    EXPECT_EQ(FdkChooseFromList("Select Open Configuration File", &list), -1);
    // Index 5 is past the two entries, so the call returns -1 as for a cancel and the mismatch is
    // logged.
    EXPECT_EQ(FdkChooseFromList("Select Open Configuration File", &list), -1);
    EXPECT_NE(emu::userProblems().find("has no entry 5"), std::string::npos);
}

TEST_F(Choosers, EscPressesAreConsumedByThePoll) {
    skipUserCheck(); // shows what goes differently than scripted on purpose
    // An Esc is armed for the third poll from now: the first two polls read 0, the third reads 1
    // and the fourth reads 0 again.
    emu::pressEscAtPoll(3);
    std::vector<int> polls;
    for (int i = 0; i < 4; i++)
        polls.push_back(FdkUserCancelled());
    // Two presses queued now are taken by the next two polls, one each, so the sequence goes 1, 1,
    // then 0.
    emu::pressEsc(2);
    for (int i = 0; i < 3; i++)
        polls.push_back(FdkUserCancelled());
    EXPECT_EQ(polls, (std::vector<int>{0, 0, 1, 0, 1, 1, 0}));
    // This press is never polled, so it is reported as unused.
    emu::pressEsc();
    EXPECT_NE(emu::userProblems().find("1 Esc press(es) never asked for"), std::string::npos);
}

// Clipboard content holding a string. clone makes a new Text from the same string, which is how
// the stack keeps its own saved copy.
struct Text : emu::ClipContent {
    std::string text;
    explicit Text(std::string t) : text(std::move(t)) {}
    std::unique_ptr<emu::ClipContent> clone() const override { return std::make_unique<Text>(text); }
};

// Reads the clipboard as text; "(empty)" stands for no content or for content of another type.
std::string clipText() {
    auto *t = dynamic_cast<const Text *>(emu::clipboard());
    return t ? t->text : "(empty)";
}

TEST_F(Choosers, ClipboardStackSavesACopyAndRestoresIt) {
    // Before a test source is registered, the id is checked against the open documents and matches
    // none.
    EXPECT_EQ(FdkCopySelection(0x04000001, 0), FDK_E_BAD_OBJECT) << "the documents' source: no such document";
    emu::registerClipboardSource({}); // in place of the documents' source
    EXPECT_EQ(FdkCopySelection(0x04000001, 0), FDK_E_UNSUPPORTED) << "no source registered";
    std::string selection = "user's text";
    std::string pasted;
    emu::registerClipboardSource(
        {[&](FdkObjectId, int, bool cut, std::unique_ptr<emu::ClipContent> &out) {
             if (selection.empty())
                 return static_cast<int>(FDK_E_BAD_ARGUMENT);
             out = std::make_unique<Text>(selection);
             if (cut)
                 selection.clear();
             return 0;
         },
         [&](FdkObjectId, int, const emu::ClipContent &c) {
             // Paste side: appends the clipboard text, so pasted holds every paste in order.
             pasted += static_cast<const Text &>(c).text;
             return 0;
         }});
    EXPECT_EQ(FdkPasteClipboard(1, 0), FDK_E_BAD_ARGUMENT) << "nothing to paste";
    EXPECT_EQ(FdkPopClipboard(), FDK_E_BAD_ARGUMENT) << "empty stack";
    // The stack depth becomes 1, holding the empty clipboard; the second push makes it 2 with
    // "user's text".
    FdkPushClipboard(); // saves the empty clipboard
    EXPECT_EQ(FdkCopySelection(1, 0), 0);
    EXPECT_EQ(FdkPushClipboard(), 0);
    EXPECT_EQ(clipText(), "user's text") << "push leaves the clipboard as it was";
    selection = "element";
    // The cut replaces the clipboard with "element" and clears selection, so the next cut meets an
    // empty selection.
    EXPECT_EQ(FdkCutSelection(1, 2), 0);
    EXPECT_EQ(FdkCutSelection(1, 2), FDK_E_BAD_ARGUMENT) << "an empty selection";
    EXPECT_EQ(clipText(), "element") << "a failed cut leaves the clipboard";
    FdkPasteClipboard(1, 0);
    // The pops undo the pushes last first: "user's text" comes back, then the empty clipboard,
    // leaving depth 0.
    EXPECT_EQ(FdkPopClipboard(), 0);
    EXPECT_EQ(clipText(), "user's text");
    EXPECT_EQ(FdkPopClipboard(), 0);
    EXPECT_EQ(clipText(), "(empty)");
    EXPECT_EQ(emu::clipboardDepth(), 0u);
    EXPECT_EQ(pasted, "element");
    // The registered lambdas hold references to this test's locals, so the source is emptied
    // before those locals go out of scope.
    emu::registerClipboardSource({});
}

} // namespace
