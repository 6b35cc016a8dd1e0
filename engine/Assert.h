#ifndef VORN_ASSERT_H
#define VORN_ASSERT_H

// Reports a broken programming contract on standard error and aborts. Never compiled out.
[[noreturn]] void FatalAssertion(const char* condition, const char* message, const char* file, int line);

#define VORN_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : FatalAssertion(#condition, message, __FILE__, __LINE__))

#endif
