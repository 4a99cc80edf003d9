#include "dialogs/ptsask.h"

// The native build shows no dialog: the question counts as closed.
int PtsAsk_Run(u8*) { return 0; }
