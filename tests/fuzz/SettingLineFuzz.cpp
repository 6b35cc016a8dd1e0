/*
 * Parses each fuzz input, its bytes kept by length, as a single setting line on one manager made
 * at start-up.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  new CSettingsManager;
  return 0;
}

// One command-line argument.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  CSettingsManager::Instance().ParseSettingLine(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
