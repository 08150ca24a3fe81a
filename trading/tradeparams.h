#pragma once
// Preparing the contract parameters for the instrument being loaded.
#include <string>
#include <string_view>

#include "trading/account.h"
#include "trading/sxf.h"

namespace tessaly {

// Stock trading with the fee boxes' rates: sets defsxf to multiplier 1 and
// full payment, the opening fee to buyFeeText / 1000 and the closing fee to
// sellFeeText / 1000 (the boxes hold per-mille figures; unreadable text is
// 0), switches the account to fees by amount, copies defsxf into the account
// with sCode = code and clears its slippage.
//
// It runs at every instrument load, so edited fee boxes take effect at the
// next load, never on the running instrument.
void ApplyTradeParams(TSxf& params, TqhAcount& account, std::string_view buyFeeText,
                      std::string_view sellFeeText, const std::string& code);

}  // namespace tessaly
