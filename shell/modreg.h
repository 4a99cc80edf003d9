// The registration table of a module above the shell: the commands it owns,
// the cell kinds whose dialogs it runs, the name fields it steps with the
// spin keys and the settings keys whose values it keeps. Each dialog module
// hands over one table (its ..._Registration); start-up (shell/wire) walks
// them, so the shell names no dialog module and each of these is added in
// one place, its owner's table.
//
// Owns nothing but the shape of the table and its installation into the
// lists of shell/cmd, shell/celledit, platform/dfw and shell/cfg. Main
// thread, at start-up.
#pragma once
#include "platform/dfw.h"
#include "resources/resid.h"
#include "shell/celledit.h"
#include "shell/cfg.h"
#include "shell/cmd.h"

// A kind's dialogs: one for both (edit), or the cell action's and the
// placement's (null: the kind's placement needs no dialog).
struct ModRegKind {
  int kind;  // EwinKind
  EwinEditDialog edit;
  EwinCellDialog cell;
  EwinPlaceDialog place;
};
struct ModRegStepper {
  i32 kind;  // DFW_SPIN_*
  DfwNameStepper stepper;
};
struct ModReg {
  const char* module;  // the module's file name, for the table checks
  const CmdEntry* commands;
  int commandCount;
  const ModRegKind* kinds;
  int kindCount;
  const ModRegStepper* steppers;
  int stepperCount;
  const CfgNumberKey* keys;
  int keyCount;
};
// A table's lines and their count, for the members of a ModReg.
#define MODREG_LINES(lines) lines, int(sizeof(lines) / sizeof((lines)[0]))

// Installs every line of the table. 0 done, else the number of lines
// refused (see Cmd_RegisterTable; a bad kind; a key the settings table does
// not have).
int ModReg_Install(const ModReg* table);
