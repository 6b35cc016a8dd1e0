/*
 * Checks the run folder's Resources against the source tree: it must hold exactly the tree's
 * files, byte for byte, plus the generated files, with no name in both. The generator is also run
 * into a scratch folder twice. Once on the real tree, each generated file is compared with the run
 * folder's copy; once on broken input, its exit status and the messages in its log are checked.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceSet.h"
#include "TestSupport.h"
#include "tools/ResourceFiles.h"

// The run folder the build assembles, and the generator run again by hand.
namespace
{
namespace fs = std::filesystem;

// Every file under the folder, as paths relative to it.
std::set<std::string> FilesUnder(const std::string& folder)
{
  // A sorted set, so folders compare equal however the iterator orders their entries; only regular
  // files count.
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

std::string TreeResources()
{
  return std::string(VORN_SOURCE_DIR) + "/Resources";
}

int RunGenerator(const std::string& source, const std::string& output)
{
  const std::string command =
      std::string("'") + VORN_MAKE_RESOURCES + "' '" + source + "' '" + output + "' > '" + output + ".log' 2>&1";
  return WEXITSTATUS(std::system(command.c_str()));
}

TEST(ResourceFolderTest, RunFolderHoldsTheTreesFilesAndTheGeneratedOnes)
{
  std::set<std::string> expected = FilesUnder(TreeResources());
  for (const std::string& file : GeneratedFiles())
    EXPECT_TRUE(expected.insert(file).second) << file << " is generated and also in the tree";
  EXPECT_EQ(FilesUnder(std::string(VORN_RUN_DIR) + "/Resources"), expected);
  for (const std::string& file : FilesUnder(TreeResources()))
    EXPECT_EQ(ReadWholeFile(RunResource(file)), ReadWholeFile(TreeResources() + "/" + file)) << file;
}

TEST(ResourceFolderTest, TreeHoldsOnlyTheHandWrittenMaps)
{
  std::set<std::string> maps;
  for (const std::string& map : MapFiles())
    maps.insert(map);
  EXPECT_EQ(FilesUnder(TreeResources()), maps);
}

TEST(ResourceFolderTest, GeneratorMakesTheSameBytesEveryRun)
{
  ScopedWorkDir work;
  ASSERT_EQ(RunGenerator(TreeResources(), work.Path() + "/again"), 0) << ReadWholeFile(work.Path() + "/again.log");
  for (const std::string& file : GeneratedFiles())
    EXPECT_TRUE(ReadWholeFile(work.Path() + "/again/" + file) == ReadWholeFile(RunResource(file))) << file;
}

TEST(ResourceFolderTest, GeneratorRefusesMissingAndMalformedMaps)
{
  ScopedWorkDir work;
  // The relative "source" here and work.Path() + "/source" below must name the same folder.
  fs::create_directories("source/Maps");
  // With an empty Maps folder, the first map the generator looks for is reported missing.
  EXPECT_EQ(RunGenerator(work.Path() + "/source", work.Path() + "/out"), 1);
  EXPECT_NE(ReadWholeFile(work.Path() + "/out.log").find("cannot read Maps/select.map"), std::string::npos);

  for (const std::string& map : MapFiles())
    fs::copy_file(TreeResources() + "/" + map, "source/" + map);
  // One row a cell short.
  std::string text = ReadWholeFile("source/Maps/level2.map");
  // Each row is 64 cells and a line feed, so 5 × 65 + 10 is column 10 of row 5; deleting it leaves
  // that row 63 cells long.
  text.erase(5 * 65 + 10, 1);
  WriteWholeFile("source/Maps/level2.map", text);
  EXPECT_EQ(RunGenerator(work.Path() + "/source", work.Path() + "/out"), 1);
  EXPECT_NE(ReadWholeFile(work.Path() + "/out.log").find("Maps/level2.map: row 5 has 63 cells"), std::string::npos)
      << ReadWholeFile(work.Path() + "/out.log");
}
} // namespace
