// trimtail: removes the source note that an outside quote program appends
// to every exported quote text file of a folder tree.
#include "prompter.h"
#include "style.h"
#include "tform1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trimtail"));
    trimtail::applyAquaLightSlate(app);

    trimtail::DialogPrompter prompter;
    trimtail::TForm1 form(prompter);
    form.show();
    return app.exec();
}
