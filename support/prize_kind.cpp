// The prizes' names, written once for the caller's lines and the room's voice.
#include "prize_kind.h"

#include "fail_fast.h"
#include "messages.h"

namespace tombala {

const char* writtenPrizeName(PrizeKind kind) {
  switch (kind) {
    case PrizeKind::FIRST_CINKO:
      return tr("First \u00e7inko");
    case PrizeKind::SECOND_CINKO:
      return tr("Second \u00e7inko");
    case PrizeKind::TOMBALA:
      return tr("Tombala");
  }
  failFast("writtenPrizeName: no such prize");
}

}  // namespace tombala
