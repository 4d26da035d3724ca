// Where the program's file dialogs open: pictures and videos in the user's
// pictures folder, other files in the home folder, never the folder the
// program was started from.
#pragma once

#include <QString>

namespace corvane {

enum class DialogFolder { pictures, home };

// The folder a file dialog starts in: the pictures folder when it exists
// (else home) for pictures, home for everything else.
QString dialog_start_folder(DialogFolder kind);

}  // namespace corvane
