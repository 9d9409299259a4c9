// The sheet's two passes over the card file, its files (spooled standard input, temporary
// outputs renamed when complete) and the cairo surfaces of the PDF and the preview.
#include "sheet.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace tombala::sheet {
namespace {

namespace fs = std::filesystem;

constexpr double PREVIEW_DPI = 150;
const char* const STANDARD_INPUT = "standard input";

std::string reason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

// Temporary files to remove when a signal ends the run: fixed buffers, as only
// async-signal-safe calls may touch them from the handler.
constexpr std::size_t CLEANUP_SLOTS = 3;
constexpr std::size_t CLEANUP_PATH = 4096;
std::array<std::array<char, CLEANUP_PATH>, CLEANUP_SLOTS> cleanupPaths{};
volatile std::sig_atomic_t cleanupReady = 0;

extern "C" void removeTemporariesAndDie(int signal) {
  if (cleanupReady != 0) {
    for (const auto& path : cleanupPaths) {
      if (path[0] != '\0') unlink(path.data());
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void installCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, removeTemporariesAndDie);
}

// A file made under a temporary name and removed again unless it is renamed into place.
class TemporaryFile {
 public:
  // Creates "<folder>/.<stem>.XXXXXX" with the permissions a new file gets.
  TemporaryFile(const fs::path& folder, const std::string& stem) {
    std::string pattern = (folder / ("." + stem + ".XXXXXX")).string();
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) {
      const int error = errno;
      throw SheetError("cannot create a temporary file in " +
                       (folder.empty() ? std::string(".") : folder.string()) + ": " +
                       reason(error));
    }
    path_ = pattern;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    for (slot_ = 0; slot_ < CLEANUP_SLOTS; ++slot_) {
      auto& entry = cleanupPaths[slot_];
      if (entry[0] == '\0' && path_.size() < CLEANUP_PATH) {
        cleanupReady = 0;
        std::memcpy(entry.data(), path_.c_str(), path_.size() + 1);
        cleanupReady = 1;
        break;
      }
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
    forget();
  }

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Closes the file and checks that all of it reached the disk.
  void close(const std::string& name) {
    const int status = fsync(fd_) == 0 ? ::close(fd_) : -1;
    const int error = errno;
    fd_ = -1;
    if (status != 0) throw SheetError("could not write " + name + ": " + reason(error));
  }

  // Renames the closed file to `target`, which it replaces.
  void renameTo(const std::string& target) {
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
      const int error = errno;
      throw SheetError("cannot rename " + path_ + " to " + target + ": " + reason(error));
    }
    path_.clear();
    forget();
  }

 private:
  void forget() {
    if (slot_ < CLEANUP_SLOTS) cleanupPaths[slot_][0] = '\0';
    slot_ = CLEANUP_SLOTS;
  }

  int fd_ = -1;
  std::string path_;
  std::size_t slot_ = CLEANUP_SLOTS;
};

// Buffered writes to a descriptor, remembering the first error.
class Sink {
 public:
  explicit Sink(int fd) : fd_(fd) { buffer_.reserve(BUFFER); }

  bool write(const unsigned char* data, std::size_t length) {
    if (error_ != 0) return false;
    if (buffer_.size() + length > BUFFER && !flush()) return false;
    if (length >= BUFFER) return writeAll(data, length);
    buffer_.insert(buffer_.end(), data, data + length);
    return true;
  }

  bool flush() {
    if (error_ != 0) return false;
    const bool written = writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
    return written;
  }

  int error() const { return error_; }

  static cairo_status_t cairoWrite(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<Sink*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS
                                                            : CAIRO_STATUS_WRITE_ERROR;
  }

 private:
  static constexpr std::size_t BUFFER = 1 << 16;

  bool writeAll(const unsigned char* data, std::size_t length) {
    while (length > 0) {
      const ssize_t written = ::write(fd_, data, length);
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      data += written;
      length -= static_cast<std::size_t>(written);
    }
    return true;
  }

  int fd_;
  int error_ = 0;
  std::vector<unsigned char> buffer_;
};

// Where one output goes: a temporary file beside a regular (or new) file, or the file itself
// when it is a device or a pipe, or the given descriptor for "-".
class Output {
 public:
  Output(const std::string& path, int standardOut) : name_(path == "-" ? "standard output" : path) {
    if (path == "-") {
      fd_ = standardOut;
    } else {
      std::error_code ignored;
      const fs::file_status status = fs::status(path, ignored);
      if (fs::is_directory(status)) throw SheetError("cannot write " + path + ": Is a directory");
      if (fs::exists(status) && !fs::is_regular_file(status)) {
        owned_ = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (owned_ < 0) {
          const int error = errno;
          throw SheetError("cannot open " + path + " for writing: " + reason(error));
        }
        fd_ = owned_;
      } else {
        const fs::path target(path);
        temporary_.emplace(target.parent_path(), target.filename().string());
        fd_ = temporary_->fd();
        target_ = path;
      }
    }
    sink_ = Sink(fd_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() {
    if (owned_ >= 0) ::close(owned_);
  }

  Sink& sink() { return sink_; }
  const std::string& name() const { return name_; }

  // Everything written and flushed; throws with the system's reason when a write failed.
  void finishWriting() {
    if (!sink_.flush() || sink_.error() != 0) {
      throw SheetError("could not write " + name_ + ": " + reason(sink_.error()));
    }
    if (temporary_) temporary_->close(name_);
    if (owned_ >= 0) {
      const int status = ::close(owned_);
      const int error = errno;
      owned_ = -1;
      if (status != 0) throw SheetError("could not write " + name_ + ": " + reason(error));
    }
  }

  // Puts a finished file in place.
  void commit() {
    if (temporary_) temporary_->renameTo(target_);
  }

 private:
  std::string name_;
  std::string target_;
  std::optional<TemporaryFile> temporary_;
  int fd_ = -1;
  int owned_ = -1;
  Sink sink_{-1};
};

// Standard input copied to a temporary file, so that it can be read twice.
std::unique_ptr<TemporaryFile> spool(std::istream& in) {
  auto file = std::make_unique<TemporaryFile>(fs::temp_directory_path(), "tombala-sheet-input");
  Sink sink(file->fd());
  std::array<char, 1 << 16> chunk{};
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (!sink.write(reinterpret_cast<const unsigned char*>(chunk.data()), got)) break;
  }
  if (in.bad()) throw SheetError(std::string("cannot read ") + STANDARD_INPUT);
  if (!sink.flush()) {
    throw SheetError("cannot keep standard input in " + file->path() + ": " + reason(sink.error()));
  }
  return file;
}

// The card file opened for one pass.
std::ifstream openCards(const std::string& path, const std::string& name) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    const int error = errno;
    throw SheetError("cannot read " + name + ": " + reason(error));
  }
  return in;
}

// The creation date in the form cairo takes, from SOURCE_DATE_EPOCH or the clock.
std::string creationDate() {
  std::time_t when = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    const std::string text = epoch;
    std::int64_t seconds = 0;
    bool valid = !text.empty() && text.size() <= 12;
    for (const char c : text) {
      valid = valid && c >= '0' && c <= '9';
      if (valid) seconds = seconds * 10 + (c - '0');
    }
    if (!valid) {
      throw SheetError("SOURCE_DATE_EPOCH must be a whole number of seconds since 1970, not '" +
                       text + "'");
    }
    when = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::array<char, 32> date{};
  std::strftime(date.data(), date.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return date.data();
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

// A cairo object released with its own destroy function.
template <typename T, void (*Destroy)(T*)>
struct CairoDeleter {
  void operator()(T* object) const { Destroy(object); }
};
using SurfacePtr =
    std::unique_ptr<cairo_surface_t, CairoDeleter<cairo_surface_t, cairo_surface_destroy>>;
using ContextPtr = std::unique_ptr<cairo_t, CairoDeleter<cairo_t, cairo_destroy>>;

void checkStatus(cairo_status_t status, Output& output) {
  if (status == CAIRO_STATUS_SUCCESS) return;
  if (status == CAIRO_STATUS_WRITE_ERROR) {
    throw SheetError("could not write " + output.name() + ": " + reason(output.sink().error()));
  }
  throw SheetError(std::string("cairo failed: ") + cairo_status_to_string(status));
}

void run(const SheetRequest& request, std::istream& in, int outFd) {
  installCleanup();
  if (!isValidUtf8(request.title)) throw SheetError("the title is not valid UTF-8");
  const std::string date = creationDate();
  const Font font(request.fontFile);

  std::unique_ptr<TemporaryFile> spooled;
  std::string path = request.cards;
  std::string name = request.cards;
  if (request.cards == "-") {
    spooled = spool(in);
    path = spooled->path();
    name = STANDARD_INPUT;
  } else {
    if (request.output != "-" && sameFile(request.cards, request.output)) {
      throw SheetError("the output " + request.output + " is the card file itself");
    }
    if (!request.preview.empty() && sameFile(request.cards, request.preview)) {
      throw SheetError("the preview " + request.preview + " is the card file itself");
    }
  }
  if (!request.preview.empty() &&
      fs::path(request.preview).lexically_normal() == fs::path(request.output).lexically_normal()) {
    throw SheetError("the preview and the PDF cannot both go to " +
                     (request.output == "-" ? std::string("standard output") : request.output));
  }

  // Pass 1: check every card, count them and hash the file.
  cardfile::Card card{};
  std::ifstream first = openCards(path, name);
  cardfile::CardReader checker(first, name);
  while (checker.next(card)) {
  }
  if (!checker.error().empty()) throw SheetError(checker.error());
  first.close();
  const int cards = checker.cardCount();
  const int pages = pageCount(cards);
  const std::string code = cardfile::setCode(checker.hash());

  // Pass 2: draw, one page at a time.
  const PageLayout layout(request.paper);
  Output pdf(request.output, outFd);
  SurfacePtr surface(cairo_pdf_surface_create_for_stream(&Sink::cairoWrite, &pdf.sink(),
                                                         layout.pageWidth(), layout.pageHeight()));
  const std::string title = request.title.empty() ? "Tombala cards" : request.title;
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR,
                                 request.creator.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  ContextPtr context(cairo_create(surface.get()));
  PageDrawer drawer(context.get(), font, layout, request.title, code);

  SurfacePtr image;
  ContextPtr imageContext;
  std::optional<PageDrawer> imageDrawer;
  if (!request.preview.empty()) {
    const double scale = PREVIEW_DPI / 72;
    image.reset(cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(layout.pageWidth() * scale)),
        static_cast<int>(std::lround(layout.pageHeight() * scale))));
    imageContext.reset(cairo_create(image.get()));
    cairo_set_source_rgb(imageContext.get(), 1, 1, 1);
    cairo_paint(imageContext.get());
    cairo_scale(imageContext.get(), scale, scale);
    imageDrawer.emplace(imageContext.get(), font, layout, request.title, code);
  }

  std::ifstream second = openCards(path, name);
  cardfile::CardReader reader(second, name);
  std::array<cardfile::Card, CARDS_PER_PAGE> onPage{};
  for (int page = 1; page <= pages; ++page) {
    std::size_t count = 0;
    while (count < onPage.size() && reader.next(onPage[count])) ++count;
    if (count == 0) break;
    const PageContent content{page, pages, static_cast<long long>(page - 1) * CARDS_PER_PAGE + 1,
                              std::span<const cardfile::Card>(onPage.data(), count)};
    drawer.draw(content);
    cairo_show_page(context.get());
    checkStatus(cairo_status(context.get()), pdf);
    if (page == 1 && imageDrawer) {
      imageDrawer->draw(content);
      checkStatus(cairo_status(imageContext.get()), pdf);
    }
  }
  while (reader.next(card)) {
  }
  if (!reader.error().empty() || reader.cardCount() != cards || reader.hash() != checker.hash()) {
    throw SheetError(name + " changed while it was read");
  }
  context.reset();
  cairo_surface_finish(surface.get());
  checkStatus(cairo_surface_status(surface.get()), pdf);
  surface.reset();
  pdf.finishWriting();

  std::optional<Output> png;
  if (image) {
    imageContext.reset();
    cairo_surface_flush(image.get());
    png.emplace(request.preview, outFd);
    checkStatus(cairo_surface_write_to_png_stream(image.get(), &Sink::cairoWrite, &png->sink()),
                *png);
    png->finishWriting();
    png->commit();
  }
  pdf.commit();
}

}  // namespace

std::string defaultOutput(const std::string& cards) {
  fs::path path(cards);
  path.replace_extension(".pdf");
  return path.string();
}

int makeSheet(const SheetRequest& request, std::istream& in, int outFd, std::ostream& err) {
  try {
    run(request, in, outFd);
    return 0;
  } catch (const SheetError& error) {
    err << "Error: " << error.what() << std::endl;
  } catch (const std::bad_alloc&) {
    err << "Error: out of memory" << std::endl;
  } catch (const std::exception& error) {  // a system call inside the standard library
    err << "Error: " << error.what() << std::endl;
  }
  return 1;
}

}  // namespace tombala::sheet
