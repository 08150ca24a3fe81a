// The forward step of a training session: reveal, revalue, the automatic
// exits and the margin check, then the account and window saved.
//
// Training modes: "收盘价" reveals one whole bar per press. "二踢脚" takes
// two presses per bar: the first advance shows the new bar as its open only
// (reveal phase 0), the next press shows it whole (phase 1). The price the
// account trades at is the newest shown close, so in phase 0 an order
// executes at the open of the bar just revealed.
//
// The step back hides the newest base bar again; the start-row entry
// replaces the window by rows 0 ... r - 1.
//
// Step modes: "基础周期" reveals one base bar; "当前周期" reveals one bar of
// the chart's period (NextStep), so the first press after a load in the
// middle of a period reveals only the rest of that period.
#include <cmath>

#include "base/cformat.h"
#include "base/prompter.h"
#include "session/trainingsession.h"

namespace tessaly {

StepOutcome TrainingSession::StepForward() {
  StepOutcome out;
  stock_.nperiod = chartPeriod_;
  if (stock_.GetBlast()) {
    out.endOfData = out.stopAutoPlay = true;
    prompter_.info(kEndOfDataText);
  } else {
    if (0 <= stock_.nIndex && stock_.nIndex <= stock_.fcount - 1) {
      const int32_t before = stock_.nIndex;
      const auto advance = [this] {
        const TWeekStyle base = minuteData() ? TWeekStyle::wsmin1 : TWeekStyle::wsDay;
        if (settings_.stepMode == 0 || chartPeriod_ == base)
          stock_.Next();
        else
          stock_.NextStep(chartPeriod_);
      };
      if (trainingMode_ == TrainingMode::kClose) {
        advance();
        revealPhase_ = 1;
      } else if (revealPhase_ == 0) {
        revealPhase_ = 1;  // the newest bar, so far its open only, is shown whole
      } else {
        advance();
        revealPhase_ = 0;
      }
      out.advanced = stock_.nIndex != before;
      Redraw();
      // The day's last minute bar with a position open: the trainee decides
      // whether to hold overnight, so auto-play stops here.
      Price current, next;
      const int chart = Ord(chartPeriod_);
      if (minuteData() && chart >= Ord(TWeekStyle::wsmin1) && chart <= Ord(TWeekStyle::wsMin60) &&
          account_.Getzcc() > 0 && stock_.GetCurValue(&current) && stock_.PNext(&next) && next.Srq != current.Srq) {
        out.endOfDay = out.stopAutoPlay = true;
        if (confirmations_) prompter_.info(kEndOfDayText);
      }
    }
    account_.Setjsj(LastShown(shown_.close));
    RunAutomaticExits(&out);
    RefreshAccountPanel();
  }
  if (!saveAfterStep_) return out;
  std::string error;
  out.saved = SaveUserState(&error);
  if (!out.saved) out.error = out.error.empty() ? error : out.error + "\n" + error;
  return out;
}

// The window only shrinks at its newest end, and only in the base period:
// the tables of a longer period cannot lose a part of their newest bar.
bool TrainingSession::StepBack() {
  if (stock_.startrow >= stock_.lastrow()) {
    prompter_.info(kFirstBarText);
    return false;
  }
  if (stock_.period != 1) {
    prompter_.info(kBasePeriodOnlyText);
    return false;
  }
  stock_.Pri();
  // In "二踢脚" phase 0 the hidden bar was shown as its open only; the bar
  // now newest was shown whole before that advance, and is again, so the
  // next press advances instead of revealing a bar already seen.
  revealPhase_ = 1;
  Redraw();
  return true;
}

// The row is read as the box's integer: a fraction counts as unreadable, as
// does anything else that is not a number. The range is checked on the
// double, before any cast.
bool TrainingSession::EnterStartRow(const std::string& text) {
  startRowText_ = text;
  double r = 1;
  if (!ParseNumber(text, &r) || r != std::trunc(r)) r = 1;
  if (!(r >= 1 && r <= stock_.fcount)) {
    prompter_.warning(kRowBeyondText + std::to_string(stock_.fcount));
    return false;
  }
  const auto row = static_cast<int32_t>(r) - 1;
  stock_.nIndex = row;
  stock_.startrow = 0;
  stock_.Setlastrow(row);
  stock_.ReCal(chartPeriod_);
  Redraw();
  return true;
}

// Stop, then target, then the margin check, against the newest shown bar.
//
// Each exit fires only while a long position is open: it closes that
// position at its price. (Without one there is nothing to close, and a
// message that a position was closed, or a current price moved to the stop,
// would mislead; this also keeps a bar that crosses both prices from
// reporting a target exit after its stop already closed everything.)
// A product of the two prices not above 0 (either box "0" or unreadable
// as a stop) disables both.
void TrainingSession::RunAutomaticExits(StepOutcome* out) {
  const double target = NumberOr(targetText_, 100000);
  const double stop = NumberOr(stopText_, 0);
  if (target * stop > 0 && hasShownBars()) {
    const double low = LastShown(shown_.low), high = LastShown(shown_.high);
    const auto exit = [&](double price, const char* what, bool* fired) {
      account_.Setjsj(price);
      const OrderOutcome o = CloseLong();
      if (!o.done()) {
        if (o.result == OrderResult::kNotJournalled) out->error = o.reason;
        return;
      }
      *fired = true;
      if (confirmations_) prompter_.info(std::string(what) + Fixed4(price) + " 元 自动平仓！");
    };
    if (low < stop && account_.ddcc > 0) exit(stop, "到止损价  ", &out->stopFired);
    if (high > target && account_.ddcc > 0) exit(target, "到止盈价  ", &out->targetFired);
  }
  if (account_.Fkyzj < 0 && account_.Getzcc() > 0) {
    OrderOutcome o;
    if (account_.ddcc > 0) {
      o = CloseLong();
      if (o.result == OrderResult::kNotJournalled) out->error = o.reason;
    }
    if (account_.kdcc > 0) {
      o = CloseShort(account_.kdcc);
      if (o.result == OrderResult::kNotJournalled) out->error = o.reason;
    }
    out->marginCall = true;
    if (confirmations_) prompter_.info(kMarginCallText);
  }
}

}  // namespace tessaly
