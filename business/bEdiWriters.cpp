#include "bEdiWriters.h"

#include <cerrno>

#include "bLineGuard.h"

#include "LeadingNumber.h"
#include "MsgBox.h"
#include "NohinHandOver.h"
#include "bDAO.h"
#include "bDbRow.h"
#include "bEIAJDEF.h"
#include "bFileIO.h"
#include "bNohinDEF.h"
#include "bRowNotes.h"
#include "bShipment.h"
#include "SjisText.h"
#include "WholeFile.h"

#include <climits>
#include <cmath>
#include <optional>

// ---- Layout cuts -------------------------------------------------------------

int ShipmentInfoLengthFor(int version)
{
    if (version >= 4) return 1438;
    if (version == 3) return 1378;
    if (version == 2) return 1168;
    if (version == 1) return 742;
    return 0;
}

std::string CutShipmentInfoImage(const std::string& image2G, int version)
{
    if (version < 1 || image2G.size() != kShipmentInfoLength)
        return {};
    if (version >= 4)
        return image2G;
    // 2F: without field 35 (offsets 547-566) and field 47 (1098-1137).
    std::string cut = image2G.substr(0, 547) + image2G.substr(567, 1098 - 567) + image2G.substr(1138);
    if (version == 3)
        return cut;
    cut.resize(1168);
    if (version == 2)
        return cut;
    // 1D: the post code (offsets 316-323) keeps its first six bytes.
    cut.erase(322, 2);
    cut.resize(742);
    return cut;
}

int DeliveryInfoLengthFor(int version)
{
    if (version >= 5) return 2000;
    if (version >= 2) return 1000;
    if (version == 1) return 450;
    return 0;
}

int DeliveryCutVersion(long nohinKBN, long formOdrMSGFlg)
{
    const auto either = [&](long from, long to) {
        return (nohinKBN >= from && nohinKBN <= to) || (formOdrMSGFlg >= from && formOdrMSGFlg <= to);
    };
    if (either(1, 1))
        return 1;
    if (either(2, 4))
        return 2;
    return 5;
}

std::string CutDeliveryInfoImage(const std::string& image999G, int version)
{
    if (version < 1 || image999G.size() != kNohinDataLength)
        return {};
    if (version >= 5)
        return image999G;
    std::string form1000 = image999G.substr(0, 799) + std::string(201, ' ');
    form1000.replace(10, 4, "9990");
    if (version >= 2)
        return form1000;
    return form1000.substr(0, 10) + form1000.substr(14, 173 - 14) + form1000.substr(198, 470 - 198)
           + std::string(9, ' ');
}

// ---- The line -----------------------------------------------------------------

namespace {

std::int16_t SubNumber(const std::string& text)
{
    // Whole numbers as the row holds them; a fraction rounds half to even.
    const double v = std::nearbyint(LeadingNumber(text));
    if (v < -32768 || v > 32767)
        return 0;
    return static_cast<std::int16_t>(v);
}

std::string FieldText(const OneRow& row, const char* name)
{
    return row.Field(name).toString();
}

long FieldSwitch(const OneRow& row, const char* name)
{
    return static_cast<long>(std::trunc(row.Field(name).toDouble()));
}

// The customer's output settings as the writers read them.
struct OutputSettings {
    long shpInfKBN = 0;
    std::string shpInfPath;
    long nohinKBN = 0;
    std::string nohinPath;
    long formOdrMSGFlg = 0;
    std::string formOdrMSG;
};

// Reads the customer's row whatever its DpoFlg. False (after the database
// layer's box) when the query or its close failed; a missing customer
// leaves every switch 0.
bool ReadOutputSettings(const std::string& custCD, OutputSettings& out)
{
    const OneRow row = ReadOneRow(
        "SELECT ShpInfKBN, ShpInfPath, NohinKBN, NohinPath, FormOdrMSGFlg, FormOdrMSG FROM QVMT0040 "
        "WHERE CustCD = " + SqlText(custCD));
    if (row.row)
        out = {.shpInfKBN = FieldSwitch(row, "ShpInfKBN"), .shpInfPath = FieldText(row, "ShpInfPath"),
               .nohinKBN = FieldSwitch(row, "NohinKBN"), .nohinPath = FieldText(row, "NohinPath"),
               .formOdrMSGFlg = FieldSwitch(row, "FormOdrMSGFlg"), .formOdrMSG = FieldText(row, "FormOdrMSG")};
    return !row.failed();
}

// Whether the line's order has a live row; the query's own close is part
// of the answer.
RowRead LiveOrder(double accNo)
{
    return ReadOneRow("SELECT AccNo FROM QVAC0010 WHERE AccNo = " + SqlNumber(accNo) + " AND DpoFlg = 0").read;
}

// NohinKBN of the customer's live row; 0 for a row that is not live.
std::optional<long> LiveDeliverySwitch(const std::string& custCD)
{
    const OneRow row =
        ReadOneRow("SELECT NohinKBN FROM QVMT0040 WHERE CustCD = " + SqlText(custCD) + " AND DpoFlg = 0");
    if (row.failed())
        return std::nullopt;
    return row.row ? FieldSwitch(row, "NohinKBN") : 0;
}

int ClampVersion(long v)
{
    return v > 99 ? 99 : static_cast<int>(v);
}

} // namespace

EdiLine EdiLineFromTexts(const std::string& accNo, const std::string& accSubNo, const std::string& shpSubNo,
                         const std::string& custCD)
{
    EdiLine line;
    line.AccNo = LeadingNumber(accNo);
    line.AccSubNo = SubNumber(accSubNo);
    line.ShpSubNo = SubNumber(shpSubNo);
    line.CustCD = RTrimAsciiBlanks(custCD);
    return line;
}

EdiWriterSetup ChangeProgramEdiWriters()
{
    EdiWriterSetup setup;
    setup.buildShipmentInfo = &BuildShipmentInfo;
    setup.buildDeliveryInfo = &BuildNohinData;
    return setup;
}

EdiWriterSetup EntryProgramEdiWriters()
{
    EdiWriterSetup setup = ChangeProgramEdiWriters();
    setup.deliveryNeedsLiveOrder = false;
    setup.deliverySwitchFromLiveRow = false;
    return setup;
}

// ---- The longest path of each kind --------------------------------------------

bool EdiPathFits(const std::string& path)
{
    const std::string opened = TrimAsciiBlanks(path);
    return opened.size() < PATH_MAX && NameOfPath(opened).size() <= NAME_MAX && rownotes::NoteFits(opened);
}

bool DeliveryPathFits(const std::string& path)
{
    return EdiPathFits(path) && HandOverCanTake(path);
}

// ---- Writers ----------------------------------------------------------------

namespace {

// The write-error box of the line's record, naming the line, so the clerk
// knows which line the run stopped at.
void ShowLineWriteError(const EdiLine& line, const std::string& path = {}, int err = 0)
{
    ShowFileWriteError(path, err, LineNames(line.AccNo, line.AccSubNo, line.ShpSubNo));
}

// The same for an append that did not go in: the file, and the system's
// reason when the open or the write failed (another program still holding
// the file after the wait, a full disk).
void ShowAppendError(const EdiLine& line, const std::string& path, AppendResult r)
{
    // A dead program's note that could not be judged: its own box has said
    // everything, and the system has no reason of its own to add.
    if (r == AppendResult::OpenFailed && LastAppendErrno() == EBADMSG)
        return;
    ShowLineWriteError(line, path,
                       r == AppendResult::WriteFailed || r == AppendResult::OpenFailed ? LastAppendErrno() : 0);
}

} // namespace

EdiWriteResult AppendShipmentInfoLine(const std::string& path, int version, const EdiLine& line,
                                      const ShipmentInfoBuilder& build, EdiRecordKind kind,
                                      const std::function<void(std::string&)>& finish)
{
    // A file whose row's note the system could never name would refuse
    // every row only once its file was opened (or made): refused as a file
    // that cannot be written, before anything is built or touched.
    if (!EdiPathFits(path)) {
        ShowLineWriteError(line, path, ENAMETOOLONG);
        return EdiWriteResult::Failed;
    }
    if (!build || !build(line.AccNo, line.ShpSubNo, line.AccSubNo, 0)) {
        ShowLineWriteError(line);
        return EdiWriteResult::Failed;
    }
    const AppendResult r = AppendNumberedRecord(path, ShipmentInfoLengthFor(version),
                                                [&](long long next) -> std::optional<std::string> {
        ShipmentInfo.DataSeqNo = static_cast<double>(next);
        // An amount that is not a number must not reach the customer as zeros.
        if (!PackShipmentInfo(ShipmentInfo, ShipmentInfoBuffer))
            return std::nullopt;
        std::string image = ReplaceLineBreaks(ShipmentInfoBuffer);
        if (finish)
            finish(image);
        std::string cut = CutShipmentInfoImage(image, version);
        if (cut.empty())
            return std::nullopt;
        return cut;
    }, kind);
    if (r != AppendResult::Appended) {
        ShowAppendError(line, path, r);
        return EdiWriteResult::Failed;
    }
    return EdiWriteResult::Written;
}

bool WriteShipmentInfoRecord(const EdiLine& line, const EdiWriterSetup& setup, int& shpInfCount)
{
    OutputSettings settings;
    // A failed read is not "no customer": the line would go out without its record.
    if (!ReadOutputSettings(RTrimAsciiBlanks(line.CustCD), settings)) {
        ShowLineWriteError(line);
        return false;
    }
    if (settings.shpInfKBN == 0)
        return true;
    // A negative switch names no layout: say so rather than guess one.
    if (settings.shpInfKBN < 0) {
        ShowLineWriteError(line);
        return false;
    }
    if (AppendShipmentInfoLine(settings.shpInfPath, ClampVersion(settings.shpInfKBN), line,
                               setup.buildShipmentInfo, EdiRecordKind::ShipmentInfo) != EdiWriteResult::Written)
        return false;
    ++shpInfCount;
    return true;
}

namespace {

// The packed delivery record cut to a version, line breaks scrubbed.
std::string DeliveryLine(int version)
{
    PackNohinData(NohinData, NohinDataBuffer);
    return CutDeliveryInfoImage(ReplaceLineBreaks(NohinDataBuffer), version);
}

} // namespace

bool WriteDeliveryInfoRecord(const EdiLine& line, const EdiWriterSetup& setup, int& deliveryCount)
{
    const std::string custCD = RTrimAsciiBlanks(line.CustCD);
    OutputSettings settings;
    if (!ReadOutputSettings(custCD, settings)) {
        ShowLineWriteError(line);
        return false;
    }
    if (settings.nohinKBN == 0 && settings.formOdrMSGFlg == 0)
        return true;

    if (setup.deliveryNeedsLiveOrder) {
        switch (LiveOrder(line.AccNo)) {
        case RowRead::Found:
            break;
        case RowRead::Missing:
            return false;
        case RowRead::Failed:
            ShowLineWriteError(line);
            return false;
        }
    }
    long nohinKBN = settings.nohinKBN;
    if (setup.deliverySwitchFromLiveRow) {
        const std::optional<long> live = LiveDeliverySwitch(custCD);
        if (!live) {
            ShowLineWriteError(line);
            return false;
        }
        nohinKBN = *live;
    }

    const bool toDelivery = !settings.nohinPath.empty() && nohinKBN != 0;
    const bool toOrderForm = settings.formOdrMSGFlg != 0;
    // A customer set to receive delivery information but given no file has
    // nowhere for a record to go; the line ships without one, as the
    // start-up check of the output folders passes over blank paths too.
    if (!toDelivery && !toOrderForm)
        return true;

    // Negative switches are no layout; the record would have no form.
    if ((toDelivery && nohinKBN < 0) || (toOrderForm && settings.formOdrMSGFlg < 0)) {
        ShowLineWriteError(line);
        return false;
    }
    // A delivery file the hand-over could never rename would keep its
    // records from the form program for good, with a box at every program
    // end, and a file whose row's note cannot be named refuses every row
    // once opened: either is refused as a file that cannot be written,
    // before either file gets the line's record, so the row goes back whole.
    if (toDelivery && !DeliveryPathFits(settings.nohinPath)) {
        ShowLineWriteError(line, settings.nohinPath, ENAMETOOLONG);
        return false;
    }
    if (toOrderForm && !EdiPathFits(settings.formOdrMSG)) {
        ShowLineWriteError(line, settings.formOdrMSG, ENAMETOOLONG);
        return false;
    }
    const int version = DeliveryCutVersion(nohinKBN, settings.formOdrMSGFlg);

    if (!setup.buildDeliveryInfo
        || !setup.buildDeliveryInfo(line.AccNo, static_cast<double>(line.ShpSubNo),
                                    static_cast<double>(line.AccSubNo))) {
        ShowLineWriteError(line);
        return false;
    }

    if (toDelivery) {
        const std::string record = DeliveryLine(version);
        const AppendResult r = AppendRecord(settings.nohinPath, record, EdiRecordKind::Delivery);
        if (r != AppendResult::Appended) {
            ShowAppendError(line, settings.nohinPath, r);
            return false;
        }
    }
    if (toOrderForm) {
        AppendResult r;
        if (toDelivery) {
            // The copy for the order form is numbered in that file's own series,
            // read by the length of the layout its records take.
            r = AppendNumberedRecord(settings.formOdrMSG, DeliveryInfoLengthFor(version),
                                     [&](long long next) -> std::optional<std::string> {
                NohinData.ShpNo = static_cast<double>(next);
                return DeliveryLine(version);
            }, EdiRecordKind::OrderForm);
        } else {
            r = AppendRecord(settings.formOdrMSG, DeliveryLine(version), EdiRecordKind::OrderForm);
        }
        if (r != AppendResult::Appended) {
            ShowAppendError(line, settings.formOdrMSG, r);
            return false;
        }
    }

    if (toDelivery)
        DeliveryFileWritten = true;
    ++deliveryCount;
    return true;
}
