// The vehicle pictures of the train and vehicle-set dialogs: a picture
// frame's inside as a pixel buffer, the preview of a vehicle and its texts.
// Main thread only.
#pragma once
#include <windows.h>

#include <vector>

#include "platform/dfw_win32.h"
#include "render/dc.h"
#include "render/pal.h"

// The inside of a frame control as a buffer on palette colour 0 (or on the
// COLORREF given to Back); the drawing's transparent pixels keep that
// colour.
struct ZugFramePicture {
  RECT rc;
  i32 w, h;
  u32 back;
  std::vector<u32> px;
  SchBuf buf;
  bool Open(HWND dialog, int control) {
    if (Dfw_ControlRect(dialog, control, &rc)) return false;
    w = rc.right - rc.left - 2;
    h = rc.bottom - rc.top - 2;
    if (w <= 0 || h <= 0) return false;
    Back(Pal_GetColour(0));
    return true;
  }
  void Back(u32 colourRef) {
    back = Map_RgbToBuf(colourRef & 0xFFFFFFu);
    px.assign(size_t(w) * size_t(h), back);
    buf = {px.data(), w, h};
  }
  void Put(HDC dc) {
    for (u32& p : px)
      if (p & 0x80000000u) p = back;
    Map_BlitToDC(dc, rc.left + 1, rc.top + 1, w, h, &buf);
  }
};

// A vehicle strip of `cells` pieces at x, y, cut to that width so that a
// long vehicle does not run into what lies beside it; facing left its front
// end shows.
void Zug_DrawCutStrip(SchBuf* target, i32 x, i32 y, u32 flags, u32 vehicle, int scale, i32 cells);
// The vehicle at the scale in picture 280, facing right and below it facing
// left, each with the turned flag.
void Zug_DrawPreview(HWND dialog, u32 vehicle, int scale, int turned);
// The vehicle's texts in boxes 281 (its five texts and its source), 282 and
// 283 (its zoom-2 and zoom-4 pictures); boxes the template lacks are left
// out.
void Zug_DrawVehicleTexts(HDC dc, HWND dialog, u32 vehicle);
// The vehicles of a set (at most 16) in picture 280, one row each, facing
// left and facing right, with the letter of their larger pictures; a set
// that is not cached is loaded for the drawing and freed again. Scale 2, or
// 1 for any other value.
void Zug_DrawSetPicture(HWND dialog, u32 set, int scale);
// The vehicle becomes the shown vehicle: its preview at scale 2, its texts,
// and buttons 121 (trains use it), 122 and 123 (the zoom set reaches 2 or 4
// and it is not a placeholder) enabled by what is known of it.
void Zug_ShowVehicleInfo(HDC dc, HWND dialog, u32 vehicle);
