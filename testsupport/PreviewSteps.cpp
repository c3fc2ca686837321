/*
 * Takes the print layer out of test mode for a test and acts on the real preview and the dialogs
 * it opens. Each step is queued on a zero-delay timer and polls, handling events, until the dialog
 * it wants is the active modal widget. timers_ is the context of those timers, and a guard timer
 * closes every open modal window after twice the limit.
 */
#include "PreviewSteps.h"

#include "PrintOutput.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kLimitMs = 15000;

// Handles events until the modal window is a T; null after the limit.
template <class T>
T* waitForModal()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kLimitMs) {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()))
            return w;
        // qWait handles events while it waits, so the dialog can appear and the modal loop keeps
        // running.
        QTest::qWait(20);
    }
    return nullptr;
}

// The action of the preview's toolbar whose text Qt gives `source`, in
// whatever language Qt speaks.
QAction* previewAction(QPrintPreviewDialog* preview, const char* source)
{
    // Matching Qt's own translation of the English label finds the action whatever language is
    // loaded.
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", source);
    for (QAction* a : preview->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

DesktopPrinting::DesktopPrinting() : timers_(std::make_unique<QObject>())
{
    PrintOutput::setTestMode(false);
    // The guard: nothing stays open past the limit.
    QTimer::singleShot(kLimitMs * 2, timers_.get(), [] {
        while (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
}

DesktopPrinting::~DesktopPrinting()
{
    // Destroying the timers' context first cancels any pending step or guard before test mode
    // returns.
    timers_.reset();
    PrintOutput::setTestMode(true);
}

void DesktopPrinting::onNextPreview(std::function<void(QPrintPreviewDialog*)> act)
{
    QTimer::singleShot(0, timers_.get(), [act = std::move(act)] {
        if (QPrintPreviewDialog* preview = waitForModal<QPrintPreviewDialog>())
            act(preview);
    });
}

void PressEscape(QPrintPreviewDialog* preview)
{
    QTest::keyClick(preview, Qt::Key_Escape);
}

void SavePdfFromPreview(QPrintPreviewDialog* preview, const std::string& path)
{
    QAction* save = preview->findChild<QAction*>(QStringLiteral("savePdf"));
    if (!save)
        return;
    // Queued before trigger(), because trigger() opens the file dialog modally and does not return
    // until it closes. The timer fires inside that dialog's event loop.
    QTimer::singleShot(0, preview, [path] {
        if (auto* fd = waitForModal<QFileDialog>()) {
            fd->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(fd, "accept");
        }
    });
    save->trigger();
}

void PrintFromPreview(QPrintPreviewDialog* preview, const std::string& path)
{
    QAction* print = previewAction(preview, "Print");
    if (!print)
        return;
    QTimer::singleShot(0, preview, [path] {
        if (auto* dialog = waitForModal<QPrintDialog>()) {
            if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                file->setText(QString::fromStdString(path));
            dialog->accept();
        }
    });
    print->trigger();
}
