// sc030310viewshot: renders the inquiry program's read-only shipment view
// SC030310 出荷照会 of one line to a PNG file, without a display, for
// documentation and review.
//
//   [QV_SYSTEM_DIR=DIR] build/bin/sc030310viewshot OUT.png [AccNo ShpSubNo AccSubNo] [--tab N]
//
// DIR is an installation folder (such as one made by qvdemo); without it
// the tool draws from a demo installation made for the run (ShotSetup.h).
// It draws offscreen unless QT_QPA_PLATFORM names a platform. Without a
// line, the first shipped line of the database is taken. --tab shows that
// remark tab (1 to 3) instead of the first. The view is opened as the
// status list opens it (the Dtl keys and ViewOpening); message boxes it
// raises are answered at once and printed to standard error.
#include "InquiryLinks.h"
#include "SC030310View.h"
#include "ShotSetup.h"
#include "bStartup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    UseOffscreenPlatformUnlessNamed();
    QApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    int tab = 1;
    if (args.size() >= 2 && args[args.size() - 2] == "--tab") {
        tab = std::atoi(args.back().c_str());
        args.resize(args.size() - 2);
    }
    if ((args.size() != 1 && args.size() != 4) || tab < 1 || tab > 3) {
        std::fprintf(stderr, "usage: sc030310viewshot OUT.png [AccNo ShpSubNo AccSubNo] [--tab 1|2|3]\n");
        return 2;
    }
    const ShotDemoInstallation demo("sc030310viewshot");
    if (!demo.ok() || !OpenShotInstallation("sc030310viewshot"))
        return 1;

    const std::optional<ShotLineKey> key = ShotLine(args, "sc030310viewshot");
    if (!key) {
        CloseEnvironment();
        return 1;
    }
    DtlAccNo = key->accNo;
    DtlShpSubNo = static_cast<std::int16_t>(key->shpSubNo);
    DtlAccSubNo = static_cast<std::int16_t>(key->accSubNo);

    bool written = false;
    {
        ViewOpening = 1;
        SC030310View view;
        written = SaveDetailShot(view, args[0], tab, "sc030310viewshot");
        if (written)
            std::printf("%s: line %.0f-%d-%d, remark tab %d\n", args[0].c_str(), DtlAccNo, DtlAccSubNo,
                        DtlShpSubNo, tab);
    }
    CloseEnvironment();
    return written ? 0 : 1;
}
