// Resource ids shared by the .rc files and the C++ code: icons, menus, the
// accelerator table, dialog templates and their control ids, and the menu
// command numbers (MenuCommandId). Plain #defines, since windres reads this
// header too.
#pragma once

// ---------------------------------------------------------------- icons
#define IDI_ORBA_LARGE 2
#define IDI_ORBA_SMALL 11

// ---------------------------------------------------------------- menus
#define IDM_VIEW_MENU 1       // the view menu of every layout view window
#define IDM_CELL_MENU 2       // the cell context menu
#define IDM_SHORT_MENU 3      // the short context menu

// ---------------------------------------------------------------- accelerators
#define IDA_FRAME 1

// ---------------------------------------------------------------- dialog templates
#define IDD_MSG_OK 1          // message box: text, OK, Help
#define IDD_MSG_YESNO 2       // message box: text, Yes, No, Help, Cancel
#define IDD_MSG_OK_STOP 4     // message box: text, no more of these 120, OK, Help
#define IDC_MSG_TEXT 190      // the static text of both message boxes
#define IDC_MSG_STOP 120      // the no-more-of-these button of IDD_MSG_OK_STOP (MSG_ID_STOP)
#define IDC_HELP_BUTTON 100   // the Help button of every dialog
#define IDC_LIST 106          // the main list of a dialog (DLG_ID_LIST)
#define IDC_SPIN_OFFSET 150   // a spin bar's id is its edit field's plus this (DLG_ID_SPIN_OFFSET)
#define IDC_RANGE_BAR 340     // the range bar of a dialog's picture (DLG_ID_RANGE_BAR)
#define IDC_EXTRA_BUTTON 8    // the extra button of a dialog, a list's Close (DLG_ID_EXTRA)
#define IDD_PAL_USER_SYMBOL 5  // a user symbol's set and place, its file names, picture; info, picture code
#define IDD_PAL_CELL 6         // a cell's code and picture with its heading; info, picture code
#define IDD_PAL_TUNNEL 7       // the tunnel-portal styles: radios 400..407 in two columns; info
#define IDD_PAL_JUNCTION 8     // the variants of a junction or curve: radios 400..407 in two columns
#define IDD_PAL_EMPTY 9        // the three empty codes: radios 400..402; info
#define IDD_PAL_PICKER 12      // the palette pages: list 106, name 191, variant buttons 120..134, box 470
#define IDD_LINE_NEW 13        // a new line: name 140, place after 141, settings of 142
#define IDD_LINE_RENAME 14     // rename or move a line: current 193, new name 141, place after 142
#define IDD_LINE_LIST 15       // the lines: column heads 190..198, list 106, buttons 120..127, close 8
#define IDD_LINE_REFS 16       // the objects that name a line: list 106
#define IDD_LINE_PASTE_ASK 87  // a pasted line the layout lacks: text 190, create 120, all 121, skip 122, skip all 123
#define IDD_SEARCH_TEXT 17     // search a text: combo 110, radios 400..403, checks 470..472
#define IDD_SEARCH_SYMBOLS 19  // search symbols: ten pictures with checks 470..479, radios 400..401, checks 480..483
#define IDD_INFO_LAYOUT 23    // layout information: texts 140, 141, 142, free characters 193, copy 104, paste 105
#define IDD_POS_GOTO 24       // go to a position: x 140, y 141, level 142
#define IDD_POS_MARKS 25      // the position marks: list 106, go to 120, store 121, edit 122, cursor 195
#define IDD_POS_EDIT_MARK 26  // a position mark: name 142, alarm hour 140 and minute 141
#define IDD_CLK_SPEED 60      // speed step 140 and delay factor 141 with spin bars, check 470
#define IDD_CLK_SET 61        // the clock: hour 140, minute 141, second 142, weekday 143, check 470
#define IDD_CLK_ALARM 62      // the alarm: hour 140, minute 141, weekday 142, skip count 143
#define IDD_PTS_CHOOSER 30      // a turnout controller's kind: buttons 120..128, number button 129
#define IDD_PTS_NUMBER 31       // its number (140) and display style (400..402)
#define IDD_MULTI_TURNOUT 32    // the parts of a combined turnout piece: editors 120..123, kinds 190..193, number 124
#define IDD_PTS_CYCLIC 33       // cyclic: counts 140..142, start 143, restarts 144..149
#define IDD_PTS_WEIGHTS 34      // weighted random: weights 140..142
#define IDD_PTS_CONDITIONS 35   // by signal states: conditions 140..142, preferences 400..407
#define IDD_PTS_CLASSES 36      // by train properties: rows 400..430, group buttons 120..122
#define IDD_PTS_CLASS_GROUP 37  // the types of one category: radios 400..439
#define IDD_PTS_LINES 38        // by lines and depot places: lists 140..145, otherwise 400..402, copy 104, paste 105
#define IDD_DEP_PLACE 63      // a depot place's properties: reference, names, waiting time, condition, lists
#define IDD_STAT 64           // status information: list 106, copy 104
#define IDD_CLK_RATE 65       // the layout scale 140, positions 141-142, sizes 143-146, check 470
#define IDD_CLK_DAYLIGHT 66   // the daylight times: four hour and minute pairs 140..147, checks 470, 471
#define IDD_DEP_LIST 68       // the depot places: caption, column heads, list 106
#define IDD_DEP_REF_ERROR 69  // a bad place reference: text, a button (120) that opens the depot list
#define IDD_STOP 20           // a stop: train types, rule, direction, mode, time, weighted times, info
#define IDD_DWX 41            // a Dwx point: name, directions, rule, copy, paste, info
#define IDD_TIME_SHIFT 44     // shift a schedule page: hours 140, minutes 141, seconds 142, earlier 400, later 401
#define IDD_TURNOUT_FIND 45   // a turnout controller by number: edit 140
#define IDD_TURNOUT_LIST 46   // the turnout controllers: order radios 400..402, list 106
#define IDD_DWX_LIST 49       // the Dwx points: list 106
#define IDD_TP 42             // a timetable point: name, directions, style, rule, weekdays, hour lines 142..165
#define IDD_TP_SETTINGS 43    // its kept departures 140, 141, reset times 142..147, reports 470, 471, stop time 148
#define IDD_TP_LIST 48        // the timetable points: list 106
#define IDD_LFST 21           // an LFST point, full form: values 140..169, options 470..472, directions, style, rule 170
#define IDD_LFST_COMPACT 22   // an LFST point, compact form: one value 140, option 470, directions, style, rule 170
#define IDD_SHUNT 39          // a shunting point: type, directions, flag, style, four lists, action 120, copy, paste, info
#define IDD_SHUNT_ACTION 40   // what a taken train undergoes: action 400..402, options, keeper 405..406, values 140..143
#define IDD_SHUNT_LIST 47     // the shunting points: list 106
#define IDD_INFO_TEXT 50      // a long text: label, edit 140, characters left 191, copy 104, paste 105
#define IDD_LOG_POINT 51      // a log point: name, switched off, options 471..474, directions 475..482, info
#define IDD_LOG_POINT_LIST 158  // the log points: caption, column heads 191..194, list 106, legend 195..199
#define IDD_OPT_MOUSE 70      // mouse options: radios 400-403, speed 143, check 470
#define IDD_OPT_EDITING 71    // editing options: checks 470-476, level mode radios 405-407
#define IDD_OPT_DISPLAY 72    // display options: checks 470-498, frame rate 140, zoom sets 400-402
#define IDD_BLD_PICTURE_CODE 10  // picture code: heading 190, code list 106, in the area 120
#define IDD_BLD_ELEMENT_VALUE 11 // element value: list 106, radios 400..403, checks 470..474, in the area 120
#define IDD_BLD_LINE 80      // track line: start, end, level, width (edits 300..305), continue 440, types 400..424
#define IDD_BLD_AREA 81      // area scatter: extent radios 400..409, area edits 140..143, amount 144, families 120
#define IDD_BLD_WEIGHTS 82   // family weights: edits 140..144, patch width 145 and height 146
#define IDD_BLD_MOVE 83      // move a box: heading, size, offsets x, y, level (edits 300..302, ranges 191..193)
#define IDD_BLD_ENLARGE 85   // enlarge a box: heading, x and y multiplier and divisor (edits 300..303)
#define IDD_BLD_REPLACE 88    // replace track: from radios 400..413, to 420..433, options 440..445
#define IDD_TRAIN_PLACE 100   // place trains: line 140, number 141, option 470
#define IDD_TRAIN_START 101   // start trains: line 140, number 141, option 470
#define IDD_TRAIN_LINE 102    // delete or edit trains: line 140, number 141
#define IDD_TRAIN_FOLLOW 103  // follow a train: line, number, state 192, radios 400..401, options 470..472, stop 120
#define IDD_TRAIN_NEW 104     // a new train's properties, composition strip 288
#define IDD_TRAIN_EDIT 105    // a train's properties and actions 120..129, composition strip 288
#define IDD_TRAIN_COMPOSE 106 // composition: vehicle list 106, preview 280, texts 281, strip 288, buttons 120..126
#define IDD_TRAIN_FILTER 107  // train table filter: pattern 140, depot 141, weekday 142, radios 400..402
#define IDD_TRAIN_TABLE 108   // train table: heads 190, 191, list 106, count 223, total 224, row form 120, buttons 121..124
#define IDD_TRAIN_SPLIT 122   // split a train: position 140, composition strip 288
#define IDD_FZG_SOURCE 110    // vehicle-set sources: label 190, buttons 120..137
#define IDD_FZG_CHOOSE 111    // the sets found: list 106, counter 191, set picture 280
#define IDD_FZG_SEARCH 112    // vehicle-set search: label 190, texts 140..142, 401, radios 402..405, 470..473
#define IDD_FZG_DELETE 113    // cached sets to free: list 106, set picture 280, delete 120, all unused 121
#define IDD_FZG_VEHICLES 114  // vehicle list: list 106, option 470, preview 280, texts 281..283, counts 191..194
#define IDD_TRAIN_HAND_SPLIT 121  // split a train driven by hand: strings 191, 192, strip 288, choices 120..122
#define IDD_SIG_ELEMENT_TYPE10 90     // the signal elements by type (dialogs/sigdlg): fields 140..161,
#define IDD_SIG_ELEMENT_OTHER 91      //   options 470..478, styles 410..412, picture chooser
#define IDD_SIG_ELEMENT_TYPE4 92
#define IDD_SIG_ELEMENT_TYPE2 93
#define IDD_SIG_ELEMENT_TYPE3 94
#define IDD_SIG_INSTALLATION 95       // a signal installation: name 170, limits 171..173, uses 226..229
#define IDD_SIG_INSTALLATION_TIMES 96 //   the same with its switching times: hours 140..163, weekdays 470..476
#define IDD_SIG_INSTALLATION_LIST 97  // the signal installations: list 106, commands 120..126
#define IDD_SIG_NAME_PROMPT 98        // the name of an installation: field 140
#define IDD_SIG_ELEMENT_LIST 99       // the signal elements: list 106, filters 120..126
#define IDD_SHUNT_ASK 120     // a shunting point asks the driving user: text, answers 120..125, Help
#define IDD_DMSG_LIST 130     // dispatcher messages: the list
#define IDD_DMSG_OPTIONS 131  // dispatcher messages: when to stop, sound
#define IDD_DMSG_KINDS1 132   // dispatcher messages: kinds of trains and signals
#define IDD_DMSG_KINDS2 133   // dispatcher messages: kinds of timetables and depots
#define IDD_DMSG_KINDS3 134   // dispatcher messages: kinds of movement
#define IDD_SOUND_POINT 181   // a sound point: horn 403..405, running sound 406..409, directions, style, rule 140, 470
#define IDD_OPT_SOUND 182     // sound options: checks 470-475, train sounds 400-402
#define IDD_PROG 183          // program settings: checks 470-472, 481, edits 140-144, radios 400-404, 410-411
// The Yes and No buttons are IDYES (6) and IDNO (7) of windows.h, OK and
// Cancel IDOK and IDCANCEL.
// The file commands' dialogs (shell/filedlg); their controls follow the
// framework's numbering (platform/dfw.h).
#define IDD_PENDING_MESSAGES 3  // dispatcher messages wait: continue, list, cancel
#define IDD_LIST_UZG 140        // user element graphics files
#define IDD_LIST_UZ1 141        // user vehicle graphics files
#define IDD_LIST_NFZ 142        // vehicle data files
#define IDD_PICTURE_OPTIONS 150
#define IDD_TEXT_OPTIONS 151
#define IDD_COLOURS 152
#define IDD_FILE_HOOK 153       // child of the file dialog: its second text and the options button
#define IDD_BLK_PASTE 156       // paste a copied region: the corner x, y, level with their ranges
#define IDD_LOG_OPTIONS 157     // run log: folder, what is logged, separator and comment codes, encoding
#define IDD_CODE_PROMPT 161     // enter the layout protection code
#define IDD_CODE 162            // set, change or remove the code
#define IDD_FZG_VEHICLE 170   // graphic editor on a vehicle: views 282..289, bars 292..298, panel
#define IDD_FZG_ELEMENT 171   // graphic editor on an element: view 282, bars 292, 295..298, panel
#define IDD_GFX_WARNING 175     // a user graphics file is missing or damaged: text, OK, no more warnings, Help
#define IDD_SCRIPT_ERROR 176    // an error of a drawing script: text, go on, go on without asking, abort, Help
#define IDD_BACKGROUND 180      // background picture
#define IDD_LAYOUT_TEXT 18      // the layout text at the cursor: text, colours, colour boxes 280/281
#define IDD_BUFFER_STOP 52      // a buffer stop: the wait, the kind's picture and range bar, info
#define IDD_ABOUT 67            // the about box: the title picture in 281, three texts, five page buttons
#define IDD_FONTS 155           // the display fonts: a button and a sample per font, defaults
#define IDC_COLOUR_BOX 280      // colour boxes of the colour dialog
#define IDC_DEFAULT_BOX 281

// ---------------------------------------------------------------- menu commands
#define CMD_NEW_LAYOUT 256
#define CMD_OPEN 257
#define CMD_SAVE 258
#define CMD_SAVE_AS 259
#define CMD_IMPORT_SCRIPT 260
#define CMD_EXPORT_TEXT 261
#define CMD_EXPORT_PICTURE 262
#define CMD_PROTECTION 265
#define CMD_EXIT 266
#define CMD_RECENT_FIRST 272
#define CMD_RECENT_LAST 303
#define CMD_EDIT_AT_CURSOR 304
#define CMD_LINES 305
#define CMD_LAYOUT_INFO 307
#define CMD_TEXT_AT_CURSOR 308
#define CMD_INFO_POINT 309
#define CMD_LOG_POINT 310
#define CMD_POSITION_MARKS 311
#define CMD_GOTO_POSITION 312
#define CMD_HISTORY_BACK 313
#define CMD_HISTORY_FORWARD 314
#define CMD_TRACK_LINE 315
#define CMD_REPLACE_GROUND 316
#define CMD_AREA_FILL 317
#define CMD_ELEMENT_CODE 318
#define CMD_MOVE_BOX 319
#define CMD_ENLARGE_BOX 320
#define CMD_CUT 321
#define CMD_COPY 322
#define CMD_PASTE 323
#define CMD_DELETE 324
#define CMD_SEARCH_TEXT 325
#define CMD_SEARCH 326
#define CMD_SEARCH_AGAIN 327
#define CMD_SIGNAL_INSTALLATION 328
#define CMD_TURNOUT_CONTROLLER 329
#define CMD_NEXT_INFO_POINT 330
#define CMD_NEXT_LOG_POINT 331
#define CMD_ZOOM_IN 336
#define CMD_ZOOM_OUT 337
#define CMD_TOGGLE_OVERLAY 338
#define CMD_TOGGLE_SCROLLBARS 339
#define CMD_DISPLAY_OPTIONS 340
#define CMD_LEVEL_UP 341
#define CMD_LEVEL_DOWN 342
#define CMD_ZOOM_FIRST 344    // 344..359: the zoom command table
#define CMD_ZOOM_LAST 359
#define CMD_NEW_TRAIN 368
#define CMD_PLACE_TRAINS 369
#define CMD_START_TRAINS 370
#define CMD_DELETE_TRAINS 371
#define CMD_EDIT_TRAINS 372
#define CMD_FOLLOW_TRAIN 373
#define CMD_TRAIN_TABLE 374
#define CMD_CHOOSE_VEHICLE_SETS 375
#define CMD_DELETE_VEHICLE_SETS 376
#define CMD_VEHICLE_LIST 377
#define CMD_RUN_TOGGLE 384
#define CMD_SIM_SPEED 385
#define CMD_SET_CLOCK 386
#define CMD_CLOCK_ALARM 387
#define CMD_RATE_SETTINGS 388
#define CMD_BACKGROUND_PICTURE 389
#define CMD_MOUSE_OPTIONS 390
#define CMD_PROGRAM_SETTINGS 391
#define CMD_FONTS 392
#define CMD_EDITING_OPTIONS 393
#define CMD_PICTURE_OPTIONS 394
#define CMD_TEXT_EXPORT_OPTIONS 395
#define CMD_LOG_OPTIONS 396
#define CMD_SOUND_OPTIONS 397
#define CMD_SAVE_SETTINGS 398
#define CMD_NEW_VIEW 400
#define CMD_CLOSE_VIEW 401
#define CMD_NEXT_VIEW 402
#define CMD_PREV_VIEW 403
#define CMD_ARRANGE 404
#define CMD_FULL_WIDTH 405
#define CMD_CLOCK_WINDOW 406
#define CMD_ABOUT 416
#define CMD_STATUS_INFO 417
#define CMD_HELP_TOPICS 418
#define CMD_HELP_INTRO 419
#define CMD_HELP_INDEX 420
#define CMD_LIST_DEPOTS 421
#define CMD_LINE_TABLE 422    // the same dialog as CMD_LINES
#define CMD_LIST_TIMETABLE_POINTS 423
#define CMD_LIST_DWX_POINTS 424
#define CMD_LIST_OTHER_POINTS 425
#define CMD_LIST_SIGNALS 426
#define CMD_LIST_TURNOUT_CONTROLLERS 427
#define CMD_LIST_SHUNTING_POINTS 428
#define CMD_LIST_LOG_POINTS 429
#define CMD_DISPATCHER_LIST 430
#define CMD_COLOURS 432
#define CMD_DAYLIGHT_TIMES 433
#define CMD_DISPATCHER_OPTIONS 448
#define CMD_DISPATCHER_KINDS1 449
#define CMD_DISPATCHER_KINDS2 450
#define CMD_DISPATCHER_KINDS3 451
#define CMD_LANGUAGE_FILE 464
#define CMD_VARIANT_LANGUAGE_FILE 465
#define CMD_HELP_FILE 466
#define CMD_LIST_USER_ELEMENTS 480
#define CMD_LIST_VEHICLE_FILES 481
#define CMD_LIST_USER_VEHICLES 482
// The cell context menus.
#define CMD_CELL_ACTION 496
#define CMD_CELL_GRAPHIC_EDITOR 497
#define CMD_CELL_TEXT 498
#define CMD_CELL_INFO_POINT 499
#define CMD_CELL_LOG_POINT 500
#define CMD_CELL_TRAIN_ACTION 501
#define CMD_CELL_TRAIN_RESUME 502
#define CMD_CELL_TRAIN_REVERSE 503
#define CMD_CELL_FOLLOW 504
#define CMD_CELL_STOP_FOLLOWING 505
#define CMD_CELL_BOX_CORNER1 506
#define CMD_CELL_BOX_CORNER2 507
#define CMD_CELL_COPY 508
#define CMD_CELL_PASTE 509
#define CMD_CELL_ELEMENT_CODE 510
#define CMD_ACTIVATE_FRAME 512  // 512 the frame, 513..518 views 0..5
#define CMD_ACTIVATE_LAST 518
#define CMD_PALETTE_PICKER 519  // the tile palette's page picker (Edit menu, Ctrl+F9)
#define CMD_SIGNAL_BY_NAME 520  // a signal installation by its name (Edit, Search)
#define CMD_FIRST 256
#define CMD_LAST 520
