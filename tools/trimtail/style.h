// style.h — the "Aqua Light Slate" look, a style sheet kept in the
// program's resources.
#ifndef TRIMTAIL_STYLE_H
#define TRIMTAIL_STYLE_H

class QApplication;

namespace trimtail {

// Applies the style to the whole application; false when the style sheet is
// missing from the resources, in which case Qt's own look stays.
bool applyAquaLightSlate(QApplication& app);

}  // namespace trimtail

#endif
