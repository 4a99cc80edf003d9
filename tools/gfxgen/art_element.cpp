#include "tools/gfxgen/art_element.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "render/compose.h"
#include "tools/gfxgen/art_anim.h"
#include "tools/gfxgen/art_scene.h"
#include "tools/gfxgen/art_symbol.h"
#include "tools/gfxgen/art_track.h"

const u16 kAelClassBases[4] = {0, 4096, 7168, 8192};

namespace {

// Shape ranges with pictures, as the store loads them.
const u16 kRanges[][2] = {{128, 135}, {136, 151}, {152, 159}, {160, 167}, {168, 175}, {176, 183}, {184, 191},
                          {192, 199}, {200, 207}, {208, 210}, {216, 255}, {256, 259}, {260, 263}, {264, 271},
                          {392, 399}, {400, 423}, {424, 439}, {440, 455}, {456, 471}, {496, 503}, {504, 511}};

const u32 kRed = Cnv_Rgb(232, 36, 28), kGreen = Cnv_Rgb(40, 220, 90), kYellow = Cnv_Rgb(255, 196, 0),
          kWhite = Cnv_Rgb(244, 244, 240), kLampOff = Cnv_Rgb(28, 30, 34), kBlack = Cnv_Rgb(24, 24, 24),
          kPostGrey = Cnv_Rgb(120, 124, 128), kPlatform = Cnv_Rgb(186, 184, 174),
          kPlatformWall = Cnv_Rgb(132, 128, 120);
// Signal heads and the figures on boards: a dark slate, not black, so that
// their outlines (a darker shade of it) still show.
const u32 kHead = Cnv_Rgb(60, 64, 74), kFigure = Cnv_Rgb(34, 36, 42);
// The outline of drawn solids: their own colour darkened this much.
const float kInk = 0.55f;

struct Frame {
  float tx, tv;  // direction of travel (ground)
  float rx, rv;  // right-hand side
};

Frame FrameOf(int d) {
  Frame f;
  Asc_DirVector(d, &f.tx, &f.tv);
  f.rx = f.tv;
  f.rv = -f.tx;
  return f;
}

// Axis of the track under an element: 0 vertical, 1 horizontal, 2 falling, 3 rising.
int AxisOf(int d) { return (d & 7) >> 1; }

// An oriented rectangle footprint, counter-clockwise seen from above.
void OrientedRect(float cx, float cv, float ux, float uv, float a, float b, float* out) {
  float px = -uv, pv = ux;  // left of u
  float pts[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = cx + ux * pts[i][0] + px * pts[i][1];
    out[2 * i + 1] = cv + uv * pts[i][0] + pv * pts[i][1];
  }
  // Keep the order counter-clockwise whatever u is.
  float area = 0;
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    area += out[2 * i] * out[2 * j + 1] - out[2 * j] * out[2 * i + 1];
  }
  if (area < 0)
    for (int i = 0; i < 2; ++i) {
      float tx = out[2 * i], tv = out[2 * i + 1];
      out[2 * i] = out[2 * (3 - i)];
      out[2 * i + 1] = out[2 * (3 - i) + 1];
      out[2 * (3 - i)] = tx;
      out[2 * (3 - i) + 1] = tv;
    }
}

// Where a trackside post of direction d stands.
void PostPlace(int d, float dist, float along, float* x, float* v) {
  Frame f = FrameOf(d);
  *x = 16 + f.rx * dist + f.tx * along;
  *v = 16 + f.rv * dist + f.tv * along;
}

// A lit lamp keeps its light at night: red and white lamps are lamps of the
// shading rule, coloured aspects are never shaded (a lamp of the rule would
// light up white and lose the aspect).
u32 LampTag(u32 colour) {
  if (colour == kRed) return CNV_LAMP_RED;
  if (colour == kWhite) return CNV_LAMP;
  return CNV_UNSHADED;
}

void Lamp(Canvas* c, float x, float y, float r, u32 colour, bool lit) {
  if (c->zoom == 1) {
    // Two by two whole pixels: a blended lamp would lose its colour at this
    // size, and a single pixel does not read as an aspect.
    if (lit) Cnv_SetTag(c, LampTag(colour));
    Cnv_Rect(c, std::floor(x - 0.5f), std::floor(y - 0.5f), 2, 2, lit ? colour : kLampOff);
    Cnv_SetTag(c, 0);
    return;
  }
  if (lit && c->zoom >= 2) Cnv_Ellipse(c, x, y, r * 1.6f, r * 1.6f, Cnv_Mix(colour, kBlack, 0.55f));
  if (lit) Cnv_SetTag(c, LampTag(colour));
  Cnv_Ellipse(c, x, y, r, r, lit ? colour : kLampOff);
  if (lit && c->zoom >= 2) Cnv_Ellipse(c, x - r * 0.3f, y + r * 0.3f, r * 0.35f, r * 0.35f, Cnv_Mix(colour, kWhite, 0.7f));
  Cnv_SetTag(c, 0);
}

// ---------------------------------------------------------------- signals
void DrawSignal(Canvas* c, int shape) {
  int d = shape & 7, group = shape >> 3;
  float x, v;
  PostPlace(d, 10.5f, -2, &x, &v);
  float base = Asc_Sy(v, 0);
  x = std::floor(x) + 0.5f;
  if (group == 49) {
    // Ten-state signal: a tall plate with a lamp matrix.
    Asc_Post(c, x, v, 15, kPostGrey);
    Asc_Panel(c, x - 3, base + 13, 6, 10, Cnv_Rgb(58, 70, 92));
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 2; ++k) Lamp(c, x - 1.2f + 2.4f * float(k), base + 15 + 2.8f * float(r), 0.8f, kWhite, (r + k) % 2 == 0);
    return;
  }
  if (group >= 57) {
    // Dwarf shunting signal on a short base.
    bool clear = group == 57;
    Asc_Panel(c, x - 2.5f, base, 5, 2, kPostGrey);
    Asc_Panel(c, x - 3, base + 2, 6, 5, kHead);
    if (clear) {
      Lamp(c, x - 1.3f, base + 3.4f, 0.8f, kWhite, true);
      Lamp(c, x + 1.3f, base + 5.6f, 0.8f, kWhite, true);
    } else {
      Lamp(c, x - 1.3f, base + 4.4f, 0.8f, kRed, true);
      Lamp(c, x + 1.3f, base + 4.4f, 0.8f, kRed, true);
    }
    return;
  }
  Asc_Post(c, x, v, 14, kPostGrey);
  if (group == 53 || group == 54) {
    // Distant signal: a round yellow-rimmed disc with two lamps.
    bool clear = group == 53;
    Asc_Disc(c, x, base + 16, 3.4f, kHead);
    Lamp(c, x - 1.2f, base + 15, 0.85f, clear ? kGreen : kYellow, true);
    Lamp(c, x + 1.2f, base + 17, 0.85f, clear ? kGreen : kYellow, true);
    return;
  }
  if (group >= 50 && group <= 52) {
    // Main signal of three aspects: green over yellow over red.
    Asc_Panel(c, x - 2.5f, base + 12, 5, 10, kHead);
    // The hood over the top lamp.
    Cnv_FramedRect(c, x - 3.5f, base + 21, 7, 1.25f, Cnv_Shade(kHead, 0.8f), Cnv_Shade(kHead, 0.5f));
    Lamp(c, x, base + 19.5f, 1.0f, kGreen, group == 50);
    Lamp(c, x, base + 17, 1.0f, kYellow, group == 51);
    Lamp(c, x, base + 14.5f, 1.0f, kRed, group == 52);
    return;
  }
  // Two-aspect main signal: green over red.
  bool clear = group == 55;
  Asc_Panel(c, x - 2.5f, base + 12, 5, 7.5f, kHead);
  Lamp(c, x, base + 17, 1.0f, kGreen, clear);
  Lamp(c, x, base + 14.3f, 1.0f, kRed, !clear);
}

// ---------------------------------------------------------------- platforms and boards
void Platform(Canvas* c, int d, float dist, float halfLen, float halfWidth) {
  Frame f = FrameOf(d);
  float pts[8];
  OrientedRect(16 + f.rx * dist, 16 + f.rv * dist, f.tx, f.tv, halfLen, halfWidth, pts);
  Asc_Prism(c, pts, 4, 0, 2.5f, kPlatformWall, kPlatform);
  // White safety line along the edge that faces the track.
  float ex = 16 + f.rx * (dist - halfWidth + 0.8f), ev = 16 + f.rv * (dist - halfWidth + 0.8f);
  float line[4] = {ex - f.tx * halfLen, ev - f.tv * halfLen, ex + f.tx * halfLen, ev + f.tv * halfLen};
  Asc_FlatBand(c, line, 2, 0.9f, 2.5f, kWhite);
}

void DrawStop(Canvas* c, int d) {
  Platform(c, d, 11.5f, 13, 4);
  Cnv_InkEdges(c, kInk, -16, -8, 64, 56);
  float x, v;
  PostPlace(d, 10, 6, &x, &v);
  Asc_Post(c, x, v, 14, kPostGrey);
  // A round-cornered yellow board with a green "H": a dark outline, the
  // letter's legs one yellow pixel in from it at zoom 1 and its bar in the
  // middle row, so the letter reads as H rather than as stripes.
  float b = std::floor(Asc_Sy(v, 14) + 0.5f), l = std::floor(x - 3 + 0.5f);
  const u32 sign = Cnv_Rgb(250, 214, 40), letter = Cnv_Rgb(24, 110, 52);
  Asc_Panel(c, l - 1, b - 1, 9, 8, sign);
  float t = c->zoom == 1 ? 1.0f : 1.25f;
  Cnv_Rect(c, l + 1, b + 1, t, 5, letter);
  Cnv_Rect(c, l + 6 - t, b + 1, t, 5, letter);
  Cnv_Rect(c, l + 1, b + 3, 5, t, letter);
  // A lamp over the board under a little cap, lit at night so the stop
  // shows where it is.
  Cnv_Rect(c, std::floor(x) - 1, b + 9.6f, 3, 0.8f, Cnv_Shade(kPostGrey, 0.6f));
  Lamp(c, std::floor(x) + 0.5f, b + 8.4f, 0.9f, kWhite, true);
}

// Centre of the dial of a timetable point's clock post.
void ClockPointDial(int d, float* cx, float* cy) {
  float x, v;
  PostPlace(d, 10, 0, &x, &v);
  *cx = x + 0.5f;
  *cy = Asc_Sy(v, 17);
}

void ArrowShape(Canvas* c, int d, u32 colour);

// The hands are the compositor's: they show the simulated time. A yellow
// arrow on the track shows the way the point holds its trains, so its own
// and its opposite direction read apart (a one-way piece's arrow is white).
void DrawClockPoint(Canvas* c, int d) {
  Platform(c, d, 11.5f, 10, 4);
  ArrowShape(c, d, kYellow);
  Cnv_InkEdges(c, kInk, -16, -8, 64, 56);
  float x, v;
  PostPlace(d, 10, 0, &x, &v);
  Asc_Post(c, x, v, 14, kHead);
  float cx, cy;
  ClockPointDial(d, &cx, &cy);
  // A dark housing round the white dial the hands turn on.
  Asc_Disc(c, cx, cy, 3.4f, kHead);
  Cnv_Ellipse(c, cx, cy, 2.8f, 2.8f, kWhite);
}

// The departure board of the platforms with a digital clock: a dark board
// on two posts over the right-hand platform. The clock box lies inside it.
const float kBoardX = 20, kBoardV = 16, kBoardZ = 9, kBoardW = 16, kBoardH = 8;

void DrawPlatformClock(Canvas* c) {
  Asc_Post(c, kBoardX + 2, kBoardV, kBoardZ, kPostGrey);
  Asc_Post(c, kBoardX + kBoardW - 3, kBoardV, kBoardZ, kPostGrey);
  Cnv_FramedRect(c, kBoardX, Asc_Sy(kBoardV, kBoardZ), kBoardW, kBoardH, Cnv_Rgb(28, 32, 40), kPostGrey);
}

void SignBoard(Canvas* c, int d, int kind) {
  float x, v;
  PostPlace(d, 10, -3, &x, &v);
  Asc_Post(c, x, v, 12, kPostGrey);
  float b = std::floor(Asc_Sy(v, 12) + 0.5f), l = std::floor(x - 2.5f + 0.5f);
  switch (kind) {
    case 0: {  // speed board: white with a dark figure
      Asc_Panel(c, l, b, 6, 6, kWhite);
      float t = c->zoom == 1 ? 1.0f : 0.6f;
      Cnv_Rect(c, l + 2, b + 1.5f, t, 3, kFigure);
      Cnv_Rect(c, l + 4 - t, b + 1.5f, t, 3, kFigure);
      break;
    }
    case 1: {  // shunting point: a blue square on a white board
      Asc_Panel(c, l, b, 6, 6, kWhite);
      const u32 blue = Cnv_Rgb(30, 80, 200);
      if (c->zoom == 1) Cnv_Rect(c, l + 1.6f, b + 1.6f, 2.8f, 2.8f, blue);
      else Asc_Panel(c, l + 1.5f, b + 1.5f, 3, 3, blue);
      break;
    }
    case 2: {  // Dwx point: a yellow diamond, lit along its upper left edges
      const float cx = l + 3, cy = b + 3.5f, t = 1.0f / float(c->zoom);
      float dm[8] = {cx, cy - 4, cx + 4, cy, cx, cy + 4, cx - 4, cy};
      Cnv_FillPoly(c, dm, 4, Cnv_Shade(kYellow, 0.5f));
      const float r = 4 - 1.4f * t;
      float di[8] = {cx, cy - r, cx + r, cy, cx, cy + r, cx - r, cy};
      if (c->zoom >= 2) {
        Cnv_FillPoly(c, di, 4, Cnv_Mix(kYellow, kWhite, 0.45f));
        for (int i = 0; i < 4; ++i) {
          di[2 * i] += t * 0.7f;
          di[2 * i + 1] -= t * 0.7f;
        }
      }
      Cnv_FillPoly(c, di, 4, kYellow);
      break;
    }
    default: {  // sound point: whistle board, a dark W on white
      if (c->zoom == 1) {
        // Drawn pixel by pixel on a board one pixel wider: a line W would
        // fill the board.
        Asc_Panel(c, l - 1, b, 7, 6, kWhite);
        static const char* const rows[3] = {"X...X", "X.X.X", ".X.X."};
        for (int r = 0; r < 3; ++r)
          for (int k = 0; k < 5; ++k)
            if (rows[r][k] == 'X') Cnv_Dot(c, int(l) + k, int(b) + 4 - r, kFigure);
        break;
      }
      Asc_Panel(c, l, b, 6, 6, kWhite);
      float w[10] = {l + 1, b + 4.8f, l + 2, b + 1.2f, l + 3, b + 3.4f, l + 4, b + 1.2f, l + 5, b + 4.8f};
      Cnv_Polyline(c, w, 5, 0.55f, kFigure);
      break;
    }
  }
}

// ---------------------------------------------------------------- track pieces
// An arrow along the track toward d, without its outline.
void ArrowShape(Canvas* c, int d, u32 colour) {
  Frame f = FrameOf(d);
  float px = -f.tv, pv = f.tx;
  // Long and broad enough to show its way at zoom 1, where a vertical track
  // is half as tall as it is long (the log point dialog shows it there).
  float tip = 10, back = -8, head = 1, hw = 4.4f, sw = 1.5f;
  float p[14] = {16 + f.tx * tip,           16 + f.tv * tip,
                 16 + f.tx * head + px * hw, 16 + f.tv * head + pv * hw,
                 16 + f.tx * head + px * sw, 16 + f.tv * head + pv * sw,
                 16 + f.tx * back + px * sw, 16 + f.tv * back + pv * sw,
                 16 + f.tx * back - px * sw, 16 + f.tv * back - pv * sw,
                 16 + f.tx * head - px * sw, 16 + f.tv * head - pv * sw,
                 16 + f.tx * head - px * hw, 16 + f.tv * head - pv * hw};
  Asc_Flat(c, p, 7, 0.2f, colour);
}

void ArrowOnTrack(Canvas* c, int d) {
  ArrowShape(c, d, kWhite);
  // The outline lets the arrow read on the light ballast.
  Cnv_InkEdges(c, kInk, -16, -8, 64, 56);
}

void DrawBufferStop(Canvas* c, int shape) {
  static const int side[8] = {ATK_DOWN, ATK_UP, ATK_RIGHT, ATK_LEFT, ATK_UPLEFT, ATK_DOWNRIGHT, ATK_UPRIGHT, ATK_DOWNLEFT};
  int from = side[shape & 7];
  float cx, cv;
  Atk_ConnectorPoint(from, &cx, &cv);
  float ux = cx - 16, uv = cv - 16, len = std::sqrt(ux * ux + uv * uv);
  ux /= len;
  uv /= len;
  // Sleepers of the end stop behind the beam, then the beam on two posts.
  float pts[8];
  OrientedRect(16 - ux * 2.5f, 16 - uv * 2.5f, ux, uv, 2.5f, 7.5f, pts);
  Asc_Prism(c, pts, 4, 0, 1.2f, Cnv_Rgb(96, 80, 64), Cnv_Rgb(120, 100, 80));
  for (int k = -1; k <= 1; k += 2) {
    OrientedRect(16 + ux * 0.5f - uv * 4.5f * float(k), 16 + uv * 0.5f + ux * 4.5f * float(k), ux, uv, 0.9f, 0.9f,
                 pts);
    Asc_Prism(c, pts, 4, 0, 2.5f, Cnv_Rgb(84, 78, 74), Cnv_Rgb(110, 104, 98));
  }
  OrientedRect(16 + ux * 0.5f, 16 + uv * 0.5f, ux, uv, 1.3f, 7, pts);
  Asc_Prism(c, pts, 4, 2.5f, 5.5f, Cnv_Rgb(190, 40, 30), Cnv_Rgb(230, 70, 50));
  // White stripes on the beam's top.
  for (int k = -1; k <= 1; k += 2) {
    float sx = 16 + ux * 0.5f - uv * 3.5f * float(k), sv = 16 + uv * 0.5f + ux * 3.5f * float(k);
    float s[8];
    OrientedRect(sx, sv, ux, uv, 1.3f, 1.2f, s);
    Asc_Flat(c, s, 4, 5.5f, kWhite);
  }
  Cnv_InkEdges(c, kInk, -16, -8, 64, 56);
  Lamp(c, 16, Asc_Sy(16, 7.2f), 0.9f, kRed, true);
}

// Clips the ground segment (x1, v1)-(x2, v2) to the cell, kept a little
// inside its border; false when nothing of it lies in the cell.
bool ClipToCell(float* x1, float* v1, float* x2, float* v2) {
  const float lo = 0.5f, hi = 31.5f;
  float t0 = 0, t1 = 1;
  const float dx = *x2 - *x1, dv = *v2 - *v1;
  const float p[4] = {-dx, dx, -dv, dv}, q[4] = {*x1 - lo, hi - *x1, *v1 - lo, hi - *v1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (t0 >= t1) return false;
  const float ax = *x1, av = *v1;
  *x1 = ax + dx * t0;
  *v1 = av + dv * t0;
  *x2 = ax + dx * t1;
  *v2 = av + dv * t1;
  return true;
}

// The part of a ground polygon that lies on the cell (Sutherland-Hodgman
// against the four borders).
std::vector<float> ClipPolyToCell(const float* xv, int n) {
  std::vector<float> in(xv, xv + 2 * n), out;
  for (int edge = 0; edge < 4; ++edge) {
    const int axis = edge & 1;
    const float lim = edge < 2 ? 0.0f : 32.0f, sign = edge < 2 ? 1.0f : -1.0f;
    out.clear();
    const size_t m = in.size() / 2;
    for (size_t i = 0; i < m; ++i) {
      const float* a = &in[2 * i];
      const float* b = &in[2 * ((i + 1) % m)];
      const float da = (a[axis] - lim) * sign, db = (b[axis] - lim) * sign;
      if (da >= 0) out.insert(out.end(), {a[0], a[1]});
      if ((da >= 0) != (db >= 0)) {
        const float t = da / (da - db);
        out.insert(out.end(), {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t});
      }
    }
    in.swap(out);
    if (in.size() < 6) return {};
  }
  return in;
}

// A ground polygon lying flat, cut to the cell.
void FlatInCell(Canvas* c, const float* xv, int n, u32 colour) {
  std::vector<float> q = ClipPolyToCell(xv, n);
  if (!q.empty()) Asc_Flat(c, q.data(), int(q.size() / 2), 0, colour);
}

// Ramp foot, seen from above like the rest of the set: the track runs on
// from the connector's stub across the far half of the cell, its bed
// lighter step by step toward the high end, on a body of earth whose sides
// widen as the track climbs: a steep earth bank under the bed's shoulder,
// then a grassed slope down to the ground. The light comes
// from the upper left, so on an embankment the side whose outside faces
// that way is lit and the body casts its shadow off the other; in a cutting
// (the track going down) the banks face inward and the lighting turns over.
// Everything is cut to the cell, so diagonal ramps do not reach into their
// neighbours, and the whole keeps a dark outline.
void DrawRampFoot(Canvas* c, int shape, bool cutting) {
  static const int side[8] = {ATK_DOWN, ATK_UP, ATK_RIGHT, ATK_LEFT, ATK_UPLEFT, ATK_DOWNRIGHT, ATK_UPRIGHT, ATK_DOWNLEFT};
  float fx, fv;
  Atk_ConnectorPoint(side[shape & 7], &fx, &fv);
  float ux = 16 - fx, uv = 16 - fv;
  const float reach = std::sqrt(ux * ux + uv * uv);  // the centre to the far border
  ux /= reach;
  uv /= reach;
  const float px = -uv, pv = ux;
  auto P = [&](float along, float across, float* o) {
    o[0] = 16 + ux * along + px * across;
    o[1] = 16 + uv * along + pv * across;
  };
  // A cutting runs the whole cell, from the ground at the high end to its
  // full depth at the low one; a ramp foot from the cell's middle.
  const float start = cutting ? -reach : 0;
  const float bed = 6.5f, foot = cutting ? 6.9f : 7.5f, crest = 11.0f;  // half widths
  const u32 earth = Cnv_Rgb(150, 114, 74), turf = Cnv_Mix(Cnv_Rgb(112, 140, 72), earth, 0.35f),
            ballast = Cnv_Rgb(124, 120, 114), sleeper = Cnv_Rgb(92, 78, 62), rail = Cnv_Rgb(58, 56, 56);
  for (int s = -1; s <= 1; s += 2) {
    const float fs = float(s);
    const bool lit = (-px * fs + pv * fs > 0) != cutting;
    const float outer = crest + 3.5f, bank = bed + 0.45f * (outer - bed);
    if (!lit && !cutting) {
      // The body's shadow on the ground, longer toward the high end.
      float sh[8];
      P(start, foot * fs, sh);
      P(reach + 1, outer * fs, sh + 2);
      P(reach + 1, (outer + 3.5f) * fs, sh + 4);
      P(start, (foot + 0.5f) * fs, sh + 6);
      std::vector<float> q = ClipPolyToCell(sh, 4);
      if (!q.empty()) {
        for (size_t k = 1; k < q.size(); k += 2) q[k] = Asc_Sy(q[k], 0);
        Cnv_ShadowPoly(c, q.data(), int(q.size() / 2));
      }
    }
    float q[8];
    P(start, bed * fs, q);
    P(reach + 1, bed * fs, q + 2);
    P(reach + 1, outer * fs, q + 4);
    P(start, foot * fs, q + 6);
    FlatInCell(c, q, 4, Cnv_Shade(turf, lit ? 1.1f : 0.78f));
    // The steep earth bank under the shoulder, then the shoulder itself.
    P(reach + 1, bank * fs, q + 4);
    P(start, (bed + (cutting ? 0.2f : 0.5f)) * fs, q + 6);
    FlatInCell(c, q, 4, Cnv_Shade(earth, lit ? 1.06f : 0.72f));
    float k[8];
    P(start, bed * fs, k);
    P(reach + 1, bed * fs, k + 2);
    P(reach + 1, (bed + 1.0f) * fs, k + 4);
    P(start, (bed + 0.4f) * fs, k + 6);
    FlatInCell(c, k, 4, Cnv_Shade(ballast, lit ? 1.2f : 0.86f));
  }
  // The bed in four steps from the foot to the crest, each with its sleepers
  // (one every four pixels on the screen, as on the track).
  const float screenPerGround = std::sqrt(ux * ux + uv * uv * 0.25f), pitch = 4.0f / screenPerGround;
  const int steps = 4;
  for (int k = 0; k < steps; ++k) {
    const float len = reach - start;
    const float a0 = start + len * float(k) / float(steps), a1 = start + len * float(k + 1) / float(steps) + (k + 1 == steps ? 1 : 0);
    // Lighter toward the crest of a ramp, darker toward a cutting's depth.
    const float f = cutting ? 1.14f - 0.14f * float(k) : 0.7f + 0.16f * float(k);
    float q[8];
    P(a0, -bed, q);
    P(a1, -bed, q + 2);
    P(a1, bed, q + 4);
    P(a0, bed, q + 6);
    FlatInCell(c, q, 4, Cnv_Shade(ballast, f));
    for (float a = start + pitch * 0.5f; a < reach + 1; a += pitch) {
      if (a < a0 || a >= a1) continue;
      const float h = 0.5f / screenPerGround;
      float sl[8];
      P(a - h, -5.5f, sl);
      P(a + h, -5.5f, sl + 2);
      P(a + h, 5.5f, sl + 4);
      P(a - h, 5.5f, sl + 6);
      FlatInCell(c, sl, 4, Cnv_Shade(sleeper, f));
    }
  }
  // The rails run on from the stub, half a gauge either side.
  const float gauge = c->zoom == 1 ? 3.5f : 3.25f;
  for (int s = -1; s <= 1; s += 2) {
    float a[2], b[2];
    P(start, gauge * float(s), a);
    P(reach + 1, gauge * float(s), b);
    if (!ClipToCell(&a[0], &a[1], &b[0], &b[1])) continue;
    Cnv_Line(c, a[0], Asc_Sy(a[1], 0), b[0], Asc_Sy(b[1], 0), 0.5f, rail);
  }
  Cnv_InkEdges(c, kInk, 0, 0, 32, 16);
}

// The ramps down into a cutting (232-239); every other shape of 216-255,
// and 208-210, is a tunnel portal.
bool IsRampShape(int s) { return s >= 232 && s <= 239; }
bool IsPortalShape(int s) { return (s >= 208 && s <= 210) || (s >= 216 && s <= 255 && !IsRampShape(s)); }

u32 PortalStone(int style) {
  static const u32 stones[5] = {Cnv_Rgb(150, 146, 136), Cnv_Rgb(184, 184, 176), Cnv_Rgb(140, 132, 120),
                                Cnv_Rgb(164, 84, 60), Cnv_Rgb(112, 112, 116)};
  return stones[(style % 5 + 5) % 5];
}

// A grassy hill over a tunnel: it rises from a flat foot on the ground
// (no outline there, so it stands on the ground rather than floating as a
// ball) to a broad, uneven crest, outlined along it; lit on its upper left
// and in shade on its right, its turf broken by tufts, a bush or two and a
// rock, so it reads as a hillside rather than a dome.
void Mound(Canvas* c, float cx, float cy, float rx, float ry, float steep = 0.65f) {
  const u32 grass = Cnv_Rgb(96, 140, 70), crest = Cnv_Rgb(52, 78, 40), rock = Cnv_Rgb(150, 146, 136);
  const float t = 1.0f / float(c->zoom), foot = cy - ry * 0.5f, rise = ry * 1.4f;
  const u32 seed = u32(cx * 7 + cy * 13 + rx);
  const int n = 24;
  float hill[2 * (n + 1)], lit[2 * (n + 1)], shade[2 * (n + 2)];
  int ns = 0;
  auto height = [&](int i) {
    const float a = 3.14159265f * float(i) / float(n);
    // Bumps of at most a pixel or two, however high the hill: taller
    // spikes read as flames.
    const float bump = i == 0 || i == n ? 0 : 0.06f * std::min(rise, 20.0f) * float(int(Asc_Hash(seed, u32(i)) % 5) - 2) / rise;
    // sin(pi) comes out a hair below zero in floats, and a negative base
    // has no fractional power.
    return rise * (std::pow(std::max(0.0f, std::sin(a)), steep) + bump);
  };
  for (int i = 0; i <= n; ++i) {
    const float a = 3.14159265f * float(i) / float(n), x = cx + rx * std::cos(a), y = foot + height(i);
    hill[2 * i] = x, hill[2 * i + 1] = y;
    lit[2 * i] = cx - rx * 0.25f + rx * 0.55f * std::cos(a);
    lit[2 * i + 1] = foot + rise * 0.2f + (y - foot) * 0.72f;
    if (std::cos(a) > 0.3f) shade[2 * ns] = x, shade[2 * ns + 1] = y, ++ns;
  }
  shade[2 * ns] = cx + rx * 0.3f, shade[2 * ns + 1] = foot, ++ns;
  // The crest's outline stops short of the foot, whose ends rise steeply.
  Cnv_Polyline(c, hill + 2, n - 1, 2 * t, crest);
  Cnv_FillPoly(c, hill, n + 1, grass);
  Cnv_Rect(c, cx - rx, foot, 2 * rx, t, grass);
  Cnv_FillPoly(c, shade, ns, Cnv_Shade(grass, 0.84f));
  Cnv_FillPoly(c, lit, n + 1, Cnv_Shade(grass, 1.1f));
  // Tufts scattered over the turf, inside the crest.
  for (u32 k = 0; k < u32(rx * ry * 0.5f); ++k) {
    const u32 h = Asc_Hash(seed + 17, k);
    const float fx = float(h % 1000) / 1000.0f * 2 - 1, fy = float((h >> 10) % 1000) / 1000.0f;
    const int i = std::min(n, std::max(0, int((std::acos(fx) / 3.14159265f) * float(n) + 0.5f)));
    const float x = cx + rx * fx * 0.85f, y = foot + 0.4f + (height(i) - 1.2f) * fy;
    if (y > foot + height(i) - 1.0f || y < foot + 0.3f) continue;
    Cnv_Rect(c, x, y, 0.8f, 0.5f, Cnv_Shade(grass, (h >> 20) & 1 ? 0.78f : 1.2f));
  }
  // A bush on the lit side, another on the shaded one, and a rock.
  for (int k = 0; k < 2; ++k) {
    const float fx = k ? 0.45f : -0.4f, x = cx + rx * fx;
    const int i = int((std::acos(fx) / 3.14159265f) * float(n) + 0.5f);
    Asc_Bush(c, x, 2 * (foot + height(i) * 0.55f), std::min(3.0f, rx * 0.18f), seed + u32(k));
  }
  const float rxk = cx + rx * 0.1f, ryk = foot + rise * 0.45f;
  Cnv_Ellipse(c, rxk, ryk, 1.4f + t, 0.9f + t, Cnv_Shade(rock, 0.55f));
  Cnv_Ellipse(c, rxk, ryk, 1.4f, 0.9f, rock);
  Cnv_Ellipse(c, rxk - 0.4f, ryk + 0.3f, 0.6f, 0.35f, Cnv_Shade(rock, 1.2f));
}

// Courses of dressed stone across a portal wall from x0 to x1, their
// joints `inset` clear of its ends.
void WallCourses(Canvas* c, float x0, float x1, float base, float height, u32 stone, float inset) {
  const float t = 1.0f / float(c->zoom);
  if (c->zoom < 2) return;
  for (float y = base + 1.5f; y < base + height - 2; y += 1.5f)
    for (float x = x0 + (int((y - base) / 1.5f) % 2 ? 1.0f : 2.5f); x < x1 - 0.5f; x += 3)
      Cnv_Rect(c, x, y, t, 1.5f, Cnv_Shade(stone, 0.82f)),
          Cnv_Rect(c, x0 + inset, y, x1 - x0 - 2 * inset, t, Cnv_Shade(stone, 0.86f));
}

// A run of portal wall from x0 to x1 without ends: the stone between a
// dark top and foot under the light coping; with its courses unless the
// caller lays them over what it draws on the wall.
void WallRun(Canvas* c, float x0, float x1, float base, float height, u32 stone, bool courses) {
  const float t = 1.0f / float(c->zoom);
  Cnv_Rect(c, x0, base, x1 - x0, height, kBlack);
  Cnv_Rect(c, x0, base + t, x1 - x0, height - 2 * t, stone);
  Cnv_Rect(c, x0, base + height - 1.5f, x1 - x0, 1.5f + t, kBlack);
  Cnv_Rect(c, x0, base + height - 1.5f + t, x1 - x0, 1.5f - 2 * t, Cnv_Shade(stone, 1.2f));
  if (courses) WallCourses(c, x0, x1, base, height, stone, 0);
}

// A portal face seen from the front: a stone wall with an outline and a
// light coping, and the mouth, a dark arch over the track.
void PortalFront(Canvas* c, float x0, float x1, float base, float height, float mouthHalf, float mouthHeight,
                 u32 stone) {
  const float t = 1.0f / float(c->zoom), cx = (x0 + x1) / 2;
  WallRun(c, x0, x1, base, height, stone, false);
  // The ends: an outline up to the coping, which juts out over it.
  Cnv_Rect(c, x0, base, t, height - 1.5f, kBlack);
  Cnv_Rect(c, x1 - t, base, t, height - 1.5f, kBlack);
  Cnv_Rect(c, x0 - t, base + height - 1.5f, t, 1.5f + t, kBlack);
  Cnv_Rect(c, x1, base + height - 1.5f, t, 1.5f + t, kBlack);
  Cnv_Rect(c, x1 - 2, base + t, 2 - t, height - 1.5f, Cnv_Shade(stone, 0.8f));
  const float archY = base + mouthHeight - mouthHalf * 0.7f;
  Cnv_Rect(c, cx - mouthHalf - t, base, 2 * (mouthHalf + t), mouthHeight - mouthHalf * 0.7f, Cnv_Shade(stone, 0.6f));
  Cnv_Ellipse(c, cx, archY, mouthHalf + t, mouthHalf * 0.7f + t, Cnv_Shade(stone, 0.6f));
  // The courses, then the arch ring's blocks over them.
  WallCourses(c, x0, x1, base, height, stone, t);
  Cnv_Ellipse(c, cx, archY, mouthHalf + 1.0f, mouthHalf * 0.7f + 1.0f, Cnv_Shade(stone, 1.12f));
  Cnv_Rect(c, cx - mouthHalf - 1.0f, base, 1.0f, mouthHeight - mouthHalf * 0.7f, Cnv_Shade(stone, 1.12f));
  Cnv_Rect(c, cx + mouthHalf, base, 1.0f, mouthHeight - mouthHalf * 0.7f, Cnv_Shade(stone, 0.9f));
  Cnv_Rect(c, cx - mouthHalf, base, 2 * mouthHalf, mouthHeight - mouthHalf * 0.7f, Cnv_Rgb(14, 14, 16));
  Cnv_Ellipse(c, cx, archY, mouthHalf, mouthHalf * 0.7f, Cnv_Rgb(14, 14, 16));
  Cnv_Rect(c, cx - 0.5f, archY + mouthHalf * 0.7f, 1.0f, 1.0f, Cnv_Shade(stone, 1.3f));  // the keystone
}

// A portal beside east-west track is drawn for its hill on the west (ATK_LEFT)
// and mirrored for the hill on the east. Its face stands across the track,
// turned so far toward the viewer that the arch shows more than half its
// width: a wall from the near side of the track to the far side, its near
// end out over the track, its far end set back into the hill, which rises
// behind it above the cell. `up` lifts the whole portal by that many rows
// (the portal behind, drawn again by a join).
const float kEwFaceHalf = 12, kEwFaceHeight = 13, kEwFaceMid = 10, kEwFaceSlant = 0.55f;
const float kEwHillRx = 18, kEwHillCx = -2, kEwHillFoot = 1.5f, kEwHillRise = 28,
            kEwHillSteep = 0.8f;

float EwX(int d, float x) { return d == ATK_LEFT ? x : 32 - x; }

// A point of the face: u along the wall (negative toward the viewer), z up.
void EwFacePoint(int d, float up, float u, float z, float* x, float* y) {
  *x = EwX(d, kEwFaceMid - kEwFaceSlant * u);
  *y = Asc_Sy(16 + u, z) + up;
}

// The outline of an arch in the face: half width w, walls up to `spring`,
// crown at `crown`; n points from one foot over the crown to the other.
int EwArch(int d, float up, float w, float spring, float crown, float* out) {
  const int n = 13;
  out[0] = 0, out[1] = 0;
  EwFacePoint(d, up, -w, 0, &out[0], &out[1]);
  for (int i = 0; i < n - 2; ++i) {
    const float a = 3.14159265f * float(i) / float(n - 3), u = -w * std::cos(a);
    EwFacePoint(d, up, u, spring + (crown - spring) * std::sin(a), &out[2 * (i + 1)], &out[2 * (i + 1) + 1]);
  }
  EwFacePoint(d, up, w, 0, &out[2 * (n - 1)], &out[2 * (n - 1) + 1]);
  return n;
}

void EwFace(Canvas* c, int d, float up, u32 stone) {
  const float t = 1.0f / float(c->zoom), h = kEwFaceHalf, top = kEwFaceHeight;
  // Light from the upper left: a face toward the east is in shade.
  const u32 face = Cnv_Shade(stone, d == ATK_LEFT ? 0.86f : 1.04f);
  float wall[8], rim[8];
  const float corner[4][2] = {{-h, 0}, {-h, top}, {h, top}, {h, 0}};
  for (int i = 0; i < 4; ++i) {
    EwFacePoint(d, up, corner[i][0], corner[i][1], &wall[2 * i], &wall[2 * i + 1]);
    EwFacePoint(d, up, corner[i][0] + (i < 2 ? -1 : 1) * 0.6f, corner[i][1] + (i == 1 || i == 2 ? 0.8f : -0.4f),
                &rim[2 * i], &rim[2 * i + 1]);
  }
  Cnv_FillPoly(c, rim, 4, Cnv_Shade(stone, kInk));
  Cnv_FillPoly(c, wall, 4, face);
  // Courses of dressed stone at zoom 2 and 4.
  if (c->zoom >= 2)
    for (float z = 1.5f; z < top - 2; z += 1.5f) {
      float x0, y0, x1, y1;
      EwFacePoint(d, up, -h + 0.5f, z, &x0, &y0);
      EwFacePoint(d, up, h - 0.5f, z, &x1, &y1);
      Cnv_Line(c, x0, y0, x1, y1, t, Cnv_Shade(face, 0.86f));
    }
  // The coping, lit on its top.
  float coping[8];
  const float cp[4][2] = {{-h - 0.6f, top - 1.5f}, {-h - 0.6f, top + 0.3f}, {h + 0.6f, top + 0.3f}, {h + 0.6f, top - 1.5f}};
  for (int i = 0; i < 4; ++i) EwFacePoint(d, up, cp[i][0], cp[i][1], &coping[2 * i], &coping[2 * i + 1]);
  Cnv_FillPoly(c, coping, 4, Cnv_Shade(stone, 1.22f));
  float ring[26], mouth[26];
  const int n = EwArch(d, up, 7, 6, 11, ring);
  EwArch(d, up, 5.8f, 5.5f, 9.6f, mouth);
  Cnv_FillPoly(c, ring, n, Cnv_Shade(stone, 1.12f));
  Cnv_FillPoly(c, mouth, n, Cnv_Rgb(14, 14, 16));
  float kx, ky;
  EwFacePoint(d, up, 0, 9.8f, &kx, &ky);
  Cnv_Rect(c, kx - 0.5f, ky, 1.0f, 1.2f, Cnv_Shade(stone, 1.3f));  // the keystone
  // A short wing wall at the face's near end, stepping down into the ground.
  float wx, wy, ex, ey;
  EwFacePoint(d, up, -h, 0, &wx, &wy);
  EwFacePoint(d, up, -h - 3, 0, &ex, &ey);
  float wing[8] = {wx, wy, wx, wy + top * 0.55f, ex, ey + 2, ex, ey};
  Cnv_FillPoly(c, wing, 4, Cnv_Shade(face, 0.92f));
  Cnv_Line(c, wx, wy + top * 0.55f, ex, ey + 2, t, Cnv_Shade(stone, 1.22f));
}

// The height of the hill of an east-west portal over its foot at x (of the
// ATK_LEFT frame): the silhouette Mound draws, without its bumps.
float EwHillHeight(float x) {
  const float f = std::min(1.0f, std::fabs(x - kEwHillCx) / kEwHillRx);
  return kEwHillRise * std::pow(std::max(0.0f, std::sqrt(1 - f * f)), kEwHillSteep);
}

void EwHill(Canvas* c, int d, float up, u32 seed) {
  const float ry = kEwHillRise / 1.4f, cx = EwX(d, kEwHillCx);
  Mound(c, cx, kEwHillFoot + up + ry * 0.5f, kEwHillRx, ry, kEwHillSteep);
  // A few rocks breaking the turf on the slope toward the light.
  const u32 rock = Cnv_Rgb(150, 146, 136);
  const float rocks[3][3] = {{-9, 12, 1.6f}, {-4, 22, 1.2f}, {4, 8, 1.0f}};
  for (int i = 0; i < 3; ++i) {
    const float x = EwX(d, rocks[i][0] + float(Asc_Hash(seed, u32(i)) % 3) - 1), y = rocks[i][1] + up, r = rocks[i][2];
    Cnv_Ellipse(c, x, y, r + 0.5f, r * 0.65f + 0.5f, Cnv_Shade(rock, 0.55f));
    Cnv_Ellipse(c, x, y, r, r * 0.65f, rock);
    Cnv_Ellipse(c, x - r * 0.3f, y + r * 0.2f, r * 0.45f, r * 0.3f, Cnv_Shade(rock, 1.22f));
  }
}

// The front of a portal facing the viewer stands on the cell's far border,
// so that all of it lies above the cell, where a neighbour's join reaches.
const float kUpWallBase = 16, kUpWallHeight = 14;

// A hill with a tunnel mouth toward the direction d (the side trains go down to).
void DrawPortal(Canvas* c, int d, int style) {
  const u32 stone = PortalStone(style);
  if (style == 2) {
    // A cutting: retaining walls that grow as the track goes down.
    // The connector (the opposite of d) is the high end; the cutting
    // deepens toward d, the side trains go down to (a portal there, as
    // 232 before 208).
    DrawRampFoot(c, 176 + d, true);
    return;
  }
  int axis = AxisOf(d);
  if (axis == 0 && d == ATK_UP) {
    // Mouth on the far border, facing the viewer; the hill stays over its
    // own column, so that portals side by side join theirs (DrawPortalJoin).
    Mound(c, 16, kUpWallBase + kUpWallHeight + 1, 16, 10);
    PortalFront(c, 5, 27, kUpWallBase, kUpWallHeight, 6, 10, stone);
    // The mouth's shade falls on the track in front of it.
    const float sh[8] = {10, 16, 22, 16, 23, 13.5f, 9, 13.5f};
    Cnv_ShadowPoly(c, sh, 4);
    return;
  }
  if (axis == 0) {
    // Mouth on the near half facing away: the hill covers the near border,
    // the portal's parapet tops it, and behind the parapet the track runs
    // down into the dark cutting in front of the mouth between wing walls.
    // The hill rises over the whole near half and on into the cells
    // beside, high enough that the parapet reads as set into its crest.
    const float up = 2;
    Cnv_Rect(c, 9, 11 + up, 14, 3.5f, Cnv_Rgb(14, 14, 16));
    for (float x : {7.0f, 23.0f}) {
      float w[8] = {x, 11 + up, x + 2, 11 + up, x + 2, 17 + up, x, 15 + up};
      Cnv_FillPoly(c, w, 4, Cnv_Shade(stone, x < 16 ? 1.1f : 0.8f));
    }
    Mound(c, 16, 5.5f, 22, 7.5f);
    Cnv_FramedRect(c, 6, 8.5f + up, 20, 3, Cnv_Shade(stone, 1.1f), kBlack);
    return;
  }
  if (axis == 1) {
    EwHill(c, d, 0, u32(style));
    EwFace(c, d, 0, stone);
    return;
  }
  // Diagonals: the hill fills the corner the track runs into; the portal
  // faces the viewer where the track meets it.
  float cx, cv;
  Atk_ConnectorPoint(d, &cx, &cv);
  Mound(c, cx, Asc_Sy(cv, 5), 16, 11);
  float mx = cx + (16 - cx) * 0.45f, mv = cv + (16 - cv) * 0.45f;
  PortalFront(c, mx - 7, mx + 7, Asc_Sy(mv, 0), 10, 4.5f, 7, stone);
}

// A portal's picture comes in three placements: what lies in its own cell
// in layer 4, which the compositor draws there only (and again over a train
// standing in the portal); what lies outside the cell in layer 2, which the
// cells above and beside draw from it; and the join to the next portal of
// its direction (DrawPortalJoin), also in layer 2, which the compositor
// draws only where that portal stands. Drawn whole in layer 4, a hill
// reaching above the cell or into the cell beside it was cut off at the
// cell's border. Layer index 0 keeps the pixels inside the cell, 1 those
// outside it; with rowsAbove, index 1 keeps only the rows above the cell
// (a hill along the near border leaves what reaches past the cell's sides
// out, so that neighbours along the row meet with their own).
void KeepPortalPart(Canvas* c, int layerIndex, bool rowsAbove) {
  const int z = c->zoom, top = (c->y0 + c->h - 16) * z, bottom = (c->y0 + c->h) * z;
  const int left = -c->x0 * z, right = (32 - c->x0) * z;
  for (int r = 0; r < c->ph; ++r)
    for (int x = 0; x < c->pw; ++x) {
      const bool inRows = r >= top && r < bottom, inside = inRows && x >= left && x < right;
      const bool keep = layerIndex == 0 ? inside : rowsAbove ? r < top : !inside;
      if (keep) continue;
      const size_t i = size_t(r) * size_t(c->pw) + size_t(x);
      for (int k = 0; k < 4; ++k) c->rgba[i * 4 + size_t(k)] = 0;
      c->shadow[i] = 0;
      c->tags[i] = 0;
    }
}

// A ridge of turf from x0 to x1 over the foot line, its crest at `crest`
// with the bumps of the seed: grass lit from the front, the dark crest
// line along its top, tufts and a bush; it carries a hill on from one
// portal's mound to the next one's.
void Ridge(Canvas* c, float x0, float x1, float foot, float crest, u32 seed) {
  const u32 grass = Cnv_Rgb(96, 140, 70), edge = Cnv_Rgb(52, 78, 40);
  const float t = 1.0f / float(c->zoom);
  const int n = 8;
  float top[2 * (n + 1)], poly[2 * (n + 3)], lit[2 * (n + 3)];
  for (int i = 0; i <= n; ++i) {
    const float x = x0 + (x1 - x0) * float(i) / float(n);
    const float bump = i == 0 || i == n ? 0 : 0.5f * float(int(Asc_Hash(seed, u32(i)) % 3) - 1);
    top[2 * i] = x, top[2 * i + 1] = crest + bump;
    poly[2 * i] = lit[2 * i] = x;
    poly[2 * i + 1] = crest + bump;
    lit[2 * i + 1] = foot + (crest + bump - foot) * 0.78f;
  }
  poly[2 * (n + 1)] = lit[2 * (n + 1)] = x1, poly[2 * (n + 1) + 1] = lit[2 * (n + 1) + 1] = foot;
  poly[2 * (n + 2)] = lit[2 * (n + 2)] = x0, poly[2 * (n + 2) + 1] = lit[2 * (n + 2) + 1] = foot;
  Cnv_FillPoly(c, poly, n + 3, grass);
  Cnv_FillPoly(c, lit, n + 3, Cnv_Shade(grass, 1.1f));
  Cnv_Polyline(c, top, n + 1, 2 * t, edge);
  for (u32 k = 0; k < u32((x1 - x0) * (crest - foot) * 0.25f); ++k) {
    const u32 h = Asc_Hash(seed + 29, k);
    const float x = x0 + 1 + float(h % 1000) / 1000.0f * (x1 - x0 - 2);
    const float y = foot + 0.5f + float((h >> 10) % 1000) / 1000.0f * (crest - foot - 2.5f);
    Cnv_Rect(c, x, y, 0.8f, 0.5f, Cnv_Shade(grass, (h >> 20) & 1 ? 0.78f : 1.2f));
  }
  Asc_Bush(c, (x0 + x1) / 2 + float(seed % 5) - 2, 2 * (foot + (crest - foot) * 0.5f), 2.5f, seed);
}

// Portals one behind the other beside east-west track stand in one
// hillside: the near portal's hill runs on one cell back over the far
// one's, as the ridge between portals side by side runs on from hill to
// hill (Ridge). Turf from just under the near crest to a little over the
// far one hides both hills' dark crest lines, the far hill's own shading
// and the ground between them; it is lit toward the upper left and shaded
// toward the faces as one hill is, with tufts, a bush and a rock of its
// own, and its crest, where the hill now ends one cell back, is a light
// line of sunlit turf in place of a lone hill's dark outline, so the stack
// reads as one hill running away from the viewer, not a row of humps (in
// a stack of three the middle crest stays as a faint fold of the hill).
// Both faces are drawn again over it.
void EwSharedHill(Canvas* c, int d, u32 stone, u32 seed) {
  const u32 grass = Cnv_Rgb(96, 140, 70), crest = Cnv_Shade(grass, 1.22f), rock = Cnv_Rgb(150, 146, 136);
  const float t = 1.0f / float(c->zoom), back = 16;
  // The hill from a unit and a half past its outer foot (where a lone
  // hill's outline ends) to the faces, left to right on the canvas, its
  // heights taken in the frame of the hill on the west.
  const float e0 = EwX(d, kEwHillCx - kEwHillRx - 1.5f), e1 = EwX(d, kEwFaceMid + kEwFaceSlant * kEwFaceHalf - 1.5f);
  const float a = std::min(e0, e1), b = std::max(e0, e1);
  // Lit and shaded where a lone hill is (Mound: light from the upper left,
  // whichever side the hill stands on).
  const float cx = EwX(d, kEwHillCx), litFrom = std::max(a, cx - 0.8f * kEwHillRx), shadeFrom = cx + 0.3f * kEwHillRx;
  const int n = 24;
  auto under = [&](float x) { return std::max(kEwHillFoot, kEwHillFoot + EwHillHeight(EwX(d, x)) - 2.5f); };
  // A lone crest's bumps (Mound) and outline reach three and a half units
  // over its line.
  auto top = [&](float x) { return back + kEwHillFoot + EwHillHeight(EwX(d, x)) + 3.5f; };
  // The turf between under and top - lift over x0..x1.
  auto band = [&](float x0, float x1, float lift, u32 colour) {
    if (x1 <= x0) return;
    float poly[4 * (n + 1)];
    for (int i = 0; i <= n; ++i) {
      const float x = x0 + (x1 - x0) * float(i) / float(n);
      poly[2 * i] = x, poly[2 * i + 1] = under(x);
      poly[4 * n + 2 - 2 * i] = x, poly[4 * n + 3 - 2 * i] = top(x) - lift;
    }
    Cnv_FillPoly(c, poly, 2 * (n + 1), colour);
  };
  band(a, b, 0, grass);
  band(litFrom, std::min(b, shadeFrom), t, Cnv_Shade(grass, 1.1f));
  band(std::max(a, shadeFrom), b, 0, Cnv_Shade(grass, 0.84f));
  float line[2 * (n + 1)];
  for (int i = 0; i <= n; ++i) {
    const float x = a + 0.5f + (b - a - 1) * float(i) / float(n);
    line[2 * i] = x, line[2 * i + 1] = top(x) - t / 2;
  }
  Cnv_Polyline(c, line, n + 1, t, crest);
  for (u32 k = 0; k < 60; ++k) {
    const u32 h = Asc_Hash(seed + 29, k);
    const float x = a + 1 + float(h % 1000) / 1000.0f * (b - a - 2);
    const float y = under(x) + 0.5f + float((h >> 10) % 1000) / 1000.0f * (top(x) - under(x) - 2.5f);
    Cnv_Rect(c, x, y, 0.8f, 0.5f, Cnv_Shade(grass, (h >> 20) & 1 ? 0.78f : 1.2f));
  }
  // A bush on the outer slope and a rock on the back of the hill.
  Asc_Bush(c, EwX(d, -12 + float(seed % 3)), 2 * (back + 8), 2.6f, seed);
  const float rx = EwX(d, -3 + float(seed % 4)), ry = back + 20;
  Cnv_Ellipse(c, rx, ry, 1.4f + t, 0.9f + t, Cnv_Shade(rock, 0.55f));
  Cnv_Ellipse(c, rx, ry, 1.4f, 0.9f, rock);
  Cnv_Ellipse(c, rx - 0.4f, ry + 0.3f, 0.6f, 0.35f, Cnv_Shade(rock, 1.2f));
  EwFace(c, d, 0, stone);
  EwFace(c, d, back, stone);
}

// Where a portal has a portal of its direction beside it, its hill and
// front run on into that one's: the portals facing the viewer into the one
// to the right (one wall from mouth to mouth under one ridge), those at
// the side of east-west track into the one behind (the ridge over the
// track's side carried back over the far portal's mound). Drawn after both
// portals' own pictures, it covers the ends of the walls and hills between
// them. Portals facing away already share their hill along the near
// border, and the diagonal ones stand apart: they have no join.
void DrawPortalJoin(Canvas* c, int d, int style) {
  const u32 stone = PortalStone(style);
  if (d == ATK_UP) {
    const float t = 1.0f / float(c->zoom), top = kUpWallBase + kUpWallHeight;
    Ridge(c, 16, 48, top + t, top + 10, u32(style * 7 + 3));
    WallRun(c, 24, 32 + 5 + t, kUpWallBase, kUpWallHeight, stone, true);
    return;
  }
  if (d == ATK_LEFT || d == ATK_RIGHT) EwSharedHill(c, d, stone, u32(style * 11 + d));
}

// Layer index 0 and 1 of a portal: its picture inside and outside its
// cell; 2 its join to the next portal.
void DrawPortalPart(Canvas* c, int d, int style, int layer) {
  if (layer == 2) {
    DrawPortalJoin(c, d, style);
    return;
  }
  DrawPortal(c, d, style);
  KeepPortalPart(c, layer, d == ATK_DOWN);
}

// Ground position and top of the chimney of a depot shed (steam sheds
// smoke). Along vertical track it stands near the cell's front, inside the
// cell's own rows: the compositor leaves a cell's picture out of the cell
// above while a train stands in it.
void DepotChimney(int shape, float* x, float* v, float* top) {
  int axis = shape & 3;
  if (axis == 1) {
    *x = 26;
    *v = 4;
    *top = 14;
  } else if (axis == 0) {
    // Behind the ridge of the shed over the track.
    *x = 7;
    *v = 22;
    *top = 25;
  } else {
    float bx = axis == 0 ? 0 : axis == 2 ? 20 : 0, bv = axis == 0 ? 23 : 24;
    *x = bx + 8;
    *v = bv + 3;
    *top = 13;
  }
}

// The ends of a shed along straight track: the near end (vertical track)
// or the left one (horizontal), and the far or right one.
enum { kShedFirstEnd = 1, kShedLastEnd = 2 };

const u32 kChimney = Cnv_Rgb(120, 70, 56), kChimneyTop = Cnv_Rgb(64, 56, 54);

// A depot shed over east-west track holds the engine standing in it: its
// long side toward the viewer is open under the eaves, which lie on the
// cell's top border (what rises over the cell above lies over the vehicles'
// tops there), so the engine shows under a roof higher than any vehicle.
// The first (left) end has a pier and a door leaf swung open against the
// front, into the cell the track comes from; the last end a pier.
enum { kEwShedFront = 6, kEwShedBack = 28, kEwShedEaves = 16 };
// A closed end's gable over its pier, darker than the front, so that each
// shed of a yard shows where it ends: from the eaves up, highest at the
// roof's side (inner), with the verge along its sloping top.
void EwShedGable(Canvas* c, float outer, float inner, float top, u32 face, u32 verge) {
  const float band = c->zoom == 1 ? 1.0f : 0.5f, eaves = kEwShedEaves;
  const float g[8] = {outer, eaves, inner, eaves, inner, top, outer, top - 2.5f};
  Cnv_FillPoly(c, g, 4, face);
  Cnv_Line(c, outer, top - 2.5f, inner, top, band, verge);
}
void EwShed(Canvas* c, int ends, u32 wall, u32 roof) {
  const float t = 1.0f / float(c->zoom), band = c->zoom == 1 ? 1.0f : 0.5f;
  const float ridgeV = 17, ridgeZ = 18, ridge = Asc_Sy(ridgeV, ridgeZ);
  const float left = ends & kShedFirstEnd ? -2.5f : 0, right = ends & kShedLastEnd ? 34.5f : 32;
  // Inside: the floor in the roof's shade (the track shows through it), the
  // foot of the far wall, dark.
  Cnv_ShadowRect(c, 0, Asc_Sy(kEwShedFront, 0), 32, Asc_Sy(kEwShedBack, 0) - Asc_Sy(kEwShedFront, 0));
  Cnv_Rect(c, 0, Asc_Sy(kEwShedBack, 0), 32, kEwShedEaves - Asc_Sy(kEwShedBack, 0), Cnv_Shade(wall, 0.42f));
  // The chimney stands behind the ridge; the roof hides its foot.
  float chx, chv, chz;
  DepotChimney(136, &chx, &chv, &chz);
  Asc_Box(c, chx, chv, 1.6f, 1.6f, ridgeZ - 3, chz, kChimney, kChimneyTop);
  // Two roofs, one over the other: the low roof from the eaves up to its
  // ridge, which ends at the height a shed in front of another is cut at
  // (so that one shows a slate roof with its ridge), and over it, set back,
  // the raised roof of the smoke vent: louvres with a lit window now and
  // then, then its own slates up to the top ridge. Slates lie in courses
  // whose joints are staggered from course to course (and never on the
  // cell's border, where the next cell's roof goes on).
  const float low = float(SPR_SHED_LOW_ROOF), cap = c->zoom == 1 ? 1.0f : 1.5f;
  const float course = c->zoom == 1 ? 3 : 2;
  auto slates = [&](float y0, float y1, u32 colour) {
    const float q[8] = {left, y0, right, y0, right, y1, left, y1};
    Cnv_FillPoly(c, q, 4, colour);
    for (float y = y0 + course, row = 0; y < y1 - 0.5f; y += course, ++row) {
      Cnv_Rect(c, left, y, right - left, band * 0.5f, Cnv_Shade(colour, 0.78f));
      if (c->zoom == 1) continue;
      for (float x = (int(row) & 1 ? 2.5f : 1.0f); x < 31; x += 4) Cnv_Rect(c, x, y - course, t, course, Cnv_Shade(colour, 0.85f));
    }
  };
  slates(kEwShedEaves, low - cap, roof);
  // The low roof's ridge: a lit capping along its top.
  Cnv_Rect(c, left, low - cap, right - left, cap, Cnv_Shade(roof, 1.3f));
  const float vent = low + 2.5f, top = ridge + 4;
  const float inset = ends & kShedFirstEnd ? 3 : 0, outset = ends & kShedLastEnd ? 3 : 0;
  Cnv_Rect(c, left + inset, low, right - left - inset - outset, vent - low, Cnv_Shade(roof, 0.45f));
  Cnv_SetTag(c, CNV_WINDOW | (1u << 24));
  for (float x = 4; x < 32; x += 8) Cnv_Rect(c, x, low + 0.5f, 2, 1.5f, Cnv_Rgb(70, 90, 110));
  Cnv_SetTag(c, 0);
  slates(vent, top - cap, Cnv_Shade(roof, 1.08f));
  Cnv_Rect(c, left, top - cap, right - left, cap, Cnv_Shade(roof, 1.15f));
  // The fascia along the eaves, lit from above.
  Cnv_Rect(c, left, kEwShedEaves, right - left, 1, Cnv_Shade(wall, 0.8f));
  Cnv_Rect(c, left, kEwShedEaves + 1 - band * 0.5f, right - left, band * 0.5f, Cnv_Mix(wall, kWhite, 0.25f));
  // The piers at the closed ends carry the eaves: the left one lit on its
  // face, the right one in shade; the verges lit and shaded alike.
  const float foot = Asc_Sy(kEwShedFront, 0);
  if (ends & kShedFirstEnd) {
    Cnv_Rect(c, -2.5f, foot, 2.5f, kEwShedEaves - foot, wall);
    if (c->zoom >= 2) Cnv_Rect(c, -2.5f + t, foot, t, kEwShedEaves - foot - band, Cnv_Mix(wall, kWhite, 0.3f));
    EwShedGable(c, -2.5f, 0, ridge + 4, Cnv_Shade(wall, 0.62f), Cnv_Shade(roof, 1.3f));
    // The door leaf swung open against the front, facing the viewer: boards
    // and a brace, hinged on the pier.
    const u32 timber = Cnv_Shade(wall, 0.55f);
    const float d0 = -11.5f, d1 = -2.5f, dv = kEwShedFront - 1, dy = Asc_Sy(dv, 0), top = Asc_Sy(dv, 11);
    Cnv_Rect(c, d0, dy, d1 - d0, top - dy, timber);
    if (c->zoom >= 2)
      for (float x = d0 + 2; x < d1 - 0.5f; x += 2) Cnv_Rect(c, x, dy, t, top - dy, Cnv_Shade(timber, 0.8f));
    Cnv_Line(c, d0 + 1, dy + 1, d1 - 1, top - 1, c->zoom >= 2 ? 0.8f : 0.6f, Cnv_Shade(timber, 1.25f));
    Cnv_Rect(c, d0, top - band, d1 - d0, band, Cnv_Shade(timber, 1.25f));
    // A lamp over the door way, lit at night.
    Cnv_SetTag(c, CNV_LAMP);
    Cnv_Rect(c, -2, kEwShedEaves - 2.5f, 1.5f, 1, kWhite);
    Cnv_SetTag(c, 0);
  }
  if (ends & kShedLastEnd) {
    Cnv_Rect(c, 32, foot, 2.5f, kEwShedEaves - foot, Cnv_Shade(wall, 0.7f));
    EwShedGable(c, 34.5f, 32, ridge + 4, Cnv_Shade(wall, 0.48f), Cnv_Shade(roof, 0.65f));
  }
}

// A depot shed with the ends given closed: an end left open runs on into
// the neighbouring cell's shed without an outline across it.
void DepotShed(Canvas* c, int shape, int ends) {
  int style = (shape - 136) >> 2, axis = shape & 3;
  static const u32 walls[4] = {Cnv_Rgb(170, 92, 64), Cnv_Rgb(138, 104, 70), Cnv_Rgb(150, 164, 180), Cnv_Rgb(200, 186, 150)};
  static const u32 roofs[4] = {Cnv_Rgb(110, 60, 50), Cnv_Rgb(92, 82, 70), Cnv_Rgb(90, 100, 118), Cnv_Rgb(130, 80, 60)};
  const u32 wall = walls[style], glass = Cnv_Rgb(70, 90, 110);
  const float t = 1.0f / float(c->zoom), band = c->zoom == 1 ? 1.0f : 0.5f;
  // The front wall's light and shade: the eaves shade its top, the light
  // from the upper left catches its left edge (inside the outline).
  auto wallLight = [&](float x, float w, float y, float top) {
    Cnv_Rect(c, x, top - band, w, band, Cnv_Shade(wall, 0.78f));
    if (c->zoom >= 2 && axis != 0) Cnv_Rect(c, x + t, y, t, top - band - y, Cnv_Mix(wall, kWhite, 0.3f));
  };
  // Along vertical track the shed stands over the track, as wide as a cell
  // and as long as the row of depot places: two roofs on the side walls with
  // the smoke vent open over the track between them (the vehicles standing
  // inside draw over what lies under them), the floor in the roof's shade,
  // and at each end of the row a gable front with its doors open. Along
  // horizontal track and diagonals it stands behind the track, gate to it.
  if (axis == 1) {
    const u32 roof = roofs[style], timber = Cnv_Shade(wall, 0.55f);
    const float eave = 8.5f, ridge = 12.5f, in0 = 9.5f, in1 = 22.5f, lintel = 11;
    Cnv_ShadowRect(c, in0 - 2, 0, in1 - in0 + 4, 16);
    // A gable front at v: piers under the roofs, the lintel over the doors
    // and the vent's small gable above it; the far one is seen from inside.
    auto front = [&](float v, u32 face, bool doors) {
      const float y = Asc_Sy(v, 0);
      const float lp[10] = {1, y, in0, y, in0, Asc_Sy(v, ridge), 1, Asc_Sy(v, eave), 1, y};
      const float rp[10] = {in1, y, 31, y, 31, Asc_Sy(v, eave), in1, Asc_Sy(v, ridge), in1, y};
      Cnv_FillPoly(c, lp, 5, face);
      Cnv_FillPoly(c, rp, 5, face);
      Cnv_Rect(c, in0, Asc_Sy(v, lintel), in1 - in0, ridge - lintel, Cnv_Shade(face, 0.85f));
      const float peak[6] = {in0 - 0.5f, Asc_Sy(v, ridge), in1 + 0.5f, Asc_Sy(v, ridge), 16, Asc_Sy(v, ridge + 2.4f)};
      Cnv_FillPoly(c, peak, 3, Cnv_Shade(roof, 0.8f));
      if (!doors) return;
      wallLight(1, in0 - 1, y, Asc_Sy(v, eave));
      // The door leaves swung open against the piers, toward the viewer.
      for (int side = 0; side < 2; ++side) {
        const float hinge = side ? in1 : in0, tip = side ? in1 + 3.5f : in0 - 3.5f;
        const float leaf[8] = {hinge, y, hinge, Asc_Sy(v, lintel - 0.5f), tip, Asc_Sy(v - 3, lintel - 0.5f), tip,
                               Asc_Sy(v - 3, 0)};
        Cnv_FillPoly(c, leaf, 4, side ? Cnv_Shade(timber, 0.8f) : timber);
      }
      Cnv_SetTag(c, CNV_WINDOW | (1u << 24));
      Cnv_Rect(c, 26, Asc_Sy(v, 3), 2, 2.5f, glass);
      Cnv_SetTag(c, 0);
    };
    if (ends & kShedLastEnd) front(32, Cnv_Shade(wall, 0.62f), false);
    // The roofs on the side walls, from the eaves to the vent's edge; beams
    // across the vent tie them together.
    const float left[8] = {1 - 0.5f, Asc_Sy(-1, eave), in0, Asc_Sy(-1, ridge), in0, Asc_Sy(33, ridge), 1 - 0.5f,
                           Asc_Sy(33, eave)};
    const float right[8] = {in1, Asc_Sy(-1, ridge), 31.5f, Asc_Sy(-1, eave), 31.5f, Asc_Sy(33, eave), in1,
                            Asc_Sy(33, ridge)};
    Cnv_FillPoly(c, left, 4, Cnv_Shade(roof, 1.1f));
    Cnv_FillPoly(c, right, 4, Cnv_Shade(roof, 0.85f));
    // Courses of slates down the roofs, the beams across the vent.
    for (float v = 1; v < 33; v += 4) {
      Cnv_Rect(c, 0.5f, Asc_Sy(v, eave + 2), in0 - 0.5f, band * 0.5f, Cnv_Shade(roof, 0.95f));
      Cnv_Rect(c, in1, Asc_Sy(v, eave + 2), 31.5f - in1, band * 0.5f, Cnv_Shade(roof, 0.72f));
    }
    for (float v : {8.0f, 24.0f}) Cnv_Rect(c, in0, Asc_Sy(v, ridge) - 0.5f, in1 - in0, band, Cnv_Shade(roof, 0.6f));
    // The roofs' ridge lines: lit on the left, in shade on the right.
    Cnv_Rect(c, in0 - band, Asc_Sy(-1, ridge) - 0.5f, band, 17, Cnv_Shade(roof, 1.3f));
    Cnv_Rect(c, in1, Asc_Sy(-1, ridge) - 0.5f, band, 17, Cnv_Shade(roof, 0.7f));
    if (ends & kShedFirstEnd) front(0, wall, true);
  } else if (axis == 0) {
    EwShed(c, ends, wall, roofs[style]);
  } else {
    // Diagonals: in the far corner the track leaves free.
    float x = axis == 2 ? 20 : 0, v = 24, w = 12;
    Asc_Shadow(c, x, v, w, 8, 9);
    Asc_Box(c, x, v, w, 8, 0, 7, wall, wall);
    wallLight(x, w, Asc_Sy(v, 0), Asc_Sy(v, 7) - 0.5f);
    Asc_GableRoof(c, x, v, w, 8, 7, 3, true, roofs[style]);
    // The gate: two dark leaves in a frame, a window either side.
    const float gy = Asc_Sy(v, 0);
    Cnv_FramedRect(c, x + 3, gy, 6, 5, Cnv_Shade(wall, 0.42f), Cnv_Shade(wall, 0.62f));
    if (c->zoom >= 2) Cnv_Rect(c, x + 6 - 0.5f * t, gy, t, 5, Cnv_Shade(wall, 0.62f));
    Cnv_SetTag(c, CNV_WINDOW | (1u << 24));
    Cnv_Rect(c, x + 1, gy + 2.5f, 1, 2, glass);
    Cnv_Rect(c, x + 10, gy + 2.5f, 1, 2, glass);
    Cnv_SetTag(c, 0);
  }
  if (axis != 0) {
    float chx, chv, chz;
    DepotChimney(shape, &chx, &chv, &chz);
    Asc_Box(c, chx, chv, 1.6f, 1.6f, chz - 5, chz, kChimney, kChimneyTop);
  }
  // An open end stays uninked: along horizontal track the shed's ends at
  // the cell's sides, along vertical track the roof's far edge and the foot
  // of the roof going on at the near end.
  if (axis == 0) {
    const float l = ends & kShedFirstEnd ? -16 : t, r = ends & kShedLastEnd ? 48 : 32 - t;
    Cnv_InkEdges(c, kInk, l, -8, r - l, 56);
  } else if (axis == 1) {
    const float bottom = ends & kShedFirstEnd ? -8 : t, top = ends & kShedLastEnd ? 48 : Asc_Sy(33, 8);
    Cnv_InkEdges(c, kInk, -16, bottom, 64, top - bottom);
  } else {
    Cnv_InkEdges(c, kInk, -16, -8, 64, 56);
  }
  // Yellow and black depot board by the track, once for a long shed: at its
  // near end along vertical track, at its right end along horizontal track.
  if (axis < 2 && !(ends & (axis == 1 ? kShedFirstEnd : kShedLastEnd))) return;
  // Over the track it hangs on the lintel over the doors, or on the eaves.
  static const float boards[4][2] = {{26, 0}, {16, 0}, {9, 9}, {23, 9}};
  float bx = boards[axis][0], bv = boards[axis][1];
  if (axis >= 2) Asc_Post(c, bx, bv, 7, kPostGrey);
  float b = axis == 1 ? 10 : axis == 0 ? kEwShedEaves + 1 : std::floor(Asc_Sy(bv, 7) + 0.5f);
  // Yellow with a black figure: at zoom 1 still more yellow than black.
  const float l = std::floor(bx) - 3;
  Asc_Panel(c, l, b, 7, 5, kYellow);
  // A shed's outline on it: a roof over a gate, no stripes that read as a
  // pause sign.
  const float house[10] = {l + 1.5f, b + 0.5f, l + 5.5f, b + 0.5f, l + 5.5f, b + 2.5f, l + 3.5f, b + 4.2f, l + 1.5f, b + 2.5f};
  Cnv_FillPoly(c, house, 5, kFigure);
  Cnv_Rect(c, l + 3, b + 0.5f, 1, 1.5f, kYellow);
}

// A shed along straight track comes in three placements, the middle piece
// and what each end adds to it, so that the compositor closes the shed only
// where no shed of the same shape goes on; a diagonal shed stands alone.
void DrawDepot(Canvas* c, int shape, int layerIndex) {
  if ((shape & 3) >= 2) {
    DepotShed(c, shape, kShedFirstEnd | kShedLastEnd);
    return;
  }
  DepotShed(c, shape, layerIndex);
  if (layerIndex == 0) return;
  static Canvas body;
  Cnv_Init(&body, c->zoom, c->x0, c->y0, c->w, c->h);
  DepotShed(&body, shape, 0);
  Cnv_KeepChanges(c, &body);
}

void Girders(Canvas* c, int axis) {
  u32 steel = Cnv_Rgb(70, 96, 86);
  float xv[8];
  float ux, uv;
  static const int dirs[4] = {ATK_UP, ATK_RIGHT, ATK_DOWNRIGHT, ATK_UPRIGHT};
  Asc_DirVector(dirs[axis], &ux, &uv);
  float px = -uv, pv = ux;
  float half = axis >= 2 ? 22 : 16;
  for (int s = 1; s >= -1; s -= 2) {
    float ox = 16 + px * 7.5f * float(s), ov = 16 + pv * 7.5f * float(s);
    OrientedRect(ox, ov, ux, uv, half, 0.7f, xv);
    Asc_Prism(c, xv, 4, 0, 4, steel, Cnv_Shade(steel, 1.2f));
    // Diagonal bracing on the visible face.
    for (float a = -half + 2; a < half - 2; a += 5) {
      float x1 = ox + ux * a, v1 = ov + uv * a, x2 = ox + ux * (a + 4), v2 = ov + uv * (a + 4);
      Cnv_Line(c, x1, Asc_Sy(v1, 0.3f), x2, Asc_Sy(v2, 3.7f), 0.5f, Cnv_Shade(steel, 0.7f));
    }
    if (axis >= 2) {
      // Diagonal girders run on into the neighbouring cells: only their long
      // edges get the outline (the top face's two and the foot in front).
      const float ink = 0.5f / float(c->zoom);
      for (float e : {-0.7f, 0.7f}) {
        const float ex = ox + px * e, ev = ov + pv * e;
        Cnv_Line(c, ex - ux * half, Asc_Sy(ev - uv * half, 4) - ink, ex + ux * half, Asc_Sy(ev + uv * half, 4) - ink,
                 0.5f, Cnv_Shade(steel, kInk));
      }
      const float e = pv > 0 ? -0.7f : 0.7f, fx = ox + px * e, fv = ov + pv * e;
      Cnv_Line(c, fx - ux * half, Asc_Sy(fv - uv * half, 0) + ink, fx + ux * half, Asc_Sy(fv + uv * half, 0) + ink,
               0.5f, Cnv_Shade(steel, kInk));
    }
  }
  // Straight girders end on the cell's border, where the next cell's go on:
  // the outline leaves those ends open.
  const float t = 1.0f / float(c->zoom);
  if (axis == 1) Cnv_InkEdges(c, kInk, t, -8, 32 - 2 * t, 56);
  if (axis == 0) Cnv_InkEdges(c, kInk, -16, t, 64, 20 - 2 * t);
}

// A road across vertical track (crossings join like vertical track): the
// road surface lies in the ground layer below the vehicles (layer index 0),
// the crossing signs stand beside the road in front (index 1).
void LevelCrossing(Canvas* c, int layerIndex) {
  if (layerIndex == 0) {
    // The town street's own road with its pavements, drawn by the street's
    // rule, so it meets the street cells either side pixel for pixel.
    Asy_DrawWayShape(c, 0, true);
    // The centre line stops short of the rails.
    const u32 asphalt = Cnv_Rgb(104, 106, 110);
    float gap[8] = {10.0f, 14.5f, 22.0f, 14.5f, 22.0f, 17.5f, 10.0f, 17.5f};
    Asc_Flat(c, gap, 4, 0.05f, asphalt);
    // The rails run through the road, with their flangeways.
    // The rails run on over the pavements.
    for (float rx : {12.5f, 19.0f}) {
      float r[8] = {rx, 3.5f, rx + 1, 3.5f, rx + 1, 28.5f, rx, 28.5f};
      Asc_Flat(c, r, 4, 0.2f, Cnv_Rgb(150, 146, 140));
      float g[8] = {rx + 1, 3.5f, rx + 1.6f, 3.5f, rx + 1.6f, 28.5f, rx + 1, 28.5f};
      Asc_Flat(c, g, 4, 0.2f, Cnv_Rgb(52, 52, 56));
    }
    return;
  }
  // St Andrew's crosses beside the road, left of the track in front and
  // right of it behind, each over a pair of warning lights: dark red lenses
  // on a black plate, and a white lamp on top of the post lit at night, so
  // the crossing shows in the dark. Between each cross and the rails a
  // barrier stands raised (a picture knows no train), leaning away from
  // the track, each drawn in its depth among the crosses.
  Aan_DrawBarrier(c, 22.0f, 28.0f, 1.0f, 84.0f);
  for (int k = 0; k < 2; ++k) {
    float px = k ? 25.0f : 6.0f, pv = k ? 27.0f : 5.0f;
    Asc_Post(c, px, pv, 10, kWhite);
    {
      const float lx = std::floor(px) + 0.5f, ly = Asc_Sy(pv, 6.5f), r = c->zoom >= 2 ? 0.9f : 0.6f;
      Cnv_Rect(c, lx - 3, ly - 1.2f, 6, 2.4f, Cnv_Rgb(36, 36, 38));
      for (float side : {-1.6f, 1.6f}) Cnv_Ellipse(c, lx + side, ly, r, r, Cnv_Rgb(120, 24, 20));
      Cnv_SetTag(c, CNV_LAMP);
      Cnv_Ellipse(c, lx, Asc_Sy(pv, 12.6f), 0.7f, 0.6f, kWhite);
      Cnv_SetTag(c, 0);
    }
    float cx = std::floor(px) + 0.5f, cy = Asc_Sy(pv, 10);
    // Two red arms; above zoom 1 each has its dark outline and a light
    // upper edge.
    const float t = 1.0f / float(c->zoom);
    for (int arm = -1; arm <= 1; arm += 2) {
      const float a = float(arm);
      if (c->zoom >= 2) {
        Cnv_Line(c, cx - 2.5f - t, cy - 2 * a - t * a, cx + 2.5f + t, cy + 2 * a + t * a, 1.0f + 2 * t,
                 Cnv_Shade(kRed, 0.5f));
        Cnv_Line(c, cx - 2.5f, cy - 2 * a + t * 0.5f, cx + 2.5f, cy + 2 * a + t * 0.5f, 1.0f, Cnv_Mix(kRed, kWhite, 0.4f));
      }
      Cnv_Line(c, cx - 2.5f, cy - 2 * a - (c->zoom >= 2 ? t * 0.5f : 0), cx + 2.5f,
               cy + 2 * a - (c->zoom >= 2 ? t * 0.5f : 0), c->zoom >= 2 ? 1.0f - t : 1.0f, kRed);
    }
  }
  Aan_DrawBarrier(c, 10.5f, 4.0f, -1.0f, 84.0f);
}

// The line of a curve's path moved sideways by offset (positive: to the
// right of the path's direction), as ground points.
std::vector<float> OffsetPath(const float* xv, int n, float offset) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    int j0 = i > 0 ? i - 1 : 0, j1 = i + 1 < n ? i + 1 : i;
    float tx = xv[2 * j1] - xv[2 * j0], tv = xv[2 * j1 + 1] - xv[2 * j0 + 1], l = std::sqrt(tx * tx + tv * tv);
    out.push_back(xv[2 * i] + tv / l * offset);
    out.push_back(xv[2 * i + 1] - tx / l * offset);
  }
  return out;
}

void CurveExtra(Canvas* c, int shape) {
  static const u8 paths[8][2] = {{1, 5}, {0, 6}, {0, 4}, {1, 7}, {2, 4}, {2, 7}, {3, 5}, {3, 6}};
  const u8* p = paths[shape & 7];
  float xv[80];
  int n = Atk_PathLine(p[0], p[1], xv, 40);
  if (shape < 504) {
    // A low retaining wall along the outside of the curve, right at the edge
    // of the track bed and inside the cell: its face with a dark foot, a
    // light coping on top.
    const u32 stone = Cnv_Rgb(150, 146, 136);
    const float h = 2.5f;
    std::vector<float> wall = OffsetPath(xv, n, 7.6f);
    for (int pass = 0; pass < 3; ++pass)
      for (int i = 0; i + 1 < n; ++i) {
        float x1 = wall[2 * i], v1 = wall[2 * i + 1], x2 = wall[2 * i + 2], v2 = wall[2 * i + 3];
        if (!ClipToCell(&x1, &v1, &x2, &v2)) continue;
        if (pass == 0) {
          float q[8] = {x1, Asc_Sy(v1, 0), x2, Asc_Sy(v2, 0), x2, Asc_Sy(v2, h), x1, Asc_Sy(v1, h)};
          Cnv_FillPoly(c, q, 4, stone);
        } else if (pass == 1) {
          Cnv_Line(c, x1, Asc_Sy(v1, 0.25f), x2, Asc_Sy(v2, 0.25f), 0.5f, Cnv_Shade(stone, 0.55f));
        } else {
          Cnv_Line(c, x1, Asc_Sy(v1, h), x2, Asc_Sy(v2, h), 0.7f, Cnv_Shade(stone, 1.25f));
        }
      }
  } else {
    // Check rail inside the inner rail, cut to the cell like the wall: the
    // path runs on past the cell's borders, the check rail ends at them.
    std::vector<float> rail = OffsetPath(xv, n, -1.8f);
    for (int i = 0; i + 1 < n; ++i) {
      float x1 = rail[2 * i], v1 = rail[2 * i + 1], x2 = rail[2 * i + 2], v2 = rail[2 * i + 3];
      if (ClipToCell(&x1, &v1, &x2, &v2))
        Cnv_Line(c, x1, Asc_Sy(v1, 0.3f), x2, Asc_Sy(v2, 0.3f), 0.6f, Cnv_Rgb(64, 60, 58), true);
    }
  }
}

void DrawElement(Canvas* c, u32 code, int layer) {
  int s = int(code & 0x1FF);
  int d = s & 7;
  if (s >= 128 && s <= 135) {
    SignBoard(c, d, 3);
  } else if (s >= 136 && s <= 151) {
    DrawDepot(c, s, layer);
  } else if (s >= 152 && s <= 159) {
    DrawClockPoint(c, d);
  } else if (s >= 160 && s <= 167) {
    ArrowOnTrack(c, d);
  } else if (s >= 168 && s <= 175) {
    DrawBufferStop(c, s);
  } else if (s >= 176 && s <= 183) {
    SignBoard(c, d, 0);
  } else if (s >= 184 && s <= 191) {
    DrawRampFoot(c, s, false);
  } else if (s >= 192 && s <= 199) {
    SignBoard(c, d, 1);
  } else if (s >= 200 && s <= 207) {
    SignBoard(c, d, 2);
  } else if (s >= 208 && s <= 210) {
    DrawPortalPart(c, s == 208 ? ATK_UP : ATK_DOWN, s == 210 ? 3 : 4 - (s - 208) * 4, layer);
  } else if (s >= 216 && s <= 255) {
    if (IsRampShape(s)) DrawPortal(c, d, 2);
    else DrawPortalPart(c, d, (s - 216) >> 3, layer);
  } else if (s >= 256 && s <= 259) {
    Girders(c, (s & 3) == 0 ? 1 : (s & 3) == 1 ? 0 : (s & 3));
  } else if (s == 260) {
    LevelCrossing(c, layer);
  } else if (s >= 261 && s <= 263) {
    // The departure board is a placement of its own (the second), which the
    // compositor draws only where a platform begins.
    if (layer == 1) {
      DrawPlatformClock(c);
      return;
    }
    if (s != 262) Platform(c, ATK_UP, -11.5f, 15, 4);
    if (s != 261) Platform(c, ATK_UP, 11.5f, 15, 4);
  } else if (s >= 264 && s <= 271) {
    DrawStop(c, d);
  } else if (s >= 392 && s <= 471) {
    DrawSignal(c, s);
  } else if (s >= 496) {
    CurveExtra(c, s);
  }
}

}  // namespace

int Ael_HasPicture(int shape) {
  shape &= 0x1FF;
  for (const auto& r : kRanges)
    if (shape >= r[0] && shape <= r[1]) return 1;
  return 0;
}

int Ael_ListCodes(u32* out, int max) {
  int n = 0;
  for (u16 base : kAelClassBases)
    for (int s = 0; s < 512; ++s)
      if (Ael_HasPicture(s)) {
        if (out && n < max) out[n] = u32(base + s);
        ++n;
      }
  return n;
}

ApcDraw Ael_Prepare(u32 code, ApcSpec* spec) {
  *spec = ApcSpec();
  int s = int(code & 0x1FF);
  // A portal's own cell is drawn in layer 4, which the compositor draws
  // again over a train standing in the portal; what lies outside the cell
  // and the join to the next portal in layer 2 (KeepPortalPart).
  spec->layers[0] = IsPortalShape(s) ? 4 : 2;
  if (IsPortalShape(s)) {
    spec->layerCount = 3;
    spec->layers[1] = spec->layers[2] = 2;
    // The hills beside east-west track reach 20 past the cell's side, and
    // the hill two of them share a cell higher than their own.
    spec->x0 = -24;
    spec->w = 80;
    spec->h = 60;
  }
  if (s == 260) {
    spec->layerCount = 2;
    spec->layers[0] = 3;
    spec->layers[1] = 2;
  }
  if (s == 262 || s == 263) {
    spec->layerCount = 2;
    spec->layers[1] = 2;
  }
  if (s >= 136 && s <= 151 && (s & 3) < 2) {
    spec->layerCount = 3;
    spec->layers[1] = spec->layers[2] = 2;
  }
  return DrawElement;
}

int Ael_Effects(u32 code, ArtEffects* out) {
  *out = ArtEffects();
  const int s = int(code & 0x1FF);
  if (s >= 136 && s <= 151) {
    float x, v, top;
    DepotChimney(s, &x, &v, &top);
    out->smoke = 1;
    out->smokeX = int(std::floor(x));
    out->smokeY = int(std::floor(Asc_Sy(v, top))) + 1;
    out->smokeWidth = 4;
    return 1;
  }
  if (s >= 152 && s <= 159) {
    // An analog clock with hour and minute hands.
    ClockPointDial(s & 7, &out->clockX, &out->clockY);
    out->clock = 1;
    out->clockFlags = 4;
    out->clockSize = 5;
    out->handA = out->handB = kBlack;
    return 1;
  }
  if (s == 262 || s == 263) {
    // A digital 24-hour clock whose digits are lit at night (never shaded).
    out->clock = 1;
    out->clockFlags = 1 | 2;
    out->clockSize = 13;
    out->clockX = kBoardX + 1.5f + 6.5f;
    out->clockY = Asc_Sy(kBoardV, kBoardZ) + 1.5f + 6.5f;
    out->handA = out->handB = Cnv_Rgb(255, 180, 40) | 0x40000000u;
    return 1;
  }
  return 0;
}

void Art_SetRecordEffects(GfxElementRecord* rec, const ArtEffects* fx) {
  if (!fx->smoke && !fx->clock) return;
  const int z = rec->zoom;
  rec->flags |= 4;
  rec->placeKind = u32(fx->smoke ? (fx->lightSmoke ? 2 : 1) : 0) | u32(fx->clock ? 4 : 0) |
                   u32(fx->clock ? fx->clockFlags & 0xFF : 0) << 8;
  rec->placeValue = 2;
  // Without a clock the box stays "not set", as in a record without the
  // block (the box of a picture code also tells its extent over cells).
  for (u32& b : rec->box) b = 65535;
  if (fx->smoke) {
    // Given at zoom-4 scale whatever the record's zoom.
    rec->offsets[0] = 4 * fx->smokeX;
    rec->offsets[1] = 4 * fx->smokeY;
    rec->offsets[2] = 4 * fx->smokeWidth;
  }
  if (fx->clock) {
    const int size = fx->clockSize * z;
    const int x1 = int(std::floor(fx->clockX * float(z))) - size / 2;
    const int y1 = int(std::floor(fx->clockY * float(z))) - size / 2;
    // The zoom-1 box ends past its last pixel, larger zooms on it.
    const int end = z > 1 ? size - 1 : size;
    rec->box[0] = u32(x1);
    rec->box[1] = u32(y1);
    rec->box[2] = u32(x1 + end);
    rec->box[3] = u32(y1 + end);
    rec->placeValue = u32(fx->clockLayer);
    rec->kept[0] = fx->handA;
    rec->kept[1] = fx->handB;
  }
}

int Ael_SignalAspect(int shape) {
  int g = (shape & 0x1FF) >> 3;
  if (g == 49) return 0;
  if (g == 50 || g == 53 || g == 55 || g == 57) return 3;
  if (g == 51 || g == 54) return 4;
  if (g == 52 || g == 56 || g == 58) return 2;
  return -1;
}

u32 Ael_AspectColour(int shape) {
  switch (Ael_SignalAspect(shape)) {
    case 3:
      return ((shape & 0x1FF) >> 3) == 57 ? kWhite : kGreen;
    case 4:
      return kYellow;
    case 2:
      return kRed;
    default:
      return 0;
  }
}

void Ael_Name(u32 code, char* buf, int size) {
  static const char* const dirs[8] = {"up", "down", "left", "right", "down-right", "up-left", "down-left", "up-right"};
  int s = int(code & 0x1FF), d = s & 7;
  const char* what = "element";
  if (s >= 128 && s <= 135) what = "sound point";
  else if (s >= 136 && s <= 151) what = "depot place";
  else if (s >= 152 && s <= 159) what = "timetable point";
  else if (s >= 160 && s <= 167) what = "one-way track";
  else if (s >= 168 && s <= 175) what = "buffer stop";
  else if (s >= 176 && s <= 183) what = "LFST point";
  else if (s >= 184 && s <= 191) what = "ramp up";
  else if (s >= 192 && s <= 199) what = "shunting point";
  else if (s >= 200 && s <= 207) what = "Dwx point";
  else if (s >= 208 && s <= 255) what = IsPortalShape(s) ? "tunnel portal" : "ramp down";
  else if (s >= 256 && s <= 259) what = "bridge";
  else if (s == 260) what = "level crossing";
  else if (s >= 261 && s <= 263) what = "platform";
  else if (s >= 264 && s <= 271) what = "stop";
  else if (s >= 392 && s <= 471) {
    static const char* const asp[5] = {"", "", "stop", "clear", "expect stop"};
    int a = Ael_SignalAspect(s);
    snprintf(buf, size_t(size), "signal %s %s", a > 0 ? asp[a] : "ten-state", dirs[d]);
    return;
  } else if (s >= 496) what = "curve";
  snprintf(buf, size_t(size), "%s %s", what, dirs[d]);
}
