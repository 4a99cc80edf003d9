/*
 * Holds the one edit palette state (current group, a page per group, a one-bit variant mask,
 * orientation, selected slot, bar option, tunnel style) and turns it into the cell codes of the
 * ten slots. Groups 0..2 read base codes from fixed page tables, while group 3 computes them;
 * Plt_CodeFor then adds the variant and orientation to any base code. The page, variant, group,
 * letter and related-page commands change the state through Plt_Store, Plt_StepPage,
 * Plt_NextVariant and Plt_FitMask, which look for a page of groups 0 and 1 that allows the mask,
 * and a command that changes something repaints the bar. The advance-direction lists and the code
 * list are worked out from the same codes.
 */
#include "shell/palette.h"

#include "platform/lng.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/userfiles.h"

namespace {
// One page of groups 0..2: ten base codes, the name text number (bit 7: a
// second form for the variants 8..11), the key-letter index (99 none), the
// variants the page allows (bit 23 none, bit 28 only the even ones 0..6)
// and whether the bar shows a schematic preview of it (254) or its name (255).
struct PalPage {
  // Base codes for slots 0..PAL_SLOTS-1, before Plt_CodeFor adds the variant and the orientation.
  u16 codes[PAL_SLOTS];
  // The low seven bits are an offset from PAL_TEXT_NAMES; Ewin_PageName takes the next text when
  // bit 7 is set and the mask has a bit among 8..11.
  u8 name;
  // An index into the PAL_TEXT_LETTERS text through Ewin_PaletteLetter; an index that yields a
  // space can never be matched by Plt_SelectByLetter.
  u8 letter;
  // Bits 0..22 are the variants the page takes: 0x7FFFFF takes all, 0x3FC0FF leaves out bits 8..13
  // and 22, 0x7FCFFF leaves out bits 12 and 13; PAL_NO_VARIANTS and PAL_EVEN_ONLY change how
  // Plt_NextVariant steps.
  u32 mask;
  // Only compared against 255, by Ewin_PageHasPreview: any value below 255 means a preview.
  u8 preview;
};

// Group 0: track shapes below 512 (every page allows all 23 variants but the
// three pages of the turnouts that have no form in the tram and the special
// classes, and the one signal page that has none in class 7168). The signal
// pages are named by the kind they give; the signals' letter brings the main
// signals, and the pages after it the other kinds. Group 1:
// way pictures 49408..49487, which the variants step through their four
// surfaces. Group 2: every other picture code from the fences to the
// embankments, the even one of each pair (the orientation flag gives the odd).
const PalPage kGroup0[38] = {
    {{49152, 10, 0, 9, 1, 32, 1, 11, 0, 8}, 0, 0, 0x7FFFFF, 254},
    {{2, 3, 30, 29, 26, 25, 31, 27, 24, 28}, 2, 20, 0x7FFFFF, 254},
    {{33, 39, 40, 41, 42, 43, 44, 45, 46, 47}, 3, 1, 0x7FFFFF, 254},
    {{12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 4, 2, 0x7FFFFF, 254},
    {{22, 23, 48, 49, 50, 51, 52, 53, 54, 55}, 5, 99, 0x7FFFFF, 254},
    {{56, 57, 58, 59, 60, 61, 62, 63, 80, 81}, 6, 3, 0x7FFFFF, 254},
    {{82, 83, 84, 85, 86, 87, 88, 89, 90, 91}, 6, 99, 0x7FFFFF, 254},
    {{92, 93, 94, 95, 64, 65, 66, 67, 68, 69}, 7, 99, 0x7FFFFF, 254},
    {{70, 71, 272, 273, 274, 275, 276, 277, 278, 279}, 8, 4, 0x7FFFFF, 254},
    {{280, 281, 282, 283, 284, 285, 286, 287, 288, 289}, 8, 99, 0x7FFFFF, 254},
    {{290, 291, 292, 293, 294, 295, 296, 297, 298, 299}, 9, 5, 0x7FFFFF, 254},
    {{49152, 472, 473, 474, 475, 476, 477, 478, 479, 49152}, 10, 6, 0x3FC0FF, 254},
    {{49152, 480, 481, 482, 483, 484, 485, 486, 487, 49152}, 10, 99, 0x3FC0FF, 254},
    {{49152, 488, 489, 490, 491, 492, 493, 494, 495, 49152}, 10, 99, 0x3FC0FF, 254},
    {{300, 301, 302, 303, 496, 497, 498, 499, 500, 501}, 35, 99, 0x7FFFFF, 254},
    {{502, 503, 504, 505, 506, 507, 508, 509, 510, 511}, 35, 99, 0x7FFFFF, 254},
    {{49152, 160, 161, 162, 163, 164, 165, 166, 167, 49152}, 11, 7, 0x7FFFFF, 254},
    {{49152, 168, 169, 170, 171, 172, 173, 174, 175, 49152}, 40, 8, 0x7FFFFF, 254},
    {{49152, 256, 257, 258, 259, 260, 261, 262, 263, 49152}, 41, 9, 0x7FFFFF, 254},
    {{49152, 264, 265, 266, 267, 268, 269, 270, 271, 49152}, 170, 10, 0x7FFFFF, 254},
    {{49152, 440, 441, 442, 443, 444, 445, 446, 447, 49152}, 181, 11, 0x7FFFFF, 254},
    {{49152, 448, 449, 450, 451, 452, 453, 454, 455, 49152}, 181, 99, 0x7FFFFF, 254},
    {{49152, 424, 425, 426, 427, 428, 429, 430, 431, 49152}, 183, 99, 0x7FFFFF, 254},
    {{49152, 432, 433, 434, 435, 436, 437, 438, 439, 49152}, 183, 99, 0x7FFFFF, 254},
    {{49152, 400, 401, 402, 403, 404, 405, 406, 407, 49152}, 185, 99, 0x7FFFFF, 254},
    {{49152, 408, 409, 410, 411, 412, 413, 414, 415, 49152}, 185, 99, 0x7FFFFF, 254},
    {{49152, 416, 417, 418, 419, 420, 421, 422, 423, 49152}, 185, 99, 0x7FFFFF, 254},
    {{49152, 456, 457, 458, 459, 460, 461, 462, 463, 49152}, 187, 99, 0x7FCFFF, 254},
    {{49152, 464, 465, 466, 467, 468, 469, 470, 471, 49152}, 187, 99, 0x7FFFFF, 254},
    {{49152, 392, 393, 394, 395, 396, 397, 398, 399, 49152}, 189, 99, 0x7FFFFF, 254},
    {{49152, 216, 217, 218, 219, 220, 221, 222, 223, 49152}, 46, 13, 0x7FFFFF, 254},
    {{49152, 136, 137, 138, 139, 140, 141, 142, 143, 49152}, 47, 16, 0x7FFFFF, 254},
    {{49152, 144, 145, 146, 147, 148, 149, 150, 151, 49152}, 47, 99, 0x7FFFFF, 254},
    {{49152, 152, 153, 154, 155, 156, 157, 158, 159, 49152}, 48, 17, 0x7FFFFF, 254},
    {{49152, 176, 177, 178, 179, 180, 181, 182, 183, 49152}, 49, 18, 0x7FFFFF, 254},
    {{49152, 192, 193, 194, 195, 196, 197, 198, 199, 49152}, 50, 19, 0x7FFFFF, 254},
    {{49152, 200, 201, 202, 203, 204, 205, 206, 207, 49152}, 51, 99, 0x7FFFFF, 254},
    {{49152, 128, 129, 130, 131, 132, 133, 134, 135, 49152}, 52, 99, 0x7FFFFF, 254},
};
// Each page takes bits 0..7 with PAL_EVEN_ONLY, so Plt_NextVariant lands on masks 1, 4, 16 and 64,
// and Plt_CodeFor adds 0, 256, 512 or 768 to these way codes.
const PalPage kGroup1[4] = {
    {{49152, 49414, 49408, 49415, 49410, 49416, 49411, 49413, 49408, 49412}, 12, 12, 0x100000FF, 255},
    {{49152, 49424, 49409, 49425, 49411, 49416, 49411, 49423, 49409, 49422}, 13, 99, 0x100000FF, 255},
    {{49152, 49417, 49418, 49419, 49420, 49421, 49430, 49431, 49432, 49433}, 14, 99, 0x100000FF, 255},
    {{49426, 49427, 49472, 49473, 49474, 49475, 49476, 49477, 49478, 49479}, 34, 99, 0x100000FF, 255},
};
// Every page has PAL_NO_VARIANTS, so Plt_NextVariant only flips the orientation here, and
// Plt_CodeFor then gives the odd neighbour of each even code.
const PalPage kGroup2[83] = {
    {{49152, 50692, 50700, 50693, 50696, 50688, 50694, 50691, 50698, 50690}, 15, 15, 0x800000, 255},
    {{49152, 50452, 50454, 50456, 50458, 50460, 50462, 50464, 50466, 50468}, 16, 21, 0x800000, 255},
    {{49152, 50944, 50946, 50948, 50950, 50952, 50954, 50956, 50958, 50960}, 17, 22, 0x800000, 255},
    {{49152, 50962, 50964, 50966, 50968, 50970, 50972, 50974, 50976, 50978}, 17, 99, 0x800000, 255},
    {{49152, 50980, 51200, 51202, 51204, 51206, 51208, 51210, 51212, 51214}, 18, 99, 0x800000, 255},
    {{49152, 51216, 51218, 51220, 51222, 51224, 51226, 51228, 51230, 51232}, 18, 99, 0x800000, 255},
    {{49152, 51234, 51236, 51238, 51240, 51242, 51244, 51246, 51248, 51250}, 18, 99, 0x800000, 255},
    {{49152, 51252, 51254, 51256, 51258, 51260, 51262, 51264, 51266, 51268}, 18, 99, 0x800000, 255},
    {{49152, 51270, 51272, 51274, 51276, 51278, 51280, 51282, 51284, 51286}, 18, 99, 0x800000, 255},
    {{49152, 51288, 51290, 51292, 51294, 51296, 51298, 51300, 51302, 51304}, 18, 99, 0x800000, 255},
    {{49152, 51306, 51308, 51310, 51312, 51314, 51316, 51318, 51320, 51322}, 18, 99, 0x800000, 255},
    {{49152, 51324, 51326, 51328, 51330, 51332, 51334, 51336, 51338, 51340}, 18, 99, 0x800000, 255},
    {{49152, 51342, 51456, 51458, 51460, 51462, 51712, 51714, 51716, 51718}, 19, 99, 0x800000, 255},
    {{49152, 51720, 51968, 51970, 51972, 51974, 51976, 51978, 51980, 51982}, 20, 99, 0x800000, 255},
    {{49152, 51984, 51986, 51988, 51990, 51992, 51994, 51996, 51998, 52000}, 20, 99, 0x800000, 255},
    {{49152, 52002, 52004, 52006, 52008, 52010, 52012, 52014, 52016, 52018}, 20, 99, 0x800000, 255},
    {{49152, 52020, 52022, 52024, 52026, 52028, 52030, 52032, 52034, 52036}, 20, 99, 0x800000, 255},
    {{49152, 52038, 52040, 52042, 52044, 52046, 52048, 52050, 52052, 52054}, 20, 99, 0x800000, 255},
    {{49152, 52056, 52058, 52060, 52062, 52064, 52066, 52068, 52070, 52072}, 20, 99, 0x800000, 255},
    {{49152, 52074, 52076, 52224, 52226, 52228, 52230, 52232, 52234, 52236}, 21, 23, 0x800000, 255},
    {{49152, 52238, 52240, 52242, 52244, 52246, 52248, 52250, 52252, 52254}, 21, 99, 0x800000, 255},
    {{49152, 52256, 52258, 52260, 52262, 52264, 52266, 52268, 52270, 52272}, 21, 99, 0x800000, 255},
    {{49152, 52274, 52276, 52278, 52280, 52282, 52284, 52286, 52288, 52290}, 21, 99, 0x800000, 255},
    {{49152, 52292, 52480, 52482, 52484, 52486, 52488, 52490, 52492, 52494}, 22, 24, 0x800000, 255},
    {{49152, 52496, 52498, 52500, 52502, 52504, 52506, 52508, 52510, 52512}, 22, 99, 0x800000, 255},
    {{49152, 52514, 52516, 52518, 52520, 52522, 52524, 52526, 52528, 52530}, 22, 99, 0x800000, 255},
    {{49152, 52532, 52534, 52536, 52538, 52540, 52542, 52544, 52546, 52548}, 22, 99, 0x800000, 255},
    {{49152, 52550, 52552, 52554, 52556, 52558, 52560, 52562, 52564, 52566}, 22, 99, 0x800000, 255},
    {{49152, 52568, 52570, 52572, 52574, 52576, 52578, 52580, 52582, 52584}, 22, 99, 0x800000, 255},
    {{49152, 52586, 52588, 52590, 52592, 52594, 52596, 52598, 52600, 52602}, 22, 99, 0x800000, 255},
    {{49152, 52604, 52606, 52608, 52610, 52612, 52614, 52616, 52618, 52620}, 22, 99, 0x800000, 255},
    {{49152, 52622, 52624, 52626, 52628, 52630, 52632, 52634, 52636, 52638}, 22, 99, 0x800000, 255},
    {{49152, 52640, 52642, 52644, 52646, 52648, 52650, 52652, 52654, 52656}, 22, 99, 0x800000, 255},
    {{49152, 52658, 52660, 52662, 52664, 52666, 52668, 52670, 52672, 52674}, 22, 99, 0x800000, 255},
    {{49152, 52676, 52678, 52736, 52738, 52740, 52742, 52744, 52746, 52748}, 23, 99, 0x800000, 255},
    {{49152, 52750, 52752, 52754, 52756, 52758, 52760, 52992, 52994, 52996}, 23, 99, 0x800000, 255},
    {{49152, 52998, 53000, 53002, 53004, 53006, 53008, 53010, 53012, 53014}, 24, 99, 0x800000, 255},
    {{49152, 53016, 53018, 53020, 53022, 53024, 53026, 53028, 53030, 53032}, 24, 99, 0x800000, 255},
    {{49152, 53034, 53036, 53038, 53040, 53042, 53044, 53046, 53048, 53050}, 24, 99, 0x800000, 255},
    {{49152, 53052, 53054, 53056, 53058, 53060, 53062, 53064, 53248, 53250}, 24, 99, 0x800000, 255},
    {{49152, 53252, 53504, 53506, 53508, 53510, 53512, 53514, 53516, 53518}, 25, 25, 0x800000, 255},
    {{49152, 53520, 53522, 53524, 53526, 53528, 53530, 53532, 53534, 53536}, 25, 99, 0x800000, 255},
    {{49152, 53538, 53540, 53542, 53544, 53546, 53548, 53550, 53552, 53554}, 25, 99, 0x800000, 255},
    {{49152, 53556, 53558, 53560, 53562, 53564, 53566, 53568, 53570, 53572}, 25, 99, 0x800000, 255},
    {{49152, 53574, 53576, 53578, 53580, 53582, 53584, 53586, 53588, 53590}, 25, 99, 0x800000, 255},
    {{49152, 53592, 53594, 53596, 53598, 53600, 53602, 53604, 53760, 53762}, 25, 99, 0x800000, 255},
    {{49152, 53764, 53766, 53768, 53770, 53772, 53774, 53776, 53778, 53780}, 26, 99, 0x800000, 255},
    {{49152, 53782, 53784, 53786, 53788, 53790, 53792, 53794, 53796, 53798}, 26, 99, 0x800000, 255},
    {{49152, 53800, 53802, 53804, 53806, 53808, 53810, 53812, 53814, 53816}, 26, 99, 0x800000, 255},
    {{49152, 53818, 53820, 53822, 53824, 53826, 53828, 53830, 53832, 53834}, 26, 99, 0x800000, 255},
    {{49152, 53836, 53838, 53840, 53842, 53844, 53846, 53848, 54016, 54018}, 26, 99, 0x800000, 255},
    {{49152, 54020, 54022, 54024, 54026, 54028, 54030, 54032, 54034, 54036}, 27, 99, 0x800000, 255},
    {{49152, 54038, 54040, 54042, 54044, 54046, 54048, 54050, 54052, 54054}, 27, 99, 0x800000, 255},
    {{49152, 54056, 54058, 54060, 54062, 54064, 54066, 54068, 54070, 54072}, 27, 99, 0x800000, 255},
    {{49152, 54074, 54076, 54078, 54080, 54082, 54084, 54086, 54088, 54090}, 27, 99, 0x800000, 255},
    {{49152, 54092, 54094, 54096, 54098, 54100, 54102, 54104, 54106, 54108}, 27, 99, 0x800000, 255},
    {{49152, 54110, 54112, 54114, 54116, 54118, 54120, 54122, 54124, 54126}, 27, 99, 0x800000, 255},
    {{49152, 54128, 54130, 54132, 54134, 54136, 54138, 54140, 54142, 54144}, 27, 99, 0x800000, 255},
    {{49152, 54146, 54148, 54150, 54152, 54154, 54156, 54158, 54160, 54162}, 27, 99, 0x800000, 255},
    {{49152, 54164, 54166, 54168, 54170, 54172, 54174, 54176, 54272, 54274}, 27, 99, 0x800000, 255},
    {{49152, 54276, 54278, 54280, 54282, 54284, 54286, 54288, 54290, 54292}, 28, 99, 0x800000, 255},
    {{49152, 54294, 54296, 54298, 54300, 54302, 54304, 54306, 54308, 54310}, 28, 99, 0x800000, 255},
    {{49152, 54312, 54314, 54316, 54318, 54320, 54322, 54324, 54326, 54328}, 28, 99, 0x800000, 255},
    {{49152, 54330, 54332, 54334, 54336, 54338, 54340, 54342, 54344, 54346}, 28, 99, 0x800000, 255},
    {{49152, 54348, 54350, 54352, 54354, 54356, 54358, 54360, 54362, 54364}, 28, 99, 0x800000, 255},
    {{49152, 54366, 54368, 54370, 54372, 54374, 54376, 54378, 54380, 54382}, 28, 99, 0x800000, 255},
    {{49152, 54384, 54386, 54388, 54390, 54392, 54394, 54396, 54398, 54400}, 28, 99, 0x800000, 255},
    {{49152, 54402, 54404, 54406, 54408, 54410, 54412, 54414, 54416, 54528}, 28, 99, 0x800000, 255},
    {{49152, 54530, 54532, 54534, 54536, 54538, 54540, 54542, 54544, 54546}, 29, 99, 0x800000, 255},
    {{49152, 54548, 54550, 54552, 54554, 54556, 54558, 54560, 54562, 54564}, 29, 99, 0x800000, 255},
    {{49152, 54566, 54568, 54570, 54572, 54574, 54576, 54578, 54580, 54582}, 29, 99, 0x800000, 255},
    {{49152, 54584, 54586, 54588, 54590, 54592, 54594, 54596, 54598, 54600}, 29, 99, 0x800000, 255},
    {{49152, 54602, 54604, 54606, 54608, 54610, 54612, 54614, 54616, 54618}, 29, 99, 0x800000, 255},
    {{49152, 54620, 54622, 54624, 54626, 54628, 54630, 54632, 54634, 54636}, 29, 99, 0x800000, 255},
    {{49152, 54638, 54640, 54642, 54644, 54646, 54648, 54650, 54652, 54654}, 29, 99, 0x800000, 255},
    {{49152, 54656, 54658, 54660, 54662, 54664, 54666, 54668, 54670, 54672}, 29, 99, 0x800000, 255},
    {{49152, 54674, 54676, 54678, 54680, 54682, 54684, 54686, 54688, 54690}, 29, 99, 0x800000, 255},
    {{49152, 54692, 54694, 54696, 54698, 54700, 54702, 54704, 54706, 54708}, 29, 99, 0x800000, 255},
    {{49152, 54710, 54712, 54784, 54786, 54788, 54790, 54792, 54794, 54796}, 30, 99, 0x800000, 255},
    {{49152, 54798, 54800, 54802, 54804, 54806, 54808, 54810, 54812, 54814}, 30, 99, 0x800000, 255},
    {{49152, 54816, 54818, 54820, 54822, 54824, 54826, 54828, 54830, 55040}, 30, 99, 0x800000, 255},
    {{49152, 55042, 55044, 55046, 55048, 55050, 55052, 55054, 55056, 55296}, 31, 99, 0x800000, 255},
    {{49152, 55298, 55300, 55302, 55304, 55306, 55308, 55310, 55312, 49152}, 32, 99, 0x800000, 255},
};

// Groups 0..2 only; group 3 has no table, and Plt_BaseCode computes its codes.
const PalPage* const kTables[3] = {kGroup0, kGroup1, kGroup2};
// The fourth count is group 3's computed pages; every page bound check in this file reads these
// counts.
const i32 kPageCounts[PAL_GROUPS] = {38, 4, 83, 550};

enum : u32 {
  // The top variant bit: Plt_ShiftUp wraps from here to bit 0.
  PAL_BIT22 = 1u << 22,
  // The 23 variant bits 0..22 that a single-bit mask may use.
  PAL_VARIANT_BITS = (1u << 23) - 1,
  // Bit 23, outside the variant bits: set on pages that have no variants at all.
  PAL_NO_VARIANTS = 1u << 23,
  // Bit 28 lies outside the variant bits, so no shifted mask can ever match it; it only marks
  // pages whose variants step in even bits.
  PAL_EVEN_ONLY = 1u << 28,
  // The masks of the second form of a variant pair (bit 9 set in the class).
  PAL_ODD_BITS = (1u << 1) | (1u << 3) | (1u << 5) | (1u << 7) | (1u << 13) | (1u << 15) | (1u << 17) | (1u << 19) |
                 (1u << 21),
  PAL_EVEN_BITS = (1u << 0) | (1u << 2) | (1u << 4) | (1u << 6) | (1u << 12) | (1u << 14) | (1u << 16) | (1u << 18) |
                  (1u << 20),
  // Bits 1, 3, 5 and 7, which Plt_NextVariant steps over on PAL_EVEN_ONLY pages.
  PAL_LOW_ODD = (1u << 1) | (1u << 3) | (1u << 5) | (1u << 7),
};

// The single palette state, g_pal; page holds one page per group, so changing the group returns to
// the page last used in that group.
struct Palette {
  int group;
  i32 page[PAL_GROUPS];
  // A single variant bit within 0..22 when set through Ewin_SetPalettePage, which checks it with
  // Plt_IsValidMask.
  u32 mask;
  // 0 or 1; for codes without variants it selects the odd neighbour, c ^ 1.
  int orientation;
  // The selected slot 0..PAL_SLOTS-1.
  int slot;
  // 0 or 1, toggled by PAL_CMD_BAR_OPTION and set by Ewin_SetPaletteOption.
  int option;
  // -3..4 as Ewin_SetTunnelStyle allows; Plt_CodeFor uses it on class-216 track codes.
  int tunnelStyle;
  // Whether the group 0 mask was a second form when Plt_RelatedPage left group 0; the way back
  // uses it to choose the form again.
  int oddMemory;
};
// Group 0, page 0 in every group, variant bit 0, tunnel style 1; Ewin_ResetPalette repeats these
// values, so the two must be kept alike.
Palette g_pal = {0, {0, 0, 0, 0}, 1, 0, 0, 0, 1, 0};

// For group 3, slot 0 is empty and slot s of page p is 55552 + 2 * (9p + s - 1), so page 1 slot 1
// gives 55570 and each page spans 18 codes. Nothing is range-checked here; the callers check
// group, page and slot.
u32 Plt_BaseCode(int group, i32 page, int slot) {
  if (group == 3) return slot == 0 ? (u32)PAL_EMPTY_CODE : 55552u + 2u * (u32)(9 * page + slot - 1);
  return kTables[group][page].codes[slot];
}

// The 1-based position of the highest set bit, or 0 for an empty mask: 1 gives 1, 0x80 gives 8,
// and 1 << 22 gives 23.
int Plt_HighestBit(u32 mask) {
  int v = 0;
  while (mask) {
    ++v;
    mask >>= 1;
  }
  return v;
}

// Codes from 16384 that are not ways 49408..50451 take only the orientation, as their odd
// neighbour, while the empty code stays as it is; track codes below 16384 take 512 per variant
// step, and way codes take 256 per pair of variant bits.
u32 Plt_CodeFor(u32 c, u32 mask, int orientation, int tunnelStyle) {
  if (c >= 16384 && (c < 49408 || c > 50451)) return orientation && c != (u32)PAL_EMPTY_CODE ? c ^ 1 : c;
  int v = Plt_HighestBit(mask);
  if (c < 16384) {
    // For the turnouts 472..495, variants 15..22 are moved down to 1..8, so mask 1 << 16 (v 17,
    // then 3) adds 1024, the same as mask 1 << 2.
    if (c >= 472 && c <= 495 && v >= 15 && v <= 22) v -= 14;
    if (Ewin_IsCodeClass216(c) == 1) {
      // The tunnel style replaces the low nine bits: style 2 on 219 gives 216 + 16 + 3 = 235, and
      // a negative style gives 207 - t (208 for -1), but only for codes whose low three bits are
      // 0; the other codes fall back to style 0.
      int t = tunnelStyle;
      if (t < 0 && (c & 7) != 0) t = 0;
      c = (c & ~511u) | (t >= 0 ? (u32)(216 + 8 * t) + (c & 7) : (u32)(207 - t));
    }
    // v 1 adds nothing, v 2..12 adds 512 * (v - 1) and v 13 or more adds 512 * (v + 1); so v 12
    // adds 5632 and v 13 adds 7168, which means 6144 and 6656 are never added.
    if (v >= 2 && v <= 12) c += 512u * (u32)(v - 1);
    else if (v >= 13) c += 512u * (u32)(v + 1);
    return c;
  }
  // w is the variant pair: v 1..2 adds 0, v 3..4 adds 256, v 5..6 adds 512, and any other v, 0
  // included, adds 768; mask 16 (v 5) thus adds 512.
  int w = (v + 1) / 2;
  if (w == 2) c += 256;
  else if (w == 3) c += 512;
  else if (w != 1) c += 768;
  return c;
}

// True for exactly one set bit, and only when that bit lies among 0..22.
int Plt_IsValidMask(u32 mask) { return mask != 0 && (mask & ~PAL_VARIANT_BITS) == 0 && (mask & (mask - 1)) == 0; }

// Rotates a one-bit mask through bits 0..22: up wraps bit 22 to bit 0, down wraps bit 0, or an
// empty mask, to bit 22; an empty mask shifted up stays empty.
u32 Plt_ShiftUp(u32 mask) { return mask >= PAL_BIT22 ? 1u : mask << 1; }
u32 Plt_ShiftDown(u32 mask) { return mask <= 1 ? PAL_BIT22 : mask >> 1; }

// Only groups 0 and 1 have pages whose allowed masks differ, so only these groups move pages to
// fit a mask.
int Plt_HasVariantPages(int group) { return group == 0 || group == 1; }

// The mask a page allows; group 3 pages have no variants.
u32 Plt_Allowed(int group, i32 page) { return group < 3 ? kTables[group][page].mask : PAL_NO_VARIANTS; }

// Groups 2 and 3 take any mask.
int Plt_PageTakes(int group, i32 page, u32 mask) {
  return !Plt_HasVariantPages(group) || (Plt_Allowed(group, page) & mask) != 0;
}

// Shifts the mask up, wrapping past bit 22, until the page allows it; at
// most one round, after which the mask is given back unchanged.
u32 Plt_FitMask(int group, i32 page, u32 mask) {
  u32 m = mask;
  for (int i = 0; i <= 23; ++i) {
    if (Plt_Allowed(group, page) & m) return m;
    m = Plt_ShiftUp(m);
  }
  return mask;
}

void Plt_Repaint(void) { Ewin_DrawPalette(nullptr); }

// Group, page, mask and flag stored as Ewin_SetPalettePage does, the
// arguments already checked.
void Plt_Store(int group, i32 page, u32 mask, int orientation) {
  // -1 keeps the group's current page.
  if (page < 0) page = g_pal.page[group];
  if (group == 1) {
    // Group 1 takes masks from group 0's upper variants: a bit among 14..22 moves down by 14 (1 <<
    // 16 becomes 4), and a mask left with no bit in 0..7 becomes 1.
    if (mask & (PAL_VARIANT_BITS & ~((1u << 14) - 1))) mask >>= 14;
    if ((mask & 0xFF) == 0) mask = 1;
  }
  if (Plt_HasVariantPages(group)) {
    // Walks the pages backwards from the given one, wrapping from 0 to the last, until one takes
    // the mask; if the walk comes back to the start, page 0 is used whether or not it takes the
    // mask.
    const i32 n = kPageCounts[group];
    i32 p = page;
    while (!Plt_PageTakes(group, p, mask)) {
      p = p == 0 ? n - 1 : p - 1;
      if (p == page) {
        p = 0;
        break;
      }
    }
    page = p;
  }
  // Only this group's page changes; the pages stored for the other groups stay as they were.
  g_pal.group = group;
  g_pal.page[group] = page;
  g_pal.mask = mask;
  g_pal.orientation = orientation ? 1 : 0;
}

// Steps the page of a group by step until one takes the mask; a full round
// without one leaves the page where it was. 1 when it moved.
int Plt_StepPage(int group, int step) {
  // At most n steps, so each page is tried once; negative positions wrap, and step -1 from page 0
  // gives n - 1.
  const i32 n = kPageCounts[group];
  const i32 start = g_pal.page[group];
  i32 p = start;
  for (i32 i = 0; i < n; ++i) {
    p += step;
    while (p < 0) p += n;
    p %= n;
    if (Plt_PageTakes(group, p, g_pal.mask)) {
      g_pal.page[group] = p;
      // Gives 0 when the first page found is the start itself, which is reached only after a full
      // round.
      return p != start;
    }
  }
  return 0;
}

// A page out of range is reset to 0, and a page that does not take the mask moves forward to the
// next one that does.
void Plt_ChangeGroup(int group) {
  g_pal.group = group;
  if (g_pal.page[group] < 0 || g_pal.page[group] >= kPageCounts[group]) g_pal.page[group] = 0;
  if (!Plt_PageTakes(group, g_pal.page[group], g_pal.mask)) Plt_StepPage(group, 1);
}

void Plt_NextVariant(int up) {
  const int group = g_pal.group;
  const i32 page = g_pal.page[group];
  const u32 allowed = Plt_Allowed(group, page);
  // Group 3 and pages without variants flip the orientation instead.
  if (group == 3 || (allowed & PAL_NO_VARIANTS)) {
    g_pal.orientation ^= 1;
    return;
  }
  u32 m = g_pal.mask;
  int i = 0;
  // Shifts until the page allows the bit, at most 24 times; if no bit is allowed, the mask stays.
  do {
    m = up ? Plt_ShiftUp(m) : Plt_ShiftDown(m);
  } while (!(allowed & m) && ++i <= 23);
  if (!(allowed & m)) return;
  // On PAL_EVEN_ONLY pages an odd low bit is stepped once more, and going up from 64 passes 128 to
  // 256, which wraps to 1; so the steps cycle 1, 4, 16, 64 up and 64, 16, 4, 1 down.
  if ((allowed & PAL_EVEN_ONLY) && (m & PAL_LOW_ODD)) {
    m = up ? m << 1 : m >> 1;
    if (m > 64) m = 1;
  }
  g_pal.mask = m;
}

int Plt_IsOdd(u32 mask) { return (mask & PAL_ODD_BITS) != 0; }

// Commands 303 and 304: between group 0 and the related pages of groups 1
// and 2. 1 when something changed.
int Plt_RelatedPage(int command) {
  const u32 m = g_pal.mask;
  if (g_pal.group == 0) {
    // Variants 8..11 have no related page.
    if (m & 0xF00) return 0;
    g_pal.oddMemory = Plt_IsOdd(m);
    // Bits 12 and 13 go to page 0 of group 2.
    if (m & 0x3000) {
      Plt_Store(2, 0, m, g_pal.orientation);
      return 1;
    }
    // The bit sets {0,1,14,15}, {2,3,16,17} and {4,5,18,19} map to masks 1, 4 and 16 on group 1
    // page 3, and any other mask maps to 64; for example, 1 << 17 gives 4.
    const u32 to = (m & 0xC003) ? 1 : (m & 0x3000C) ? 4 : (m & 0xC0030) ? 16 : 64;
    Plt_Store(1, 3, to, g_pal.orientation);
    return 1;
  }
  if (g_pal.group == 1 && g_pal.page[1] == 3) {
    u32 to = m;
    // Command 304 takes the second set: masks 1, 4, 16 and 64 become bits 14, 16, 18 and 20, and
    // any other mask refuses the move. Command 303 keeps the mask.
    if (command == 304) {
      to = m == 1 ? 1u << 14 : m == 4 ? 1u << 16 : m == 16 ? 1u << 18 : m == 64 ? 1u << 20 : 0;
      if (!to) return 0;
    }
    // A remembered odd form moves the bit up by one, for example 1 << 14 to 1 << 15.
    if (g_pal.oddMemory && !Plt_IsOdd(to)) to <<= 1;
    // Uses group 0's current page, and Plt_Store walks back from it to a page that takes the mask.
    Plt_Store(0, -1, to, g_pal.orientation);
    return 1;
  }
  if (g_pal.group == 2 && g_pal.page[2] == 0) {
    // A remembered odd form gives bit 12, otherwise bit 13.
    Plt_Store(0, -1, g_pal.oddMemory ? 1u << 12 : 1u << 13, g_pal.orientation);
    return 1;
  }
  return 0;
}

// Group 3 uses letter index 14, the one Plt_SelectByLetter checks first.
int Plt_LetterIndex(int group, i32 page) { return group == 3 ? 14 : kTables[group][page].letter; }

void Plt_SelectByLetter(wch c) {
  // A space or 0 never selects anything: pages without a letter come out as a space.
  if (c == u' ' || c == 0) return;
  if (c == Ewin_PaletteLetter(14)) {
    g_pal.group = 3;
    Plt_Repaint();
    return;
  }
  // The first page in group order 0..2, then page order, whose letter matches wins; a later page
  // showing the same letter is never reached.
  for (int g = 0; g < 3; ++g)
    for (i32 p = 0; p < kPageCounts[g]; ++p) {
      if (Ewin_PaletteLetter(kTables[g][p].letter) != c) continue;
      g_pal.group = g;
      g_pal.page[g] = p;
      // In groups 0 and 1 the mask is fitted to the new page, and it is kept as it was if no bit
      // fits.
      if (Plt_HasVariantPages(g)) g_pal.mask = Plt_FitMask(g, p, g_pal.mask);
      Plt_Repaint();
      return;
    }
}

// A sorted list of single codes and ranges, as the advance lists are given.
struct PltCodeRange {
  // Inclusive bounds; a single code has first equal to last.
  u16 first, last;
};

// A linear scan, so the result does not depend on the order of the list.
int Plt_InList(const PltCodeRange* list, int n, u32 code) {
  for (int i = 0; i < n; ++i)
    if (code >= list[i].first && code <= list[i].last) return 1;
  return 0;
}

// Advance lists: a hit in a short list wins with reverse placement on, else
// the long lists are tried in order.
const PltCodeRange kM1[] = {{11, 11}, {49413, 49413}, {49423, 49423}, {55045, 55045}, {55054, 55054}};
const PltCodeRange kM2[] = {{10, 10}, {25, 26}, {497, 498}, {505, 506}, {49414, 49414}, {49424, 49424}, {55046, 55046}, {55052, 55052}};
const PltCodeRange kM3[] = {{8, 9}, {28, 29}, {500, 501}, {508, 509}, {49412, 49412}, {49415, 49415}, {49422, 49422}, {49425, 49425}, {55044, 55044}, {55047, 55047}, {55055, 55055}};
const PltCodeRange kM4[] = {{24, 24}, {30, 30}, {496, 496}, {502, 502}, {504, 504}, {510, 510}};
const PltCodeRange kM5[] = {{31, 31}, {503, 503}, {511, 511}, {55053, 55053}};
const PltCodeRange kM6[] = {{27, 27}, {499, 499}, {507, 507}};
// kL1..kL5 give one direction forward and another reversed, and the first list that holds the code
// wins.
const PltCodeRange kL1[] = {{1, 1}, {8, 8}, {24, 24}, {27, 27}, {52, 55}, {137, 137}, {141, 141}, {145, 145}, {149, 149}, {152, 153}, {160, 161}, {168, 169}, {176, 177}, {184, 185}, {192, 193}, {200, 201}, {208, 210}, {216, 217}, {224, 225}, {232, 233}, {240, 241}, {248, 249}, {257, 257}, {260, 265}, {276, 279}, {392, 393}, {408, 409}, {432, 433}, {448, 449}, {464, 465}, {496, 496}, {499, 499}, {504, 504}, {507, 507}, {49410, 49410}, {49412, 49412}, {49419, 49420}, {49422, 49422}, {49476, 49477}, {50456, 50457}, {50466, 50467}, {50695, 50696}, {50948, 50954}, {50961, 50961}, {52248, 52249}, {52488, 52488}, {52496, 52496}, {52556, 52556}, {52574, 52575}, {52580, 52581}, {52602, 52602}, {52604, 52604}, {52614, 52614}, {52622, 52622}, {52624, 52624}, {52626, 52626}, {52636, 52636}, {52678, 52678}, {54032, 54033}, {54038, 54039}, {54150, 54150}, {54152, 54152}, {54160, 54160}, {54162, 54162}, {54168, 54175}, {54276, 54277}, {54290, 54293}, {54304, 54305}, {54326, 54327}, {54344, 54351}, {54548, 54551}, {54588, 54591}, {54622, 54625}, {54656, 54659}, {54696, 54703}, {55042, 55042}, {55044, 55044}, {55056, 55057}};
const PltCodeRange kL2[] = {{9, 9}, {49411, 49411}, {49415, 49415}, {49425, 49425}, {50694, 50694}, {50697, 50697}, {50956, 50956}, {50959, 50959}, {52246, 52247}, {52489, 52489}, {52497, 52497}, {52557, 52557}, {52603, 52603}, {52605, 52605}, {52623, 52623}, {52625, 52625}, {52627, 52627}, {52637, 52637}, {54126, 54126}, {54128, 54128}, {54148, 54148}, {55043, 55043}, {55047, 55047}, {55053, 55053}};
const PltCodeRange kL3[] = {{2, 2}, {26, 26}, {28, 28}, {138, 138}, {142, 142}, {146, 146}, {150, 150}, {156, 157}, {164, 165}, {172, 173}, {180, 181}, {188, 189}, {196, 197}, {204, 205}, {220, 221}, {228, 229}, {236, 237}, {244, 245}, {252, 253}, {258, 258}, {268, 269}, {280, 283}, {396, 397}, {412, 413}, {436, 437}, {452, 453}, {468, 469}, {498, 498}, {500, 500}, {506, 506}, {508, 508}, {49427, 49428}, {49472, 49472}, {49474, 49474}, {49480, 49480}, {49482, 49482}, {49485, 49486}, {50461, 50461}, {50469, 50469}, {50690, 50690}, {50692, 50692}, {51287, 51287}, {51289, 51289}, {51981, 51981}, {51997, 51997}, {51999, 51999}, {52001, 52001}, {52003, 52003}, {52015, 52015}, {52017, 52017}, {52019, 52019}, {52021, 52021}, {52063, 52063}, {52065, 52065}, {52067, 52067}, {52073, 52073}, {52075, 52075}, {52077, 52077}, {52229, 52229}, {52287, 52287}, {52491, 52491}, {52499, 52499}, {52527, 52527}, {52544, 52544}, {52547, 52547}, {52549, 52549}, {52558, 52558}, {52562, 52562}, {52564, 52564}, {52583, 52583}, {52585, 52585}, {52587, 52587}, {52589, 52589}, {52593, 52593}, {52607, 52607}, {52609, 52609}, {52611, 52611}, {52613, 52613}, {52629, 52629}, {52631, 52631}, {52633, 52633}, {52638, 52638}, {54069, 54069}, {54071, 54071}, {54073, 54073}, {54075, 54075}, {54077, 54077}, {54079, 54079}, {54101, 54101}, {54103, 54103}, {54117, 54117}, {54119, 54119}, {54121, 54121}, {54127, 54127}, {54129, 54129}, {54131, 54131}, {54141, 54141}, {54143, 54143}, {54145, 54145}, {54149, 54149}, {54279, 54279}, {54303, 54303}, {54315, 54315}, {54323, 54323}, {54325, 54325}, {54337, 54337}, {54343, 54343}, {54353, 54353}, {54355, 54355}, {54357, 54357}, {54359, 54359}, {54577, 54577}, {54579, 54579}, {54581, 54581}, {54617, 54617}, {54619, 54619}, {54621, 54621}, {54651, 54651}, {54653, 54653}, {54655, 54655}, {54685, 54685}, {54687, 54687}, {54689, 54689}, {55050, 55050}, {55052, 55052}, {55298, 55298}, {55302, 55302}, {55306, 55306}, {55310, 55310}};
const PltCodeRange kL4[] = {{3, 3}, {29, 29}, {139, 139}, {143, 143}, {147, 147}, {151, 151}, {158, 159}, {166, 167}, {174, 175}, {182, 183}, {190, 191}, {198, 199}, {206, 207}, {222, 223}, {230, 231}, {238, 239}, {246, 247}, {254, 255}, {259, 259}, {270, 271}, {284, 287}, {398, 399}, {414, 415}, {438, 439}, {454, 455}, {470, 471}, {501, 501}, {509, 509}, {49426, 49426}, {49429, 49429}, {49473, 49473}, {49475, 49475}, {49481, 49481}, {49483, 49484}, {49487, 49487}, {50460, 50460}, {50468, 50468}, {50691, 50691}, {50693, 50693}, {51286, 51286}, {51288, 51288}, {51980, 51980}, {51996, 51996}, {51998, 51998}, {52000, 52000}, {52002, 52002}, {52014, 52014}, {52016, 52016}, {52018, 52018}, {52020, 52020}, {52062, 52062}, {52064, 52064}, {52066, 52066}, {52070, 52070}, {52072, 52072}, {52074, 52074}, {52076, 52076}, {52228, 52228}, {52286, 52286}, {52490, 52490}, {52498, 52498}, {52526, 52526}, {52545, 52546}, {52548, 52548}, {52559, 52559}, {52563, 52563}, {52565, 52565}, {52582, 52582}, {52584, 52584}, {52586, 52586}, {52588, 52588}, {52592, 52592}, {52606, 52606}, {52608, 52608}, {52610, 52610}, {52612, 52612}, {52628, 52628}, {52630, 52630}, {52632, 52632}, {52639, 52639}, {54068, 54068}, {54070, 54070}, {54072, 54072}, {54074, 54074}, {54076, 54076}, {54078, 54078}, {54080, 54087}, {54100, 54100}, {54102, 54102}, {54104, 54108}, {54110, 54110}, {54112, 54112}, {54114, 54114}, {54116, 54116}, {54118, 54118}, {54120, 54120}, {54122, 54122}, {54124, 54124}, {54130, 54130}, {54140, 54140}, {54142, 54142}, {54144, 54144}, {54146, 54146}, {54151, 54151}, {54153, 54153}, {54161, 54161}, {54163, 54167}, {54278, 54278}, {54302, 54302}, {54314, 54314}, {54322, 54322}, {54324, 54324}, {54336, 54336}, {54342, 54342}, {54352, 54352}, {54354, 54354}, {54356, 54356}, {54358, 54358}, {54576, 54576}, {54578, 54578}, {54580, 54580}, {54616, 54616}, {54618, 54618}, {54620, 54620}, {54650, 54650}, {54652, 54652}, {54654, 54654}, {54684, 54684}, {54686, 54686}, {54688, 54688}, {55051, 55051}, {55299, 55299}, {55303, 55303}, {55307, 55307}, {55311, 55311}};
const PltCodeRange kL5[] = {{25, 25}, {497, 497}, {505, 505}, {55055, 55055}};

// The array and its element count, as Plt_InList takes them.
#define PAL_LIST(a) a, (int)(sizeof a / sizeof a[0])
}  // namespace


// ---------------------------------------------------------------- state
u32 Ewin_SlotCode(int group, int page, int slot) {
  // An out-of-range slot, group or page gives the empty code; a negative group or page stands for
  // the current one.
  if (slot < 0 || slot >= PAL_SLOTS) return PAL_EMPTY_CODE;
  if (group < 0) group = g_pal.group;
  if (group >= PAL_GROUPS) return PAL_EMPTY_CODE;
  if (page < 0) page = g_pal.page[group];
  if (page >= kPageCounts[group]) return PAL_EMPTY_CODE;
  // Uses the stored mask, orientation and tunnel style.
  return Plt_CodeFor(Plt_BaseCode(group, page, slot), g_pal.mask, g_pal.orientation, g_pal.tunnelStyle);
}

// Like Ewin_SlotCode, but with the mask and orientation given; a negative group or page is refused
// instead of standing for the current one, and the mask is passed on without a check.
u32 Ewin_SlotCodeWith(int group, i32 page, int slot, u32 variantMask, int orientation) {
  if (group < 0 || group >= PAL_GROUPS || page < 0 || page >= kPageCounts[group]) return PAL_EMPTY_CODE;
  if (slot < 0 || slot >= PAL_SLOTS) return PAL_EMPTY_CODE;
  return Plt_CodeFor(Plt_BaseCode(group, page, slot), variantMask, orientation, g_pal.tunnelStyle);
}

// The table code, before any variant or orientation is added.
u32 Ewin_PageBaseCode(int group, i32 page, int slot) {
  if (group < 0 || group >= PAL_GROUPS || page < 0 || page >= kPageCounts[group]) return PAL_EMPTY_CODE;
  if (slot < 0 || slot >= PAL_SLOTS) return PAL_EMPTY_CODE;
  return Plt_BaseCode(group, page, slot);
}

// The current page's codes as the bar shows them; codes needs room for PAL_SLOTS entries.
void Ewin_PaletteCodes(u32 codes[PAL_SLOTS]) {
  for (int s = 0; s < PAL_SLOTS; ++s) codes[s] = Ewin_SlotCode(-1, -1, s);
}

// Null pointers are skipped; the return value is the current group.
int Ewin_GetPaletteState(i32* page, u32* variantMask, int* orientation) {
  if (page) *page = g_pal.page[g_pal.group];
  if (variantMask) *variantMask = g_pal.mask;
  if (orientation) *orientation = g_pal.orientation;
  return g_pal.group;
}

// Returns the first failing check, or 0 once stored; page -1 keeps the group's page, and Plt_Store
// may still move a variant page to one that takes the mask.
int Ewin_SetPalettePage(int group, i32 page, u32 variantMask, int orientation) {
  if (group < 0 || group >= PAL_GROUPS) return PAL_BAD_GROUP;
  if (page < -1 || page >= kPageCounts[group]) return PAL_BAD_PAGE;
  if (!Plt_IsValidMask(variantMask)) return PAL_BAD_MASK;
  Plt_Store(group, page, variantMask, orientation);
  return 0;
}

i32 Ewin_PalettePage(int group) { return group >= 0 && group < PAL_GROUPS ? g_pal.page[group] : -1; }

i32 Ewin_PalettePageCount(int group) { return group >= 0 && group < PAL_GROUPS ? kPageCounts[group] : 0; }

u32 Ewin_PageVariants(int group, i32 page) {
  if (group < 0 || group >= PAL_GROUPS || page < 0 || page >= kPageCounts[group]) return 0;
  return Plt_Allowed(group, page);
}

// Group 3 has no table, so its pages never have a preview.
int Ewin_PageHasPreview(int group, i32 page) {
  if (group < 0 || group >= 3 || page < 0 || page >= kPageCounts[group]) return 0;
  return kTables[group][page].preview < 255;
}

int Ewin_GetPaletteOption(void) { return g_pal.option; }

// Returns 1 and keeps the option for any value other than 0 or 1.
int Ewin_SetPaletteOption(int option) {
  if (option != 0 && option != 1) return 1;
  g_pal.option = option;
  return 0;
}

int Ewin_GetTunnelStyle(void) { return g_pal.tunnelStyle; }

// Styles -3..-1 give low codes 210..208, and styles 0..4 give 216, 224, up to 248, plus the code's
// low three bits; out of range returns 1 and keeps the style.
int Ewin_SetTunnelStyle(int style) {
  if (style < -3 || style > 4) return 1;
  g_pal.tunnelStyle = style;
  return 0;
}

// An out-of-range slot is ignored, and the bar is repainted only when the slot changes.
void Ewin_SelectPaletteSlot(int n) {
  if (n < 0 || n >= PAL_SLOTS) return;
  const int old = g_pal.slot;
  g_pal.slot = n;
  if (old != n) Plt_Repaint();
}

int Ewin_GetPaletteSlot(void) { return g_pal.slot; }

int Ewin_GetOddVariantMemory(void) { return g_pal.oddMemory; }

// The same values as the initializer of g_pal.
void Ewin_ResetPalette(void) {
  g_pal = Palette{0, {0, 0, 0, 0}, 1, 0, 0, 0, 1, 0};
}

// ---------------------------------------------------------------- names and letters
wch Ewin_PaletteLetter(int index) {
  // Letters come from the PAL_TEXT_LETTERS text by index; the last character of that text is never
  // returned, a null text gives only spaces, and '-' marks an index with no letter.
  if (index < 0 || index == PAL_NO_LETTER) return u' ';
  const wch* s = Lng_GetText(PAL_TEXT_LETTERS);
  const i32 n = s ? Str_Len(s) : 0;
  if (index >= n - 1) return u' ';
  const wch c = s[index];
  return c == u'-' ? u' ' : Chr_Upper(c);
}

wch Ewin_PageLetter(int group, i32 page) {
  if (group < 0 || group >= PAL_GROUPS || page < 0 || page >= kPageCounts[group]) return u' ';
  return Ewin_PaletteLetter(Plt_LetterIndex(group, page));
}

void Ewin_PageName(int group, i32 page, u32 variantMask, int orientation, wch* out, int size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  if (group < 0 || group >= PAL_GROUPS || page < 0 || page >= kPageCounts[group]) return;
  // For groups 0..2 this is the page's text, or the next one for the second form when bit 7 is set
  // and the mask has a bit among 8..11.
  if (group < 3) {
    const u8 name = kTables[group][page].name;
    const int second = (name & 0x80) && (variantMask & 0xF00);
    Fmt_Print(out, size, u"%s", Lng_GetText(TextId(PAL_TEXT_NAMES + (name & 127) + second)));
    return;
  }
  // f counts 18 codes per page: page 7 gives f 126, set g 1 and first number q 36, or 37 with the
  // orientation set, and the name then shows q..q+16.
  const i32 f = 55552 + 18 * page - 55552;
  const i32 g = f / 90, q = f % 90 + (orientation ? 1 : 0);
  const wch* suffix = Lng_GetText(q & 1 ? PAL_TEXT_USER_ODD : PAL_TEXT_USER_EVEN);
  wch file[USERFILE_NAME_MAX + 1];
  // The set's file is looked up by g + 1; an empty name gives the form without a quoted file name.
  File_GetUzgName(g + 1, file);
  if (file[0])
    Fmt_Print(out, size, u"%s %02i: \"%s\" %02i..%02i %s", Lng_GetText(PAL_TEXT_USER_SET), g, file, q, q + 16, suffix);
  else
    Fmt_Print(out, size, u"%s %s %02i: %02i..%02i %s", Lng_GetText(PAL_TEXT_USER), Lng_GetText(PAL_TEXT_USER_SET), g,
              q, q + 16, suffix);
}

void Ewin_PageShownName(int group, i32 page, u32 variantMask, int orientation, wch* out, int size) {
  Ewin_PageName(group, page, variantMask, orientation, out, size);
  // Only group 0 names with a variant above bit 0 get the variant and its ground text added.
  if (group != 0 || !out || size <= 0 || !out[0] || variantMask <= 1) return;
  u32 v = 0;
  while (v < 22 && (variantMask >> (v + 1))) ++v;
  // The name is copied first because out is also the target of the next print.
  wch name[200];
  Fmt_Print(name, 200, u"%s", out);
  Fmt_Print(out, size, Lng_GetFormat(PAL_TEXT_SHOWN_NAME, "ssis"), name, Lng_GetText(PAL_TEXT_VARIANT), v,
            Lng_GetText(PAL_TEXT_GROUNDS + v));
}

// ---------------------------------------------------------------- commands
void Ewin_TurnPalettePage(int step) {
  // Any negative step goes back one page; zero or positive goes forward one.
  Plt_StepPage(g_pal.group, step < 0 ? -1 : 1);
  Plt_Repaint();
}

void Ewin_PaletteCommand(int n) {
  switch (n) {
    case PAL_CMD_NEXT_VARIANT:
    case PAL_CMD_PREV_VARIANT:
      Plt_NextVariant(n == PAL_CMD_NEXT_VARIANT);
      Plt_Repaint();
      return;
    case PAL_CMD_RELATED:
    case PAL_CMD_RELATED_SECOND:
      if (Plt_RelatedPage(n)) Plt_Repaint();
      return;
    case PAL_CMD_BAR_OPTION:
      g_pal.option ^= 1;
      Plt_Repaint();
      return;
    case PAL_CMD_NEXT_GROUP:
      // The group cycles through 0..PAL_GROUPS-1, and Plt_ChangeGroup then fixes the page.
      Plt_ChangeGroup((g_pal.group + 1) % PAL_GROUPS);
      Plt_Repaint();
      return;
    case PAL_CMD_PREV_GROUP:
      Plt_ChangeGroup((g_pal.group + PAL_GROUPS - 1) % PAL_GROUPS);
      Plt_Repaint();
      return;
    default:
      // Any other n in 1..0xFFFF is taken as a letter.
      if (n > 0 && n < 0x10000) Plt_SelectByLetter(wch(n));
  }
}

int Ewin_AdvanceDirectionFor(u32 code, int reverse) {
  // Reduces the code to its base shape: below 16384 the 512-steps of the variant class are
  // dropped, and ways 49408..50431 lose their 256-steps, so 49408 + 768 + 5 becomes 49413.
  if (code < 16384) code &= 511;
  else if (code >= 49408 && code <= 50431) code = 49408 + (code & 255);
  if (reverse) {
    // The reverse lists come before the long ones, so a code in both, such as 8 (kM3 and kL1),
    // gives 2 reversed and 4 forward.
    if (Plt_InList(PAL_LIST(kM1), code)) return 4;
    if (Plt_InList(PAL_LIST(kM2), code)) return 8;
    if (Plt_InList(PAL_LIST(kM3), code)) return 2;
    if (Plt_InList(PAL_LIST(kM4), code)) return 10;
    if (Plt_InList(PAL_LIST(kM5), code)) return 6;
    if (Plt_InList(PAL_LIST(kM6), code)) return 9;
  }
  if (Plt_InList(PAL_LIST(kL1), code)) return reverse ? 8 : 4;
  if (Plt_InList(PAL_LIST(kL2), code)) return reverse ? 4 : 8;
  if (Plt_InList(PAL_LIST(kL3), code)) return reverse ? 10 : 5;
  if (Plt_InList(PAL_LIST(kL4), code)) return reverse ? 6 : 9;
  if (Plt_InList(PAL_LIST(kL5), code)) return reverse ? 9 : 6;
  // A code that is in no list gives 1 forward and 2 reversed.
  return reverse ? 2 : 1;
}

// The reverse flag is taken from Ewin_GetCodeListMode.
int Ewin_AdvanceDirection(u32 code) { return Ewin_AdvanceDirectionFor(code, Ewin_GetCodeListMode()); }

// ---------------------------------------------------------------- code lists
u32 Ewin_PageListMask(int group, i32 page, u32 mask) {
  // Only group 1 pages that do not take the mask get it moved, as Plt_Store does: bits 14..22 move
  // down by 14, otherwise the mask becomes 1.
  if (group != 1 || (Plt_Allowed(group, page) & mask)) return mask;
  return (mask & (PAL_VARIANT_BITS & ~((1u << 14) - 1))) ? mask >> 14 : 1;
}

// Starts with the empty code, then lists every slot of groups 1..3 in order, leaving out group 0,
// with its Ewin_CellBauform value in bits 16 and up. Returns the count written; when capacity runs
// out the list stops, never writing half of a pair.
int Ewin_ListPaletteCodes(u32* list, int capacity) {
  int n = 0;
  if (!list || capacity < 1) return 0;
  list[n++] = PAL_EMPTY_CODE;
  for (int g = 1; g < PAL_GROUPS; ++g)
    for (i32 p = 0; p < kPageCounts[g]; ++p) {
      const u32 mask = Ewin_PageListMask(g, p, g_pal.mask);
      for (int s = 0; s < PAL_SLOTS; ++s) {
        const u32 c = Plt_CodeFor(Plt_BaseCode(g, p, s), mask, g_pal.orientation, g_pal.tunnelStyle);
        if (c == (u32)PAL_EMPTY_CODE) continue;
        const u32 style = Ewin_CellBauform(c) << 16;
        // Codes 50688..65535 are listed in both forms, even first and then odd, whatever the
        // orientation.
        if (c >= 50688 && c <= 65535) {
          if (n + 2 > capacity) return n;
          list[n++] = style | (c & ~1u);
          list[n++] = style | c | 1u;
        } else {
          if (n + 1 > capacity) return n;
          list[n++] = style | c;
        }
      }
    }
  return n;
}
