// Printing on the desktop in a test: the print layer's test mode off, so a
// job ends in the real print preview, and steps that act on the preview the
// way a user does (Esc, PDF保存, 印刷 with the print dialog confirmed).
//
// A step waits (handling events) until the window it acts on is the modal
// one, so no step depends on a guessed delay. Whatever is still open once
// the test's limit has passed is closed, so a fault cannot hang the run.
#pragma once

#include "ScopedEnv.h"

#include <functional>
#include <memory>
#include <string>

class QObject;
class QPrintPreviewDialog;

class DesktopPrinting {
public:
    // Test mode off and QV_PRINT_DIR unset until the object goes.
    DesktopPrinting();
    ~DesktopPrinting();
    DesktopPrinting(const DesktopPrinting&) = delete;
    DesktopPrinting& operator=(const DesktopPrinting&) = delete;

    // Runs `act` on the next print preview once it is the modal window.
    void onNextPreview(std::function<void(QPrintPreviewDialog*)> act);

private:
    ScopedEnv noPrintDir_{"QV_PRINT_DIR"};
    std::unique_ptr<QObject> timers_;
};

// What a user does in the preview.
void PressEscape(QPrintPreviewDialog* preview);
// "PDF保存", the file dialog given `path` and confirmed; the preview stays.
void SavePdfFromPreview(QPrintPreviewDialog* preview, const std::string& path);
// The preview's print button; the print dialog, its output file set to
// `path` ("Print to File (PDF)", the one printer of a machine without
// CUPS printers), confirmed. The preview closes.
void PrintFromPreview(QPrintPreviewDialog* preview, const std::string& path);
