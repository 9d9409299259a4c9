// WAV files made by hand for the voice's tests: a sine tone of a known pitch, length and
// loudness in any of the layouts the host's recordings may come in, and sox's measure of one.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <string>

#include "run_program.h"

namespace tombala::testing {

struct Tone {
  double hertz = 440;
  double seconds = 0.5;
  double level = 0.5;  // the peak, as a share of full scale
  int rate = 44100;
  int channels = 1;
  int bits = 16;  // 8 (unsigned) or 16
};

inline void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
}

// The RIFF header of plain PCM in `tone`'s layout before `dataBytes` bytes of samples.
inline std::string wavHeader(const Tone& tone, std::uint32_t dataBytes) {
  const auto frame = static_cast<std::uint32_t>(tone.channels * tone.bits / 8);
  std::string out = "RIFF";
  putLittleEndian(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLittleEndian(out, 16, 4);
  putLittleEndian(out, 1, 2);
  putLittleEndian(out, static_cast<std::uint32_t>(tone.channels), 2);
  putLittleEndian(out, static_cast<std::uint32_t>(tone.rate), 4);
  putLittleEndian(out, static_cast<std::uint32_t>(tone.rate) * frame, 4);
  putLittleEndian(out, frame, 2);
  putLittleEndian(out, static_cast<std::uint32_t>(tone.bits), 2);
  out += "data";
  putLittleEndian(out, dataBytes, 4);
  return out;
}

// The bytes of a WAV file of `tone`, the same samples on every channel.
inline std::string toneWav(const Tone& tone) {
  const auto frames = static_cast<std::uint32_t>(std::lround(tone.seconds * tone.rate));
  const auto frameBytes = static_cast<std::uint32_t>(tone.channels * tone.bits / 8);
  std::string out = wavHeader(tone, frames * frameBytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double value = tone.level * std::sin(2 * std::numbers::pi * tone.hertz * i / tone.rate);
    for (int channel = 0; channel < tone.channels; ++channel) {
      if (tone.bits == 8) {
        putLittleEndian(out, static_cast<std::uint32_t>(128 + std::lround(127 * value)), 1);
      } else {
        putLittleEndian(
            out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * value))),
            2);
      }
    }
  }
  return out;
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What `sox FILE -n stat` measures of a sound.
struct Measured {
  double seconds = 0;
  double rms = 0;        // as a share of full scale
  double frequency = 0;  // sox's rough frequency, from the crossings of zero
};

// Whether sox is installed; a test that measures with it is skipped without.
inline bool haveSox() { return !findTool("sox").empty(); }

inline Measured measured(const std::filesystem::path& file) {
  const ProgramRun sox =
      runProgram(findTool("sox"), {file.string(), "-n", "stat"}, "", file.parent_path());
  EXPECT_EQ(sox.status, 0) << sox.err;
  const auto value = [&sox](const std::string& name) {
    std::smatch match;
    const std::regex line(name + R"(:\s*(-?[0-9.]+))");
    EXPECT_TRUE(std::regex_search(sox.err, match, line)) << name << " not in:\n" << sox.err;
    return match.empty() ? 0.0 : std::stod(match[1].str());
  };
  return {value(R"(Length \(seconds\))"), value(R"(RMS\s+amplitude)"),
          value(R"(Rough\s+frequency)")};
}

}  // namespace tombala::testing
