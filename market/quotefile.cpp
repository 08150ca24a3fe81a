// The quote file reader: blocks of the file through one buffer, lines cut
// from the raw bytes (bars are ASCII in either encoding, and no GB18030
// trail byte is a comma or a line end), the last non-blank line held back
// until the end is known, since it may be the exporter's note or cut short.
//
// Memory: the buffer is one block (more only for a line longer than a
// block, never more than the file) plus the series being built.
#include "market/quotefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "base/textcodec.h"
#include "market/quoteline.h"

namespace tessaly {
namespace {

constexpr size_t kBlock = size_t{1} << 20;
// Zero bytes after the text in the buffer, for TakeBarTerminated's word reads.
constexpr size_t kPadding = 8;

inline bool IsBreak(char c) { return c == '\n' || c == '\r'; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || IsBreak(c); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to n bytes; -1 on an error.
long ReadSome(int fd, char* dst, size_t n) {
  while (true) {
    const ssize_t r = read(fd, dst, n);
    if (r >= 0 || errno != EINTR) return static_cast<long>(r);
  }
}

// Lines of text into the series, row by row.
class LineSink {
 public:
  LineSink(BarSeries* out, QuoteFileRead* read) : out_(out), read_(read) {}

  // Every line of [c, end); the text ends with a line break, or (at the
  // file's end) is followed by a zero byte. False when the rows would
  // outgrow a row number.
  bool lines(const char* c, const char* end) {
    while (c < end) {
      // Blank lines, and the empty lines of CR CR LF, carry no bar.
      if (IsBreak(*c)) {
        ++c;
        continue;
      }
      if (*c == ' ' || *c == '\t') {
        const char* d = c;
        while (d < end && (*d == ' ' || *d == '\t')) ++d;
        if (d == end || IsBreak(*d)) {
          c = d;
          continue;
        }
      }
      if (!room()) return false;
      std::string_view text(c, static_cast<size_t>(end - c));
      bool ok;
      const Price p = TakeBarTerminated(&text, row(), &ok);
      if (ok)
        out_->push_back(p);
      else
        bad();
      c = text.data();
    }
    return true;
  }

  // A line cut by the end of the file: an empty bar, reported.
  bool cut() {
    if (!room()) return false;
    bad();
    return true;
  }

 private:
  int row() const { return static_cast<int>(out_->size()); }
  bool room() const { return out_->size() < static_cast<size_t>(INT32_MAX); }
  void bad() {
    if (read_->firstBadRow < 0) read_->firstBadRow = row();
    out_->push_empty();
  }

  BarSeries* out_;
  QuoteFileRead* read_;
};

bool Read(const std::string& path, BarSeries* out, QuoteFileRead* read, std::string* error,
          const std::function<void(int64_t, int64_t)>& progress) {
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
    *error = "cannot open " + path;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file: " + path;
    return false;
  }
  out->clear();
  read->replaced = true;
  // The size at opening bounds everything read, even if the file grows.
  const int64_t total = static_cast<int64_t>(st.st_size);
  int64_t done = 0;
  LineSink sink(out, read);

  size_t cap = kBlock;
  auto buf = std::make_unique_for_overwrite<char[]>(cap + kPadding);
  size_t have = 0;  // text in buf: the held-back tail of the last block, then new text
  std::optional<Utf16Decoder> utf16;
  std::string decoded;  // UTF-16 decoded, not yet in buf
  size_t decodedAt = 0;
  std::unique_ptr<char[]> raw;  // UTF-16 bytes as read

  // Up to `room` bytes of text into dst; 0 at the end, -1 on an error.
  const auto fill = [&](char* dst, size_t room) -> long {
    if (!utf16) {
      const long n = ReadSome(fd.get(), dst, std::min<size_t>(room, static_cast<size_t>(total - done)));
      if (n > 0) done += n;
      return n;
    }
    while (decodedAt == decoded.size()) {
      decoded.clear();
      decodedAt = 0;
      if (done == total) return 0;
      const long n = ReadSome(fd.get(), raw.get(), std::min<size_t>(kBlock, static_cast<size_t>(total - done)));
      if (n < 0) return -1;
      done += n;
      utf16->decode(std::string_view(raw.get(), static_cast<size_t>(n)), n == 0 || done == total, &decoded);
      if (n == 0) done = total;
    }
    const size_t k = std::min(room, decoded.size() - decodedAt);
    std::memcpy(dst, decoded.data() + decodedAt, k);
    decodedAt += k;
    return static_cast<long>(k);
  };

  bool first = true;
  while (true) {
    if (have == cap) {  // one line longer than the buffer: room for more of it
      cap *= 2;
      auto bigger = std::make_unique_for_overwrite<char[]>(cap + kPadding);
      std::memcpy(bigger.get(), buf.get(), have);
      buf = std::move(bigger);
    }
    long n = fill(buf.get() + have, cap - have);
    if (n < 0) {
      *error = "cannot read " + path;
      return false;
    }
    if (first && n > 0) {
      first = false;
      size_t bom = 0;
      const std::string_view head(buf.get(), static_cast<size_t>(n));
      if (const Utf16Form form = SniffUtf16(head, &bom); form != Utf16Form::kNone) {
        utf16.emplace(form);
        raw = std::make_unique_for_overwrite<char[]>(kBlock);
        utf16->decode(head.substr(bom), done == total, &decoded);
        continue;  // the text comes through fill from here on
      }
      if (HasUtf8Bom(head)) {
        std::memmove(buf.get(), buf.get() + 3, static_cast<size_t>(n) - 3);
        n -= 3;
        if (n == 0) continue;  // the mark alone so far
      }
    }
    have += static_cast<size_t>(n);
    if (progress && n > 0) progress(done, total);

    char* text = buf.get();
    if (n == 0) break;
    // Hold back from the start of the last line with a non-blank byte: it
    // may be the file's last line. All blank: nothing to keep.
    size_t q = have;
    while (q > 0 && IsBlank(text[q - 1])) --q;
    size_t s = q;
    while (s > 0 && !IsBreak(text[s - 1])) --s;
    if (!sink.lines(text, text + s)) {
      *error = "too many lines in " + path;
      return false;
    }
    if (q == 0) s = have;
    std::memmove(text, text + s, have - s);
    have -= s;
  }

  // The end: what is left holds the last non-blank line, if any.
  char* text = buf.get();
  std::memset(text + have, 0, kPadding);
  size_t q = have;
  while (q > 0 && IsBlank(text[q - 1])) --q;
  size_t s = q;
  while (s > 0 && !IsBreak(text[s - 1])) --s;
  bool ok = sink.lines(text, text + s);
  if (ok && q > 0) {
    const char* lineEnd = text + q;
    while (lineEnd < text + have && !IsBreak(*lineEnd)) ++lineEnd;
    const std::string_view last(text + s, static_cast<size_t>(lineEnd - text) - s);
    if (IsFooterLine(last)) {
      // the exporter's note: not a bar
    } else if (lineEnd == text + have) {
      ok = sink.cut();
    } else {
      ok = sink.lines(text + s, text + have);
    }
  }
  if (!ok) {
    *error = "too many lines in " + path;
    return false;
  }
  return true;
}

}  // namespace

bool ReadQuoteFile(const std::string& path, BarSeries* out, QuoteFileRead* read, std::string* error,
                   const std::function<void(int64_t done, int64_t total)>& progress) {
  *read = QuoteFileRead{};
  bool ok;
  try {
    ok = Read(path, out, read, error, progress);
  } catch (const std::bad_alloc&) {
    *error = "not enough memory to load " + path;
    ok = false;
  }
  if (!ok && read->replaced) out->clear();
  return ok;
}

}  // namespace tessaly
