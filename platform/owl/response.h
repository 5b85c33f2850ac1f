#pragma once
// Message records and response tables of the class library.
//
// A window class binds keys to member functions of the form void Member(RTMessage msg). A key
// is one of
//   - a message number below 0x8000 (WM_SIZE, WM_USER + 25, ...),
//   - ID_FIRST + control id: a notification from a child control, seen by its parent,
//   - NF_FIRST + notification code: a notification a control object handles itself,
//   - CM_FIRST + menu command id: a menu or accelerator command.
// Lookup starts at the object's own class and walks to its bases; a derived class's entry
// for a key hides the base's. A handler that extends the base behaviour calls the base member
// itself. Keys without an entry fall through to the default procedure of their kind
// (DefWndProc, DefChildProc, DefNotificationProc, DefCommandProc).
//
// Declaring a table:
//
//   class TMeinFenster : public TWindow {
//   public:
//       TMeinFenster(TWindowsObject* parent, LPCSTR title) : TWindow(parent, title) {}
//       void WMSize(RTMessage msg) override;   // TWindow binds WM_SIZE already
//       void Oeffnen(RTMessage msg);
//       void NameGeaendert(RTMessage msg);
//       DECLARE_RESPONSE_TABLE(TMeinFenster);
//   };
//
//   // clang-format off
//   DEFINE_RESPONSE_TABLE(TMeinFenster, TWindow)
//       RESPONSE(CM_FIRST + 131, Oeffnen),
//       RESPONSE(ID_FIRST + 101, NameGeaendert),
//   END_RESPONSE_TABLE;
//   // clang-format on
//
// (clang-format does not understand the table macros; keep the table between the markers.)
//
// Handlers read msg.WParam, msg.LParam (msg.LP.Lo / msg.LP.Hi) and set msg.Result.

#include <cstddef>

#include "platform/wintypes.h"

constexpr UINT ID_FIRST = 0x8000;    // + control id
constexpr UINT NF_FIRST = 0x9000;    // + notification code
constexpr UINT CM_FIRST = 0xA000;    // + menu command id
constexpr UINT ID_RESERVED = 0x1000; // control ids from here on go to DefChildProc
constexpr UINT CM_RESERVED = 0x6000; // command ids from here on go to DefWndProc

// The message record handed to every response. LParam is pointer-sized; LP views its low 32
// bits as two 16-bit words, as the packed Win16 parameters need.
struct TMessage {
    HWND Receiver = 0;
    UINT Message = 0;
    WPARAM WParam = 0;
    union {
        LPARAM LParam;
        struct {
            WORD Lo;
            WORD Hi;
        } LP;
    };
    union {
        LRESULT Result;
        struct {
            WORD Lo;
            WORD Hi;
        } LR;
    };

    TMessage() : LParam(0), Result(0) {}
    TMessage(HWND receiver, UINT message, WPARAM wParam, LPARAM lParam)
        : Receiver(receiver), Message(message), WParam(wParam), LParam(lParam), Result(0) {}
};
using RTMessage = TMessage&;
using PTMessage = TMessage*;

class TWindowsObject;

// One entry: the key and a function that calls the bound member on an object.
struct TResponseEntry {
    UINT key;
    void (*call)(TWindowsObject* object, RTMessage msg);
};

struct TResponseTable {
    const TResponseTable* base; // null for the root class
    const TResponseEntry* entries;
    std::size_t count;

    // The handler of key in this class or the nearest base that binds it; null when none.
    const TResponseEntry* Find(UINT key) const;
};

namespace owl {

template <class T, auto Member> void callMember(TWindowsObject* object, RTMessage msg) {
    (static_cast<T*>(object)->*Member)(msg);
}

template <class T, auto Member> constexpr TResponseEntry makeEntry(UINT key) {
    return TResponseEntry{key, &callMember<T, Member>};
}

} // namespace owl

// In the class body. Leaves the access at public.
#define DECLARE_RESPONSE_TABLE(cls)                                                                \
public:                                                                                            \
    static const ::TResponseTable& ClassResponseTable();                                           \
    const ::TResponseTable& GetResponseTable() const override

// In one source file; entries are RESPONSE(key, member) separated by commas.
#define DEFINE_RESPONSE_TABLE(cls, base)                                                           \
    const ::TResponseTable& cls::GetResponseTable() const {                                        \
        return cls::ClassResponseTable();                                                          \
    }                                                                                              \
    const ::TResponseTable& cls::ClassResponseTable() {                                            \
        using TThisClass_ = cls;                                                                   \
        using TBaseClass_ = base;                                                                  \
        static const ::TResponseEntry entries_[] = { {0, nullptr},

#define RESPONSE(key, member) ::owl::makeEntry<TThisClass_, &TThisClass_::member>(key)

#define END_RESPONSE_TABLE                                                                         \
    }                                                                                              \
    ;                                                                                              \
    static const ::TResponseTable table_{&TBaseClass_::ClassResponseTable(), entries_ + 1,         \
                                         sizeof(entries_) / sizeof(entries_[0]) - 1};              \
    return table_;                                                                                 \
    }                                                                                              \
    static_assert(true, "")
