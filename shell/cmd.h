// Command dispatch: every menu command (view menu, accelerators, context
// menus) reaches Cmd_MenuCommand; keys that no accelerator takes reach
// Cmd_KeyHandler.
//
// Owns the one list of commands with an owner in this build; a command
// without one is grey in every view menu and does nothing. The shell's own
// commands are in it from the first look; those that open a dialog come
// with their module's registration table, which start-up (shell/wire)
// installs, so this dispatcher names no dialog module. Main thread.
#pragma once
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { CMD_TEXT_KEY_LETTERS = 921, CMD_TEXT_TRAIN_TEXT_LETTERS = 920 };

enum { CMD_MOD_CTRL = 1, CMD_MOD_SHIFT = 2, CMD_MOD_ALT = 4 };
// Sources of a command.
enum { CMD_SRC_MENU = 0, CMD_SRC_ACCEL = 1, CMD_SRC_VIEW = 2 };

// Runs one command; 0 when it has an owner here, 1 when it does nothing.
int Cmd_MenuCommand(int id);
// context 0: the menu dispatcher; else the cell context menu at the
// window's cursor. source: CMD_SRC_*.
int Cmd_Dispatch(int id, int source, int context);
// key: a virtual key (0x100 | character for characters); modifiers
// CMD_MOD_*; inView: the key came from a view. Non-zero when taken.
int Cmd_KeyHandler(int key, int modifiers, int inView);
// The help topic of F1: by the active view's mode when the key came from a
// view (picture, schematic, overview), else the one outside any view.
enum { CMD_HELP_OUTSIDE_VIEW = 44000, CMD_HELP_PICTURE = 44001, CMD_HELP_SCHEMATIC = 44002,
       CMD_HELP_OVERVIEW = 44003, CMD_HELP_CLOCK_WINDOW = 44004 };
u32 Cmd_HelpTopic(int inView);
// Ctrl with the letter 'A'..'Z': the toggle at the letter's place in text
// 921; 1 when taken.
int Cmd_CtrlLetter(int letter);
// The display toggles of Ctrl+letter and the panel, with their redraws.
enum { CMD_TOGGLE_ANIMATION = 0, CMD_TOGGLE_DAYLIGHT = 1, CMD_TOGGLE_OVERLAY_OFF = 2, CMD_TOGGLE_LAYOUT_DISPLAY = 3 };
void Cmd_Toggle(int what);
// Alt with the letter 'A'..'Z': the command at the letter's place in text
// 920; 1 when taken.
int Cmd_AltLetter(int letter);
// The one list of commands: every command id with its owner in this build.
// Each module that owns commands hands them over as a table (the shell's own
// below, each dialog module's through its registration, shell/modreg), so a
// command is added in one place: its owner's table.
//
// 1 when the command has an owner in this build (its menu item is enabled).
int Cmd_HasOwner(int id);
enum { CMD_REGISTERED_MAX = 4096 };
typedef void (*CmdRun)(void);
// The owner of a range of commands is told which one runs.
typedef void (*CmdRunId)(int id);
// A line of a command table: command id and its owner run; or the range
// id..last (last > id) and the owner runId.
struct CmdEntry {
  int id;
  CmdRun run;
  int last = 0;
  CmdRunId runId = nullptr;
};
// Gives command id (1..CMD_REGISTERED_MAX-1) the owner run; a later call
// replaces it, a null run takes the owner away. 0 done; 1 id out of range.
int Cmd_RegisterCommand(int id, CmdRun run);
// Registers every line of the table (a later line replaces an owner). 0
// done, else the number of lines refused: an id out of range, a range the
// wrong way round, or a line without an owner.
int Cmd_RegisterTable(const CmdEntry* table, int count);
// The shell's own commands (files, views, windows, the region and cell
// commands, help); registered with the list itself, so they have their
// owners before start-up has run.
extern const CmdEntry g_cmdShellCommands[];
extern const int g_cmdShellCommandCount;
// Switches the signal at the cell (mode 0 off, 1 on, 2 toggle): at a depot
// place the one installation its references name, else the installations
// of the signal element there. 0 switched; 1 a depot place that names no
// installation; 3 the switch refused (no element, or a place whose
// references are mixed). Any refusal sounds event sound 0.
int Cmd_SwitchSignalAt(i32 x, i32 y, i32 level, int mode);
