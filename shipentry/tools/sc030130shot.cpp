// sc030130shot: renders the entry detail screen SC030130 of one shipment
// line to a PNG file, without a display, for documentation and review.
//
//   [QV_SYSTEM_DIR=DIR] build/bin/sc030130shot [--readonly] [--tab N] OUT.png [AccNo ShpSubNo AccSubNo]
//
// DIR is an installation folder (such as one made by qvdemo); without it
// the tool draws from a demo installation made for the run (ShotSetup.h).
// It draws offscreen unless QT_QPA_PLATFORM names a platform. Without a
// line, the first live line still to ship with an instructed quantity is
// taken. The line is handed over as the entry list hands it: its stored
// key, dates and quantities in the Line variables, editable unless
// --readonly. --tab N shows remark tab N (1 to 3). Message boxes the screen
// raises are answered at once and printed to standard error.
#include "SC030130.h"
#include "ShotSetup.h"
#include "bDAO.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bStartup.h"
#include "bValue.h"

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
    bool readOnly = false;
    int tab = 1;
    while (!args.empty() && args.front().rfind("--", 0) == 0) {
        if (args.front() == "--readonly") {
            readOnly = true;
            args.erase(args.begin());
        } else if (args.front() == "--tab" && args.size() > 1) {
            tab = std::atoi(args[1].c_str());
            args.erase(args.begin(), args.begin() + 2);
        } else {
            break;
        }
    }
    if ((args.size() != 1 && args.size() != 4) || tab < 1 || tab > 3) {
        std::fprintf(stderr, "usage: sc030130shot [--readonly] [--tab N] OUT.png [AccNo ShpSubNo AccSubNo]\n");
        return 2;
    }
    const ShotDemoInstallation demo("sc030130shot");
    if (!demo.ok() || !OpenShotInstallation("sc030130shot"))
        return 1;

    std::string where = "ShpSts = 1 And IndVal <> 0 And DpoFlg = 0";
    if (args.size() == 4)
        where = "AccNo = " + DecimalText(std::atof(args[1].c_str())) + " And ShpSubNo = " +
                DecimalText(std::atof(args[2].c_str())) + " And AccSubNo = " + DecimalText(std::atof(args[3].c_str()));
    RecordsetPtr rs = DBOpenRecordset("Select * From QVSP0010 Where " + where + " Order By AccNo, AccSubNo, ShpSubNo",
                                      true);
    if (!rs || RsEOF(rs)) {
        std::fprintf(stderr, "sc030130shot: no such line in the database\n");
        CloseEnvironment();
        return 1;
    }
    LineAccNo = rs->Field("AccNo").toDouble();
    LineShpSubNo = rs->Field("ShpSubNo").toDouble();
    LineAccSubNo = rs->Field("AccSubNo").toDouble();
    LinePayKeyNo = rs->Field("PayKeyNo").toString();
    LineAccHinCD = rs->Field("AccHinCD").toString();
    LineLimDate = rs->Field("LimDate").toString();
    LineShpDate = rs->Field("ShpDate").toString();
    LineArvExpDate = rs->Field("ArvExpDate").toString();
    LineIndVal = rs->Field("IndVal").toDouble();
    LineShpVal = rs->Field("ShpVal").toDouble();
    LinePayDstCD = rs->Field("PayDstCD").toString();
    RsClose(rs);
    DtlAccNo = readOnly ? LineAccNo : -1;

    bool written = false;
    {
        SC030130 screen;
        written = SaveDetailShot(screen, args[0], tab, "sc030130shot");
        if (written)
            std::printf("%s: line %.0f-%.0f-%.0f, %s, tab %d\n", args[0].c_str(), LineAccNo, LineAccSubNo,
                        LineShpSubNo, DtlAccNo == -1 ? "editable" : "read-only", tab);
    }
    CloseEnvironment();
    return written ? 0 : 1;
}
