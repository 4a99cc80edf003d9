// The trains chapter of the text listing: one block per train with its
// line, number, home place, values, letters and the route points of both
// timetables. Writes into the text output the layout writer has open
// (platform/fio); owns nothing. Main thread only.
#pragma once
#include "platform/types.h"

// The train list: heading, a block per train (with withInfo also its
// information text of at least 2 characters), a separator line. The
// separator character stands between the columns. 0 or the writer's code.
int Zug_ExportTrainList(wch separator, int withInfo);
// The chapter as the listing calls it: option 0x400 adds the information
// texts.
int Zug_ExportText(wch separator, u32 option);
