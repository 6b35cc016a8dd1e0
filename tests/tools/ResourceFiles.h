#ifndef VORN_TESTS_TOOLS_RESOURCEFILES_H
#define VORN_TESTS_TOOLS_RESOURCEFILES_H

#include <string>
#include <vector>

#include "TestSupport.h"

// Paths into the run folder that the build assembles, and its files' bytes.
inline std::string RunResource(const std::string& name)
{
  return std::string(VORN_RUN_DIR) + "/Resources/" + name;
}

inline std::vector<unsigned char> ReadResourceBytes(const std::string& name)
{
  const std::string text = ReadWholeFile(RunResource(name));
  return std::vector<unsigned char>(text.begin(), text.end());
}

inline int LittleEndian16(const std::vector<unsigned char>& bytes, std::size_t at)
{
  return bytes[at] | bytes[at + 1] << 8;
}

#endif
