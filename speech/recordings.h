// The host's own voice: a folder of WAV recordings, one a number and one a prize kind, read and
// checked once at the start, so that a file that cannot be played is found before the night.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "prize_kind.h"

namespace tombala::speech {

// Sound as the room plays it: 16-bit signed mono samples at `rate` samples a second.
struct Sound {
  int rate = 0;
  std::vector<short> samples;
};

// The sound of the bytes of a WAV file: RIFF/WAVE with a "fmt " chunk of plain PCM (format 1,
// or WAVE_FORMAT_EXTENSIBLE whose sub-format is PCM), 8-bit (unsigned) or 16-bit samples, one
// or two channels (two are mixed into one), 8000 to 192000 samples a second, and a "data"
// chunk of whole frames, at least one; other chunks are skipped. Nothing, with `why` set to
// the reason in the language set up ("it is not a WAV file (RIFF/WAVE)"), for anything else.
std::optional<Sound> parseWav(std::string_view bytes, std::string& why);

// A recording that cannot be used or a folder that cannot be read: what() is a sentence for
// "Error: ..." that names the file, in the language set up.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The recordings found in one folder.
struct Recordings {
  std::string folder;                 // as given
  std::map<int, Sound> numbers;       // from N.wav, N 1 to 90 (no leading zeros)
  std::map<PrizeKind, Sound> prizes;  // from ID.wav, ID a prize kind's id (prizeId)
  std::optional<Sound> gameOver;      // from game-over.wav

  // The numbers from 1 to 90 that have no recording, ascending.
  std::vector<int> missing() const;
};

// The largest recording read, in bytes: a minute of 48 kHz 16-bit stereo is under 12 MB.
inline constexpr long long MAX_RECORDING_BYTES = 16LL * 1024 * 1024;

// Reads the recordings of `folder`: 1.wav to 90.wav, each prize kind's ID.wav and
// game-over.wav, those that exist; any other file is left alone. Each is opened through the
// folder's own descriptor without following a link (a link, even to a file inside, is
// refused, so nothing outside the folder is ever played) and must be a regular file of at
// most MAX_RECORDING_BYTES that parseWav takes. Throws RecordingError naming the folder when
// it cannot be opened, or the first file that is a link, cannot be read, is too large or is
// not such a WAV.
Recordings loadRecordings(const std::string& folder);

// The numbers of `numbers` (ascending) as a short list: runs of three or more as ranges,
// "4, 7, 12-20, 90".
std::string numbersText(const std::vector<int>& numbers);

}  // namespace tombala::speech
