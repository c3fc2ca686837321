// The report print object: one print job at a time with a page set-up in
// millimetres, fonts, texts placed left, right or centred, boxes and rules,
// the line height, the page number, the job title and the user's cancel
// request. It stands in for the print component the list reports have
// always printed through, with the same members and arguments.
//
// Geometry: every position is in millimetres from the top-left corner of
// the printable area given to BeginPrint, x to the right, y downward; the y
// of a text is the top of its line. The area sits on the sheet at the two
// offsets; nothing is clipped at its edges (the sheet clips). Font sizes
// are points. Texts take a Variant: a number prints in its plain decimal
// form (Variant::toString), Null prints nothing.
//
// The job is recorded (PrintDocument.h) and handed to the output service at
// EndPrint (PrintOutput.h: preview, PDF files, or the test recording). An
// object destroyed before EndPrint drops its job.
//
// Failures: a member that fails sets the run-time error (number and text,
// bMessage.h) and answers False; the object keeps the first error since
// ClearError in Error(), and only that one reaches the run-time error, so
// ShowErrMsg reports the failure that stopped the caller's steps. Members
// still work after a failure. A caller that traps errors the way the frame
// does tests Failed() after its steps and calls ClearError() when it has
// handled them, e.g.
//     ClearRuntimeError(); printer.ClearError();
//     if (!printer.BeginPrint(...)) { if (printer.Failed()) ShowErrMsg("印刷ｴﾗｰ", ""); return false; }
// Calls after EndPrint, or without a begun job, fail with error 5.
#pragma once

#include "PrintOutput.h"
#include "Variant.h"
#include "bMessage.h"

#include <memory>
#include <optional>
#include <string>

class PrintK {
public:
    PrintK();
    ~PrintK();
    PrintK(const PrintK&) = delete;
    PrintK& operator=(const PrintK&) = delete;

    // Starts a job on its first page. paperKind: 8 A3, 9 A4, 11 A5, 12 B4,
    // 13 B5; orientation 1 portrait, 2 landscape (anything else: error 5).
    // The area is (offsetX, offsetY) mm from the sheet's corner, width ×
    // height mm. The two options are recorded and select nothing. False
    // when the job did not begin: without an error when the output
    // declined it, with one when it cannot begin (error 75: the print
    // folder of file mode cannot be written).
    bool BeginPrint(const std::string& title, int paperKind, int orientation, double offsetX, double offsetY,
                    double width, double height, bool option1, bool option2);

    std::string PrintName() const;     // the title given to BeginPrint
    double ContentsWidth() const;      // the area, mm
    double ContentsHeight() const;
    double CharHeight() const;         // line height of the current font, mm
    int PageCount() const;             // 1 on the first page, +1 a NewPagePrint; 0 without a job

    // The font of the texts printed after it (before BeginPrint too). The
    // flags: bold, italic, underline, strikeout. Until the first SetFont:
    // "ＭＳ 明朝" 9 pt.
    bool SetFont(const std::string& face, double points, bool bold, bool italic, bool underline,
                 std::optional<bool> strikeout = std::nullopt);

    // The text starts at x, its top at y.
    bool XYPrint(double x, double y, const Variant& text);
    // The text ends at x. False, with nothing printed, when it would start
    // left of the area (x − its width < 0).
    bool RXYPrint(double x, double y, const Variant& text);
    // The text is centred between x1 and x2.
    bool MXYPrint(double x1, double x2, double y, const Variant& text);
    // A frame with its top-left corner at (x, y); black rules of 0.2 mm.
    bool DrawBox(double x, double y, double width, double height);
    // A rule from (x, y) to (x + extent, y).
    bool DrawHLine(double x, double y, double extent);

    bool NewPagePrint();
    // The last page is finished and the job goes to the output; the
    // preview, when shown, is closed before this returns. False with the
    // error when the output could not take it (its PDF not written, the
    // printer refused it); Delivery() then says None.
    bool EndPrint();
    // Where the job ended last went: a printer, a file, or nowhere (the
    // preview closed unprinted, the user stopped it). None until a job
    // ends.
    PrintDelivery Delivery() const;
    // True once the user asked to stop the job (the box "印刷中…" and its
    // button "中止"); programs poll it between lines.
    bool Cancel();

    bool Failed() const { return error_.number != 0; }
    const RuntimeError& Error() const { return error_; }
    // Forgets the object's error and the run-time error.
    void ClearError();

    // The job being recorded (or the last one begun), for tests and tools.
    const PrintDocument* Document() const;

private:
    template <class MakeArgs>
    bool enter(const char* member, MakeArgs&& makeArgs, const char* forms);
    bool fail(const char* member, std::vector<Variant> args, const char* forms, int number,
              const std::string& description);
    bool printText(const char* member, TextAnchor anchor, double x1, double x2, double y, const Variant& text,
                   std::vector<Variant> args, const char* forms);

    std::unique_ptr<PrintSession> session_;
    bool open_ = false;                // BeginPrint True, EndPrint not yet
    const PrintFontMeasure& measure() const;

    PrintFontSpec font_;
    int fontIndex_ = -1;               // font_ in the document, -1 until used
    mutable const PrintFontMeasure* measure_ = nullptr; // font_'s, once asked
    RuntimeError error_;
};
