// What the user-side modules of the emulated host share among themselves.
#ifndef EMU_UI_H
#define EMU_UI_H

#include <cstdint>
#include <string>
#include <vector>

#include "emu_user.h"

namespace emu {

// ---- the user's log (emu_user.cpp)
// Appends to the log and gives the entry's index.
size_t recordShown(Shown s);
void setShownAnswer(size_t index, const std::string &answer);
// Something went differently than scripted.
void userProblem(const std::string &what);
// Problems of the other modules' scripts (answers never asked for), collected by userProblems.
void onUserCheck(void (*check)(std::vector<std::string> &problems));
struct UserCheckRegistrar {
    explicit UserCheckRegistrar(void (*check)(std::vector<std::string> &)) { onUserCheck(check); }
};

// ---- the transcript (emu_transcript.cpp): console output as the plug-in prints it
void transcriptConsole(const std::string &text);
// How many times something was written: a change tells that something came out in between.
uint64_t transcriptWrites();

// ---- dialog resources (emu_resources.cpp)
struct TemplateControl {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    std::string className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", or a class name
    std::string text;
};
struct DialogTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string title;
    uint16_t pointSize = 0;
    std::string font;
    std::vector<TemplateControl> controls; // in template (tab) order
};
struct CompanionItem {
    uint16_t controlId = 0;
    uint16_t type = 0;
    int16_t state = 0;
    int16_t linked = 0;
    std::string help;
};
struct CompanionRecord {
    int16_t okItem = -1, cancelItem = -1, defaultItem = -1, itemCount = 0, focusItem = -1;
    int16_t reserved[5] = {-1, -1, -1, -1, -1};
    int16_t flag = 0;
    std::string help;
    std::vector<CompanionItem> items; // in item order
};
// Decoders of the two compiled resources; "" on success, else what is wrong.
std::string decodeDialogTemplate(const std::vector<uint8_t> &bytes, DialogTemplate &out);
std::string decodeCompanionRecord(const std::vector<uint8_t> &bytes, CompanionRecord &out);
// The resource of a name (matched ignoring case) and type, or null; storedName gets its name.
const std::vector<uint8_t> *findResource(const std::string &name, int type, std::string *storedName = nullptr);

} // namespace emu

#endif
