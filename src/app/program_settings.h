// The program's settings file ($XDG_CONFIG_HOME/Corvane V512-RGB-PRO/corvane.ini):
// the language, the device shown last, the window's size.
#pragma once

#include <QSettings>

#include <memory>

namespace corvane {

std::unique_ptr<QSettings> program_settings();

}  // namespace corvane
