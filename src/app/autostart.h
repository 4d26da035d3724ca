// "Start with the session": an autostart entry in the user's XDG autostart
// folder ($XDG_CONFIG_HOME/autostart, default ~/.config/autostart) that
// starts the program hidden in the tray.
#pragma once

#include <QString>

namespace corvane::autostart {

QString entry_path();
bool enabled();
// Writes the entry for `program` (an absolute path) or removes it; false when
// the file could not be written or removed.
bool set_enabled(bool on, const QString& program);
// The entry's text; the program path is quoted as desktop entries require.
QString entry_text(const QString& program);

}  // namespace corvane::autostart
