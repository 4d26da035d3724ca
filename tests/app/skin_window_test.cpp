// The skin window and the main window's background: the choice reaches the
// window, is kept in "main.ini" and shown again by the next window; a broken
// file or a picture that cannot be read leaves the layout's background.
#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

#include "app/skin_background.h"
#include "app/skin_choice.h"
#include "app/skin_frame.h"
#include "app/window_rig.h"
#include "ui/skin_paths.h"

namespace corvane {
namespace {

using testing::WindowRig;

// A failed open marks the test as failed but returns from this helper alone; the calling test goes
// on. The bytes are flushed when the file object goes out of scope.
void write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A file that cannot be opened reads as empty, the same as a file with nothing in it.
QByteArray read_file(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- main.ini -------------------------------------------------------------

struct IniCase {
  // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  QByteArray text;
  // What the reader should return; no value means that the text holds no usable choice.
  std::optional<SkinChangedParam> choice;
};

class SkinIniRead : public ::testing::TestWithParam<IniCase> {};

TEST_P(SkinIniRead, TakesAUsableChoiceAndNothingElse) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("main.ini"));
  write_file(path, GetParam().text);
  EXPECT_EQ(read_skin_choice(path), GetParam().choice);
}

// Flag 0 makes IMAGE a picture path, and another number, 1 or 7 here, makes it a colour in decimal
// or hex. 4278190335 is 0xFF0000FF, opaque blue. Section and key names match in either case,
// spaces around the equals sign are dropped, and IMAGE=x under [Other] is passed over. The binary
// case gives its length because its first byte is zero, which would otherwise end the text at
// once.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinIniRead,
    ::testing::Values(
        IniCase{"Picture", "[SKINIMAGE]\nFLAGS=0\nIMAGE=/home/u/sea view.png\n",
                SkinChangedParam{false, 0, QStringLiteral("/home/u/sea view.png")}},
        IniCase{"ColourWithWindowsLineEnds", "[Other]\nIMAGE=x\r\n[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=4278190335\r\n",
                SkinChangedParam{true, 0xFF0000FF, {}}},
        IniCase{"HexColourAnyFlag", "[skinimage]\nflags = 7\nimage = 0xFF102030\n", SkinChangedParam{true, 0xFF102030, {}}},
        IniCase{"EmptyFile", QByteArray(), std::nullopt},
        IniCase{"KeysOutsideTheSection", "FLAGS=0\nIMAGE=common/skin/skin_1.png\n", std::nullopt},
        IniCase{"FlagsNoNumber", "[SKINIMAGE]\nFLAGS=image\nIMAGE=a.png\n", std::nullopt},
        IniCase{"EmptyImage", "[SKINIMAGE]\nFLAGS=0\nIMAGE=\n", std::nullopt},
        IniCase{"ColourNoNumber", "[SKINIMAGE]\nFLAGS=1\nIMAGE=red\n", std::nullopt},
        IniCase{"Binary", QByteArray("\x00\xff[SKINIMAGE\x00\nFLAGS=\x01\n", 18), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkinIniWrite, ReplacesItsSectionKeepsOthersAndRefusesPathsWithLineBreaks) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("main.ini"));
  // The section to replace sits between two others, so the checks see whether the text before it
  // and after it survives.
  write_file(path, "[WINDOW]\nX=5\n[SKINIMAGE]\nFLAGS=0\nIMAGE=old.png\n[Z]\nY=1\n");
  const SkinChangedParam colour{true, 0xFF112233, {}};
  ASSERT_TRUE(write_skin_choice(path, colour));
  EXPECT_EQ(read_skin_choice(path), colour);
  const QByteArray text = read_file(path);
  EXPECT_TRUE(text.contains("[WINDOW]\nX=5\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("[Z]\nY=1\n")) << text.toStdString();
  // One heading means that the old section was replaced; a second one appended at the end would
  // leave two choices in the file.
  EXPECT_EQ(text.count("[SKINIMAGE]"), 1) << text.toStdString();
  EXPECT_FALSE(text.contains("old.png")) << text.toStdString();

  // A line break would start a line of its own in the file.
  EXPECT_FALSE(write_skin_choice(path, SkinChangedParam{false, 0, QStringLiteral("/tmp/a\n[SKINIMAGE]\nFLAGS=1")}));
  // A refused choice leaves the file byte for byte as it was, so the earlier choice stays in
  // force.
  EXPECT_EQ(read_file(path), text);
}

// ---- painting -------------------------------------------------------------

TEST(SkinBackgroundPaint, ColourOrPictureIsPaintedAndAnUnreadablePictureLeavesTheLayout) {
  QTemporaryDir dir;
  const QString not_a_picture = dir.filePath(QStringLiteral("notes.png"));
  // The name ends in .png but the content is plain text, so the file exists and fails only when it
  // is decoded as a picture.
  write_file(not_a_picture, "these are words, not a picture");
  QImage stock(skin_image_file(QLatin1String(kStockSkinImages[1])));
  ASSERT_FALSE(stock.isNull());

  QWidget parent;
  // Plays the part of the layout's background: the colour that must come through whenever no skin
  // is painted.
  parent.setStyleSheet(QStringLiteral("background: rgb(1, 2, 3);"));
  parent.resize(200, 143);
  auto* root = new QWidget(&parent);
  root->setObjectName(QStringLiteral("root"));
  root->resize(200, 143);
  SkinBackground background(root);
  // grab() renders the widget into a pixmap even though it was never shown, so each call sees the
  // current background.
  auto pixel = [&](int x, int y) { return parent.grab().toImage().pixelColor(x, y); };

  EXPECT_TRUE(background.apply(SkinChangedParam{true, 0xFF20A040, {}}));
  EXPECT_EQ(pixel(100, 70), QColor(0x20, 0xA0, 0x40));
  // The property on the root tells the rest of the window whether a skin is on; it has to follow
  // every change of background.
  EXPECT_TRUE(root->property("skinned").toBool());

  // The stock picture is twice the size: its centre lands in the centre.
  EXPECT_TRUE(background.apply(SkinChangedParam{false, 0, QLatin1String(kStockSkinImages[1])}));
  // The parent is 200 by 143, so a picture of twice that size is 400 by 286 with its centre at
  // (200, 143). Halved, that is (100, 71.5), which is why row 71 is read below.
  const QColor centre = stock.pixelColor(stock.width() / 2, stock.height() / 2);
  const QColor painted = pixel(100, 71);
  // Scaling blends neighbouring pixels, so each channel may be off by up to 8.
  EXPECT_NEAR(painted.red(), centre.red(), 8);
  EXPECT_NEAR(painted.green(), centre.green(), 8);
  EXPECT_NEAR(painted.blue(), centre.blue(), 8);

  // The first round starts with the stock picture still painted, so a failed apply() must also
  // take the old skin away and not merely skip the new one.
  for (const QString& unreadable : {not_a_picture, dir.filePath(QStringLiteral("gone.png"))}) {
    EXPECT_FALSE(background.apply(SkinChangedParam{false, 0, unreadable})) << unreadable.toStdString();
    EXPECT_FALSE(background.shown().has_value());
    EXPECT_FALSE(root->property("skinned").toBool());
    EXPECT_EQ(pixel(100, 70), QColor(1, 2, 3));
  }
}

// ---- the window -----------------------------------------------------------

class SkinWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.init()); }

  // The program as the next start finds it: a new window on the same folders.
  void restart() {
    // The old window has to go first: a plain assignment would build the new one while the old
    // still lived. Pointers to the old window's child widgets are dead from here on.
    rig.window.reset();
    rig.window = std::make_unique<CMainWnd>(rig.sim, rig.loop);
    // The rig's constructor set this on its own first window only. Without it the new window's
    // device work would leave the test's thread, which the virtual-time loop cannot serve.
    rig.window->devices().set_worker_threading(DeviceWorker::Threading::caller);
    ASSERT_TRUE(rig.init());
  }
  // Opens the skin window the way a user does, through the main window's button, and returns null
  // if that button is not found.
  CSkinFrame* open() {
    auto* button = qobject_cast<QAbstractButton*>(rig.control("skinbtn"));
    if (button == nullptr) return nullptr;
    button->click();
    return rig.window->skin_window();
  }
  void click(CSkinFrame* frame, const char* name) {
    auto* button = frame->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  // What the window paints now, as opposed to what main.ini holds; no value means the layout's own
  // background. The two can differ after a refused picture.
  std::optional<SkinChangedParam> shown() const { return rig.window->skin_background()->shown(); }

  WindowRig rig;
};

TEST_F(SkinWindowTest, AStockPictureIsShownAgainAfterARestart) {
  EXPECT_FALSE(shown().has_value());  // the layout's own background at first
  CSkinFrame* frame = open();
  ASSERT_NE(frame, nullptr);
  // The number in the button's name is the index in kStockSkinImages, counted from zero.
  click(frame, "skin_image_2");
  const SkinChangedParam stock{false, 0, QLatin1String(kStockSkinImages[2])};
  EXPECT_EQ(shown(), stock);
  // The choice is on disk right after the click, so it does not depend on the program ending in
  // order.
  EXPECT_EQ(read_skin_choice(skin_ini_path()), stock);

  restart();
  EXPECT_EQ(shown(), stock);
  EXPECT_TRUE(rig.control("root")->property("skinned").toBool());
}

TEST_F(SkinWindowTest, EveryKindOfChoiceReachesTheWindowAndOnlyAShownOneIsKept) {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("mine.png"));
  // A stock picture is kept under a relative name, so it is resolved first. The copy gives a real
  // picture at an absolute path, like one from the user's own folder.
  ASSERT_TRUE(QFile::copy(skin::image_path(QLatin1String(kStockSkinImages[0])), picture));
  const QString words = dir.filePath(QStringLiteral("words.png"));
  write_file(words, "not a picture");

  CSkinFrame* frame = open();
  ASSERT_NE(frame, nullptr);
  QString file_to_choose;
  // Both dialogs are replaced by functions, so nothing waits for a user. An empty file name stands
  // for a cancelled dialog.
  frame->choose_image_file = [&] { return file_to_choose; };
  frame->choose_colour = [](QColor) { return std::optional<QColor>(QColor(10, 20, 30)); };
  auto* status = frame->findChild<QLabel*>(QStringLiteral("skin_status"));
  ASSERT_NE(status, nullptr);

  struct Step {
    const char* button;
    QString file;                            // what the file dialog answers
    std::optional<SkinChangedParam> kept;    // main.ini afterwards
    bool told;                               // the window says it was not taken
  };
  const SkinChangedParam mine{false, 0, picture};
  // QColor(10, 20, 30) from the colour dialog above, opaque: 10 is 0A, 20 is 14 and 30 is 1E.
  const SkinChangedParam colour{true, 0xFF0A141E, {}};
  const SkinChangedParam standard{false, 0, QLatin1String(kDefaultSkinImage)};
  // The steps share one window and build on each other, so their order matters. The fourth brings
  // back the picture of the first although a colour and a reset came between. The last is refused,
  // and main.ini keeps the colour of the steps before it.
  const Step steps[] = {
      {"skin_image_btn", picture, mine, false},
      {"skin_color_btn", {}, colour, false},
      {"skin_reset", {}, standard, false},
      {"skin_Custom", {}, mine, false},     // the last picture file again
      {"skin_color", {}, colour, false},    // the last colour again
      {"skin_image_btn", {}, colour, false},  // the dialog was cancelled
      {"skin_image_btn", words, colour, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.button) + " " + step.file.toStdString());
    // Set before the click, because the button asks for the file while click() is still running.
    file_to_choose = step.file;
    click(frame, step.button);
    EXPECT_EQ(read_skin_choice(skin_ini_path()), step.kept);
    // isVisibleTo() asks whether the message would show if its window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_EQ(status->isVisibleTo(frame), step.told);
  }
  // The refused picture left the window on its layout's background.
  EXPECT_FALSE(shown().has_value());
}

struct FallbackCase {
  const char* name;
  QByteArray ini;
};

class SkinWindowFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(SkinWindowFallback, ABrokenFileOrAMissingPictureShowsTheLayoutsBackground) {
  WindowRig rig;
  // The rig's constructor has already pointed the user folder at its scratch directory, and init()
  // has not run yet. The file must be written between the two to be found at the start.
  write_file(skin_ini_path(), GetParam().ini);
  ASSERT_TRUE(rig.init());
  EXPECT_FALSE(rig.window->skin_background()->shown().has_value());
  EXPECT_FALSE(rig.control("root")->property("skinned").toBool());
}

// The first case fails as a file. The other three hold a well-formed choice and fail later, when
// the picture is loaded: an absolute path, a relative stock name, and a file of another kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinWindowFallback,
    ::testing::Values(FallbackCase{"Garbage", QByteArray("\x89PNG\r\n\x1a\n\x00\x00garbage[[[===", 22)},
                      FallbackCase{"MissingPicture", "[SKINIMAGE]\nFLAGS=0\nIMAGE=/nonexistent/corvane/bg.png\n"},
                      FallbackCase{"MissingStockPicture", "[SKINIMAGE]\nFLAGS=0\nIMAGE=common/skin/none.png\n"},
                      FallbackCase{"NotAPicture", "[SKINIMAGE]\nFLAGS=0\nIMAGE=XML/main.ui\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
