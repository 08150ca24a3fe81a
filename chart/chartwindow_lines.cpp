// The user-line file of a chart window: "set\N.DGS", an Int32 count and the
// window's line records (chart/xxline.h).
#include <fstream>

#include "base/programfolder.h"
#include "chart/chartwindow.h"

namespace tessaly {

std::filesystem::path ChartWindow::UserLinePath(const std::filesystem::path& programFolder, int N) {
  const std::filesystem::path root = programFolder.empty() ? std::filesystem::path(".") : programFolder;
  return ResolvePath(root, "set\\" + std::to_string(N) + ".DGS");
}

bool ChartWindow::SaveUserLine(const std::filesystem::path& programFolder, int N, std::string* error) const {
  if (FLine.empty()) return true;
  const std::filesystem::path path = UserLinePath(programFolder, N);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return WriteWholeFileAtomic(path, EncodeUserLineFile(FLine), error);
}

bool ChartWindow::LoadUserLine(const std::filesystem::path& programFolder, int N, std::string* error) {
  const std::filesystem::path path = UserLinePath(programFolder, N);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return true;
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = path.string() + ": " + why;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the file");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) return fail("cannot read the file");
  // Only the count and the records it claims are read; the claim is checked
  // against the file's size before anything is allocated for it.
  std::string bytes(4, '\0');
  if (size < 4 || !in.read(bytes.data(), 4)) return fail("the file is too short for its line count");
  const uint32_t raw = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 |
                       static_cast<uint8_t>(bytes[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24;
  const auto count = static_cast<int32_t>(raw);
  const auto room = static_cast<uint64_t>(size - 4) / kXXLineSize;
  if (count < 0) return fail("the line count " + std::to_string(count) + " is negative");
  if (static_cast<uint64_t>(count) > room) {
    return fail("the file claims " + std::to_string(count) + " lines but holds " + std::to_string(room));
  }
  if (count > kMaxUserLinesPerFile) {
    return fail("the file claims " + std::to_string(count) + " lines, more than " +
                std::to_string(kMaxUserLinesPerFile));
  }
  bytes.resize(4 + static_cast<size_t>(count) * kXXLineSize);
  if (!in.read(bytes.data() + 4, static_cast<std::streamsize>(bytes.size() - 4))) return fail("cannot read the file");
  std::vector<std::unique_ptr<XXLine>> lines;
  std::string why;
  if (!DecodeUserLineFile(bytes, &lines, &why)) return fail(why);
  for (auto& line : lines) FLine.push_back(std::move(line));
  return true;
}

}  // namespace tessaly
