// Spindora: an interactive viewer and modeler of surfaces of revolution.
#include "app/main_loop.h"

int main() { return spindora_main(); }
