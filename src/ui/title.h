// The program's title line and the exit text printed on leaving.
#pragma once
#include <string>

constexpr int kTitleLength = 62;
std::string buildTitle();
void showExitText();
