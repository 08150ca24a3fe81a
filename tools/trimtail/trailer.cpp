#include "trailer.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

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

TrimOutcome trimFile(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {TrimResult::ReadFailed, in.errorString()};
    const QByteArray contents = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return {TrimResult::ReadFailed, in.errorString()};
    in.close();

    const std::optional<QByteArray> cleaned = withoutTrailer(contents);
    if (!cleaned)
        return {TrimResult::Unchanged, {}};

    // QSaveFile writes beside the file, keeps its permissions, follows a
    // link to its target, syncs the data and only then renames it over the
    // original; an error anywhere leaves the original untouched.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(*cleaned) != cleaned->size() || !out.commit())
        return {TrimResult::WriteFailed, out.errorString()};
    return {TrimResult::Trimmed, {}};
}

}  // namespace trimtail
