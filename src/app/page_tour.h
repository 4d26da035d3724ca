// Every page and tab of the main window, reached one after the other as a
// user reaches them: each shown device's entry, each of its function tabs,
// the tabs inside a tab, and the profile bar's fold-out menu. Screenshots and
// the layout test take the same walk.
#pragma once

#include <QString>

#include <functional>

namespace corvane {

class CMainWnd;

// Calls `at` at every stop with a name for it ("keyboard-deng_Op_tab",
// "keyboard-screen_Op_tab-uploading_option", "mouse-profiles"), once the
// window shows it. The window ends on the first device's first tab.
void tour_pages(CMainWnd& window, const std::function<void(const QString& stop)>& at);

}  // namespace corvane
