#pragma once
// Preparing the contract parameters for the instrument being loaded.
#include <string>
#include <string_view>

#include "trading/account.h"
#include "trading/sxf.h"

namespace tessaly {

// Stock trading with the fee boxes' rates: sets defsxf to multiplier 1 and
// full payment, the opening fee to buyFeeText / 1000 and the closing fee to
// sellFeeText / 1000 (the boxes hold per-mille figures; unreadable text,
// a number beyond the range of double included, is 0), switches the account
// to fees by amount, copies defsxf into the account with sCode = code and
// clears its slippage.
//
// A negative rate is refused: false, *error (when given) names the box, and
// neither params nor the account changes. A negative fee would credit the
// trader on every trade.
//
// It runs at every instrument load, so edited fee boxes take effect at the
// next load, never on the running instrument.
bool ApplyTradeParams(TSxf& params, TqhAcount& account, std::string_view buyFeeText,
                      std::string_view sellFeeText, const std::string& code, std::string* error = nullptr);

}  // namespace tessaly
