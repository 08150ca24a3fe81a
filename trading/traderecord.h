#pragma once
// Executing and journalling one order, shared by the training session and
// the headless tool so both trade and journal alike.
//
// After an accepted trade (and before the account is revalued again) the
// trade is recorded as:
//  - one Tradelog row with the account's price, fee, trade amount and funds
//    ("%.4f"), the profit rule (see TradeProfitText) and a picture path;
//  - when the trade closed a position and left the account flat, one
//    equity point holding Fdtqy, which still is the equity of the last
//    revaluation before the trade (so without the closing fee);
//  - the account state after the trade (funds, positions) and the replay
//    place in the user's TUser rows.
// All three are one transaction (Journal::WriteTrade), so a crash can never
// leave a journalled trade whose position a restart does not bring back, or
// the other way round.
//
// ExecuteTrade keeps the account and the journal in step: the trade is
// priced on a copy of the account, and the copy replaces the account only
// once the journal has committed it. A trade the journal cannot take (the
// file locked by another process for too long, a full disk, a damaged file)
// is reported and leaves the account exactly as it was.
#include <string>
#include <string_view>

#include "trading/account.h"
#include "trading/journal.h"
#include "trading/journalrows.h"

namespace tessaly {

// What the window knows about a trade beyond the account.
struct TradeContext {
  std::string user;
  std::string code;          // code box text: both name and code of the row
  std::string dateText;      // the newest bar, TradeDateText
  std::string quantityText;  // the order box as typed
};

// "0" when the direction is a purchase (its text holds "买"), else Ffdyk
// "%.4f": the realised profit of a close, or for an opened short whatever the
// last revaluation left there.
std::string TradeProfitText(std::string_view direction, const TqhAcount& account);

// The Tradelog row of the trade just executed; SNo is filled by the insert.
TradelogRow MakeTradelogRow(const TqhAcount& account, std::string_view direction, const TradeContext& context,
                            const std::string& picturePath, WallClock::time_point now);

// Whether the direction closes a position (sale or cover).
bool IsClosingDirection(std::string_view direction);

// The Tradelog row and, when the trade closed the last position, the equity
// point of the trade just executed on `account`.
TradeRows MakeTradeRows(const TqhAcount& account, std::string_view direction, const TradeContext& context,
                        const std::string& picturePath, WallClock::time_point now);

// Writes the rows of one accepted trade (see above) together with the
// account state after it, as one transaction. picturePath is the stored
// path of its chart picture, PicturePathOf(key). On failure the journal's
// error() holds the reason and the file holds none of it.
bool RecordTrade(Journal& journal, const TqhAcount& account, std::string_view direction,
                 const TradeContext& context, const std::string& picturePath, const ReplayState& replay);

enum class TradeOutcome {
  kDone,           // executed and journalled; the account holds the result
  kRefused,        // the account refused it: account.sError says why
  kNotJournalled,  // executed but not journalled: undone, journal->error()
};

// One order of order entry: direction is one of the kDirect* texts, the
// price is the account's current price Fjsj, the quantity `quantity`.
// With a journal, the account changes only when RecordTrade succeeded;
// without one (nothing to journal into) an accepted trade is kDone.
// The account is not revalued here; the panel refresh that follows does it.
TradeOutcome ExecuteTrade(TqhAcount& account, std::string_view direction, double quantity,
                          const TradeContext& context, const std::string& picturePath, const ReplayState& replay,
                          Journal* journal);

}  // namespace tessaly
