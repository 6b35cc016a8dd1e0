#ifndef VORN_CONSOLE_H
#define VORN_CONSOLE_H

// Writes one progress line to standard output and flushes it, so that a program killed a moment
// later has still said everything.
void PrintLine(const char* text);
// The same for a warning on standard error.
void PrintErrorLine(const char* text);

#endif
