#ifndef VORN_ASSERT_H
#define VORN_ASSERT_H

// Reports a broken programming contract on standard error and aborts. Never compiled out.
[[noreturn]] void FatalAssertion(const char* condition, const char* message, const char* file, int line);

// Reports conditionText as the broken condition: the formatter respaces a stringised condition,
// and some contracts are known by a text that the code spells differently.
#define VORN_ASSERT_TEXT(condition, conditionText, message) \
  ((condition) ? static_cast<void>(0) : FatalAssertion(conditionText, message, __FILE__, __LINE__))

#define VORN_ASSERT(condition, message) VORN_ASSERT_TEXT(condition, #condition, message)

#endif
