// The temporary files that whole-file replacements (the settings file, the
// figures and reports of hosts) write beside their target and rename over
// it. Each is named TARGET + ".~tmet-unfinished-" + six characters and is
// locked (flock) by its writer until it is renamed or removed, so that the
// leftovers of a killed writer are told from files being written, and from
// every file of a user's own ("tmet.ini.old001", "plot.svg.tmp-abc123").
#pragma once

#include <string>

#include <tmet/export.h>

namespace tmet {

// Creates and locks a new temporary file for a replacement of target; its
// path goes to temp_path. The open descriptor, or -1 with errno set.
TMET_API int Create_temporary_beside(const std::string& target, std::string& temp_path);

// Removes the temporary files of target that no running writer holds
// (those of writers killed on the way). Anything else stays.
TMET_API void Remove_stale_temporaries(const std::string& target);

}  // namespace tmet
