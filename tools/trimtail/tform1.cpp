#include "tform1.h"

#include "findfiles.h"
#include "prompter.h"
#include "trailer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QVBoxLayout>

namespace trimtail {

namespace {
const QString kCaption = QStringLiteral("trimtail数据处理系统");
const QString kRunningCaption = QStringLiteral("处理中……");
const QString kDone = QStringLiteral("处理完毕！");
const QString kCurrentFile = QStringLiteral("当前文件：");
// Lines of the closing message that name a file left as it was.
constexpr qsizetype kMaxDetails = 20;

// After a run over a single file the bar's range is 0..0 at position 0. Qt
// draws an empty range as "busy", which would show an idle window as still
// working; such a bar is drawn full instead, as the run it reports is over.
class RunProgressBar final : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        if (minimum() == maximum() && value() == minimum()) {
            option.maximum = option.minimum + 1;
            option.progress = option.maximum;
        }
        painter.drawControl(QStyle::CE_ProgressBar, option);
    }
};

}  // namespace

TForm1::TForm1(Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      FPrompter(prompter),
      Label1(new QLabel(QStringLiteral("目录"), this)),
      edtpath(new QLineEdit(this)),
      btnPath(new QPushButton(QStringLiteral("..."), this)),
      Button1(new QPushButton(QStringLiteral("开始处理"), this)),
      pb1(new RunProgressBar(this)),
      Label2(new QLabel(QStringLiteral("当前文件"), this))
{
    setObjectName(QStringLiteral("TForm1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    edtpath->setObjectName(QStringLiteral("edtpath"));
    btnPath->setObjectName(QStringLiteral("btnPath"));
    Button1->setObjectName(QStringLiteral("Button1"));
    pb1->setObjectName(QStringLiteral("pb1"));
    Label2->setObjectName(QStringLiteral("Label2"));

    setWindowTitle(kCaption);
    setFixedSize(530, 148);  // a fixed dialog frame around this client area

    Label1->setBuddy(edtpath);
    btnPath->setFixedWidth(36);
    Button1->setMinimumWidth(96);
    pb1->setMinimum(0);
    pb1->setTextVisible(false);
    Label2->setFixedWidth(450);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(Label1);
    pathRow->addWidget(edtpath, 1);
    pathRow->addWidget(btnPath);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(pb1, 1);
    runRow->addWidget(Button1);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(16, 14, 16, 14);
    form->setSpacing(12);
    form->addLayout(pathRow);
    form->addLayout(runRow);
    form->addWidget(Label2);

    connect(btnPath, &QPushButton::clicked, this, &TForm1::btnPathClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    FormCreate();
}

void TForm1::FormCreate()
{
    edtpath->setText(withTrailingSeparator(QCoreApplication::applicationDirPath()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::btnPathClick()
{
    const QString chosen = FPrompter.openFileName(this, edtpath->text());
    if (chosen.isEmpty())
        return;
    edtpath->setText(withTrailingSeparator(QFileInfo(chosen).absolutePath()));
}

bool TForm1::handlePendingEvents()
{
    QCoreApplication::processEvents();
    return !FClosed;
}

void TForm1::Button1Click()
{
    // The run hands events to Qt, so a click can arrive in the middle of it;
    // a second run over the same files would take two lines off each.
    if (FRunning)
        return;
    FRunning = true;
    FClosed = false;
    const QString caption = windowTitle();
    setWindowTitle(kRunningCaption);
    // The caption comes back after a failed file too, so the window never
    // claims to be busy while idle.
    const auto idle = qScopeGuard([this, caption] {
        setWindowTitle(caption);
        FRunning = false;
    });

    const FoundFiles found = FindFiles(QFile::encodeName(edtpath->text()), QStringLiteral("*.txt"),
                                       [this] { return handlePendingEvents(); });
    if (FClosed)
        return;
    const QByteArrayList& files = found.files;
    if (!files.isEmpty())
        pb1->setMaximum(int(files.size() - 1));

    // A file that cannot be cleaned does not stop the run: the files after
    // it still get cleaned, and the closing message names what was left.
    QStringList skippedFiles;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!handlePendingEvents())
            return;  // closed: stop between two files, each of them whole
        const QString shown = displayPath(files[i]);
        const TrimOutcome outcome = trimFile(files[i]);
        switch (outcome.result) {
        case TrimResult::Unchanged:
        case TrimResult::Trimmed:
            break;
        case TrimResult::ReadFailed:
            skippedFiles.append(QStringLiteral("无法读取文件“%1”：%2").arg(shown, outcome.reason));
            break;
        case TrimResult::ReadOnly:
            skippedFiles.append(QStringLiteral("文件“%1”为只读，未修改").arg(shown));
            break;
        case TrimResult::WriteFailed:
            skippedFiles.append(QStringLiteral("无法写入文件“%1”：%2").arg(shown, outcome.reason));
            break;
        }
        pb1->setValue(int(i));
        Label2->setText(kCurrentFile + shown);
    }

    if (skippedFiles.isEmpty() && found.unlisted.isEmpty()) {
        FPrompter.info(this, kDone);
        return;
    }
    QString text = kDone;
    QStringList details;
    if (!skippedFiles.isEmpty()) {
        text += QStringLiteral("有%1个文件未处理，已跳过。").arg(skippedFiles.size());
        details = skippedFiles;
    }
    if (!found.unlisted.isEmpty()) {
        text += QStringLiteral("有%1个文件夹无法打开，其中的文件未处理。").arg(found.unlisted.size());
        for (const UnlistedFolder& folder : found.unlisted)
            details.append(QStringLiteral("无法打开文件夹“%1”：%2").arg(displayPath(folder.folder), folder.reason));
    }
    // A box with thousands of lines would reach below the screen and hide its
    // own button.
    if (details.size() > kMaxDetails) {
        const qsizetype more = details.size() - kMaxDetails;
        details.resize(kMaxDetails);
        details.append(QStringLiteral("……另有%1项未列出。").arg(more));
    }
    FPrompter.warning(this, text + QStringLiteral("\n\n") + details.join(QLatin1Char('\n')));
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FClosed = true;
    event->accept();
}

}  // namespace trimtail
