/*
 * Derives the default stock parameters from the fee boxes, then copies them into the account
 * together with the instrument code.
 */
#include "trading/tradeparams.h"

#include "base/cformat.h"

namespace tessaly {

bool ApplyTradeParams(TSxf& params, TqhAcount& account, std::string_view buyFeeText,
                      std::string_view sellFeeText, const std::string& code, std::string* error) {
  // A single correctly rounded division: "3" gives exactly the double 0.003.
  const double buy = NumberOr(buyFeeText, 0) / 1000.0;
  const double sell = NumberOr(sellFeeText, 0) / 1000.0;
  // Checked before any field is written, so a refusal leaves params and the account unchanged;
  // "-2" in the buy box gives -0.002 and names the buy box.
  if (buy < 0 || sell < 0) {
    if (error)
      *error = std::string("fee rates cannot be negative: ") + (buy < 0 ? "buy" : "sell") + " fee '" +
               std::string(buy < 0 ? buyFeeText : sellFeeText) + "' per mille";
    return false;
  }
  params.defsxf.nhycs = 1.0;
  params.defsxf.fBzjbl = 1.0;
  params.defsxf.fmrf = buy;
  params.defsxf.fMcf = sell;
  account.nmode = FeeModel::pze;
  account.sxf = params.defsxf;
  account.sxf.sCode = code;
  account.huaPoint = 0;
  return true;
}

}  // namespace tessaly
