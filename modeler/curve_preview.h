// The modeler's live preview (P): surface 9 as finishing the curve being
// drawn would make it, lit and textured in the top-right quarter of the
// window and turning slowly about its axis, in a grey frame, or a red one
// with the reason on the status line when its outline would be refused for
// printing. Off until P is pressed.
#pragma once

#include <string>

#include "modeler/curve_editor.h"

extern bool curve_preview_on;

// Draws the preview of the editor's curve as it stands, over the cleared
// modeler picture and under everything the modeler draws after it. It takes
// the modeler frame's GL state as it finds it (the editor projection, depth
// test, lighting and texturing off, the font texture bound) and leaves it so:
// viewport, both matrices, the three switches, the bound texture and the
// current colour are put back.
void draw_curve_preview(const CurveEditor& editor);

// Why the outline of the curve the preview shows would be refused for
// printing ("the profile crosses itself", ...), empty when it would not or
// when there is no surface yet (fewer than two points). A changed curve is
// judged once it has stood still for a moment (the check is slow); until
// then the verdict on the curve judged last stands.
const std::string& curve_preview_problem();
