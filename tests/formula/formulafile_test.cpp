// Formula files (.wfc) as text: GB18030 in Base64 on one line, read back
// whatever stands between the Base64 characters. (Loading one into a
// window, and the size limit, are tested with the catalogue.)
#include <gtest/gtest.h>

#include <string>

#include "base/base64.h"
#include "base/textcodec.h"
#include "formula/formulafile.h"
#include "tests/support/tempdir.h"

namespace tessaly {
namespace {

using testing::TempDir;

const std::string kText = "TECHNAME:=均线;\r\nTECHTITLE:=两条均线;\r\nM1:MA(CLOSE,5);\r\nM2:MA(CLOSE,10);";

// Inserts `junk` after every `every` characters of `s`.
std::string Sprinkle(const std::string& s, size_t every, const std::string& junk) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i > 0 && i % every == 0) out += junk;
    out += s[i];
  }
  return out;
}

TEST(FormulaFileText, IsGb18030InBase64OnOneLine) {
  const std::string encoded = EncodeFormulaFile(kText);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(Base64Decode(encoded), Utf8ToGb18030(kText));
}

TEST(FormulaFileText, ReadingSkipsEverythingOutsideTheAlphabet) {
  const std::string encoded = EncodeFormulaFile(kText);
  const struct {
    int line;
    std::string file;
    std::string text;
  } rows[] = {
      {__LINE__, encoded, kText},
      {__LINE__, Sprinkle(encoded, 76, "\r\n"), kText},  // wrapped lines
      {__LINE__, Sprinkle(encoded, 1, "\n"), kText},     // a break between every two characters
      {__LINE__, Sprinkle(encoded, 3, " \t#!-.\x80\xff"), kText},
      {__LINE__, "\xEF\xBB\xBF" + encoded + "\r\n\x1a", kText},
      // Zero bytes the writer padded the text with are dropped.
      {__LINE__, Base64Encode(Utf8ToGb18030(kText) + std::string(3, '\0')), kText},
      // A text saved as UTF-8 rather than in the code page reads the same.
      {__LINE__, Base64Encode(kText), kText},
      {__LINE__, "", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line);
    TempDir dir;
    const auto path = dir.write("f.wfc", r.file);
    std::string text = "unread";
    ASSERT_TRUE(ReadFormulaFile(path.string(), &text));
    EXPECT_EQ(text, r.text);
  }
}

}  // namespace
}  // namespace tessaly
