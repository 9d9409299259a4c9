// The sheet's two passes over the card file, its files (standard input kept in an unlinked
// temporary file, outputs that take their names when complete) and the cairo surfaces of the
// PDF and the preview.
#include "sheet.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "output_file.h"
#include "strip.h"
#include "text_convert.h"
#include "wording.h"

namespace tombala::sheet {
namespace {

namespace fs = std::filesystem;

constexpr double PREVIEW_DPI = 150;
const char* const STANDARD_INPUT = "standard input";

std::string reason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

// A read-only stream buffer over a descriptor it does not own. A failed read throws, which
// the reading stream turns into its bad state, with errno left as the read set it.
class DescriptorReader : public std::streambuf {
 public:
  explicit DescriptorReader(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    ssize_t got = 0;
    do {
      got = read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw std::ios_base::failure("read failed");
    if (got == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  int fd_;
  std::array<char, 1 << 16> buffer_{};
};

// The card file, read from the start once per pass: a regular file by its name; standard
// input, or a name that can be read only once (a FIFO, a pipe such as <(...), a device),
// copied to a temporary file that is unlinked at once, so nothing of it outlives the process.
class CardInput {
 public:
  CardInput(const std::string& cards, std::istream& in)
      : path_(cards), name_(cards == "-" ? STANDARD_INPUT : cards) {
    if (cards == "-") {
      spool(in);
      return;
    }
    std::error_code error;
    const fs::file_status status = fs::status(cards, error);
    if (error || fs::is_regular_file(status) || fs::is_directory(status)) return;
    errno = 0;
    std::ifstream once(cards, std::ios::binary);
    if (!once.is_open()) {
      const int openError = errno;
      throw SheetError("cannot read " + name_ + ": " + reason(openError));
    }
    spool(once);
  }
  CardInput(const CardInput&) = delete;
  CardInput& operator=(const CardInput&) = delete;
  ~CardInput() {
    if (fd_ >= 0) close(fd_);
  }

  const std::string& name() const { return name_; }

  // A stream at the first byte of the cards, for one pass; the stream of the previous pass
  // is gone.
  std::istream& rewind() {
    if (fd_ < 0) {
      errno = 0;
      file_.emplace(path_, std::ios::binary);
      if (!file_->is_open()) {
        const int error = errno;
        throw SheetError("cannot read " + name_ + ": " + reason(error));
      }
      return *file_;
    }
    stream_.reset();
    if (lseek(fd_, 0, SEEK_SET) != 0) {
      const int error = errno;
      throw SheetError("cannot read " + name_ + " again: " + reason(error));
    }
    reader_.emplace(fd_);
    stream_.emplace(&*reader_);
    return *stream_;
  }

 private:
  void spool(std::istream& in) {
    std::string pattern = (fs::temp_directory_path() / "tombala-sheet-XXXXXX").string();
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) {
      const int error = errno;
      throw SheetError("cannot keep " + name_ + " in a temporary file: " + reason(error));
    }
    unlink(pattern.c_str());
    DescriptorBuffer copy;
    copy.attach(fd_);
    std::ostream out(&copy);
    std::array<char, 1 << 16> chunk{};
    while (in && out) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      out.write(chunk.data(), in.gcount());
    }
    out.flush();
    if (in.bad()) throw SheetError("cannot read " + name_);
    if (!out) {
      throw SheetError("cannot keep " + name_ + " in a temporary file: " + reason(copy.error()));
    }
  }

  std::string path_;
  std::string name_;
  int fd_ = -1;
  std::optional<std::ifstream> file_;
  std::optional<DescriptorReader> reader_;
  std::optional<std::istream> stream_;
};

// Where the PDF or the preview goes: an OutputFile that takes its name only when complete,
// or, for "-", the descriptor of standard output.
class Destination {
 public:
  Destination(const std::string& path, int standardOut)
      : name_(path == "-" ? "standard output" : path) {
    if (path == "-") {
      standardOut_.attach(standardOut);
      return;
    }
    file_.emplace(path);
    if (!file_->isOpen()) {
      throw SheetError("cannot open " + path + " for writing: " + reason(file_->error()));
    }
    file_->setInterruptName(path);
  }

  const std::string& name() const { return name_; }
  std::ostream& stream() { return file_ ? file_->stream() : standardStream_; }
  int error() const { return file_ ? file_->error() : standardOut_.error(); }

  // Puts the complete output in place (or flushes standard output); throws with the
  // system's reason when any of it failed, and then the name is left as it was.
  void commit() {
    const bool done = file_ ? file_->commit() : static_cast<bool>(standardStream_.flush());
    if (!done) throw SheetError("could not write " + name_ + ": " + reason(error()));
  }

  static cairo_status_t cairoWrite(void* closure, const unsigned char* data, unsigned int length) {
    std::ostream& out = static_cast<Destination*>(closure)->stream();
    out.write(reinterpret_cast<const char*>(data), length);
    return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }

 private:
  std::string name_;
  std::optional<OutputFile> file_;
  DescriptorBuffer standardOut_;
  std::ostream standardStream_{&standardOut_};
};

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

// "strip 3 (cards 13-18)", "strip 7 (card 37)": the strip whose cards `first` to `last` (from
// 1) are meant.
std::string stripName(long long first, long long last) {
  const std::string cards = first == last
                                ? "card " + std::to_string(first)
                                : "cards " + std::to_string(first) + "-" + std::to_string(last);
  return "strip " + std::to_string(stripOf(first)) + " (" + cards + ")";
}

// Keeps card number `number` (from 1) in `strip` and, when it completes one, checks that the
// strip holds every number once.
void checkStrip(const std::string& name, long long number, const cardfile::Card& card,
                strips::Strip& strip) {
  const auto place = static_cast<std::size_t>((number - 1) % strips::CARDS_PER_STRIP);
  strip[place] = card;
  if (place + 1 < strip.size()) return;
  const long long first = number - strips::CARDS_PER_STRIP + 1;
  const std::string fault = strips::stripFault(strip, first);
  if (!fault.empty()) {
    throw SheetError(name + ": " + stripName(first, number) +
                     " does not hold every number once: " + fault);
  }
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

void checkStatus(cairo_status_t status, const Destination& output) {
  if (status == CAIRO_STATUS_SUCCESS) return;
  if (status == CAIRO_STATUS_WRITE_ERROR) {
    throw SheetError("could not write " + output.name() + ": " + reason(output.error()));
  }
  throw SheetError(std::string("cairo failed: ") + cairo_status_to_string(status));
}

void run(const SheetRequest& request, std::istream& in, int outFd) {
  if (!isValidUtf8(request.title)) throw SheetError("the title is not valid UTF-8");
  const std::string date = creationDate();
  const Font font(request.fontFile);

  if (request.cards != "-") {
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
  CardInput input(request.cards, in);
  const std::string& name = input.name();
  cardfile::Card card{};
  cardfile::CardReader checker(input.rewind(), name);
  strips::Strip strip{};
  while (checker.next(card)) {
    if (request.strips) checkStrip(name, checker.cardCount(), card, strip);
  }
  if (!checker.error().empty()) throw SheetError(checker.error());
  const int cards = checker.cardCount();
  if (request.strips && cards % strips::CARDS_PER_STRIP != 0) {
    const int held = cards % strips::CARDS_PER_STRIP;
    throw SheetError(name + ": " + stripName(cards - held + 1, cards) + " ends after " +
                     counted(held, "card", "cards") + "; a strip holds " +
                     std::to_string(strips::CARDS_PER_STRIP));
  }
  const int pages = pageCount(cards);
  const std::string code = cardfile::setCode(checker.hash());

  // Pass 2: draw, one page at a time.
  const PageLayout layout(request.paper);
  Destination pdf(request.output, outFd);
  SurfacePtr surface(cairo_pdf_surface_create_for_stream(&Destination::cairoWrite, &pdf,
                                                         layout.pageWidth(), layout.pageHeight()));
  const std::string title = request.title.empty() ? "Tombala cards" : request.title;
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR,
                                 request.creator.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  ContextPtr context(cairo_create(surface.get()));
  PageDrawer drawer(context.get(), font, layout, request.title, code, request.strips, cards);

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
    imageDrawer.emplace(imageContext.get(), font, layout, request.title, code, request.strips,
                        cards);
  }

  cardfile::CardReader reader(input.rewind(), name);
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
  pdf.commit();

  // The preview after the PDF is in place: one output file is pending at a time.
  if (image) {
    imageContext.reset();
    cairo_surface_flush(image.get());
    Destination png(request.preview, outFd);
    checkStatus(cairo_surface_write_to_png_stream(image.get(), &Destination::cairoWrite, &png),
                png);
    png.commit();
  }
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
