// QV030601: delivery slip and shipment information re-creation.
#include "bQV030601.h"
#include "ProgramEnd.h"
#include "QtJapanese.h"
#include "bStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadQtJapanese();
    InstallEndOnSignals();
    SetProgramId("QV030601");
    return Main();
}
