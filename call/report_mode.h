// tombala-call --report: the record of a night printed from its log, which it only reads.
#pragma once

#include "caller.h"

namespace tombala::call {

// Prints the record of the night in the log request.report to standard output in
// request.reportFormat (text in the language set up), reading the cards of request.cards when
// given, else those its header names; returns the status. The log is read without a lock and
// never written, so a game being played on it goes on: the record holds every line written
// whole. Refused with status 1 and "Error: ..." (error_report.h): a log that cannot be read,
// one that is not a game log or is damaged (loadGameLog's message), one written by a newer
// version of the program than this one, and cards that cannot be read or are of another set;
// a standard output that fails, with its reason.
int reportNight(const CallRequest& request);

}  // namespace tombala::call
