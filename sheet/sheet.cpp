// The sheet's two passes over the card file, its files (standard input kept in an unlinked
// temporary file as it is checked, outputs that take their names together when complete) and
// the cairo surfaces of the PDF and the preview.
#include "sheet.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "error_report.h"
#include "fail_fast.h"
#include "machine_address.h"
#include "messages.h"
#include "output_file.h"
#include "secret_file.h"
#include "strip.h"
#include "text_convert.h"
#include "wording.h"

namespace tombala::sheet {
namespace {

namespace fs = std::filesystem;

constexpr double PREVIEW_DPI = 150;
std::string standardInput() { return tr("standard input"); }
std::string standardOutput() { return tr("standard output"); }
// The last second a PDF date holds: 9999-12-31T23:59:59Z.
constexpr std::uint64_t LAST_PDF_SECOND = 253402300799;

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

// A read-only stream buffer that copies every chunk it reads from `source` into `copy`
// before handing it on, so that the first pass over an input that can be read only once
// keeps it for the second while it checks it, and stops copying where the check stops. A
// failed read of the source or write of the copy throws (the reading stream turns that into
// its bad state); sourceFailed(), sourceError() and copy.error() then tell which and why.
class CopyingReader : public std::streambuf {
 public:
  CopyingReader(std::istream& source, DescriptorBuffer& copy) : source_(source), copy_(copy) {}

  bool sourceFailed() const { return source_.bad(); }
  int sourceError() const { return sourceError_; }  // errno of the failed read, or 0

 protected:
  int_type underflow() override {
    errno = 0;
    source_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    const std::streamsize got = source_.gcount();
    // std::cin, kept in step with C's stdin, ends a failed read as if the input had ended;
    // only stdin's error indicator tells the two apart.
    if (&source_ == &std::cin && got == 0 && std::ferror(stdin) != 0) {
      source_.setstate(std::ios::badbit);
    }
    if (source_.bad()) {
      sourceError_ = errno;
      throw std::ios_base::failure("read failed");
    }
    if (got == 0) return traits_type::eof();
    if (copy_.sputn(buffer_.data(), got) != got) throw std::ios_base::failure("copy failed");
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  std::istream& source_;
  DescriptorBuffer& copy_;
  int sourceError_ = 0;
  std::array<char, 1 << 16> buffer_{};
};

// "strip 3 (cards 13-18)", "strip 7 (card 37)": the strip whose cards `first` to `last` (from
// 1) are meant.
std::string stripName(long long first, long long last) {
  const std::string strip = std::to_string(stripOf(first));
  return first == last ? fill(tr("strip {1} (card {2})"), {strip, std::to_string(first)})
                       : fill(tr("strip {1} (cards {2}-{3})"),
                              {strip, std::to_string(first), std::to_string(last)});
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
    throw SheetError(
        name + ": " +
        fill(tr("{1} does not hold every number once: {2}"), {stripName(first, number), fault}));
  }
}

// What the first pass learns of the cards.
struct CheckedCards {
  int count = 0;
  std::uint64_t hash = 0;
};

// The card file, read from the start once per pass: a regular file by its name; standard
// input, or a name that can be read only once (a FIFO, a pipe such as <(...), a device),
// copied during the first pass to a temporary file that is unlinked at once, so nothing of it
// outlives the process, and no more of it than the check reads.
class CardInput {
 public:
  CardInput(const std::string& cards, std::istream& in)
      : path_(cards), name_(cards == "-" ? standardInput() : tombala::quoted(cards)) {
    if (cards == "-") {
      source_ = &in;
    } else {
      std::error_code error;
      const fs::file_status status = fs::status(cards, error);
      if (error || fs::is_regular_file(status) || fs::is_directory(status)) return;
      errno = 0;
      once_.emplace(cards, std::ios::binary);
      if (!once_->is_open()) {
        const int openError = errno;
        throw SheetError(fill(tr("cannot read {1}: "), {name_}) + systemReason(openError));
      }
      source_ = &*once_;
    }
    std::string pattern = (fs::temp_directory_path() / "tombala-sheet-XXXXXX").string();
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) {
      const int error = errno;
      throw SheetError(fill(tr("cannot keep {1} in a temporary file: "), {name_}) +
                       systemReason(error));
    }
    unlink(pattern.c_str());
    copy_.attach(fd_, Flushing::WHEN_FULL);
  }
  CardInput(const CardInput&) = delete;
  CardInput& operator=(const CardInput&) = delete;
  ~CardInput() {
    if (fd_ >= 0) close(fd_);
  }

  // Pass 1: checks every card, counts them and hashes the file, and with `strips` that every
  // six cards from the first hold each number once; throws SheetError with the reader's
  // message (the first bad line), the first broken strip, or the failed read or copy.
  CheckedCards check(bool strips) {
    std::optional<CopyingReader> copying;
    std::optional<std::istream> copied;
    std::istream* cards = nullptr;
    if (source_ != nullptr) {
      copying.emplace(*source_, copy_);
      copied.emplace(&*copying);
      cards = &*copied;
    } else {
      cards = &open();
    }
    const std::string& shown = path_ == "-" ? standardInput() : path_;
    cardfile::CardReader checker(*cards, shown);
    cardfile::Card card{};
    strips::Strip strip{};
    while (checker.next(card)) {
      if (strips) checkStrip(printableText(shown), checker.cardCount(), card, strip);
    }
    if (copy_.error() != 0) {
      throw SheetError(fill(tr("cannot keep {1} in a temporary file: "), {name_}) +
                       systemReason(copy_.error()));
    }
    if (copying && copying->sourceFailed()) {
      throw SheetError(fill(tr("cannot read {1}: "), {name_}) +
                       systemReason(copying->sourceError()));
    }
    if (!checker.error().empty()) throw SheetError(checker.error());
    const int count = checker.cardCount();
    if (strips && count % strips::CARDS_PER_STRIP != 0) {
      const int held = count % strips::CARDS_PER_STRIP;
      throw SheetError(printableText(shown) + ": " +
                       fill(tr("{1} ends after {2}; a strip holds {3}"),
                            {stripName(count - held + 1, count), trCounted(held, "card", "cards"),
                             std::to_string(strips::CARDS_PER_STRIP)}));
    }
    if (source_ != nullptr && !copy_.writeOut()) {
      throw SheetError(fill(tr("cannot keep {1} in a temporary file: "), {name_}) +
                       systemReason(copy_.error()));
    }
    return {checker.cardCount(), checker.hash()};
  }

  // Pass 2: a stream at the first byte of the cards; the stream of the first pass is gone.
  std::istream& rewind() {
    if (fd_ < 0) return open();
    if (lseek(fd_, 0, SEEK_SET) != 0) {
      const int error = errno;
      throw SheetError(fill(tr("cannot read {1} again: "), {name_}) + systemReason(error));
    }
    reader_.emplace(fd_);
    stream_.emplace(&*reader_);
    return *stream_;
  }

  const std::string& path() const { return path_; }

 private:
  std::istream& open() {
    errno = 0;
    file_.emplace(path_, std::ios::binary);
    if (!file_->is_open()) {
      const int error = errno;
      throw SheetError(fill(tr("cannot read {1}: "), {name_}) + systemReason(error));
    }
    return *file_;
  }

  std::string path_;
  std::string name_;                // as messages show it
  std::istream* source_ = nullptr;  // what the first pass copies, if anything
  std::optional<std::ifstream> once_;
  int fd_ = -1;
  DescriptorBuffer copy_;
  std::optional<std::ifstream> file_;
  std::optional<DescriptorReader> reader_;
  std::optional<std::istream> stream_;
};

// Where the PDF or the preview goes: an OutputFile that takes its name only when complete,
// or, for "-", the descriptor `standardOut`, written in place.
class Destination {
 public:
  Destination(const std::string& path, int standardOut)
      : name_(path == "-" ? standardOutput() : tombala::quoted(path)),
        file_(path == "-" ? "/dev/fd/" + std::to_string(standardOut) : path, Unreplaceable::REFUSE,
              name_) {
    if (file_.refusedUnsafe()) throw SheetError(file_.unsafeRefusal(name_));
    if (!file_.isOpen()) {
      throw SheetError(fill(tr("cannot open {1} for writing: "), {name_}) +
                       systemReason(file_.error()));
    }
  }

  const std::string& name() const { return name_; }
  std::ostream& stream() { return file_.stream(); }
  int error() const { return file_.error(); }

  // Writes out and syncs the complete output, leaving only its rename; throws with the
  // system's reason when any of it failed, and then the name is left as it was.
  void finish() {
    if (!file_.finish())
      throw SheetError(fill(tr("could not write {1}: "), {name_}) + systemReason(error()));
  }
  // Puts the finished output in place.
  void commit() {
    if (!file_.commit())
      throw SheetError(fill(tr("could not write {1}: "), {name_}) + systemReason(error()));
  }

  static cairo_status_t cairoWrite(void* closure, const unsigned char* data, unsigned int length) {
    std::ostream& out = static_cast<Destination*>(closure)->stream();
    out.write(reinterpret_cast<const char*>(data), length);
    return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }

 private:
  std::string name_;
  OutputFile file_;
};

// The creation date in the form cairo takes, from SOURCE_DATE_EPOCH or the clock.
std::string creationDate() {
  std::time_t when = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    const std::optional<std::uint64_t> seconds =
        parseWholeNumber(epoch, 0, LAST_PDF_SECOND, LeadingZeros::ALLOWED);
    if (!seconds) {
      throw SheetError(fill(tr("SOURCE_DATE_EPOCH must be a whole number of seconds since 1970 "
                               "up to {1} (the end of the year 9999), not {2}"),
                            {std::to_string(LAST_PDF_SECOND), tombala::quoted(epoch)}));
    }
    when = static_cast<std::time_t>(*seconds);
  }
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::array<char, 32> date{};
  std::strftime(date.data(), date.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return date.data();
}

// The name of an output as the identity checks compare it.
std::string reachedName(const std::string& path, int outFd) {
  return path == "-" ? "/dev/fd/" + std::to_string(outFd) : path;
}

// Refuses, before anything is read or written, outputs that would overwrite the card file or
// each other, however the names are spelt.
void checkOutputsApart(const SheetRequest& request, const std::string& secretFile, int outFd) {
  const auto shown = [](const std::string& path) {
    return path == "-" ? standardOutput() : tombala::quoted(path);
  };
  const std::string pdf = reachedName(request.output, outFd);
  if (request.cards != "-" && sameFile(request.cards, pdf)) {
    throw SheetError(fill(tr("the output {1} is the card file itself"), {shown(request.output)}));
  }
  if (!secretFile.empty()) {
    const bool reachesCards = request.cards != "-" && sameFile(request.cards, secretFile);
    const bool reachesOutput =
        sameFile(secretFile, pdf) ||
        (!request.preview.empty() && sameFile(secretFile, reachedName(request.preview, outFd)));
    if (reachesCards || reachesOutput || descriptorNamed(secretFile) >= 0) {
      throw SheetError(
          fill(tr("the key secret file {1} must be a file of its own, apart from the cards and "
                  "the outputs"),
               {tombala::quoted(secretFile)}));
    }
  }
  if (request.preview.empty()) return;
  const std::string preview = reachedName(request.preview, outFd);
  if (request.cards != "-" && sameFile(request.cards, preview)) {
    throw SheetError(fill(tr("the preview {1} is the card file itself"), {shown(request.preview)}));
  }
  if (sameFile(preview, pdf)) {
    throw SheetError(fill(tr("the preview {1} and the PDF {2} are the same file"),
                          {shown(request.preview), shown(request.output)}));
  }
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
    throw SheetError(fill(tr("could not write {1}: "), {output.name()}) +
                     systemReason(output.error()));
  }
  throw SheetError(tr("cairo failed: ") + std::string(cairo_status_to_string(status)));
}

// The room the QR codes open for --room's value `given`: itself, or for a port alone the address
// that tombala-call --serve 0.0.0.0:PORT sends phones to, which is said on `err`.
std::string room(const std::string& given, std::ostream& err) {
  const std::optional<unsigned short> port = roomPort(given);
  if (!port) return given;
  std::string chosen = joinAddress("0.0.0.0", *port);
  // TRANSLATORS: {1} is the room's address, as http://192.168.1.20:8090/; {2} the port.
  std::string note = fill(tr("the QR codes open the room at {1}, the address that tombala-call "
                             "--serve 0.0.0.0:{2} gives phones."),
                          {chosen, std::to_string(*port)});
  // Only a machine without a network address gives its loopback one, which no phone reaches.
  if (chosen.starts_with("http://127.")) {
    note += " ";
    note +=
        tr("No phone can reach it: this machine has no network address now; print the "
           "cards once it is on the network that the phones use.");
  }
  reportNote(note, err);
  return chosen;
}

// Makes the sheet; a new secret file is announced on `err` as soon as it is in place.
void run(const SheetRequest& request, std::istream& in, int outFd, std::ostream& err) {
  expects(perPageProblem(std::to_string(request.perPage), request.strips).empty(),
          "makeSheet: cards a page not offered");
  if (!isValidUtf8(request.title)) throw SheetError(tr("the title is not valid UTF-8"));
  const std::string date = creationDate();
  const Font font(request.fontFile);
  std::string secretFile;
  if (request.keys) {
    secretFile = request.keysFile.empty() ? keys::secretFileFor(request.cards) : request.keysFile;
  }
  checkOutputsApart(request, secretFile, outFd);

  CardInput input(request.cards, in);
  const CheckedCards checked = input.check(request.strips);
  const int pages = pageCount(checked.count, request.perPage);
  const std::string code = cardfile::setCode(checked.hash);
  std::optional<KeyPrint> keyPrint;
  if (request.keys) {
    // In place before any card is drawn: whatever runs at once, the keys printed are those of
    // the one secret kept.
    const keys::KeptSecret kept = keys::keepSecretFile(secretFile, code);
    if (kept.made) {
      err << fill(tr("made a new key secret for {1} in {2}: keep it for the game"),
                  {request.cards == "-" ? standardInput() : tombala::quoted(request.cards),
                   tombala::quoted(secretFile)})
          << "\n"
          << std::flush;
    }
    keyPrint.emplace(KeyPrint{kept.secret, room(request.room, err)});
  }
  const KeyPrint* printed = keyPrint ? &*keyPrint : nullptr;

  // Every output is opened before anything is drawn, and none is put in place before all
  // are finished, so a failure leaves every file on disk as it was.
  const PageLayout layout(request.paper, request.perPage);
  Destination pdf(request.output, outFd);
  std::optional<Destination> png;
  if (!request.preview.empty()) png.emplace(request.preview, outFd);

  SurfacePtr surface(cairo_pdf_surface_create_for_stream(&Destination::cairoWrite, &pdf,
                                                         layout.pageWidth(), layout.pageHeight()));
  const std::string title =
      request.title.empty() ? std::string(tr("Tombala cards")) : request.title;
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR,
                                 request.creator.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  ContextPtr context(cairo_create(surface.get()));
  PageDrawer drawer(context.get(), font, layout, request.title, code, request.strips, printed);

  SurfacePtr image;
  ContextPtr imageContext;
  std::optional<PageDrawer> imageDrawer;
  if (png) {
    const double scale = PREVIEW_DPI / 72;
    image.reset(cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(layout.pageWidth() * scale)),
        static_cast<int>(std::lround(layout.pageHeight() * scale))));
    imageContext.reset(cairo_create(image.get()));
    cairo_set_source_rgb(imageContext.get(), 1, 1, 1);
    cairo_paint(imageContext.get());
    cairo_scale(imageContext.get(), scale, scale);
    imageDrawer.emplace(imageContext.get(), font, layout, request.title, code, request.strips,
                        printed);
  }

  const std::string name = input.path() == "-" ? standardInput() : input.path();
  cardfile::CardReader reader(input.rewind(), name);
  std::array<cardfile::Card, CARDS_PER_PAGE> onPage{};
  for (int page = 1; page <= pages; ++page) {
    std::size_t count = 0;
    const auto perPage = static_cast<std::size_t>(request.perPage);
    while (count < perPage && reader.next(onPage[count])) ++count;
    if (count == 0) break;
    const PageContent content{page, pages, static_cast<long long>(page - 1) * request.perPage + 1,
                              std::span<const cardfile::Card>(onPage.data(), count)};
    drawer.draw(content);
    cairo_show_page(context.get());
    checkStatus(cairo_status(context.get()), pdf);
    if (page == 1 && imageDrawer) {
      imageDrawer->draw(content);
      checkStatus(cairo_status(imageContext.get()), *png);
    }
  }
  cardfile::Card card{};
  while (reader.next(card)) {
  }
  if (!reader.error().empty() || reader.cardCount() != checked.count ||
      reader.hash() != checked.hash) {
    throw SheetError(fill(tr("{1} changed while it was read"), {printableText(name)}));
  }
  context.reset();
  cairo_surface_finish(surface.get());
  checkStatus(cairo_surface_status(surface.get()), pdf);
  surface.reset();
  pdf.finish();
  if (png) {
    imageContext.reset();
    cairo_surface_flush(image.get());
    checkStatus(cairo_surface_write_to_png_stream(image.get(), &Destination::cairoWrite, &*png),
                *png);
    png->finish();
  }
  pdf.commit();
  if (png) png->commit();
}

}  // namespace

std::string defaultOutput(const std::string& cards) {
  fs::path path(cards);
  path.replace_extension(".pdf");
  return path.string();
}

int makeSheet(const SheetRequest& request, std::istream& in, int outFd, std::ostream& err) {
  try {
    run(request, in, outFd, err);
    return 0;
  } catch (const SheetError& error) {
    return reportFailure(error.what(), err);
  } catch (const keys::KeyError& error) {
    return reportFailure(error.what(), err);
  } catch (const std::bad_alloc&) {
    return reportFailure(tr("out of memory"), err);
  } catch (const std::exception& error) {  // a system call inside the standard library
    return reportFailure(error.what(), err);
  }
}

}  // namespace tombala::sheet
