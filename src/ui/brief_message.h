// A line in the message box that says how something ended ("Sent PIC (2211
// bytes) by Kermit", "Saved PIC.GRB", "Undo: 3 of 17"): it stays for a second
// or until the next key or click, and needs no key of its own to go.
#pragma once
#include <string_view>

// Shows text on line 1 of the message box from now on; the pointer hidden by
// the caller.
void showBriefMessage(std::string_view text);
// The main loop's part: the box goes after a second, across midnight, or when
// a button is held.
void expireBriefMessage();
// A key came: the box goes at once; the pointer hidden by the caller.
void dropBriefMessage();
// True while a brief message stands in the message box.
bool briefMessageShown();
