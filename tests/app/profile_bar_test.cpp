// The profile bar as a user meets it: an export lands where the import
// dialog finds it, a refused import says why, and the profile combo box and
// the name edit look different (the combo box with its arrow).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/program_settings.h"
#include "app/window_rig.h"
#include "device/device_kinds.h"
#include "ui/device_page_ui.h"
#include "ui/device_profile_ui.h"
#include "ui/skin_paths.h"
#include "ui/text_resource.h"

namespace corvane {
namespace {

using testing::DialogAnswerer;
using testing::WindowRig;

class ProfileBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qApp->setStyleSheet(skin::style_sheet());  // the program's look, as at start
    ASSERT_TRUE(rig.init());
    rig.plug(sim_keyboard_spec());
    page = rig.window->page_of(rig.entry(kKeyboardKind));
    ASSERT_NE(page, nullptr);
  }
  void click(const char* name) {
    auto* b = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  void TearDown() override { qApp->setStyleSheet(QString()); }
  QComboBox* combo() const { return page->profile_bar()->combo(); }

  WindowRig rig;
  CDevicePageUI* page = nullptr;
  QTemporaryDir dir;
};

struct ExportCase {
  const char* name;
  const char* chosen;
  const char* written;
};

class ProfileExportTest : public ProfileBarTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ProfileExportTest, TheFileEndsInJsonAndImportsAgain) {
  rig.window->choose_profile_file = [&](bool, const QString&) { return dir.filePath(QString::fromLatin1(GetParam().chosen)); };
  click("device_export_btn");
  const QString written = dir.filePath(QString::fromLatin1(GetParam().written));
  ASSERT_TRUE(QFile::exists(written));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "one file, under the name with \".json\"";
  rig.window->choose_profile_file = [&](bool, const QString&) { return written; };
  click("device_import_btn");
  ASSERT_EQ(combo()->count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Names, ProfileExportTest,
                         ::testing::Values(ExportCase{"bare", "mine", "mine.json"},
                                           ExportCase{"with_suffix", "mine.json", "mine.json"},
                                           ExportCase{"upper_suffix", "MINE.JSON", "MINE.JSON"},
                                           ExportCase{"other_suffix", "mine.txt", "mine.txt.json"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Export offers the profile's own name; importing that file adds the profile
// under the name and chooses it, as the user imported it to use it.
TEST_F(ProfileBarTest, ExportOffersTheProfilesNameAndAnImportIsChosen) {
  ProfileList* list = page->profile_bar()->list();
  const QString name = QString::fromStdString(list->SelectedName());
  QString offered;
  rig.window->choose_profile_file = [&](bool save, const QString& offered_name) {
    if (save) offered = offered_name;
    return dir.filePath(offered_name);
  };
  click("device_export_btn");
  EXPECT_EQ(offered, name + QStringLiteral(".json"));
  const QString written = dir.filePath(offered);
  ASSERT_TRUE(QFile::exists(written));

  rig.window->choose_profile_file = [&](bool, const QString&) { return written; };
  click("device_import_btn");
  ASSERT_EQ(combo()->count(), 2);
  rig.loop.advance(std::chrono::milliseconds(500));  // the bar's choice waits 400 ms, as a user's does
  QApplication::processEvents();
  EXPECT_EQ(list->SelectedIndex(), 1) << "the imported profile is chosen";
  EXPECT_EQ(combo()->currentIndex(), 1);
  EXPECT_EQ(QString::fromStdString(list->SelectedName()), name + QStringLiteral("(1)")) << "named after its file";
  EXPECT_EQ(rig.entry(kKeyboardKind)->device->ProfileName(), list->SelectedIdentifier()) << "and loaded";
}

// Deleting asks with a button that says Delete, in every language.
TEST_F(ProfileBarTest, DeleteAsksWithADeleteButton) {
  {
    DialogAnswerer yes(true);
    click("device_add_btn");
  }
  ASSERT_EQ(combo()->count(), 2);
  const int start_language = rig.window->language();
  for (size_t language = 0; language < rig.window->languages().size(); ++language) {
    rig.window->set_language(static_cast<int>(language));
    DialogAnswerer no(false);
    click("device_sub_btn");
    ASSERT_EQ(no.confirm_texts.size(), 1);
    EXPECT_EQ(no.confirm_texts[0], tr_key(QStringLiteral("confirm_delete_text")));
    EXPECT_NE(no.confirm_texts[0], tr_key(QStringLiteral("confirm_btn"))) << "not the window's plain OK";
  }
  rig.window->set_language(start_language);
  program_settings()->remove(QStringLiteral("LANGUAGE"));
  EXPECT_EQ(combo()->count(), 2) << "cancelled, nothing went";
  DialogAnswerer yes(true);
  click("device_sub_btn");
  EXPECT_EQ(combo()->count(), 1);
}

TEST_F(ProfileBarTest, ARefusedImportSaysWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"garbage", "profile_import_unreadable_text"},
      {R"({"profilename": "n"})", "profile_import_not_profile_text"},
  };
  for (const auto& [text, key] : cases) {
    const QString path = dir.filePath(QStringLiteral("in.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    rig.window->choose_profile_file = [&](bool, const QString&) { return path; };
    DialogAnswerer ok(true);
    click("device_import_btn");
    ASSERT_EQ(ok.texts.size(), 1) << text;
    EXPECT_EQ(ok.texts[0], tr_key(QString::fromLatin1(key))) << text;
    EXPECT_NE(ok.texts[0], QString::fromLatin1(key)) << "the language has words for it";
  }
  EXPECT_EQ(combo()->count(), 1);
}

// The colour of the middle of a control's left edge area, as drawn.
QColor fill_of(QWidget* w) {
  const QImage image = w->grab().toImage();
  return image.pixelColor(6, image.height() / 2);
}

TEST_F(ProfileBarTest, TheComboBoxAndTheNameEditLookDifferentAndTheComboHasAnArrow) {
  rig.window->bring_to_front();
  QLineEdit* edit = page->profile_bar()->name_edit();
  ASSERT_NE(edit, nullptr);
  edit->clear();
  EXPECT_NE(fill_of(combo()), fill_of(edit));

  // The arrow: the right end of the combo box holds pixels of a colour that
  // its own fill does not have.
  const QImage image = combo()->grab().toImage();
  const QColor fill = fill_of(combo());
  int marked = 0;
  for (int x = image.width() - 22; x < image.width() - 2; ++x)
    for (int y = 2; y < image.height() - 2; ++y)
      if (qAbs(image.pixelColor(x, y).lightness() - fill.lightness()) > 60) ++marked;
  EXPECT_GT(marked, 6) << "an arrow is drawn";
}

}  // namespace
}  // namespace corvane
