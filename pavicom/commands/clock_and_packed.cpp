/*
 * Sends two commands whose argument packs several values by position: the date and time, and an
 * input with its screen layout. The clock goes out through RawSet; the packed text is checked,
 * sent under the session's attempts and only then split into pieces stored under their own keys. A
 * text that is refused or not acknowledged stores none of its pieces here.
 */
#include "commands/clock_and_packed.h"

#include "commands/raw_commands.h"
#include "link/frame.h"
#include "platform/format.h"

namespace pavicom {
namespace {

constexpr int kLatestSecond = 1;  // the clock is set in seconds 0 and 1 of a minute only

struct Piece {
  size_t at;
  size_t length;
  const char* key;
};

// The pieces of a packed text after input, mode and sub input, by mode.
constexpr Piece kPipPieces[] = {{3, 1, "pipsize"}, {4, 3, "pipxpos"}, {7, 3, "pipypos"}};
constexpr Piece kPbpPieces[] = {{4, 3, "mainpos"}};
constexpr Piece kPbp2Pieces[] = {{4, 3, "mainpos"}, {7, 3, "pbp2pos"}};

void store_piece(Session& session, std::string_view text, const Piece& piece) {
  if (piece.at + piece.length <= text.size()) {
    session.Store(piece.key, text.substr(piece.at, piece.length));
  }
}

template <size_t N>
void store_pieces(Session& session, std::string_view text, const Piece (&pieces)[N]) {
  for (const Piece& piece : pieces) store_piece(session, text, piece);
}

}  // namespace

HandlerResult SetClock(Session& session) {
  session.Log(kLogTrace, "Set Current Time...");
  const std::tm now = session.LocalTime();
  if (now.tm_sec > kLatestSecond) {
    session.Log(kLogError, "[SetTime] Too late...");
    return HandlerResult::kRefused;
  }
  const char* format = session.options().idLockMode == 1 ? "DATE%02d%02d%02d%02d%02d"
                                                          : "DATE%02d%02d%02d%02d%02d+";
  // tm_year counts from 1900 and tm_mon from 0, so 14:05 on 7 March 2025 goes out as
  // DATE2503071405 in ID lock mode 1.
  return RawSet(session, platform::format(format, (now.tm_year + 1900) % 100, now.tm_mon + 1,
                                     now.tm_mday, now.tm_hour, now.tm_min));
}

HandlerResult SetPackedInput(Session& session, std::string_view text) {
  const std::string packed(text);
  session.Log(kLogTrace, "INPE" + packed + " ...");
  const std::string line = "INPE" + packed + "\r\n";
  const CommandOptions& options = session.options();
  // The four letters of INPE count towards the limit. The frame is built only to see whether the
  // text can be framed, and is then dropped, whichever protocol the handle uses.
  if (packed.size() > kMaxRawCommand - 4 ||
      NpBuildFrame({options.displayId, false}, "INPE", packed, false).empty()) {
    return HandlerResult::kBadOption;
  }
  const AttemptEnd end = session.Attempt([&] { return session.Send(line, "INPE", packed, false); });
  if (end == AttemptEnd::kExhausted) session.Log(kLogError, "Retry Over!");
  if (end != AttemptEnd::kSuccess) return HandlerResult::kFailed;

  store_piece(session, text, {0, 1, "input"});
  store_piece(session, text, {1, 1, "multi"});
  const char mode = text.size() > 1 ? text[1] : '0';
  // For "3112020040" the mode is 1, so sub input 1, size 2, x 020 and y 040 are stored. Modes 4 to
  // 9 store only the sub input after this point.
  if (mode < '1' || mode > '9') return HandlerResult::kDone;
  store_piece(session, text, {2, 1, "subinput"});
  if (mode == '1') store_pieces(session, text, kPipPieces);
  if (mode == '2') store_pieces(session, text, kPbpPieces);
  if (mode == '3') store_pieces(session, text, kPbp2Pieces);
  return HandlerResult::kDone;
}

}  // namespace pavicom
