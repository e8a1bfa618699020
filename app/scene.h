// One-time scene setup and the two projections.
#pragma once

bool setup_scene();
void resize_perspective(int width, int height);
void resize_editor_ortho(int width, int height);
