// Window styles of the custom dialog controls, for the resource scripts.

// "BorBtn": a button that shows bitmaps instead of its text.
#define BBS_BITMAP 0x8000
#define BBS_PARENTNOTIFY 0x2000
#define BBS_OWNERDRAW 0x4000

// "BorShade": the kind of shade (low bits) and where a group's caption goes.
#define BSS_GROUP 1
#define BSS_HDIP 2
#define BSS_VDIP 3
#define BSS_HBUMP 4
#define BSS_VBUMP 5
#define BSS_RGROUP 6
#define BSS_CAPTION 0x8000
#define BSS_CTEXT 0x0000
#define BSS_LEFT 0x0100
#define BSS_RIGHT 0x0200
#define BSS_NOPREFIX 0x0400
