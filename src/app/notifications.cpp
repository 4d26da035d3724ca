/*
 * Turns Qt signals of named widgets into Notification values and finds the handler for a
 * notification by its type and name. connect_notifications walks a widget tree and ties each
 * eligible control to a sink. EventDispatch holds the routes, and its lookup tries the exact table
 * before the prefix list.
 */
#include "app/notifications.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include "platform/log.h"

namespace corvane {
namespace {

// Dynamic property set on a connected widget; without it, a repeated walk would make one click
// arrive twice.
const char* const kConnectedMark = "_corvane_notifying";

void connect_one(QWidget* w, const NotificationSink& sink) {
  if (w->objectName().isEmpty() || w->property(kConnectedMark).toBool()) return;
  // Names inside Qt's own composite widgets ("qt_spinbox_lineedit"...) are not ours.
  if (w->objectName().startsWith(QLatin1String("qt_"))) return;
  w->setProperty(kConnectedMark, true);
  // Each connection keeps its own copy of the sink, so whatever the sink refers to must outlive
  // the widgets. The name is read when the signal fires, so renaming a control later changes its
  // route.
  auto send = [sink, w](const char* type, bool checked = false) {
    sink(Notification{QString::fromLatin1(type), w->objectName(), w, checked, -1});
  };
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QObject::connect(button, &QAbstractButton::clicked, w, [send] { send("click"); });
    // toggled also fires when code changes the state, unlike the combo box's activated below,
    // which reports only the user's choice.
    QObject::connect(button, &QAbstractButton::toggled, w, [send](bool on) { send("selectchanged", on); });
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    QObject::connect(combo, &QComboBox::activated, w, [send] { send("itemselect"); });
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    QObject::connect(slider, &QAbstractSlider::sliderMoved, w, [send] { send("movevaluechanged"); });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, w, [send] { send("valuechanged"); });
    // Covers keys, the wheel and setValue. While the handle is held this stays silent: a drag from
    // 10 to 40 sends "movevaluechanged" on the way and "valuechanged" on release.
    QObject::connect(slider, &QAbstractSlider::valueChanged, w, [send, slider] {
      if (!slider->isSliderDown()) send("valuechanged");
    });
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // editingFinished also fires on Return, so "killfocus" can arrive while the field still has
    // the focus.
    QObject::connect(edit, &QLineEdit::editingFinished, w, [send] { send("killfocus"); });
    QObject::connect(edit, &QLineEdit::textEdited, w, [send] { send("textchanged"); });
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    QObject::connect(list, &QListWidget::itemClicked, w, [send] { send("itemclick"); });
  }
}

QString key_of(const QString& type, const QString& name) { return type + QLatin1Char('\n') + name; }

}  // namespace

void connect_notifications(QWidget* root, const NotificationSink& sink) {
  if (root == nullptr) return;
  connect_one(root, sink);
  const auto children = root->findChildren<QWidget*>();
  for (QWidget* w : children) connect_one(w, sink);
}

void EventDispatch::on(const QString& type, const QString& name, Handler handler) {
  // Registering the same type and name again replaces the earlier handler.
  exact_.insert(key_of(type, name), std::move(handler));
}

void EventDispatch::on_prefix(const QString& type, const QString& prefix, Handler handler) {
  prefixes_.push_back(PrefixRoute{type, prefix, std::move(handler)});
}

const EventDispatch::PrefixRoute* EventDispatch::prefix_route(const QString& type, const QString& name,
                                                              int* number) const {
  const PrefixRoute* best = nullptr;
  for (const auto& route : prefixes_) {
    if (route.type != type || !name.startsWith(route.prefix)) continue;
    bool ok = false;
    // A bare prefix fails here, since empty text is no number. With prefixes "opt_" and "opt_1",
    // the name "opt_12" gives 12 for the first and 2 for the second; the longer prefix wins, so
    // the handler gets 2. Equal prefixes keep the one registered first.
    const int n = name.mid(route.prefix.size()).toInt(&ok);
    if (!ok || n < 0) continue;
    if (best == nullptr || route.prefix.size() > best->prefix.size()) {
      best = &route;
      if (number != nullptr) *number = n;
    }
  }
  return best;
}

bool EventDispatch::has_route(const QString& type, const QString& name) const {
  return exact_.contains(key_of(type, name)) || prefix_route(type, name, nullptr) != nullptr;
}

bool EventDispatch::route(const Notification& n) const {
  // The text is put together only when debug logging is on, and timer notifications are left out
  // of the log.
  if (n.type != QLatin1String("timer") && log::debug_enabled())
    log::debug((n.type + QLatin1Char(' ') + n.name).toStdString());
  if (auto it = exact_.constFind(key_of(n.type, n.name)); it != exact_.constEnd()) {
    (*it)(n);
    return true;
  }
  int number = -1;
  if (const PrefixRoute* route = prefix_route(n.type, n.name, &number)) {
    Notification numbered = n;
    numbered.number = number;
    route->handler(numbered);
    return true;
  }
  return false;
}

}  // namespace corvane
