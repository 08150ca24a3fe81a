#include "trailer.h"

#include <QScopeGuard>
#include <QStringDecoder>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trimtail {

namespace {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Gb18030 };

// How the bytes of a file are laid out: the mark to keep, the width of one
// code unit and the encoding of the text after the mark.
struct Layout {
    qsizetype markSize = 0;
    qsizetype unit = 1;
    Encoding encoding = Encoding::Utf8;  // only final once a mark was seen
};

Layout layoutOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {3, 1, Encoding::Utf8};
    if (bytes.startsWith("\xFF\xFE"))
        return {2, 2, Encoding::Utf16Le};
    if (bytes.startsWith("\xFE\xFF"))
        return {2, 2, Encoding::Utf16Be};
    return {0, 1, Encoding::Gb18030};
}

// Reads the text after the mark as code units, so that CR and LF are found
// in the same way for every encoding. In UTF-8 and GB18030 the bytes 0x0D
// and 0x0A never occur inside a multi-byte character, so a byte-wise search
// finds exactly the line breaks of the decoded text.
class Units {
public:
    Units(const QByteArray& bytes, const Layout& layout)
        : data_(reinterpret_cast<const uchar*>(bytes.constData()) + layout.markSize),
          bytes_(bytes.size() - layout.markSize),
          unit_(layout.unit),
          bigEndian_(layout.encoding == Encoding::Utf16Be)
    {
    }

    qsizetype count() const { return bytes_ / unit_; }
    // A UTF-16 file of odd length ends in a byte that is no whole unit.
    bool hasStrayByte() const { return bytes_ % unit_ != 0; }
    qsizetype bytes() const { return bytes_; }

    char16_t at(qsizetype i) const
    {
        if (unit_ == 1)
            return data_[i];
        const uchar first = data_[2 * i];
        const uchar second = data_[2 * i + 1];
        return bigEndian_ ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }

    bool isBreak(qsizetype i) const { return at(i) == u'\r' || at(i) == u'\n'; }

private:
    const uchar* data_;
    qsizetype bytes_;
    qsizetype unit_;
    bool bigEndian_;
};

bool isUtf8(QByteArrayView bytes)
{
    // Decoded in slices so a large file does not need a second copy of
    // itself as UTF-16; a slice ends after an ASCII byte, which never lies
    // inside a multi-byte sequence, so each slice stands alone.
    constexpr qsizetype slice = 1 << 20;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype to = std::min(from + slice, bytes.size());
        while (to < bytes.size() && uchar(bytes[to - 1]) >= 0x80)
            ++to;
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes.sliced(from, to - from));
        if (decoder.hasError())
            return false;
        from = to;
    }
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    QStringDecoder decoder;
    switch (encoding) {
    case Encoding::Utf8:
        decoder = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        break;
    case Encoding::Utf16Le:
        decoder = QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        break;
    case Encoding::Utf16Be:
        decoder = QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        break;
    case Encoding::Gb18030:
        // Qt reaches GB18030 through ICU. A Qt built without it leaves this
        // decoder invalid and no GB18030 note would ever match, which the
        // GB18030 rows of the tests would show at once.
        decoder = QStringDecoder("GB18030", QStringConverter::Flag::Stateless);
        break;
    }
    return decoder.decode(bytes);
}

QByteArray lineBreak(const Layout& layout)
{
    switch (layout.encoding) {
    case Encoding::Utf16Le:
        return QByteArray("\r\0\n\0", 4);
    case Encoding::Utf16Be:
        return QByteArray("\0\r\0\n", 4);
    case Encoding::Utf8:
    case Encoding::Gb18030:
        break;
    }
    return QByteArray("\r\n");
}

}  // namespace

std::optional<QByteArray> withoutTrailer(const QByteArray& contents)
{
    Layout layout = layoutOf(contents);
    const Units units(contents, layout);
    if (units.bytes() == 0)
        return std::nullopt;  // no line at all

    // [start, end) in units is the last line. A final break (CR LF, CR or
    // LF) ends it; a stray byte at the end belongs to it.
    qsizetype end = units.count();
    if (!units.hasStrayByte() && end > 0) {
        if (units.at(end - 1) == u'\n') {
            --end;
            if (end > 0 && units.at(end - 1) == u'\r')
                --end;
        } else if (units.at(end - 1) == u'\r') {
            --end;
        }
    }
    qsizetype start = end;
    while (start > 0 && !units.isBreak(start - 1))
        --start;

    const qsizetype lastFrom = layout.markSize + start * layout.unit;
    const qsizetype lastTo = units.hasStrayByte() ? contents.size()
                                                  : layout.markSize + end * layout.unit;
    const QByteArrayView lastLine = QByteArrayView(contents).sliced(lastFrom, lastTo - lastFrom);

    if (layout.markSize == 0) {
        // The note is Chinese text, so a line of ASCII bytes cannot hold it
        // in either candidate encoding; that spares most files the check of
        // all their bytes.
        if (isAscii(lastLine))
            return std::nullopt;
        const QByteArrayView body(contents);
        layout.encoding = isUtf8(lastLine) && isUtf8(body) ? Encoding::Utf8 : Encoding::Gb18030;
    }
    if (!decode(lastLine, layout.encoding).contains(u"数据"))
        return std::nullopt;

    // Every kept line gets CR LF, whatever break it had.
    const QByteArray crlf = lineBreak(layout);
    QByteArray result;
    result.reserve(lastFrom + lastFrom / 16);  // room for LF lines turning into CR LF
    result.append(contents.constData(), layout.markSize);
    qsizetype from = 0;
    while (from < start) {
        qsizetype to = from;
        while (!units.isBreak(to))
            ++to;  // the kept part ends with a break, so this stays below start
        result.append(contents.constData() + layout.markSize + from * layout.unit,
                      (to - from) * layout.unit);
        result.append(crlf);
        from = to + 1;
        if (units.at(to) == u'\r' && from < start && units.at(from) == u'\n')
            ++from;
    }
    return result;
}

namespace {

// Owns a file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now; for a written file, close can be the first to report a
    // failed write.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

QString systemError()
{
    return qt_error_string(errno);
}

// The whole file, read through an open descriptor whose size is known to be
// within kMaxFileSize; an empty optional and errno set on a read error.
std::optional<QByteArray> readAll(int fd, qint64 size, bool& changing)
{
    QByteArray contents(qsizetype(size), Qt::Uninitialized);
    qsizetype have = 0;
    while (have < contents.size()) {
        const ssize_t got = ::read(fd, contents.data() + have, size_t(contents.size() - have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;  // shorter than it was a moment ago: the end is where reading stopped
        have += got;
    }
    contents.truncate(have);
    // A file that grew since its size was taken is being written by someone
    // else; rewriting it from what was read would drop the new end.
    char more = 0;
    ssize_t extra = 0;
    do {
        extra = ::read(fd, &more, 1);
    } while (extra < 0 && errno == EINTR);
    if (extra < 0)
        return std::nullopt;
    changing = extra > 0;
    return contents;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        done += put;
    }
    return true;
}

QByteArray resolved(const QByteArray& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr),
                                                          &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

// Puts `contents` in the place of `target` with the owner, group and mode of
// `original`; an empty text on success, else the reason.
QString replace(const QByteArray& target, const struct stat& original, const QByteArray& contents)
{
    QByteArray temporary = target.left(target.lastIndexOf('/') + 1) + ".trimtail-XXXXXX";
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.isOpen())
        return systemError();
    auto removeTemporary = qScopeGuard([&temporary] { ::unlink(temporary.constData()); });

    struct stat made {};
    if (::fstat(out.get(), &made) != 0)
        return systemError();
    if ((made.st_uid != original.st_uid || made.st_gid != original.st_gid)
        && ::fchown(out.get(), original.st_uid, original.st_gid) != 0)
        return QStringLiteral("无法保留文件的所有者：") + systemError();
    // After the owner: a change of owner clears the set-user and set-group
    // bits.
    if (::fchmod(out.get(), original.st_mode & 07777) != 0)
        return systemError();
    if (!writeAll(out.get(), contents) || ::fsync(out.get()) != 0 || !out.close())
        return systemError();
    if (::rename(temporary.constData(), target.constData()) != 0)
        return systemError();
    removeTemporary.dismiss();
    return {};
}

}  // namespace

TrimOutcome trimFile(const QByteArray& path)
{
    // O_NONBLOCK: a pipe put in the file's place after the walk must not
    // stall the run; it is refused below as no regular file.
    const Descriptor in(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.isOpen())
        return {TrimResult::ReadFailed, systemError()};
    struct stat original {};
    if (::fstat(in.get(), &original) != 0)
        return {TrimResult::ReadFailed, systemError()};
    if (!S_ISREG(original.st_mode))
        return {TrimResult::ReadFailed, QStringLiteral("不是普通文件")};
    if (original.st_size > kMaxFileSize)
        return {TrimResult::ReadFailed, QStringLiteral("文件大于1 GiB")};
    bool changing = false;
    const std::optional<QByteArray> contents = readAll(in.get(), original.st_size, changing);
    if (!contents)
        return {TrimResult::ReadFailed, systemError()};
    if (changing)
        return {TrimResult::ReadFailed, QStringLiteral("文件正在被改写")};

    const std::optional<QByteArray> cleaned = withoutTrailer(*contents);
    if (!cleaned)
        return {TrimResult::Unchanged, {}};

    // Root passes every permission check, so the mode itself is asked too.
    constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    if ((original.st_mode & anyWrite) == 0
        || ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return {TrimResult::ReadOnly, {}};

    const QByteArray target = resolved(path);
    if (target.isEmpty())
        return {TrimResult::WriteFailed, systemError()};
    if (const QString failure = replace(target, original, *cleaned); !failure.isEmpty())
        return {TrimResult::WriteFailed, failure};
    return {TrimResult::Trimmed, {}};
}

}  // namespace trimtail
