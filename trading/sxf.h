#pragma once
// Contract parameters and the fee model every simulated trade is priced with.
//
// The trainer trades every instrument with one parameter set taken from the
// settings (TSxf::defsxf, filled by ApplyTradeParams when an instrument is
// loaded); the per-instrument list and the fee table file sxf.db exist but
// trading never consults them.
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

// One set of contract parameters.
struct Rsxf {
  std::string sCode;   // instrument the parameters belong to
  double nhycs = 0;    // contract multiplier: money per price unit per lot
  double fBzjbl = 0;   // margin ratio: share of the traded value taken from funds
  double fmrf = 0;     // opening fee rate (buy, open short)
  double fMcf = 0;     // closing fee rate (sell, cover short)
};

// How a fee rate applies. The values are the stored byte.
enum class FeeModel : uint8_t {
  phd = 0,  // per lot ("按手"): rate x 10000 x quantity
  pze = 1,  // by traded amount ("按成交额"): quantity x price x multiplier x rate
};

class TSxf {
 public:
  // Sets the default record (code left empty). Note the argument order:
  // multiplier, closing fee, opening fee, margin ratio.
  void Create(double nhycs, double fMcf, double fmrf, double fBzjbl);

  std::vector<Rsxf> flsz;  // per-instrument records; nothing fills them
  Rsxf defsxf;
};

}  // namespace tessaly
