// Small scenes of the GL 1.1 features the program's frames do not reach.
#include "tests/gl11/pictures.h"

std::vector<Picture> probe_pictures() { return {}; }
