#ifndef VORN_TESTS_TOOLS_DECODEDIMAGE_H
#define VORN_TESTS_TOOLS_DECODEDIMAGE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A picture decoded by ImageMagick, an image reader that owes nothing to the generator.
struct DecodedImage
{
  int width = 0;
  int height = 0;
  // RGBA, 8 bits each; see DecodeImage for the row order.
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* At(int x, int y) const { return &rgba[4 * (static_cast<size_t>(y) * width + x)]; }
};

inline std::string RunForOutput(const std::string& command)
{
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return output;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0)
    output.append(chunk, got);
  pclose(pipe);
  return output;
}

// Decodes the file with ImageMagick. asShown: row 0 is the top of the picture as the file's origin
// says; otherwise rows come in the order the file stores them, as the game uploads them. False
// when ImageMagick cannot read the file.
inline bool DecodeImage(const std::string& path, DecodedImage& image, bool asShown)
{
  const std::string quoted = "'" + path + "'";
  const std::string size = RunForOutput("identify -format '%w %h' " + quoted + " 2>/dev/null");
  if (std::sscanf(size.c_str(), "%d %d", &image.width, &image.height) != 2 || image.width <= 0 || image.height <= 0)
    return false;
  const std::string orient = asShown ? " -auto-orient" : "";
  const std::string pixels = RunForOutput("convert " + quoted + orient + " -depth 8 rgba:- 2>/dev/null");
  if (pixels.size() != 4 * static_cast<size_t>(image.width) * image.height)
    return false;
  image.rgba.assign(pixels.begin(), pixels.end());
  return true;
}

#endif
