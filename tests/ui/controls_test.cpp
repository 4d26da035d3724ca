// The program's own controls: the power display, the charge ring, the
// function tab tables, the version list rows and the texts.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui/circle_progress_ui.h"
#include "ui/font_table.h"
#include "ui/function_tabs.h"
#include "ui/mp_device_power_ui.h"
#include "ui/skin_paths.h"
#include "device/power_status.h"
#include "ui/skin_loader.h"
#include "ui/text_resource.h"
#include "ui/update_info_list_item_ui.h"

namespace corvane {
namespace {

struct PowerCase {
  const char* what;
  // Byte 0 is the charge in percent and byte 1 the charging state. For kind 3, byte 5 chooses the
  // phone text: 1 and 2 each name a phone, while 0 and 7 give the "no device" key.
  std::array<uint8_t, 6> status;
  // In the rows below 1 is a keyboard, 2 a mouse and 3 a charging pad.
  int kind;
  std::string text;
  // The ring counts what is missing from a full charge: 80 percent gives 100 - 80 = 20. The charge
  // is capped first, so 250 gives 100 - 100 = 0 and not a negative value.
  int ring;
  // Set for the mouse and the keyboard; the pad has no value here, which differs from false.
  std::optional<bool> wireless;
  // No value means that the picture on show stays, as for charging state 5.
  std::optional<std::string> image;
  std::optional<std::string> phone;
};

class PowerDisplayTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerDisplayTest, ShowsTheStatusRecord) {
  const PowerCase& c = GetParam();
  const PowerDisplay d = power_display(c.status, c.kind);
  EXPECT_EQ(d.value_text, c.text);
  EXPECT_EQ(d.ring_value, c.ring);
  EXPECT_EQ(d.wireless_logo, c.wireless);
  EXPECT_EQ(d.status_image, c.image);
  EXPECT_EQ(d.phone_text_key, c.phone);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PowerDisplayTest,
    ::testing::Values(
        PowerCase{"pad charging a Samsung", {80, 1, 9, 9, 9, 2}, 3, "80%", 20, std::nullopt, "power/powering.png",
                  "Phone_type_samsung"},
        PowerCase{"pad with an unknown phone byte", {50, 0, 0, 0, 0, 7}, 3, "50%", 50, std::nullopt, "power/powered.png",
                  "Phone_type_no_device"},
        PowerCase{"unknown charging state keeps the picture", {10, 5, 0, 0, 0, 1}, 3, "10%", 90, std::nullopt,
                  std::nullopt, "Phone_type_iphone"},
        PowerCase{"mouse on its receiver", {100, 2, 0, 1, 0, 2}, 2, "100%", 0, true, "power/power.png", std::nullopt},
        PowerCase{"a charge of 250 percent shows as full", {250, 1, 0, 0, 0, 0}, 3, "100%", 0, std::nullopt,
                  "power/powering.png", "Phone_type_no_device"},
        PowerCase{"keyboard on its cable", {0, 0, 0, 0, 0, 3}, 1, "0%", 100, false, "power/powered.png", std::nullopt}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them
      // unique, so "mouse on its receiver" becomes "mouse_on_its_receiver". Two descriptions that
      // differ only in punctuation would clash. The cast is there because isalnum() is undefined
      // for negative char values.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(PowerPanel, ShowsItselfWithTheFirstStatusAndKeepsThePictureOfAnUnknownState) {
  SkinLoader loader;
  auto* panel = qobject_cast<CMpDevicePowerUI*>(loader.load_layout("XML\\CustomControlXML\\MpDevicePower.xml"));
  ASSERT_NE(panel, nullptr);
  // The panel has no other owner in this test, so this frees it on every way out, a failed ASSERT
  // included.
  std::unique_ptr<QWidget> owner(panel);
  panel->bind();
  panel->set_kind_code(3);
  auto* container = panel->findChild<QWidget*>(QStringLiteral("device_power_Layout"));
  ASSERT_NE(container, nullptr);
  // isHidden() looks at the widget's own flag. The panel is never shown here, so isVisible() would
  // be false before and after the first status and prove nothing.
  EXPECT_TRUE(container->isHidden());
  panel->ShowStatus({80, 1, 0, 0, 0, 2});
  EXPECT_FALSE(container->isHidden());
  EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("device_power_value"))->text(), QStringLiteral("80%"));
  EXPECT_EQ(panel->findChild<CCircleProgressUI*>(QStringLiteral("device_Power_progress"))->value(), 20);
  // State 5 is unknown, so the picture set by state 1 in the call before has to survive, although
  // the charge has changed.
  panel->ShowStatus({70, 5, 0, 0, 0, 2});
  EXPECT_EQ(panel->status_image(), QStringLiteral("power/powering.png"));
  EXPECT_EQ(panel->phone_text_key(), QStringLiteral("Phone_type_samsung"));
}

TEST(PowerPanel, SaysWhoseChargeItShowsAndWhatItsPictureMeans) {
  // The titles and tips compared below are the English ones, so the shared texts are loaded first.
  // They are cleared at the end because other tests in this program use the same instance.
  ASSERT_TRUE(TextResource::instance().load(skin::folder() + QStringLiteral("/lang/en.json")));
  struct Case {
    int kind;
    const char* title;
    const char* tip;
  };
  for (const Case& c : {Case{3, "Phone", "power_phone_tip"}, Case{2, "Battery", "power_battery_tip"}}) {
    SkinLoader loader;
    auto* panel = qobject_cast<CMpDevicePowerUI*>(loader.load_layout("XML\\CustomControlXML\\MpDevicePower.xml"));
    ASSERT_NE(panel, nullptr);
    std::unique_ptr<QWidget> owner(panel);
    panel->bind();
    panel->set_kind_code(c.kind);
    // Both kinds get the same record, so a difference in title or tip can come only from the kind
    // code.
    panel->ShowStatus({80, 1, 0, 0, 0, 2});
    auto* title = panel->findChild<QLabel*>(QStringLiteral("device_power_title"));
    ASSERT_NE(title, nullptr) << "the card has a title";
    EXPECT_EQ(title->text(), QString::fromLatin1(c.title));
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("device_power_Layout"))->toolTip(),
              TextResource::instance().text(QString::fromLatin1(c.tip)));
    // State 1 means the same for a phone and for a battery, so this tip does not depend on the
    // kind.
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("device_power_status"))->toolTip(), QStringLiteral("Charging"));
  }
  TextResource::instance().clear();
}

TEST(CircleProgress, SweepsItsShareOfTheCircle) {
  CCircleProgressUI ring;
  ring.set_minimum(0);
  ring.set_maximum(100);
  ring.set_value(25);
  // 25 of 100 is a quarter of the circle: 360 * 25 / 100 = 90 degrees.
  EXPECT_EQ(ring.sweep_degrees(), 90);
  ring.set_value(100);
  EXPECT_EQ(ring.sweep_degrees(), 360);
  ring.set_maximum(0);  // an empty range draws no foreground instead of dividing by zero
  EXPECT_EQ(ring.sweep_degrees(), 0);
}

TEST(FunctionTabs, ShowTheirPagesByType) {
  struct Case {
    int type;
    bool keyboard_or_mouse;
    int function_page;
    // Has a value just in the cases where function_page is 0; the other pages have no key page to
    // choose.
    std::optional<int> key_page;
  };
  // Type 4 is the one tried with both flags: page 3 for a keyboard or mouse, otherwise page 0 with
  // key page 2. The unknown type 42 falls back to the pages of type 1.
  for (const Case& c : {Case{1, true, 0, 0}, Case{2, true, 0, 1}, Case{3, true, 1, std::nullopt},
                        Case{4, true, 3, std::nullopt}, Case{4, false, 0, 2}, Case{5, true, 2, std::nullopt},
                        Case{6, false, 0, 1}, Case{7, false, 0, 2}, Case{8, false, 1, std::nullopt},
                        Case{9, true, 4, std::nullopt}, Case{42, true, 0, 0}}) {
    const FunctionPages p = function_pages(c.type, c.keyboard_or_mouse);
    EXPECT_EQ(p.function_page, c.function_page) << "type " << c.type;
    EXPECT_EQ(p.key_function_page, c.key_page) << "type " << c.type;
  }
  EXPECT_EQ(function_type_of_tab("Virtual7.1_Op_tab"), 8);
  // An unknown tab name gives no type at all, unlike an unknown type, which still gets pages.
  EXPECT_EQ(function_type_of_tab("no_tab"), std::nullopt);
}

TEST(FunctionTabs, KindsOfferTheirTabs) {
  // The lists are compared as vectors, so the order of the names counts as well as the names.
  EXPECT_EQ(tab_visibility(1).hide, std::vector<std::string_view>{"cursor_Op_tab"});
  EXPECT_TRUE(tab_visibility(2).hide.empty());
  EXPECT_EQ(tab_visibility(3).hide.size(), 4u);
  EXPECT_EQ(tab_visibility(4).hide.size(), 3u);
  EXPECT_EQ(tab_visibility(7).show,
            (std::vector<std::string_view>{"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}));
  EXPECT_TRUE(tab_visibility(9).hide.empty());
}

TEST(UpdateRow, EachStateShowsItsTextProgressMarkAndCheckBox) {
  // Without loaded texts a label shows its key, so the rows can be compared with the table's
  // text_key whatever language an earlier test had loaded.
  TextResource::instance().clear();
  for (const UpdateStateRow& expected : kUpdateStates) {
    // A new row for each state, so that nothing left by the state before can make a check pass.
    CUpdateInfoListItemUI row;
    ASSERT_TRUE(row.build());
    row.set_row(QStringLiteral("KB"), QStringLiteral("V0204"), QString());
    row.set_state(expected.state);
    SCOPED_TRACE(expected.state);
    // The key is a view and need not end in a null character, so its length is passed along.
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("update_status_text"))->text(),
              QString::fromLatin1(expected.text_key.data(), static_cast<qsizetype>(expected.text_key.size())));
    // The row is never shown, so the hidden flag is asked for; isVisible() would be false in every
    // state.
    EXPECT_EQ(!row.findChild<QProgressBar*>(QStringLiteral("update_progress_value"))->isHidden(), expected.progress);
    EXPECT_EQ(!row.findChild<QWidget*>(QStringLiteral("update_status_ok"))->isHidden(), expected.ok_mark);
    EXPECT_EQ(row.check()->isEnabled(), expected.check_enabled);
    // A property that was never set reads as false here.
    EXPECT_EQ(row.check()->property("grey").toBool(), expected.grey);
    EXPECT_TRUE(row.findChild<QLabel*>(QStringLiteral("updateRev"))->isHidden());  // no new version
  }
}

TEST(UpdateRow, SettingTheSameStateAgainChangesNothing) {
  CUpdateInfoListItemUI row;
  ASSERT_TRUE(row.build());
  row.set_state(1);
  row.check()->setEnabled(false);  // something else changed the box since
  row.set_state(1);
  // Still disabled: the repeated state was recognised and the box was not touched again.
  EXPECT_FALSE(row.check()->isEnabled());
  row.set_state(99);
  // 99 is no known state, so it is ignored and the row stays in state 1.
  EXPECT_EQ(row.state(), 1);
}

TEST(Texts, AMalformedLanguageFileLeavesTheKeysVisible) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bad.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"confirm_btn\": \"OK\",");  // cut off
  // Closing flushes the buffered text to disk; load() opens the file by its path and might
  // otherwise find it empty.
  file.close();
  TextResource texts;
  EXPECT_FALSE(texts.load(path));
  // The entry before the cut was complete, yet it is not taken over: a file that fails to parse
  // contributes nothing.
  EXPECT_EQ(texts.text(QStringLiteral("confirm_btn")), QStringLiteral("confirm_btn"));
  EXPECT_FALSE(texts.load(dir.filePath(QStringLiteral("missing.json"))));
}

TEST(Texts, NumbersGoIntoTheTextWithoutPrintfFormatting) {
  TextResource texts;
  texts.set(QStringLiteral("message_text_16"), QStringLiteral("%s %n about %d too many, %d"));
  // Each %d takes the number, while %s and %n stay as plain text. A printf call would look for
  // arguments that were never passed, and %n would even write to memory.
  EXPECT_EQ(texts.format(QStringLiteral("message_text_16"), 7), QStringLiteral("%s %n about 7 too many, 7"));
}

TEST(Fonts, LanguagesSwitchFacesByTheRule) {
  EXPECT_EQ(font_families_for_language(6, 5), std::nullopt);  // Latin to Latin keeps the fonts
  // Checked first, because the next line dereferences the optional.
  ASSERT_TRUE(font_families_for_language(5, 2));
  EXPECT_EQ(font_families_for_language(5, 2)->first(), QStringLiteral("Verdana Unicode MS"));
  EXPECT_EQ(font_families_for_language(1, -1)->first(), QStringLiteral("Verdana Unicode MS"));
  EXPECT_EQ(font_families_for_language(0, 1)->first(), QString::fromUtf8("汉仪菱心体简"));
  // The first argument decides the face: 15 gives the Thai one here, as 0 gives the Chinese one
  // above.
  EXPECT_EQ(font_families_for_language(15, 0)->first(), QStringLiteral("Noto Sans Thai"));
  // Entry 50 stands for 18 pixels and bold; the family comes from the list passed in.
  const QFont bold = window_font({QStringLiteral("Noto Sans")}, 50);
  EXPECT_EQ(bold.pixelSize(), 18);
  EXPECT_TRUE(bold.bold());
  EXPECT_EQ(window_font({QStringLiteral("Noto Sans")}, 777).pixelSize(), 14);  // unknown: the default entry
}

}  // namespace
}  // namespace corvane
