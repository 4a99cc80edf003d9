// The graphic editor: a pixel editor for the program's own pictures, in two
// kinds - the vehicle editor (template 170) over the pictures of one cached
// vehicle in eight views, and the element editor (template 171) over the
// picture of one element or picture code in five planes - with its undo
// history, its clipboard text and bitmap paste, and the writers of the single
// graphics files it stores (which the graphics store then reads back).
//
// Owns the editor buffer (five planes of 448 rows of 384 pixels, allocated
// while an editor is open), the editor record (kind, zoom, vehicle sizes,
// element planes and options, colours, selection, modified flag, name) and
// the undo history. fzged.cpp holds the views, tools, undo and texts;
// fzgedio.cpp loading, storing, clipboard, mirror and reduce. The window
// half (fzged_win32) turns messages into these calls.
//
// Promises: a pixel outside a view is neither read nor written (reads give
// transparent). Every file the writers store reads back through the readers
// of render/gfxfile.h pixel for pixel: pixel values the run coding cannot
// carry never enter the buffer (pasted values are mapped). Main thread only.
#pragma once

// Control ids of both templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block). Rows of like controls are named
// by their first control.
#define FZG_ID_HELP 100
#define FZG_ID_COPY 104
#define FZG_ID_PASTE 105
#define FZG_ID_STORE 121
#define FZG_ID_RELOAD 122
#define FZG_ID_UNDO 123
#define FZG_ID_REDO 124
#define FZG_ID_MIRROR 125
#define FZG_ID_FIT 126
#define FZG_ID_NAME_LABEL 139
#define FZG_ID_NAME 140
#define FZG_ID_MEASURE_FIRST 190  // 190..193
#define FZG_ID_PRIMARY_TEXT 197
#define FZG_ID_SECONDARY_TEXT 198
#define FZG_ID_SELECTION_SIZE 201
#define FZG_ID_SELECTION_CORNERS 202
#define FZG_ID_POINTER 203
#define FZG_ID_OPTION_TEXT 206  // element: 206..211 the smoke's and the clock's values
#define FZG_ID_BAR_PRIMARY 280
#define FZG_ID_BAR_SECONDARY 281
// The views: a view's control id is its number throughout the editor. The
// vehicle editor shows all eight, the element editor only the first.
#define FZG_VIEW_FIRST 282
#define FZG_VIEW_SIDE 282        // the lower side view; the element's picture
#define FZG_VIEW_SIDE_UPPER 283  // the upper side view
#define FZG_VIEW_TOP 284         // 284, 285: the top views
#define FZG_VIEW_END 286         // 286..289: the end views
#define FZG_VIEW_EXTRA 288       // 288, 289: the extra end views
#define FZG_VIEW_LAST 289
// The scroll bars, 292..304. The vehicle editor: the scroll bars of views
// 282..285, the side height, the end width and height. The element editor:
// the picture's scroll bar, the plane's area, the smoke's place and the
// clock's box.
#define FZG_BAR_FIRST 292
#define FZG_BAR_SCROLL 292       // vehicle: 292..295 scroll views 282..285
#define FZG_BAR_SIDE_HEIGHT 296
#define FZG_BAR_END_WIDTH 297
#define FZG_BAR_END_HEIGHT 298
#define FZG_BAR_AREA_X 295
#define FZG_BAR_AREA_Y 296
#define FZG_BAR_AREA_WIDTH 297
#define FZG_BAR_AREA_HEIGHT 298
#define FZG_BAR_SMOKE 299        // 299..301: the smoke's place
#define FZG_BAR_CLOCK 302        // 302..304: the clock box's corner and size
#define FZG_BAR_LAST 304
#define FZG_ID_LIGHT_FIRST 400      // 400..403
#define FZG_ID_CLASS_PRIMARY 410    // 410..422
#define FZG_ID_CLASS_SECONDARY 430  // 430..442
#define FZG_ID_MODE_FIRST 450       // vehicle: 450..452 transparency mode; element: 450..454 plane
#define FZG_ID_MODE_LAST 454
#define FZG_ID_HANDS_FIRST 456      // element: 456..458 the clock's hands
#define FZG_ID_SMOKE_FIRST 460      // element: 460..462 no smoke, light smoke, smoke
#define FZG_ID_CLOCK_FIRST 465      // element: 465..467 no clock, clock with hands, digital clock

#ifndef RC_INVOKED
#include "platform/lng.h"
#include "platform/types.h"
#include "render/gfx.h"
#include "render/vehicles.h"

// Numbered messages, the texts the module shows and its help topics.
enum {
  FZGED_MSG_NO_SINGLE_FILE = 590,
  FZGED_MSG_ALL_LAYERS_EMPTY = 591,
  FZGED_MSG_TOO_MANY_LAYERS = 592,
  FZGED_MSG_STORE_FAILED = 594,
  FZGED_MSG_VEHICLE_STORE_FAILED = 596
};
enum {
  FZGED_TEXT_FIRST_COPY = 13705,
  FZGED_TEXT_SECOND_COPY = 13706,
  FZGED_TEXT_TITLE_ZOOM = 13700,
  FZGED_TEXT_VEHICLE = 13701,
  FZGED_TEXT_ELEMENT = 13702,
  FZGED_TEXT_SMOKE_FIRST = 13761,
  FZGED_TEXT_STORE_ASK = 13005,
  FZGED_TEXT_NO_SINGLE_FILE = 13008,
  FZGED_TEXT_RED_GREEN_BLUE = 13100,
  FZGED_TEXT_CLASS_FIRST = 13720,
  FZGED_TEXT_MODE_FIRST = 13737,
  FZGED_TEXT_LAYER_MODE_FIRST = 13740,
  FZGED_TEXT_OPTION_FIRST = 13767,
  FZGED_TEXT_SIDE_LEFT = 13776,
  FZGED_TEXT_SIDE_RIGHT = 13777,
  FZGED_TEXT_SINGLE_ZOOM = 13355,
  FZGED_TEXT_WRITTEN = 13357,
  FZGED_TEXT_ZOOM4_MISSING = 13002,
  FZGED_TEXT_ZOOM2_MISSING = 13001,
  FZGED_TEXT_ALL_LAYERS_EMPTY = 13006,
  FZGED_TEXT_TOO_MANY_LAYERS = 13007,
  FZGED_TEXT_STORE_FAILED = 13004
};
enum {
  FZGED_TEXT_LENGTH = 13753,
  FZGED_TEXT_SIDE_HEIGHT = 13754,
  FZGED_TEXT_WIDTH = 13755,
  FZGED_TEXT_END_HEIGHT = 13756,
  FZGED_TEXT_HEIGHT = 13757,
  FZGED_TEXT_LEFT = 13758,
  FZGED_TEXT_BOTTOM = 13759,
  FZGED_TEXT_ELEMENT_PICTURES = 13358,
  FZGED_TEXT_VEHICLE_PICTURES = 13356
};
enum {
  FZGED_TEXT_BTN_COPY = 13710,
  FZGED_TEXT_BTN_PASTE = 13711,
  FZGED_TEXT_BTN_STORE = 13712,
  FZGED_TEXT_BTN_RELOAD = 13713,
  FZGED_TEXT_BTN_UNDO = 13714,
  FZGED_TEXT_BTN_REDO = 13715,
  FZGED_TEXT_BTN_MIRROR = 13716,
  FZGED_TEXT_BTN_FIT = 13717,
  FZGED_TEXT_BTN_CLOSE = 13718,
  FZGED_TEXT_BTN_HELP = 13719,
  FZGED_TEXT_NAME_LABEL = 13745,
  FZGED_TEXT_LIGHT_FIRST = 13733
};

enum {
  FZG_PLANE_COLS = 384,
  FZG_PLANE_ROWS = 448,
  FZG_PLANE_PIXELS = FZG_PLANE_COLS * FZG_PLANE_ROWS,
  FZG_PLANES = 5,
  FZG_BUFFER_PIXELS = FZG_PLANE_PIXELS * FZG_PLANES,  // 3,440,640 bytes
  FZG_COPY1_OFFSET = 374784                           // second copy of views 282, 283
};
enum { FZG_KIND_ELEMENT = 0, FZG_KIND_VEHICLE = 1 };
enum { FZG_DLG_VEHICLE = 170, FZG_DLG_ELEMENT = 171 };

enum { FZG_OPTION_TEXTS = 6, FZG_CLASS_RADIOS = 13 };

enum : u32 {
  FZG_TRANSPARENT = 0x80000001u,
  FZG_DARKEN = 0x80000000u,
  FZG_BACKGROUND = 0x80000100u,
  FZG_NO_COLOUR = 0x80010000u
};

// An inclusive range of view coordinates.
struct FzgRange {
  i32 x0, x1, y0, y1;
};
// An element plane's used area: left column, lowest row (y runs upwards, as
// the cell's picture coordinates do), width and height, zoom-4 pixels.
struct FzgArea {
  i32 x, y, w, h;
};

struct FzgSnapshot;

struct FzgEditor {
  u32* buffer;   // Heap block of FZG_BUFFER_PIXELS while open
  int kind;      // FZG_KIND_*
  int zoom;      // 1, 2, 4: the zoom of the graphic
  // Vehicle editor.
  VehicleId vehicle;
  i32 length, sideHeight, endWidth, endHeight;  // L, h, W, H in buffer pixels
  int doubleLength, extraViews;
  int mode;      // transparency display mode 0, 1, 2
  // Element editor.
  GraphicCode code;
  i32 state, sub, variant;
  int plane;
  FzgArea area[FZG_PLANES];
  u32 option;    // the picture record's flags as loaded (bit 2: placement block)
  i32 place[3];  // smoke source: left x, y, width (zoom-4 pixels)
  // The placement block: the kind word (GFX_FX_* and the clock flags from
  // bit 8), the clock's box (left, bottom, right, top; zoom-4 pixels, the
  // zoom-1 box ending past its last pixel), the clock's layer (markerCount)
  // and the hand colours (kept).
  u32 markerKind, markerCount;
  i32 marker[4];
  int boxUnset;  // the record's box was not set (written back so while no clock)
  u32 kept[2];
  // Both.
  u32 primary, secondary;  // class word | RGB
  int light;               // 0..3: radios 400..403
  int selView;             // 0 none
  i32 selLeft, selTop, selRight, selBottom;  // first corner left/top, second right/bottom
  int selCorners;          // bit 0 first corner set, bit 1 second corner set
  i32 scroll[4];           // scroll offsets of views 282..285
  int modified;
  wch name[81];
  wch storedName[81];
  wch note[81];            // the zoom fall-back note (language text) or empty
  int undoEnabled, redoEnabled;
  FzgSnapshot* firstSnapshot;
  FzgSnapshot* currentSnapshot;
  void* dialog;            // the window while the dialog runs
};
extern FzgEditor g_fzg;

// ---------------------------------------------------------------- life
// Allocates the buffer and resets the record for the kind and zoom (every
// pixel transparent). 0 ok, 1 no memory.
int FzgEd_AllocBuffer(int kind, int zoom);
void FzgEd_FreeBuffer(void);
// The vehicle editor for a cached vehicle: zoom 1, 2 or 4; else nothing.
// The end code of the dialog (0 when it did not open).
int FzgEd_OpenVehicle(VehicleId vehicle, int zoom);
// The vehicle editor's display zoom for a zoom asked for: 2 stays 1 once
// F11 chose zoom 1 (kept while the program runs).
int FzgEd_DisplayZoom(int zoom);
// The element editor for code in state; third: handed to the loader (the
// sub-picture); variant: of a picture code. Warning 590 when the code's
// single file cannot be named.
int FzgEd_OpenElement(GraphicCode code, i32 state, i32 third, int zoom, i32 variant);

// ---------------------------------------------------------------- views and pixels
// The layer of a view as the tools use it now: element editor the current
// plane; vehicle editor copy 1 of views 282, 283 in transparency mode 1,
// else copy 0.
int FzgEd_CurrentLayer(int view);
// The coordinates a view can address (its whole buffer region). 0, or 1 for
// a control that is not a view of that kind.
int FzgEd_ViewBounds(int kind, int view, FzgRange* out);
// The coordinates the graphic uses in a view (vehicle sizes; the element
// editor's used area of the current plane). 0 or 1 as above.
int FzgEd_GraphicExtent(int view, FzgRange* out);
// The buffer place of (view, x, y) in layer (copy or plane); null outside.
u32* FzgEd_PixelAddress(int view, i32 x, i32 y, int layer);
u32 FzgEd_GetPixel(int view, i32 x, i32 y, int layer);
// 2 outside the view, 1 the pixel already had value, 0 changed (the view's
// pixel redrawn; the modified flag set when inside the graphic's extent).
int FzgEd_SetPixel(void* dialog, int view, i32 x, int layer, u32 value, i32 y);
// Screen point (relative to the view control) of buffer pixel (x, y) after
// the scroll offset: left + 2 + 2x, top + 2 + 2y (the element editor turned
// so larger y stands higher). 0, or 1 when it lies outside the control
// (width, height) or before the scroll offset.
int FzgEd_PixelToScreen(int view, i32 x, i32 y, i32 scroll, i32 width, i32 height, i32* sx, i32* sy);
// The buffer pixel under a point of a view control; 0, or 1 outside.
int FzgEd_ScreenToPixel(int view, i32 sx, i32 sy, i32 scroll, i32 width, i32 height, i32* x, i32* y);
// The scroll offset of a view (vehicle views 282..285, element view 282).
i32 FzgEd_ViewScroll(int view);
void FzgEd_SetViewScroll(int view, i32 offset);

// ---------------------------------------------------------------- tools
// Mouse buttons of the tools.
enum { FZG_LEFT = 1, FZG_RIGHT = 2, FZG_MIDDLE = 3 };
// Paints the square of 4/zoom buffer pixels at (x, y) with the button's
// colour, an undo snapshot first. 0 painted, 1 nothing to do.
int FzgEd_Paint(void* dialog, int view, i32 x, i32 y, int button);
// Ctrl: the pixel under the pointer becomes the button's colour.
void FzgEd_PickColour(int view, i32 x, i32 y, int button);
// Alt: every pixel of the area (the selection in this view, else the view's
// extent) equal to the clicked one gets the button's colour. 0 replaced,
// 1 nothing changed.
int FzgEd_ReplaceColour(void* dialog, int view, i32 x, i32 y, int button);
// Shift: first (left button) or second corner of the selection. 1 when the
// selection is complete in one view (copy and mirror enabled).
int FzgEd_SetSelectionCorner(int view, i32 x, i32 y, int button);
// The selection rectangle in view, clipped to its bounds; 0, or 1 none.
int FzgEd_Selection(int view, FzgRange* out);
// The colour a button paints: class | RGB, a 0x80 class as it stands; the
// middle button the average of both; FZG_NO_COLOUR for none.
u32 FzgEd_ButtonColour(int button);
// Mean of two editor pixels channel by channel; FZG_NO_COLOUR when either
// has the class 0x80.
u32 FzgEd_AveragePixel(u32 a, u32 b);
// The class word of a colour radio (410..422 or 430..442); 1 when the id is
// not a class radio. Setting it keeps the RGB part.
int FzgEd_ClassOfRadio(int kind, int id, u32* value);
void FzgEd_SetClassRadio(int id);
// The radio of a colour's class, 0 when the class has none.
int FzgEd_RadioOfColour(int kind, u32 colour, int secondary);
// A pixel value the editor may hold: classes of the editor's table stay,
// another top byte becomes the plain colour, another special value
// transparent.
u32 FzgEd_SanitizePixel(u32 value);

// ---------------------------------------------------------------- texts
// "%s = %i (= %i mm)": text, v / (4 / zoom), v * 467 / 4.
void FzgEd_FormatMeasure(wch* out, i32 size, TextId text, i32 v);
// The selection size and corners (statics 201, 202), "---" without one.
void FzgEd_FormatSelection(wch* sizeText, wch* cornerText, i32 size);
// The title: kind, zoom, file name, transparency suffix, modified mark.
void FzgEd_FormatTitle(wch* out, i32 size);
// Puts the title on the dialog.
void FzgEd_UpdateTitle(void* dialog);
// What the views show of buffer pixel (x, y): its 2 x 2 colour (screen
// order 0x00RRGGBB, shaded by the preview light) and the colour of the mark
// in its top-left screen pixel (*mark; 0xFFFFFFFF none): the special values,
// the element editor's cell grid and the selection's border.
u32 FzgEd_DrawPixel(void* dialog, u32* mark, int view, i32 y, i32 x);
// The vehicle editor's extra end views 288 and 289 show nothing, and take
// no paint, while the vehicle has no extra views: 0 for them, else 1.
int FzgEd_ViewShown(int view);
// The graphic's extent is outlined by inverting one screen pixel beside the
// 2 x 2 square of some buffer pixels: 1 when (x, y) is one of them, with
// the screen pixel's offset from the square's top-left (side views the
// pixel above it, on the column after the picture and its top row; the
// other vehicle views the pixel right of it, on the column and the row
// after the picture; the element view the pixel left of it, on a frame
// just around the plane's used area).
int FzgEd_OutlineAt(int view, i32 x, i32 y, i32* dx, i32* dy);
// The measurement statics' texts: out[i] for statics 190 + i (4 of them;
// the vehicle editor's first is its length).
void FzgEd_FormatMeasures(wch out[4][96]);

// ---------------------------------------------------------------- element options
// A picture's smoke and clock, as the picture record's placement block
// carries them (render/gfx.h): radios 460 none, 461 light smoke, 462 smoke;
// 465 no clock, 466 a clock with hands, 467 a digital clock; while a clock is
// on, 456 hours only, 457 with minutes, 458 with minutes and seconds.
// Switching the clock on gives its box at least 12 pixels each way. 0 when
// the choice changed (the modified flag is set), 1 when it did not or the id
// is no option radio of the element editor.
int FzgEd_SetOptionRadio(void* dialog, int id);
// The checked radio of each group: smoke, clock, hands (0 while no clock).
void FzgEd_OptionRadios(int out[3]);
// The texts of statics 206..211: smoke x, y, width, clock x, y, size in
// graphic pixels ("%s = %i"), "---" for a group that is off.
void FzgEd_FormatOptionValues(wch out[FZG_OPTION_TEXTS][64]);

// ---------------------------------------------------------------- keys and help
// What a key does in the editor: FZG_ID_COPY for Ctrl+Insert and Ctrl+C
// (the character 3), FZG_ID_PASTE for Shift+Insert and Ctrl+V (the
// character 22), else 0. In the name field the field's own keys serve.
enum { FZG_KEY_DOWN = 0, FZG_KEY_CHAR = 1, FZG_VK_INSERT = 0x2D };
int FzgEd_KeyCommand(int kind, u32 code, int ctrl, int shift, int inNameField);
// Button 100 with a function key held (vehicle editor): F11 switches the
// zoom of the graphic between 1 and 2, F10 the extra views 288 and 289, F2
// double-length mode; each marks the graphic modified. 1 when one switched
// (no help then), 0 for help.
enum { FZG_HELD_F2 = 1, FZG_HELD_F10 = 2, FZG_HELD_F11 = 4 };
int FzgEd_HelpButton(void* dialog, int held);

// ---------------------------------------------------------------- bars
// Scroll codes as the system's scroll bars send them.
enum {
  FZG_SB_LINEUP = 0,
  FZG_SB_LINEDOWN = 1,
  FZG_SB_PAGEUP = 2,
  FZG_SB_PAGEDOWN = 3,
  FZG_SB_THUMBPOSITION = 4,
  FZG_SB_THUMBTRACK = 5,
  FZG_SB_TOP = 6,
  FZG_SB_BOTTOM = 7
};
// A bar's range and the position that shows its value; visible: the buffer
// pixels its view shows along it. 0, or 1 for a bar the editor kind lacks.
int FzgEd_BarRange(int bar, i32 visible, i32* low, i32* high, i32* pos);
// A scroll code on a bar: the value it moves (scroll offset, vehicle size,
// used area) steps, stays in its range and keeps to the graphic's grain.
// 1 when the value changed (a size change sets the modified flag).
int FzgEd_ScrollBar(void* dialog, int bar, int code, i32 thumb, i32 visible);

// ---------------------------------------------------------------- undo
// Frees every snapshot; with a dialog, disables undo and redo.
void FzgEd_UndoClear(void* dialog);
// A snapshot of the rectangle (inclusive, low <= high) of view before it
// changes, in the view's current layer. Nothing saved for a rectangle that
// is empty or leaves the view's bounds.
void FzgEd_UndoSave(void* dialog, int view, i32 left, i32 low, i32 right, i32 high);
void FzgEd_Undo(void* dialog);
void FzgEd_Redo(void* dialog);
// The number of snapshots (tests and the window half's state).
i32 FzgEd_UndoCount(void);

// ---------------------------------------------------------------- flags
// op 1 sets, 2 clears, else queries; a change re-titles the dialog.
int FzgEd_ModifiedFlag(void* dialog, int op);

// ---------------------------------------------------------------- files (fzgedio.cpp)
// The side view (282 or 283) that edits the picture drawn facing
// MAP_VEH_LEFT or MAP_VEH_RIGHT (render/preview.h); 0 for another value.
int FzgEd_SideViewFacing(u32 facing);
// Loading: 0 ok, 1 nothing there (vehicle not cached, picture missing, zoom
// not 1, 2 or 4).
int FzgEd_LoadVehicle(void* dialog, VehicleId vehicle, int zoom);
// The vehicle's zoom-1 single file; 0 ok, else the failure (3 absent, 4
// length differs, 8 read error, 9 unknown version).
int FzgEd_LoadVehicleFile(void* dialog, VehicleId vehicle);
// Loads with the zoom fall-backs of the editor (note 13002, 13001), the
// editor staying at the zoom asked for (a missing picture begins as the
// lower zoom's, filled out); the
// zoom loaded, 0 when nothing loaded.
int FzgEd_LoadVehicleFallback(void* dialog, VehicleId vehicle, int zoom);
int FzgEd_LoadElement(void* dialog, GraphicCode code, i32 state, i32 sub, i32 variant, int zoom);
// Writers: 0 stored. Element: 1 no slot or picture, 3 zoom or name, 4
// reload failed, 5 no plane to store, 6 more than three planes, 7 the
// variant does not belong to the state, else the stream's code. Vehicle: 1
// name, 3 not cached or open failed, 4 reload failed.
int FzgEd_WriteElementFile(GraphicCode code, i32 state, i32 variant, int zoom, i32 sub);
int FzgEd_WriteVehicleFile(VehicleId vehicle, int zoom);
// The same with their numbered messages; 0 stored, 1 not.
int FzgEd_StoreElement(GraphicCode code, i32 state, i32 variant, int zoom, i32 sub);
int FzgEd_StoreVehicle(VehicleId vehicle, int zoom);
// The single file name and folder of the editor's graphic at zoom; 0 or 1.
int FzgEd_FileName(int zoom, wch* name, int* folder);
// One pixel to the run-length writer; GFX_RLE_FLUSH writes what is pending.
int FzgEd_WriteRlePixel(u32 pixel);
// Clipboard text "VQORBACOPYZOOMX-3851,w,h" and the pixels, 50 a line.
// 0 ok, 1 nothing to copy, 2 clipboard failure.
int FzgEd_CopyToClipboard(void);
// Paste at a target pixel of view. 0 ok, 1 target outside, 2 read error,
// 3 bad header; bitmap also 6 empty, 7 unsupported.
int FzgEd_PasteText(void* dialog, int view, i32 x, i32 y);
int FzgEd_PasteBitmap(void* dialog, int view, i32 x, i32 y);
// A device-independent bitmap (header, colour table, rows) decoded into
// editor pixels, top row first (w x h into *pixels, a Heap block).
// 0 ok, 6 empty, 7 unsupported or short.
int FzgEd_DecodeDib(const u8* dib, u32 size, i32* w, i32* h, u32** pixels);
// Where a paste lands: the top-left corner of the selection as the view
// shows it (the element editor's y runs upwards), else the graphic's
// top-left pixel in the view last selected in (the side view at first).
void FzgEd_PasteTarget(int* view, i32* x, i32* y);
// Puts w x h pixels (top row first) at the target as a paste does.
int FzgEd_PastePixels(void* dialog, int view, i32 x, i32 y, i32 w, i32 h, const u32* pixels);
// 0 mirrored, 1 no selection in the current view, 2 nothing changed.
int FzgEd_MirrorSelection(void* dialog);
// Every s x s block of every view takes its top-left pixel (s 2 or 4).
void FzgEd_ReduceZoom(int kind, int s);
// 1 when the plane has no visible pixel in its used area (also out of range);
// 0 in the vehicle editor.
int FzgEd_IsPlaneEmpty(int plane);
// Fits every plane's used area to its visible pixels; 1 when one changed.
int FzgEd_FitPlaneAreas(void);

// ---------------------------------------------------------------- window half
// The view control under a dialog point and the buffer pixel there; 0 none.
int FzgEd_HitView(void* dialog, int kind, i32 px, i32 py, i32* x, i32* y);
// Ranges and positions of every bar of the dialog (plane: the element
// editor's current one; redraw: repaint the bars).
void FzgEd_SetScrollRanges(void* dialog, int plane, int redraw);
// Runs the dialog of the template over g_fzg; its result (DLG_RESULT_*),
// 0 when no dialog can run (natively).
int FzgEd_PlatformRun(int templateId);
// Redraws one view (0: every view and text) of the running dialog.
void FzgEd_PlatformRedraw(void* dialog, int view);
void FzgEd_PlatformEnable(void* dialog, int id, int on);
void FzgEd_PlatformSetTitle(void* dialog, const wch* title);

// The graphic editor as a cell's dialog for start-up (shell/modreg).
struct ModReg;
const ModReg* FzgEd_Registration(void);

#endif  // RC_INVOKED
