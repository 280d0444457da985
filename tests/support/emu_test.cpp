// (The fixture is header-only; this unit keeps the support library non-empty.)
#include "emu_test.h"
