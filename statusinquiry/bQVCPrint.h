// The inquiry program's frame for its printed list reports: one print job
// at a time through the report print object (PrintK.h), with the same
// heading on top of every page (the report's title centred, the date and
// time the job began on the right) and the same foot at the bottom (the
// page number centred, our company's name on the right).
//
// Calling order: BeginReport, then NewReportPage any number of times while
// the report prints its own texts through ReportPrinter, then EndReport.
// A report that finds nothing never begins a job; a BeginReport that
// answers false leaves no job to end.
//
// Geometry: millimetres from the top-left corner of the printable area, A4
// landscape, the area 277 x 185 mm placed 15 and 10 mm from the sheet's
// corner; y is the top of a text line. Every text of the frame is in
// "ＭＳ 明朝"; the heading leaves the font at 9 pt for the report's texts.
//
// Failures: the start of a job tells the user, with one "印刷ｴﾗｰ" box
// naming the run-time error (a print folder that cannot be written, a
// member that fails while the first heading is printed); a BeginPrint that
// merely declines (the user closed the printer choice) shows nothing. So
// does the end of a job that reached neither paper nor a file (its PDF
// could not be written: a full disk, a folder gone; the printer refused
// it), with the reason and the report's name. NewReportPage swallows its
// errors, and EndReport those of the last foot, answering false; the
// reports go on regardless. Each operation clears the print object's error
// once it has dealt with it, so a report that tests ReportPrinter->Failed()
// after its own calls sees only its own failures.
#pragma once

#include "PrintK.h"

#include <memory>
#include <string>

inline constexpr const char* kReportFontFace = "ＭＳ 明朝";

// The print object of the current job; empty before the first job and
// after EndReport. Reports print their lines through it.
extern std::unique_ptr<PrintK> ReportPrinter;
// When the job began, "YYYY/MM/DD" and "HH:MM:SS": the same on every page
// however long the job takes.
extern std::string ReportDate;
extern std::string ReportTime;

// Notes the date and time, makes a new print object (dropping the last
// one), begins the job (paper kind 9 = A4, orientation 2 = landscape, the
// area above, the two options as given) and prints page 1's heading. True
// when the job began.
bool BeginReport(const std::string& title, int paperKind, int orientation, bool option1, bool option2);
// Foot of the page being left, a new page, its heading. False after a
// failure of any of them (no box).
bool NewReportPage();
// Foot of the last page and the end of the job; the print object is
// released in every case. True when the job reached a printer or a file;
// false when the user closed the preview without printing or saving it or
// stopped the job, after a failed foot (no box), or after the "印刷ｴﾗｰ" box
// of a job the output could not take.
bool EndReport();

// The "印刷ｴﾗｰ" box of a job that failed after it began: the print object's
// error and "帳票名 ： " with the report's title; the error is then
// forgotten.
void ShowReportPrintError(const std::string& title);

// The heading and the foot on the current page; they report nothing
// themselves (the operations above decide what a failure means).
void PrintReportHeader();
void PrintReportFooter();
