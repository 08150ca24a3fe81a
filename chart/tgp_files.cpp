// TGP: the chart's own files — the raw-data file of a window, the chart
// configuration shared by several controls (set\<name>.zb) and a window's
// formula file — and the popup menu's raw-data commands.
#include <QByteArray>
#include <filesystem>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "chart/chartconfig.h"
#include "chart/filechooser.h"
#include "chart/tgp.h"
#include "formula/formulafile.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

fs::path Root(const fs::path& folder) { return folder.empty() ? fs::path(".") : folder; }

// A configuration name is one entry of set\: it may not climb out of it.
bool IsConfigName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

fs::path ConfigPath(const fs::path& folder, const std::string& name) {
  return ResolvePath(Root(folder), "set\\" + name + ".zb");
}

}  // namespace

void TGP::RunAfterLoad(ChartWindow* loaded) {
  if (FShowFs) {
    if (loaded != FS_Main.get()) ReportRun(FS_Main.get(), FS_Main->RunFormula());
  } else {
    RunFormulas();
  }
  Repaint();
}

bool TGP::DataToFile(const std::string& file) {
  std::string error;
  if (K_Main->DataToFile(file, &error)) return true;
  ReportFileError(error);
  return false;
}

bool TGP::DataFromFile(const std::string& file) {
  std::string error;
  const bool ok = K_Main->DataFromFile(file, &error);
  if (!ok) {
    ReportFileError(error);
    return false;
  }
  RunAfterLoad(K_Main);
  return true;
}

void TGP::MenuSaveRawData() {
  const std::string path = (Root(FProgramFolder) / (FSTKLABEL + "_" + FWEEK + ".bin")).string();
  std::string error;
  if (CurrentWindow()->DataToFile(path, &error)) {
    if (FPrompter != nullptr) FPrompter->info(path + " 保存完成!");
  } else {
    ReportFileError(error);
  }
}

void TGP::MenuLoadRawData() {
  FileRequest request;
  request.title = QStringLiteral("加载原始数据");
  request.filter = QStringLiteral("Data File (*.BIN)");
  request.defaultSuffix = QStringLiteral("bin");
  request.folder = QString::fromStdString(Root(FProgramFolder).string());
  const QString chosen = ChooseOpenFile(this, request);
  if (chosen.isEmpty()) return;
  const std::string file = chosen.toStdString();
  ChartWindow* w = CurrentWindow();
  if (!w->DataFromFile(file) && FPrompter != nullptr) FPrompter->info("加载:" + file + " 失败!");
  RunAfterLoad(w);
}

bool TGP::saveConFig(const std::string& name) {
  if (!IsConfigName(name)) {
    ReportFileError("not a configuration name: '" + name + "'");
    return false;
  }
  const fs::path path = ConfigPath(FProgramFolder, name);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);

  ChartConfigEntry entry;
  entry.zhouqi = Ord(FZhouQi);
  for (int i = 0; i < kConfigWindows; ++i) entry.programs[static_cast<size_t>(i)] = GS[static_cast<size_t>(i)]->GetProgText();

  std::string existing, error;
  if (fs::exists(path, ec) && !ReadWholeFile(path, &existing, &error, kMaxChartConfigBytes)) {
    // Neither merged into nor replaced: what cannot be read is kept.
    ReportFileError(error);
    return false;
  }
  QByteArray bytes;
  const QString control = objectName();
  if (!MergeChartConfig(QByteArray::fromStdString(existing), control, entry, &bytes, &error)) {
    // A damaged file holds no entry that could be kept. It is set aside
    // (not overwritten) and a fresh one written, so the next start finds a
    // configuration again.
    fs::path aside = path;
    aside += ".bad";
    fs::rename(path, aside, ec);
    if (ec) {
      ReportFileError(path.string() + ": " + error + "; cannot set it aside: " + ec.message());
      return false;
    }
    if (FPrompter != nullptr) FPrompter->warning(path.string() + ": " + error + "; kept as " + aside.string());
    MergeChartConfig(QByteArray(), control, entry, &bytes, &error);
  }
  if (WriteWholeFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &error)) {
    return true;
  }
  ReportFileError(error);
  return false;
}

bool TGP::LoadConfig(const std::string& name) {
  bool loaded = false;
  const fs::path path = IsConfigName(name) ? ConfigPath(FProgramFolder, name) : fs::path();
  std::error_code ec;
  if (!path.empty() && fs::exists(path, ec)) {
    std::string bytes, error;
    ChartConfigEntry entry;
    if (!ReadWholeFile(path, &bytes, &error, kMaxChartConfigBytes) ||
        !ParseChartConfig(QByteArray::fromStdString(bytes), objectName(), &entry, &error)) {
      // The control stays as it was.
      if (FPrompter != nullptr) FPrompter->warning(path.string() + ": " + error);
    } else {
      const bool locked = FLock;
      FLock = true;  // one paint at the end
      if (entry.periodKnown) SetZhouQi(static_cast<TWeekStyle>(entry.zhouqi));
      for (int i = 0; i < kWindows; ++i) {
        const std::string& text = entry.programs[static_cast<size_t>(i)];
        // An empty text is refused by the window: its program stays.
        if (text.empty()) continue;
        ChartWindow* w = GS[static_cast<size_t>(i)].get();
        ReportRun(w, w->SetProgText(text, std::string()));
      }
      FLock = locked;
      loaded = true;
    }
  }
  Repaint();
  return loaded;
}

bool TGP::SaveWfcFile(int i, const std::string& file) {
  ChartWindow* w = WindowAt(i);
  if (w == nullptr) return false;
  std::string error;
  if (WriteWholeFileAtomic(file, EncodeFormulaFile(w->GetProgText()), &error)) return true;
  ReportFileError(error);
  return false;
}

}  // namespace tessaly
