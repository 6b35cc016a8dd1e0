/*
 * Encodes interleaved stereo floats as an Ogg Vorbis file with libvorbis and libogg. Encoder holds
 * the encoder and stream state and clears whatever was set up. WriteOggVorbis sends the three
 * header packets, feeds samples in chunks and signals the end. After each step Drain turns
 * finished blocks into packets and full pages. SineTone makes a stereo tone with short fades at
 * both ends.
 */
#include "OggWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <vorbis/vorbisenc.h>

namespace
{
const int fixedSerial = 0x564f524e;
const float encodeQuality = 0.1f;

bool WritePage(std::FILE* file, const ogg_page& page)
{
  return std::fwrite(page.header, 1, page.header_len, file) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, file) == static_cast<size_t>(page.body_len);
}

struct Encoder
{
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Set only once every state beyond info is initialised, so the destructor clears those only
  // then; after an early return only info is cleared.
  bool bStarted = false;

  explicit Encoder() { vorbis_info_init(&info); }
  ~Encoder()
  {
    if (bStarted)
    {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
      vorbis_comment_clear(&comment);
    }
    vorbis_info_clear(&info);
  }
};

// Moves every finished packet into pages and writes them.
bool Drain(Encoder& e, std::FILE* file)
{
  ogg_packet packet;
  ogg_page page;
  // A block comes out only once enough samples are buffered; analysing with no packet leaves
  // packet output to the bitrate calls below.
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1)
  {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet))
    {
      ogg_stream_packetin(&e.stream, &packet);
      // pageout hands over only full pages; a partial page waits for the final flush.
      while (ogg_stream_pageout(&e.stream, &page))
        if (!WritePage(file, page))
          return false;
    }
  }
  return true;
}
} // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& interleavedStereo, int sampleRate)
{
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 2, sampleRate, encodeQuality) != 0)
    return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  vorbis_comment_init(&e.comment);
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, fixedSerial);
  e.bStarted = true;

  ogg_packet header, commentHeader, codeHeader;
  // The headers must lead the stream, and the flush puts them on their own pages before any audio.
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &commentHeader);
  ogg_stream_packetin(&e.stream, &codeHeader);
  bool bOk = true;
  ogg_page page;
  while (bOk && ogg_stream_flush(&e.stream, &page))
    bOk = WritePage(file, page);

  // An odd trailing sample has no partner and is dropped by this division.
  const long frames = static_cast<long>(interleavedStereo.size() / 2);
  const long framesPerWrite = 1024;
  // At 1024 frames per write, 44100 frames take 43 full writes and one of 68.
  for (long start = 0; bOk && start < frames; start += framesPerWrite)
  {
    const long count = std::min(framesPerWrite, frames - start);
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(count));
    for (long i = 0; i < count; ++i)
    {
      buffer[0][i] = interleavedStereo[2 * (start + i)];
      buffer[1][i] = interleavedStereo[2 * (start + i) + 1];
    }
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
    bOk = Drain(e, file);
  }
  // Writing zero frames marks the end of input, so the encoder releases its last blocks for the
  // drain and the flush after it.
  vorbis_analysis_wrote(&e.dsp, 0);
  bOk = bOk && Drain(e, file);
  while (bOk && ogg_stream_flush(&e.stream, &page))
    bOk = WritePage(file, page);
  // fclose is evaluated first, so the file is closed even after a failed write.
  return std::fclose(file) == 0 && bOk;
}

std::vector<float> SineTone(float seconds, float frequency, float amplitude, int sampleRate)
{
  const int frames = static_cast<int>(seconds * static_cast<float>(sampleRate));
  // One two-hundredth of the rate is 5 ms, which is 220 frames at 44100.
  const int fadeFrames = sampleRate / 200;
  std::vector<float> samples(2 * static_cast<size_t>(frames));
  const double twoPi = 6.283185307179586;
  for (int i = 0; i < frames; ++i)
  {
    float fade = 1.0f;
    // The fade-in test comes first, so where the two ramps overlap in a very short tone the
    // fade-in wins.
    if (i < fadeFrames)
      fade = static_cast<float>(i) / static_cast<float>(fadeFrames);
    else if (frames - i < fadeFrames)
      fade = static_cast<float>(frames - i) / static_cast<float>(fadeFrames);
    const float value = amplitude * fade * static_cast<float>(std::sin(twoPi * frequency * i / sampleRate));
    samples[2 * i] = value;
    samples[2 * i + 1] = value;
  }
  return samples;
}
