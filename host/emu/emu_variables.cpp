// Variable formats: the date and time building blocks of a variable's definition, filled from
// the local time of the host's clock (the clock a test can fix).
#include <ctime>
#include <string>

#include "../platform.h"
#include "emu_model.h"

namespace emu {

namespace {

// Indexed by tm_mon, 0 to 11. kDays is indexed by tm_wday, 0 to 6 with Sunday first, as std::tm
// counts them.
const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char *const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Pads to two digits for 0 to 99: 7 gives "07" and 12 gives "12".
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The text of one building block, or false for a name this host does not know.
bool blockText(const std::string &name, const std::tm &t, std::string &out) {
    // Hours 0 and 12 both give 12, so hour 0 reads as 12 am and hour 13 as 1 pm.
    int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    // Names are compared exactly, so "ampm" and "AMPM" are different blocks. hour24 is always
    // padded, while minute and second are not.
    if (name == "monthname") out = kMonths[t.tm_mon];
    else if (name == "shortmonthname") out = std::string(kMonths[t.tm_mon]).substr(0, 3);
    else if (name == "monthnum") out = std::to_string(t.tm_mon + 1);
    else if (name == "monthnum01") out = two(t.tm_mon + 1);
    else if (name == "daynum") out = std::to_string(t.tm_mday);
    else if (name == "daynum01") out = two(t.tm_mday);
    else if (name == "dayname") out = kDays[t.tm_wday];
    else if (name == "shortdayname") out = std::string(kDays[t.tm_wday]).substr(0, 3);
    else if (name == "year") out = std::to_string(t.tm_year + 1900);
    else if (name == "shortyear") out = two((t.tm_year + 1900) % 100);
    else if (name == "hour") out = std::to_string(hour12);
    else if (name == "hour01") out = two(hour12);
    else if (name == "hour24") out = two(t.tm_hour);
    else if (name == "minute") out = std::to_string(t.tm_min);
    else if (name == "minute00") out = two(t.tm_min);
    else if (name == "second") out = std::to_string(t.tm_sec);
    else if (name == "second00") out = two(t.tm_sec);
    else if (name == "ampm") out = t.tm_hour < 12 ? "am" : "pm";
    else if (name == "AMPM") out = t.tm_hour < 12 ? "AM" : "PM";
    else return false;
    return true;
}

} // namespace

// Replaces each "<$name>" with its text for the current local time. For example,
// "<$monthnum01>/<$daynum01>" in month 3 on day 5 gives "03/05".
std::string expandVariable(const std::string &definition) {
    std::tm t{};
    // When the local time cannot be had, the definition is returned unchanged.
    if (plat_LocalTime(plat_Now(), &t) != 0)
        return definition;
    std::string out;
    size_t at = 0;
    while (at < definition.size()) {
        size_t open = definition.find("<$", at);
        // A "<$" with no ">" after it, or no "<$" at all, ends the scan, and the rest is copied as
        // it is.
        size_t close = open == std::string::npos ? open : definition.find('>', open);
        if (close == std::string::npos) {
            out += definition.substr(at);
            break;
        }
        std::string text;
        out += definition.substr(at, open - at);
        // The name lies between "<$" and ">". An unknown name keeps the whole "<$...>" text as
        // written.
        out += blockText(definition.substr(open + 2, close - open - 2), t, text) ? text
                                                                                  : definition.substr(open, close - open + 1);
        // Scanning resumes after the ">", so inserted text is never scanned again.
        at = close + 1;
    }
    return out;
}

} // namespace emu
