// QV030201: shipment status inquiry.
#include "bQV030201.h"
#include "ProgramEnd.h"
#include "QtJapanese.h"
#include "bStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The QApplication is built before any other call, since Qt widgets and the screens Main shows
    // need it to exist.
    QApplication app(argc, argv);
    LoadQtJapanese();
    InstallEndOnSignals();
    SetProgramId("QV030201");
    // Main's return value is handed back as the process exit status.
    return Main();
}
