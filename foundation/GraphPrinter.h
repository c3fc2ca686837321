// The system printer as the monthly graph prints on it: orientation, a
// user scale, a font, text at a current position, lines, boxes, filled
// boxes, dashed lines, new page and end of document.
//
// A document begins with the first call after construction or after
// EndDoc, and goes to the output service at EndDoc (PrintOutput.h:
// preview, PDF files, or the test recording). An object destroyed before
// EndDoc drops its document; EndDoc on a document that drew nothing sends
// nothing.
//
// Coordinates: SetScale(left, top, width, height) makes the user units span
// the printable area of the sheet (the whole sheet for a PDF, which has no
// margin, so SetScale(0, 0, 297, 210) on A4 landscape is 1 unit = 1 mm);
// until then a unit is a twip (1/1440 inch) from the area's corner. x to
// the right, y downward. Print puts the text's top-left corner at the
// current position. Font sizes are points and do not follow the scale.
// Rules and frames are black, 0.2 mm; dashed ones 1.5 mm on, 1 mm off.
// The sheet is A4.
//
// Failures: as PrintK's (the first error since ClearError is kept in
// Error() and set as the run-time error; members answer False). In file
// mode a print folder that cannot be written fails SetScale (or the first
// drawing call) with error 75. When the user stops the job with 中止 of
// the box "印刷中…", the next call fails with error 18 and EndDoc drops the
// document.
#pragma once

#include "PrintOutput.h"
#include "Variant.h"
#include "bMessage.h"

#include <cstdint>
#include <memory>
#include <string>

class GraphPrinter {
public:
    GraphPrinter();
    ~GraphPrinter();
    GraphPrinter(const GraphPrinter&) = delete;
    GraphPrinter& operator=(const GraphPrinter&) = delete;

    // The name of the documents that follow (preview title, file name);
    // the program's id when none is set. Not a call of the printer: it is
    // not recorded.
    void SetJobTitle(const std::string& title);

    // Orientation of the document; only before its first drawing call.
    bool SetLandscape(bool landscape = true);
    bool SetScale(double left, double top, double width, double height);
    bool SetFont(const std::string& name, double size, bool bold);
    bool SetCurrentXY(double x, double y);
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    // The text with its top-left corner at the current position; then the
    // current position moves to the scale's left edge one line lower.
    bool Print(const Variant& text);
    // A line from (x1, y1) to (x2, y2); the current position moves to its end.
    bool Line(double x1, double y1, double x2, double y2);
    // A black frame with corners (x1, y1) and (x2, y2).
    bool Box(double x1, double y1, double x2, double y2);
    // A box filled with the colour &H00BBGGRR, no frame.
    bool FillBox(double x1, double y1, double x2, double y2, std::uint32_t colour);
    bool SetDashed(bool dashed);
    bool NewPage();
    // Ends the document and hands it to the output. False with the error
    // when the output could not take it (its PDF not written, the printer
    // refused it).
    bool EndDoc();
    // Where the document ended last went: a printer, a file, or nowhere
    // (the preview closed unprinted, the user stopped it, nothing drawn).
    PrintDelivery Delivery() const;

    bool Failed() const { return error_.number != 0; }
    const RuntimeError& Error() const { return error_; }
    void ClearError();

    // The document being recorded (or the last one), for tests and tools.
    const PrintDocument* Document() const;

private:
    template <class MakeArgs>
    bool enter(const char* member, MakeArgs&& makeArgs, const char* forms, bool draws);
    bool fail(const char* member, std::vector<Variant> args, const char* forms, int number,
              const std::string& description);
    void record(const char* member, std::vector<Variant> args, const char* forms);
    bool shape(const char* member, PrintOp::Kind kind, double x1, double y1, double x2, double y2,
               std::uint32_t fill = 0);
    void applySheet();
    double mmX(double x) const;
    double mmY(double y) const;
    void addOp(PrintOp op);

    std::unique_ptr<PrintSession> session_;
    bool open_ = false;                // a document is being recorded
    bool drew_ = false;                // it holds a drawing
    std::string title_;
    bool landscape_ = false;
    bool userScale_ = false;
    double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
    double currentX_ = 0, currentY_ = 0;
    bool dashed_ = false;
    PrintFontSpec font_;
    int fontIndex_ = -1;
    RuntimeError error_;
};
