// One-time scene setup.
#pragma once

bool setup_scene();
