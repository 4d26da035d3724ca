// Controls made in code whose text comes from the language files: they carry
// their language key in "textKey", so a language switch retranslates them.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <string_view>

#include "ui/keyboard/keyboard_texts.h"

namespace corvane {

inline QString text_key_property(std::string_view key) {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// A section caption.
inline QLabel* keyed_heading(std::string_view key, QWidget* parent) {
  auto* label = new QLabel(key_text(key), parent);
  label->setProperty("textKey", text_key_property(key));
  label->setProperty("role", QStringLiteral("caption"));
  return label;
}

// A control of type T (label, check box, button...) named `name`.
template <typename T>
T* keyed_control(const QString& name, std::string_view key, QWidget* parent) {
  auto* w = new T(key_text(key), parent);
  w->setObjectName(name);
  w->setProperty("textKey", text_key_property(key));
  return w;
}

}  // namespace corvane
