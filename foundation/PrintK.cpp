/*
 * Carries out the report print object over a PrintSession and its PrintDocument. Each drawing
 * member first passes enter, which needs an open job, advances the session and asks for a scripted
 * failure while calls are recorded. It then appends one operation to the last page and records the
 * call with its arguments and form string. BeginPrint must come first: it creates the session,
 * sizes the sheet and area and opens page 1. EndPrint closes the job and hands it to the session.
 * Every failure goes through fail. The current font carries a cached document index and measure
 * handle, both reset when SetFont changes it.
 */
#include "PrintK.h"

namespace {

using Args = std::vector<Variant>;

// The arguments of a call as it is recorded, each copied once (a braced
// list would copy a text twice: into the list, then into the vector).
template <class... T>
Args argsOf(const T&... values)
{
    Args a;
    a.reserve(sizeof...(T));
    (a.emplace_back(values), ...);
    return a;
}

// Booleans are recorded the way the classic runtime holds them.
Variant B(bool b)
{
    return Variant(b ? -1 : 0);
}

// A right-aligned text that ends exactly at its width from the area's left
// edge still fits, whatever the last bit of a double says.
constexpr double kFitTolerance = 1e-6;

} // namespace

PrintK::PrintK() = default;
PrintK::~PrintK() = default;

bool PrintK::fail(const char* member, std::vector<Variant> args, const char* forms, int number,
                  const std::string& description)
{
    // The failed call is recorded with an empty result whenever a session exists; before the first
    // BeginPrint there is none, so nothing is recorded.
    if (session_)
        session_->record(member, std::move(args), forms, "", number);
    // Only the first error since ClearError is kept and passed to the run-time error; later
    // failures still answer False but overwrite neither.
    if (!error_.number) {
        error_ = {number, description.empty() ? RuntimeErrorText(number) : description};
        SetRuntimeError(error_.number, error_.description);
    }
    return false;
}

template <class MakeArgs>
bool PrintK::enter(const char* member, MakeArgs&& makeArgs, const char* forms)
{
    // Fails with kErrInvalidCall before BeginPrint and after EndPrint. The argument list is built
    // only on a failure or for a recorded call, so calls that are not recorded copy nothing.
    if (!open_)
        return fail(member, makeArgs(), forms, kErrInvalidCall, {});
    session_->tick();
    if (session_->recordingCalls()) {
        // A recording session can make this member fail with a chosen error.
        const RuntimeError e = session_->scriptedFailure(member);
        if (e.number)
            return fail(member, makeArgs(), forms, e.number, e.description);
    }
    return true;
}

void PrintK::ClearError()
{
    error_ = {};
    ClearRuntimeError();
}

const PrintDocument* PrintK::Document() const
{
    return session_ ? &session_->document() : nullptr;
}

bool PrintK::BeginPrint(const std::string& title, int paperKind, int orientation, double offsetX, double offsetY,
                        double width, double height, bool option1, bool option2)
{
    const auto args = [&] {
        return Args{title, paperKind, orientation, offsetX, offsetY, width, height, B(option1), B(option2)};
    };
    const char* forms = "vvvvvvvbb";
    const char* member = "BeginPrint";
    // A second BeginPrint while a job is open fails and leaves that job's session in place.
    if (open_)
        return fail(member, args(), forms, kErrInvalidCall, {});
    // The new session replaces the last one, so Document and Delivery then describe this job; the
    // cached font index belonged to the old document's font list, so it is reset.
    session_ = std::make_unique<PrintSession>(PrintJob::Kind::Report, title);
    fontIndex_ = -1;
    if (session_->recordingCalls()) {
        const RuntimeError e = session_->scriptedFailure(member);
        if (e.number)
            return fail(member, args(), forms, e.number, e.description);
    }
    double paperW = 0, paperH = 0;
    // The negated tests also reject NaN, so the area must be strictly positive.
    if (!PaperSizeMm(paperKind, paperW, paperH) || (orientation != 1 && orientation != 2) || !(width > 0)
        || !(height > 0))
        return fail(member, args(), forms, kErrInvalidCall, {});
    if (!session_->checkPrintDir()) {
        const RuntimeError e = CurrentRuntimeError();
        return fail(member, args(), forms, e.number, e.description);
    }
    // The output declined the job: False without an error, recorded with the result "False", and
    // the job stays closed.
    if (!session_->nextBeginPrintAnswer()) {
        if (session_->recordingCalls())
            session_->record(member, args(), forms, "False");
        return false;
    }

    PrintDocument& doc = session_->document();
    doc.title = title;
    doc.paperKind = paperKind;
    doc.landscape = orientation == 2;
    // PaperSizeMm gives portrait sizes, so landscape swaps them: A4 210 × 297 becomes a sheet 297
    // wide and 210 high.
    doc.sheetWidth = doc.landscape ? paperH : paperW;
    doc.sheetHeight = doc.landscape ? paperW : paperH;
    doc.placement = AreaPlacement::Offset;
    doc.areaLeft = offsetX;
    doc.areaTop = offsetY;
    doc.areaWidth = width;
    doc.areaHeight = height;
    // The job starts with exactly one empty page, which every drawing member appends to.
    doc.pages.assign(1, PrintPage{});
    if (session_->recordingCalls())
        session_->record(member, args(), forms, "True");
    open_ = true;
    session_->pageStarted(1);
    return true;
}

PrintDelivery PrintK::Delivery() const
{
    // None until the session has finished, even while a job is open.
    return session_ && session_->finished() ? session_->job().delivery : PrintDelivery::None;
}

std::string PrintK::PrintName() const
{
    return session_ ? session_->document().title : std::string();
}

double PrintK::ContentsWidth() const
{
    return open_ ? session_->document().areaWidth : 0.0;
}

double PrintK::ContentsHeight() const
{
    return open_ ? session_->document().areaHeight : 0.0;
}

const PrintFontMeasure& PrintK::measure() const
{
    // Looked up on first use and kept until SetFont changes the font.
    if (!measure_)
        measure_ = &PrintMeasure(font_);
    return *measure_;
}

double PrintK::CharHeight() const
{
    return measure().lineHeightMm();
}

int PrintK::PageCount() const
{
    return session_ ? static_cast<int>(session_->document().pages.size()) : 0;
}

bool PrintK::SetFont(const std::string& face, double points, bool bold, bool italic, bool underline,
                     std::optional<bool> strikeout)
{
    const auto args = [&] {
        Args a{face, points, B(bold), B(italic), B(underline)};
        if (strikeout)
            a.push_back(B(*strikeout));
        return a;
    };
    const char* forms = "vvbbbb";
    const char* member = "SetFont";
    // SetFont also works without a job; scripted failures and recording apply only while one is
    // open.
    const bool recording = open_ && session_->recordingCalls();
    if (recording) {
        const RuntimeError e = session_->scriptedFailure(member);
        if (e.number)
            return fail(member, args(), forms, e.number, e.description);
    }
    if (!(points > 0) || face.empty())
        return fail(member, args(), forms, kErrInvalidCall, {});
    PrintFontSpec font{face, points, bold, italic, underline, strikeout.value_or(false)};
    // The same font keeps the cached index and measure. A different one clears both, so the next
    // text adds it to the document's fonts and measures afresh.
    if (!(font == font_)) {
        font_ = std::move(font);
        fontIndex_ = -1;
        measure_ = nullptr;
    }
    if (recording)
        session_->record(member, args(), forms);
    return true;
}

bool PrintK::printText(const char* member, TextAnchor anchor, double x1, double x2, double y, const Variant& text,
                       std::vector<Variant> args, const char* forms)
{
    bool printed = true;
    if (!text.isNull()) {
        std::string s = text.toString();
        // Fails only when the text would start left of the area by more than the tolerance. With
        // x1 = 30, a width of 30 + 1e-10 still prints; a width of 31 gives −1 and adds nothing.
        if (anchor == TextAnchor::Right && x1 - measure().textWidthMm(s) < -kFitTolerance) {
            printed = false;
        } else if (!s.empty()) {
            PrintDocument& doc = session_->document();
            if (fontIndex_ < 0)
                fontIndex_ = doc.fontIndex(font_);
            PrintOp op;
            op.kind = PrintOp::Kind::Text;
            op.anchor = anchor;
            op.font = fontIndex_;
            op.x1 = x1;
            op.x2 = x2;
            op.y1 = y;
            op.text = std::move(s);
            doc.pages.back().ops.push_back(std::move(op));
        }
    }
    // Only a right-anchored call records a result, since only it can answer False.
    if (session_->recordingCalls())
        session_->record(member, std::move(args), forms,
                         anchor == TextAnchor::Right ? (printed ? "True" : "False") : "");
    return printed;
}

bool PrintK::XYPrint(double x, double y, const Variant& text)
{
    const auto args = [&] { return argsOf(x, y, text); };
    if (!enter("XYPrint", args, "vvv"))
        return false;
    // An empty list is passed when calls are not recorded, so nothing is copied for them.
    return printText("XYPrint", TextAnchor::Left, x, x, y, text,
                     session_->recordingCalls() ? args() : Args{}, "vvv");
}

bool PrintK::RXYPrint(double x, double y, const Variant& text)
{
    const auto args = [&] { return argsOf(x, y, text); };
    if (!enter("RXYPrint", args, "vvv"))
        return false;
    return printText("RXYPrint", TextAnchor::Right, x, x, y, text,
                     session_->recordingCalls() ? args() : Args{}, "vvv");
}

bool PrintK::MXYPrint(double x1, double x2, double y, const Variant& text)
{
    const auto args = [&] { return argsOf(x1, x2, y, text); };
    if (!enter("MXYPrint", args, "vvvv"))
        return false;
    // The result is ignored: only Right can fail the fit test, so MXYPrint always answers True
    // once the job is open.
    printText("MXYPrint", TextAnchor::Centre, x1, x2, y, text, session_->recordingCalls() ? args() : Args{},
              "vvvv");
    return true;
}

bool PrintK::DrawBox(double x, double y, double width, double height)
{
    const auto args = [&] { return argsOf(x, y, width, height); };
    if (!enter("DrawBox", args, "vvvv"))
        return false;
    PrintOp op;
    op.kind = PrintOp::Kind::Box;
    op.x1 = x;
    op.y1 = y;
    // A negative width or height gives a box the other way round, which the corners allow.
    op.x2 = x + width;
    op.y2 = y + height;
    session_->document().pages.back().ops.push_back(std::move(op));
    if (session_->recordingCalls())
        session_->record("DrawBox", args(), "vvvv");
    return true;
}

bool PrintK::DrawHLine(double x, double y, double extent)
{
    const auto args = [&] { return argsOf(x, y, extent); };
    if (!enter("DrawHLine", args, "vvv"))
        return false;
    PrintOp op;
    op.kind = PrintOp::Kind::Line;
    op.x1 = x;
    op.y1 = y;
    op.x2 = x + extent;
    op.y2 = y;
    session_->document().pages.back().ops.push_back(std::move(op));
    if (session_->recordingCalls())
        session_->record("DrawHLine", args(), "vvv");
    return true;
}

bool PrintK::NewPagePrint()
{
    const auto args = [] { return Args{}; };
    if (!enter("NewPagePrint", args, ""))
        return false;
    if (session_->recordingCalls())
        session_->record("NewPagePrint", {}, "");
    PrintDocument& doc = session_->document();
    // The new page is appended first, so size() − 2 is the previous page; its operation count is
    // reserved as the likely size of this one.
    doc.pages.emplace_back().ops.reserve(doc.pages[doc.pages.size() - 2].ops.size());
    session_->pageStarted(static_cast<int>(doc.pages.size()));
    return true;
}

bool PrintK::EndPrint()
{
    const auto args = [] { return Args{}; };
    if (!enter("EndPrint", args, ""))
        return false;
    // The job is closed before finish, so it stays closed even when the output fails, and later
    // calls fail with error 5.
    open_ = false;
    if (!session_->finish()) {
        const RuntimeError e = CurrentRuntimeError();
        return fail("EndPrint", {}, "", e.number, e.description);
    }
    if (session_->recordingCalls())
        session_->record("EndPrint", {}, "");
    return true;
}

bool PrintK::Cancel()
{
    // Without an open job it answers False with no error; it never passes enter, so no tick and no
    // scripted failure.
    if (!open_)
        return false;
    const bool cancelled = session_->cancelRequested(true);
    if (session_->recordingCalls())
        session_->record("Cancel", {}, nullptr, cancelled ? "True" : "False");
    return cancelled;
}
