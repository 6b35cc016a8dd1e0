#ifndef VORN_PLATFORM_H
#define VORN_PLATFORM_H

#include <cstddef>

// The "engine" string table of log message templates, compiled into the program. Copies template
// id into buffer (cut to fit, always terminated); false when the table has no such id.
bool LoadEngineString(int id, char* buffer, std::size_t bufferSize);

// The desktop message box of the log's dialog target. It shows text under caption on standard
// error and never blocks; returns the OK button's id.
int ShowMessageBox(const char* caption, const char* text);

#endif
