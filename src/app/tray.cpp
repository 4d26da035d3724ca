/*
 * Builds the tray menu at construction and creates the icon only in show(), so the menu and its
 * commands exist even on a desktop without a tray. The menu actions go through command() under
 * their object names, which are also the language keys of their texts. The window does the actual
 * work, apart from the autostart switch.
 */
#include "app/tray.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/autostart.h"
#include "app/main_wnd.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "ui/skin_paths.h"
#include "ui/text_resource.h"

namespace corvane {

Tray::Tray(CMainWnd& window, QObject* parent) : QObject(parent), window_(window) {
  // QMenu accepts only a QWidget as parent and Tray is a plain QObject, so the destructor has to
  // delete the menu.
  menu_ = new QMenu();
  for (const char* name : {"show_menu", "setwnd_menu", "autostart_menu", "exit"}) {
    QAction* action = menu_->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    if (QLatin1String(name) == QLatin1String("autostart_menu")) {
      action->setCheckable(true);
      action->setChecked(autostart::enabled());
    }
    if (QLatin1String(name) == QLatin1String("exit")) menu_->insertSeparator(action);
    // The pointer can be captured by value because it points to a string literal, which outlives
    // the loop.
    connect(action, &QAction::triggered, this, [this, name] { command(QString::fromLatin1(name)); });
  }
  retranslate();
  connect(&window_, &CMainWnd::languageChanged, this, &Tray::retranslate);
}

Tray::~Tray() {
  // The icon goes first, since it uses menu_ as its context menu. It is still null if show() found
  // no tray, and deleting null does nothing.
  delete icon_;
  delete menu_;
}

bool Tray::show() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  icon_ = new QSystemTrayIcon(skin::icon(QStringLiteral("common/corvane.png")), this);
  icon_->setToolTip(QString::fromUtf8(paths::kProductName.data(), static_cast<qsizetype>(paths::kProductName.size())));
  icon_->setContextMenu(menu_);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) window_.toggle_shown();
  });
  icon_->show();
  return true;
}

void Tray::command(const QString& name) {
  if (name == QLatin1String("exit")) {
    window_.exit_program();
  } else if (name == QLatin1String("show_menu")) {
    window_.set_background_start(false);
    window_.bring_to_front();
  } else if (name == QLatin1String("setwnd_menu")) {
    window_.bring_to_front();
    window_.open_settings(true);
  } else if (name == QLatin1String("autostart_menu")) {
    const bool on = !autostart::enabled();
    if (!autostart::set_enabled(on, QCoreApplication::applicationFilePath()))
      log::warning(log::Fault::system, "cannot change " + autostart::entry_path().toStdString());
    // A click has already flipped the check mark, so it is set again from the real state; after a
    // failed change it goes back.
    if (auto* action = menu_->findChild<QAction*>(name)) action->setChecked(autostart::enabled());
  }
}

void Tray::retranslate() {
  // The separator has no object name and is skipped.
  for (QAction* action : menu_->actions())
    if (!action->objectName().isEmpty()) action->setText(tr_key(action->objectName()));
}

}  // namespace corvane
