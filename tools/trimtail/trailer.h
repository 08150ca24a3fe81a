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

#include <optional>

namespace trimtail {

// The new contents of a file whose last line holds the note, or nothing when
// the file is to stay as it is.
std::optional<QByteArray> withoutTrailer(const QByteArray& contents);

enum class TrimResult { Unchanged, Trimmed, ReadFailed, WriteFailed };

struct TrimOutcome {
    TrimResult result = TrimResult::Unchanged;
    QString reason;  // the system's text for a failed read or write
};

// Cleans one file in place. The new contents go to a temporary file beside
// it that is flushed to disk and renamed over the original, so a crash or a
// full disk leaves either the old file or the new one, never half of one.
TrimOutcome trimFile(const QString& path);

}  // namespace trimtail

#endif
