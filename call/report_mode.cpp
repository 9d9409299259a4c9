// The night's record from its log: read without a lock, replayed, written out.
#include "report_mode.h"

#include <cerrno>
#include <iostream>

#include "error_report.h"
#include "game_log.h"
#include "log_cards.h"
#include "log_text.h"
#include "messages.h"
#include "night_record.h"
#include "report_format.h"
#include "text_convert.h"
#include "wording.h"

namespace tombala::call {

int reportNight(const CallRequest& request) {
  const std::string& logPath = request.report;
  const Result<std::string> text = report::readLogText(logPath);
  if (!text) return reportFailure(text.error());
  // A newer version's log may hold lines this one cannot read: its version says why first.
  if (const std::optional<std::string> version = report::logVersion(*text);
      version && report::isNewerVersion(*version, TOMBALA_VERSION)) {
    // TRANSLATORS: {1} the game log's name, {2} the version that wrote it, {3} this one's.
    return reportFailure(
        fill(tr("{1} was written by tombala-call {2}, newer than this one "
                "({3}); report it with that version"),
             {tombala::quoted(logPath), printableText(*version), TOMBALA_VERSION}));
  }
  std::string cardFile;
  const std::string option = "--report";
  const Result<LoadedGame> loaded =
      loadGameLog(*text, logPath, logCardLoader(option, logPath, request.cards, cardFile));
  if (!loaded) return reportFailure(loaded.error());
  std::cout << report::formatReport(report::nightRecord(*loaded), request.reportFormat);
  return std::cout.flush() ? 0 : reportFailure(standardOutputFailure(errno));
}

}  // namespace tombala::call
