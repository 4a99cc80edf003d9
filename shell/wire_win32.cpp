// The composition root's window half: the table of the templates that run
// with a window procedure of their own (platform/dfw_win32.h). The
// procedures live in the dialog modules' window halves, which have no
// header of their own for them; every other template runs with the
// framework's procedure.
#include <windows.h>

#include "dialogs/aboutdlg.h"
#include "dialogs/blddlg.h"
#include "dialogs/depdlg.h"
#include "dialogs/dmsgdlg.h"
#include "dialogs/dwxdlg.h"
#include "dialogs/fontdlg.h"
#include "dialogs/fzgset.h"
#include "dialogs/infodlg.h"
#include "dialogs/infotext.h"
#include "dialogs/lindlg.h"
#include "dialogs/logpdlg.h"
#include "dialogs/mweidlg.h"
#include "dialogs/paldlg.h"
#include "dialogs/posdlg.h"
#include "dialogs/ptsdlg.h"
#include "dialogs/rpdlg.h"
#include "dialogs/searchdlg.h"
#include "dialogs/sigdlg.h"
#include "dialogs/statdlg.h"
#include "dialogs/tpdlg.h"
#include "dialogs/txtdlg.h"
#include "dialogs/weidlg.h"
#include "dialogs/zugdlg.h"
#include "dialogs/zugtab.h"
#include "platform/dfw_win32.h"
#include "shell/wire.h"

// Gives each procedure the standard Win32 dialog-procedure shape (INT_PTR CALLBACK taking HWND,
// UINT, WPARAM, LPARAM), so every declaration below has the same type and can go into the table's
// procedure field.
#define WIRE_DLGPROC(name) INT_PTR CALLBACK name(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
// Each name must match its definition in a dialog module's window half exactly, or the link fails
// with an unresolved symbol. Adding a procedure means declaring it here and also giving it a row
// in the table below.
WIRE_DLGPROC(DlgF_About);
WIRE_DLGPROC(DlgF_BauFlaeche);
WIRE_DLGPROC(DlgF_BldCodeList);
WIRE_DLGPROC(DlgF_DepotListe);
WIRE_DLGPROC(DlgF_Disp);
WIRE_DLGPROC(DlgF_EditAllgInfo);
WIRE_DLGPROC(DlgF_EditInfo);
WIRE_DLGPROC(DlgF_EditSaZeiten);
WIRE_DLGPROC(DlgF_EditSigElem);
WIRE_DLGPROC(DlgF_EditText);
WIRE_DLGPROC(DlgF_EditTp);
WIRE_DLGPROC(DlgF_EditWeiTyp);
WIRE_DLGPROC(DlgF_EditZug);
WIRE_DLGPROC(DlgF_EditZugg);
WIRE_DLGPROC(DlgF_Fahrzeugliste);
WIRE_DLGPROC(DlgF_FontAuswahl);
WIRE_DLGPROC(DlgF_FzgSatzDel);
WIRE_DLGPROC(DlgF_FzgSatzWahl);
WIRE_DLGPROC(DlgF_GrSymAuswahl);
WIRE_DLGPROC(DlgF_LinListe);
WIRE_DLGPROC(DlgF_LinNeu);
WIRE_DLGPROC(DlgF_LinRefListe);
WIRE_DLGPROC(DlgF_LinRename);
WIRE_DLGPROC(DlgF_LogPunktListe);
WIRE_DLGPROC(DlgF_MultiWei);
WIRE_DLGPROC(DlgF_RpListe);
WIRE_DLGPROC(DlgF_ShowUserSym);
WIRE_DLGPROC(DlgF_SigAnlListe);
WIRE_DLGPROC(DlgF_SigaElemente);
WIRE_DLGPROC(DlgF_StatusInfo);
WIRE_DLGPROC(DlgF_SuchText);
WIRE_DLGPROC(DlgF_TpDwxListe);
WIRE_DLGPROC(DlgF_VerwaltePos);
WIRE_DLGPROC(DlgF_WeiListe);
WIRE_DLGPROC(DlgF_ZugHandStrgTrennen);
WIRE_DLGPROC(DlgF_ZugTabelle);
WIRE_DLGPROC(DlgF_ZugTrennen);
#undef WIRE_DLGPROC

// Builds the table once and hands it to the framework. Wire_InstallFrameworkHooks calls it, so
// tests that install only the framework's hooks also get these procedures.
void Wire_InstallTemplateProcs(void) {
  // The array has static storage, so it outlives this call and stays valid even if the framework
  // keeps the pointer instead of copying it. Each template id has its own row, but one procedure
  // can serve several ids: DlgF_EditSigElem serves the five signal-element templates, and
  // DlgF_EditZug serves both ZUG_DLG_NEW and ZUG_DLG_EDIT.
  static const DfwTemplateProc procs[] = {
      {ABD_DLG, DlgF_About},
      {BLD_DLG_AREA, DlgF_BauFlaeche},
      {BLD_DLG_PICTURE_CODE, DlgF_BldCodeList},
      {BLD_DLG_ELEMENT_VALUE, DlgF_BldCodeList},
      {DEP_DLG_LIST, DlgF_DepotListe},
      {DMSG_DLG_LIST, DlgF_Disp},
      {TPD_DLG_LIST, DlgF_TpDwxListe},
      {DWD_DLG_LIST, DlgF_TpDwxListe},
      {FND_DLG, DlgF_FontAuswahl},
      {FZG_DLG_CHOOSE, DlgF_FzgSatzWahl},
      {FZG_DLG_DELETE, DlgF_FzgSatzDel},
      {FZG_DLG_VEHICLES, DlgF_Fahrzeugliste},
      {INFO_DLG_LAYOUT, DlgF_EditAllgInfo},
      {INFD_DLG, DlgF_EditInfo},
      {LIN_DLG_LIST, DlgF_LinListe},
      {LIN_DLG_NEW, DlgF_LinNeu},
      {LIN_DLG_RENAME, DlgF_LinRename},
      {LIN_DLG_REFS, DlgF_LinRefListe},
      {LPD_DLG_LIST, DlgF_LogPunktListe},
      {MWD_DLG, DlgF_MultiWei},
      {PAL_DLG_PICKER, DlgF_GrSymAuswahl},
      {PAL_DLG_USER_SYMBOL, DlgF_ShowUserSym},
      {POS_DLG_MARKS, DlgF_VerwaltePos},
      {PTSDLG_CHOOSER, DlgF_EditWeiTyp},
      {RPD_DLG_LIST, DlgF_RpListe},
      {SRCH_DLG_TEXT, DlgF_SuchText},
      {SIGDLG_ELEMENT_TYPE10, DlgF_EditSigElem},
      {SIGDLG_ELEMENT_OTHER, DlgF_EditSigElem},
      {SIGDLG_ELEMENT_TYPE4, DlgF_EditSigElem},
      {SIGDLG_ELEMENT_TYPE2, DlgF_EditSigElem},
      {SIGDLG_ELEMENT_TYPE3, DlgF_EditSigElem},
      {SIGDLG_INSTALLATION_TIMES, DlgF_EditSaZeiten},
      {SIGDLG_INSTALLATION_LIST, DlgF_SigAnlListe},
      {SIGDLG_ELEMENT_LIST, DlgF_SigaElemente},
      {STAT_DLG, DlgF_StatusInfo},
      {TPD_DLG, DlgF_EditTp},
      {TXD_DLG, DlgF_EditText},
      {WED_DLG_LIST, DlgF_WeiListe},
      {ZUG_DLG_NEW, DlgF_EditZug},
      {ZUG_DLG_EDIT, DlgF_EditZug},
      {ZUG_DLG_COMPOSE, DlgF_EditZugg},
      {ZUG_DLG_TABLE, DlgF_ZugTabelle},
      {ZUG_DLG_SPLIT, DlgF_ZugTrennen},
      {ZUG_DLG_HAND_SPLIT, DlgF_ZugHandStrgTrennen},
  };
  // The count comes from the array's size, so a new row needs no other edit: 44 rows give 44. The
  // cast narrows the size_t result to the i32 count the framework takes.
  Dfw_SetTemplateProcs(procs, i32(sizeof procs / sizeof procs[0]));
}
