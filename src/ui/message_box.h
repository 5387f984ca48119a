// The three-line message box at the bottom left, (0,423)-(471,471).
#pragma once
#include <string_view>

void messageBoxLine1(std::string_view text);
void messageBoxLine2(std::string_view text);
void messageBoxLine3(std::string_view text);
void clearMessageBox();
void removeMessageBox();
// What the box says stays, the pointer shown, until a key or a button; then
// the box goes and neither the key nor the press reaches anybody else.
void holdMessageUntilKeyOrClick();
