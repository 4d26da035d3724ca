/*
 * Collects the versions of the connected devices and of the program, then turns them into display
 * rows and one status number. build_update_entries() makes the entries, version_rows() formats
 * them, and version_list_status() sums up the rows. A version of 0 means "unknown" throughout, and
 * such an entry does not reach the list. The date of the last check is handled separately, in a
 * small JSON file.
 */
#include "app/update_entries.h"

#include "device/device_manager.h"
#include "profile/json_file.h"

namespace corvane {

unsigned version_number_of(const QString& dotted) {
  QString digits = dotted;
  digits.remove(QLatin1Char('.'));
  // Text that is left with anything but digits, is empty or exceeds an unsigned int fails the
  // conversion: "1.0-beta" gives 0.
  bool ok = false;
  const unsigned n = digits.toUInt(&ok, 10);
  return ok ? n : 0;
}

std::vector<UpdateEntry> build_update_entries(const DeviceManager& devices, const QString& program_version) {
  // Position in its kind's list: the mouse and the keyboard are the first of
  // theirs, the keyboard with a screen the second keyboard.
  struct Row {
    size_t kind_row;
    size_t position;
    UpdateEntry entry;
  };
  std::vector<Row> table = {
      {kMouseKind, 0, {2, 0, 0, QStringLiteral("320F"), QStringLiteral("221C"), QStringLiteral("MS"), QStringLiteral("MS"), {}}},
      {kKeyboardKind, 0, {1, 0, 0, QStringLiteral("320F"), QStringLiteral("511B"), QStringLiteral("KB"), QStringLiteral("KB"), {}}},
      {kKeyboardKind, 1, {1, 0, 0, QStringLiteral("320F"), QStringLiteral("511B"), QStringLiteral("KBS"), QStringLiteral("KBS"), {}}},
      // The pad and the headset report versions as well; they are listed too.
      {kMousePadKind, 0, {3, 0, 0, QStringLiteral("320F"), QStringLiteral("1004"), QStringLiteral("MP"), QStringLiteral("MP"), {}}},
      {kHeadsetKind, 0, {7, 0, 0, QStringLiteral("320F"), {}, QStringLiteral("HD"), QStringLiteral("HD"), {}}},
  };
  std::vector<UpdateEntry> out;
  for (Row& row : table) {
    size_t seen = 0;
    for (const auto& e : devices.entries()) {
      if (e->kind_row != row.kind_row) continue;
      // seen counts the devices of this kind, connected or not, so a disconnected first keyboard
      // does not move the second one up. For position 1 the first keyboard is passed over with
      // seen = 0 and the second matches with seen = 1.
      if (seen++ != row.position) continue;
      DeviceLink& link = e->device->command_link();
      // Without a connection the version stays at the table's 0, and the check below drops the
      // row.
      if (link.connected()) row.entry.version = link.active().version();
    }
    if (row.entry.version != 0) out.push_back(row.entry);
  }
  // Kind 0 marks the program, whose version is shown as text; the number only decides whether the
  // entry is listed.
  UpdateEntry program{0, 0, version_number_of(program_version), {}, QStringLiteral("ALL"), QStringLiteral("AP"),
                      QStringLiteral("AP"), QStringLiteral("V") + program_version};
  if (program.version != 0) out.push_back(program);
  return out;
}

namespace {

// The short labels of the rows and the names a user reads for them.
struct RowName {
  const char* label;
  const char* text_key;
};
constexpr RowName kRowNames[] = {
    {"MS", "device_kind_mouse"},
    {"KB", "device_kind_keyboard"},
    {"KBS", "device_kind_keyboard_screen"},
    {"MP", "device_kind_MousePad"},
    {"HD", "device_kind_HD"},
    {"AP", "app_title"},
};

QString row_name_key(const QString& label) {
  for (const RowName& r : kRowNames)
    if (label == QLatin1String(r.label)) return QString::fromLatin1(r.text_key);
  return {};
}

}  // namespace

std::vector<UpdateRow> version_rows(const std::vector<UpdateEntry>& entries) {
  std::vector<UpdateRow> rows;
  for (const UpdateEntry& e : entries) {
    UpdateRow row;
    row.name = e.product_code == QLatin1String("ALL") ? QStringLiteral("AP") : e.display_label;
    row.name_key = row_name_key(row.name);
    // Device versions are shown as at least four hexadecimal digits padded with zeros: 261 is
    // 0x105 and gives "V0105".
    row.installed = e.kind != 0 ? QStringLiteral("V%1").arg(e.version, 4, 16, QLatin1Char('0')) : e.version_text;
    row.state = 7;
    rows.push_back(row);
  }
  return rows;
}

int version_list_status(const std::vector<UpdateRow>& rows) {
  // Rows from version_rows() all have state 7, so for them the result is 2 or 4; a single row with
  // a state other than 7 or 0 gives 1.
  for (const UpdateRow& r : rows)
    if (r.state != 7 && r.state != 0) return 1;
  return rows.empty() ? 2 : 4;
}

QString read_or_create_check_date(const std::filesystem::path& file, const QDate& today) {
  Json::Value doc = JsonFile::Read(file);
  // A document that is not an object is replaced by an empty one, as a key cannot be looked up in
  // it. In a valid object the other keys survive the write below.
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  const Json::Value& stored = doc["updatelasttime"];
  if (stored.isObject() && stored["value"].isString()) return QString::fromStdString(stored["value"].asString());
  // Month and day are not padded: 5 March 2024 is stored as "2024-3-5".
  const QString date = QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day());
  doc["updatelasttime"] = Json::Value(Json::objectValue);
  doc["updatelasttime"]["value"] = date.toStdString();
  JsonFile::Write(doc, file);
  return date;
}

}  // namespace corvane
