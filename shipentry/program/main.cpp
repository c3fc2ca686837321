// QV030102: start-up, then shut-down.
#include "bStartup.h"

#include <QApplication>

int Main()
{
    if (!InitEnvironment())
        return 1;   // refused start-up: ends without a further message
    CloseEnvironment();
    return 0;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetProgramId("QV030102");
    return Main();
}
