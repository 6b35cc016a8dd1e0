/*
 * Both functions append a newline and flush the stream at once.
 */
#include "Console.h"

#include <cstdio>

void PrintLine(const char* text)
{
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void PrintErrorLine(const char* text)
{
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}
