// Where printed jobs go: the output service behind the report print object
// (PrintK.h) and the graph printer (GraphPrinter.h).
//
// A job is recorded page by page (PrintDocument.h) and handed over whole
// when the program ends it (PrintK::EndPrint, GraphPrinter::EndDoc). The
// print object then tells where it went (Delivery(): a printer, a file, or
// nowhere), so a program says "印刷しました" only of a job that reached
// paper or a file.
//
//   Desktop (the default)  the preview window, titled with the job title,
//                          opens within the work area of its screen (the
//                          screen of the active window) with the whole page
//                          in view. Its print button opens the print dialog
//                          (the CUPS printers, "Print to File (PDF)"): the
//                          job reaches the printer once the dialog is
//                          confirmed and the printer takes it. Its toolbar
//                          action "PDF保存" writes the PDF to a chosen file
//                          (offered: ~/<title>_<yyyyMMdd_HHmmss>.pdf): the
//                          job reaches a file. A file that cannot be
//                          written shows the "印刷ｴﾗｰ" box with the reason
//                          and the preview stays. Closing the preview
//                          (Esc, its close button) without either drops the
//                          job: it reached nothing. A printer that refuses
//                          the job fails the end of the job.
//                          While a program records a job that takes more
//                          than half a second, the box "印刷中…" with the
//                          button "中止" shows the page reached; 中止 is what
//                          PrintK::Cancel reads (a report then finishes its
//                          page and ends, and the job is dropped), and the
//                          graph printer's next call fails with run-time
//                          error 18.
//   Files (QV_PRINT_DIR    no window at all: every job becomes
//   set, not empty)        $QV_PRINT_DIR/<program>_<title>_<yyyyMMdd-HHmmss>_<n>.pdf
//                          with n the first number from 1 whose name no
//                          directory entry has (a file, a folder, a link,
//                          dangling or not); the PDF is written beside it
//                          and takes the name only while the name is free
//                          (WholeFile.h), never through a link. The folder
//                          is created. A folder that cannot be created or
//                          written raises run-time error 75 when the job
//                          begins (PrintK::BeginPrint, GraphPrinter::
//                          SetScale), so the program's "印刷ｴﾗｰ" box shows
//                          at the start; a PDF that cannot be written at
//                          the end (a full disk: error 61) fails the end of
//                          the job with the reason and the file's name.
//   Test mode              (testsupport's main switches it on for every
//                          test program) never shows a window: each job is
//                          kept in memory with every call the program made
//                          on the print object, its arguments and its
//                          answer, page by page, and its document. A test
//                          can make BeginPrint answer False, make Cancel
//                          answer True after n calls, make the n-th call
//                          of a member fail with a run-time error, or say
//                          where the next job goes (as the user's choice in
//                          the preview). With QV_PRINT_DIR set, the PDF is
//                          written as well.
//
// Times in file names come from CurrentLocalTime (SetClockForTest).
#pragma once

#include "PrintDocument.h"
#include "Variant.h"
#include "bMessage.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// One call a program made on a print object, as a test reads it back.
struct PrintCall {
    std::string member;            // "XYPrint", "SetFont", "Cancel" ...
    std::vector<Variant> args;     // as passed; True is -1 and False 0
    int page = 1;                  // the page the call was made on
    // The call as one line, for comparing with a hand-written list:
    //   XYPrint(25, 5, "A") · RXYPrint(277, 0, "x") = True
    //   SetFont("ＭＳ 明朝", 9, False, False, False, False)
    //   FillBox(25, 40, 169, 48, &HCCCCCC) · Cancel = False
    //   NewPagePrint() = error 482
    // Texts stand in double quotes, numbers in their plain decimal form,
    // booleans as True/False, Null as Null; an answer (BeginPrint, RXYPrint,
    // Cancel) follows " = ", a failed call " = error <number>".
    std::string text;
    int errorNumber = 0;           // the run-time error the call raised
};

// Where a job went when it was handed over.
enum class PrintDelivery : std::uint8_t {
    None,      // nowhere: the preview was closed without printing or
               // saving, the user stopped the job, it drew nothing, or it
               // failed
    Printer,   // a printer took it (the print dialog's "Print to File" too)
    File,      // a PDF file: the preview's "PDF保存" or the print folder
};

struct PrintJob {
    enum class Kind { Report, Graph };
    Kind kind = Kind::Report;
    std::string program;           // ProgramId() when the job began
    PrintDocument document;
    std::vector<PrintCall> calls;  // test mode only
    bool ended = false;            // EndPrint / EndDoc handed it to the output
    bool cancelled = false;        // the user (or the test) asked to stop
    std::string file;              // the PDF written in file mode
    PrintDelivery delivery = PrintDelivery::None;

    // The calls' texts, all or those made on one page (1-based).
    std::vector<std::string> callTexts() const;
    std::vector<std::string> callTexts(int page) const;
    int pageCount() const { return static_cast<int>(document.pages.size()); }
};

namespace PrintOutput {

enum class Destination { Preview, Files };
// Files when QV_PRINT_DIR is set and not empty.
Destination destination();
std::string printDir();

void setTestMode(bool on);
bool testMode();

// ---- test mode ---------------------------------------------------------------

// Jobs begun since the last clear, in order; a job is listed from its
// first call, ended or not.
int jobCount();
const PrintJob& job(int index);       // 0-based
const PrintJob& lastJob();

// BeginPrint's next answers, taken in order; True when none is queued.
// False means "the job did not begin", with no error.
void setNextBeginPrintAnswer(bool answer);
// Cancel answers True once the job holds n calls (Cancel reads count as
// calls), or from its n-th read of Cancel on; 0 switches a rule off. Each
// job counts for itself. The graph printer has no Cancel: there the
// request makes the next call fail with run-time error 18.
void setCancelAfterCalls(int n);
void setCancelAtPoll(int n);
// The n-th call (1-based, counted over all jobs from now) of `member`
// fails: it records or draws nothing, raises run-time error `number` with
// `description` (the standard text when empty) and answers False.
void failCall(const std::string& member, int occurrence, int number,
              const std::string& description = {});
// Where the next jobs handed over without a print folder go, taken in
// order: as the user's choice in the preview (None: closed unprinted).
// Printer when none is queued.
void setNextDelivery(PrintDelivery delivery);
// Forgets the jobs, the queued answers, the cancel rules and the failures.
void clear();

// PDFs written in file mode by this process, in order.
const std::vector<std::string>& writtenFiles();

} // namespace PrintOutput

// ---- what the two print objects share (not for programs) ---------------------

// One job from its first call to its hand-over: the recording, the test
// script's answers, the desktop's progress box and the output.
class PrintSession {
public:
    PrintSession(PrintJob::Kind kind, const std::string& title);
    ~PrintSession();               // a job not finished is dropped
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

    PrintDocument& document() { return job_->document; }
    const PrintJob& job() const { return *job_; }

    // File mode: the print folder exists (created when missing) and takes a
    // new file. False with run-time error 75 set otherwise. Once true it is
    // not probed again.
    bool checkPrintDir();

    // Test mode: a failure the test set for this call (number 0: none).
    RuntimeError scriptedFailure(const std::string& member);
    bool nextBeginPrintAnswer();
    // The user's or the test's stop request, as of now; `poll` when the
    // program reads Cancel (the test's poll count).
    bool cancelRequested(bool poll);
    // Keeps the desktop's progress box alive; cheap, call on every member.
    void tick();
    void pageStarted(int page);

    bool recordingCalls() const { return record_; }
    // Test mode: keeps the call. `forms` gives each argument's form in
    // the call's text, one letter an argument: 'v' as its value, 'b' a
    // boolean (-1/0 shown True/False), 'h' a colour (&H...); missing
    // letters are 'v'; null `forms` records a property read (no
    // parentheses). `answer` ("True", "False" or "") follows " = ".
    void record(const char* member, std::vector<Variant> args, const char* forms = "",
                const char* answer = "", int errorNumber = 0);

    // Ends the job and hands the document to the output, unless `send` is
    // false or the job was cancelled (then it is dropped; test mode keeps
    // its recording either way); job().delivery tells where it went. False
    // with the run-time error set when the PDF of file mode cannot be
    // written or the printer refused the job.
    bool finish(bool send = true);
    bool finished() const { return finished_; }

private:
    std::shared_ptr<PrintJob> job_;
    bool record_ = false;
    bool finished_ = false;
    bool dirChecked_ = false;
    int cancelReads_ = 0;
    std::tm began_{};
    struct Progress;
    std::unique_ptr<Progress> progress_;
};
