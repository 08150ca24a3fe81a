#pragma once
// The journal rows order entry writes for one executed trade, shared by the
// main window and the headless tool so both journal a session alike.
//
// After an accepted trade (and before the account is revalued again) the
// trade is recorded as:
//  - one Tradelog row with the account's price, fee, trade amount and funds
//    ("%.4f"), the profit rule (see TradeProfitText) and a picture path;
//  - when the trade closed a position and left the account flat, one
//    equity point holding Fdtqy, which still is the equity of the last
//    revaluation before the trade (so without the closing fee).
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

// Writes the rows of one accepted trade (see above). picturePath is the
// stored path of its chart picture, PicturePathOf(key). On failure the
// journal's error() holds the engine's message; the account is untouched
// either way.
bool RecordTrade(Journal& journal, const TqhAcount& account, std::string_view direction,
                 const TradeContext& context, const std::string& picturePath);

}  // namespace tessaly
