/*
 * Opens a per-user INI file named after the product and the program; each call makes a new
 * QSettings, owned by the caller.
 */
#include "app/program_settings.h"

#include "platform/paths.h"

namespace corvane {

std::unique_ptr<QSettings> program_settings() {
  const QString product = QString::fromUtf8(paths::kProductName.data(), static_cast<qsizetype>(paths::kProductName.size()));
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, product, QStringLiteral("corvane"));
}

}  // namespace corvane
