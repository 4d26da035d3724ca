// Where the program's file dialogs open: where the user last chose a file of
// the same kind in this run, else pictures and videos in the user's pictures
// folder and other files in the home folder; never the folder the program was
// started from.
#pragma once

#include <QString>

namespace corvane {

enum class DialogFolder { pictures, home, profiles, macros, recoil };

// The folder a file dialog of `kind` starts in: the folder of the last file
// chosen for that kind while it still exists; else the pictures folder (when
// it exists) for pictures and home for everything else.
QString dialog_start_folder(DialogFolder kind);
// The start folder with a file name offered in it ("Gaming.json"); a name
// that is empty or no file name (".", "..") offers the folder alone.
QString dialog_start_path(DialogFolder kind, const QString& file_name);
// Remembers the folder of a file the user chose; an empty path (the dialog
// was cancelled) changes nothing.
void remember_dialog_folder(DialogFolder kind, const QString& chosen_file);

}  // namespace corvane
