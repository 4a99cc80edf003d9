/*
 * Installs one module's registration table into the command, cell-kind, name-stepper and
 * settings-key lists, and returns how many lines were refused; stepper lines never count as
 * refused.
 */
#include "shell/modreg.h"

int ModReg_Install(const ModReg* t) {
  int refused = Cmd_RegisterTable(t->commands, t->commandCount);
  for (int i = 0; i < t->kindCount; ++i) {
    const ModRegKind& k = t->kinds[i];
    refused += (k.edit ? Ewin_RegisterKindEditor(k.kind, k.edit) : Ewin_RegisterKindDialogs(k.kind, k.cell, k.place)) != 0;
  }
  for (int i = 0; i < t->stepperCount; ++i) Dfw_SetNameStepper(t->steppers[i].kind, t->steppers[i].stepper);
  for (int i = 0; i < t->keyCount; ++i) refused += Cfg_RegisterNumberKey(&t->keys[i]) != 0;
  return refused;
}
