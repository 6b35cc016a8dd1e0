/*
 * Flushes standard output before writing the failure to standard error, which keeps the output in
 * order, then aborts.
 */
#include "Assert.h"

#include <cstdio>
#include <cstdlib>

void FatalAssertion(const char* condition, const char* message, const char* file, int line)
{
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: %s: %s (%s:%d)\n", condition, message, file, line);
  std::fflush(stderr);
  std::abort();
}
