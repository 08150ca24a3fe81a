// The registry table. A family lands by adding its rows here; the
// translator accepts a call only of a name registered with a handler.
#include "formula/builtins/registry.h"

#include "formula/builtins/handlers.h"
#include "formula/funclist.h"

namespace tessaly {
namespace {

// Words of the language that are no callable function.
constexpr const char* kReserved[] = {
    "drawk",  "techname", "techtitle", "IndexA",  "IndexADV", "IndexDEC",     "IndexC",
    "IndexH", "IndexL",   "IndexO",    "IndexV",  "capital",  "totalcapital", "advance",
    "decline", "h",       "l",         "o",       "c",        "v",            "high",
    "low",    "open",     "close",     "vol",     "amount",   "year",         "month",
    "day",    "week",     "hour",      "minute",  "fromopen",
};

struct Builtin {
  const char* name;
  TFuncHandler handler;
};

constexpr Builtin kBuiltins[] = {
    // operators, parameters, drawing records
    {"biao", Builtin_BIAO},
    {"input", Builtin_INPUT},
    {"ployline", DrawingRecorder},
    {"stickline", DrawingRecorder},
    {"stickbar", DrawingRecorder},
    {"drawkline", DrawingRecorder},
    {"drawicon", DrawingRecorder},
    {"drawtext", DrawingRecorder},
    {"partline", DrawingRecorder},
    {"drawtext_fix", DrawingRecorder},
    {"drawnumber_fix", DrawingRecorder},
    {"twr", DrawingRecorder},
    {"btx", DrawingRecorder},
    {"drawrectrel", DrawingRecorder},
    {"drawgbk", DrawingRecorder},
    {"drawbmp", DrawingRecorder},
    {"drawnumber", DrawingRecorder},
    {"drawband", DrawingRecorder},
    // moving averages, references, conditions
    {"ema", Builtin_EMA},
    {"expma", Builtin_EMA},
    {"ma", Builtin_MA},
    {"ref", Builtin_REF},
    {"if", Builtin_IF},
};

}  // namespace

void RegisterBuiltins(TFunclist& list) {
  for (const char* word : kReserved) list.Add(word, "", nullptr);
  for (const Builtin& b : kBuiltins) list.Add(b.name, "", b.handler);
}

}  // namespace tessaly
