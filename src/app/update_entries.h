// The settings window's version list as data: the entries the main window
// hands over (a fixed table of the mouse, the keyboard, the keyboard with a
// screen, the mouse pad, the headset and the program, with the versions of
// the connected devices), the
// rows made from them and the window's status.
#pragma once

#include <QDate>
#include <QString>

#include <filesystem>
#include <vector>

namespace corvane {

class DeviceManager;

struct UpdateEntry {
  int kind = 0;  // 0: the version is text (the program); else a number
  int flag = 0;
  unsigned version = 0;
  QString vendor;
  QString product_code;
  QString kind_label;
  QString display_label;
  QString version_text;
};

// "1.0.5" read as 105: every "." removed, the rest a decimal number; 0 when
// that is not a number.
unsigned version_number_of(const QString& dotted);

// The fixed table with each device entry's version taken from the connected
// device in the same position of its kind's list; only entries with a
// version other than 0 are kept. `program_version` is the program's own.
std::vector<UpdateEntry> build_update_entries(const DeviceManager& devices, const QString& program_version);

struct UpdateRow {
  QString name;  // "AP" for the program, else the entry's display label ("KB", "MS")
  QString installed;
  QString available;
  int state = 7;
  QString name_key;  // the language key of the name a user reads ("device_kind_keyboard")
};

// One row per entry, all up to date (state 7): the program is its own source
// of versions, there is nothing newer to offer.
std::vector<UpdateRow> version_rows(const std::vector<UpdateEntry>& entries);

// 1 when a row can be updated, 2 for an empty list, else 4 (up to date).
int version_list_status(const std::vector<UpdateRow>& rows);

// "updatetime.config" in the user folder: {"updatelasttime": {"value": "%d-%d-%d"}}.
// Returns the stored date text; writes `today` first when no date is stored.
QString read_or_create_check_date(const std::filesystem::path& file, const QDate& today);

}  // namespace corvane
