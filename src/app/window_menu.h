// The main window's own menu: a button "menubtn" beside the settings button
// with "Settings…" and "Quit", and Quit on Ctrl+Q anywhere in the window, so
// the program can be ended on a desktop without a tray as well.
#pragma once

class QAction;
class QToolButton;

namespace corvane {

class CMainWnd;

struct WindowMenu {
  QToolButton* button = nullptr;  // "menubtn"; null when the title bar has no place for it
  QAction* quit = nullptr;        // "quit_action", Ctrl+Q
};

WindowMenu install_window_menu(CMainWnd& window);

}  // namespace corvane
