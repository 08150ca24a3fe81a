// trailer.h — removal of the source note that the outside quote program
// appends as the last line of every exported quote text file.
//
// A file's text is decoded as its byte-order mark says (UTF-8, UTF-16 LE or
// BE); without one it is UTF-8 when the whole file is valid UTF-8, else
// GB18030, the same decision the training program makes when it loads the
// file. Lines end at CR LF, CR or LF; a final line break closes the last
// line rather than opening an empty one.
//
// When the last line contains "数据" it is dropped and every kept line is
// written back ending in CR LF, in the file's own encoding and with its
// byte-order mark. Otherwise the file is only read, so its contents and time
// stamp stay as they were.
//
// The work is done on the file's bytes: only the last line is decoded, and
// the kept lines are copied as they are with their line breaks replaced.
// That gives the same result as decoding and re-encoding the whole text for
// every well-formed file, and keeps a byte that is not valid in the file's
// encoding exactly as it was instead of turning it into a replacement
// character on the way back.
#ifndef TRIMTAIL_TRAILER_H
#define TRIMTAIL_TRAILER_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace trimtail {

// The new contents of a file whose last line holds the note, or nothing when
// the file is to stay as it is.
std::optional<QByteArray> withoutTrailer(const QByteArray& contents);

enum class TrimResult { Unchanged, Trimmed, ReadFailed, ReadOnly, WriteFailed };

struct TrimOutcome {
    TrimResult result = TrimResult::Unchanged;
    QString reason;  // the system's text for a file left as it was
};

// Files larger than this are not read: a quote text file is a few megabytes,
// and reading a stray disk image whole would exhaust the memory.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// Cleans one file in place; `path` is the file's name in bytes, as the walk
// found it. A link is followed and its target cleaned; the link stays.
//
// A file that would need its note removed but is read-only is refused and
// left as it was, also for root, who could write it anyway: read-only means
// no write permission for anybody, or none for the user running the tool.
//
// The new contents go to a temporary file beside the target, which is given
// the target's owner, group and mode, flushed to disk and renamed over the
// target; a crash or a full disk leaves either the old file or the new one,
// never half of one. When the owner and group cannot be kept (an ordinary
// user rewriting a file of another), the file is not rewritten at all
// rather than handed to the user running the tool.
TrimOutcome trimFile(const QByteArray& path);

}  // namespace trimtail

#endif
