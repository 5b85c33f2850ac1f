// The EDIT class: a QLineEdit (single line) or a QPlainTextEdit (ES_MULTILINE) behind the
// edit messages. Offsets in messages are bytes of the UTF-8 text, as the program sees it.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/user/controls_internal.h"

namespace platform::user {
namespace {

// Marks edits whose text is being set by the layer at creation (no notifications then).
const char* const QuietProperty = "tessarundQuiet";

// Adds the typing limit, and gives Edit a type by which to recognise the widgets made here.
class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Counted in UTF-8 bytes and checked only when a character is typed; EM_LIMITTEXT changes it.
    int limit = 30000;
};

class MultiEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    int limit = 30000;
};

// Multi-line texts use CR LF towards the program.
QString toProgram(const QString& text) {
    // The argument is copied because replace works in place. It must have bare LF breaks, as
    // toPlainText gives them; an existing CR LF would become CR CR LF.
    return QString(text).replace("\n", "\r\n");
}
QString fromProgram(const QString& text) {
    return QString(text).replace("\r\n", "\n");
}

// Turns a position in QString units into a byte offset. In "aäb" position 2 is byte 3, since the
// umlaut takes two bytes. Positions outside the text are clamped to its ends.
int bytesBefore(const QString& text, int chars) {
    return static_cast<int>(
        text.left(std::clamp(chars, 0, static_cast<int>(text.size()))).toUtf8().size());
}

// The reverse of bytesBefore: byte 3 of "aäb" is position 2. A negative offset means the end of
// the text, and one past the end is cut back to it.
int charsBefore(const QString& text, int bytes) {
    if (bytes < 0) return static_cast<int>(text.size());
    QByteArray utf8 = text.toUtf8();
    bytes = std::min(bytes, static_cast<int>(utf8.size()));
    return static_cast<int>(QString::fromUtf8(utf8.left(bytes)).size());
}

// A short-lived view of the widget behind a window, built anew for each message and owning
// nothing. At most one pointer is set. Positions here are Qt's, in QString units with LF breaks;
// the message cases convert to and from bytes.
struct Edit {
    LineEdit* line = nullptr;
    MultiEdit* multi = nullptr;

    // The casts give null for another kind of widget or for none, and valid() then returns false.
    explicit Edit(HWND hwnd) {
        QWidget* w = core::widgetOf(hwnd);
        line = dynamic_cast<LineEdit*>(w);
        multi = dynamic_cast<MultiEdit*>(w);
    }
    bool valid() const { return line || multi; }
    QString text() const { return line ? line->text() : multi ? multi->toPlainText() : QString(); }
    QString programText() const { return multi ? toProgram(text()) : text(); }
    void setText(const QString& t) {
        if (line) line->setText(t);
        if (multi) multi->setPlainText(fromProgram(t));
    }
    // Start is never greater than end, and both are the caret position if nothing is selected.
    // Without a widget the outputs are left alone, so callers set them first.
    void selection(int* start, int* end) const {
        if (line) {
            if (line->hasSelectedText()) {
                *start = line->selectionStart();
                *end = *start + static_cast<int>(line->selectedText().size());
            } else {
                *start = *end = line->cursorPosition();
            }
        } else if (multi) {
            QTextCursor c = multi->textCursor();
            *start = c.selectionStart();
            *end = c.selectionEnd();
        }
    }
    // Both ends are clamped to the text. The caret goes to end and the anchor to start, so an end
    // before start selects backwards.
    void select(int start, int end) {
        int n = static_cast<int>(text().size());
        start = std::clamp(start, 0, n);
        end = std::clamp(end, 0, n);
        if (line) {
            line->setSelection(start, end - start);
            // An empty range selects nothing, so the caret is placed explicitly.
            if (start == end) line->setCursorPosition(start);
        } else if (multi) {
            QTextCursor c = multi->textCursor();
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            multi->setTextCursor(c);
        }
    }
    // Qt's insert functions remove the selection first, so an empty string simply deletes it.
    void replaceSelection(const QString& t) {
        if (line) line->insert(t);
        if (multi) multi->insertPlainText(fromProgram(t));
    }
    bool modified() const {
        return line ? line->isModified() : multi && multi->document()->isModified();
    }
    void setModified(bool m) {
        if (line) line->setModified(m);
        if (multi) multi->document()->setModified(m);
    }
};

// Builds the widget that the style bits ask for. The initial text is set before textChanged is
// connected, so creating an edit sends no notifications to the parent.
QWidget* makeEdit(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    auto style = static_cast<DWORD>(cs.style);
    // ES_RIGHT wins if both alignment bits are set.
    Qt::Alignment align = (style & ES_RIGHT)    ? Qt::AlignRight
                          : (style & ES_CENTER) ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
    QString text = fromText(cs.lpszName);
    QWidget* result;
    if (style & ES_MULTILINE) {
        auto* e = new MultiEdit(parent);
        e->setProperty(QuietProperty, true);
        e->setPlainText(fromProgram(text));
        e->setProperty(QuietProperty, false);
        e->setReadOnly(style & ES_READONLY);
        // With ES_AUTOHSCROLL long lines run on and scroll; without it they wrap at the widget's
        // width.
        e->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                    : QPlainTextEdit::WidgetWidth);
        // The style alone decides on the bars: they are always shown or never, however long the
        // text is.
        e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
        if (!(style & WS_BORDER)) e->setFrameShape(QFrame::NoFrame);
        // The edit is also the connection's context object, so the connection ends with it.
        // EN_UPDATE goes out before EN_CHANGE.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [hwnd, e] {
            if (e->property(QuietProperty).toBool()) return;
            notifyParent(hwnd, EN_UPDATE);
            notifyParent(hwnd, EN_CHANGE);
        });
        result = e;
    } else {
        auto* e = new LineEdit(parent);
        e->setText(text);
        e->setAlignment(align | Qt::AlignVCenter);
        e->setFrame(style & WS_BORDER);
        e->setReadOnly(style & ES_READONLY);
        if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
        // Qt's own cap, in characters, which cuts texts set by the program as well. The limit
        // member is separate and reports EN_MAXTEXT.
        e->setMaxLength(32767);
        QObject::connect(e, &QLineEdit::textChanged, e, [hwnd, e] {
            if (e->property(QuietProperty).toBool()) return;
            notifyParent(hwnd, EN_UPDATE);
            notifyParent(hwnd, EN_CHANGE);
        });
        result = e;
    }
    watchCtlColor(result, CTLCOLOR_EDIT, QPalette::Base, QPalette::Text, true);
    return result;
}

// Handles the edit messages by acting on the Qt widget, and translates byte offsets and line
// breaks on the way in and out. Other messages go to controlDefault.
LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Edit e(hwnd);
    if (!e.valid()) return controlDefault(hwnd, msg, wParam, lParam);
    // Read afresh for each message, because EM_SETREADONLY changes it.
    auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    switch (msg) {
    case WM_SETTEXT: {
        DefWindowProc(hwnd, msg, wParam, lParam);
        // A multi-line edit does not report text set by the program.
        if (e.multi) e.multi->setProperty(QuietProperty, true);
        // A single-line edit is not silenced here, so a text that differs from the old one reaches
        // the parent as EN_UPDATE and EN_CHANGE.
        e.setText(fromText(lParam));
        if (e.multi) e.multi->setProperty(QuietProperty, false);
        // Text set by the program does not count as an edit by the user, so EM_GETMODIFY starts
        // again from FALSE.
        e.setModified(false);
        return TRUE;
    }
    case WM_GETTEXT:
        if (wParam == 0) return 0;
        return copyText(e.programText(), reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
        // Breaks count as CR LF, matching what WM_GETTEXT copies: two lines "a" and "b" give 4.
        return e.programText().toUtf8().size();
    case WM_CHAR: {
        // Codes below 0x20 still reach a read-only widget; only printable characters are dropped.
        if ((style & ES_READONLY) && wParam >= 0x20) return 0;
        WPARAM ch = wParam;
        if (style & ES_UPPERCASE) ch = QChar(static_cast<char16_t>(ch)).toUpper().unicode();
        if (style & ES_LOWERCASE) ch = QChar(static_cast<char16_t>(ch)).toLower().unicode();
        // The limit stops typing only; texts set by the program may be longer.
        if (ch >= 0x20) {
            // The typed character replaces the selection, so that part is subtracted. With a limit
            // of 10 and ten ASCII letters, a selection of three leaves 7 and typing goes on; with
            // none, 10 reaches the limit, the parent gets EN_MAXTEXT and the character is dropped.
            int s = 0, t = 0;
            e.selection(&s, &t);
            int limit = e.line ? e.line->limit : e.multi->limit;
            if (e.text().toUtf8().size() - (t - s) >= limit) {
                notifyParent(hwnd, EN_MAXTEXT);
                return 0;
            }
        }
        // Passes on ch, not wParam, so that the case conversion takes effect.
        return core::widgetDefProc(hwnd, msg, ch, lParam);
    }
    case WM_KEYDOWN:
        // Return, Escape and Tab belong to the dialog unless a multi-line edit takes them.
        if (!(style & ES_MULTILINE) &&
            (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB))
            return 0;
        return core::widgetDefProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: {
        // DLGC_HASSETSEL lets the dialog select the text when Tab enters the field. Return is
        // claimed only with both ES_MULTILINE and ES_WANTRETURN; otherwise it stays with the
        // dialog's default button.
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        // The widget deals with the focus before the parent is told, so the parent's handler runs
        // after it.
        core::widgetDefProc(hwnd, msg, wParam, lParam);
        notifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case EM_GETSEL: {
        int s = 0, t = 0;
        e.selection(&s, &t);
        QString text = e.text();
        // The start goes in the low word and the end in the high word. Selecting the "b" of "aäb"
        // is 2 to 3 in Qt and is reported as 3 to 4.
        return MAKELONG(static_cast<WORD>(bytesBefore(text, s)),
                        static_cast<WORD>(bytesBefore(text, t)));
    }
    case EM_SETSEL: {
        // The offsets are signed 16-bit halves, so 0xFFFF reads as -1, which has a special meaning
        // on either side.
        auto start = static_cast<std::int16_t>(LOWORD(lParam));
        auto end = static_cast<std::int16_t>(HIWORD(lParam));
        QString text = e.text();
        if (start == -1) {
            int s = 0, t = 0;
            // A start of -1 drops the selection and leaves the caret at its end.
            e.selection(&s, &t);
            e.select(t, t);
            return TRUE;
        }
        // A negative end means the end of the text, so 0 and -1 select everything.
        e.select(charsBefore(text, start), charsBefore(text, end < 0 ? -1 : end));
        return TRUE;
    }
    case EM_REPLACESEL:
        // The typing limit is not applied here, and the change is reported to the parent like a
        // typed one.
        e.replaceSelection(fromText(lParam));
        return 0;
    case EM_LIMITTEXT: {
        // Zero restores the default. Text already longer than the new limit is kept; only further
        // typing is stopped.
        int limit = wParam == 0 ? 30000 : wParam;
        if (e.line) e.line->limit = limit;
        if (e.multi) e.multi->limit = limit;
        return 0;
    }
    case EM_GETLINECOUNT:
        // A block is a line up to a real break, so a long line that wraps on screen counts once.
        return e.multi ? e.multi->document()->blockCount() : 1;
    case EM_LINEINDEX: {
        if (!e.multi) return 0;
        int line = static_cast<std::int16_t>(wParam);
        // A negative line number asks for the line with the caret.
        if (line < 0) line = e.multi->textCursor().blockNumber();
        QTextBlock b = e.multi->document()->findBlockByNumber(line);
        // A line number past the end gives -1, since 0 is a valid offset.
        if (!b.isValid()) return -1;
        return bytesBefore(toProgram(e.text()),
                           static_cast<int>(toProgram(e.text().left(b.position())).size()));
    }
    case EM_LINEFROMCHAR: {
        if (!e.multi) return 0;
        int at = static_cast<std::int16_t>(wParam);
        if (at < 0) return e.multi->textCursor().blockNumber();
        // An offset past the end is cut back by charsBefore and so gives the last line.
        return e.multi->document()->findBlock(charsBefore(e.text(), at)).blockNumber();
    }
    case EM_LINELENGTH: {
        if (!e.multi) return e.text().toUtf8().size();
        int at = static_cast<std::int16_t>(wParam);
        // The offset can be anywhere in the line. The result leaves out the line break, and a
        // negative offset means the caret's line.
        QTextBlock b = at < 0 ? e.multi->textCursor().block()
                              : e.multi->document()->findBlock(charsBefore(e.text(), at));
        return b.isValid() ? b.text().toUtf8().size() : 0;
    }
    case EM_GETLINE: {
        // The buffer's first word holds its size; the line is copied without a terminator.
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer) return 0;
        // The size must be read before the copy overwrites these two bytes. It is stored low byte
        // first: 0x40, 0x01 means 320. The unsigned casts keep bytes from 0x80 up from turning
        // negative.
        int size =
            static_cast<unsigned char>(buffer[0]) | (static_cast<unsigned char>(buffer[1]) << 8);
        QString lineText;
        if (e.multi) {
            QTextBlock b = e.multi->document()->findBlockByNumber(wParam);
            if (!b.isValid()) return 0;
            lineText = b.text();
        } else {
            lineText = e.text();
        }
        QByteArray utf8 = lineText.toUtf8();
        int n = std::min(static_cast<int>(utf8.size()), size);
        std::copy(utf8.constData(), utf8.constData() + n, buffer);
        // With no terminator written, this count is the caller's only sign of where the line ends.
        return n;
    }
    case EM_GETMODIFY:
        return e.modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        e.setModified(wParam != 0);
        return 0;
    case EM_CANUNDO:
        return e.line ? e.line->isUndoAvailable() : e.multi->document()->isUndoAvailable();
    case EM_UNDO:
    case WM_UNDO:
        if (e.line) e.line->undo();
        if (e.multi) e.multi->undo();
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        if (e.multi) e.multi->document()->clearUndoRedoStacks();
        return 0;
    case EM_SETREADONLY:
        if (e.line) e.line->setReadOnly(wParam != 0);
        if (e.multi) e.multi->setReadOnly(wParam != 0);
        // The style bit has to follow the widget's flag, because WM_CHAR tests the style.
        SetWindowLong(
            hwnd, GWL_STYLE,
            static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        return TRUE;
    case EM_SETPASSWORDCHAR:
        // Only zero or non-zero matters: zero shows the text again, and otherwise Qt chooses the
        // mask character.
        if (e.line) e.line->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
        return 0;
    case WM_CUT:
        if (e.line) e.line->cut();
        if (e.multi) e.multi->cut();
        return 0;
    case WM_COPY:
        if (e.line) e.line->copy();
        if (e.multi) e.multi->copy();
        return 0;
    case WM_PASTE:
        if (e.line) e.line->paste();
        if (e.multi) e.multi->paste();
        return 0;
    case WM_CLEAR:
        // Deletes the selection without touching the clipboard, and does nothing if there is none.
        e.replaceSelection(QString());
        return 0;
    default:
        return controlDefault(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Joins the message procedure with the widget factory under one class name. The two depend on each
// other: editProc handles only the widget types that makeEdit creates, so a new type has to be
// added to Edit as well.
void registerEditClass() {
    registerControl("EDIT", editProc, makeEdit);
}

} // namespace platform::user
