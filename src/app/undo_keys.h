// Ctrl+Z and Ctrl+Y: the picture's last step taken back and brought back,
// said in the message box ("Undo: 3 of 17") for a second or until the next
// key or click.
#pragma once
#include <string>

void undoPictureStep();
void redoPictureStep();
// After S or Ctrl+S: "Saved CIRCLE.GRB", the last name of file (a DOS name
// or a host path), for a second or until the next key or click.
void showSavedMessage(const std::string& file);
