/*
 * Fills the default contract record from four values; assigning a fresh Rsxf first empties its
 * code.
 */
#include "trading/sxf.h"

namespace tessaly {

void TSxf::Create(double nhycs, double fMcf, double fmrf, double fBzjbl) {
  defsxf = Rsxf{};
  defsxf.nhycs = nhycs;
  defsxf.fMcf = fMcf;
  defsxf.fmrf = fmrf;
  defsxf.fBzjbl = fBzjbl;
}

}  // namespace tessaly
