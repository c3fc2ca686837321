// QV030201: shipment status inquiry.
#include "bQV030201.h"
#include "bStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetProgramId("QV030201");
    return Main();
}
