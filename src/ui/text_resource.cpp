/*
 * Holds the current language's texts in a hash and writes them into widgets that name their keys
 * in dynamic properties. load() replaces the hash with what parse_text_table() returns, and text()
 * looks keys up in it. apply() walks a widget tree and hands each widget to apply_one(). Loading
 * alone changes nothing on the screen, so apply() has to follow it.
 */
#include "ui/text_resource.h"

#include <QAbstractButton>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "platform/log.h"
#include "ui/text_table.h"

namespace corvane {
namespace {

// The four properties are read independently, so one widget may carry several. A text key on a
// widget of a class not listed here has no effect.
void apply_one(const TextResource& texts, QWidget* w) {
  const QVariant key = w->property("textKey");
  if (key.isValid()) {
    const QString text = texts.text(key.toString());
    if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      group->setTitle(text);
    }
  }
  if (const QVariant tip = w->property("toolTipKey"); tip.isValid()) w->setToolTip(texts.text(tip.toString()));
  if (const QVariant hint = w->property("placeholderKey"); hint.isValid()) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setPlaceholderText(texts.text(hint.toString()));
    if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setPlaceholderText(texts.text(hint.toString()));
  }
  if (const QVariant title = w->property("windowTitleKey"); title.isValid()) w->setWindowTitle(texts.text(title.toString()));
}

}  // namespace

TextResource& TextResource::instance() {
  static TextResource texts;
  return texts;
}

bool TextResource::load(const QString& path) {
  // Emptied before the file is opened, so a failed load shows keys and not the previous language.
  texts_.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    log::warning(log::Fault::file, "language file missing: " + path.toStdString());
    return false;
  }
  QString problem;
  std::optional<QHash<QString, QString>> texts = parse_text_table(file.readAll(), problem);
  if (!texts) {
    log::warning(log::Fault::file,
                 "language file is not a JSON object of texts: " + path.toStdString() + " (" + problem.toStdString() + ")");
    return false;
  }
  texts_ = std::move(*texts);
  return true;
}

QString TextResource::text(const QString& key) const { return texts_.value(key, key); }

QString TextResource::format(const QString& key, long long number) const {
  QString words = text(key);
  // Every "%d" gets the same number: "%d of %d" with 3 gives "3 of 3".
  words.replace(QLatin1String("%d"), QString::number(number));
  return words;
}

void TextResource::apply(QWidget* root) const {
  if (root == nullptr) return;
  // findChildren() returns the descendants but not the root itself, hence this separate call.
  apply_one(*this, root);
  const auto children = root->findChildren<QWidget*>();
  for (QWidget* w : children) apply_one(*this, w);
}

QString tr_key(const QString& key) { return TextResource::instance().text(key); }

}  // namespace corvane
