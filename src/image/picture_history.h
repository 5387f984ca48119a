// The picture's undo history. The cell operations tell it every pixel whose
// value they change, so a command cannot change the picture without leaving
// a record; the main loop and the commands only say where one step ends.
// A step keeps the pixels it flipped, as a list when they are few and as a
// bit map of the whole picture (1048 bytes) when they are many, so no step
// holds more than about 1 KB, and at most kHistorySteps steps are kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kHistorySteps = 256;

// Pixel index i is byte i of GrobImage::pixels; its value is about to flip.
void notePixelFlip(int index);
// The changes noted since the last boundary become one step (none when they
// cancel out). A new step drops the steps that were undone.
void endPictureStep();
// Arrow scrolls that follow each other make one step: called before such a
// scroll, it opens the last step again when it was one and nothing was
// undone or redone since.
void continueScrollRun();
// Undo and redo: the pixels of the step to flip back (empty when there is
// none); the caller flips them without noting them. When the step is one
// that replaced the picture's file (notePictureFile), *file, the file in
// force, becomes the file on the other side of the step: undoing a load
// gives back the file of before, and redo the loaded one (or whichever
// file each side was saved to since).
std::vector<uint16_t> takeUndoStep(std::string* file = nullptr);
std::vector<uint16_t> takeRedoStep(std::string* file = nullptr);
// The changes not yet a step replace the picture's file (a load, an open):
// before is the file in force until now. The step they become carries the
// file, and the state it held as saved, across undo and redo. Called before
// the step ends (markPictureSaved ends it).
void notePictureFile(const std::string& before);
// Steps in force and steps kept (for "Undo: 3 of 17").
int historyPosition();
int historyLength();
// The whole history goes (start-up, a new picture to begin from); the
// picture as it is counts as saved.
void forgetPictureHistory();
// The picture as it is now is the file's (saved, or loaded from it): the
// changes so far end their step first, and a run of scrolls ends there.
void markPictureSaved();
// The picture differs from the state last marked saved: undo and redo back
// to that state make it unchanged again; a state whose step was undone and
// then replaced by another is gone, and never counts as saved again.
bool pictureChangedSinceSaved();
// Bytes the kept steps hold.
size_t historyBytes();
