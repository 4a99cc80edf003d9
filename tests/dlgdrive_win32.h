// Runs a script on the innermost dialog once it shows, from a timer of the
// dialog's own message loop: the in-process Windows tests open a dialog
// modally and drive it with this.
#pragma once
#include <windows.h>

#include <functional>

void Test_DriveDialog(std::function<void(HWND)> script);
// Drops a script that has not run (a test's tear-down).
void Test_StopDriving(void);
