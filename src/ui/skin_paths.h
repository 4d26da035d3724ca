// Where the skin lives and how the layout and image names used throughout the
// program map onto its files. The layouts are Qt .ui files named like the
// layouts they stand for ("XML\CustomControlXML\DeviceOption.xml" is
// skin/XML/CustomControlXML/DeviceOption.ui).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <string_view>

namespace corvane::skin {

// CORVANE_SKIN when set, else the source tree's skin when the program runs
// from its build tree, else the installed one. No trailing separator.
QString folder();

// The .ui file of a layout name: a path with '\' or '/' separators and an
// ".xml" or ".ui" ending, or one of the resource names "XML_MAIN", "XML_MSG".
QString layout_path(std::string_view layout_name);

// An image of the skin by its relative name; the skin's own form
// "file='power/powered.png'" is accepted too.
QString image_path(const QString& name);
// The image, or a null pixmap (with one warning per name) when it is missing.
QPixmap pixmap(const QString& name);
QIcon icon(const QString& name);

// The one style sheet of the program ("style.qss"); empty when missing.
QString style_sheet();

}  // namespace corvane::skin
