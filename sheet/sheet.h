// tombala-sheet's work: a card file in, a print-ready PDF out (and a PNG of page 1 when
// asked). Reads the card file twice, checking, counting and hashing it first, so nothing
// is written for a bad file and memory stays flat whatever its length.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "layout.h"
#include "render.h"

namespace tombala::sheet {

struct SheetRequest {
  std::string cards;   // the card file, or "-" for `in`
  std::string output;  // the PDF, or "-" for the descriptor `outFd`; never empty
  Paper paper = Paper::A4;
  // Cards a page, one of PER_PAGE_COUNTS, 6 or 12 with `strips` (perPageProblem in layout.h).
  int perPage = CARDS_PER_PAGE;
  std::string title;    // printed above every card and the PDF's Title; UTF-8
  std::string preview;  // where page 1 goes as a PNG at 150 dpi; empty for none
  std::string fontFile = DEFAULT_FONT_FILE;
  std::string creator;  // the PDF's Creator, such as "tombala-sheet 1.0.0"
  // Every six cards are a strip: checked to hold 1 to 90 once, labelled and tinted by strip.
  bool strips = false;
  // Prints each card's key (KeyPrint in render.h) from the card file's secret file, which is
  // made when it does not exist yet.
  bool keys = false;
  std::string keysFile;  // the secret file; empty: secretFileFor(cards), keys/secret_file.h
  std::string room;      // with keys, the room whose card pages the QR codes open; or empty
};

// The output for a card file: its name with the extension replaced by ".pdf" ("cards.txt"
// gives "cards.pdf", "cards" gives "cards.pdf"; a leading dot is part of the name).
std::string defaultOutput(const std::string& cards);

// Makes the sheet and returns 0, or writes "Error: <what>" and a newline to `err` and
// returns 1; names in messages are quoted and escaped (tombala::quoted). A run that fails
// changes no file on disk: outputs that reach the card file or each other (sameFile in
// support/output_file.h) are refused before anything is read; each output is an OutputFile,
// opened before anything is drawn (an earlier regular file that no temporary file can replace
// is refused, Unreplaceable::REFUSE), written under a temporary name beside it, and the PDF and
// the preview are renamed over their names together once both are complete; temporary files
// are removed on failure and on SIGINT, SIGTERM and SIGHUP. "-" and names of open
// descriptors are written in place through the descriptor, as are outputs that are not
// regular files (/dev/null, a pipe). Standard input, and a card file that can be read only
// once, is copied to an unlinked temporary file in TMPDIR while the first pass checks it,
// so the copy stops at the first bad line and nothing of it stays behind.
// SOURCE_DATE_EPOCH, when set, is the PDF's creation date (a whole number of seconds from 0
// to 253402300799, the end of the year 9999, else an error); otherwise the date is now.
// With request.keys, the secret file is read strictly (readSecretFile: a damaged one, or one of
// another set, is such an error); when none exists, a new secret is made and its file written
// with the other outputs and put in place before them, so that no key is ever printed whose
// secret is not kept; a secret file that reaches the card file or an output is refused. Then
// "made a new key secret for CARDS in FILE: keep it for the game" goes to `err`. Without
// request.keys, no secret file is read or written and the PDF is what it always was.
// Preconditions: request.output and request.cards are not empty, perPageProblem finds
// nothing wrong with request.perPage and request.strips (else the process ends), titleProblem finds
// nothing wrong with request.title, nor roomProblem with a request.room that is not empty;
// request.room and request.keysFile only with request.keys, and request.keysFile is not empty
// when request.cards is "-".
// With request.strips, cards that are not whole strips (see strips::stripFault) are such an
// error, naming the strip and its cards.
[[nodiscard]] int makeSheet(const SheetRequest& request, std::istream& in, int outFd,
                            std::ostream& err);

}  // namespace tombala::sheet
