#include "Console.h"

#include <cstdio>

void PrintLine(const char* text)
{
  std::printf("%s\n", text);
  std::fflush(stdout);
}
