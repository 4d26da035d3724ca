// The colour picker window, offscreen: the three fields and their limits,
// presets and saved slots, what confirming and closing return, and the saved
// colours surviving a reopening.
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/language.h"
#include "lighting/colour_options.h"
#include "profile/json_file.h"
#include "ui/colour_picker/colour_select_wnd.h"
#include "ui/text_resource.h"
#include "test_paths.h"

namespace corvane {
namespace {

const std::filesystem::path kShipped =
    std::filesystem::path(CORVANE_SOURCE_DIR) / "data/DefaultData" / lighting::kColourOptionFileName;

class ColourPicker : public ::testing::Test {
 protected:
  // The directory is new for each test, so the file is absent until the test or the window writes
  // it. Windows opened one after another in a test share it, which the reopening test relies on.
  std::filesystem::path user_file() const { return std::filesystem::path(dir_.path().toStdString()) / "colours.config"; }
  std::unique_ptr<CColorSelectWnd> open(const QColor& current = QColor(10, 20, 30)) {
    auto wnd = std::make_unique<CColorSelectWnd>(current, user_file(), kShipped);
    wnd->show();
    return wnd;
  }
  template <typename T>
  static T* find(CColorSelectWnd& wnd, const QString& name) {
    T* w = wnd.findChild<T*>(name);
    // ASSERT_NE works only in functions returning void, so a missing widget is recorded as a
    // failure and comes back as null; click() checks for that.
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  static void click(CColorSelectWnd& wnd, const QString& name) {
    if (auto* b = find<QPushButton>(wnd, name)) QTest::mouseClick(b, Qt::LeftButton);
  }
  QTemporaryDir dir_;
};

TEST_F(ColourPicker, OpensOnTheCallersColour) {
  auto wnd = open(QColor(10, 20, 30));
  EXPECT_EQ(wnd->colour(), QColor(10, 20, 30));
  EXPECT_EQ(find<QLineEdit>(*wnd, QStringLiteral("color_edit_g"))->text(), QStringLiteral("20"));
  // open() has shown the window, so a false here means that this widget itself is hidden and not
  // merely that its parent is.
  EXPECT_FALSE(find<QWidget>(*wnd, QStringLiteral("7color_layout"))->isVisible());
}

struct FieldCase {
  const char* r;
  const char* g;
  const char* b;
  QColor colour;
  // The text expected in the fields afterwards: they are rewritten with the value that was taken,
  // so a typed "300" turns into "255".
  const char* shown_r;
  const char* shown_g;
  const char* shown_b;
};

TEST_F(ColourPicker, FieldsAreReadAsDecimalAndKeptTo0To255) {
  // Above the range gives 255 ("300", "999"), below it gives 0 ("-5"), and text that is empty or
  // no number gives 0. The last row is in range and must pass unchanged.
  const FieldCase cases[] = {
      {"300", "20", "30", QColor(255, 20, 30), "255", "20", "30"},
      {"10", "", "30", QColor(10, 0, 30), "10", "0", "30"},
      {"-5", "abc", "999", QColor(0, 0, 255), "0", "0", "255"},
      {"7", "8", "9", QColor(7, 8, 9), "7", "8", "9"},
  };
  for (const FieldCase& c : cases) {
    auto wnd = open(QColor(1, 2, 3));
    auto* r = find<QLineEdit>(*wnd, QStringLiteral("color_edit_r"));
    auto* g = find<QLineEdit>(*wnd, QStringLiteral("color_edit_g"));
    auto* b = find<QLineEdit>(*wnd, QStringLiteral("color_edit_b"));
    // setText() does not emit editingFinished, so the three texts stay unread until the Return key
    // below.
    r->setText(QString::fromUtf8(c.r));
    g->setText(QString::fromUtf8(c.g));
    b->setText(QString::fromUtf8(c.b));
    r->setFocus();
    QTest::keyClick(r, Qt::Key_Return);  // leaving or confirming a field reads all three
    EXPECT_EQ(wnd->colour(), c.colour) << c.r << "/" << c.g << "/" << c.b;
    EXPECT_EQ(r->text().toStdString(), c.shown_r);
    EXPECT_EQ(g->text().toStdString(), c.shown_g);
    EXPECT_EQ(b->text().toStdString(), c.shown_b);
    // The palette has to follow the fields, or the two would show different colours.
    EXPECT_EQ(find<QColorDialog>(*wnd, QStringLiteral("Pallet"))->currentColor(), c.colour);
  }
}

TEST_F(ColourPicker, PresetFillsTheSelectedEmptySlotAndTheFileAtOnce) {
  auto wnd = open();
  click(*wnd, QStringLiteral("collect_color_option_2"));
  // The opening colour is still there: selecting slot 2 while it is empty only decides where the
  // next colour goes.
  EXPECT_EQ(wnd->colour(), QColor(10, 20, 30)) << "an empty slot changes nothing but the target";
  click(*wnd, QStringLiteral("color_option_8"));
  const QColor preset = QColor::fromRgba(lighting::kPresetColours[8]);
  EXPECT_EQ(wnd->colour(), preset);
  EXPECT_EQ(find<QLineEdit>(*wnd, QStringLiteral("color_edit_b"))->text(), QString::number(preset.blue()));

  // Read while the window is still open, so the values can't come from a save made on closing.
  const Json::Value doc = JsonFile::Read(user_file())["coloroptioninfo"];
  EXPECT_EQ(doc["palletDialogcollectcoloroption"][2]["color"].asString(), lighting::ColourHex(lighting::kPresetColours[8]));
  EXPECT_EQ(doc["palletDialogcollectcoloroption"][2]["UserData"].asString(), "1");
  EXPECT_EQ(doc["palletDialogcollectcoloroption_selectitem"].asInt(), 2);
  EXPECT_EQ(doc["palletDialogcoloroption_selectitem"].asInt(), 8);

  // The palette fills it too while it stays selected.
  find<QColorDialog>(*wnd, QStringLiteral("Pallet"))->setCurrentColor(QColor(0, 255, 0));
  // The value is ARGB: 0xFF00FF00 is alpha FF, red 00, green FF, blue 00, the same green as
  // QColor(0, 255, 0).
  EXPECT_EQ(wnd->options().saved[2], (lighting::SavedColour{0xFF00FF00, "1"}));
  EXPECT_EQ(wnd->colour(), QColor(0, 255, 0));

  // Reopened: the slot is as it was left, none selected.
  wnd.reset();
  // The first window is destroyed before this one opens, so what it shows of slot 2 has come
  // through the file.
  auto again = open(QColor(1, 1, 1));
  EXPECT_EQ(again->options().saved[2], (lighting::SavedColour{0xFF00FF00, "1"}));
  // The file was given 2 as the selected slot, yet a new window starts with none. Otherwise the
  // first colour picked would overwrite that slot. The preset index, by contrast, is restored as
  // 8.
  EXPECT_EQ(again->options().saved_index, -1);
  EXPECT_FALSE(find<QPushButton>(*again, QStringLiteral("collect_color_option_2"))->isChecked());
  EXPECT_EQ(again->colour(), QColor(1, 1, 1));
  EXPECT_EQ(again->options().preset_index, 8);
}

TEST_F(ColourPicker, ChoosingAFilledSlotThenConfirmingReturnsTheSlotsColour) {
  lighting::ColourOptions stored;
  // Stored before the window opens, since it is the opening window that has to pick it up.
  // 0xFF102030 splits into red 0x10, green 0x20 and blue 0x30, so the red field reads 16.
  stored.saved[5] = {0xFF102030, "1"};
  ASSERT_TRUE(lighting::SaveSavedSection(user_file(), stored));
  auto wnd = open(QColor(200, 200, 200));
  click(*wnd, QStringLiteral("collect_color_option_5"));
  EXPECT_EQ(wnd->colour(), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(find<QLineEdit>(*wnd, QStringLiteral("color_edit_r"))->text(), QStringLiteral("16"));
  click(*wnd, QStringLiteral("okbtn"));
  EXPECT_EQ(wnd->result(), QDialog::Accepted);
  // The colour stays readable after the dialog has closed, because the test still owns the window.
  EXPECT_EQ(wnd->colour(), QColor(0x10, 0x20, 0x30));
}

TEST_F(ColourPicker, PickColourReturnsOnConfirmOnlyAndOpensOneAtATime) {
  struct Case {
    const char* button;
    std::optional<QColor> result;
  };
  for (const Case& c : {Case{"okbtn", QColor(0, 0, 255)}, Case{"laterbtn", std::nullopt}}) {
    // Starts with a colour so that the nullopt expected at the end proves the second call was made
    // and refused.
    std::optional<QColor> second = QColor(1, 1, 1);
    // PickColour() blocks in its own event loop until the dialog closes. The timer is queued first
    // and fires inside that loop, which is the only way to reach the open dialog. The captured
    // locals outlive it, as the call returns within the same pass.
    QTimer::singleShot(0, [&] {
      auto* wnd = qobject_cast<CColorSelectWnd*>(QApplication::activeModalWidget());
      ASSERT_NE(wnd, nullptr);
      second = PickColour(nullptr, QColor(9, 9, 9));  // refused while one is open
      // The colour is changed in both cases, so the cancelled one shows that a new choice is
      // dropped and not returned.
      wnd->findChild<QColorDialog*>(QStringLiteral("Pallet"))->setCurrentColor(QColor(0, 0, 255));
      QTest::mouseClick(wnd->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
    });
    EXPECT_EQ(PickColour(nullptr, QColor(50, 60, 70)), c.result) << c.button;
    EXPECT_EQ(second, std::nullopt);
  }
}

TEST_F(ColourPicker, EveryLanguageNamesThePickersTexts) {
  const auto languages = read_language_list(language_config_path());
  // With an empty list the loop would check nothing and the test would pass.
  ASSERT_FALSE(languages.empty());
  for (const LanguageEntry& language : languages) {
    TextResource texts;
    ASSERT_TRUE(texts.load(language_file_path(language)));
    // A key without a text appears in the window as the key itself, so a gap in one language would
    // be visible to its users.
    for (const char* key : {"color_picker_title", "color_preset_text", "color_collect_text", "confirm_btn", "cancel_btn"})
      EXPECT_TRUE(texts.has(QString::fromLatin1(key))) << language.file.toStdString() << " " << key;
  }
}

}  // namespace
}  // namespace corvane
