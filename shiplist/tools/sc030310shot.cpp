// sc030310shot: renders the shipment detail screen of one line to a PNG
// file, without a display, for documentation and review.
//
//   [QV_SYSTEM_DIR=DIR] build/bin/sc030310shot [--change] OUT.png [AccNo ShpSubNo AccSubNo]
//
// DIR is an installation folder (such as one made by qvdemo); without it
// the tool draws from a demo installation made for the run (ShotSetup.h).
// It draws offscreen unless QT_QPA_PLATFORM names a platform. Without a
// line, the first shipped line of the database is taken. --change opens
// the line in change mode with a pending edit made from its row, as the
// list does for a row set to 変更. Message boxes the screen raises are
// answered at once and printed to standard error.
#include "SC030310.h"
#include "SC030310Rules.h"
#include "ShotSetup.h"
#include "bEditedLines.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bStartup.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    UseOffscreenPlatformUnlessNamed();
    QApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    bool change = false;
    if (!args.empty() && args.front() == "--change") {
        change = true;
        args.erase(args.begin());
    }
    if (args.size() != 1 && args.size() != 4) {
        std::fprintf(stderr, "usage: sc030310shot [--change] OUT.png [AccNo ShpSubNo AccSubNo]\n");
        return 2;
    }
    const ShotDemoInstallation demo("sc030310shot");
    if (!demo.ok() || !OpenShotInstallation("sc030310shot"))
        return 1;

    const std::optional<ShotLineKey> key = ShotLine(args, "sc030310shot");
    if (!key) {
        CloseEnvironment();
        return 1;
    }

    LineAccNo = DtlAccNo = key->accNo;
    LineShpSubNo = key->shpSubNo;
    LineAccSubNo = key->accSubNo;
    DtlShpSubNo = static_cast<std::int16_t>(key->shpSubNo);
    DtlAccSubNo = static_cast<std::int16_t>(key->accSubNo);
    EntryMode = change ? EntryModeEdit : EntryModeView;
    if (change) {
        const ShipmentDetailRows rows = ReadShipmentDetail(key->accNo, key->shpSubNo, key->accSubNo);
        EditedLine(FindOrAppendEditedLine(key->accNo, DtlShpSubNo, DtlAccSubNo)) = rows.line;
    }

    bool written = false;
    {
        SC030310 screen;
        written = SaveDetailShot(screen, args[0], 1, "sc030310shot");
        if (written)
            std::printf("%s: line %.0f-%.0f-%.0f, %s mode\n", args[0].c_str(), key->accNo, key->accSubNo,
                        key->shpSubNo, change ? "change" : "view");
    }
    CloseEnvironment();
    return written ? 0 : 1;
}
