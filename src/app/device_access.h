// Supported devices that are plugged in but that this user may not open: the
// window names them with the fix instead of showing nothing.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

class HidBackend;

// The kinds ("keyboard", "mouse", "MousePad") of present supported command
// interfaces that cannot be opened, each once.
QStringList inaccessible_device_kinds(HidBackend& backend);

// The one-line fix shown with them.
inline constexpr const char* kUdevFix =
    "sudo install -m 644 packaging/udev/70-corvane.rules /etc/udev/rules.d/ && sudo udevadm control --reload && "
    "sudo udevadm trigger";

}  // namespace corvane
