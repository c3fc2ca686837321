// sc030310viewshot: renders the inquiry program's read-only shipment view
// SC030310 出荷照会 of one line to a PNG file, without a display, for
// documentation and review.
//
//   QT_QPA_PLATFORM=offscreen QV_SYSTEM_DIR=DIR build/bin/sc030310viewshot OUT.png [AccNo ShpSubNo AccSubNo] [--tab N]
//
// DIR is an installation folder (such as one made by qvdemo). Without a
// line, the first shipped line of the database is taken. --tab shows that
// remark tab (1 to 3) instead of the first. The view is opened as the
// status list opens it (the Dtl keys and ViewOpening); message boxes it
// raises are answered at once and printed to standard error.
#include "InquiryLinks.h"
#include "MsgBox.h"
#include "SC030310View.h"
#include "bDAO.h"
#include "bStartup.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>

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
    int tab = 1;
    if (args.size() >= 2 && args[args.size() - 2] == "--tab") {
        tab = std::atoi(args.back().c_str());
        args.resize(args.size() - 2);
    }
    if ((args.size() != 1 && args.size() != 4) || tab < 1 || tab > 3) {
        std::fprintf(stderr, "usage: sc030310viewshot OUT.png [AccNo ShpSubNo AccSubNo] [--tab 1|2|3]\n");
        return 2;
    }
    MsgBoxService::setTestMode(true);
    MsgBoxService::setObserver(PrintBox);
    SetProgramId("SC030310VIEWSHOT");
    if (!InitEnvironment()) {
        std::fprintf(stderr, "sc030310viewshot: the installation could not be opened (QV_SYSTEM_DIR?)\n");
        return 1;
    }

    if (args.size() == 4) {
        DtlAccNo = std::atof(args[1].c_str());
        DtlShpSubNo = static_cast<std::int16_t>(std::atoi(args[2].c_str()));
        DtlAccSubNo = static_cast<std::int16_t>(std::atoi(args[3].c_str()));
    } else {
        RecordsetPtr rs = DBOpenRecordset(
            "Select AccNo, ShpSubNo, AccSubNo From QVSP0010 Where ShpSts = 3 And DpoFlg = 0 "
            "Order By AccNo, AccSubNo, ShpSubNo",
            true);
        if (!rs || RsEOF(rs)) {
            std::fprintf(stderr, "sc030310viewshot: no shipped line in the database\n");
            CloseEnvironment();
            return 1;
        }
        DtlAccNo = rs->Field("AccNo").toDouble();
        DtlShpSubNo = static_cast<std::int16_t>(rs->Field("ShpSubNo").toDouble());
        DtlAccSubNo = static_cast<std::int16_t>(rs->Field("AccSubNo").toDouble());
        RsClose(rs);
    }

    int rc = 0;
    {
        ViewOpening = 1;
        SC030310View view;
        view.TabStrip1->setCurrentIndex(tab - 1);
        view.show();
        QApplication::processEvents();
        if (!view.Snapshot().save(QString::fromStdString(args[0]), "PNG")) {
            std::fprintf(stderr, "sc030310viewshot: could not write %s\n", args[0].c_str());
            rc = 1;
        } else {
            std::printf("%s: line %.0f-%d-%d, remark tab %d\n", args[0].c_str(), DtlAccNo, DtlAccSubNo,
                        DtlShpSubNo, tab);
        }
    }
    CloseEnvironment();
    return rc;
}
