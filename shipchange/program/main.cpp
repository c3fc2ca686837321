// QV030104: shipment change and cancellation.
#include "bQV030104.h"
#include "ProgramEnd.h"
#include "QtJapanese.h"
#include "bStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The QApplication object must exist before any Qt setup below and lives until Main returns.
    QApplication app(argc, argv);
    LoadQtJapanese();
    InstallEndOnSignals();
    SetProgramId("QV030104");
    return Main();
}
