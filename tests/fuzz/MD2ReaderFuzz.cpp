#include <cstddef>
#include <cstdint>

#include "MD2Reader.h"
#include "Model.h"

// A model as the model manager takes it: read, then measured for its box.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  CMD2Reader reader;
  CModel model;
  if (reader.ReadFromMemory(&model, data, size))
    model.ComputeBoundingBox();
  for (ModelFrame* frame : model.frames)
    delete frame;
  return 0;
}
