/*
 * Serves the engine's log templates from a fixed table by id, and shows message boxes as lines on
 * standard error. LoadEngineString copies one template out; ShowMessageBox prints and returns the
 * OK id at once.
 */
#include "Platform.h"

#include <cstdio>
#include <cstring>

namespace
{
// Arguments arrive in the order the callers pass them; outside text is always an argument.
const char* const engineStrings[] = {
    /* 0 */ "VORN engine messages",
    /* 1 */ "Live object: %d references at %p, %u bytes, starting \"%s\"",
    /* 2 */ "",
    /* 3 */ "",
    /* 4 */ "",
    /* 5 */ "",
    /* 6 */ "",
    /* 7 */ "",
    /* 8 */ "Unable to start the %s subsystem: %s",
    /* 9 */ "Unable to set the video mode %d x %d x %d: %s",
    /* 10 */ "Profile of %.3f seconds (%.2f frames a minute at this length)",
    /* 11 */ "  Min :   Avg :   Max :  Secs :   # : Profile Name",
    /* 12 */ "%s : %s : %s : %s : %s : %s",
};
// Counted from the table itself: 13 entries, so valid ids run 0 to 12.
constexpr int engineStringCount = sizeof(engineStrings) / sizeof(engineStrings[0]);

const int messageBoxOk = 1;
} // namespace

bool LoadEngineString(int id, char* buffer, std::size_t bufferSize)
{
  // A zero size is refused because snprintf could not write even the terminator.
  if (id < 0 || id >= engineStringCount || bufferSize == 0)
    return false;
  // Going through "%s" copies the template's own % signs literally instead of expanding them.
  std::snprintf(buffer, bufferSize, "%s", engineStrings[id]);
  return true;
}

int ShowMessageBox(const char* caption, const char* text)
{
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  // Flushed so each message appears before the call returns.
  std::fflush(stderr);
  return messageBoxOk;
}
