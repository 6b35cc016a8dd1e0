#ifndef VORN_TESTS_TOOLS_TGALAYOUT_H
#define VORN_TESTS_TOOLS_TGALAYOUT_H

#include <vector>

#include "tools/ResourceFiles.h"

// What a TGA file's header says and how its pixel data walks out.
struct TgaLayout
{
  int type = 0;
  int width = 0;
  int height = 0;
  int bits = 0;
  int descriptor = 0;
  // Run-length packets that ran past the end of their row.
  int packetsAcrossRows = 0;
  // Bytes after the pixel data (or missing from it, negative).
  long spareBytes = 0;
};

// Walks the file as the game's reader does: the header, then every pixel or packet.
inline TgaLayout ReadLayout(const std::vector<unsigned char>& bytes)
{
  TgaLayout layout;
  if (bytes.size() < 18)
    return layout;
  layout.type = bytes[2];
  layout.width = LittleEndian16(bytes, 12);
  layout.height = LittleEndian16(bytes, 14);
  layout.bits = bytes[16];
  layout.descriptor = bytes[17];
  const long pixelBytes = layout.bits / 8;
  const long pixels = static_cast<long>(layout.width) * layout.height;
  if (layout.width == 0)
    return layout;
  if (layout.type == 2)
  {
    layout.spareBytes = static_cast<long>(bytes.size()) - 18 - pixels * pixelBytes;
    return layout;
  }
  long at = 18;
  long done = 0;
  while (done < pixels && at < static_cast<long>(bytes.size()))
  {
    const int header = bytes[at++];
    const long count = (header & 0x7f) + 1;
    if (done / layout.width != (done + count - 1) / layout.width)
      ++layout.packetsAcrossRows;
    at += header >= 128 ? pixelBytes : count * pixelBytes;
    done += count;
  }
  layout.spareBytes = done == pixels ? static_cast<long>(bytes.size()) - at : -1;
  return layout;
}

#endif
