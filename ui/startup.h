// The program's start with the windows: the user's boards and a board file
// named on the command line join the list, then the three windows are made in
// their fixed order and the main window is shown.
#pragma once

#include <QString>

// Lists the boards of the user's folder, adds the board file `file` (if not
// empty) as an entry of its own, creates the windows and shows the main one
// with that entry picked as from the list. A file that is no board is
// reported over the main window once events run; the program starts as usual.
// With `play`, the window "Solve it yourself" opens on that board too.
void OpenWindows(const QString& file, bool play = false);

// Deletes the windows, in the reverse order.
void DeleteWindows();
