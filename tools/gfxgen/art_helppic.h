// The help's pictures of the track grounds: for each palette variant a short
// piece of track laid with the codes the palette places under that variant
// (a straight running into a diagonal), drawn by a picture view at Picture
// 2:1 from the picture files the generator wrote, so that the help shows
// each ground as the program draws it.
//
// Owns nothing past a call; a drawing uses the graphics store, the grid and
// view slot 0, and leaves the grid empty and the slot closed.
//
// Promises: the same picture files give the same bytes; a picture is a
// 24-bit BMP named by Ahp_FileName.
#pragma once
#include <string>

#include "tools/gfxgen/art_sheet.h"

enum { AHP_VARIANTS = 23 };
// Refusals of Ahp_WriteAll.
enum { AHP_NO_PICTURE_FILES = 1, AHP_NO_GRID = 2, AHP_NO_VIEW = 3, AHP_NO_FOLDER = 4, AHP_WRITE_FAILED = 5 };

// The file name of a variant's picture ("ground08.bmp"); out holds 16.
void Ahp_FileName(int variant, char out[16]);
// Draws the variant's picture into out (its size and pixels). The graphics
// store and the grid must be up. 0 done, AHP_NO_VIEW when the view slot
// cannot be opened.
int Ahp_DrawGround(int variant, Sheet* out);
// Loads the picture files of dataFolder and writes every variant's picture
// into outFolder (made when missing). 0 done, else AHP_*.
int Ahp_WriteAll(const std::string& dataFolder, const std::string& outFolder);
