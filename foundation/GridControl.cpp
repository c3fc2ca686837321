/*
 * Provides a spreadsheet-like grid on a QTableView, whose cells hold UTF-8 values that are read
 * and written through 1-based column and row numbers. GridModel holds the columns and rows. Each
 * cell follows its column's type, lock and colours unless its own bits say it holds those settings
 * itself. Most setters act on the range that range() derives from col_, row_, col2_, row2_ and
 * blockMode_. SetReDraw(false) puts the model in batch mode, where changes only mark it dirty;
 * syncView then tells the view everything at once. Moves of the current cell pass through
 * GridSelectionModel and requestMove, which fire the leave events. The delegate's editors commit
 * through userCommit, and closeEditor then fires OnEditMode and OnChange.
 */
#include "GridControl.h"

#include "SjisText.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

// The colour is packed as 0x00BBGGRR. For 0x00FF8000, red is 0x00, green is 0x80 and blue is 0xFF.
QColor VbColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// ===========================================================================
// Model
// ===========================================================================

namespace {

// Bits of GridCell::own. A set bit makes the cell's own field win over its column's field.
enum OwnBits : quint8 { OwnType = 1, OwnLock = 2, OwnBack = 4, OwnFore = 8 };

// Settings that few cells use, kept behind a pointer so that a plain cell stays small. The block
// is allocated the first time one of them is set.
struct CellExtra {
    bool hasCombo = false;
    QStringList combo;
    int borderType = 0;
    int borderStyle = 0;
    QColor borderColor;
    std::string badText;      // UTF-8: what was typed or written when it is not a valid date/number
};

struct GridCell {
    // UTF-8. A list of thousands of rows holds mostly short codes, dates
    // and numbers, which a std::string keeps within itself: as QStrings
    // each took an allocation of its own to load and another to free, and
    // those were most of the time a list took to load beyond its query.
    std::string value;
    quint8 own = 0;           // which settings the cell holds itself (else the column's)
    bool lock = false;
    GridCellType type = GridCellType::Edit;
    QRgb back = 0, fore = 0;  // alpha 0: the window's own colour
    // Null until a combo list, a border or bad text is set; clone copies it deeply.
    std::unique_ptr<CellExtra> extra;

    GridCell() = default;
    GridCell(GridCell&&) = default;
    GridCell& operator=(GridCell&&) = default;
    // Reading goes through a shared empty string, so reading never allocates an extra block.
    const std::string& badText() const
    {
        static const std::string kNone;
        return extra ? extra->badText : kNone;
    }
    void setBadText(std::string_view text)
    {
        // The extra block is allocated only when there is bad text to keep.
        if (!extra)
            extra = std::make_unique<CellExtra>();
        extra->badText.assign(text);
    }
    void clearBadText()
    {
        if (extra)
            extra->badText.clear();
    }
    // GridCell can only be moved, because of the unique_ptr. clone gives an independent copy,
    // whose extra block does not share the original's.
    GridCell clone() const
    {
        GridCell c;
        c.value = value;
        c.own = own;
        c.lock = lock;
        c.type = type;
        c.back = back;
        c.fore = fore;
        if (extra)
            c.extra = std::make_unique<CellExtra>(*extra);
        return c;
    }
};

// A row holds one cell for each column; setColumnCount keeps every row that wide.
struct GridRowData {
    std::vector<GridCell> cells;
    double height = -1;       // < 0: the grid's default height
};

// Column defaults that cells inherit. The min and max are checked only when the user types a
// number, a maxLen of 0 means no limit, and without hasHeader the header shows the column's
// letters.
struct GridColumn {
    GridCellType type = GridCellType::Edit;
    bool lock = false;
    QRgb back = 0, fore = 0;
    bool hidden = false;
    double width = 8.5;
    QStringList combo;
    int decimals = 2;
    bool separator = false;
    double min = -1e15, max = 1e15;
    int maxLen = 0;
    QString header;
    bool hasHeader = false;
};

// Bijective base 26: 1 gives "A", 26 gives "Z", and 28 gives "AB". For 28, (27 % 26) = 1 gives
// "B", then c = 1 gives "A". Zero or less gives an empty string.
QString columnLetters(int c)
{
    QString s;
    while (c > 0) {
        const int d = (c - 1) % 26;
        s.prepend(QChar('A' + d));
        c = (c - 1) / 26;
    }
    return s;
}

// Of a QStringView or of UTF-8 bytes (a byte of a multi-byte character is
// no digit).
template <class View>
bool isDigits(View s)
{
    // Empty text is not digits, so callers never read digits from it.
    if (s.size() == 0)
        return false;
    for (auto ch : s)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// The caller must already know the character at i is a digit.
int digitAt(QStringView s, qsizetype i) { return s[i].unicode() - u'0'; }
int digitAt(std::string_view s, std::size_t i) { return s[i] - '0'; }

// Whether eight digits "YYYYMMDD" name a date from 1900 to 2099.
template <class View>
bool isStoredDate(View ymd)
{
    // Reads len digits starting at from. Callers pass eight checked digits.
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i)
            v = v * 10 + digitAt(ymd, i);
        return v;
    };
    const int y = num(0, 4), m = num(4, 2), d = num(6, 2);
    // QDate also rejects impossible days: "19000229" fails because 1900 is not a leap year.
    return y >= 1900 && y <= 2099 && QDate::isValid(y, m, d);
}

// Well-formed UTF-8 without a byte order mark: such bytes are what
// QString::fromStdString reads them as and toStdString gives back. (A mark
// at the start of a text is dropped in the reading, and ill-formed bytes
// become replacement characters.)
bool isPlainUtf8(std::string_view s)
{
    // Each lead byte must be followed by its continuation bytes. C0 and C1 are excluded as
    // overlong forms, E0 requires A0 to BF next, ED allows only 80 to 9F so surrogates are
    // excluded, F0 requires 90 to BF, and F4 allows only 80 to 8F.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const e = p + s.size();
    while (p < e) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        // Checks that byte i lies inside the text and within lo to hi.
        auto cont = [&](std::ptrdiff_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
            return e - p > i && p[i] >= lo && p[i] <= hi;
        };
        if (b >= 0xC2 && b <= 0xDF && cont(1)) {
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF
                   && cont(1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF) && cont(2)) {
            // A byte order mark anywhere in the text counts as not plain, so the text goes through
            // the QString round trip.
            if (b == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
                return false;
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4
                   && cont(1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF) && cont(2) && cont(3)) {
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

// The QString a cell's UTF-8 was made from. QString::fromUtf8 drops a
// byte order mark at the start of a text; at the start of a cell's value
// it is a character of the value, as it was in the QString written.
QString cellText(std::string_view utf8)
{
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // Without a leading mark, the bytes convert as they are.
    if (utf8.substr(0, kMark.size()) != kMark)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QString out;
    // Each leading mark becomes a U+FEFF character: two marks followed by "ab" give two U+FEFF
    // characters and then "ab".
    while (utf8.substr(0, kMark.size()) == kMark) {
        out += QChar(0xFEFF);
        utf8.remove_prefix(kMark.size());
    }
    return out + QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

int twoDigitYear(int yy)
{
    // Years 51 to 99 become 1951 to 1999; years 00 to 50 become 2000 to 2050.
    return yy > 50 ? 1900 + yy : 2000 + yy;
}

// "YYYYMMDD" for a text that names a date from 1900 to 2099, else "".
QString parseDate(const QString& in)
{
    // The common case first: a stored "YYYYMMDD" comes back as it is.
    if (in.size() == 8 && isDigits(QStringView(in)))
        return isStoredDate(QStringView(in)) ? in : QString();
    // Only the slower paths trim; an untrimmed eight-digit text has already returned above.
    const QString s = in.trimmed();
    int y = 0, m = 0, d = 0;
    bool ok = false;
    if (isDigits(s) && s.size() == 8) {
        y = s.left(4).toInt();
        m = s.mid(4, 2).toInt();
        d = s.mid(6, 2).toInt();
        ok = true;
    } else if (isDigits(s) && s.size() == 6) {
        // "240205" gives 2024-02-05.
        y = twoDigitYear(s.left(2).toInt());
        m = s.mid(2, 2).toInt();
        d = s.mid(4, 2).toInt();
        ok = true;
    } else {
        // A year, month and day separated by slashes, with a two- or four-digit year and a month
        // and day of one or two digits. "24/2/5" becomes "20240205".
        const QStringList parts = s.split(u'/');
        if (parts.size() == 3 && isDigits(parts[0]) && isDigits(parts[1]) && isDigits(parts[2])
            && (parts[0].size() == 2 || parts[0].size() == 4) && parts[1].size() <= 2
            && parts[2].size() <= 2) {
            y = parts[0].size() == 2 ? twoDigitYear(parts[0].toInt()) : parts[0].toInt();
            m = parts[1].toInt();
            d = parts[2].toInt();
            ok = true;
        }
    }
    // A four-digit year outside 1900 to 2099 is refused just like a two-digit one.
    if (!ok || y < 1900 || y > 2099 || !QDate::isValid(y, m, d))
        return {};
    // Month and day are zero-padded, so the result is always eight digits.
    return QStringLiteral("%1%2%3")
        .arg(y, 4, 10, QChar('0'))
        .arg(m, 2, 10, QChar('0'))
        .arg(d, 2, 10, QChar('0'));
}

// The digits of a plain number "-?D+(.D+)?" (ASCII, nothing else), or -1
// when the text is not of that form. fraction: the digits after the point.
// Of a QStringView or of UTF-8 bytes (a byte of a multi-byte character is
// none of the characters looked for).
template <class View>
int plainNumberDigits(View s, int& fraction)
{
    // "-12.50" gives 4 digits with a fraction of 2. "12.", ".5" and "+1" give -1.
    fraction = 0;
    qsizetype i = 0;
    const qsizetype size = qsizetype(s.size());
    if (i < size && s[i] == u'-')
        ++i;
    int digits = 0;
    const qsizetype intStart = i;
    while (i < size && s[i] >= u'0' && s[i] <= u'9') {
        ++i;
        ++digits;
    }
    // At least one digit is needed before any point.
    if (i == intStart)
        return -1;
    if (i < size && s[i] == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < size && s[i] >= u'0' && s[i] <= u'9')
            ++i;
        fraction = int(i - fracStart);
        // A point with no digits after it makes the text not plain.
        if (fraction == 0)
            return -1;
        digits += fraction;
    }
    // Anything after the number, such as a space, makes the text not plain.
    return i == size ? digits : -1;
}

// Reads a plain number of the form plainNumberDigits accepts; the result is
// the correctly rounded double, as QString::toDouble gives it.
bool readPlainNumber(QStringView s, double& out)
{
    // The text is at most 63 characters, copied to chars one for one, because from_chars reads
    // chars. Callers have already checked that the text is ASCII digits, a sign and a point.
    char buf[64];
    if (s.size() >= qsizetype(sizeof buf))
        return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        buf[i] = char(s[i].unicode());
    const auto [end, ec] = std::from_chars(buf, buf + s.size(), out);
    // The whole text must be read and the result finite.
    return ec == std::errc() && end == buf + s.size() && std::isfinite(out);
}

// True when the text is already the form a number cell stores for its
// value: a plain number without a plus sign, leading zeros, trailing zeros
// of the fraction or "-0", at most `decimals` decimals and at most 15
// digits (so the double it reads as prints back as the same digits).
template <class View>
bool isStoredNumberForm(View s, int decimals)
{
    int fraction = 0;
    const int digits = plainNumberDigits(s, fraction);
    // With 2 decimals, "1.234" is refused for its three decimals; so is any number of more than 15
    // digits.
    if (digits < 0 || digits > 15 || fraction > decimals)
        return false;
    // A non-negative digit count means the text is not empty, so s[0] exists.
    const qsizetype intStart = s[0] == u'-' ? 1 : 0;
    const qsizetype intLen = s.size() - intStart - (fraction ? fraction + 1 : 0);
    // "012" is refused for its leading zero, while "0.5" is accepted.
    if (intLen > 1 && s[intStart] == u'0')
        return false;
    // "12.50" is refused; "12.5" is the stored form.
    if (fraction && s[s.size() - 1] == u'0')
        return false;
    if (intStart && intLen == 1 && s[intStart] == u'0' && fraction == 0)
        return false;   // "-0" is stored as "0"
    return true;
}

bool parseNumber(const QString& in, double& out)
{
    // The common case first: a number as the database gives it.
    int fraction = 0;
    // A plain number is read exactly, without trimming or copying.
    if (plainNumberDigits(QStringView(in), fraction) >= 0 && readPlainNumber(in, out))
        return true;
    QString s = in.trimmed();
    // Every comma is removed, wherever it stands: "1,234.5" reads as 1234.5.
    s.remove(u',');
    if (s.isEmpty())
        return false;
    bool ok = false;
    out = s.toDouble(&ok);
    return ok && std::isfinite(out);
}

QString plainNumber(double v, int decimals)
{
    // Fixed notation with the decimals clamped to 0 to 10. Trailing zeros and a bare point are
    // then dropped, so 12.5 with 2 decimals becomes "12.5".
    QString s = QString::number(v, 'f', std::clamp(decimals, 0, 10));
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // -0.001 with 2 decimals gives "-0.00", then "-0", and is stored as "0".
    if (s.size() == 2 && s[0] == u'-' && s[1] == u'0')
        s = QStringLiteral("0");
    return s;
}

QString groupThousands(const QString& plain)
{
    int start = plain.startsWith(u'-') ? 1 : 0;
    int dot = plain.indexOf(u'.');
    if (dot < 0)
        dot = plain.size();
    QString out = plain;
    // Commas are inserted from the right, so the earlier insertions do not shift the places still
    // to come. "-1234567.89" has dot 8, so inserts go at 5 and then at 2, giving "-1,234,567.89".
    for (int i = dot - 3; i > start; i -= 3)
        out.insert(i, u',');
    return out;
}

} // namespace

// cols and rows are the whole state of the grid. The view sees only pubRows and pubCols, so a
// change made in a batch stays invisible until publish.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(GridControl* g) : QAbstractTableModel(g), grid(g) {}

    GridControl* grid;
    std::vector<GridColumn> cols;
    std::vector<GridRowData> rows;
    int pubRows = 0, pubCols = 0;   // what the view has been told
    bool batch = false;
    // structDirty calls for a reset through publish, dataDirty for one dataChanged covering
    // everything, and heightsDirty for applying the row heights again.
    bool structDirty = false, dataDirty = false, heightsDirty = false;
    bool readOnly = false;

    int nRows() const { return int(rows.size()); }
    int nCols() const { return int(cols.size()); }
    // Coordinates are 1-based; row 0, the header, is not a cell.
    bool has(int c, int r) const { return c >= 1 && r >= 1 && c <= nCols() && r <= nRows(); }
    // There is no bounds check here: callers check with has() or stay within range().
    GridCell& cell(int c, int r) { return rows[size_t(r - 1)].cells[size_t(c - 1)]; }
    const GridCell& cell(int c, int r) const { return rows[size_t(r - 1)].cells[size_t(c - 1)]; }
    const GridColumn& column(int c) const { return cols[size_t(c - 1)]; }
    GridColumn& column(int c) { return cols[size_t(c - 1)]; }

    GridCellType typeOf(int c, int r) const
    {
        const GridCell& x = cell(c, r);
        // The type from the cell's own setting, or else from its column; the three getters below
        // work the same way.
        return (x.own & OwnType) ? x.type : column(c).type;
    }
    bool lockOf(int c, int r) const
    {
        const GridCell& x = cell(c, r);
        return (x.own & OwnLock) ? x.lock : column(c).lock;
    }
    QRgb backOf(int c, int r) const
    {
        const GridCell& x = cell(c, r);
        return (x.own & OwnBack) ? x.back : column(c).back;
    }
    QRgb foreOf(int c, int r) const
    {
        const GridCell& x = cell(c, r);
        return (x.own & OwnFore) ? x.fore : column(c).fore;
    }
    const QStringList& comboOf(int c, int r) const
    {
        const GridCell& x = cell(c, r);
        // A cell's own list is used only while hasCombo is set; setting a list for whole columns
        // clears that flag.
        if (x.extra && x.extra->hasCombo)
            return x.extra->combo;
        return column(c).combo;
    }

    // The text shown for a cell, derived from its stored value according to its type.
    QString textOf(int c, int r) const
    {
        const GridCell& x = cell(c, r);
        const QString value = cellText(x.value);
        switch (typeOf(c, r)) {
        case GridCellType::Date:
            // A stored "20240205" shows as "24/02/05".
            if (value.size() == 8)
                return value.mid(2, 2) + u'/' + value.mid(4, 2) + u'/' + value.mid(6, 2);
            // An empty value shows whatever text was typed and not accepted.
            return value.isEmpty() ? cellText(x.badText()) : value;
        case GridCellType::Float: {
            if (value.isEmpty())
                return cellText(x.badText());
            double v = 0;
            // A value that does not read as a number is shown as it is.
            if (!parseNumber(value, v))
                return value;
            const GridColumn& k = column(c);
            QString s = QString::number(v, 'f', std::clamp(k.decimals, 0, 10));
            // "1234.5" with 2 decimals and the separator on shows as "1,234.50".
            return k.separator ? groupThousands(s) : s;
        }
        case GridCellType::Integer:
            return value.isEmpty() ? cellText(x.badText()) : value;
        case GridCellType::ComboBox: {
            bool ok = false;
            const int ix = value.toInt(&ok);
            const QStringList& list = comboOf(c, r);
            // The value is an item index: "1" with the list {a, b} shows "b". Anything out of
            // range shows empty.
            return ok && ix >= 0 && ix < list.size() ? list[ix] : QString();
        }
        case GridCellType::Edit:
        case GridCellType::Static:
            break;
        }
        return value;
    }

    // Stores input into a cell by its type. textFirst: a combo box looks for
    // an item with that text before reading the input as an index.
    void assign(int c, int r, const QString& input, bool textFirst)
    {
        // The temporary UTF-8 string lives until the end of this statement, so the view passed on
        // remains valid throughout the call.
        assign(c, r, std::string_view(input.toStdString()), textFirst);
    }

    // The same of UTF-8 input, as QString::toStdString gives it (well
    // formed): the forms a list loads (an empty text, a stored date or
    // number, an index of the combo box) are read off the bytes, any other
    // input as the QString it is.
    void assign(int c, int r, std::string_view input, bool textFirst)
    {
        GridCell& x = cell(c, r);
        // Only the bad text from the latest input is kept.
        x.clearBadText();
        const GridCellType type = typeOf(c, r);
        // A combo box still looks up an empty input, which selects an item whose text is empty if
        // there is one, and no item otherwise.
        if (input.empty() && type != GridCellType::ComboBox) {
            // No date, no number, no text: nothing to keep as typed either.
            x.value.clear();
            return;
        }
        switch (type) {
        case GridCellType::Date: {
            if (input.size() == 8 && isDigits(input)) {
                // parseDate's stored form: kept as it is, or no date.
                if (isStoredDate(input)) {
                    // A valid eight-digit date is stored as it is; "20241301" is kept only as bad
                    // text, shown as it was typed.
                    x.value.assign(input);
                } else {
                    x.value.clear();
                    x.setBadText(input);
                }
                return;
            }
            const QString in = cellText(input);
            x.value = parseDate(in).toStdString();
            // Text that is only blanks clears the cell and keeps no bad text; "abc" is kept as bad
            // text.
            if (x.value.empty() && !in.trimmed().isEmpty())
                x.setBadText(input);
            return;
        }
        case GridCellType::Float:
        case GridCellType::Integer: {
            const bool integer = type == GridCellType::Integer;
            // Text already in stored form is kept byte for byte. For an Integer cell decimals is
            // 0, so "12.0" goes on to be read and becomes "12".
            if (isStoredNumberForm(input, integer ? 0 : std::clamp(column(c).decimals, 0, 10))) {
                x.value.assign(input);
                return;
            }
            const QString in = cellText(input);
            double v = 0;
            if (in.trimmed().isEmpty()) {
                x.value.clear();
            } else if (parseNumber(in, v)) {
                // Integers round half away from zero, so "2.5" becomes "3". A float is rounded to
                // the column's decimals: "1,234.567" with 2 decimals becomes "1234.57".
                x.value = (integer ? QString::number(std::llround(v)) : plainNumber(v, column(c).decimals))
                              .toStdString();
            } else {
                x.value.clear();
                x.setBadText(input);
            }
            return;
        }
        case GridCellType::ComboBox: {
            const QStringList& list = comboOf(c, r);
            // An index as the list reads it back: no item's text is asked for.
            if (!textFirst && !input.empty() && input.size() <= 9 && isDigits(input)) {
                // At most nine digits, so the index cannot overflow an int.
                int ix = 0;
                for (char ch : input)
                    ix = ix * 10 + (ch - '0');
                // An index past the list falls through, where it is also looked for as item text.
                if (ix < list.size()) {
                    x.value = std::to_string(ix);
                    return;
                }
            }
            const QString in = cellText(input);
            int found = -1;
            // With textFirst the item text is tried before the index; otherwise the index comes
            // first. For the list {"10", "20"}: SetText("1") finds no such text and selects index
            // 1. SetValue("10") finds no index 10 and then finds the text at index 0.
            if (textFirst)
                found = int(list.indexOf(in));
            if (found < 0) {
                bool ok = false;
                const int ix = in.trimmed().toInt(&ok);
                if (ok && ix >= 0 && ix < list.size())
                    found = ix;
                else if (!textFirst)
                    found = int(list.indexOf(in));
            }
            // Nothing found stores an empty value, meaning no item is selected.
            x.value = found >= 0 ? std::to_string(found) : std::string();
            return;
        }
        case GridCellType::Edit:
        case GridCellType::Static:
            // Edit and Static cells store the input verbatim.
            x.value.assign(input);
            return;
        }
    }

    GridRowData blankRow() const
    {
        GridRowData row;
        // New cells start with no own bits, so they follow their columns' settings.
        row.cells.resize(cols.size());
        return row;
    }

    // ---- telling the view ---------------------------------------------------
    void cellsChanged(int c1, int r1, int c2, int r2)
    {
        // In a batch only a flag is set; syncView sends one signal later.
        if (batch) {
            dataDirty = true;
            return;
        }
        c1 = std::max(c1, 1);
        r1 = std::max(r1, 1);
        // The range is clamped to what the view has been told, so cells it does not yet know about
        // are not signalled. An empty range sends nothing.
        c2 = std::min(c2, pubCols);
        r2 = std::min(r2, pubRows);
        if (c1 > c2 || r1 > r2)
            return;
        emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
    }

    // Example: at = 3 and n = 2 announce the 0-based rows 2 and 3.
    void insertRowsAt(int at, int n)   // at: 1-based position of the first new row
    {
        if (n <= 0)
            return;
        if (!batch)
            beginInsertRows({}, at - 1, at + n - 2);
        // The new rows are built first and inserted in one go, so the vector shifts only once.
        std::vector<GridRowData> fresh;
        fresh.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            fresh.push_back(blankRow());
        rows.insert(rows.begin() + (at - 1), std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
        if (!batch) {
            // The view's count is raised between the begin and end calls, so rowCount agrees when
            // endInsertRows runs.
            pubRows = nRows();
            endInsertRows();
        } else {
            structDirty = true;
        }
    }

    void appendBlankRow()
    {
        if (!batch)
            beginInsertRows({}, nRows(), nRows());
        rows.push_back(blankRow());
        if (!batch) {
            pubRows = nRows();
            endInsertRows();
        } else {
            structDirty = true;
        }
    }

    void removeRowsAt(int at, int n)
    {
        if (n <= 0)
            return;
        // The caller ensures that rows at to at + n - 1 exist.
        if (!batch)
            beginRemoveRows({}, at - 1, at + n - 2);
        rows.erase(rows.begin() + (at - 1), rows.begin() + (at - 1 + n));
        if (!batch) {
            pubRows = nRows();
            endRemoveRows();
        } else {
            structDirty = true;
        }
    }

    void setColumnCount(int n)
    {
        const int old = nCols();
        if (n == old)
            return;
        if (!batch) {
            if (n > old)
                beginInsertColumns({}, old, n - 1);
            else
                beginRemoveColumns({}, n, old - 1);
        }
        cols.resize(size_t(n));
        // Every row is resized along with the columns: new cells are default, and cells past a
        // smaller width are dropped.
        for (auto& row : rows)
            row.cells.resize(size_t(n));
        if (!batch) {
            pubCols = n;
            if (n > old)
                endInsertColumns();
            else
                endRemoveColumns();
        } else {
            structDirty = true;
        }
    }

    void publish()
    {
        // A reset makes the view forget its selection and current index, which syncView saves and
        // puts back.
        beginResetModel();
        pubRows = nRows();
        pubCols = nCols();
        endResetModel();
        // The reset covers the data as well; heightsDirty stays for syncView to handle.
        structDirty = dataDirty = false;
    }

    // ---- QAbstractTableModel ------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : pubRows; }
    // Both counts are the published ones, not the size of rows and cols.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : pubCols; }

    QVariant data(const QModelIndex& ix, int role) const override
    {
        const int c = ix.column() + 1, r = ix.row() + 1;
        if (!ix.isValid() || !has(c, r))
            return {};
        switch (role) {
        case Qt::DisplayRole: {
            QString t = textOf(c, r);
            // A carriage return shows as a line break; the edit role keeps the raw text.
            t.replace(u'\r', u'\n');
            return t;
        }
        case Qt::EditRole:
            return textOf(c, r);
        case Qt::BackgroundRole: {
            const QRgb b = backOf(c, r);
            // Colours set through SetBackColor and SetForeColor come from QColor::rgb and are
            // opaque, so alpha 0 means no colour of its own and the palette applies.
            return qAlpha(b) ? QVariant(QColor::fromRgba(b)) : QVariant();
        }
        case Qt::ForegroundRole: {
            const QRgb f = foreOf(c, r);
            return qAlpha(f) ? QVariant(QColor::fromRgba(f)) : QVariant();
        }
        case Qt::TextAlignmentRole: {
            const GridCellType t = typeOf(c, r);
            // Number cells are right-aligned; all others are left-aligned.
            if (t == GridCellType::Float || t == GridCellType::Integer)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& ix) const override
    {
        const int c = ix.column() + 1, r = ix.row() + 1;
        if (!ix.isValid() || !has(c, r))
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A cell is editable unless the grid is read-only, the cell is locked, or its type is
        // Static.
        if (!readOnly && !lockOf(c, r) && typeOf(c, r) != GridCellType::Static)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        // Rows are numbered from 1.
        if (o == Qt::Vertical)
            return section + 1;
        if (section < 0 || section >= nCols())
            return {};
        const GridColumn& k = cols[size_t(section)];
        // A column without a set header shows its letters: section 0 shows "A".
        if (!k.hasHeader)
            return columnLetters(section + 1);
        QString h = k.header;
        h.replace(u'\r', u'\n');
        return h;
    }
};

// ===========================================================================
// Selection model: every move of the view's current cell asks the grid first
// ===========================================================================

class GridSelectionModel : public QItemSelectionModel {
public:
    // Replaces the view's own selection model so the grid can refuse a move.
    GridSelectionModel(QAbstractItemModel* m, GridControl* g) : QItemSelectionModel(m, g), grid(g) {}
    GridControl* grid;

    void setCurrentIndex(const QModelIndex& ix, QItemSelectionModel::SelectionFlags command) override
    {
        // A move made by the grid itself (settingCurrent_), or to the cell already active, is not
        // asked about.
        if (!grid->settingCurrent_ && ix.isValid()
            && (ix.column() + 1 != grid->ActiveCol() || ix.row() + 1 != grid->ActiveRow())) {
            // When requestMove refuses, the view's current index stays where it was.
            if (!grid->requestMove(ix.column() + 1, ix.row() + 1))
                return;
        }
        QItemSelectionModel::setCurrentIndex(ix, command);
    }
};

// ===========================================================================
// Delegate: the cell editors and borders
// ===========================================================================

class GridDelegate : public QStyledItemDelegate {
public:
    // The editors of this delegate report keys and commits to grid.
    GridDelegate(GridControl* g, GridModel* m) : QStyledItemDelegate(g), grid(g), model(m) {}
    GridControl* grid;
    GridModel* model;
    // Tracks the open editor. As a QPointer it becomes null if the editor is deleted elsewhere.
    QPointer<QWidget> current;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& ix) const override
    {
        const int c = ix.column() + 1, r = ix.row() + 1;
        // Returns no editor for an index outside the grid.
        if (!model->has(c, r))
            return nullptr;
        QWidget* ed = nullptr;
        const GridCellType t = model->typeOf(c, r);
        if (t == GridCellType::ComboBox) {
            auto* cb = new QComboBox(parent);
            cb->addItems(model->comboOf(c, r));
            auto* self = const_cast<GridDelegate*>(this);
            // Choosing an item commits the cell and closes the editor in one step.
            QObject::connect(cb, &QComboBox::activated, self, [self, cb](int) {
                emit self->commitData(cb);
                emit self->closeEditor(cb, QAbstractItemDelegate::NoHint);
            });
            ed = cb;
        } else {
            auto* le = new QLineEdit(parent);
            le->setFrame(false);
            // The validators limit which characters may be typed; assign still reads and checks
            // the result. A maximum length applies only to cells that are not Float, Integer or
            // Date.
            if (t == GridCellType::Float)
                le->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[-+]?[0-9,]*\\.?[0-9]*")), le));
            else if (t == GridCellType::Integer)
                le->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[-+]?[0-9,]*")), le));
            else if (t == GridCellType::Date)
                le->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9/]{0,10}")), le));
            else if (model->column(c).maxLen > 0)
                le->setMaxLength(model->column(c).maxLen);
            ed = le;
        }
        // The grid filters the editor's keys, so OnKeyDown sees what is typed into a cell.
        ed->installEventFilter(grid);
        const_cast<GridDelegate*>(this)->current = ed;
        return ed;
    }

    void setEditorData(QWidget* ed, const QModelIndex& ix) const override
    {
        const int c = ix.column() + 1, r = ix.row() + 1;
        if (!model->has(c, r))
            return;
        if (auto* cb = qobject_cast<QComboBox*>(ed)) {
            bool ok = false;
            const int i = cellText(model->cell(c, r).value).toInt(&ok);
            // A value that is not an index shows no item.
            cb->setCurrentIndex(ok ? i : -1);
        } else if (auto* le = qobject_cast<QLineEdit*>(ed)) {
            const GridCellType t = model->typeOf(c, r);
            const GridCell& x = model->cell(c, r);
            // Number cells are edited from their stored value, so "1234.5" appears instead of
            // "1,234.50".
            if ((t == GridCellType::Float || t == GridCellType::Integer) && !x.value.empty())
                le->setText(cellText(x.value));
            else
                le->setText(model->textOf(c, r));
            // Typing into a cell replaces what it held.
            le->selectAll();
        }
    }

    void setModelData(QWidget* ed, QAbstractItemModel*, const QModelIndex& ix) const override
    {
        const int c = ix.column() + 1, r = ix.row() + 1;
        // A combo box commits its index as a value, and an empty string when no item is chosen.
        if (auto* cb = qobject_cast<QComboBox*>(ed))
            grid->userCommit(c, r, cb->currentIndex() < 0 ? QString() : QString::number(cb->currentIndex()), true);
        else if (auto* le = qobject_cast<QLineEdit*>(ed))
            // A control character pasted into the cell is no part of its text.
            grid->userCommit(c, r, QString::fromStdString(BlankControlBytes(le->text().toStdString())), false);
    }

    void destroyEditor(QWidget* ed, const QModelIndex& ix) const override
    {
        // current is forgotten only when it is this editor.
        if (current == ed)
            const_cast<GridDelegate*>(this)->current = nullptr;
        QStyledItemDelegate::destroyEditor(ed, ix);
    }

    // A combo-box cell the user may change: it shows its drop-down button.
    bool isOpenableCombo(const QModelIndex& ix) const
    {
        // Only editable combo cells draw the button and open a list.
        const int c = ix.column() + 1, r = ix.row() + 1;
        return model->has(c, r) && model->typeOf(c, r) == GridCellType::ComboBox
            && (model->flags(ix) & Qt::ItemIsEditable);
    }

    static QRect dropButtonRect(const QRect& cell)
    {
        // The button is as wide as the cell is tall, up to 18 pixels. A cell at (0, 0, 100, 24)
        // gives the button (82, 1, 17, 22).
        const int w = std::min(cell.height(), 18);
        return {cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2};
    }

    void paintDropButton(QPainter* p, const QStyleOptionViewItem& opt) const
    {
        QStyle* style = grid->style();
        QStyleOptionButton button;
        button.rect = dropButtonRect(opt.rect);
        button.palette = opt.palette;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButtonBevel, &button, p, grid);
        QStyleOption arrow;
        arrow.rect = button.rect.adjusted(3, 3, -3, -3);
        arrow.palette = opt.palette;
        arrow.state = QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, p, grid);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& ix) const override
    {
        // The cell's text and colours come first; the button and borders are drawn over them.
        QStyledItemDelegate::paint(p, opt, ix);
        const int c = ix.column() + 1, r = ix.row() + 1;
        if (!model->has(c, r))
            return;
        if (isOpenableCombo(ix))
            paintDropButton(p, opt);
        const GridCell& x = model->cell(c, r);
        // Nothing more is drawn without a border type, or with the none style.
        if (!x.extra || !x.extra->borderType || x.extra->borderStyle == GridBorderNone)
            return;
        p->save();
        // An unset border colour draws black.
        QPen pen(x.extra->borderColor.isValid() ? x.extra->borderColor : QColor(Qt::black));
        pen.setStyle(x.extra->borderStyle == GridBorderDash ? Qt::DashLine
                     : x.extra->borderStyle == GridBorderDot ? Qt::DotLine
                                                             : Qt::SolidLine);
        p->setPen(pen);
        // The rectangle is shrunk by one pixel, so the right and bottom lines fall inside the
        // cell.
        const QRect rc = opt.rect.adjusted(0, 0, -1, -1);
        const int b = x.extra->borderType;
        if (b & GridBorderLeft) p->drawLine(rc.topLeft(), rc.bottomLeft());
        if (b & GridBorderRight) p->drawLine(rc.topRight(), rc.bottomRight());
        if (b & GridBorderTop) p->drawLine(rc.topLeft(), rc.topRight());
        if (b & GridBorderBottom) p->drawLine(rc.bottomLeft(), rc.bottomRight());
        p->restore();
    }
};

// ===========================================================================
// GridControl
// ===========================================================================

GridControl::GridControl(QWidget* parent) : QTableView(parent)
{
    model_ = new GridModel(this);
    setModel(model_);
    // setSelectionModel does not delete the model it replaces, so it is deleted here.
    QItemSelectionModel* old = selectionModel();
    setSelectionModel(new GridSelectionModel(model_, this));
    delete old;
    delegate_ = new GridDelegate(this, model_);
    setItemDelegate(delegate_);
    // Double-click, any typed key, or the platform's edit key opens an editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::EditKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab and Shift+Tab leave the grid for the next or previous control, as
    // on every other control of a screen (Enter walks the cells). Walking
    // the cells they chose each row passed: a clerk tabbing from the list
    // to 確　定 ran it on a row he never chose.
    setTabKeyNavigation(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The default row height is the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A header double-click reports its column with row 0; a row header double-click reports
    // column 0.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        if (OnDblClick)
            OnDblClick(section + 1, 0);
    });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        if (OnDblClick)
            OnDblClick(0, section + 1);
    });
    // A new grid starts with 4 columns and 4 rows.
    SetMaxCols(4);
    SetMaxRows(4);
}

GridControl::~GridControl() = default;

int GridControl::MaxCols() const { return model_->nCols(); }
int GridControl::MaxRows() const { return model_->nRows(); }

void GridControl::SetMaxCols(int n)
{
    // A negative count is ignored.
    if (n < 0)
        return;
    const int old = MaxCols();
    // An open editor is committed before its column can disappear.
    finishEdit();
    model_->setColumnCount(n);
    // Widths and hiding are applied to new columns now, or by syncView after a batch.
    if (!model_->batch && n > old)
        applyColumnLayout();
}

void GridControl::SetMaxRows(int n)
{
    if (n < 0 || n == MaxRows())
        return;
    finishEdit();
    // While the view reacts to the change, currentChanged must not overwrite the active cell;
    // restoreCurrent then puts the view back on it.
    structuring_ = true;
    if (n > MaxRows())
        model_->insertRowsAt(MaxRows() + 1, n - MaxRows());
    else
        model_->removeRowsAt(n + 1, MaxRows() - n);
    structuring_ = false;
    restoreCurrent();
}

int GridControl::ActiveCol() const
{
    // 0 means there is no cell at all.
    if (MaxRows() < 1 || MaxCols() < 1)
        return 0;
    // The active cell is clamped to the grid: an activeRow_ of 10 in 5 rows gives 5.
    return std::clamp(activeCol_, 1, MaxCols());
}

int GridControl::ActiveRow() const
{
    if (MaxRows() < 1 || MaxCols() < 1)
        return 0;
    return std::clamp(activeRow_, 1, MaxRows());
}

// The range that most setters act on. A -1 in col_ or row_, or in col2_ or row2_ in block mode,
// means every column or row. Block corners may be given in either order: col_ = 3 and col2_ = 1
// give columns 1 to 3.
GridControl::Range GridControl::range() const
{
    Range g{};
    g.allCols = col_ == -1 || (blockMode_ && col2_ == -1);
    g.allRows = row_ == -1 || (blockMode_ && row2_ == -1);
    if (g.allCols) {
        g.c1 = 1;
        g.c2 = MaxCols();
    } else if (blockMode_) {
        g.c1 = std::min(col_, col2_);
        g.c2 = std::max(col_, col2_);
    } else {
        g.c1 = g.c2 = col_;
    }
    if (g.allRows) {
        g.r1 = 1;
        g.r2 = MaxRows();
    } else if (blockMode_) {
        g.r1 = std::min(row_, row2_);
        g.r2 = std::max(row_, row2_);
    } else {
        g.r1 = g.r2 = row_;
    }
    g.c1 = std::max(g.c1, 1);
    g.c2 = std::min(g.c2, MaxCols());
    // r1 is not raised to 1, so row 0 reaches SetValue and SetText as the header row; the others
    // start from max(r1, 1).
    g.r2 = std::min(g.r2, MaxRows());
    return g;
}

// ---- settings ---------------------------------------------------------------

namespace {

// Applies one setting either to whole columns or to single cells.
template <class ColumnFn, class CellFn>
void applySetting(GridModel* m, bool allRows, int c1, int c2, int r1, int r2, quint8 bit,
                  ColumnFn onColumn, CellFn onCell)
{
    if (allRows) {
        for (int c = c1; c <= c2; ++c) {
            onColumn(m->column(c));
            // When whole columns are set, the cell bits are cleared, so every cell in them follows
            // the column again.
            for (auto& row : m->rows)
                row.cells[size_t(c - 1)].own &= quint8(~bit);
        }
        m->cellsChanged(c1, 1, c2, m->nRows());
        return;
    }
    // The header row, row 0, holds no cell settings.
    const int rs = std::max(r1, 1);
    for (int r = rs; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            GridCell& x = m->cell(c, r);
            // A cell-level setting sets the cell's own bit, so later changes to its column no
            // longer affect it.
            x.own |= bit;
            onCell(x);
        }
    m->cellsChanged(c1, rs, c2, r2);
}

} // namespace

GridCellType GridControl::CellType() const
{
    if (col_ >= 1 && col_ <= MaxCols()) {
        if (row_ >= 1 && row_ <= MaxRows())
            return model_->typeOf(col_, row_);
        // A row outside the grid, such as 0 or -1, reads the column's own type.
        return model_->column(col_).type;
    }
    return GridCellType::Edit;
}

void GridControl::SetCellType(GridCellType t)
{
    const Range g = range();
    applySetting(model_, g.allRows, g.c1, g.c2, g.r1, g.r2, OwnType,
                 [t](GridColumn& k) { k.type = t; }, [t](GridCell& x) { x.type = t; });
}

bool GridControl::Lock() const
{
    if (col_ >= 1 && col_ <= MaxCols()) {
        if (row_ >= 1 && row_ <= MaxRows())
            return model_->lockOf(col_, row_);
        return model_->column(col_).lock;
    }
    return false;
}

void GridControl::SetLock(bool locked)
{
    const Range g = range();
    applySetting(model_, g.allRows, g.c1, g.c2, g.r1, g.r2, OwnLock,
                 [locked](GridColumn& k) { k.lock = locked; }, [locked](GridCell& x) { x.lock = locked; });
}

QColor GridControl::BackColor() const
{
    QRgb v = 0;
    if (col_ >= 1 && col_ <= MaxCols())
        v = (row_ >= 1 && row_ <= MaxRows()) ? model_->backOf(col_, row_) : model_->column(col_).back;
    // A colour that is not set reads as the palette's base colour.
    return qAlpha(v) ? QColor::fromRgba(v) : palette().color(QPalette::Base);
}

void GridControl::SetBackColor(const QColor& c)
{
    // An invalid QColor stores 0, which gives the cell the window colour again.
    const QRgb v = c.isValid() ? c.rgb() : 0;
    const Range g = range();
    applySetting(model_, g.allRows, g.c1, g.c2, g.r1, g.r2, OwnBack,
                 [v](GridColumn& k) { k.back = v; }, [v](GridCell& x) { x.back = v; });
}

QColor GridControl::ForeColor() const
{
    QRgb v = 0;
    if (col_ >= 1 && col_ <= MaxCols())
        v = (row_ >= 1 && row_ <= MaxRows()) ? model_->foreOf(col_, row_) : model_->column(col_).fore;
    // An unset foreground reads as the palette's text colour.
    return qAlpha(v) ? QColor::fromRgba(v) : palette().color(QPalette::Text);
}

void GridControl::SetForeColor(const QColor& c)
{
    const QRgb v = c.isValid() ? c.rgb() : 0;
    const Range g = range();
    applySetting(model_, g.allRows, g.c1, g.c2, g.r1, g.r2, OwnFore,
                 [v](GridColumn& k) { k.fore = v; }, [v](GridCell& x) { x.fore = v; });
}

QString GridControl::Value() const
{
    if (col_ < 1 || col_ > MaxCols())
        return {};
    // Row 0 reads the column header.
    if (row_ == 0)
        return model_->column(col_).header;
    if (row_ < 1 || row_ > MaxRows())
        return {};
    // The stored value, where Text gives the shown one: a date is "20240205" here and "24/02/05"
    // in Text.
    return cellText(model_->cell(col_, row_).value);
}

std::string GridControl::Utf8Value() const
{
    if (col_ < 1 || col_ > MaxCols())
        return {};
    if (row_ == 0)
        return model_->column(col_).header.toStdString();
    if (row_ < 1 || row_ > MaxRows())
        return {};
    // The stored bytes, returned without going through a QString.
    return model_->cell(col_, row_).value;
}

QString GridControl::Text() const
{
    if (col_ < 1 || col_ > MaxCols())
        return {};
    if (row_ == 0)
        return model_->column(col_).header;
    if (row_ < 1 || row_ > MaxRows())
        return {};
    return model_->textOf(col_, row_);
}

void GridControl::SetValue(const QString& v)
{
    const Range g = range();
    // Only a range of exactly row 0 writes headers; an all-rows range writes cells.
    if (!g.allRows && g.r1 == 0 && g.r2 == 0) {   // the header row
        for (int c = g.c1; c <= g.c2; ++c) {
            model_->column(c).header = v;
            model_->column(c).hasHeader = true;
        }
        // In a batch, syncView's headerDataChanged covers the headers.
        if (!model_->batch)
            emit model_->headerDataChanged(Qt::Horizontal, g.c1 - 1, g.c2 - 1);
        return;
    }
    const int r1 = std::max(g.r1, 1);
    // The value is converted to UTF-8 once and shared by every cell of the range.
    const std::string value = v.toStdString();
    for (int r = r1; r <= g.r2; ++r)
        for (int c = g.c1; c <= g.c2; ++c)
            model_->assign(c, r, std::string_view(value), false);
    model_->cellsChanged(g.c1, r1, g.c2, g.r2);
}

void GridControl::SetText(const QString& t)
{
    const Range g = range();
    // Header text is the same whether it comes as a value or as text.
    if (!g.allRows && g.r1 == 0 && g.r2 == 0) {
        SetValue(t);
        return;
    }
    const int r1 = std::max(g.r1, 1);
    // Unlike SetValue, a combo box looks for an item's text before an index.
    const std::string text = t.toStdString();
    for (int r = r1; r <= g.r2; ++r)
        for (int c = g.c1; c <= g.c2; ++c)
            model_->assign(c, r, std::string_view(text), true);
    model_->cellsChanged(g.c1, r1, g.c2, g.r2);
}

bool GridControl::GetText(int col, int row, QString& var) const
{
    // Row 0 of an existing column gives its header.
    if (col >= 1 && col <= MaxCols() && row == 0) {
        var = model_->column(col).header;
        return true;
    }
    // Returns false, leaving var untouched, outside the grid.
    if (!model_->has(col, row))
        return false;
    var = model_->textOf(col, row);
    return true;
}

void GridControl::SetText(int col, int row, const QString& value)
{
    if (col >= 1 && col <= MaxCols() && row == 0) {
        model_->column(col).header = value;
        model_->column(col).hasHeader = true;
        if (!model_->batch)
            emit model_->headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        return;
    }
    if (!model_->has(col, row))
        return;
    // Writes as SetText does on a range, for one cell and without touching col_ or row_.
    model_->assign(col, row, value, true);
    model_->cellsChanged(col, row, col, row);
}

QString GridControl::Clip() const
{
    const Range g = range();
    QStringList lines;
    // Raw stored values, with tabs between cells and CR LF between rows; the header row is never
    // part of the result.
    for (int r = std::max(g.r1, 1); r <= g.r2; ++r) {
        QStringList vals;
        for (int c = g.c1; c <= g.c2; ++c)
            vals << cellText(model_->cell(c, r).value);
        lines << vals.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n"));
}

void GridControl::SetClip(const QString& clip)
{
    const Range g = range();
    const int r1 = std::max(g.r1, 1);
    // Nothing is written to an empty range.
    if (g.c1 > g.c2 || r1 > g.r2)
        return;
    // Split as UTF-8: tabs and line ends stand where they stood, and the
    // cells take their bytes without a QString of each.
    const std::string bytes = clip.toStdString();
    const std::string_view all(bytes);
    int r = r1;
    size_t pos = 0;
    const size_t n = all.size();
    // Lines and fields beyond the range are ignored. A line with fewer fields leaves the rest of
    // its row unchanged: "a\tb\r\nc" on 2 by 2 cells writes a and b on the first row and c in the
    // first cell of the second.
    while (r <= g.r2) {
        size_t eol = all.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = n;
        size_t lineEnd = eol;
        // The carriage return before the line feed does not belong to the last field.
        if (lineEnd > pos && all[lineEnd - 1] == '\r')
            --lineEnd;
        int c = g.c1;
        size_t p = pos;
        while (c <= g.c2) {
            size_t tab = all.find('\t', p);
            // A tab on a later line does not count for this line.
            if (tab == std::string_view::npos || tab > lineEnd)
                tab = lineEnd;
            model_->assign(c, r, all.substr(p, tab - p), false);
            ++c;
            // When the line is used up, the remaining cells of the row are kept.
            if (tab >= lineEnd)
                break;
            p = tab + 1;
        }
        ++r;
        // The last line has been read.
        if (eol >= n)
            break;
        pos = eol + 1;
    }
    // Only rows actually written are signalled, up to r - 1.
    model_->cellsChanged(g.c1, r1, g.c2, r - 1);
}

bool GridControl::ColHidden() const
{
    return col_ >= 1 && col_ <= MaxCols() && model_->column(col_).hidden;
}

void GridControl::SetColHidden(bool hidden)
{
    const Range g = range();
    for (int c = g.c1; c <= g.c2; ++c) {
        model_->column(c).hidden = hidden;
        // In a batch only the model changes here.
        if (!model_->batch)
            setColumnHidden(c - 1, hidden);
    }
}

// A width counted in characters, as it was set; 0 for a column outside the grid.
double GridControl::ColWidth(int col) const
{
    return col >= 1 && col <= MaxCols() ? model_->column(col).width : 0;
}

int GridControl::charUnit() const
{
    // A Japanese font gives the average of its full-width characters; the
    // widths count half-width ones.
    const QFontMetrics fm = fontMetrics();
    // The smaller of the average character width and the width of '0', and at least 1.
    return std::max(1, std::min(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0'))));
}

void GridControl::SetColWidth(int col, double chars)
{
    // A col of -1 sets every column.
    const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? MaxCols() : col;
    for (int c = std::max(c1, 1); c <= std::min(c2, MaxCols()); ++c) {
        model_->column(c).width = chars;
        // Pixels are chars * unit rounded, plus 8: 8.5 characters at 7 pixels give 60 + 8 = 68.
        if (!model_->batch)
            setColumnWidth(c - 1, int(std::lround(chars * charUnit())) + 8);
    }
}

QString GridControl::TypeComboBoxList() const
{
    if (col_ < 1 || col_ > MaxCols())
        return {};
    // The list is joined with tabs, as the setter takes it.
    if (row_ >= 1 && row_ <= MaxRows())
        return model_->comboOf(col_, row_).join(u'\t');
    return model_->column(col_).combo.join(u'\t');
}

void GridControl::SetTypeComboBoxList(const QString& tabJoined)
{
    // An empty string gives an empty list, not one empty item.
    const QStringList list = tabJoined.isEmpty() ? QStringList() : tabJoined.split(u'\t');
    const Range g = range();
    // Whole columns take the list, and their cells' own lists are no longer used.
    if (g.allRows) {
        for (int c = g.c1; c <= g.c2; ++c) {
            model_->column(c).combo = list;
            for (auto& row : model_->rows)
                if (auto& x = row.cells[size_t(c - 1)]; x.extra)
                    x.extra->hasCombo = false;
        }
        model_->cellsChanged(g.c1, 1, g.c2, MaxRows());
        return;
    }
    // Each cell in the range gets its own copy of the list.
    for (int r = std::max(g.r1, 1); r <= g.r2; ++r)
        for (int c = g.c1; c <= g.c2; ++c) {
            GridCell& x = model_->cell(c, r);
            if (!x.extra)
                x.extra = std::make_unique<CellExtra>();
            x.extra->hasCombo = true;
            x.extra->combo = list;
        }
    model_->cellsChanged(g.c1, std::max(g.r1, 1), g.c2, g.r2);
}

int GridControl::TypeComboBoxCurSel() const
{
    if (!model_->has(col_, row_))
        return -1;
    bool ok = false;
    const int i = cellText(model_->cell(col_, row_).value).toInt(&ok);
    // -1 when the stored value is not an index.
    return ok ? i : -1;
}

void GridControl::SetTypeComboBoxCurSel(int index)
{
    const Range g = range();
    const int r1 = std::max(g.r1, 1);
    for (int r = r1; r <= g.r2; ++r)
        for (int c = g.c1; c <= g.c2; ++c) {
            GridCell& x = model_->cell(c, r);
            x.clearBadText();
            // An index outside the cell's list clears the choice.
            x.value = index >= 0 && index < model_->comboOf(c, r).size() ? std::to_string(index) : std::string();
        }
    model_->cellsChanged(g.c1, r1, g.c2, g.r2);
}

void GridControl::SetTypeFloatDecimalPlaces(int n)
{
    const Range g = range();
    // The decimals are clamped to 0 to 10. Stored values are not rewritten; every row is signalled
    // because the shown text changes.
    for (int c = g.c1; c <= g.c2; ++c)
        model_->column(c).decimals = std::clamp(n, 0, 10);
    model_->cellsChanged(g.c1, 1, g.c2, MaxRows());
}

void GridControl::SetTypeFloatSeparator(bool on)
{
    const Range g = range();
    for (int c = g.c1; c <= g.c2; ++c)
        model_->column(c).separator = on;
    model_->cellsChanged(g.c1, 1, g.c2, MaxRows());
}

// The range is checked only for numbers typed by the user, in userCommit.
void GridControl::SetTypeFloatRange(double min, double max)
{
    const Range g = range();
    for (int c = g.c1; c <= g.c2; ++c) {
        model_->column(c).min = min;
        model_->column(c).max = max;
    }
}

void GridControl::SetTypeMaxEditLen(int n)
{
    const Range g = range();
    // A negative length becomes 0, no limit. It applies from the next editor opened.
    for (int c = g.c1; c <= g.c2; ++c)
        model_->column(c).maxLen = std::max(n, 0);
}

// ---- grid-wide --------------------------------------------------------------

void GridControl::SetReDraw(bool on)
{
    // Repeating the current setting does nothing.
    if (on == redraw_)
        return;
    redraw_ = on;
    if (!on) {
        finishEdit();
        // From here the model only marks what changed.
        model_->batch = true;
        setUpdatesEnabled(false);
        return;
    }
    model_->batch = false;
    // syncView runs while updates are still off, and the view repaints once afterwards.
    syncView();
    setUpdatesEnabled(true);
    viewport()->update();
}

void GridControl::syncView()
{
    // A structural change is published by a reset, which also stands for any data change.
    if (model_->structDirty) {
        // Remember what the reset makes the view forget.
        std::vector<QRect> sel;
        // The selection is saved as 0-based rectangles of rows and columns.
        if (selectionModel())
            for (const QItemSelectionRange& r : selectionModel()->selection())
                sel.emplace_back(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom()));
        // During the reset, currentChanged leaves the active cell alone.
        structuring_ = true;
        model_->publish();
        structuring_ = false;
        applyColumnLayout();
        // The reset dropped every row height the view had.
        model_->heightsDirty = true;
        settingCurrent_ = true;
        QItemSelection restored;
        for (const QRect& r : sel) {
            // Saved selections are clipped to the new size: rows 5 to 9 of a grid now 7 rows long
            // give rows 5 and 6.
            const int bottom = std::min(r.bottom(), MaxRows() - 1);
            const int right = std::min(r.right(), MaxCols() - 1);
            if (r.top() <= bottom && r.left() <= right)
                restored.select(model_->index(r.top(), r.left()), model_->index(bottom, right));
        }
        // settingCurrent_ is set around this call so the selection model does not run requestMove.
        selectionModel()->select(restored, QItemSelectionModel::ClearAndSelect);
        settingCurrent_ = false;
        restoreCurrent();
    } else if (model_->dataDirty) {
        model_->dataDirty = false;
        // A single dataChanged over every cell, plus the headers.
        if (MaxRows() > 0 && MaxCols() > 0)
            emit model_->dataChanged(model_->index(0, 0), model_->index(MaxRows() - 1, MaxCols() - 1));
        emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(MaxCols() - 1, 0));
    }
    if (model_->heightsDirty) {
        model_->heightsDirty = false;
        QHeaderView* vh = verticalHeader();
        const int def = vh->defaultSectionSize();
        for (int r = 1; r <= MaxRows(); ++r) {
            const double h = model_->rows[size_t(r - 1)].height;
            // Rows without a height of their own take the header's default.
            const int want = h < 0 ? def : int(std::lround(h));
            // Only rows whose size differs are resized.
            if (vh->sectionSize(r - 1) != want)
                vh->resizeSection(r - 1, want);
        }
    }
}

// Applies every column's width and hidden state to the view.
void GridControl::applyColumnLayout()
{
    const int cw = charUnit();
    for (int c = 1; c <= MaxCols(); ++c) {
        const GridColumn& k = model_->column(c);
        setColumnWidth(c - 1, int(std::lround(k.width * cw)) + 8);
        setColumnHidden(c - 1, k.hidden);
    }
}

void GridControl::restoreCurrent()
{
    // Does nothing in a batch or on an empty grid.
    if (model_->batch || MaxRows() < 1 || MaxCols() < 1)
        return;
    const QModelIndex want = model_->index(ActiveRow() - 1, ActiveCol() - 1);
    if (selectionModel()->currentIndex() == want)
        return;
    // The grid's own move asks nothing, and NoUpdate leaves the selection as it is.
    settingCurrent_ = true;
    selectionModel()->setCurrentIndex(want, QItemSelectionModel::NoUpdate);
    settingCurrent_ = false;
}

void GridControl::SetOperationMode(int mode)
{
    opMode_ = mode;
    // Read-only removes the editable flag from every cell through the model's flags.
    model_->readOnly = mode == GridOpReadOnly;
    // Row mode selects whole rows.
    setSelectionBehavior(mode == GridOpRowMode ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// Set when an editor opens and cleared when it closes.
bool GridControl::EditMode() const { return editing_; }

void GridControl::SetEditMode(bool on)
{
    // Turning edit mode off commits and closes any editor.
    if (!on) {
        finishEdit();
        return;
    }
    // Only one editor at a time, never in a batch, and only on a grid with rows.
    if (editing_ || model_->batch || ActiveRow() < 1)
        return;
    // The view's current index is brought to the active cell first, so the editor opens there.
    restoreCurrent();
    edit(model_->index(ActiveRow() - 1, ActiveCol() - 1));
}

// A row without a height of its own reports the default.
double GridControl::RowHeight(int row) const
{
    if (row >= 1 && row <= MaxRows() && model_->rows[size_t(row - 1)].height >= 0)
        return model_->rows[size_t(row - 1)].height;
    return verticalHeader()->defaultSectionSize();
}

// A negative height is ignored.
void GridControl::SetRowHeight(int row, double h)
{
    if (h < 0)
        return;
    if (row == -1) {
        // Row -1 sets the default and drops every row's own height.
        verticalHeader()->setDefaultSectionSize(int(std::lround(h)));
        for (auto& r : model_->rows)
            r.height = -1;
        model_->heightsDirty = true;
        if (!model_->batch)
            syncView();
        return;
    }
    if (row < 1 || row > MaxRows())
        return;
    model_->rows[size_t(row - 1)].height = h;
    // A row the view has not been told about yet gets its height in syncView.
    if (model_->batch || row > model_->pubRows) {
        model_->heightsDirty = true;
        return;
    }
    // The height is rounded to whole pixels.
    const int want = int(std::lround(h));
    if (verticalHeader()->sectionSize(row - 1) != want)
        verticalHeader()->resizeSection(row - 1, want);
}

// Publishes what a batch left, unless a batch is still running, and repaints.
void GridControl::Refresh()
{
    if (!model_->batch)
        syncView();
    viewport()->update();
}

// ---- actions ----------------------------------------------------------------

void GridControl::Action(GridAction a)
{
    const Range g = range();
    switch (a) {
    // moveActive checks the bounds and asks for the move.
    case GridAction::ActivateCell:
        moveActive(col_, row_);
        return;
    case GridAction::SelectBlock: {
        const int r1 = std::max(g.r1, 1);
        if (g.c1 > g.c2 || r1 > g.r2 || model_->batch)
            return;
        // In row mode the first row of the block becomes current, after the move is asked, and the
        // whole rows are selected.
        if (opMode_ == GridOpRowMode) {
            if (!requestMove(ActiveCol() ? ActiveCol() : 1, r1))
                return;
            activeRow_ = r1;
            settingCurrent_ = true;
            selectionModel()->setCurrentIndex(model_->index(r1 - 1, ActiveCol() - 1), QItemSelectionModel::NoUpdate);
            selectionModel()->select(QItemSelection(model_->index(r1 - 1, 0), model_->index(g.r2 - 1, MaxCols() - 1)),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            settingCurrent_ = false;
            scrollTo(model_->index(r1 - 1, ActiveCol() - 1));
        } else {
            // In cell mode the block is selected and the active cell stays where it was.
            settingCurrent_ = true;
            selectionModel()->select(QItemSelection(model_->index(r1 - 1, g.c1 - 1), model_->index(g.r2 - 1, g.c2 - 1)),
                                     QItemSelectionModel::ClearAndSelect);
            settingCurrent_ = false;
        }
        return;
    }
    case GridAction::DeleteRow: {
        // Outside block mode only row_ is deleted.
        const int r1 = blockMode_ ? g.r1 : row_;
        const int r2 = blockMode_ ? g.r2 : row_;
        if (r1 < 1 || r1 > MaxRows() || r2 < r1)
            return;
        finishEdit();
        const int n = std::min(r2, MaxRows()) - r1 + 1;
        structuring_ = true;
        model_->removeRowsAt(r1, n);
        // As many blank rows are appended as were removed, so MaxRows stays the same. Deleting
        // rows 3 and 4 of 10 moves rows 5 to 10 up to 3 to 8 and leaves rows 9 and 10 blank.
        for (int i = 0; i < n; ++i)
            model_->appendBlankRow();
        structuring_ = false;
        restoreCurrent();
        return;
    }
    case GridAction::InsertRow: {
        if (row_ < 1 || row_ > MaxRows())
            return;
        finishEdit();
        structuring_ = true;
        // The last row is removed before a blank row goes in at row_, so the count stays the same
        // and the last row's content is lost.
        model_->removeRowsAt(MaxRows(), 1);
        model_->insertRowsAt(row_, 1);
        structuring_ = false;
        restoreCurrent();
        return;
    }
    case GridAction::ClearText: {
        const int r1 = std::max(g.r1, 1);
        for (int r = r1; r <= g.r2; ++r)
            for (int c = g.c1; c <= g.c2; ++c) {
                GridCell& x = model_->cell(c, r);
                // Values and bad text are cleared; types, colours, locks and borders stay.
                x.value.clear();
                x.clearBadText();
            }
        model_->cellsChanged(g.c1, r1, g.c2, g.r2);
        return;
    }
    case GridAction::DrawBorders: {
        const int r1 = std::max(g.r1, 1);
        for (int r = r1; r <= g.r2; ++r)
            for (int c = g.c1; c <= g.c2; ++c) {
                GridCell& x = model_->cell(c, r);
                if (!x.extra)
                    x.extra = std::make_unique<CellExtra>();
                x.extra->borderType = borderType_;
                x.extra->borderStyle = borderStyle_;
                x.extra->borderColor = borderColor_;
            }
        model_->cellsChanged(g.c1, r1, g.c2, g.r2);
        return;
    }
    case GridAction::CopyBlock: {
        const int r1 = std::max(g.r1, 1);
        // Needs a source and a destination cell.
        if (g.c1 > g.c2 || r1 > g.r2 || destCol_ < 1 || destRow_ < 1)
            return;
        // The source is cloned before anything is written, so a destination that overlaps the
        // source still receives the original cells.
        std::vector<std::vector<GridCell>> copy;
        for (int r = r1; r <= g.r2; ++r) {
            copy.emplace_back();
            for (int c = g.c1; c <= g.c2; ++c)
                copy.back().push_back(model_->cell(c, r).clone());
        }
        for (size_t i = 0; i < copy.size(); ++i)
            for (size_t j = 0; j < copy[i].size(); ++j) {
                const int c = destCol_ + int(j), r = destRow_ + int(i);
                // Cells that would fall outside the grid are skipped.
                if (model_->has(c, r))
                    model_->cell(c, r) = std::move(copy[i][j]);
            }
        // cellsChanged clamps this range to the grid.
        model_->cellsChanged(destCol_, destRow_, destCol_ + g.c2 - g.c1, destRow_ + g.r2 - r1);
        return;
    }
    }
}

// Loads whole rows starting at firstRow, one GridRowLoad per row. Rows past MaxRows are dropped.
void GridControl::LoadRows(int firstRow, const std::vector<GridRowLoad>& rows, double height)
{
    if (rows.empty() || firstRow < 1)
        return;
    const int nCols = MaxCols();
    const int last = std::min(firstRow + int(rows.size()) - 1, MaxRows());
    for (int r = firstRow; r <= last; ++r) {
        const GridRowLoad& load = rows[size_t(r - firstRow)];
        GridRowData& data = model_->rows[size_t(r - 1)];
        // The row is emptied first, so a short line leaves its later cells empty, unlike SetClip.
        for (GridCell& x : data.cells) {
            x.value.clear();
            x.clearBadText();
        }
        // The values as SetClip writes one line of a clip. A row that is
        // not plain UTF-8 goes through the QString the clip would be, which
        // decides what its stray bytes become.
        const bool plain = isPlainUtf8(load.values);
        // Text that is not plain UTF-8 goes through a QString and back, so its bytes become what
        // that conversion makes of them.
        const std::string normalized = plain ? std::string() : QString::fromStdString(load.values).toStdString();
        const std::string_view clip = plain ? std::string_view(load.values) : std::string_view(normalized);
        // Only the first line of the values is used.
        size_t end = clip.find('\n');
        if (end == std::string_view::npos)
            end = clip.size();
        if (end > 0 && clip[end - 1] == '\r')
            --end;
        size_t p = 0;
        for (int c = 1; c <= nCols; ++c) {
            size_t tab = clip.find('\t', p);
            if (tab == std::string_view::npos || tab > end)
                tab = end;
            // Fields are assigned as values: a combo box reads an index before any item's text.
            model_->assign(c, r, clip.substr(p, tab - p), false);
            if (tab >= end)
                break;
            p = tab + 1;
        }
        // A foreground colour applies to every cell of the row as its own setting.
        if (load.fore.isValid()) {
            const QRgb v = load.fore.rgb();
            for (GridCell& x : data.cells) {
                x.own |= OwnFore;
                x.fore = v;
            }
        }
        // A blockCol1 of 0 or less means the row has no block.
        const int b1 = std::max(load.blockCol1, 1), b2 = std::min(load.blockCol2, nCols);
        if (load.blockCol1 > 0) {
            for (int c = b1; c <= b2; ++c) {
                GridCell& x = data.cells[size_t(c - 1)];
                x.own |= OwnLock;
                x.lock = load.blockLock;
                // The block gets a background only when its colour is valid.
                if (load.blockBack.isValid()) {
                    x.own |= OwnBack;
                    x.back = load.blockBack.rgb();
                }
                if (load.blockBorderType) {
                    if (!x.extra)
                        x.extra = std::make_unique<CellExtra>();
                    x.extra->borderType = load.blockBorderType;
                    x.extra->borderStyle = load.blockBorderStyle;
                    x.extra->borderColor = load.blockBorderColor;
                }
            }
        }
        // A negative height leaves the row's own height unchanged.
        if (height >= 0)
            data.height = height;
    }
    if (height >= 0)
        model_->heightsDirty = true;
    model_->cellsChanged(1, firstRow, nCols, last);
    // Outside a batch the view is updated at once, including any new heights.
    if (!model_->batch)
        syncView();
}

std::vector<int> GridControl::SelectedRows() const
{
    std::set<int> rows;
    // Each row of every selected range counts once and only when IsSelected(1, r) holds, so the
    // operation mode decides. The rows come back ascending.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top() + 1; r <= range.bottom() + 1; ++r)
            if (!rows.count(r) && IsSelected(1, r))
                rows.insert(r);
    return {rows.begin(), rows.end()};
}

void GridControl::SetSelectedRows(const std::vector<int>& rows)
{
    // Nothing is selected in a batch or without columns.
    if (model_->batch || MaxCols() < 1)
        return;
    std::vector<int> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    QItemSelection selection;
    for (std::size_t i = 0; i < sorted.size();) {
        // One range for each run of consecutive rows.
        std::size_t j = i;
        // The <= also merges repeated rows: {5, 2, 3, 3, 9} gives the ranges 2 to 3, 5, and 9.
        while (j + 1 < sorted.size() && sorted[j + 1] <= sorted[j] + 1)
            ++j;
        const int top = std::max(sorted[i], 1);
        // Rows are clamped to what the view knows.
        const int bottom = std::min(sorted[j], model_->pubRows);
        if (top <= bottom)
            selection.select(model_->index(top - 1, 0), model_->index(bottom - 1, MaxCols() - 1));
        i = j + 1;
    }
    settingCurrent_ = true;
    // The grid's own selection does not ask to move.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    settingCurrent_ = false;
}

bool GridControl::IsSelected(int col, int row) const
{
    // A row the view has not been told about is never selected.
    if (row < 1 || row > MaxRows() || row > model_->pubRows)
        return false;
    // Column 0, and column 1 in row mode, ask about the whole row.
    if (col == 0 || (opMode_ == GridOpRowMode && col == 1))
        return selectionModel()->isRowSelected(row - 1, {})
            || (opMode_ == GridOpRowMode && selectionModel()->isSelected(model_->index(row - 1, 0)));
    if (col < 1 || col > MaxCols())
        return false;
    return selectionModel()->isSelected(model_->index(row - 1, col - 1));
}

// ---- moving the active cell ------------------------------------------------

bool GridControl::requestMove(int newCol, int newRow)
{
    // A click's move is asked once in mousePressEvent; the selection model's second request for
    // the same cell passes here without asking again.
    if (moveApproved_ && approvedCol_ == newCol && approvedRow_ == newRow) {
        moveApproved_ = false;
        return true;
    }
    // The open edit is committed first, so its OnEditMode and OnChange come before the leave
    // events.
    finishEdit();
    const int oc = ActiveCol(), orow = ActiveRow();
    if (oc == newCol && orow == newRow)
        return true;
    bool cancel = false;
    // Cancel in OnLeaveCell keeps the cell where it is, and OnLeaveRow does not run.
    if (OnLeaveCell && oc > 0 && orow > 0) {
        OnLeaveCell(oc, orow, newCol, newRow, cancel);
        if (cancel)
            return false;
    }
    if (newRow != orow) {
        if (OnLeaveRow && orow > 0) {
            // Tells the handler whether the row being left and the one entered are the last, and
            // whether a cell of the old row changed.
            OnLeaveRow(orow, orow == MaxRows(), rowChanged_, newRow, newRow == MaxRows(), cancel);
            if (cancel)
                return false;
        }
        // The change flag starts again for the row being entered.
        rowChanged_ = false;
    }
    return true;
}

void GridControl::moveActive(int col, int row)
{
    // A move outside the grid is ignored.
    if (col < 1 || row < 1 || col > MaxCols() || row > MaxRows())
        return;
    if (!requestMove(col, row))
        return;
    activeCol_ = col;
    activeRow_ = row;
    // In a batch only the active cell is remembered.
    if (model_->batch)
        return;
    settingCurrent_ = true;
    const QModelIndex ix = model_->index(row - 1, col - 1);
    // Only the cursor moves. A selected row is one the user chose for the
    // screen's run: the program putting its cursor on a cell (after a
    // reload, on a faulty cell) must neither choose that row for the user
    // nor drop what the user chose.
    selectionModel()->setCurrentIndex(ix, QItemSelectionModel::NoUpdate);
    settingCurrent_ = false;
    // The cell is scrolled into view.
    scrollTo(ix);
}

void GridControl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Follows the view's moves, except while rows change or during a batch.
    if (current.isValid() && !structuring_ && !model_->batch) {
        activeCol_ = current.column() + 1;
        activeRow_ = current.row() + 1;
    }
    QTableView::currentChanged(current, previous);
}

void GridControl::finishEdit()
{
    QWidget* ed = delegate_->current;
    // Nothing happens unless an editor is open.
    if (!ed || state() != QAbstractItemView::EditingState)
        return;
    // The commit goes through setModelData to userCommit before the editor closes.
    commitData(ed);
    closeEditor(ed, QAbstractItemDelegate::NoHint);
}

void GridControl::userCommit(int col, int row, const QString& typed, bool asValue)
{
    if (!model_->has(col, row))
        return;
    GridCell& x = model_->cell(col, row);
    const std::string oldValue = x.value;
    const QString oldText = model_->textOf(col, row);
    // Closing an editor whose text was not changed counts as no change.
    if (!asValue && typed == oldText)
        return;
    const GridCellType t = model_->typeOf(col, row);
    if (t == GridCellType::Float || t == GridCellType::Integer) {
        double v = 0;
        // A number outside the column's range is refused. Text that does not read as a number goes
        // on to be kept as bad text.
        if (parseNumber(typed, v) && (v < model_->column(col).min || v > model_->column(col).max))
            return;   // out of the column's range: the cell keeps its value
    }
    // Typed text looks for an item's text first; a value from a combo box is an index.
    model_->assign(col, row, typed, !asValue);
    // A change is either a new stored value or new shown text, such as new bad text.
    if (x.value != oldValue || model_->textOf(col, row) != oldText) {
        pendingChange_ = true;
        rowChanged_ = true;
        model_->cellsChanged(col, row, col, row);
    }
}

bool GridControl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Edit mode starts only when the view passes from not editing into editing.
    const bool wasEditing = state() == QAbstractItemView::EditingState;
    const bool ok = QTableView::edit(index, trigger, event);
    // OnEditMode is called with 1 when an editor opens, and with 0 and the change flag when it
    // closes.
    if (ok && !wasEditing && !editing_ && state() == QAbstractItemView::EditingState) {
        editing_ = true;
        pendingChange_ = false;
        editCol_ = index.column() + 1;
        editRow_ = index.row() + 1;
        if (OnEditMode)
            OnEditMode(editCol_, editRow_, 1, false);
    }
    return ok;
}

void GridControl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Qt may ask twice for the same editor (a queued close after our own).
    const bool mine = editing_ && editor == delegate_->current;
    // Tab in a cell being edited ends the edit and leaves the grid, the
    // cursor and the selection where they are (see the constructor).
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool leave = next || hint == QAbstractItemDelegate::EditPreviousItem;
    // Tab hints are passed on as NoHint, so the view neither moves its current index nor opens the
    // next cell.
    QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    // Another close of an editor already closed fires nothing.
    if (mine) {
        editing_ = false;
        // The change flag is cleared before the callbacks, so a handler starting a new edit starts
        // clean.
        const bool changed = pendingChange_;
        pendingChange_ = false;
        if (OnEditMode)
            OnEditMode(editCol_, editRow_, 0, changed);
        // OnChange runs only when the edit changed the cell.
        if (changed && OnChange)
            OnChange(editCol_, editRow_);
    }
    // Focus moves on only when the grid itself still has it.
    if (leave && hasFocus())
        focusNextPrevChild(next);
}

// Null when no editor is open.
QWidget* GridControl::EditorWidget() const
{
    return editing_ ? delegate_->current.data() : nullptr;
}

void GridControl::openComboList()
{
    if (auto* cb = qobject_cast<QComboBox*>(delegate_->current.data()))
        cb->showPopup();
}

bool GridControl::openActiveCombo()
{
    if (ActiveRow() < 1 || ActiveCol() < 1
        || !delegate_->isOpenableCombo(model_->index(ActiveRow() - 1, ActiveCol() - 1)))
        return false;
    // Opens the editor on the active cell and then its list.
    SetEditMode(true);
    openComboList();
    return true;
}

// ---- keys and mouse ---------------------------------------------------------

int GridControl::KeyCodeOf(int k, const QString& text)
{
    // Maps a Qt key to a numeric code: the keys listed get fixed codes, digits and letters keep
    // their ASCII codes, since Qt::Key_A is 0x41.
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    // F1 gives 112 and F5 gives 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    // Any other single ASCII character gives its upper-case code, ';' giving 59; anything else
    // gives 0.
    if (text.size() == 1 && text[0].unicode() < 128)
        return text[0].toUpper().unicode();
    return 0;
}

void GridControl::PreviewKeyDown(QKeyEvent* e, bool& dropped)
{
    // Cleared first, so this very event is not skipped as seen already.
    previewedKey_ = nullptr;
    // The key is dropped when fireKeyDown gives 0.
    dropped = fireKeyDown(e) == 0;
    // When the same event later reaches the grid or its editor, it is not fired again.
    previewedKey_ = e;
}

// Gives -1 for an event fired already or a key without a code, and otherwise code as it stands
// after OnKeyDown. Callers drop the key on 0.
int GridControl::fireKeyDown(QKeyEvent* e)
{
    if (e == previewedKey_)
        return -1;   // raised already by the screen's key preview
    int code = KeyCodeOf(e->key(), e->text());
    // Without a handler a key that has a code goes on.
    if (!OnKeyDown || code == 0)
        return code ? code : -1;
    // Modifier bits: 1 for Shift, 2 for Control, 4 for Alt.
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    OnKeyDown(code, shift);
    return code;
}

void GridControl::keyPressEvent(QKeyEvent* e)
{
    // A key typed into a cell editor reached OnKeyDown through the editor's
    // filter already; here it only travels on to the screen.
    QWidget* fw = QApplication::focusWidget();
    // Focus in a child means the key came from the editor, which the filter has already fired.
    const bool fromEditor = fw && fw != this && isAncestorOf(fw);
    // A key dropped by OnKeyDown goes no further.
    if (!fromEditor && fireKeyDown(e) == 0) {
        e->accept();
        return;
    }
    // Alt+Down opens the list of a combo-box cell, as on any combo box.
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier) && !editing_ && openActiveCombo()) {
        e->accept();
        return;
    }
    // The key that opens an editor is handed on to it; it has been seen.
    QKeyEvent* const before = forwardedKey_;
    // The key that opens an editor is passed on to it; eventFilter skips it as seen. Keeping the
    // earlier value restores it after nested calls.
    forwardedKey_ = e;
    QTableView::keyPressEvent(e);
    forwardedKey_ = before;
}

bool GridControl::eventFilter(QObject* o, QEvent* e)
{
    // Only keys sent to the open editor are fired here, except the one the grid forwarded.
    if (e->type() == QEvent::KeyPress && o == delegate_->current && e != forwardedKey_) {
        if (fireKeyDown(static_cast<QKeyEvent*>(e)) == 0)
            return true;
    }
    return QTableView::eventFilter(o, e);
}

void GridControl::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex ix = indexAt(e->position().toPoint());
    // A click on another cell is asked about before the view acts on it.
    if (ix.isValid() && (ix.column() + 1 != ActiveCol() || ix.row() + 1 != ActiveRow())) {
        // A refused move swallows the click, so neither the current cell nor the selection
        // changes.
        if (!requestMove(ix.column() + 1, ix.row() + 1)) {
            e->accept();
            return;
        }
        moveApproved_ = true;
        approvedCol_ = ix.column() + 1;
        approvedRow_ = ix.row() + 1;
    }
    // The view's move through the selection model finds the approval and does not ask again.
    QTableView::mousePressEvent(e);
    // Cleared in case the view did not move after all.
    moveApproved_ = false;
    // A click on the drop-down button of a combo-box cell opens its list.
    if (e->button() == Qt::LeftButton && ix.isValid() && ix.column() + 1 == ActiveCol() && ix.row() + 1 == ActiveRow()
        && delegate_->isOpenableCombo(ix)
        && GridDelegate::dropButtonRect(visualRect(ix)).contains(e->position().toPoint()))
        openActiveCombo();
}

void GridControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex ix = indexAt(e->position().toPoint());
    // OnDblClick runs before the view may open an editor.
    if (ix.isValid() && OnDblClick)
        OnDblClick(ix.column() + 1, ix.row() + 1);
    QTableView::mouseDoubleClickEvent(e);
}
