#pragma once
// Saving a file so that a failed save never damages the old one: the new content goes to a
// temporary file created exclusively (O_CREAT | O_EXCL) in the target's folder, takes the old
// file's mode, and is renamed over the target only after every write, the flush and the close
// succeeded.

#include <cstdio>
#include <functional>

struct SaveFileOptions {
    // When set, the old file is kept under this name once the new content is complete.
    const char* backup = nullptr;
    // With a backup: an older file of the backup name stays (the old file then gets no backup)
    // instead of being replaced.
    bool keepOlderBackup = false;
};

// Writes the file at path through write, which gets the temporary file's stream and returns
// whether everything was written. A target that exists but is no regular file, or that the
// user may not write, is refused before anything is written (errno EACCES or EISDIR); a
// symbolic link is followed and the file it names is replaced. A new file gets the mode a
// plain create would give it. Returns true when the new content stands under the target's
// name; otherwise the target is as it was, no temporary file is left and errno says why.
bool SaveFileReplacing(const char* path, const std::function<bool(std::FILE*)>& write,
                       const SaveFileOptions& options = {});
