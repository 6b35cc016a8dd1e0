#ifndef VORN_TESTS_TESTSUPPORT_H
#define VORN_TESTS_TESTSUPPORT_H

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Clock.h"

// Makes a fresh folder and works in it for the life of the object, so that files the engine
// writes into the working directory (logs, settings) never meet another test's.
class ScopedWorkDir
{
public:
  ScopedWorkDir()
  {
    char pattern[] = "/tmp/vorn-test-XXXXXX";
    if (!mkdtemp(pattern))
      std::abort();
    path = pattern;
    char* old = getcwd(nullptr, 0);
    previous = old;
    std::free(old);
    if (chdir(path.c_str()) != 0)
      std::abort();
  }

  ~ScopedWorkDir()
  {
    if (chdir(previous.c_str()) != 0)
      std::abort();
    std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0)
      std::abort();
  }

  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

  const std::string& Path() const { return path; }

private:
  std::string path;
  std::string previous;
};

// Fixes the game's tick count and calendar time for the life of the object; the real clocks come
// back afterwards.
class ScopedFixedClock
{
public:
  explicit ScopedFixedClock(std::uint32_t ticks, std::time_t calendarSeconds = 1000000000)
  {
    CClock::FixTicks(ticks);
    CClock::FixCalendarSeconds(calendarSeconds);
  }
  ~ScopedFixedClock() { CClock::UseRealClocks(); }

  ScopedFixedClock(const ScopedFixedClock&) = delete;
  ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
};

// Names a table row by its name field in the test's messages. A test file brings it into its own
// namespace with `using CaseNames::operator<<;`, where argument lookup finds it.
namespace CaseNames
{
template <typename Case>
auto operator<<(std::ostream& out, const Case& c) -> decltype(out << c.name)
{
  return out << c.name;
}
} // namespace CaseNames

inline std::string ReadWholeFile(const std::string& fileName)
{
  std::ifstream file(fileName, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

inline std::vector<std::string> ReadLines(const std::string& fileName)
{
  std::ifstream file(fileName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  return lines;
}

inline void WriteWholeFile(const std::string& fileName, const std::string& contents)
{
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  file << contents;
}

#endif
