/*
 * Creates the quit and settings actions, puts them in a popup behind a new title bar button, and
 * keeps their texts in the current language. The quit action belongs to the window itself, so its
 * shortcut does not depend on the button. If the title bar lacks the expected layout, only the
 * button and its popup are left out.
 */
#include "app/window_menu.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

#include "app/main_wnd.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

// The action starts without text; its language key is kept in a property, from which the
// retranslate step below fills the text in.
QAction* keyed_action(const char* name, const char* text_key, QObject* parent) {
  auto* action = new QAction(parent);
  action->setObjectName(QString::fromLatin1(name));
  action->setProperty("textKey", QString::fromLatin1(text_key));
  return action;
}

}  // namespace

WindowMenu install_window_menu(CMainWnd& window) {
  WindowMenu menu;
  menu.quit = keyed_action("quit_action", "exit", &window);
  menu.quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  menu.quit->setShortcutContext(Qt::WindowShortcut);
  window.addAction(menu.quit);  // the shortcut works whether the menu is open or not
  QObject::connect(menu.quit, &QAction::triggered, &window, [&window] { window.exit_program(); });
  QAction* settings = keyed_action("settings_action", "setwnd_menu", &window);
  QObject::connect(settings, &QAction::triggered, &window, [&window] { window.open_settings(false); });

  // The button goes right of the settings button in the title bar.
  auto* settings_button = window.findChild<QWidget*>(QStringLiteral("setbtn"));
  auto* bar = settings_button != nullptr ? settings_button->parentWidget() : nullptr;
  // Each step yields null if the one before did, so a missing settings button, a missing parent or
  // a layout that is not a box all end in no button.
  auto* row = bar != nullptr ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr;
  if (row != nullptr) {
    menu.button = new QToolButton(bar);
    menu.button->setObjectName(QStringLiteral("menubtn"));
    menu.button->setProperty("toolTipKey", QStringLiteral("menubtn_tip"));
    menu.button->setArrowType(Qt::DownArrow);
    menu.button->setAutoRaise(true);
    menu.button->setMinimumSize(32, 32);
    menu.button->setPopupMode(QToolButton::InstantPopup);
    auto* popup = new QMenu(menu.button);
    popup->setObjectName(QStringLiteral("window_menu"));
    popup->addAction(settings);
    popup->addSeparator();
    popup->addAction(menu.quit);
    menu.button->setMenu(popup);
    // The index is looked up at insertion, so the button follows the settings button wherever the
    // layout has it.
    row->insertWidget(row->indexOf(settings_button) + 1, menu.button);
  }

  // Pointers are captured by value because the lambda outlives this function's locals. The actions
  // are children of the window, and the window is also the connection's context, which ends the
  // connection when it is destroyed.
  const auto retranslate = [settings, quit = menu.quit, button = menu.button] {
    for (QAction* a : {settings, quit}) a->setText(tr_key(a->property("textKey").toString()));
    if (button != nullptr) button->setToolTip(tr_key(QStringLiteral("menubtn_tip")));
  };
  retranslate();
  QObject::connect(&window, &CMainWnd::languageChanged, &window, retranslate);
  return menu;
}

}  // namespace corvane
