#pragma once
// Kernel services: profile, files, program start, modules, memory and text helpers. String and
// resource loading is in resource.h (included here), the C runtime rules are in crt.h.

#include <string>
#include <string_view>

#include "platform/kernel/resource.h"
#include "platform/wintypes.h"

using HLOCAL = HANDLE;

// ---- Profile (one INI file standing for WIN.INI) -------------------------------------------
// The file is $TESSARUND_PROFILE when set, else ${XDG_CONFIG_HOME:-~/.config}/tessarund/win.ini.
// Every call reads the file anew; every write rewrites it atomically (temporary file + rename)
// while holding an advisory lock (flock) on the lock file "<profile>.lock" beside it, so that
// writers in several processes keep each other's keys. A write keeps all other sections, keys,
// comments and their order, a UTF-8 byte-order mark and the line ends of the file's first line
// (CR LF or LF). Section and key names compare case-insensitively.

// Copies the value (blanks around it removed, one pair of enclosing double quotes removed) or
// the default into buffer, cut to size - 1 characters; returns the number of characters copied.
// A null key lists the section's keys, each ending in '\0', the list ending in one more '\0'
// (a cut list returns size - 2). A null section lists the section names the same way.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
// The decimal number at the start of the value (blanks and a sign allowed); 0 when the value
// starts with no digit; the default when the key is missing or its value is empty.
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
// Sets the value; a null value deletes the key, a null key deletes the whole section.
// Returns FALSE when the file cannot be written (the old file then stays as it was).
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// The same on a named INI file (a relative name is taken against the current directory).
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// ---- Unbuffered files ----------------------------------------------------------------------
// HFILE is a POSIX descriptor; only descriptors opened by these calls are accepted, others
// give HFILE_ERROR. Paths are native (no drive letters).

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_VERIFY = 0x0400;
constexpr UINT OF_CANCEL = 0x0800;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_PROMPT = 0x2000;
constexpr UINT OF_EXIST = 0x4000;
constexpr UINT OF_REOPEN = 0x8000;

constexpr int READ = 0;
constexpr int WRITE = 1;
constexpr int READ_WRITE = 2;

constexpr int OFS_MAXPATHNAME = 128;

struct OFSTRUCT {
    BYTE cBytes = sizeof(OFSTRUCT);
    BYTE fFixedDisk = 1;
    WORD nErrCode = 0; // DOS error code of the last failure: 2 not found, 3 path, 4, 5 access
    BYTE reserved[4] = {};
    char szPathName[OFS_MAXPATHNAME] = {}; // the full path (cut to fit)
};
using LPOFSTRUCT = OFSTRUCT*;

// OF_CREATE creates or truncates (read and write); OF_EXIST opens and closes again and returns
// a non-negative value; OF_DELETE deletes and returns 1; OF_PARSE only fills the structure and
// returns 0. Share flags are accepted and ignored.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style);
HFILE _lopen(LPCSTR path, int readWrite);          // READ, WRITE or READ_WRITE (+ share flags)
HFILE _lcreat(LPCSTR path, int attribute);         // create or truncate; attribute 1 = read-only
LONG _llseek(HFILE file, LONG offset, int origin); // 0 start, 1 current, 2 end; new position
UINT _lread(HFILE file, void* buffer, UINT count); // bytes read, HFILE_ERROR as UINT on error
UINT _lwrite(HFILE file, const void* buffer, UINT count); // count 0 cuts the file here
LONG _hread(HFILE file, void* buffer, LONG count);
LONG _hwrite(HFILE file, const void* buffer, LONG count);
HFILE _lclose(HFILE file);       // 0, or HFILE_ERROR for a handle not open
UINT SetHandleCount(UINT count); // granted count: the request up to 255 (at least 20)
// Not of Windows: has the system start writing count bytes from offset to the disk and returns
// at once, so that closing or replacing the file later has little left to write; TRUE, FALSE
// for a handle not open or a part the system refuses.
BOOL StartWriteBack(HFILE file, LONG offset, LONG count);

// ---- Modules and programs ------------------------------------------------------------------

// The running executable's path, cut to size - 1; returns the length copied.
int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);
// A null name gives the program's instance (see resource.h); "BWCC"/"BWCC.DLL" gives the
// built-in control library while it is loaded; a resource module's name gives that module.
HMODULE GetModuleHandle(LPCSTR name);
// Our custom controls are built in: "BWCC.DLL" (any case, any directory) succeeds with a
// handle above 32; any other name returns 2 (file not found).
HINSTANCE LoadLibrary(LPCSTR name);
void FreeLibrary(HINSTANCE library);

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT mode); // returns the previous mode

// Starts a program without a shell. The command line is split at blanks; double quotes group
// blanks into one argument. A bare program name is looked for beside the running executable
// first, then on PATH; when the name as given is not found, a trailing ".exe" (any case) is
// dropped, and then the name is also tried in lower case ("DOLBANA.EXE" finds "dolbana"). The
// program runs detached. Returns 33 on success, else 2 (not found), 3 (path not found), 8 (out of
// resources) or 11 (not an executable program). The show mode is ignored.
UINT WinExec(LPCSTR commandLine, UINT show);
// As WinExec, with one more argument appended exactly as given: blanks and quotes in it are
// part of the argument.
UINT WinExecArgument(LPCSTR commandLine, LPCSTR argument, UINT show);

// GetTickCount comes with the window layer's message queue (platform/core/window.h).
void Yield();

// ---- Global and local memory ---------------------------------------------------------------
// Handles are 16-bit values into one table. GlobalLock counts locks; GlobalUnlock returns
// TRUE while the block stays locked. GlobalReAlloc of a locked block without GMEM_MOVEABLE may
// shrink it but not grow it.

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, DWORD size);                   // 0 on failure
HGLOBAL GlobalReAlloc(HGLOBAL memory, DWORD size, UINT flags); // 0 on failure (block kept)
void* GlobalLock(HGLOBAL memory);                              // null for an invalid handle
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory); // 0 on success, the handle when it is invalid
DWORD GlobalSize(HGLOBAL memory);   // 0 for an invalid handle
UINT GlobalFlags(HGLOBAL memory);   // lock count in the low byte
DWORD GlobalCompact(DWORD minFree); // the largest block that could be allocated

HLOCAL LocalAlloc(UINT flags, UINT size);
HLOCAL LocalReAlloc(HLOCAL memory, UINT size, UINT flags);
void* LocalLock(HLOCAL memory);
BOOL LocalUnlock(HLOCAL memory);
HLOCAL LocalFree(HLOCAL memory);
UINT LocalSize(HLOCAL memory);

// ---- Text ----------------------------------------------------------------------------------
// Texts are UTF-8. The conversions between the window and the file-system character sets are
// the identity. Case mapping covers ASCII and the Latin-1 letters (ä, ö, ü, é, ...).

BOOL AnsiToOem(LPCSTR source, LPSTR dest); // source and dest may be the same buffer
BOOL OemToAnsi(LPCSTR source, LPSTR dest);
void AnsiToOemBuff(LPCSTR source, LPSTR dest, UINT length);
void OemToAnsiBuff(LPCSTR source, LPSTR dest, UINT length);
LPSTR AnsiUpper(LPSTR text); // in place; returns text
LPSTR AnsiLower(LPSTR text);
UINT AnsiUpperBuff(LPSTR text, UINT length);
UINT AnsiLowerBuff(LPSTR text, UINT length);
// A byte of a non-ASCII UTF-8 character counts as a letter.
BOOL IsCharAlpha(char ch);
BOOL IsCharAlphaNumeric(char ch);
BOOL IsCharUpper(char ch);
BOOL IsCharLower(char ch);

int lstrlen(LPCSTR text); // 0 for a null pointer
LPSTR lstrcpy(LPSTR dest, LPCSTR source);
LPSTR lstrcpyn(LPSTR dest, LPCSTR source, int size); // at most size - 1 characters + '\0'
LPSTR lstrcat(LPSTR dest, LPCSTR source);
int lstrcmp(LPCSTR a, LPCSTR b);  // byte order, case-sensitive
int lstrcmpi(LPCSTR a, LPCSTR b); // case-insensitive as AnsiLower

// Texts in the files of the original formats (scenes, scripts, bodies, material libraries, DXF)
// are in the Windows character set, Windows-1252; the program's own texts are UTF-8.
// The file's bytes as UTF-8. The five codes Windows-1252 leaves free keep their value (U+0081).
std::string WindowsToUtf8(std::string_view windows);
// UTF-8 as Windows-1252 bytes; a character the set lacks, and a byte that is no UTF-8, is "?".
std::string Utf8ToWindows(std::string_view utf8);
// Copies UTF-8 text into dest (size bytes with the terminator), cut so that no character is
// split; returns the number of bytes copied.
std::size_t CopyUtf8(char* dest, std::size_t size, std::string_view text);
