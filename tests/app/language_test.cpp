// The language list and the stored choice: malformed lists and entries that
// would name a file outside the skin are left out, a stored value that no
// entry carries starts in the first language.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/language.h"
#include "platform/paths.h"

namespace corvane {
namespace {

// Feeds hand-written JSON to read_language_list and checks which entries survive, then how
// start_language turns a stored id or a locale into a position in the list, and last that storing
// an unchanged value leaves the settings file in place. write() puts every text into the same
// Language.config of the caller's temporary directory and truncates it first, so one directory
// serves several texts in turn. The store test works on the user-scope settings, so it reads the
// former choice before it writes.
QString write(const QTemporaryDir& dir, const char* text) {
  const QString path = dir.filePath(QStringLiteral("Language.config"));
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text);
  return path;
}

TEST(LanguageList, MalformedListsGiveNoLanguages) {
  QTemporaryDir dir;
  for (const char* text : {"", "{", "[]", "{\"Language\": 3}", "{\"Language\": {}}"})
    EXPECT_TRUE(read_language_list(write(dir, text)).empty()) << text;
  EXPECT_TRUE(read_language_list(dir.filePath(QStringLiteral("missing"))).empty());
}

TEST(LanguageList, EntriesThatCannotBeUsedAreLeftOut) {
  QTemporaryDir dir;
  // Only ids 0 and 4 stay. The three between them carry an id given as a string, a file path that
  // climbs out with "../", and the fractional id 3.5.
  const auto list = read_language_list(write(dir, R"({"Language": [
      {"Language_ID": 0, "Language_name": "zh_CN", "Language_file": "zh_CN.json", "Language_text": "language_zh_CN"},
      {"Language_ID": "1", "Language_name": "en", "Language_file": "en.json"},
      {"Language_ID": 2, "Language_name": "x", "Language_file": "../../../etc/passwd"},
      {"Language_ID": 3.5, "Language_name": "y", "Language_file": "y.json"},
      {"Language_ID": 4, "Language_name": "en", "Language_file": "en.json", "Language_text": "language_en"}]})"));
  // An assertion that stops the test, because list[1] is read below.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 0);
  EXPECT_EQ(list[1].id, 4);
  EXPECT_TRUE(language_file_path(list[1]).endsWith(QStringLiteral("/lang/en.json")));
}

TEST(LanguageList, TheStoredIdIsLookedUpAndItsPositionUsed) {
  std::vector<LanguageEntry> list(3);
  list[0].id = 5;
  list[1].id = 9;
  list[2].id = 2;
  // The result is a position, not an id: with ids 5, 9 and 2, the stored 9 gives position 1.
  EXPECT_EQ(start_language(list, std::nullopt), 0);
  EXPECT_EQ(start_language(list, 9), 1);
  EXPECT_EQ(start_language(list, 2), 2);
  EXPECT_EQ(start_language(list, 7), 0);  // no entry carries it
  EXPECT_EQ(start_language(list, 9, QStringLiteral("zh_TW.UTF-8")), 1) << "a stored choice wins over the locale";
  // The pointer leads into the list itself, not to a copy, so it holds only while the vector is
  // left unchanged.
  EXPECT_EQ(language_by_id(list, 9), &list[1]);
  EXPECT_EQ(language_by_id(list, 1), nullptr);
}

TEST(LanguageList, WithNothingStoredTheSystemLocaleChooses) {
  std::vector<LanguageEntry> list(3);
  list[0].name = QStringLiteral("zh_CN");
  list[1].name = QStringLiteral("en");
  list[2].name = QStringLiteral("zh_TW");
  // Codeset and modifier do not count. A region without an entry falls back on its language: en_GB
  // takes "en", and zh_HK takes zh_CN at 0.
  const struct {
    const char* locale;
    int start;
  } cases[] = {{"en_US.UTF-8", 1}, {"en_GB", 1},       {"zh_TW.UTF-8", 2}, {"zh_CN.UTF-8", 0},
               {"zh_HK.UTF-8", 0}, {"en_US.UTF-8@euro", 1},
               // Locales that name no language, or none of the list: English.
               {"C.UTF-8", 1},     {"C", 1},           {"POSIX", 1},       {"", 1},           {"de_DE.UTF-8", 1}};
  for (const auto& c : cases)
    EXPECT_EQ(start_language(list, std::nullopt, QString::fromLatin1(c.locale)), c.start) << c.locale;
  // Without "en" the list is zh_CN, zh_TW, so the English fallback has nothing to find and
  // position 0 is used.
  list.erase(list.begin() + 1);
  EXPECT_EQ(start_language(list, std::nullopt, QStringLiteral("C.UTF-8")), 0) << "a list without English: its first";
}

// The choice is set at every start; the file is replaced (a new inode) only
// when the choice changes.
TEST(LanguageStore, AnUnchangedChoiceLeavesTheFileAlone) {
  const QByteArray file = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                    QString::fromUtf8(paths::kProductName.data()), QStringLiteral("corvane"))
                              .fileName()
                              .toLocal8Bit();
  // Gives 0 when the file cannot be read by stat, which the check after the first store rules out.
  const auto inode = [&file] {
    struct stat st {};
    return ::stat(file.constData(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const std::optional<int> before = stored_language();
  ASSERT_TRUE(store_language(3));
  const ino_t first = inode();
  ASSERT_NE(first, ino_t{0});
  EXPECT_TRUE(store_language(3)) << "the stored value counts as written";
  EXPECT_EQ(inode(), first) << "the same value must not replace the file";
  EXPECT_TRUE(store_language(4));
  EXPECT_NE(inode(), first) << "a new value is written";
  EXPECT_EQ(stored_language(), 4);
  if (before) store_language(*before);
}

}  // namespace
}  // namespace corvane
