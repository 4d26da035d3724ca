// The tray icon and its menu: a left click shows or hides the window, the
// menu opens the window, the settings, switches starting with the session,
// and "exit" ends the program.
#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

namespace corvane {

class CMainWnd;

class Tray : public QObject {
  Q_OBJECT
 public:
  explicit Tray(CMainWnd& window, QObject* parent = nullptr);
  ~Tray() override;

  // Shows the icon when the desktop has a tray; false when it has none.
  bool show();
  QMenu* menu() const { return menu_; }
  // Menu commands by the actions' names: "show_menu", "setwnd_menu",
  // "autostart_menu", "exit".
  void command(const QString& name);
  void retranslate();

 private:
  CMainWnd& window_;
  QMenu* menu_ = nullptr;
  QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace corvane
