// tombala-call's voice as a host sets it up: the options' mistakes, a folder of recordings
// with a file missing, a malformed one and a complete one, the calls served as the recordings
// sound (measured by sox), and again heard by the pages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "call_test_data.h"
#include "http_client.h"
#include "loopback_port.h"
#include "run_call.h"
#include "shell_mistakes.h"
#include "test_files.h"
#include "wav_files.h"

namespace tombala::testing {
namespace {

namespace fs = std::filesystem;

const std::string HINT = "Run 'tombala-call --help' for the options.\n";

// The recordings of a night: every number a short tone, but 23.wav a 440 Hz one of half a
// second at half of full scale, and tombala.wav; `without` the numbers left out.
void recordVoice(const fs::path& folder, const std::vector<int>& without = {}) {
  fs::create_directory(folder);
  const std::string beep = toneWav({880, 0.05, 0.3, 8000, 1, 8});
  for (int number = 1; number <= 90; ++number) {
    if (std::find(without.begin(), without.end(), number) != without.end()) continue;
    writeBytes(folder / (std::to_string(number) + ".wav"),
               number == 23 ? toneWav({440, 0.5, 0.5, 44100, 2, 16}) : beep);
  }
  writeBytes(folder / "tombala.wav", beep);
}

class CallVoiceTest : public ::testing::Test {
 protected:
  fs::path file(const std::string& name) const { return folder / name; }

  ScratchDir folder;
};

TEST_F(CallVoiceTest, TheVoicesMistakesSayWhyAndWriteNothing) {
  const ShellMistake cases[] = {
      {"--voice naming no folder", R"("$0" --serve 8090 --voice nowhere)", 2,
       "Error: --voice: 'nowhere' is not a folder of recordings (1.wav to 90.wav)\n" + HINT},
      {"--voice naming a file", R"("$0" --serve 8090 --voice /dev/null)", 2,
       "Error: --voice: '/dev/null' is not a folder of recordings (1.wav to 90.wav)\n" + HINT},
      {"--voice empty", R"("$0" --serve 8090 --voice "")", 2,
       "Error: --voice needs a value\n" + HINT},
      {"--voice-rate below its range", R"("$0" --serve 8090 --voice-rate 79)", 2,
       "Error: --voice-rate: '79' is not a whole number from 80 to 450\n" + HINT},
      {"--voice-rate above its range", R"("$0" --serve 8090 --voice-rate 451)", 2,
       "Error: --voice-rate: '451' is not a whole number from 80 to 450\n" + HINT},
      {"--voice-rate not a number", R"("$0" --serve 8090 --voice-rate slow)", 2,
       "Error: --voice-rate: 'slow' is not a whole number from 80 to 450\n" + HINT},
      {"--voice-rate without a room", R"("$0" --voice-rate 120)", 2,
       "Error: --voice-rate needs --serve, or --resume of a game that serves its room\n" + HINT},
      {"--also-say without a room", R"("$0" --lang en --also-say tr)", 2,
       "Error: --also-say needs --serve, or --resume of a game that serves its room\n" + HINT},
      {"--also-say another language", R"("$0" --serve 8090 --also-say de)", 2,
       "Error: --also-say: 'de' is not a language of the program: en or tr\n" + HINT},
      {"--also-say the game's language", R"("$0" --lang en --serve 8090 --also-say en)", 2,
       "Error: --also-say en is the game's own language: give the other one, en or tr\n" + HINT},
      {"--also-say the game's language in Turkish", R"("$0" --lang tr --serve 8090 --also-say tr)",
       2,
       "Hata: --also-say tr oyunun kendi dili: \u00f6b\u00fcr\u00fcn\u00fc verin, en ya da tr\n"
       "Se\u00e7enekler i\u00e7in 'tombala-call --help' komutunu "
       "\u00e7al\u0131\u015ft\u0131r\u0131n.\n"},
  };
  expectMistakes(cases, TOMBALA_CALL_PROGRAM, {}, folder.path(),
                 [&] { EXPECT_TRUE(fs::is_empty(folder.path())) << "a file was left"; });
}

// A recording that cannot be played stops the start with status 1, naming it, before any log
// is left; so does a link, even one that stays inside the folder.
TEST_F(CallVoiceTest, ARecordingThatCannotBePlayedIsAnErrorThatNamesIt) {
  const struct {
    const char* what;
    const char* file;
    std::function<void(const fs::path&)> make;
    std::string reason;
  } cases[] = {
      {"text", "23.wav", [](const fs::path& at) { writeBytes(at, "twenty-three"); },
       "it is not a WAV file (RIFF/WAVE)"},
      {"a cut file", "90.wav",
       [](const fs::path& at) {
         writeBytes(at, toneWav({440, 0.1, 0.5, 8000, 1, 16}).substr(0, 100));
       },
       "its chunk 'data' runs past the end of the file"},
      {"24-bit samples", "tombala.wav",
       [](const fs::path& at) {
         std::string wav = toneWav({440, 0.1, 0.5, 8000, 1, 16});
         wav[34] = 24;
         wav[32] = 3;
         writeBytes(at, wav);
       },
       "it has 24-bit samples, where 8 or 16 bits are played"},
      {"a link out of the folder", "7.wav",
       [](const fs::path& at) { fs::create_symlink("../../outside.wav", at); },
       "it is a link, and only the folder's own files are played"},
  };
  writeBytes(file("outside.wav"), toneWav({}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path voice = file("voice");
    fs::remove_all(voice);
    recordVoice(voice);
    fs::remove(voice / c.file);
    c.make(voice / c.file);
    const CallRun result =
        runCall({"--serve", freePort(), "--voice", "voice", "--seed", "7", "--log", "a.log"},
                "quit\n", folder.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: cannot use the recording 'voice/" + std::string(c.file) +
                              "': " + c.reason + "\n");
    EXPECT_FALSE(fs::exists(file("a.log")));
  }
}

// The numbers without a file are named at the start and said by espeak-ng; a complete
// folder starts without a note.
TEST_F(CallVoiceTest, TheNumbersWithoutARecordingAreNamedAtTheStart) {
  const struct {
    std::vector<int> without;
    std::string note;
  } cases[] = {
      {{}, ""},
      {{7, 23, 40, 41, 42, 43},
       "Note: the recordings in 'voice' have no 7, 23, 40-43; espeak-ng says those numbers.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    fs::remove_all(file("voice"));
    fs::remove(file("a.log"));
    recordVoice(file("voice"), c.without);
    const CallRun result =
        runCall({"--serve", freePort(), "--voice", "voice", "--seed", "7", "--log", "a.log"},
                "quit\n", folder.path());
    EXPECT_EQ(result.status, 0) << result.err;
    // The loopback note follows, as in every room on this machine alone.
    EXPECT_TRUE(result.err.starts_with(c.note + "Note: Phones cannot reach")) << result.err;
  }
}

// The log keeps nothing of the voice, so the resume hint says it all again.
TEST_F(CallVoiceTest, TheResumeHintGivesTheVoiceAgain) {
  recordVoice(file("my voice"));
  const CallRun result =
      runCall({"--serve", freePort(), "--voice", "my voice", "--voice-rate", "120", "--also-say",
               "tr", "--lang", "en", "--seed", "7", "--log", "a.log"},
              "quit\n", folder.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("tombala-call --resume a.log --voice 'my voice' --voice-rate 120 "
                            "--also-say tr\n"),
            std::string::npos)
      << result.out;
  const std::string log = readFile(file("a.log"));
  for (const char* word : {"voice", "also", "120"}) {
    EXPECT_EQ(log.find(word), std::string::npos) << word << " in:\n" << log;
  }
}

// The text of the file `path` once it holds `text`, waiting up to ten seconds.
std::string whenHolds(const fs::path& path, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string held;
  while (std::chrono::steady_clock::now() < deadline) {
    held = readFile(path);
    if (held.find(text) != std::string::npos) return held;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return held;
}

// The room serves 23 as its recording sounds, 7 (left out) by espeak-ng, and again reaches
// the pages' stream as the last call.
TEST_F(CallVoiceTest, TheRoomSaysTheRecordingAndAgainTheLastCall) {
  if (!haveSox()) GTEST_SKIP() << "sox is not installed";
  recordVoice(file("voice"), {7});
  const std::string port = freePort();
  const auto portNumber = static_cast<unsigned short>(std::stoul(port));
  RunningCall call(
      {"--serve", port, "--voice", "voice", "--voice-rate", "120", "--seed", "7", "--log", "a.log"},
      folder.path(), "out.txt");
  ASSERT_NE(whenHolds(file("out.txt"), "The room's pages").find("The room's pages"),
            std::string::npos);
  for (const int number : {23, 7}) {
    const std::string response =
        ::tombala::testing::exchange(portNumber, get("/say/" + std::to_string(number) + ".wav"));
    ASSERT_EQ(statusOf(response), 200) << response.substr(0, 200);
    writeBytes(file(std::to_string(number) + "-said.wav"), bodyOf(response));
  }
  const Measured recording = measured(file("voice/23.wav"));
  const Measured said = measured(file("23-said.wav"));
  EXPECT_NEAR(said.seconds, 0.5, 0.001);
  EXPECT_NEAR(said.seconds, recording.seconds, 0.001);
  EXPECT_NEAR(said.rms, 0.35355, 0.005);  // 0.5 / sqrt(2)
  EXPECT_NEAR(said.rms, recording.rms, 0.005);
  EXPECT_NEAR(said.frequency, 440, 10);
  const Measured spoken = measured(file("7-said.wav"));
  EXPECT_GT(spoken.seconds, 0.3);  // "yedi" or "seven", slowly
  Client events(portNumber);
  events.send(get("/events"));
  call.type("\nagain\n");
  // Seed 7 calls 15 first.
  const std::string stream = events.readUntil(R"("said":1)");
  EXPECT_NE(stream.find(R"(data: {"type":"call","call":1,"number":15})"), std::string::npos)
      << stream;
  EXPECT_NE(stream.find("event: state\ndata: "
                        R"({"type":"timer","state":"off","again":15,"said":1)"),
            std::string::npos)
      << stream;
  call.type("quit\n");
  const int status = call.kill(0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // again is in no log.
  const std::string log = readFile(file("a.log"));
  EXPECT_EQ(log.substr(log.find("calls\n")), "calls\ncall 15\n");
  EXPECT_NE(readFile(file("out.txt")).find("The pages say 15 again."), std::string::npos);
}

}  // namespace
}  // namespace tombala::testing
