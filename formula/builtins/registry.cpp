// The registry table. A family lands by adding its rows here; the
// translator accepts a call only of a name registered with a handler.
#include "formula/builtins/registry.h"

#include "formula/builtins/handlers.h"
#include "formula/builtins/handlers_more.h"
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

// One row of the table: the word the translator will know and the handler it calls. A handler has
// the shape of every Builtin_ function here (state, result name, a second string, argument list),
// so any of them fits the row without a wrapper.
struct Builtin {
  const char* name;
  TFuncHandler handler;
};

// Rows are grouped as the comments show, and the order is the registration order. A handler may
// serve several words: "ema" and "expma" both call Builtin_EMA, and every drawing word calls
// DrawingRecorder. Adding a built-in means declaring its handler in handlers.h or handlers_more.h,
// which this file includes, and adding one row. Names are written as they stand, most in lower
// case, a few (REFX, ROUND, VALUEWHEN) in capitals, so a new row should copy the spelling its
// callers must match. The array is constexpr, so each handler must be a function known at compile
// time.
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
    // core built-ins, in the order of their family table
    {"ema", Builtin_EMA},
    {"expma", Builtin_EMA},
    {"wma", Builtin_WMA},
    {"xma", Builtin_XMA},
    {"hhv", Builtin_HHV},
    {"llv", Builtin_LLV},
    {"ma", Builtin_MA},
    {"sma", Builtin_SMA},
    {"dma", Builtin_DMA},
    {"ref", Builtin_REF},
    {"REFX", Builtin_REFX},
    {"if", Builtin_IF},
    {"max", Builtin_MAX},
    {"min", Builtin_MIN},
    {"sum", Builtin_SUM},
    {"pow", Builtin_POW},
    {"mod", Builtin_MOD},
    {"cross", Builtin_CROSS},
    {"sin", Builtin_SIN},
    {"abs", Builtin_ABS},
    {"cos", Builtin_COS},
    {"sqrt", Builtin_SQRT},
    {"log", Builtin_LOG},
    {"tan", Builtin_TAN},
    {"exp", Builtin_EXP},
    {"reverse", Builtin_REVERSE},
    {"acos", Builtin_ACOS},
    {"sgn", Builtin_SGN},
    {"ln", Builtin_LN},
    {"not", Builtin_NOT},
    {"atan", Builtin_ATAN},
    {"asin", Builtin_ASIN},
    {"ROUND", Builtin_ROUND},
    {"backset", Builtin_BACKSET},
    {"barscount", Builtin_BARSCOUNT},
    {"barslast", Builtin_BARSLAST},
    {"barssince", Builtin_BARSSINCE},
    {"count", Builtin_COUNT},
    {"hhvbars", Builtin_HHVBARS},
    {"llvbars", Builtin_LLVBARS},
    {"filter", Builtin_FILTER},
    {"sumbars", Builtin_SUMBARS},
    {"ceiling", Builtin_CEILING},
    {"floor", Builtin_FLOOR},
    {"intpart", Builtin_INTPART},
    {"forecast", Builtin_FORECAST},
    {"barsnext", Builtin_BARSNEXT},
    {"toprange", Builtin_TOPRANGE},
    {"lowrange", Builtin_LOWRANGE},
    {"barssincen", Builtin_BARSSINCEN},
    {"hod", Builtin_HOD},
    {"lod", Builtin_LOD},
    {"filterx", Builtin_FILTERX},
    {"mema", Builtin_MEMA},
    {"expmema", Builtin_EXPMEMA},
    // pattern built-ins
    {"drawline", Builtin_DRAWLINE},
    {"longcross", Builtin_LONGCROSS},
    {"sar", Builtin_SAR},
    {"sarturn", Builtin_SARTURN},
    {"cost", Builtin_COST},
    {"winner", Builtin_WINNER},
    {"zig", Builtin_ZIG},
    {"peak", Builtin_PEAK},
    {"peakbars", Builtin_PEAKBARS},
    {"trough", Builtin_TROUGH},
    {"troughbars", Builtin_TROUGHBARS},
    {"findhigh", Builtin_FINDHIGH},
    {"findhighbars", Builtin_FINDHIGHBARS},
    {"findlow", Builtin_FINDLOW},
    {"findlowbars", Builtin_FINDLOWBARS},
    // counting, condition, constant and text built-ins
    {"barslastcount", Builtin_BARSLASTCOUNT},
    {"rgb", Builtin_RGB},
    {"exist", Builtin_EXIST},
    {"downnday", Builtin_DOWNNDAY},
    {"upnday", Builtin_UPNDAY},
    {"nday", Builtin_NDAY},
    {"every", Builtin_EVERY},
    {"const", Builtin_CONST},
    {"refdate", Builtin_REFDATE},
    {"finance", Builtin_FINANCE},
    {"dynainfo", Builtin_DYNAINFO},
    {"range", Builtin_RANGE},
    {"between", Builtin_BETWEEN},
    {"last", Builtin_LAST},
    {"barstatus", Builtin_BARSTATUS},
    {"tfilt", Builtin_TFILT},
    {"islastbar", Builtin_ISLASTBAR},
    {"currbarscount", Builtin_CURRBARSCOUNT},
    {"totalbarscount", Builtin_TOTALBARSCOUNT},
    {"strcat", Builtin_STRCAT},
    {"strcmp", Builtin_STRCMP},
    {"findstr", Builtin_FINDSTR},
    {"con2str", Builtin_CON2STR},
    {"setcode", Builtin_SETCODE},
    {"VALUEWHEN", Builtin_VALUEWHEN},
    // statistics and regression built-ins
    {"var", Builtin_VAR},
    {"varp", Builtin_VARP},
    {"std", Builtin_STD},
    {"stdp", Builtin_STDP},
    {"devsq", Builtin_DEVSQ},
    {"avedev", Builtin_AVEDEV},
    {"slope", Builtin_SLOPE},
    {"forcast", Builtin_FORCAST},
    {"lfs", Builtin_LFS},
};

}  // namespace

// Fills list in two passes: every reserved word, then every built-in, each in array order. Every
// call passes the same second argument, and only the handler differs between the two passes.
void RegisterBuiltins(TFunclist& list) {
  // A reserved word gets a null handler, so the translator knows the word yet, by the rule above,
  // accepts no call of it.
  for (const char* word : kReserved) list.Add(word, "", nullptr);
  // Each row's handler goes in as it stands, so words that share a handler in the table share it
  // in the list too.
  for (const Builtin& b : kBuiltins) list.Add(b.name, "", b.handler);
}

}  // namespace tessaly
