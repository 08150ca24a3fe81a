// TGP: the popup menu — its items in their order, what each one does, and
// CallMenu, through which the main window reaches the same commands.
#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <cassert>
#include <functional>
#include <optional>

#include "base/prompter.h"
#include "base/textcodec.h"
#include "chart/chartmenu.h"
#include "chart/dialogrunner.h"
#include "chart/tgp.h"

namespace tessaly {
namespace {

const char* const kContact = "Tessaly 复盘训练：问题与建议请联系你的训练组织者。";

struct GradientItem {
  const char* caption;
  BackStyle style;
};
const GradientItem kGradients[] = {
    {"取消渐变", BackStyle::wNone},         {"左到右", BackStyle::wLeft},
    {"右到左", BackStyle::wRight},          {"上到下", BackStyle::wTop},
    {"下到上", BackStyle::wBottom},         {"左上到右下", BackStyle::wLeftTop},
    {"左下到右上", BackStyle::wLeftBottom}, {"右上到左下", BackStyle::wRightTop},
    {"右下到左上", BackStyle::wRightBottom}, {"中间扩散", BackStyle::wCenter},
};

const char* const kWindowCounts[] = {"一个窗口", "两个窗口", "三个窗口", "四个窗口", "五个窗口",
                                     "六个窗口", "七个窗口", "八个窗口", "九个窗口", "十个窗口"};

// The first tab-list position that holds an indicator; before it stand the
// three category tabs.
constexpr size_t kFirstIndicatorTab = 3;
// Every item but the indicators of "技术指标". The indicators take what is
// left of the item table, so a long tab list never pushes the fixed
// commands out of the menu.
constexpr size_t kFixedItems = 56;

// A colour chosen in the colour dialog (shown through RunDialog, so a test
// answers it); nothing when cancelled.
std::optional<QColor> PickColour(QWidget* parent, const QColor& initial) {
  QColorDialog dialog(initial, parent);
  if (RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.currentColor();
}

}  // namespace

void TGP::contextMenuEvent(QContextMenuEvent* event) {
  if (!FShowMenu) {
    QWidget::contextMenuEvent(event);
    return;
  }
  EnsureMenu();
  FMenuWindow = FCurWindow;
  PrepareMenu();
  // Not exec(): nothing waits on the menu, its items run when chosen.
  FPM->Root()->popup(event->globalPos());
  event->accept();
}

bool TGP::CallMenu(const std::string& text) {
  EnsureMenu();
  FMenuWindow = FCurWindow;
  if (QAction* item = FPM->Find(QString::fromStdString(std::string(TrimBlanks(text))))) item->trigger();
  return true;
}

void TGP::EnsureMenu() {
  if (!FPM->Items().empty() && FMenuTabs == FTabList) return;
  FPM->Clear();
  BuildMenu();
  FMenuTabs = FTabList;
}

ChartWindow* TGP::MenuWindow() {
  ChartWindow* w = FMenuWindow;
  if (w == nullptr) return nullptr;
  // The window may have left the screen since the menu opened (a mode or
  // window-count change): then there is nothing to act on.
  if (FShowFs) {
    if (w != FS_Main.get() && w != FS_VOL.get()) return nullptr;
    FCurWindow = w;
    return w;
  }
  for (int i = 0; i < FTechWindows; ++i) {
    if (GS[static_cast<size_t>(i)].get() != w) continue;
    if (CURGS != i) {
      CURGS = i;
      MarkCurrent();
    }
    FCurWindow = w;
    return w;
  }
  return nullptr;
}

void TGP::RestoreDefaultFormula(ChartWindow* w) {
  std::string name;
  if (w == FS_Main.get()) {
    name = "FS";
  } else if (w == FS_VOL.get()) {
    name = "FSVOL";
  } else if (w == K_Main) {
    name = "MA";
  } else if (w == GS[1].get()) {
    name = "VOL";
  } else {
    // Window i >= 2 starts with the catalogue's (i - 1)-th standard
    // indicator, as the constructor loads them.
    std::vector<std::string> standard;
    FGsList.GetList(1, &standard);
    for (size_t i = 2; i < GS.size(); ++i) {
      if (GS[i].get() == w && i - 2 < standard.size()) name = standard[i - 2];
    }
  }
  if (!name.empty()) LoadWfc(w, name);
  Repaint();
}

void TGP::PrepareMenu() {
  auto check = [this](const char* caption, bool on) {
    if (QAction* item = FPM->Find(QString::fromUtf8(caption))) item->setChecked(on);
  };
  check("高清图像", FMenuWindow != nullptr && FMenuWindow->High);
  check("立体图", FShowBar3d);
  check("普通K线", K_Main->KStype == TKStyple::ksBar);
  check("美国线", K_Main->KStype == TKStyple::ksAmericia);
}

void TGP::BuildMenu() {
  QMenu* root = FPM->Root();
  auto add = [this](QMenu* menu, const char* caption, std::function<void()> run,
                    const QString& shortcut = QString()) {
    return FPM->Add(menu, QString::fromUtf8(caption), std::move(run), shortcut);
  };
  auto addChecked = [&add](QMenu* menu, const char* caption, std::function<void()> run) {
    if (QAction* item = add(menu, caption, std::move(run))) item->setCheckable(true);
  };
  auto submenu = [this](QMenu* menu, const char* caption) { return FPM->AddSubmenu(menu, QString::fromUtf8(caption)); };
  // A command on the window the menu was opened over; none: nothing.
  auto onWindow = [this](std::function<void(ChartWindow*)> run) {
    return [this, run = std::move(run)] {
      if (ChartWindow* w = MenuWindow()) run(w);
    };
  };

  add(root, "指标用法注释", onWindow([this](ChartWindow*) { ShowNote(); }));
  add(root, "调整指标参数", onWindow([this](ChartWindow*) { Tiao(); }));
  add(root, "修改指标公式", onWindow([this](ChartWindow*) { EditFunc(); }));
  add(root, "恢复默认指标", onWindow([this](ChartWindow* w) { RestoreDefaultFormula(w); }));
  add(root, "加载指标公式", onWindow([this](ChartWindow*) { LoadFormulaFileDialog(); }));
  FPM->AddSeparator(root);
  add(root, "保存原始数据", onWindow([this](ChartWindow*) { MenuSaveRawData(); }));
  add(root, "加载原始数据", onWindow([this](ChartWindow*) { MenuLoadRawData(); }));
  FPM->AddSeparator(root);
  add(root, "保存指标数据", onWindow([this](ChartWindow*) { MenuSaveReport(); }));
  add(root, "保存EXCEL", onWindow([this](ChartWindow*) { MenuSaveTable(false); }));
  add(root, "保存全部EXCEL", onWindow([this](ChartWindow*) { MenuSaveTable(true); }));
  FPM->AddSeparator(root);
  addChecked(root, "高清图像", onWindow([this](ChartWindow* w) {
               w->High = !w->High;
               Repaint();
             }));
  addChecked(root, "立体图", [this] { SetShowBar3d(!FShowBar3d); });
  FPM->AddSeparator(root);
  add(root, "保存指标图像", onWindow([this](ChartWindow*) { MenuSaveWindowPicture(); }));
  add(root, "保存整个图像", [this] { MenuSaveWholePicture(); });
  add(root, "保存到粘贴板", [this] { BmpSaveToclipboard(); });
  FPM->AddSeparator(root);

  if (QMenu* gradients = submenu(root, "背景渐变")) {
    for (const GradientItem& g : kGradients) add(gradients, g.caption, [this, s = g.style] { SetFillStyle(s); });
  }
  add(root, "前景色", [this] {
    if (auto c = PickColour(this, ToQColor(FColor))) SetColor(ToTColor(*c));
  });
  add(root, "背景色", [this] {
    if (auto c = PickColour(this, ToQColor(FFillColor))) SetFillColor(ToTColor(*c));
  });
  add(root, "取消背景", [this] { SetFillStyle(BackStyle::wNone); });
  FPM->AddSeparator(root);
  addChecked(root, "普通K线", [this] { SetKStyle(TKStyple::ksBar); });
  addChecked(root, "美国线", [this] { SetKStyle(TKStyple::ksAmericia); });
  FPM->AddSeparator(root);

  if (QMenu* settings = submenu(root, "部分设置")) {
    add(settings, "显示光标", [this] { SetShowCursor(!ShowCursor()); });
    add(settings, "显示指标栏", [this] { SetShowTab(!FShowTab); });
    add(settings, "显示信息板", [] {});
    add(settings, "切换分时图", [this] { SetShowFs(!FShowFs); });
    add(settings, "分时全高", [this] { SetFsAll(!FsAll()); });
    add(settings, "分时全宽", [this] { SetFsFull(!FsFull()); });
    add(settings, "显示上边", [this] { SetShowTop(!FShowTop); });
    add(settings, "显示下边", [this] { SetShowBottom(!FShowBottom); });
    add(settings, "显示右边", [this] { SetShowRight(!FShowRight); });
    add(settings, "显示左边", [this] { SetShowLeft(!FShowLeft); });
  }
  const size_t firstIndicator = std::min(FTabList.size(), kFirstIndicatorTab);
  const size_t indicatorEnd =
      std::min(FTabList.size(), kFirstIndicatorTab + (static_cast<size_t>(ChartMenu::kMaxItems) - kFixedItems));
  if (QMenu* indicators = submenu(root, "技术指标")) {
    for (size_t k = firstIndicator; k < indicatorEnd; ++k) {
      const std::string name = FTabList[k];
      add(indicators, name.c_str(), onWindow([this, name](ChartWindow* w) {
            LoadWfc(w, name);
            Repaint();
          }));
    }
  }
  if (QMenu* counts = submenu(root, "窗口个数")) {
    for (int n = 1; n <= 10; ++n) {
      add(counts, kWindowCounts[n - 1], [this, n] {
            if (!FShowFs) SetTechWindows(n);
          },
          QStringLiteral("Alt+%1").arg(n % 10));
    }
  }
  add(root, "删除窗口", onWindow([this](ChartWindow*) { DelCurWin(); }));
  FPM->AddSeparator(root);
  add(root, "联系方式", [this] {
    if (FPrompter != nullptr) FPrompter->info(kContact);
  });
  assert(FPM->Items().size() == kFixedItems + (indicatorEnd - firstIndicator));
}

}  // namespace tessaly
