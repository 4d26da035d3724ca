// The headset page on the demo headset, clicked by control name: what the
// simulated chip and the profile file hold afterwards, and which controls a
// chip without some features leaves out.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "headset/hs6533_device.h"
#include "profile/json_file.h"
#include "sim/sim_devices.h"
#include "sim/sim_headset_chip.h"
#include "ui/device_page_ui.h"
#include "ui/headset/headset_page_ui.h"
#include "ui/lighting/light_control_ui.h"
#include "ui/skin_paths.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

// The headset row names the simulated headset before the window copies the
// table; the chip each headset gets is kept here.
struct DemoHeadset {
  // An empty `support_feature` leaves the simulated chip with its default, which offers every
  // feature.
  explicit DemoHeadset(std::string support_feature = {}) {
    set_headset_identity(sim_headset_identity());
    // The callback captures `this`, so the object must stay at one address and outlive every call
    // of the factory.
    set_headset_library_factory([this, support_feature](const SupportedInterface&) {
      auto owned = std::make_unique<SimHeadsetChip>();
      if (!support_feature.empty()) owned->set_support_feature(support_feature);
      // The raw pointer is taken before ownership passes to the caller, and is good only as long
      // as the new owner keeps the chip.
      chip = owned.get();
      return owned;
    });
  }
  // Identity and factory are set through free functions and would otherwise carry over into the
  // next test.
  ~DemoHeadset() {
    set_headset_identity({});
    set_headset_library_factory(nullptr);
  }
  SimHeadsetChip* chip = nullptr;
};

class HeadsetPageTest : public ::testing::Test {
 protected:
  // The order is fixed: the demo headset first, then the window, then the plug. The page exists
  // only after the plug, and the chip only once the device has been read.
  void open(std::string support_feature = {}) {
    demo = std::make_unique<DemoHeadset>(std::move(support_feature));
    rig = std::make_unique<WindowRig>();
    ASSERT_TRUE(rig->init());
    rig->plug(sim_headset_spec());
    page = rig->window->page_of(rig->entry(kHeadsetKind));
    ASSERT_NE(page, nullptr) << "the headset has its page";
    ui = page->findChild<CHeadsetPageUI*>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(demo->chip, nullptr) << "the first read started the chip";
  }
  void TearDown() override {
    // The window goes before the demo headset, because the factory it may call refers to that
    // object.
    rig.reset();
    demo.reset();
  }

  template <typename T = QWidget>
  T* find(const char* name) {
    // A missing control is reported by name without ending the test. The result is then null,
    // which `click`, `slide` and `shown` check for.
    T* w = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(const char* name) {
    if (auto* b = find<QAbstractButton>(name)) b->click();
    // Handles events still queued after the click, so the checks that follow see the finished
    // state.
    QApplication::processEvents();
  }
  void slide(const char* name, int value) {
    // Qt signals a change only when the value differs, so sliding to the current position triggers
    // nothing.
    if (auto* s = find<QSlider>(name)) s->setValue(value);
    QApplication::processEvents();
  }
  bool shown(const char* name) {
    QWidget* w = find(name);
    // Asks whether the control would be visible if the page were, so the window need not be on
    // screen. A hidden parent counts too, which is why tests click a tab before asking about its
    // controls.
    return w != nullptr && w->isVisibleTo(page);
  }
  // Reads the file anew on each call, so it shows what was really written and not what the page
  // holds in memory.
  Json::Value stages() { return JsonFile::Read(ui->device().profile().ProfilePath())["Device"][0]["SystemSetStages"]; }
  // -999 stands for a property the chip has no value for; no test expects it, so a missing
  // property fails the comparison.
  double chip(const char* property) { return demo->chip->value(property).value_or(-999); }

  std::unique_ptr<DemoHeadset> demo;
  std::unique_ptr<WindowRig> rig;
  // Both pointers belong to the window and are good only until `TearDown` drops the rig.
  CDevicePageUI* page = nullptr;
  CHeadsetPageUI* ui = nullptr;
};

TEST_F(HeadsetPageTest, EveryControlReachesTheChipAndTheProfile) {
  open();
  click("6533_voice_Op_tab");
  EXPECT_TRUE(shown("6533_eq_hz_slider_0"));
  EXPECT_FALSE(shown("hs_eq_unsupported_text"));

  click("6533_eq_option_4");
  EXPECT_EQ(stages()["EqType"].asInt(), 4);
  EXPECT_EQ(chip("EQ_Slider1"), 4);  // shipped preset 4
  EXPECT_EQ(find<QSlider>("6533_eq_hz_slider_0")->value(), 4);

  // Preset 4 is active here, so moving one band must also switch the page to option 13, the custom
  // equaliser.
  slide("6533_eq_hz_slider_2", 7);
  EXPECT_EQ(chip("EQ_Slider3"), 7);
  EXPECT_TRUE(find<QAbstractButton>("6533_eq_option_13")->isChecked());
  EXPECT_TRUE(shown("custom_eq_option_layout"));

  find<QLineEdit>("custom_eq_name_edit")->setText(QStringLiteral("Bass"));
  click("hs_EQ_btn_save");
  EXPECT_EQ(find<QComboBox>("custom_eq_name_combo")->currentText(), QStringLiteral("Bass"));
  const Json::Value block = JsonFile::Read(ui->device().profile().ProfilePath())["Device"][0];
  EXPECT_EQ(block["CustomEQNameInfo"][0]["Name"].asString(), "Bass");
  // Entry 0 is the one just saved, and its band 2 holds the 7 set with the slider above.
  EXPECT_EQ(block["CustomEQHzValueInfo"][0][2]["value"].asInt(), 7);

  click("hs_EQ_btn_delete");
  EXPECT_TRUE(find<QAbstractButton>("6533_eq_option_1")->isChecked()) << "the last custom one gone: preset 1";
  EXPECT_FALSE(shown("custom_eq_option_layout"));
  {
    // The answerer is in place before the click that raises the message, and records its text.
    DialogAnswerer answer(true);
    click("6533_eq_option_13");
    click("hs_EQ_btn_save");
    ASSERT_EQ(answer.texts.size(), 1);
    // The only saved equaliser was deleted, so saving without a name has no target and the user is
    // told so.
    EXPECT_EQ(answer.texts[0], TextResource::instance().text(QStringLiteral("hs_eq_no_selection_text")));
  }

  slide("6533_MicIn_slider", 37);
  // The chip receives a float, and 0.37f is not exactly 0.37, hence the tolerance.
  EXPECT_NEAR(chip("VolumeScalarControl"), 0.37, 1e-6);
  EXPECT_EQ(stages()["MicInValue"].asInt(), 37);
  // The simulated range runs from -40 to 12 dB, so 0.37 of its 52 dB is 19.24, and -40 + 19.24
  // gives -20.76.
  EXPECT_EQ(find<QLabel>("6533_MicIn_db")->text(), QStringLiteral("-20.76 dB"));  // the chip's reading
  EXPECT_EQ(find<QSlider>("6533_MicIn_slider")->toolTip(), QStringLiteral("-40.00 … 12.00 dB (0.50 dB)"));
  click("6533_MicIn_option");
  EXPECT_EQ(chip("MuteControl"), 1);
  // The two values run opposite ways: the chip's mute is 1 while the stored select value is 0.
  EXPECT_EQ(stages()["MicInSelect"].asInt(), 0);
  slide("6533_MicMoniter_slider", 60);
  EXPECT_NEAR(chip("AAVolumeScalarControl"), 0.6, 1e-6);

  click("magic_Op_tab");
  // The voices stay disabled until the voice changer is switched on.
  EXPECT_FALSE(find("magic_option_layout")->isEnabled());
  click("magic_enable_option");
  EXPECT_TRUE(find("magic_option_layout")->isEnabled());
  EXPECT_EQ(chip("Enable_MAGICVOICE"), 1);
  click("magic_option_2");
  // The chip counts voices from 0 and the profile from 1, so option 2 is selection 1 on the chip
  // and 2 in the file.
  EXPECT_EQ(chip("MagicVoice_Selection"), 1);
  EXPECT_EQ(stages()["MagicType"].asInt(), 2);
}

TEST_F(HeadsetPageTest, WhatTheChipCannotDoIsHiddenWithOneLineSayingWhy) {
  // Microphone level and mute and monitoring only, as the Linux layer offers them.
  open("7,0,0,0,0,0,0");
  click("6533_voice_Op_tab");
  EXPECT_FALSE(shown("6533_eq_hz_slider_0"));
  EXPECT_TRUE(shown("hs_eq_unsupported_text"));
  EXPECT_TRUE(shown("6533_MicIn_slider"));
  EXPECT_FALSE(shown("hs_mic_unsupported_text"));
  EXPECT_TRUE(shown("6533_MicMoniter_slider"));
  click("magic_Op_tab");
  EXPECT_FALSE(shown("magic_enable_option"));
  EXPECT_TRUE(shown("hs_magic_unsupported_text"));
  // `isHidden` looks at the tab button's own state, whatever its parents do.
  EXPECT_TRUE(find("Virtual7.1_Op_tab")->isHidden()) << "no surround to switch: no surround tab";
}

TEST_F(HeadsetPageTest, TheSurroundTabSwitchesTheChipsSurroundAndSaysWhatItDoes) {
  open();  // the simulated chip offers every feature
  ASSERT_FALSE(find("Virtual7.1_Op_tab")->isHidden());
  click("Virtual7.1_Op_tab");
  EXPECT_TRUE(shown("hs_surround_check"));
  EXPECT_FALSE(shown("hs_surround_unsupported_text"));
  bool explained = false;
  // Looks for the explanation by its text key among the labels around the check box, so the test
  // holds in any language. An empty label does not count.
  for (QLabel* label : find("hs_surround_check")->parentWidget()->findChildren<QLabel*>())
    explained |= label->property("textKey").toString() == QStringLiteral("hs_surround_what_text") && !label->text().isEmpty();
  EXPECT_TRUE(explained) << "the tab says what surround does";
  EXPECT_FALSE(find<QAbstractButton>("hs_surround_check")->isChecked());
  click("hs_surround_check");
  EXPECT_EQ(chip("XearSurrHP_Enable"), 1);
  click("hs_surround_check");
  EXPECT_EQ(chip("XearSurrHP_Enable"), 0);
}

TEST_F(HeadsetPageTest, WithoutTheChipLayerThereIsNoSurroundTab) {
  // This test skips `open()`, so no library factory is set and the device gets no chip. The
  // identity must then be set here and cleared at the end, as there is no demo object to do it.
  set_headset_identity(sim_headset_identity());
  rig = std::make_unique<WindowRig>();
  ASSERT_TRUE(rig->init());
  rig->plug(sim_headset_spec());
  page = rig->window->page_of(rig->entry(kHeadsetKind));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(find("Virtual7.1_Op_tab")->isHidden());
  EXPECT_FALSE(find("6533_voice_Op_tab")->isHidden()) << "the sound tab works on stored values";
  set_headset_identity({});
}

TEST_F(HeadsetPageTest, TheLightingTabHasTheLightingPanelOfEveryOtherKind) {
  open();
  click("deng_Op_tab");
  auto* panel = page->findChild<CLightControlUI*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisibleTo(page));
  auto* modes = find<QComboBox>("light_combo_modeSelect");
  ASSERT_EQ(modes->count(), 9) << "the headset's mode list";
  // The item data is the text key, which stays the same in every language.
  EXPECT_EQ(modes->itemData(3).toString(), QStringLiteral("light_mode_static"));
  EXPECT_EQ(find<QSlider>("deng_light_slider")->maximum(), 4);
  EXPECT_EQ(find<QLabel>("light_mode_source_label")->text(), TextResource::instance().text(QStringLiteral("light_mode_host_text")))
      << "the program drives the headset's lights: they do not run when it is closed";

  modes->setCurrentIndex(3);
  QApplication::processEvents();
  find<QAbstractButton>("color_option_0")->click();
  // The choice has to arrive in three places: the device's parameters, the profile file and the
  // running effect.
  const LightInfoRecord record = ui->device().GetLightParams();
  EXPECT_EQ(record.mode, 3);
  const Json::Value light = JsonFile::Read(ui->device().profile().ProfilePath())["Device"][0]["LightInfo"];
  EXPECT_EQ(light["SelectItem"].asInt(), 3);
  EXPECT_EQ(ui->device().lighting().record().mode, 3) << "the running effect follows the panel";
  // The expected colour is read from the panel's first swatch, so changing the palette does not
  // break the test.
  const QColor swatch = QColor::fromRgba(panel->swatch_colour(0));
  EXPECT_EQ(light["Red"].asInt(), swatch.red());
  EXPECT_EQ(light["Green"].asInt(), swatch.green());
  EXPECT_EQ(light["Blue"].asInt(), swatch.blue());
}

TEST_F(HeadsetPageTest, EveryTextOfThePageExistsInEveryLanguage) {
  open();
  QStringList keys;
  // Keys are collected from the widgets themselves, hidden ones included, so a text added to the
  // page is covered without touching this test.
  for (QWidget* w : page->findChildren<QWidget*>())
    for (const char* property : {"textKey", "placeholderKey"})
      if (const QVariant key = w->property(property); key.isValid()) keys << key.toString();
  // These texts appear in messages and not on a widget, so the search above cannot find them.
  keys << QStringLiteral("hs_eq_no_selection_text") << QStringLiteral("hs_eq_list_full_text")
       << QStringLiteral("hs_eq_name_exists_text") << QStringLiteral("hs_eq_bad_name_text");
  // Guards against an empty list, with which the language checks would pass without testing
  // anything.
  ASSERT_GT(keys.size(), 30);
  for (const char* language : {"en", "zh_CN", "zh_TW"}) {
    // Each language file is read directly, so all three are checked whichever language the program
    // is using.
    QFile file(skin::folder() + QStringLiteral("/lang/") + QString::fromLatin1(language) + QStringLiteral(".json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject texts = QJsonDocument::fromJson(file.readAll()).object();
    for (const QString& key : keys) EXPECT_TRUE(texts.contains(key)) << language << " lacks " << key.toStdString();
  }
}

}  // namespace
}  // namespace corvane
