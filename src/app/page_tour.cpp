/*
 * Drives the main window by clicking its own buttons, so the walk passes through the same click
 * handlers a user sets off. For each visible device it selects the entry, clicks the function tabs
 * it finds on the page, then the options inside a tab, and reports a stop once pending events have
 * run. Buttons are looked up just before use, so what is visited follows what the previous click
 * left on show.
 */
#include "app/page_tour.h"

#include <QAbstractButton>
#include <QApplication>

#include <array>

#include "app/main_wnd.h"
#include "device/device_kinds.h"
#include "ui/device_option_ui.h"
#include "ui/device_page_ui.h"
#include "ui/function_tabs.h"

namespace corvane {
namespace {

// Options inside a function tab that switch what the tab shows.
constexpr std::array<const char*, 2> kInnerTabs = {"frame_option", "uploading_option"};

// isVisibleTo asks whether the button would show if its window did, so this works on a window that
// is still hidden. A missing, hidden or disabled button gives null, which callers take as "skip".
QAbstractButton* shown_button(QWidget* within, const QString& name) {
  auto* b = within->findChild<QAbstractButton*>(name);
  return b != nullptr && b->isVisibleTo(within->window()) && b->isEnabled() ? b : nullptr;
}

// Events handled in one pass may post others, such as a layout request that leads to a repaint,
// hence more than one pass.
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace

void tour_pages(CMainWnd& window, const std::function<void(const QString& stop)>& at) {
  bool first_device = true;
  QAbstractButton* first_select = nullptr;
  for (const auto& entry : window.devices().entries()) {
    if (!entry->visible) continue;
    CDeviceOptionUI* option = window.option_of(entry.get());
    CDevicePageUI* page = window.page_of(entry.get());
    if (option == nullptr || page == nullptr || option->option() == nullptr) continue;
    if (first_device) first_select = option->option();
    first_device = false;
    option->option()->click();
    settle();
    const QString kind = QString::fromLatin1(kDeviceKinds[entry->kind_row].name);
    QAbstractButton* first_tab = nullptr;
    for (const FunctionTab& tab : kFunctionTabs) {
      const QString tab_name = QString::fromLatin1(tab.name.data(), static_cast<qsizetype>(tab.name.size()));
      QAbstractButton* button = shown_button(page, tab_name);
      if (button == nullptr) continue;
      if (first_tab == nullptr) first_tab = button;
      button->click();
      settle();
      at(kind + QLatin1Char('-') + tab_name);
      bool inner_visited = false;
      for (const char* inner : kInnerTabs) {
        QAbstractButton* inner_button = shown_button(page, QString::fromLatin1(inner));
        if (inner_button == nullptr) continue;
        inner_visited = true;
        inner_button->click();
        settle();
        at(kind + QLatin1Char('-') + tab_name + QLatin1Char('-') + QLatin1String(inner));
      }
      if (inner_visited) {
        // Puts the tab back on frame_option, so the option toured last does not stay selected.
        if (QAbstractButton* back = shown_button(page, QString::fromLatin1(kInnerTabs[0]))) back->click();
        settle();
      }
    }
    if (first_tab != nullptr) first_tab->click();
    settle();
    if (QAbstractButton* menu = shown_button(page, QStringLiteral("profile_fun_spread_btn"))) {
      menu->click();
      settle();
      at(kind + QStringLiteral("-profiles"));
      menu->click();
      settle();
    }
  }
  // Each device's round ended on its first tab, so selecting the first device again is all that is
  // left.
  if (first_select != nullptr) first_select->click();
  settle();
}

}  // namespace corvane
