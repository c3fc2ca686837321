// QV030102: shipment entry.
#include "bQV030102.h"
#include "ProgramEnd.h"
#include "QtJapanese.h"
#include "bStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadQtJapanese();
    InstallEndOnSignals();
    // Sets the program id before Main runs, so everything Main starts sees QV030102.
    SetProgramId("QV030102");
    return Main();
}
