// Controls' signals as the window's notifications: each named control of a
// widget tree reports (type, control name) — "click", "selectchanged",
// "itemselect", "valuechanged", "movevaluechanged", "killfocus",
// "textchanged", "itemclick" — and the window routes them by name through
// tables of exact names and name prefixes.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace corvane {

struct Notification {
  QString type;
  QString name;
  QObject* control = nullptr;
  bool checked = false;  // "selectchanged": the option's new state
  int number = -1;       // for a prefix route: the number after the prefix
};

using NotificationSink = std::function<void(const Notification&)>;

// Connects every named control in `root` (itself included) that is not yet
// connected. Call again after controls were added.
void connect_notifications(QWidget* root, const NotificationSink& sink);

class EventDispatch {
 public:
  using Handler = std::function<void(const Notification&)>;

  void on(const QString& type, const QString& name, Handler handler);
  // Names that start with `prefix` followed by a number; the handler gets the number.
  void on_prefix(const QString& type, const QString& prefix, Handler handler);

  // Runs the handler of an exact name, else of the longest matching prefix.
  // False when no route takes the notification.
  bool route(const Notification& n) const;
  bool has_route(const QString& type, const QString& name) const;

 private:
  struct PrefixRoute {
    QString type;
    QString prefix;
    Handler handler;
  };
  const PrefixRoute* prefix_route(const QString& type, const QString& name, int* number) const;

  QHash<QString, Handler> exact_;  // "type\nname"
  std::vector<PrefixRoute> prefixes_;
};

}  // namespace corvane
