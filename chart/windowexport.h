#pragma once
// The two text exports of one chart window: the report (fixed-width columns
// separated by "|") and the table a spreadsheet opens (cells ended by ",").
// Both list the raw series (mainbian) and then the computed series
// (namebian), each in list order; row r shows element r - 1 of every series
// for r = 1 ... getdatalen().
//
// The texts are built in the bytes the files hold — GB18030, lines ended by
// CR LF, no byte-order mark — because the column widths are counted in those
// bytes ("序号" fills "%-4s" exactly). Numbers are formatted in the "C"
// locale. Nothing here needs Qt: the command-line tool and the benchmarks
// build the same texts.
//
// A series shorter than the data length reads as empty past its end, so no
// row ever shows a slot the series does not own.
#include <string>

namespace tessaly {

class TGS;

// The report: the translated program lines, a line of "-" as long as the
// header, the header, one row per bar. An empty raw value prints as the
// number -10000000.000000, an empty computed value as 20 blanks.
std::string WindowReportText(TGS& w);

// The table: header and one row per bar, every cell followed by ",". An
// empty value of either kind is 8 blanks. Without `all` the computed
// series whose names begin with "@" (formula temporaries) are left out.
std::string WindowTableText(TGS& w, bool all);

}  // namespace tessaly
