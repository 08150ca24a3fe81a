// The user-line file of a chart window: "set\N.DGS", an Int32 count and the
// window's line records (chart/xxline.h).
#include "base/programfolder.h"
#include "chart/chartwindow.h"

namespace tessaly {

// An empty folder falls back to the current directory. For example, N = 3 gives "set\3.DGS".
std::filesystem::path ChartWindow::UserLinePath(const std::filesystem::path& programFolder, int N) {
  const std::filesystem::path root = programFolder.empty() ? std::filesystem::path(".") : programFolder;
  return ResolvePath(root, "set\\" + std::to_string(N) + ".DGS");
}

bool ChartWindow::SaveUserLine(const std::filesystem::path& programFolder, int N, std::string* error) const {
  // Returning early writes nothing, so a file saved earlier stays on disk.
  if (FLine.empty()) return true;
  const std::filesystem::path path = UserLinePath(programFolder, N);
  std::error_code ec;
  // The error code is ignored here; a folder that cannot be made shows up as the write's failure.
  std::filesystem::create_directories(path.parent_path(), ec);
  return WriteWholeFileAtomic(path, EncodeUserLineFile(FLine), error);
}

bool ChartWindow::LoadUserLine(const std::filesystem::path& programFolder, int N, std::string* error) {
  const std::filesystem::path path = UserLinePath(programFolder, N);
  std::error_code ec;
  // An error while checking the path counts as no file, so nothing loads and the result is true.
  if (!std::filesystem::is_regular_file(path, ec)) return true;
  std::vector<std::unique_ptr<XXLine>> lines;
  if (!ReadUserLineFile(path, &lines, error)) return false;
  // Lines are appended only after the whole file was read, so a failed read leaves FLine
  // unchanged.
  for (auto& line : lines) FLine.push_back(std::move(line));
  return true;
}

}  // namespace tessaly
