// The numbers of the Windows program's own resources, shared by the
// resource script (packaging/windows/spindora.rc.in, compiled by windres)
// and the window code that loads them. Plain #defines: windres reads this.
#pragma once

// The program's icon group. The lowest-numbered group is the one Explorer
// shows for the exe.
#define SPINDORA_ICON 1
