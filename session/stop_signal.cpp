// Noting the stop signals in a flag that only async-signal-safe code touches.
#include "stop_signal.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace tombala::call {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;  // NOLINT(readability-identifier-naming)

extern "C" void noteStop(int signal) {
  if (gStopSignal == 0) gStopSignal = signal;
}

}  // namespace

void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = noteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignal() { return gStopSignal; }

void endBySignal(int signal) {
  if (signal == SIGINT) std::exit(0);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::exit(128 + signal);
}

}  // namespace tombala::call
