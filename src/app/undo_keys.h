// Ctrl+Z and Ctrl+Y: the picture's last step taken back and brought back,
// said in the message box ("Undo: 3 of 17") for a second or until the next
// key or click.
#pragma once

void undoPictureStep();
void redoPictureStep();
// The main loop's part: the box goes after a second or when a button is
// held; dropHistoryMessage takes it away at once (a key came), the pointer
// hidden by the caller.
void expireHistoryMessage();
void dropHistoryMessage();
