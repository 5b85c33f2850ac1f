// Symbolic ids shared by the resource scripts and the code (plain #define lines only, so that
// the resource compiler reads this file as well as the C++ compiler).

// String ids of the file-name extensions.
#define TXT_BACKUPEXTENSION 1300
#define TXT_BITMAPEXTENSION 1301
