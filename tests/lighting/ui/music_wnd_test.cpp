// The music style window opened from the keyboard's lighting tab: what
// "AudioFile.json" in the user folder and the window's set hold after tabs,
// sliders, name edits, acceptance and cancel, and after a profile reset.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "lighting/music/audio_style_file.h"
#include "platform/paths.h"
#include "ui/device_page_ui.h"
#include "ui/music/music_wnd.h"
#include "ui/text_resource.h"
#include "app/language.h"
#include <QLabel>

namespace corvane {
namespace {

using lighting::music::AudioStyleSet;
using testing::WindowRig;

// Opens the music style window through its button and checks that edits reach the user's style
// file and the main window's set when accepted, and neither when cancelled. The open window has a
// working set of its own, read through styles(); okbtn writes it out, closebtn drops it. The
// fixture supplies the rig, the opener, a lookup by name and one standard edit shared by several
// tests. Further tests cover a failed save, translated default names, the value labels and a
// profile reset.
class MusicWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.init());
    rig.plug(sim_keyboard_spec());
    page = rig.window->page_of(rig.entry(kKeyboardKind));
    ASSERT_NE(page, nullptr);
  }
  // Clicks the button and returns whatever window the main window then holds, so calling it with
  // the window open also tests that no second one appears.
  MusicWnd* open() {
    auto* button = page->findChild<QAbstractButton*>(QStringLiteral("music_setting_btn"));
    EXPECT_NE(button, nullptr);
    if (button == nullptr) return nullptr;
    button->click();
    QApplication::processEvents();
    return rig.window->music_window();
  }
  template <typename T>
  T* in(MusicWnd* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static std::filesystem::path user_file() { return paths::user_folder() / lighting::music::kAudioStyleFileName; }
  static std::filesystem::path shipped_file() {
    return paths::default_data_folder() / lighting::music::kAudioStyleFileName;
  }
  // Edits the window: style 3 selected, its green 200, the first name emptied and left.
  void edit(MusicWnd* w) {
    // Tab names count from 1 and style indexes from 0, so tab 3 is styles().selected == 2.
    in<QAbstractButton>(w, "audio_select_tab3")->click();
    in<QSlider>(w, "audio_g_slider")->setValue(200);
    auto* name = in<QLineEdit>(w, "audio_edit_name1");
    name->setText(QString());
    // setText does not emit textEdited, which Qt keeps for changes by the user, so the signal is
    // emitted by hand to make the change count as typing.
    name->textEdited(QString());
    // The focus loss is sent straight to the field, so the test does not depend on the window
    // really having keyboard focus.
    QFocusEvent left(QEvent::FocusOut);
    QApplication::sendEvent(name, &left);
  }

  WindowRig rig;
  // Belongs to the rig's window and is not deleted here.
  CDevicePageUI* page = nullptr;
};

TEST_F(MusicWndTest, AcceptedEditsAreSavedToTheUserFileAndCancelledOnesAreNot) {
  const AudioStyleSet before = rig.window->music_styles();
  // File and window must agree at the start, because both are later compared with a set derived
  // from this one.
  ASSERT_EQ(lighting::music::ReadAudioStyles(user_file()), before);
  // Cancel runs first: it must leave everything as it was, so the accepting round also starts from
  // the same set.
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "okbtn" : "closebtn");
    MusicWnd* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(MusicWnd::kWidth, MusicWnd::kHeight));
    EXPECT_EQ(open(), w) << "one window at a time";
    edit(w);
    EXPECT_EQ(in<QLineEdit>(w, "audio_edit_name1")->text(), TextResource::instance().text(QStringLiteral("music_style_name_1")))
        << "the default name, in the interface language";
    in<QAbstractButton>(w, accept ? "okbtn" : "closebtn")->click();
    QApplication::processEvents();
    // Accepting changes three things: the selected style is index 2, its green is 200, and the
    // emptied first name is stored as the default in its stored form, although the field showed it
    // in the interface language.
    AudioStyleSet expected = before;
    if (accept) {
      expected.selected = 2;
      expected.colours[2].green = 200;
      expected.names[0] = "第一组";
    }
    EXPECT_EQ(lighting::music::ReadAudioStyles(user_file()), expected);
    EXPECT_EQ(rig.window->music_styles(), expected);
  }
}

TEST_F(MusicWndTest, ATabLoadsItsColourIntoTheSlidersAndASliderSetsOnlyThatStyle) {
  MusicWnd* w = open();
  ASSERT_NE(w, nullptr);
  const std::array<const char*, 3> sliders = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
  // Four styles share three sliders: 0 sets red to 10, 1 green to 11, 2 blue to 12 and 3 red again
  // to 13. If a slider wrote to more than the selected style, style 0 would read 13 in the second
  // loop.
  for (int style = 0; style < 4; ++style) {
    in<QAbstractButton>(w, ("audio_select_tab" + std::to_string(style + 1)).c_str())->click();
    in<QSlider>(w, sliders[static_cast<size_t>(style % 3)])->setValue(10 + style);
  }
  // A separate pass, run once every value is set, so each tab has to bring its own colour back.
  for (int style = 0; style < 4; ++style) {
    in<QAbstractButton>(w, ("audio_select_tab" + std::to_string(style + 1)).c_str())->click();
    EXPECT_EQ(w->styles().selected, style);
    EXPECT_EQ(in<QSlider>(w, sliders[static_cast<size_t>(style % 3)])->value(), 10 + style) << "style " << style;
  }
}

TEST_F(MusicWndTest, AStyleFileThatCannotBeSavedIsToldAndTheWindowKeepsItsValues) {
  const AudioStyleSet before = rig.window->music_styles();
  MusicWnd* w = open();
  ASSERT_NE(w, nullptr);
  edit(w);
  // A copy, taken before the failed save, to compare with the window's values afterwards.
  const AudioStyleSet edited = w->styles();
  // A folder where the file should be: the file cannot be written.
  std::filesystem::remove(user_file());
  // A directory under the file's name makes the write fail without changing any permissions.
  std::filesystem::create_directory(user_file());
  {
    // Has to exist before the click, since it answers the message that the failed save brings up
    // and records its text.
    testing::DialogAnswerer answer(true);
    in<QAbstractButton>(w, "okbtn")->click();
    QApplication::processEvents();
    ASSERT_EQ(answer.texts.size(), 1);
    EXPECT_EQ(answer.texts[0], TextResource::instance().text(QStringLiteral("music_save_failed_text")));
  }
  ASSERT_EQ(rig.window->music_window(), w) << "the window stays open";
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->styles(), edited) << "with the values the user set";
  EXPECT_EQ(in<QSlider>(w, "audio_g_slider")->value(), 200);
  EXPECT_EQ(rig.window->music_styles(), before) << "nothing was kept";

  // Removes the directory, which is still empty, so the path is free and the second okbtn can
  // write the file.
  std::filesystem::remove(user_file());
  in<QAbstractButton>(w, "okbtn")->click();
  QApplication::processEvents();
  EXPECT_EQ(lighting::music::ReadAudioStyles(user_file()), edited) << "the second try saves";
  EXPECT_EQ(rig.window->music_styles(), edited);
  MusicWnd* after = rig.window->music_window();  // closed; deleted when the loop gets to it
  EXPECT_TRUE(after == nullptr || !after->isVisible()) << "and closes the window";
}

TEST_F(MusicWndTest, DefaultNamesShowInTheInterfaceLanguageAndAreStoredAsTheyStand) {
  // Goes through each language in the configured list; the window is closed at the end of a round
  // so that the next one opens under the new language.
  for (const LanguageEntry& language : read_language_list(language_config_path())) {
    SCOPED_TRACE(language.file.toStdString());
    rig.window->set_language(language.id);
    // A resource of the test's own, loaded from the language file, gives the expected text without
    // relying on the instance the interface uses.
    TextResource texts;
    ASSERT_TRUE(texts.load(language_file_path(language)));
    MusicWnd* w = open();
    ASSERT_NE(w, nullptr);
    // The stored name is the same in every language; what changes is the text shown for it.
    ASSERT_EQ(w->styles().names[1], "第二组") << "the shipped file keeps the default names";
    const QString second = texts.text(QStringLiteral("music_style_name_2"));
    EXPECT_EQ(in<QLineEdit>(w, "audio_edit_name2")->text(), second);
    EXPECT_EQ(in<QAbstractButton>(w, "audio_select_tab2")->toolTip(), second) << "the tab carries the style's name";
    EXPECT_FALSE(in<QAbstractButton>(w, "audio_select_tab2")->text().isEmpty());
    in<QAbstractButton>(w, "closebtn")->click();
    QApplication::processEvents();
  }
  // A name of the user's own is shown and stored as typed.
  MusicWnd* w = open();
  ASSERT_NE(w, nullptr);
  auto* name = in<QLineEdit>(w, "audio_edit_name4");
  name->setText(QStringLiteral("Bass"));
  name->textEdited(name->text());
  // The tab's tooltip follows the typing at once, before anything is accepted.
  EXPECT_EQ(in<QAbstractButton>(w, "audio_select_tab4")->toolTip(), QStringLiteral("Bass"));
  in<QAbstractButton>(w, "okbtn")->click();
  QApplication::processEvents();
  EXPECT_EQ(lighting::music::ReadAudioStyles(user_file()).names[3], "Bass");
  // Saving writes the whole set, so this shows that the translated text on display did not replace
  // the stored default.
  EXPECT_EQ(lighting::music::ReadAudioStyles(user_file()).names[1], "第二组") << "an untouched default stays as stored";
}

TEST_F(MusicWndTest, EverySliderShowsItsValue) {
  MusicWnd* w = open();
  ASSERT_NE(w, nullptr);
  const std::array<const char*, 3> sliders = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
  const std::array<const char*, 3> values = {"audio_r_value", "audio_g_value", "audio_b_value"};
  for (size_t c = 0; c < 3; ++c) {
    // The values 17, 18 and 19 differ, so a label wired to another colour's slider would show the
    // wrong number.
    in<QSlider>(w, sliders[c])->setValue(static_cast<int>(17 + c));
    EXPECT_EQ(in<QLabel>(w, values[c])->text(), QString::number(17 + c));
  }
  // Here the sliders are changed by the tab and not by the user, and the label still has to
  // follow.
  in<QAbstractButton>(w, "audio_select_tab2")->click();
  const lighting::Rgb second = w->styles().colours[1];
  EXPECT_EQ(in<QLabel>(w, "audio_g_value")->text(), QString::number(second.green)) << "a tab shows its colour's values";
}

TEST_F(MusicWndTest, AProfileResetRestoresTheShippedStyles) {
  MusicWnd* w = open();
  ASSERT_NE(w, nullptr);
  edit(w);
  in<QAbstractButton>(w, "okbtn")->click();
  QApplication::processEvents();
  const AudioStyleSet shipped = lighting::music::ReadAudioStyles(shipped_file());
  // Makes sure the accepted edit really moved the user file away from the shipped one; otherwise
  // the comparisons after the reset would prove nothing.
  ASSERT_NE(lighting::music::ReadAudioStyles(user_file()), shipped);
  {
    // Lives just for this block and answers yes to the dialogs that the reset raises.
    testing::DialogAnswerer yes(true);
    rig.window->notify(Notification{QStringLiteral("click"), QStringLiteral("device_reset_btn")});
  }
  EXPECT_EQ(lighting::music::ReadAudioStyles(user_file()), shipped);
  EXPECT_EQ(rig.window->music_styles(), shipped);
}

}  // namespace
}  // namespace corvane
