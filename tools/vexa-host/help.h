// vexa-host's help step: the steps and dialog actions with one line each, and the line of
// docs/vexa-host.md for one of them.
#ifndef VEXA_HOST_HELP_H
#define VEXA_HOST_HELP_H

#include <string>

// Whether help has a line for the step or dialog action.
bool isHelpTopic(const std::string &name);
// help: every step and dialog action, one line each. help STEP: the rows of the doc's tables for
// it; "" and why when the doc cannot be read or has none.
std::string helpText(const std::string &topic, const std::string &docPath, std::string &why);
// The dialog actions alone, as a dialog asks at the terminal shows them.
std::string dialogActionsHelp();

#endif
