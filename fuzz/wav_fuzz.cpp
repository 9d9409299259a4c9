// Fuzzes the reader of the host's recordings with arbitrary bytes: it never reads beyond them,
// and every sound it gives keeps its rules: a rate from 8000 to 192000, at least one sample
// and no more than the bytes could hold; every refusal says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "recordings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  const std::optional<tombala::speech::Sound> sound = tombala::speech::parseWav(bytes, why);
  if (sound) {
    const bool rateOk = sound->rate >= 8000 && sound->rate <= 192000;
    if (!rateOk || sound->samples.empty() || sound->samples.size() > size) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
