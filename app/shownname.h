#pragma once
// How an account name is shown: the current user name carries the edition
// code in front ("vxq" + the typed name); the user sees the name without its
// first three characters, cut to at most kShownNameLength characters.
#include <QString>
#include <string>

namespace tessaly {

inline constexpr int kShownNameLength = 20;

// Characters are code points: a name is never cut inside one.
QString ShownName(const std::string& currentUser);

// The current user name of a typed account name.
std::string CurrentUserOf(const QString& typedName);

}  // namespace tessaly
