// The texts of the user interface in the current language: one JSON object
// per language file, text key -> text. Widgets name their text by key in the
// dynamic properties "textKey", "toolTipKey" and "placeholderKey" (and a
// window its title by "windowTitleKey"); apply() fills them in again after a
// language change.
#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace corvane {

class TextResource {
 public:
  // The program's one store, as the window library's resource manager was.
  static TextResource& instance();

  // Replaces the texts with those of the file; false (and a warning, with no
  // text left) when the file is missing or not a JSON object. Values that are
  // not strings are skipped.
  bool load(const QString& path);
  void clear() { texts_.clear(); }
  void set(const QString& key, const QString& text) { texts_.insert(key, text); }

  // The text of a key; the key itself when the language has none, so a
  // missing text shows up instead of an empty control.
  QString text(const QString& key) const;
  bool has(const QString& key) const { return texts_.contains(key); }
  // A text whose words hold "%d": the number put in place. The text is data
  // from a file, so it is never used as a printf format.
  QString format(const QString& key, long long number) const;

  // Sets the texts of `root` and every widget below it that names a key.
  void apply(QWidget* root) const;

 private:
  QHash<QString, QString> texts_;
};

// Shorthand for TextResource::instance().text(key).
QString tr_key(const QString& key);

}  // namespace corvane
