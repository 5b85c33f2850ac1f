// The LISTBOX and COMBOBOX classes on QListWidget and QComboBox.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>

#include "platform/user/controls_internal.h"

namespace platform::user {
namespace {

// Where a sorted list puts a new string: after the equal ones, case-insensitively.
int sortedPosition(const QStringList& items, const QString& text) {
    // Stops at the first entry greater than the text: "b" goes to index 2 in "A", "B", "c". The
    // result is right only if the list is already sorted the same way.
    int i = 0;
    while (i < items.size() && QString::compare(items[i], text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// LB_FINDSTRING / LB_FINDSTRINGEXACT: the search starts after `start` (-1: at the top) and
// wraps around.
int findString(const QStringList& items, int start, const QString& text, bool exact) {
    int n = static_cast<int>(items.size());
    // Besides giving the answer for an empty list, this keeps the remainder below from dividing by
    // 0.
    if (n == 0) return -1;
    if (start < -1 || start >= n) start = -1;
    // The start entry itself is tried last: with 3 entries and start 1 the order is 2, 0, 1. With
    // start -1 it is 0, 1, 2.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        bool hit = exact ? QString::compare(items[i], text, Qt::CaseInsensitive) == 0
                         : items[i].startsWith(text, Qt::CaseInsensitive);
        if (hit) return i;
    }
    return -1;
}

// The entries LB_DIR / CB_DIR add for a pattern: files, then "[dir]" entries.
QStringList directoryEntries(const QString& pattern, UINT attributes) {
    // QDir wants forward slashes. "sub\*.txt" splits into the directory "sub" and the mask
    // "*.txt"; without a slash the current directory is searched.
    QString path = QString(pattern).replace('\\', '/');
    QString dir = ".", mask = path;
    int slash = static_cast<int>(path.lastIndexOf('/'));
    if (slash >= 0) {
        // A slash at position 0 means the root; cutting the path there would leave an empty name.
        dir = slash == 0 ? "/" : path.left(slash);
        mask = path.mid(slash + 1);
    }
    // A pattern that ends in a slash lists everything in that directory.
    if (mask.isEmpty()) mask = "*";
    QDir d(dir);
    QStringList out;
    // Files are left out only when DDL_EXCLUSIVE and DDL_DIRECTORY are both set.
    if (!(attributes & DDL_EXCLUSIVE) || !(attributes & DDL_DIRECTORY)) {
        for (const QString& f :
             d.entryList(QStringList{mask}, QDir::Files, QDir::Name | QDir::IgnoreCase))
            out << f;
    }
    // Directories are listed whatever the mask says. "." is dropped, and ".." appears unless the
    // directory is the root.
    if (attributes & DDL_DIRECTORY) {
        for (const QString& s :
             d.entryList(QDir::Dirs | QDir::NoDot, QDir::Name | QDir::IgnoreCase))
            if (s != ".." || !d.isRoot()) out << "[" + s + "]";
    }
    return out;
}

// ---- List box

class ListWidget : public QListWidget {
public:
    ListWidget(QWidget* parent, DWORD style) : QListWidget(parent), style(style) {}
    DWORD style;
    bool quiet = false; // selection changed by a message, not by the user

    QStringList strings() const {
        QStringList s;
        for (int i = 0; i < count(); ++i)
            s << item(i)->text();
        return s;
    }
    // Any index out of range, -1 included, appends. The return value is the place actually used,
    // which the messages pass on.
    int insert(int at, const QString& text) {
        if (at < 0 || at > count()) at = count();
        auto* it = new QListWidgetItem(text);
        // The item data reads as 0 until LB_SETITEMDATA stores something.
        it->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(0));
        insertItem(at, it);
        return at;
    }
    // Selects one row, or none for an index out of range. The selection signal arrives during
    // these calls, so quiet has to cover all of them, and it is lowered afterwards so that the
    // user's own changes are reported again.
    void setCurrent(int index) {
        quiet = true;
        if (index < 0 || index >= count()) {
            clearSelection();
            // The selection and the current row are separate things in Qt, so both are reset.
            setCurrentRow(-1);
        } else {
            setCurrentRow(index);
            scrollToItem(item(index));
        }
        quiet = false;
    }
};

QWidget* makeListBox(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    auto style = static_cast<DWORD>(cs.style);
    auto* l = new ListWidget(parent, style);
    // LBS_MULTIPLESEL wins if both selection styles are set.
    l->setSelectionMode((style & LBS_MULTIPLESEL)   ? QAbstractItemView::MultiSelection
                        : (style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                    : QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER)) l->setFrameShape(QFrame::NoFrame);
    // With l as the context object, the connection ends together with the widget whose pointer the
    // lambda holds.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [hwnd, l] {
        if (!l->quiet && (l->style & LBS_NOTIFY)) notifyParent(hwnd, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [hwnd, l] {
        if (l->style & LBS_NOTIFY) notifyParent(hwnd, LBN_DBLCLK);
    });
    // The items are painted on the viewport, so that is the widget to watch for colours.
    watchCtlColor(l->viewport(), CTLCOLOR_LISTBOX, QPalette::Base, QPalette::Text, false);
    return l;
}

// Unless LBS_NOINTEGRALHEIGHT, a list box is as high as a whole number of its rows, so that
// no half item shows at the bottom.
void fitWholeRows(HWND hwnd, ListWidget* l) {
    if (l->style & LBS_NOINTEGRALHEIGHT) return;
    // The height of a row in the list's font (an empty list asks a stand-in item).
    int row = 0;
    if (l->count() > 0) {
        row = l->sizeHintForRow(0);
    } else {
        // The previous state is restored afterwards, not simply cleared, so that a caller that is
        // already quiet stays so.
        bool was = l->quiet;
        l->quiet = true;
        l->addItem(QStringLiteral("Xy"));
        row = l->sizeHintForRow(0);
        // takeItem hands the item over to the caller, who has to delete it.
        delete l->takeItem(0);
        l->quiet = was;
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    int height = r.bottom - r.top, frame = 2 * l->frameWidth();
    // Without a row height or any room inside the frame there is nothing to fit.
    if (row <= 0 || height <= frame) return;
    // Rounds down, but to no less than one row: height 50 with a frame of 2 and rows of 15 gives
    // 48 / 15 = 3 rows, so 47. A height of 10 grows to 17.
    int whole = std::max(1, (height - frame) / row) * row + frame;
    // SetWindowPos leads to another WM_SIZE and so back here. The new height is already whole
    // then, and this test ends the recursion.
    if (whole != height)
        SetWindowPos(hwnd, 0, 0, 0, r.right - r.left, whole,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* l = dynamic_cast<ListWidget*>(core::widgetOf(hwnd));
    // Covers messages that come while the window has no list widget attached.
    if (!l) return controlDefault(hwnd, msg, wParam, lParam);
    // The low 16 bits are read as signed, so 0xFFFF means -1, which stands for "none", "at the
    // end" or "from the top" depending on the message.
    int index = static_cast<std::int16_t>(wParam);
    auto itemAt = [&](int i) -> QListWidgetItem* {
        return i >= 0 && i < l->count() ? l->item(i) : nullptr;
    };
    switch (msg) {
    case LB_ADDSTRING: {
        QString text = fromText(lParam);
        // With LBS_SORT the list chooses the place itself, so the caller has to use the returned
        // index.
        int at = (l->style & LBS_SORT) ? sortedPosition(l->strings(), text) : l->count();
        return l->insert(at, text);
    }
    case LB_INSERTSTRING:
        // An index equal to the count is still valid and appends; negative ones append as well,
        // through insert.
        if (index > l->count()) return LB_ERR;
        return l->insert(index, fromText(lParam));
    case LB_DELETESTRING:
        if (!itemAt(index)) return LB_ERR;
        // Removing a selected row changes the selection, which must not reach the parent as an
        // action of the user.
        l->quiet = true;
        delete l->takeItem(index);
        l->quiet = false;
        return l->count();
    case LB_RESETCONTENT:
        l->quiet = true;
        l->clear();
        l->quiet = false;
        return 0;
    case LB_GETCOUNT:
        return l->count();
    case LB_GETCURSEL: {
        // With several rows selectable the answer is the current row, selected or not. A
        // single-selection list asks the selection instead, since a row can be current without
        // being selected.
        if (l->selectionMode() != QAbstractItemView::SingleSelection) return l->currentRow();
        auto sel = l->selectedItems();
        return sel.isEmpty() ? LB_ERR : l->row(sel.first());
    }
    case LB_SETCURSEL:
        // Too large an index leaves the selection alone. A negative one clears it, and that also
        // returns LB_ERR although it worked.
        if (index >= l->count()) return LB_ERR;
        l->setCurrent(index);
        return index < 0 ? LB_ERR : index;
    case LB_GETTEXT: {
        QListWidgetItem* it = itemAt(index);
        if (!it) return LB_ERR;
        QByteArray utf8 = it->text().toUtf8();
        // The message carries no buffer size, so the whole text and its terminator are written.
        // The caller has to make room by asking LB_GETTEXTLEN first.
        return copyText(utf8, reinterpret_cast<char*>(lParam), static_cast<int>(utf8.size()) + 1);
    }
    case LB_GETTEXTLEN: {
        QListWidgetItem* it = itemAt(index);
        // Counted in UTF-8 bytes, not characters: "Größe" has 7.
        return it ? static_cast<LRESULT>(it->text().toUtf8().size()) : LB_ERR;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // The -1 for "not found" is LB_ERR, so it is returned as it is.
        return findString(l->strings(), index, fromText(lParam), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        // A match on the beginning of an entry is enough; the search starts after index and wraps
        // around.
        int found = findString(l->strings(), index, fromText(lParam), false);
        if (found < 0) return LB_ERR;
        l->setCurrent(found);
        return found;
    }
    case LB_GETITEMDATA: {
        QListWidgetItem* it = itemAt(index);
        return it ? static_cast<LRESULT>(it->data(Qt::UserRole).toLongLong()) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        QListWidgetItem* it = itemAt(index);
        if (!it) return LB_ERR;
        it->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(lParam));
        return LB_OKAY;
    }
    case LB_GETTOPINDEX: {
        // The row under a point just inside the top left corner; an empty list reports 0.
        QListWidgetItem* top = l->itemAt(2, 2);
        return top ? l->row(top) : 0;
    }
    case LB_SETTOPINDEX: {
        QListWidgetItem* it = itemAt(index);
        if (!it) return LB_ERR;
        l->scrollToItem(it, QAbstractItemView::PositionAtTop);
        return LB_OKAY;
    }
    case LB_SETSEL: {
        // wParam: select or not; lParam: the index, -1 for all.
        int at = static_cast<std::int16_t>(LOWORD(lParam));
        l->quiet = true;
        // An index out of range matches no row, so the call changes nothing before it returns
        // LB_ERR.
        for (int i = 0; i < l->count(); ++i)
            if (at == -1 || i == at) l->item(i)->setSelected(wParam != 0);
        l->quiet = false;
        return (at >= -1 && at < l->count()) ? LB_OKAY : LB_ERR;
    }
    case LB_GETSEL: {
        QListWidgetItem* it = itemAt(index);
        return it ? (it->isSelected() ? 1 : 0) : LB_ERR;
    }
    case LB_GETSELCOUNT:
        return static_cast<LRESULT>(l->selectedItems().size());
    case LB_GETSELITEMS: {
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // wParam is the number of ints the caller's array holds; further selected rows are left
        // out.
        for (int i = 0; i < l->count() && n < static_cast<int>(wParam); ++i)
            if (l->item(i)->isSelected()) out[n++] = i;
        return n;
    }
    case LB_DIR: {
        int last = LB_ERR;
        // Each name goes through LB_ADDSTRING, so LBS_SORT applies. The result is the index of the
        // last name added, which in a sorted list need not be the highest, or LB_ERR if nothing
        // matched.
        for (const QString& s : directoryEntries(fromText(lParam), wParam))
            last = static_cast<int>(SendMessage(hwnd, LB_ADDSTRING, 0,
                                                reinterpret_cast<LPARAM>(s.toUtf8().constData())));
        return last;
    }
    case LB_GETITEMRECT: {
        QListWidgetItem* it = itemAt(index);
        if (!it || !lParam) return LB_ERR;
        // The item's rectangle is relative to the viewport and is moved to the coordinates of the
        // control. QRect counts its right and bottom edges as inside, RECT does not, hence the +
        // 1: a width of 100 from 0 ends at 99 in one and at 100 in the other.
        QRect r = l->visualItemRect(it).translated(l->viewport()->pos());
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return LB_OKAY;
    }
    case WM_SETFOCUS:
        core::widgetDefProc(hwnd, msg, wParam, lParam);
        if (l->style & LBS_NOTIFY) notifyParent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (l->style & LBS_NOTIFY) notifyParent(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // Tells the dialog manager to leave the arrow keys and characters to the list.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        // These keys belong to the dialog, so the Qt widget does not get to see them.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB) return 0;
        return core::widgetDefProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
    case WM_SETFONT: {
        // The default goes first, because the rows are fitted to the size or font it puts in
        // place.
        LRESULT r = controlDefault(hwnd, msg, wParam, lParam);
        fitWholeRows(hwnd, l);
        return r;
    }
    default:
        return controlDefault(hwnd, msg, wParam, lParam);
    }
}

// ---- Combo box

class ComboWidget : public QComboBox {
public:
    ComboWidget(QWidget* parent, DWORD style) : QComboBox(parent), style(style) {}
    DWORD style;
    // While set, changes of the current index are not reported as CBN_SELCHANGE.
    bool quiet = false;
    int listHeight = 0;

    QStringList strings() const {
        QStringList s;
        for (int i = 0; i < count(); ++i)
            s << itemText(i);
        return s;
    }
    // Used for selections made by messages, so the parent hears nothing. A negative index also
    // empties the edit, so that no text is left without a selection.
    void setCurrent(int index) {
        quiet = true;
        setCurrentIndex(index >= 0 && index < count() ? index : -1);
        if (index < 0 && lineEdit()) lineEdit()->clear();
        quiet = false;
    }
    // Qt selects the first item of an empty box; the platform keeps "no selection".
    void insertKeepingSelection(int at, const QString& text) {
        quiet = true;
        bool none = currentIndex() < 0;
        // Saved because Qt, on selecting the first item, writes that item's text into the edit.
        // Half-typed text would be lost if a program filled the list meanwhile.
        QString edit = lineEdit() ? lineEdit()->text() : QString();
        insertItem(at, text);
        if (none) {
            setCurrentIndex(-1);
            if (lineEdit()) lineEdit()->setText(edit);
        }
        quiet = false;
    }
    void showPopup() override {
        // Sent before the list opens, which gives the parent the chance to fill it in time.
        if (HWND h = core::hwndOf(this)) notifyParent(h, CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (HWND h = core::hwndOf(this)) notifyParent(h, 8 /* CBN_CLOSEUP */);
    }
};

// The edit inside an editable combo box has the Qt focus; its keys go the combo box's way
// (through the queue) and its focus is the combo box's.
class ComboEditFilter : public QObject {
public:
    ComboEditFilter(QObject* parent, HWND hwnd) : QObject(parent), hwnd_(hwnd) {}
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Only keys straight from the window system are diverted. sendEvent clears the
            // spontaneous mark, so a key that comes back to the edit passes through instead of
            // going round again.
            if (!event->spontaneous()) return false;
            if (QWidget* combo = core::widgetOf(hwnd_)) QApplication::sendEvent(combo, event);
            // The edit must not handle the key as well, or it would be typed twice.
            return true;
        case QEvent::FocusIn:
            // The comparison with GetFocus avoids setting a focus that is already there. Returning
            // false lets the edit take the Qt focus as usual.
            if (IsWindow(hwnd_) && GetFocus() != hwnd_) SetFocus(hwnd_);
            return false;
        default:
            return false;
        }
    }

private:
    HWND hwnd_;
};

QWidget* makeComboBox(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    auto style = static_cast<DWORD>(cs.style);
    auto* c = new ComboWidget(parent, style);
    // The low two bits hold the kind of box; they are a number, not separate flags.
    DWORD kind = style & 0x03;
    // A CBS_DROPDOWNLIST box gets no line edit, which is why lineEdit() is tested for null
    // throughout.
    c->setEditable(kind == CBS_SIMPLE || kind == CBS_DROPDOWN);
    // Otherwise Qt would add typed text to the list when Return is pressed.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(8);
    if (QLineEdit* e = c->lineEdit()) {
        e->setMaxLength(30000);
        // The edit is the parent of the filter and deletes it.
        e->installEventFilter(new ComboEditFilter(e, hwnd));
        // textEdited fires for typing but not for setText, so WM_SETTEXT raises no CBN_EDITCHANGE
        // and a parent may set the text from its own handler without calling itself again.
        QObject::connect(e, &QLineEdit::textEdited, c, [hwnd] {
            notifyParent(hwnd, CBN_EDITUPDATE);
            notifyParent(hwnd, CBN_EDITCHANGE);
        });
    }
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [hwnd, c] {
        if (!c->quiet) notifyParent(hwnd, CBN_SELCHANGE);
    });
    QObject::connect(c, &QComboBox::activated, c, [hwnd, c] {
        if (c->style & 0x03) notifyParent(hwnd, 9 /* CBN_SELENDOK */);
    });
    return c;
}

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* c = dynamic_cast<ComboWidget*>(core::widgetOf(hwnd));
    if (!c) return controlDefault(hwnd, msg, wParam, lParam);
    int index = static_cast<std::int16_t>(wParam);
    bool valid = index >= 0 && index < c->count();
    switch (msg) {
    case WM_CREATE: {
        // The template height includes the drop-down list; the control itself is one line.
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        int natural = c->sizeHint().height();
        // Example: a height of 70 where one line needs 22 leaves 48 for the list, and the window
        // shrinks to 22. CBS_SIMPLE keeps its full height, as its list is not a drop-down.
        if ((c->style & 0x03) != CBS_SIMPLE && cs->cy > natural) {
            c->listHeight = cs->cy - natural;
            SetWindowPos(hwnd, 0, 0, 0, cs->cx, natural,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case CB_ADDSTRING: {
        QString text = fromText(lParam);
        int at = (c->style & CBS_SORT) ? sortedPosition(c->strings(), text) : c->count();
        c->insertKeepingSelection(at, text);
        return at;
    }
    case CB_INSERTSTRING: {
        int at = index < 0 || index > c->count() ? c->count() : index;
        // Only an index above the count is refused; a negative one appends.
        if (index > c->count()) return CB_ERR;
        c->insertKeepingSelection(at, fromText(lParam));
        return at;
    }
    case CB_DELETESTRING:
        if (!valid) return CB_ERR;
        // Removing an entry can move the current index, which is no choice of the user.
        c->quiet = true;
        c->removeItem(index);
        c->quiet = false;
        return c->count();
    case CB_RESETCONTENT:
        c->quiet = true;
        c->clear();
        if (c->lineEdit()) c->lineEdit()->clear();
        c->quiet = false;
        return CB_OKAY;
    case CB_GETCOUNT:
        return c->count();
    case CB_GETCURSEL:
        return c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
    case CB_SETCURSEL:
        // An index out of range leaves the box without a selection, and the return value is then
        // CB_ERR.
        c->setCurrent(index);
        return valid ? index : CB_ERR;
    case CB_GETLBTEXT: {
        if (!valid) return CB_ERR;
        QByteArray utf8 = c->itemText(index).toUtf8();
        // As with LB_GETTEXT there is no size to respect: the buffer must hold CB_GETLBTEXTLEN
        // bytes and the terminator.
        return copyText(utf8, reinterpret_cast<char*>(lParam), static_cast<int>(utf8.size()) + 1);
    }
    case CB_GETLBTEXTLEN:
        return valid ? static_cast<LRESULT>(c->itemText(index).toUtf8().size()) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return findString(c->strings(), index, fromText(lParam), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        int found = findString(c->strings(), index, fromText(lParam), false);
        if (found < 0) return CB_ERR;
        // Silent, as setCurrent is; a program that wants its parent code to react has to send
        // CBN_SELCHANGE itself.
        c->setCurrent(found);
        return found;
    }
    case CB_GETITEMDATA:
        return valid ? static_cast<LRESULT>(c->itemData(index).toLongLong()) : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid) return CB_ERR;
        c->setItemData(index, QVariant::fromValue<qlonglong>(lParam));
        return CB_OKAY;
    case CB_LIMITTEXT:
        if (!c->lineEdit()) return FALSE;
        // 0 restores the limit that makeComboBox sets.
        c->lineEdit()->setMaxLength(wParam == 0 ? 30000 : wParam);
        return TRUE;
    case CB_GETEDITSEL: {
        QLineEdit* e = c->lineEdit();
        if (!e) return CB_ERR;
        // Without a selection both ends are the caret position. Three characters selected from
        // position 2 give 2 in the low word and 5 in the high word.
        int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        int t = s + static_cast<int>(e->selectedText().size());
        return MAKELONG(static_cast<WORD>(s), static_cast<WORD>(t));
    }
    case CB_SETEDITSEL: {
        QLineEdit* e = c->lineEdit();
        if (!e) return CB_ERR;
        auto s = static_cast<std::int16_t>(LOWORD(lParam));
        auto t = static_cast<std::int16_t>(HIWORD(lParam));
        int n = static_cast<int>(e->text().size());
        // A start of -1 removes the selection; an end of -1 means the end of the text.
        if (s < 0) {
            e->deselect();
        } else {
            int end = t < 0 ? n : std::min<int>(t, n);
            // setSelection takes a start and a length, so the end is converted, with both held
            // within the text: 2 and -1 in a text of 5 characters select 3 from position 2.
            e->setSelection(std::min<int>(s, n), end - std::min<int>(s, n));
        }
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            c->showPopup();
        else
            c->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->view() && c->view()->isVisible() ? TRUE : FALSE;
    case CB_DIR: {
        int last = CB_ERR;
        // Goes through CB_ADDSTRING for the sake of CBS_SORT; as with LB_DIR, the result is the
        // index of the last name added.
        for (const QString& s : directoryEntries(fromText(lParam), wParam))
            last = static_cast<int>(SendMessage(hwnd, CB_ADDSTRING, 0,
                                                reinterpret_cast<LPARAM>(s.toUtf8().constData())));
        return last;
    }
    case WM_SETTEXT: {
        DefWindowProc(hwnd, msg, wParam, lParam);
        QString text = fromText(lParam);
        // An editable box takes any text, whether the list has it or not.
        if (QLineEdit* e = c->lineEdit()) {
            e->setText(text);
            return TRUE;
        }
        // A box without an edit can only show one of its entries, so the text must match one
        // completely, apart from case. No match clears the selection and returns CB_ERR, while
        // empty text clears it and counts as success.
        int found = text.isEmpty() ? -1 : findString(c->strings(), -1, text, true);
        c->setCurrent(found);
        return found >= 0 || text.isEmpty() ? TRUE : CB_ERR;
    }
    case WM_GETTEXT:
        if (wParam == 0) return 0;
        return copyText(c->currentText(), reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
        // In UTF-8 bytes without the terminator, so a caller needs one byte more for WM_GETTEXT.
        return c->currentText().toUtf8().size();
    case WM_SETFOCUS:
        core::widgetDefProc(hwnd, msg, wParam, lParam);
        notifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // DLGC_HASSETSEL makes the dialog manager select the text when the focus arrives, which
        // makes sense only with an edit.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->isEditable() ? DLGC_HASSETSEL : 0);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB) return 0;
        return core::widgetDefProc(hwnd, msg, wParam, lParam);
    default:
        return controlDefault(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Ties the class name to its window procedure and to the function that builds its Qt widget; a
// dialog template can name the class once this has run.
void registerListBoxClass() {
    registerControl("LISTBOX", listBoxProc, makeListBox, CS_DBLCLKS);
}
void registerComboBoxClass() {
    registerControl("COMBOBOX", comboBoxProc, makeComboBox, CS_DBLCLKS);
}

} // namespace platform::user
