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
  std::string title;    // printed above every card and the PDF's Title; UTF-8
  std::string preview;  // where page 1 goes as a PNG at 150 dpi; empty for none
  std::string fontFile = DEFAULT_FONT_FILE;
  std::string creator;  // the PDF's Creator, such as "tombala-sheet 1.0.0"
  // Every six cards are a strip: checked to hold 1 to 90 once, labelled and tinted by strip.
  bool strips = false;
};

// The output for a card file: its name with the extension replaced by ".pdf" ("cards.txt"
// gives "cards.pdf", "cards" gives "cards.pdf"; a leading dot is part of the name).
std::string defaultOutput(const std::string& cards);

// Makes the sheet and returns 0, or writes "Error: <what>" and a newline to `err` and
// returns 1. A run that fails leaves no output file and an earlier file of that name as it
// was: each output is an OutputFile (support/output_file.h), written under a temporary name
// beside it and renamed over it when complete, removed on failure and on SIGINT, SIGTERM and
// SIGHUP; outputs that are not regular files (/dev/null, a pipe) are written in place. The
// PDF is put in place before the preview is written. Standard input is copied to an
// unlinked temporary file in TMPDIR, so nothing of it stays behind.
// SOURCE_DATE_EPOCH, when set, is the PDF's creation date (a whole number of seconds
// since 1970, else an error); otherwise the date is now. Precondition: request.output and
// request.cards are not empty.
// With request.strips, cards that are not whole strips (see strips::stripFault) are such an
// error, naming the strip and its cards.
int makeSheet(const SheetRequest& request, std::istream& in, int outFd, std::ostream& err);

}  // namespace tombala::sheet
