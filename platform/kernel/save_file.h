#pragma once
// Saving a file so that a failed save never damages the old one: the new content goes to a
// temporary file in the target's folder, takes the old file's mode, and is renamed over the
// target only after every write, the flush and the close succeeded.

#include <cstdio>
#include <functional>
#include <string>

// A new file beside a target that takes the target's place once it is complete. Where the file
// system allows it, the file has no name until it is finished (O_TMPFILE), so a process that is
// killed meanwhile leaves nothing behind; elsewhere it is created exclusively under a name of
// this process ("<target>.~<pid>-<n>"), so that no number of leftovers can block it.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile() { Discard(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the file for target (a symbolic link is followed: the file it names is the one
    // replaced). An existing target gives its mode and, where allowed, its owner. false with
    // errno when the file cannot be made.
    bool Create(const char* target);
    bool IsOpen() const { return fd_ >= 0; }
    // Read and write descriptor of the file; it stays owned by this object.
    int Descriptor() const { return fd_; }
    // A path through which this process may open the file while it is held: the file's name,
    // or for an unnamed file its descriptor's entry under /proc.
    const char* Path() const { return path_.c_str(); }
    // The resolved target the file will replace.
    const std::string& Target() const { return target_; }
    // Gives an unnamed file its unique name beside the target and closes the descriptor; a
    // failing close (a write the system could not finish) fails too. Path() is then the name.
    bool Finish();
    // Renames the finished file over the target.
    bool RenameOver();
    // Finish, then rename the file over the target. false with errno; the target is then as
    // it was and the file is gone.
    bool Commit();
    // Closes and removes the file; the target stays as it was.
    void Discard();

    // Tests only: false makes every file a named one, as on file systems without O_TMPFILE.
    static void AllowUnnamed(bool allow);

private:
    bool CreateNamed();
    bool LinkUnique();

    int fd_ = -1;
    bool named_ = false;
    std::string target_;
    std::string path_;
};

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
