/*
 * Records the graph printer's drawing calls into a PrintSession document, converting user or twip
 * coordinates into millimetres on the sheet. The first call after construction or after EndDoc
 * opens a fresh session through enter, which also runs the shared checks: a scripted test failure,
 * the user's stop, and the print folder for drawing calls. Each public member records itself only
 * after it has succeeded. A failure goes through fail, which records the call with its error
 * number and keeps the first error until ClearError. EndDoc closes the document and asks the
 * session to finish it, sending it only when something was drawn and the user did not stop the
 * job.
 */
#include "GraphPrinter.h"

#include "bStartup.h"

namespace {

using Args = std::vector<Variant>;

// 1440 twips to the inch over 25.4 mm to the inch, about 56.69 twips per millimetre; 1440 twips
// come out as 25.4 mm.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

// The recorded form of a boolean argument: true becomes -1 and false becomes 0.
Variant B(bool b)
{
    return Variant(b ? -1 : 0);
}

} // namespace

GraphPrinter::GraphPrinter() = default;
GraphPrinter::~GraphPrinter() = default;

void GraphPrinter::SetJobTitle(const std::string& title)
{
    title_ = title;
}

void GraphPrinter::ClearError()
{
    error_ = {};
    ClearRuntimeError();
}

PrintDelivery GraphPrinter::Delivery() const
{
    // None until the session reports it finished. Because enter replaces session_, the next
    // document's first call also brings this back to None until its own EndDoc.
    return session_ && session_->finished() ? session_->job().delivery : PrintDelivery::None;
}

const PrintDocument* GraphPrinter::Document() const
{
    // Null before the first call; afterwards the current document, or the last one until a new one
    // opens.
    return session_ ? &session_->document() : nullptr;
}

// Returns false so that every member can end with "return fail(...)".
bool GraphPrinter::fail(const char* member, std::vector<Variant> args, const char* forms, int number,
                        const std::string& description)
{
    // The failed call is written into the session whenever one exists, together with its error
    // number.
    if (session_)
        session_->record(member, std::move(args), forms, "", number);
    // Only the first error since ClearError is kept and set as the run-time error; later failures
    // are still recorded in the session.
    if (!error_.number) {
        // An empty description takes the standard text for the number.
        error_ = {number, description.empty() ? RuntimeErrorText(number) : description};
        SetRuntimeError(error_.number, error_.description);
    }
    return false;
}

void GraphPrinter::record(const char* member, std::vector<Variant> args, const char* forms)
{
    // Successful calls are written only while the session records calls. This assumes session_
    // exists, which it does after enter.
    if (session_->recordingCalls())
        session_->record(member, std::move(args), forms);
}

// Sets the sheet size in millimetres from the paper kind, swapping width and height for landscape.
// The printable area is made equal to the whole sheet.
void GraphPrinter::applySheet()
{
    PrintDocument& doc = session_->document();
    double w = 0, h = 0;
    PaperSizeMm(doc.paperKind, w, h);
    doc.landscape = landscape_;
    doc.sheetWidth = doc.areaWidth = landscape_ ? h : w;
    doc.sheetHeight = doc.areaHeight = landscape_ ? w : h;
}

// makeArgs is a lambda, so a call's arguments are built only when that call is recorded or fails.
template <class MakeArgs>
bool GraphPrinter::enter(const char* member, MakeArgs&& makeArgs, const char* forms, bool draws)
{
    // Opening a document drops any session kept from the previous document, so Delivery and
    // Document describe the new one from here on.
    if (!open_) {
        session_ = std::make_unique<PrintSession>(PrintJob::Kind::Graph, title_.empty() ? ProgramId() : title_);
        PrintDocument& doc = session_->document();
        // The paper kind must be set before applySheet, which reads it.
        doc.paperKind = 9;
        doc.placement = AreaPlacement::Printable;
        // A document starts with one empty page, so addOp always has a page to write to.
        doc.pages.assign(1, PrintPage{});
        applySheet();
        open_ = true;
        drew_ = false;
        // A font index refers to the old document's font table, so Print must look the font up
        // again.
        fontIndex_ = -1;
    }
    session_->tick();
    if (session_->recordingCalls()) {
        // A scripted failure makes the call fail before it changes anything.
        const RuntimeError e = session_->scriptedFailure(member);
        if (e.number)
            return fail(member, makeArgs(), forms, e.number, e.description);
    }
    if (session_->cancelRequested(false))
        return fail(member, makeArgs(), forms, kErrUserInterrupt, {});
    // Only calls that draw need a print folder that can be written.
    if (draws && !session_->checkPrintDir()) {
        const RuntimeError e = CurrentRuntimeError();
        return fail(member, makeArgs(), forms, e.number, e.description);
    }
    return true;
}

double GraphPrinter::mmX(double x) const
{
    // Without SetScale a unit is a twip: x = 2880 gives 50.8 mm.
    if (!userScale_)
        return x / kTwipsPerMm;
    // User units are mapped onto the area. After SetScale(0, 0, 297, 210) on a 297 mm wide area, x
    // = 100 gives (100 - 0) * 297 / 297 = 100 mm.
    return (x - scaleLeft_) * session_->document().areaWidth / scaleWidth_;
}

double GraphPrinter::mmY(double y) const
{
    if (!userScale_)
        return y / kTwipsPerMm;
    return (y - scaleTop_) * session_->document().areaHeight / scaleHeight_;
}

void GraphPrinter::addOp(PrintOp op)
{
    // Operations go on the last page, which is the one NewPage started most recently.
    session_->document().pages.back().ops.push_back(std::move(op));
    // drew_ makes EndDoc send the document and makes SetLandscape refuse from now on.
    drew_ = true;
}

bool GraphPrinter::SetLandscape(bool landscape)
{
    // The default true is recorded with no argument, and false as an explicit argument.
    const auto args = [&] { return landscape ? Args{} : Args{B(false)}; };
    if (!enter("SetLandscape", args, "b", false))
        return false;
    // A sheet turned under a drawing would move everything on it.
    if (drew_)
        return fail("SetLandscape", args(), "b", kErrInvalidCall, {});
    landscape_ = landscape;
    applySheet();
    record("SetLandscape", args(), "b");
    return true;
}

bool GraphPrinter::SetScale(double left, double top, double width, double height)
{
    const auto args = [&] { return Args{left, top, width, height}; };
    const char* forms = "vvvv";
    if (!enter("SetScale", args, forms, true))
        return false;
    // A zero width or height would make mmX or mmY divide by zero.
    if (width == 0 || height == 0)
        return fail("SetScale", args(), forms, kErrInvalidCall, {});
    userScale_ = true;
    scaleLeft_ = left;
    scaleTop_ = top;
    scaleWidth_ = width;
    scaleHeight_ = height;
    record("SetScale", args(), forms);
    return true;
}

bool GraphPrinter::SetFont(const std::string& name, double size, bool bold)
{
    const auto args = [&] { return Args{name, size, B(bold)}; };
    const char* forms = "vvb";
    if (!enter("SetFont", args, forms, false))
        return false;
    if (!(size > 0) || name.empty())
        return fail("SetFont", args(), forms, kErrInvalidCall, {});
    font_ = PrintFontSpec{name, size, bold, false, false, false};
    // Forgetting the index makes the next non-empty Print register the new font in the document.
    fontIndex_ = -1;
    record("SetFont", args(), forms);
    return true;
}

bool GraphPrinter::SetCurrentXY(double x, double y)
{
    const auto args = [&] { return Args{x, y}; };
    if (!enter("SetCurrentXY", args, "vv", false))
        return false;
    currentX_ = x;
    currentY_ = y;
    record("SetCurrentXY", args(), "vv");
    return true;
}

bool GraphPrinter::Print(const Variant& text)
{
    const auto args = [&] { return Args{text}; };
    if (!enter("Print", args, "v", true))
        return false;
    const std::string s = text.toString();
    // Empty text draws nothing, but the position still moves down a line below.
    if (!s.empty()) {
        // The font is registered at most once per SetFont, on its first text.
        if (fontIndex_ < 0)
            fontIndex_ = session_->document().fontIndex(font_);
        PrintOp op;
        op.kind = PrintOp::Kind::Text;
        op.font = fontIndex_;
        op.x1 = op.x2 = mmX(currentX_);
        op.y1 = mmY(currentY_);
        op.text = s;
        addOp(std::move(op));
    }
    const double lineMm = PrintLineHeightMm(font_);
    currentX_ = userScale_ ? scaleLeft_ : 0.0;
    // The line height is added in the current units. With a user scale of height 210 on a 210 mm
    // area, a 5 mm line adds 5 units; without a scale it adds 5 * 56.69, about 283.5 twips.
    currentY_ += userScale_ ? lineMm * scaleHeight_ / session_->document().areaHeight : lineMm * kTwipsPerMm;
    record("Print", args(), "v");
    return true;
}

bool GraphPrinter::shape(const char* member, PrintOp::Kind kind, double x1, double y1, double x2, double y2,
                         std::uint32_t fill)
{
    const bool filled = kind == PrintOp::Kind::FillBox;
    // Only FillBox records its colour as a fifth argument.
    const auto args = [&] {
        return filled ? Args{x1, y1, x2, y2, static_cast<long long>(fill)} : Args{x1, y1, x2, y2};
    };
    const char* forms = "vvvvh";
    if (!enter(member, args, forms, true))
        return false;
    PrintOp op;
    op.kind = kind;
    // Filled boxes are never dashed; only lines and frames follow SetDashed.
    op.dashed = dashed_ && !filled;
    // The top byte of the colour is dropped, leaving the &H00BBGGRR bits.
    op.colour = filled ? fill & 0xFFFFFFu : 0;
    op.x1 = mmX(x1);
    op.y1 = mmY(y1);
    op.x2 = mmX(x2);
    op.y2 = mmY(y2);
    addOp(std::move(op));
    // As the system printer does: the pen rests where the shape ended.
    currentX_ = x2;
    currentY_ = y2;
    record(member, args(), forms);
    return true;
}

bool GraphPrinter::Line(double x1, double y1, double x2, double y2)
{
    return shape("Line", PrintOp::Kind::Line, x1, y1, x2, y2);
}

bool GraphPrinter::Box(double x1, double y1, double x2, double y2)
{
    return shape("Box", PrintOp::Kind::Box, x1, y1, x2, y2);
}

bool GraphPrinter::FillBox(double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    return shape("FillBox", PrintOp::Kind::FillBox, x1, y1, x2, y2, colour);
}

bool GraphPrinter::SetDashed(bool dashed)
{
    const auto args = [&] { return Args{B(dashed)}; };
    if (!enter("SetDashed", args, "b", false))
        return false;
    dashed_ = dashed;
    record("SetDashed", args(), "b");
    return true;
}

bool GraphPrinter::NewPage()
{
    const auto args = [] { return Args{}; };
    if (!enter("NewPage", args, "", true))
        return false;
    // The call is recorded before the new page exists.
    record("NewPage", {}, "");
    PrintDocument& doc = session_->document();
    doc.pages.emplace_back();
    // A page break counts as drawing: the document will be sent, and its orientation can no longer
    // change.
    drew_ = true;
    // The session is given the count of pages, which is the new page's number.
    session_->pageStarted(static_cast<int>(doc.pages.size()));
    return true;
}

bool GraphPrinter::EndDoc()
{
    if (!open_)
        return true; // no document to end
    // The document is closed before anything can fail, so the next call opens a new one even when
    // this EndDoc fails.
    open_ = false;
    if (session_->recordingCalls()) {
        const RuntimeError e = session_->scriptedFailure("EndDoc");
        if (e.number) {
            // When a scripted failure hits EndDoc, the session is finished without sending.
            session_->finish(false);
            return fail("EndDoc", {}, "", e.number, e.description);
        }
    }
    record("EndDoc", {}, "");
    // A document the user stopped, or one without a drawing, is not sent.
    if (!session_->finish(drew_ && !session_->cancelRequested(false))) {
        // When finishing fails, the error comes from the current run-time error set during that
        // step.
        const RuntimeError e = CurrentRuntimeError();
        return fail("EndDoc", {}, "", e.number, e.description);
    }
    return true;
}
