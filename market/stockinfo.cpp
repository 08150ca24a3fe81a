/*
 * Converts the fixed-layout instrument record and intraday minute records between byte spans and
 * the structs. Each Read helper reads its struct field by field in the same order its Write
 * counterpart writes it, so any change to one must be mirrored in the other to keep every offset.
 * ReadStockinfo assembles a full record from the sub-readers and checks that exactly kSize bytes
 * were consumed.
 */
#include "market/stockinfo.h"

#include "base/binaryio.h"

namespace tessaly {
namespace {

void ReadGp(BinaryReader& r, TTDX_STOCKINFO* g) {
  g->code = r.bytes(6);
  g->rate = r.u16();
  g->Name = r.bytes(8);
  g->W1 = r.u16();
  g->W2 = r.u16();
  g->PriceMag = r.u8();
  g->YClose = r.f32();
  g->W3 = r.u16();
  g->W4 = r.u16();
}

void WriteGp(BinaryWriter& w, const TTDX_STOCKINFO& g) {
  w.fixedText(g.code, 6);
  w.u16(g.rate);
  w.fixedText(g.Name, 8);
  w.u16(g.W1);
  w.u16(g.W2);
  w.u8(g.PriceMag);
  w.f32(g.YClose);
  w.u16(g.W3);
  w.u16(g.W4);
}

void ReadPk(BinaryReader& r, TTDX_PKBASE* p) {
  p->Time = r.f32();
  p->b = r.f32();
  for (float& v : p->buy) v = r.f32();
  for (float& v : p->buyQTY) v = r.f32();
  p->highest = r.f32();
  p->last = r.f32();
  p->lowest = r.f32();
  p->open = r.f32();
  p->prize = r.f32();
  p->s = r.f32();
  for (float& v : p->sell) v = r.f32();
  for (float& v : p->sellQTY) v = r.f32();
  p->MarketMode = r.u8();
  p->tradeQTY = r.f32();
  p->volume = r.f32();
  p->amount = r.f32();
  p->code = r.bytes(6);
}

void WritePk(BinaryWriter& w, const TTDX_PKBASE& p) {
  w.f32(p.Time);
  w.f32(p.b);
  for (float v : p.buy) w.f32(v);
  for (float v : p.buyQTY) w.f32(v);
  w.f32(p.highest);
  w.f32(p.last);
  w.f32(p.lowest);
  w.f32(p.open);
  w.f32(p.prize);
  w.f32(p.s);
  for (float v : p.sell) w.f32(v);
  for (float v : p.sellQTY) w.f32(v);
  w.u8(p.MarketMode);
  w.f32(p.tradeQTY);
  w.f32(p.volume);
  w.f32(p.amount);
  w.fixedText(p.code, 6);
}

void ReadZu(BinaryReader& r, TStockZu* z) {
  z->Mark = r.u8();
  z->code = r.bytes(6);
  z->LTG = r.f32();
  z->T1 = r.u16();
  z->T2 = r.u16();
  z->Day1 = r.u32();
  z->Day2 = r.u32();
  for (float& v : z->Zl) v = r.f32();
}

void WriteZu(BinaryWriter& w, const TStockZu& z) {
  w.u8(z.Mark);
  w.fixedText(z.code, 6);
  w.f32(z.LTG);
  w.u16(z.T1);
  w.u16(z.T2);
  w.u32(z.Day1);
  w.u32(z.Day2);
  for (float v : z.Zl) w.f32(v);
}

}  // namespace

bool ReadStockinfo(std::span<const uint8_t> bytes, TStockinfo* out) {
  if (bytes.size() < TStockinfo::kSize) return false;
  // Only the first kSize bytes are read; any extra bytes are ignored.
  BinaryReader r(bytes.first(TStockinfo::kSize));
  // Built in a local so *out stays untouched when the read fails.
  TStockinfo s;
  s.NO = r.i32();
  ReadGp(r, &s.GP);        // 4
  s.Quan = r.bytes(TStockinfo::kQuanSize);  // 33
  s.key = r.bytes(4);      // 894
  s.FMARK = r.u8();        // 898
  s.FTYPE = r.u8();        // 899
  ReadPk(r, &s.INFO);      // 900
  ReadPk(r, &s.Old);       // 1031
  ReadZu(r, &s.Zu);        // 1162
  s.NCode = r.i64();       // 1305
  s.BK1 = r.i32();         // 1313
  s.BK2 = r.i32();         // 1317
  s.BZ = r.u8();           // 1321
  // These four bytes are skipped on read and written as zeros by WriteStockinfo.
  r.skip(4);               // 1322: the in-memory pointer
  // Both checks are needed: the reader's state catches a short read, and the position check
  // catches field sizes that do not add up to 1326.
  if (!r.ok() || r.pos() != TStockinfo::kSize) return false;
  *out = std::move(s);
  return true;
}

std::vector<uint8_t> WriteStockinfo(const TStockinfo& s) {
  BinaryWriter w;
  w.i32(s.NO);
  WriteGp(w, s.GP);
  w.fixedText(s.Quan, TStockinfo::kQuanSize);
  w.fixedText(s.key, 4);
  w.u8(s.FMARK);
  w.u8(s.FTYPE);
  WritePk(w, s.INFO);
  WritePk(w, s.Old);
  WriteZu(w, s.Zu);
  w.i64(s.NCode);
  w.i32(s.BK1);
  w.i32(s.BK2);
  w.u8(s.BZ);
  w.zeros(4);
  return w.take();
}

bool ReadMinRecords(std::span<const uint8_t> bytes, std::vector<TTDX_MIN>* out) {
  // An empty span passes the check and gives an empty vector and true.
  if (bytes.size() % TTDX_MIN::kSize != 0) return false;
  BinaryReader r(bytes);
  out->clear();
  out->reserve(bytes.size() / TTDX_MIN::kSize);
  while (r.remaining() > 0) {
    TTDX_MIN m;
    m.Min = r.u16();
    m.close = r.f32();
    m.volume = r.i32();
    out->push_back(m);
  }
  return r.ok();
}

std::vector<uint8_t> WriteMinRecords(const std::vector<TTDX_MIN>& recs) {
  BinaryWriter w;
  for (const auto& m : recs) {
    w.u16(m.Min);
    w.f32(m.close);
    w.i32(m.volume);
  }
  return w.take();
}

int MinuteIndexToTime(int index) {
  // Formatted hhmm and read back as a number: 930 when the text would not
  // read as one (it always does for a non-negative index).
  // read as one (it always does for a non-negative index). Like any clock
  // time it wraps at midnight.
  if (index < 0) return 930;
  // Index 0 gives 930, 119 gives 1129, 120 gives 1300; 1100 gives 1760 minutes, wrapped to 320,
  // read back as 520.
  const int minutes = (index < 120 ? 9 * 60 + 30 + index : 13 * 60 + (index - 120)) % (24 * 60);
  return (minutes / 60) * 100 + minutes % 60;
}

}  // namespace tessaly
