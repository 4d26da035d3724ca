// The program's modal message window (layout "XML_MSG"): a title, a text and
// "confirm_btn", with "cancel_btn" for questions.
#pragma once

#include <QDialog>

class QLabel;

namespace corvane {

// The window DPIs a message or settings window may be given; another value
// writes `error_text` to the debug log and gives 96.
int checked_window_dpi(int dpi, const char* error_text);

class CMsgWnd : public QDialog {
  Q_OBJECT
 public:
  explicit CMsgWnd(QWidget* parent = nullptr);

  bool build();
  void set_title(const QString& title);
  void set_text(const QString& text);
  // 0: "confirm_btn" only; 1: "confirm_btn" and "cancel_btn".
  void set_style(int style);
  // The confirm button says what it does ("Delete") instead of the skin's word.
  void set_confirm_key(const QString& key);
  QString text() const;

 private:
  QLabel* title_ = nullptr;
  QLabel* text_ = nullptr;
  QWidget* cancel_ = nullptr;
};

// Shows the message modally over `parent`; 1 for confirm, 0 for cancel or close.
// With `text_is_key` the text is a language key; `confirm_key`, when given, is
// the language key of the confirm button's text.
int message_box(QWidget* parent, const QString& title, const QString& text, int dpi, bool text_is_key, int style,
                const QString& confirm_key = QString());

}  // namespace corvane
