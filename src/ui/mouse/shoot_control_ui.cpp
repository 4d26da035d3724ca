/*
 * Shows one bullet of one gun at a time and passes what the user does to a RecoilEditor, which
 * holds the selection and the values. The constructor names the controls but connects no signals;
 * their events arrive through notify, which finds the action by type and name, changes the editor
 * and then has show_bullet fill the controls again from it. Typed values take the opposite way
 * through save_bullet when an edit loses the focus. The upload button is built here, but notify
 * returns false for it and leaves it to the caller.
 */
#include "ui/mouse/shoot_control_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/dialog_folders.h"
#include "ui/keyboard/keyboard_texts.h"

namespace corvane {
namespace {

// Three rows of ten bullets keep the table as narrow as the tab.
constexpr int kBulletsPerRow = 10;

// Numbers in object names start at 0, while the texts on the buttons start at 1: bullet_op_0 is
// the button that reads 1.
QString numbered(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); }

// The validator lets through five digits and no minus sign, so a value runs from 0 to 99999; the
// direction is kept apart, in the check boxes.
QLineEdit* number_edit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  // Digits only; an empty box is accepted and counts as 0.
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
  e->setFixedWidth(70);
  return e;
}

QPushButton* keyed_button(const char* name, const char* key, QWidget* parent) {
  auto* b = new QPushButton(key_text(key), parent);
  b->setObjectName(QString::fromLatin1(name));
  // The key stays on the widget as a property, since retranslate below does not set this text
  // itself.
  b->setProperty("textKey", QString::fromLatin1(key));
  return b;
}

QLabel* keyed_label(const char* key, QWidget* parent) {
  auto* label = new QLabel(key_text(key), parent);
  label->setProperty("textKey", QString::fromLatin1(key));
  return label;
}

// Five digits cannot overflow an int, and toInt gives 0 for text it cannot read.
int value_of(const QLineEdit* e) { return e->text().trimmed().toInt(); }  // empty counts as 0

}  // namespace

CShootControlUI::CShootControlUI(std::filesystem::path device_folder, std::filesystem::path default_folder,
                                 QWidget* parent)
    : QWidget(parent), editor_(std::move(device_folder), std::move(default_folder)) {
  setObjectName(QStringLiteral("shoot_control"));
  // The chooser used until set_file_chooser replaces it. A cancelled dialog returns an empty
  // string, which notify takes as nothing to import or export.
  choose_file_ = [this](bool save) {
    const QString filter = QStringLiteral("Shoot Files(*.shoot)");
    const QString folder = dialog_start_folder(DialogFolder::recoil);
    const QString chosen = save ? QFileDialog::getSaveFileName(this, QString(), folder, filter)
                                : QFileDialog::getOpenFileName(this, QString(), folder, filter);
    remember_dialog_folder(DialogFolder::recoil, chosen);
    return chosen;
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(key_text("recoil_title"), this);
  title->setProperty("textKey", QStringLiteral("recoil_title"));
  title->setProperty("role", QStringLiteral("caption"));
  layout->addWidget(title);

  auto* gun_row = new QHBoxLayout;
  // Guns and bullets need a group of their own: radio buttons under the same parent exclude one
  // another by default, so choosing a bullet would otherwise clear the gun.
  auto* gun_group = new QButtonGroup(this);
  pictures_ = new QStackedWidget(this);
  pictures_->setObjectName(QStringLiteral("shoot_image_display_switch"));
  for (int g = 0; g < kRecoilGuns; ++g) {
    guns_[static_cast<size_t>(g)] = new QRadioButton(key_text("recoil_gun_text") + QStringLiteral(" %1").arg(g + 1), this);
    guns_[static_cast<size_t>(g)]->setObjectName(numbered("shoot_gun_op_", g));
    gun_group->addButton(guns_[static_cast<size_t>(g)], g);
    gun_row->addWidget(guns_[static_cast<size_t>(g)]);
    // Pages are added in gun order, which lets show_bullet use the gun's index as the page index.
    pictures_->addWidget(new QLabel(key_text("recoil_gun_text") + QStringLiteral(" %1").arg(g + 1), pictures_));
  }
  gun_row->addStretch(1);
  layout->addLayout(gun_row);
  layout->addWidget(pictures_);

  auto* bullets = new QGridLayout;
  auto* bullet_group = new QButtonGroup(this);
  for (int b = 0; b < kRecoilBullets; ++b) {
    auto* option = new QRadioButton(QString::number(b + 1), this);
    option->setObjectName(numbered("bullet_op_", b));
    bullet_group->addButton(option, b);
    // Fills the grid row by row: index 17, shown as 18, lands in row 17 / 10 = 1 and column 17 %
    // 10 = 7.
    bullets->addWidget(option, b / kBulletsPerRow, b % kBulletsPerRow);
    bullets_[static_cast<size_t>(b)] = option;
  }
  layout->addLayout(bullets);

  auto* row = new QHBoxLayout;
  auto* prev = new QPushButton(QStringLiteral("<"), this);
  prev->setObjectName(QStringLiteral("bullet_selected_prev"));
  index_ = new QLabel(this);
  index_->setObjectName(QStringLiteral("bullet_select_index"));
  auto* next = new QPushButton(QStringLiteral(">"), this);
  next->setObjectName(QStringLiteral("bullet_selected_next"));
  x_check_ = new QCheckBox(this);
  x_check_->setObjectName(QStringLiteral("bullet_x_check"));
  x_edit_ = number_edit("bullet_x_eidt", this);
  y_check_ = new QCheckBox(this);
  y_check_->setObjectName(QStringLiteral("bullet_y_check"));
  y_edit_ = number_edit("bullet_y_eidt", this);
  delay_edit_ = number_edit("bullet_delay_eidt", this);
  for (QWidget* w : std::initializer_list<QWidget*>{prev, index_, next}) row->addWidget(w);
  row->addStretch(1);
  layout->addLayout(row);
  auto* offsets = new QHBoxLayout;
  // The pause after the bullet's movement, named and with its unit.
  auto* delay_title = keyed_label("recoil_delay_text", this);
  delay_title->setBuddy(delay_edit_);
  auto* delay_unit = keyed_label("recoil_delay_unit_text", this);
  for (QWidget* w : std::initializer_list<QWidget*>{x_check_, x_edit_, y_check_, y_edit_}) offsets->addWidget(w);
  offsets->addSpacing(12);
  for (QWidget* w : std::initializer_list<QWidget*>{delay_title, delay_edit_, delay_unit}) offsets->addWidget(w);
  offsets->addStretch(1);
  layout->addLayout(offsets);

  auto* actions = new QHBoxLayout;
  actions->addWidget(keyed_button("shootdate_import_btn", "recoil_import_text", this));
  actions->addWidget(keyed_button("shootdate_export_btn", "recoil_export_text", this));
  actions->addWidget(keyed_button("shootdate_reset_btn", "recoil_reset_text", this));
  actions->addWidget(keyed_button("shootdate_save_btn", "recoil_upload_text", this));
  actions->addStretch(1);
  layout->addLayout(actions);

  // These calls come last because show_bullet writes to the widgets made above without checking
  // for null, and Create comes before the editor's state is first read.
  editor_.Create();
  show_bullet();
}

// A checked box means left or up, an unchecked one right or down. The text follows the box, so
// this has to run after each change of its state.
void CShootControlUI::label_directions() {
  x_check_->setText(key_text(x_check_->isChecked() ? "mouse_move_to_left_text" : "mouse_move_to_right_text"));
  y_check_->setText(key_text(y_check_->isChecked() ? "mouse_move_to_up_text" : "mouse_move_to_down_text"));
}

// Copies the editor's state to the controls, overwriting whatever was typed but not yet saved.
// Call save_bullet first when the typed values are to be kept.
void CShootControlUI::show_bullet() {
  const int g = editor_.gun();
  const int b = editor_.bullet();
  for (int i = 0; i < kRecoilGuns; ++i) {
    // Blocking keeps the newly marked button from announcing itself as a choice made by the user,
    // which would lead back into notify.
    const QSignalBlocker block(guns_[static_cast<size_t>(i)]);
    guns_[static_cast<size_t>(i)]->setChecked(i == g);
  }
  for (int i = 0; i < kRecoilBullets; ++i) {
    const QSignalBlocker block(bullets_[static_cast<size_t>(i)]);
    bullets_[static_cast<size_t>(i)]->setChecked(i == b);
  }
  pictures_->setCurrentIndex(g);
  index_->setText(QString::number(b + 1));
  const RecoilBullet shown = editor_.Shown();
  const QSignalBlocker bx(x_check_), by(y_check_);
  x_check_->setChecked(shown.left);
  y_check_->setChecked(shown.up);
  x_edit_->setText(QString::number(shown.x));
  y_edit_->setText(QString::number(shown.y));
  delay_edit_->setText(QString::number(shown.delay));
  // The blocked boxes send no notification, so their texts are brought up to date here.
  label_directions();
}

// Hands over all five values at once, whichever edit lost the focus. With the x box checked and 12
// beside it, the y box unchecked and 30 beside it, and a delay of 45, the editor receives {true,
// 12, false, 30, 45}: 12 to the left, 30 down.
void CShootControlUI::save_bullet() {
  editor_.SaveBullet({x_check_->isChecked(), value_of(x_edit_), y_check_->isChecked(), value_of(y_edit_),
                      value_of(delay_edit_)});
}

// Returns true when the event was one of those handled here, even if the user then cancelled the
// file dialog, and false to let the caller deal with it. The number is used as the index of a gun
// or bullet and matters to those two branches alone.
bool CShootControlUI::notify(const QString& type, const QString& name, int number, bool checked) {
  const bool click = type == QLatin1String("click");
  if (type == QLatin1String("selectchanged") && name.startsWith(QLatin1String("shoot_gun_op_"))) {
    // A new choice in an exclusive group toggles two buttons, the old one off and the new one on;
    // the check ignores the one going off.
    if (checked) editor_.SelectGun(number);
  } else if (type == QLatin1String("selectchanged") && name.startsWith(QLatin1String("bullet_op_"))) {
    if (checked) editor_.SelectBullet(number);
  } else if (click && name == QLatin1String("bullet_selected_prev")) {
    editor_.PreviousBullet();
  } else if (click && name == QLatin1String("bullet_selected_next")) {
    editor_.NextBullet();
  } else if (type == QLatin1String("selectchanged") &&
             (name == QLatin1String("bullet_x_check") || name == QLatin1String("bullet_y_check"))) {
    label_directions();  // the file follows with the next save
    return true;
  } else if (type == QLatin1String("killfocus") &&
             (name == QLatin1String("bullet_x_eidt") || name == QLatin1String("bullet_y_eidt") ||
              name == QLatin1String("bullet_delay_eidt"))) {
    save_bullet();
  } else if (click && name == QLatin1String("shootdate_import_btn")) {
    const QString path = choose_file_(false);
    if (!path.isEmpty()) editor_.ImportGun(path.toStdString());
  } else if (click && name == QLatin1String("shootdate_export_btn")) {
    const QString path = choose_file_(true);
    if (!path.isEmpty()) editor_.ExportGun(path.toStdString());
    return true;
  } else if (click && name == QLatin1String("shootdate_reset_btn")) {
    editor_.ResetGun();
  } else {
    return false;
  }
  // Reached after the branches that may have changed the selection or the values. A direction box
  // returns earlier, since a refill from the editor would undo the click before it is saved;
  // export returns earlier because it leaves the display as it is.
  show_bullet();
  return true;
}

// Covers the texts that a single stored key cannot give: the gun buttons carry a number after the
// translated word, and the direction texts depend on the state of their boxes.
void CShootControlUI::retranslate() {
  for (int g = 0; g < kRecoilGuns; ++g)
    guns_[static_cast<size_t>(g)]->setText(key_text("recoil_gun_text") + QStringLiteral(" %1").arg(g + 1));
  label_directions();
}

}  // namespace corvane
