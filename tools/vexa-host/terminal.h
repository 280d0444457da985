// The person at the terminal: vexa-host by hand reads the steps typed there, and asks there what
// the host would ask and no typed-ahead answer answers.
#ifndef VEXA_HOST_TERMINAL_H
#define VEXA_HOST_TERMINAL_H

#include <optional>
#include <string>

// Shows the prompt and reads one typed line (without its CR); nullopt at the end of the input,
// the prompt's line then ended.
std::optional<std::string> typedLine(const std::string &prompt);

// From now on the host's questions, prompts, choosers and dialogs that nothing answered are put
// to the person at the terminal as they come up.
void askAtTerminal();

#endif
