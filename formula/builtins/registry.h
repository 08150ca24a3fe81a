#pragma once
// The one table of built-in names: reserved words first (no handler), then
// every built-in with its handler, in registration order.
namespace tessaly {

class TFunclist;

void RegisterBuiltins(TFunclist& list);

}  // namespace tessaly
