#include "trading/tradeparams.h"

#include "base/cformat.h"

namespace tessaly {

void ApplyTradeParams(TSxf& params, TqhAcount& account, std::string_view buyFeeText,
                      std::string_view sellFeeText, const std::string& code) {
  params.defsxf.nhycs = 1.0;
  params.defsxf.fBzjbl = 1.0;
  // A single correctly rounded division: "3" gives exactly the double 0.003.
  params.defsxf.fmrf = NumberOr(buyFeeText, 0) / 1000.0;
  params.defsxf.fMcf = NumberOr(sellFeeText, 0) / 1000.0;
  account.nmode = FeeModel::pze;
  account.sxf = params.defsxf;
  account.sxf.sCode = code;
  account.huaPoint = 0;
}

}  // namespace tessaly
