// The name of the one download that brings the user the files of one
// action on the web page (a pure function, so that the status line can name
// it and the tests can check it).
#pragma once

#include <string>
#include <vector>

// The download of these file names (no folders), in the order they were
// made: a single file as itself; several as one .zip, named by their stem
// when they share it (sphere-20270102-130500.zip), else "spindora" and the
// first one's time stamp (spindora-20270102-130500.zip, the gallery's). ""
// for none.
std::string web_download_name(const std::vector<std::string>& names);
