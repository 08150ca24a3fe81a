/*
 * Builds and parses the argument texts of the account commands, along with the login answer data
 * and the login failure text. Each builder puts the edition code in front and joins its fields
 * with commas or bracket separators. Each parser first strips that code with StripEdition, then
 * finds the fields by the positions of commas or of "],[" separators. When the shape does not fit,
 * the parser writes kBadCommandText or a comma message through Fail.
 */
#include "online/accounttext.h"

#include <vector>

namespace tessaly::online {

namespace {

// Stores the message and returns false, so a caller can fail with a single return statement.
bool Fail(std::string* error, const char* text) {
  *error = text;
  return false;
}

// The text after the edition code; false when it does not start with it.
bool StripEdition(std::string_view text, std::string_view* rest) {
  const std::string_view code = kEditionCode;
  // substr clamps to the text's length, so a text shorter than the code simply compares unequal.
  if (text.substr(0, code.size()) != code) return false;
  *rest = text.substr(code.size());
  return true;
}

bool HasComma(std::string_view s) { return s.find(',') != std::string_view::npos; }

// Whitespace and control characters at either end go, as the user's eye
// would not see them either.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

std::string BuildLoginText(const std::string& name, const std::string& password,
                           const std::string& mac) {
  // No comma check is made here; Login refuses a comma in the name before calling this.
  return kEditionCode + name + "," + password + "," + mac + "," + kVersionDate;
}

// login -> "vxq" name "," password "," mac "," date
// The name ends at the first comma, the date starts after the last one and
// the adapter address (which holds no comma) after the one before: the
// password is everything in between, commas included.
bool ParseLoginText(std::string_view text, LoginText* out, std::string* error) {
  std::string_view rest;
  if (!StripEdition(text, &rest)) return Fail(error, kBadCommandText);
  const size_t first = rest.find(',');
  const size_t last = rest.rfind(',');
  // At least two commas are needed: one after the name and one before the date.
  if (first == std::string_view::npos || last == first) return Fail(error, kBadCommandText);
  // last is at least 1 here because it lies after first. For example, in "bob,p,w,AA-BB,20170112"
  // first is 3, last is 13 and beforeLast is 7, so the password is "p,w" and the mac is "AA-BB".
  const size_t beforeLast = rest.rfind(',', last - 1);
  // With only two commas this search finds first again, leaving no field for both the password and
  // the mac.
  if (beforeLast == first) return Fail(error, kBadCommandText);
  out->name = std::string(rest.substr(0, first));
  out->password = std::string(rest.substr(first + 1, beforeLast - first - 1));
  out->mac = std::string(rest.substr(beforeLast + 1, last - beforeLast - 1));
  out->versionDate = std::string(rest.substr(last + 1));
  return true;
}

bool BuildAddAccountText(const std::string& name, const std::string& password,
                         const std::string& qq, const std::string& tel,
                         const std::string& mail, std::string* out, std::string* error) {
  // The name and password sit outside the brackets, where a comma would move the field boundaries
  // the parser finds.
  if (HasComma(name)) return Fail(error, kCommaInNameText);
  if (HasComma(password)) return Fail(error, kCommaInPasswordText);
  for (const std::string* f : {&qq, &tel, &mail}) {
    // Inside the brackets only the separator itself is refused, so plain commas and brackets are
    // allowed there.
    if (f->find("],[") != std::string::npos) return Fail(error, kBadFieldText);
  }
  *out = kEditionCode + name + "," + password + ",[" + qq + "],[" + tel + "],[" + mail +
         "],[mac],[" + kAddAccountTrailer + "]";
  return true;
}

// add -> "vxq" name "," password ",[" qq "],[" tel "],[" mail "],[" mac "],[" trailer "]"
bool ParseAddAccountText(std::string_view text, AddAccountText* out, std::string* error) {
  std::string_view rest;
  if (!StripEdition(text, &rest)) return Fail(error, kBadCommandText);
  // Neither the name nor the password holds a comma, so the second comma
  // opens the bracketed fields; when it does not, the password held one.
  const size_t first = rest.find(',');
  // When there is no first comma, npos is passed through unchanged.
  const size_t open = first == std::string_view::npos ? first : rest.find(',', first + 1);
  if (open == std::string_view::npos) return Fail(error, kBadCommandText);
  // The byte after the second comma must open the first bracket. For "vxqa,p,q,[..." it is 'q',
  // and the later ",[" shows that the password held a comma.
  if (rest.substr(open + 1, 1) != "[") {
    return Fail(error, rest.find(",[", open) != std::string_view::npos ? kCommaInPasswordText
                                                                       : kBadCommandText);
  }
  // Skips the ",[" so that fields starts at qq's first byte.
  std::string_view fields = rest.substr(open + 2);
  if (fields.empty() || fields.back() != ']') return Fail(error, kBadCommandText);
  fields.remove_suffix(1);
  std::vector<std::string> parts;
  // Splits on every "],[", always keeping the piece after the last separator, so n separators give
  // n+1 parts.
  for (;;) {
    const size_t sep = fields.find("],[");
    parts.emplace_back(fields.substr(0, sep));
    if (sep == std::string_view::npos) break;
    fields.remove_prefix(sep + 3);
  }
  // Exactly five parts are required: qq, tel, mail, mac and trailer, in that order.
  if (parts.size() != 5) return Fail(error, kBadCommandText);
  out->name = std::string(rest.substr(0, first));
  out->password = std::string(rest.substr(first + 1, open - first - 1));
  out->qq = parts[0];
  out->tel = parts[1];
  out->mail = parts[2];
  out->mac = parts[3];
  out->trailer = parts[4];
  return true;
}

bool BuildChangePasswordText(const std::string& name, const std::string& oldPassword,
                             const std::string& newPassword, std::string* out,
                             std::string* error) {
  if (HasComma(name)) return Fail(error, kCommaInNameText);
  if (HasComma(oldPassword) || HasComma(newPassword)) return Fail(error, kCommaInPasswordText);
  *out = kEditionCode + name + "," + oldPassword + "," + newPassword;
  return true;
}

// change -> "vxq" name "," old "," new, with exactly two commas
bool ParseChangePasswordText(std::string_view text, ChangePasswordText* out, std::string* error) {
  std::string_view rest;
  if (!StripEdition(text, &rest)) return Fail(error, kBadCommandText);
  const size_t first = rest.find(',');
  // As in the add parser, the name ends at the first comma and the old password ends at the
  // second.
  const size_t second = first == std::string_view::npos ? first : rest.find(',', first + 1);
  if (second == std::string_view::npos) return Fail(error, kBadCommandText);
  // Any comma after the second one means a password held a comma: "vxqa,o,ld,new" leaves "ld,new"
  // in the new password's place.
  if (HasComma(rest.substr(second + 1))) return Fail(error, kCommaInPasswordText);
  out->name = std::string(rest.substr(0, first));
  out->oldPassword = std::string(rest.substr(first + 1, second - first - 1));
  out->newPassword = std::string(rest.substr(second + 1));
  return true;
}

std::string BuildUpdateCheckText(const std::string& mac) {
  // The array is wrapped in std::string because two character arrays cannot be joined with +.
  return std::string(kEditionCode) + "," + mac + "," + kVersionDate;
}

// update -> "vxq," mac "," date
bool ParseUpdateCheckText(std::string_view text, UpdateCheckText* out, std::string* error) {
  std::string_view rest;
  // Unlike the other texts, no name follows the code here, so a comma must come straight after it.
  if (!StripEdition(text, &rest) || rest.substr(0, 1) != ",") return Fail(error, kBadCommandText);
  rest.remove_prefix(1);
  // The date starts after the last comma; everything before it, commas included, is taken as the
  // mac.
  const size_t last = rest.rfind(',');
  if (last == std::string_view::npos) return Fail(error, kBadCommandText);
  out->mac = std::string(rest.substr(0, last));
  out->versionDate = std::string(rest.substr(last + 1));
  return true;
}

MsgValue LoginAnswerData(const std::string& sname) {
  return MsgValue::map().set("sname", MsgValue::text(sname));
}

bool ReadLoginSname(const MsgValue& data, std::string* sname, std::string* error) {
  const MsgValue* v = data.find("sname");
  // A missing sname, or one that is not text, is refused and leaves sname untouched.
  if (!v || !v->asText()) {
    *error = "登录应答缺少帐号名称!";
    return false;
  }
  *sname = *v->asText();
  return true;
}

LoginFailure ParseLoginFailure(std::string_view text) {
  std::vector<std::string> fields;
  // Splits at every comma and trims each piece. The loop always pushes at least one field, so
  // fields[0] below exists even for empty text.
  for (std::string_view rest = text;;) {
    const size_t comma = rest.find(',');
    fields.push_back(Trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Fields beyond the end read "0": "lowVersion,old" gives message "old" and page "0".
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string("0"); };
  LoginFailure f;
  // Only the first field selects the kind, and it is compared after trimming.
  if (fields[0] == "errPass") {
    f.kind = LoginFailure::Kind::ErrPass;
    f.message = field(1);
  } else if (fields[0] == "lowVersion") {
    f.kind = LoginFailure::Kind::LowVersion;
    f.message = field(1);
    f.page = field(2);
  } else {
    // Any other text is kept whole, untrimmed and with its commas.
    f.message = std::string(text);
  }
  return f;
}

std::string LoginFailureText(LoginFailure::Kind kind, const std::string& message,
                             const std::string& page) {
  // Writes the two kinds ParseLoginFailure recognises in the layout it reads; Other returns the
  // message unchanged.
  switch (kind) {
    case LoginFailure::Kind::ErrPass:
      return "errPass," + message;
    case LoginFailure::Kind::LowVersion:
      return "lowVersion," + message + "," + page;
    case LoginFailure::Kind::Other:
      break;
  }
  return message;
}

}  // namespace tessaly::online
