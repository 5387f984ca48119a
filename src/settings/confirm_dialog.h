// The question before the two commands that cannot be undone.
#pragma once

enum ConfirmKind { kConfirmExit = 0, kConfirmClear = 1 };

// Shows the command's word in dots with accept and cancel; true for yes.
// Before the exit, the message box says so when the picture has changes
// that are not saved.
bool confirmAction(int kind);
