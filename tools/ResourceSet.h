#ifndef VORN_TOOLS_RESOURCESET_H
#define VORN_TOOLS_RESOURCESET_H

#include <string>
#include <vector>

// Every file the generator makes, as paths under Resources/, in the order it makes them.
std::vector<std::string> GeneratedFiles();

// The hand-written maps under Resources/Maps/, one heightmap each.
std::vector<std::string> MapFiles();

// Makes every generated file under outputDir (a Resources folder), taking the maps from
// sourceDir (the tree's Resources folder). False, with the reason in error, when a map cannot be
// read or a file cannot be written.
bool GenerateResources(const std::string& sourceDir, const std::string& outputDir, std::string& error);

#endif
