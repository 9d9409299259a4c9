// Reading the host's recordings: the RIFF header read field by field, the files opened under
// the folder's descriptor only.
#include "recordings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "descriptor.h"
#include "messages.h"
#include "wording.h"

namespace tombala::speech {
namespace {

constexpr int WAVE_FORMAT_PCM = 1;
constexpr int WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// A little-endian field of `bytes` bytes at `at`; the caller has checked that it lies inside.
std::uint32_t field(std::string_view data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  // Starts at the last byte, the most significant one, so the bytes 44 AC 00 00 (hex) give 0xAC44,
  // or 44100. The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over
  // the bytes gathered so far.
  for (int i = bytes - 1; i >= 0; --i) {
    value = value << 8U | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::optional<Sound> failed(std::string& why, std::string reason) {
  why = std::move(reason);
  return std::nullopt;
}

// The file `name` of the folder open as `folder`, or nothing when it does not exist; throws
// RecordingError for one that cannot be used, naming it as `shown`.
std::optional<Sound> readRecording(int folder, const std::string& name, const std::string& shown) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, so that the check
  // for a regular file below gets to refuse it.
  const Descriptor file(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const auto refuse = [&shown](const std::string& why) {
    // TRANSLATORS: {1} is a recording's file, {2} why it cannot be played.
    return RecordingError(
        fill(tr("cannot use the recording {1}: {2}"), {tombala::quoted(shown), why}));
  };
  if (file.get() < 0) {
    // Only an absent file counts as no recording; every other failure throws. A link whose target
    // is gone still fails with ELOOP because of O_NOFOLLOW, so it is refused and not taken for
    // absent.
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP)
      throw refuse(tr("it is a link, and only the folder's own files are played"));
    throw refuse(systemReason(errno));
  }
  struct stat status {};
  // Asks the open descriptor and not the name, so the type and size checked are those of the very
  // file read below, even if the name is replaced meanwhile.
  if (::fstat(file.get(), &status) != 0) throw refuse(systemReason(errno));
  if (!S_ISREG(status.st_mode)) throw refuse(tr("it is not a regular file"));
  // Checked before the buffer is allocated, since the buffer takes its size from the file.
  if (status.st_size > MAX_RECORDING_BYTES) {
    throw refuse(tr("it is larger than 16 MB"));
  }
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t read = 0;
  // A read may give fewer bytes than asked for, or be interrupted by a signal, so this goes on
  // until the buffer is full or the file ends.
  while (read < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + read, bytes.size() - read);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw refuse(systemReason(errno));
    if (got == 0) break;
    read += static_cast<std::size_t>(got);
  }
  // If the file shrank after its size was taken, this drops the unread zeros, which would
  // otherwise pass for silence.
  bytes.resize(read);
  std::string why;
  std::optional<Sound> sound = parseWav(bytes, why);
  if (!sound) throw refuse(why);
  return sound;
}

}  // namespace

// Walks the chunks in file order, keeping the format's fields until the first data chunk, which
// ends the walk; whatever follows that chunk is not looked at.
std::optional<Sound> parseWav(std::string_view bytes, std::string& why) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return failed(why, tr("it is not a WAV file (RIFF/WAVE)"));
  }
  // The RIFF size may overstate a file cut short; the chunks are read as far as they go.
  bool haveFormat = false;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint32_t size = field(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    // The loop's condition ensures that body is at most bytes.size(), so the subtraction cannot
    // wrap. Past this check, every offset below `size` in the chunk can be read.
    if (size > bytes.size() - body) {
      return failed(why,
                    fill(tr("its chunk {1} runs past the end of the file"), {tombala::quoted(id)}));
    }
    if (id == "fmt ") {
      if (size < 16) return failed(why, tr("its format chunk is too short"));
      int format = static_cast<int>(field(bytes, body, 2));
      channels = static_cast<int>(field(bytes, body + 2, 2));
      rate = static_cast<int>(field(bytes, body + 4, 4));
      const int blockAlign = static_cast<int>(field(bytes, body + 12, 2));
      bits = static_cast<int>(field(bytes, body + 14, 2));
      // The extensible format names its own in the first two bytes of its sub-format's GUID.
      if (format == WAVE_FORMAT_EXTENSIBLE && size >= 40) {
        format = static_cast<int>(field(bytes, body + 24, 2));
      }
      if (format != WAVE_FORMAT_PCM) {
        return failed(why, tr("it is not plain PCM (compressed or floating-point samples)"));
      }
      if (channels != 1 && channels != 2) {
        return failed(why, fill(tr("it has {1} channels, where one or two are played"),
                                {std::to_string(channels)}));
      }
      if (bits != 8 && bits != 16) {
        return failed(why, fill(tr("it has {1}-bit samples, where 8 or 16 bits are played"),
                                {std::to_string(bits)}));
      }
      // A rate too large for an int has become negative by now, so the lower bound refuses it too.
      if (rate < 8000 || rate > 192000) {
        return failed(why, fill(tr("its rate of {1} samples a second is not from 8000 to 192000"),
                                {std::to_string(rate)}));
      }
      if (blockAlign != channels * bits / 8) {
        return failed(why, tr("its format chunk does not agree with itself"));
      }
      haveFormat = true;
    } else if (id == "data") {
      // The checks on the format also make frameBytes 1, 2 or 4, so the division below is never by
      // zero. Leftover bytes that do not fill a frame are dropped.
      if (!haveFormat) return failed(why, tr("its samples come before their format"));
      const auto frameBytes = static_cast<std::size_t>(channels * bits / 8);
      const std::size_t frames = size / frameBytes;
      if (frames == 0) return failed(why, tr("it holds no samples"));
      Sound sound;
      sound.rate = rate;
      sound.samples.reserve(frames);
      for (std::size_t frame = 0; frame < frames; ++frame) {
        int sum = 0;
        for (int channel = 0; channel < channels; ++channel) {
          const std::size_t sample =
              body + frame * frameBytes +
              static_cast<std::size_t>(channel) * static_cast<std::size_t>(bits / 8);
          // 8-bit samples are unsigned around 128: 128 gives 0, 0 gives -32768 and 255 gives
          // 32512. 16-bit samples are signed already.
          sum += bits == 8 ? (static_cast<int>(field(bytes, sample, 1)) - 128) * 256
                           : static_cast<int>(static_cast<std::int16_t>(field(bytes, sample, 2)));
        }
        // The mean of two channels always fits a short, while their sum might not: 30000 and 20000
        // give 25000.
        sound.samples.push_back(static_cast<short>(sum / channels));
      }
      return sound;
    }
    // A chunk of 5 bytes moves `at` on by 14: 8 of header, 5 of body and 1 of padding. Without the
    // padding, the next id would be read one byte early.
    at = body + size + (size & 1U);  // chunks are padded to an even size
  }
  return failed(
      why, haveFormat ? tr("it has no samples (no data chunk)") : tr("it has no format chunk"));
}

std::vector<int> Recordings::missing() const {
  std::vector<int> lacking;
  for (int number = 1; number <= 90; ++number) {
    if (numbers.count(number) == 0) lacking.push_back(number);
  }
  return lacking;
}

Recordings loadRecordings(const std::string& folder) {
  const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.get() < 0) {
    throw RecordingError(fill(tr("cannot open the folder of recordings {1}: {2}"),
                              {tombala::quoted(folder), systemReason(errno)}));
  }
  // Used only to name files in messages; the files themselves are opened relative to `opened`.
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  Recordings recordings;
  recordings.folder = folder;
  const auto read = [&](const std::string& name) {
    return readRecording(opened.get(), name, prefix + name);
  };
  // A number without a file is simply left out of the map, for missing() to report, but an
  // unusable file throws and ends the whole load.
  for (int number = 1; number <= 90; ++number) {
    if (std::optional<Sound> sound = read(std::to_string(number) + ".wav")) {
      recordings.numbers.emplace(number, std::move(*sound));
    }
  }
  for (const PrizeKind kind : ALL_PRIZE_KINDS) {
    if (std::optional<Sound> sound = read(std::string(prizeId(kind)) + ".wav")) {
      recordings.prizes.emplace(kind, std::move(*sound));
    }
  }
  recordings.gameOver = read("game-over.wav");
  return recordings;
}

std::string numbersText(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t from = 0; from < numbers.size();) {
    std::size_t to = from;
    while (to + 1 < numbers.size() && numbers[to + 1] == numbers[to] + 1) ++to;
    if (!text.empty()) text += ", ";
    // A run of two stays a list, so 4, 7, 8, 12, 13, 14 becomes "4, 7, 8, 12-14".
    if (to >= from + 2) {
      text += std::to_string(numbers[from]) + "-" + std::to_string(numbers[to]);
    } else {
      text += std::to_string(numbers[from]);
      if (to == from + 1) text += ", " + std::to_string(numbers[to]);
    }
    from = to + 1;
  }
  return text;
}

}  // namespace tombala::speech
