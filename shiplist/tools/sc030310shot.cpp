// sc030310shot: renders the shipment detail screen of one line to a PNG
// file, without a display, for documentation and review.
//
//   QT_QPA_PLATFORM=offscreen QV_SYSTEM_DIR=DIR build/bin/sc030310shot [--change] OUT.png [AccNo ShpSubNo AccSubNo]
//
// DIR is an installation folder (such as one made by qvdemo). Without a
// line, the first shipped line of the database is taken. --change opens
// the line in change mode with a pending edit made from its row, as the
// list does for a row set to 変更. Message boxes the screen raises are
// answered at once and printed to standard error.
#include "MsgBox.h"
#include "SC030310.h"
#include "SC030310Rules.h"
#include "bDAO.h"
#include "bEditedLines.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bStartup.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void PrintBox(const MsgBoxRecord& box)
{
    std::fprintf(stderr, "message: %s\n", box.text.c_str());
}

} // namespace

int main(int argc, char** argv)
{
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
    MsgBoxService::setTestMode(true);
    MsgBoxService::setObserver(PrintBox);
    SetProgramId("SC030310SHOT");
    if (!InitEnvironment()) {
        std::fprintf(stderr, "sc030310shot: the installation could not be opened (QV_SYSTEM_DIR?)\n");
        return 1;
    }

    double accNo = 0, shpSubNo = 0, accSubNo = 0;
    if (args.size() == 4) {
        accNo = std::atof(args[1].c_str());
        shpSubNo = std::atof(args[2].c_str());
        accSubNo = std::atof(args[3].c_str());
    } else {
        RecordsetPtr rs = DBOpenRecordset(
            "Select AccNo, ShpSubNo, AccSubNo From QVSP0010 Where ShpSts = 3 And DpoFlg = 0 "
            "Order By AccNo, AccSubNo, ShpSubNo",
            true);
        if (!rs || RsEOF(rs)) {
            std::fprintf(stderr, "sc030310shot: no shipped line in the database\n");
            CloseEnvironment();
            return 1;
        }
        accNo = rs->Field("AccNo").toDouble();
        shpSubNo = rs->Field("ShpSubNo").toDouble();
        accSubNo = rs->Field("AccSubNo").toDouble();
        RsClose(rs);
    }

    LineAccNo = DtlAccNo = accNo;
    LineShpSubNo = shpSubNo;
    LineAccSubNo = accSubNo;
    DtlShpSubNo = static_cast<std::int16_t>(shpSubNo);
    DtlAccSubNo = static_cast<std::int16_t>(accSubNo);
    EntryMode = change ? EntryModeEdit : EntryModeView;
    if (change) {
        const ShipmentDetailRows rows = ReadShipmentDetail(accNo, shpSubNo, accSubNo);
        EditedLine(FindOrAppendEditedLine(accNo, DtlShpSubNo, DtlAccSubNo)) = rows.line;
    }

    int rc = 0;
    {
        SC030310 screen;
        screen.show();
        QApplication::processEvents();
        if (!screen.Snapshot().save(QString::fromStdString(args[0]), "PNG")) {
            std::fprintf(stderr, "sc030310shot: could not write %s\n", args[0].c_str());
            rc = 1;
        } else {
            std::printf("%s: line %.0f-%.0f-%.0f, %s mode\n", args[0].c_str(), accNo, accSubNo, shpSubNo,
                        change ? "change" : "view");
        }
    }
    CloseEnvironment();
    return rc;
}
