/*
 * Builds a modal question or notice and turns the user's answer into 1 or 0. message_box creates
 * the window on the stack, builds it, sets its texts and buttons, and then runs it. build has to
 * come before the setters, because they work on controls it finds by object name and do nothing
 * while those are absent. The skin's layout and the plain fallback use the same object names, so
 * the later steps serve both.
 */
#include "app/msg_wnd.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/log.h"
#include "ui/skin_loader.h"
#include "ui/skin_paths.h"
#include "ui/text_resource.h"

namespace corvane {

// Accepted values are the multiples of 24 from 48 to 192: 120 comes back unchanged, while 100 is
// logged and becomes 96.
int checked_window_dpi(int dpi, const char* error_text) {
  switch (dpi) {
    case 48:
    case 72:
    case 96:
    case 120:
    case 144:
    case 168:
    case 192:
      return dpi;
    default:
      log::debug(error_text);
      return 96;
  }
}

CMsgWnd::CMsgWnd(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("msgwnd"));
  setWindowTitle(QString::fromUtf8("Corvane V512-RGB-PRO"));
}

bool CMsgWnd::build() {
  if (!load_into(this, "XML_MSG")) {
    // The skin's layout is missing: a plain window still asks the question.
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("MessageText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    for (const char* name : {"confirm_btn", "cancel_btn"}) {
      auto* b = new QPushButton(tr_key(QString::fromLatin1(name)), this);
      b->setObjectName(QString::fromLatin1(name));
      layout->addWidget(b);
    }
  }
  // The fallback creates no MessageTitle, so title_ stays null there and set_title has no effect.
  title_ = findChild<QLabel*>(QStringLiteral("MessageTitle"));
  text_ = findChild<QLabel*>(QStringLiteral("MessageText"));
  cancel_ = findChild<QWidget*>(QStringLiteral("cancel_btn"));
  if (auto* confirm = findChild<QAbstractButton*>(QStringLiteral("confirm_btn")))
    connect(confirm, &QAbstractButton::clicked, this, &QDialog::accept);
  if (auto* cancel = qobject_cast<QAbstractButton*>(cancel_)) connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  if (auto* close = findChild<QAbstractButton*>(QStringLiteral("closebtn")))
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
  TextResource::instance().apply(this);
  return true;
}

void CMsgWnd::set_title(const QString& title) {
  if (title_ != nullptr) title_->setText(title);
}

void CMsgWnd::set_text(const QString& text) {
  if (text_ != nullptr) text_->setText(text);
}

QString CMsgWnd::text() const { return text_ == nullptr ? QString() : text_->text(); }

void CMsgWnd::set_style(int style) {
  // Any value other than 1 hides the button. Escape still rejects the dialog, so a notice can also
  // end in 0.
  if (cancel_ != nullptr) cancel_->setVisible(style == 1);
}

void CMsgWnd::set_confirm_key(const QString& key) {
  if (auto* confirm = findChild<QAbstractButton*>(QStringLiteral("confirm_btn"))) {
    confirm->setProperty("textKey", key);
    confirm->setText(tr_key(key));
  }
}

int message_box(QWidget* parent, const QString& title, const QString& text, int dpi, bool text_is_key, int style,
                const QString& confirm_key) {
  checked_window_dpi(dpi, "MSG_WND DPI SET ERROR");
  CMsgWnd wnd(parent);
  wnd.build();
  // An empty title or text leaves what build put in the control.
  if (!title.isEmpty()) wnd.set_title(title);
  if (!text.isEmpty()) wnd.set_text(text_is_key ? tr_key(text) : text);
  wnd.set_style(style);
  if (!confirm_key.isEmpty()) wnd.set_confirm_key(confirm_key);
  return wnd.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace corvane
