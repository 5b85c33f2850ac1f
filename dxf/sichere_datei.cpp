/*
 * Collects output in a temporary file and puts it in the target's place with one rename. The
 * constructor creates the file, the caller writes through the stream, Abschliessen finishes it,
 * and the destructor deletes whatever was not renamed.
 */
#include "dxf/sichere_datei.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TSichereDatei::TSichereDatei(const char* ziel) : ziel_(ziel ? ziel : "") {
    if (ziel_.empty()) return;
    // mkstemp opens with O_CREAT | O_EXCL in the target's folder, so the rename stays on one
    // file system and never follows a planted link.
    std::string muster = ziel_ + ".XXXXXX";
    std::vector<char> puffer(muster.begin(), muster.end());
    puffer.push_back('\0');
    int fd = ::mkstemp(puffer.data());
    if (fd < 0) return;
    temp_ = puffer.data();
    struct stat alt {};
    mode_t modus = 0644;
    if (::stat(ziel_.c_str(), &alt) == 0) {
        modus = alt.st_mode & 07777;
    } else {
        mode_t maske = ::umask(0);
        ::umask(maske);
        // A new target gets the mode a plain fopen would give: with a mask of 022, 0666 becomes
        // 0644. mkstemp alone would leave it at 0600.
        modus = 0666 & ~maske;
    }
    ::fchmod(fd, modus);
    datei_ = ::fdopen(fd, "w");
    if (!datei_) {
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

TSichereDatei::~TSichereDatei() {
    if (datei_) std::fclose(datei_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

int TSichereDatei::Abschliessen() {
    if (!datei_) return 0;
    bool ok = std::fflush(datei_) == 0 && !std::ferror(datei_);
    ok = ::fsync(::fileno(datei_)) == 0 && ok;
    // fclose stands to the left of ok so that the stream is closed after an earlier failure too.
    ok = std::fclose(datei_) == 0 && ok;
    datei_ = nullptr;
    if (ok && std::rename(temp_.c_str(), ziel_.c_str()) != 0) ok = false;
    if (ok) temp_.clear();
    return ok ? 1 : 0;
}
