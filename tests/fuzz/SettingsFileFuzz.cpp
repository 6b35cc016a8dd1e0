/*
 * Loads each fuzz input as a whole settings file through an in-memory stream, on one manager made
 * at start-up.
 */
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  new CSettingsManager;
  return 0;
}

// A whole "settings.esf".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
  CSettingsManager::Instance().LoadSettingsStream(file);
  return 0;
}
